// Small helpers shared by the edge-meshing sources: node sizes, report
// channel 1 lines and size-sample arrays from the system allocator.
#ifndef QOR_CURVE_MESHER_HELPERS_H
#define QOR_CURVE_MESHER_HELPERS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"

namespace qorCurveMesherHelpers {

// Sets the size when the node has none, otherwise only lowers it.
inline void lowerNodeSize(INode* node, double size)
{
    if (node == nullptr || !(size > 0.0))
        return;
    const double current = node->queryFirstSize();
    if (current <= 0.0 || size < current)
        node->setFirstSize(size);
}

// A line on report channel 1, the channel opened for it and closed after.
inline void logLine(const char* text)
{
    qorLogOpen(1);
    qorLogWrite(1, text);
    qorLogClose(1);
}

// Host values no mesh can follow (a length or size that is not a number or
// negative, a count that is not one) fail the edge with this code, "Bad
// input", and a warning that names the value.
constexpr int kBadInput = 111;
// A size below this fraction (2^-23) of the length it sizes asks for more
// than eight million elements: no model means it.  Relative, so that a part
// modelled at any scale meshes alike.
constexpr double kSmallestRelativeSize = 1.1920928955078125e-7;

// The floor at or below which a size, distance or length counts as none
// (2^-23) where a model quantity of the given reference length stands:
// taken in proportion below 1, so that a part modelled small is sized as at
// 1; ordinary units keep 2^-23.
inline double noSizeFloor(double reference)
{
    return kSmallestRelativeSize * (reference > 0.0 && reference < 1.0 ? reference : 1.0);
}

// A size (distance, length) above the floor of noSizeFloor(reference).
inline bool isSizeFor(double size, double reference) { return size > 0.0 && size > noSizeFloor(reference); }

// A length that is not a finite number, or negative.
inline bool isLyingLength(double length) { return !std::isfinite(length) || length < 0.0; }

// A size for a stretch of the given length that is not a finite number, is
// negative, or is positive but below 2^-23 of the length.  0 passes: where
// it means "no size" the caller says what it does with it.
inline bool isLyingSize(double size, double length)
{
    if (!std::isfinite(size) || size < 0.0)
        return true;
    return size > 0.0 && size < kSmallestRelativeSize * length;
}

// An edge at most this long (taken in proportion for parts finer than 1,
// see minArcLength) is too small to mesh.
constexpr double kMinArcLength = 1e-6;

// The arc length at or below which the edge is too small to mesh: 1e-6 for
// parts of size about 1, in proportion where the edge's own size (else the
// finer of its faces' mean size and the longest edge at its ends) is finer
// than 1, so that a model in another unit keeps its edges.
double minArcLength(IMeshEdge* edge);

// A count that is not a finite number, or negative.
inline bool isLyingCount(double count) { return !std::isfinite(count) || count < 0.0; }

// Warns that the edge was given a value no mesh can follow, naming it on
// report channel 1, and answers the bad-input code the caller fails with.
inline int badInput(IMeshEdge* edge, const char* tag, const char* what, double value)
{
    const int hostId = edge != nullptr ? edge->queryAppId() : 0;
    char text[200];
    std::snprintf(text, sizeof text, "edge YB-Id %d, %s = %g cannot be meshed\n", hostId, what, value);
    logLine(text);
    REPORT_WARNING(tag, kBadInput, hostId, 3);
    return kBadInput;
}

// The edge whose node list takes the nodes made on this one: a piece of a
// split edge makes them on its parent.
inline IMeshEdge* nodeOwner(IMeshEdge* edge)
{
    if (edge != nullptr && edge->isSubEdge()) {
        IMeshEdge* parent = edge->queryParentEdge();
        if (parent != nullptr && parent != edge)
            return parent;
    }
    return edge;
}

// Takes back what a failed meshing of an edge made: unless told to keep
// them, the nodes its owner holds at the end and did not hold at the start
// are released (those something already uses stay).  A failed edge is so
// left as it was, and meshing it again starts from there.
class NodeRollback {
public:
    explicit NodeRollback(IMeshEdge* edge) : m_pOwner(nodeOwner(edge))
    {
        if (m_pOwner != nullptr) {
            m_pOwner->queryOwnNodes(m_zBefore);
            std::sort(m_zBefore.begin(), m_zBefore.end());
        }
    }
    NodeRollback(const NodeRollback&) = delete;
    NodeRollback& operator=(const NodeRollback&) = delete;
    ~NodeRollback()
    {
        if (!m_bKeep)
            undo();
    }
    void keep() { m_bKeep = true; }

private:
    // What cannot be taken back stays; the failure is reported anyway.
    void undo() noexcept;

    IMeshEdge* m_pOwner = nullptr;
    std::vector<INode*> m_zBefore;
    bool m_bKeep = false;
};

// Size-field arrays from the system allocator; the size control may hand
// back longer ones, which are released the same way.
struct SampleArrays {
    double* knots = nullptr;
    double* sizes = nullptr;
    int d = 0;

    SampleArrays() = default;
    SampleArrays(const SampleArrays&) = delete;
    SampleArrays& operator=(const SampleArrays&) = delete;
    ~SampleArrays()
    {
        SM_free(knots);
        SM_free(sizes);
    }
};

}  // namespace qorCurveMesherHelpers

#endif
