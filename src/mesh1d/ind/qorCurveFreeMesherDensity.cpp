// Meshing an edge after a host density record: a count with a growth ratio,
// first and last lengths, a size range, or the geometry edge's own
// distribution.
#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "CUtilMeshEdge.h"
#include "ERROR_assertion.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qorCurveFreeMesher.h"
#include "qorCurveMesherHelpers.h"
#include "qor_error.h"

namespace {

using qorCurveMesherHelpers::badInput;
using qorCurveMesherHelpers::isLyingCount;
using qorCurveMesherHelpers::isLyingLength;
using qorCurveMesherHelpers::isLyingSize;
using qorCurveMesherHelpers::lowerNodeSize;
using qorCurveMesherHelpers::NodeRollback;

constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kEps52 = 2.220446049250313e-16;
constexpr const char* kSourceFile = "mesh1d/qorCurveFreeMesher";
constexpr const char* kMeshTag = "qorCurveFreeMesher::mesh";
// Interval limit of the uniform distribution of two end sizes.
constexpr int kMaxSizeRangeCount = 100;

// The node of a vertex the distribution starts or ends at: its host local
// size when it has one, else the neighbouring interval.
void sizeVertexNode(IMeshVertex* vertex, double interval)
{
    if (vertex == nullptr)
        throw 1;
    INode* node = vertex->createNode(nullptr);
    if (node == nullptr)
        throw 1;
    double local = -1.0;
    vertex->queryHostSize(&local, nullptr);
    lowerNodeSize(node, local > 0.0 ? local : interval);
}

// A node on the edge at a point, with its parameter and size.
void createEdgeNode(IMeshEdge* edge, const double* point, double parameter, double size)
{
    INode* node = edge->createNodeOnEdge(point);
    if (node == nullptr)
        throw 1;
    node->setThirdSize(parameter);
    lowerNodeSize(node, size);
}

// More elements than an edge is given nodes for: the edge fails with 28
// before anything is made for them.
bool exceedsNodeLimit(int elements) { return elements - 1 > kMaxEdgeNodeCount; }

double distance(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Positions that rise strictly from 0 to 1: anything else would put nodes on
// top of or behind each other.
bool isUsableDistribution(int count, const double* positions)
{
    if (count < 2 || positions[0] != 0.0 || positions[count - 1] > 1.0)
        return false;
    for (int i = 1; i < count; ++i)
        if (!(positions[i] > positions[i - 1]))
            return false;
    return true;
}

// The handlers' failure policy: the library's own Error passes, exhausted
// memory is 28, anything else 1.
template <typename Body>
int guardedHandler(Body&& body)
{
    try {
        return body();
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (qor_TeGeneralErrorType code) {
        return code == QOR_GENERAL_NOT_ENOUGH_MEMORY ? QOR_GENERAL_NOT_ENOUGH_MEMORY : 1;
    } catch (...) {
        return 1;
    }
}

// The node chain in parameter order and the meshed mark.
void finishDensityMesh(IMeshEdge* edge)
{
    edge->sortNodes();
    edge->setFrozenDataLoaded(true);
}

// Releases the arrays of a geometry distribution on every path.
struct DistributionArrays {
    double* parameters = nullptr;
    double* points = nullptr;
    ~DistributionArrays()
    {
        SM_free(parameters);
        SM_free(points);
    }
};

}  // namespace

int qorCurveFreeMesher::meshWithDensity(IMeshEdge* edge, QOR_TzEdgeDensityData* record)
{
    if (record == nullptr)
        return 0;
    // A record with no edge to apply it to is not done.
    if (edge == nullptr)
        return 1;
    switch (record->type) {
    case 0:
    case 2:
        return meshByCountOrFirstLength(edge, record);
    case 1:
        return meshFromGeometryDistribution(edge, record);
    case 5:
    case 6:
        // The edge's element size and count come from its own host record.
        return mesh(edge);
    case 3:
    case 4:
    case 7:
        return meshBySizeRange(edge, record);
    default:
        return 1;
    }
}

int qorCurveFreeMesher::placeNodesAtParameters(IMeshEdge* edge, int* n, double* t)
{
    const int count = n != nullptr ? *n : 0;
    if (MACH__checking_level.value() != 0 && count < 2)
        ERROR_assertion_failed(kSourceFile, __LINE__, "nElems >= 1");
    // Without two parameters there is no element to size the nodes by.
    if (edge == nullptr || t == nullptr || count < 2)
        return 1;
    return guardedHandler([&]() -> int {
        const double length = edge->queryLength();
        double point[3] = {0.0, 0.0, 0.0};
        auto nodeAt = [&](double parameter, double size) {
            if (edge->queryPointAtParameter(parameter, point) != 0)
                throw 1;
            createEdgeNode(edge, point, CUtilMeshEdge::subEdgeParameterToParent(edge, parameter), size);
        };

        const double first = (t[1] - t[0]) * length;
        if (std::fabs(t[0]) <= kEps23)
            sizeVertexNode(edge->queryStartVertex(), first);
        else
            nodeAt(t[0], first);

        for (int i = 1; i + 1 < count; ++i)
            nodeAt(t[i], (t[i + 1] - t[i - 1]) * 0.5 * length);

        const double last = (t[count - 1] - t[count - 2]) * length;
        if (std::fabs(1.0 - t[count - 1]) <= kEps23)
            sizeVertexNode(edge->queryEndVertex(), last);
        else
            nodeAt(t[count - 1], last);
        return 0;
    });
}

int qorCurveFreeMesher::meshByCountOrFirstLength(IMeshEdge* edge, QOR_TzEdgeDensityData* record)
{
    if (edge == nullptr || record == nullptr)
        return 1;
    return guardedHandler([&]() -> int {
        if (edge->isFrozenDataLoaded())
            return 0;
        const double length = edge->queryLength();
        if (isLyingLength(length))
            return badInput(edge, kMeshTag, "arc length", length);
        std::vector<double> positions;
        int n = 0;
        if (record->type == 0) {
            if (isLyingCount(record->value1))
                return badInput(edge, kMeshTag, "element count", record->value1);
            const double ratio = record->value2;
            // A ratio that folds the nodes back (or onto each other).
            if (!(ratio > 0.0) || !std::isfinite(ratio))
                return badInput(edge, kMeshTag, "growth ratio", ratio);
            n = truncatedCount(record->value1);
            // No element.
            if (n < 1)
                return 1;
            if (exceedsNodeLimit(n))
                return QOR_GENERAL_NOT_ENOUGH_MEMORY;
            positions.resize(static_cast<size_t>(n) + 1);
            mutGeometricDistribution(&n, ratio, positions.data());
        } else if (record->type == 2) {
            if (edge->queryGeomEdge() == nullptr)
                return 1;
            if (!(length > kEps52))
                return 1;
            if (!(record->value1 > 0.0) || isLyingSize(record->value1, length))
                return badInput(edge, kMeshTag, "first element length", record->value1);
            if (!(record->value2 > 0.0) || isLyingSize(record->value2, length))
                return badInput(edge, kMeshTag, "last element length", record->value2);
            // The series routine scales the lengths it is given: the first
            // element keeps the requested length.
            double firstLength = record->value1;
            double lastLength = record->value2;
            double ratio = 1.0;
            // Its failure leaves one element; a series longer than an edge
            // carries is refused.
            if (mutGeometricProgression(&firstLength, &lastLength, length, &n, &ratio) ==
                QOR_GENERAL_NOT_ENOUGH_MEMORY)
                return QOR_GENERAL_NOT_ENOUGH_MEMORY;
            if (exceedsNodeLimit(n))
                return QOR_GENERAL_NOT_ENOUGH_MEMORY;
            positions.resize(static_cast<size_t>(n) + 1);
            positions[0] = 0.0;
            double step = record->value1 / length;
            for (int i = 1; i < n; ++i) {
                positions[i] = positions[i - 1] + step;
                step *= ratio;
            }
            positions[n] = 1.0;
        } else {
            return 1;
        }
        if (!isUsableDistribution(n + 1, positions.data()))
            return 1;
        // A closed edge ends where it starts: the start vertex's node closes it.
        int handed = edge->isClosed() ? n : n + 1;
        // A placement that fails part way keeps none of its nodes.
        NodeRollback rollback(edge);
        const int rc = placeNodesAtParameters(edge, &handed, positions.data());
        if (rc != 0)
            return rc;
        finishDensityMesh(edge);
        rollback.keep();
        return 0;
    });
}

int qorCurveFreeMesher::meshFromGeometryDistribution(IMeshEdge* edge, QOR_TzEdgeDensityData* record)
{
    if (edge == nullptr || record == nullptr)
        return 1;
    return guardedHandler([&]() -> int {
        if (edge->isFrozenDataLoaded())
            return 0;
        IEdge* geometry = edge->queryGeomEdge();
        if (geometry == nullptr)
            return 1;
        if (!std::isfinite(record->value1))
            return badInput(edge, kMeshTag, "distribution value", record->value1);
        if (!std::isfinite(record->value3))
            return badInput(edge, kMeshTag, "start parameter", record->value3);
        if (!std::isfinite(record->value4))
            return badInput(edge, kMeshTag, "end parameter", record->value4);
        double start = record->value3;
        double end = record->value4;
        double value = record->value1;
        int m = 0;
        DistributionArrays arrays;
        if (geometry->querySimplifiedFacets(&start, &end, &value, &m, &arrays.parameters, &arrays.points))
            return 1;
        if (m < 2 || arrays.parameters == nullptr || arrays.points == nullptr)
            return 1;
        if (exceedsNodeLimit(m - 1))
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        const double* p = arrays.points;
        const double* s = arrays.parameters;
        // The geometry may answer its whole polyline rather than the stretch
        // asked for; nodes would then land outside it.
        if (std::fabs(s[0] - record->value3) > kEps23 || std::fabs(s[m - 1] - record->value4) > kEps23)
            return 1;

        NodeRollback rollback(edge);
        const double firstGap = distance(p, p + 3);
        if (std::fabs(record->value3) <= kEps23)
            sizeVertexNode(edge->queryStartVertex(), firstGap);
        else
            createEdgeNode(edge, p, record->value3, firstGap);

        for (int i = 1; i + 1 < m; ++i)
            createEdgeNode(edge, p + 3 * i, s[i], 0.5 * distance(p + 3 * (i - 1), p + 3 * (i + 1)));

        const double lastGap = distance(p + 3 * (m - 2), p + 3 * (m - 1));
        if (std::fabs(1.0 - record->value4) <= kEps23)
            sizeVertexNode(edge->queryEndVertex(), lastGap);
        else
            createEdgeNode(edge, p + 3 * (m - 1), record->value4, lastGap);
        finishDensityMesh(edge);
        rollback.keep();
        return 0;
    });
}

int qorCurveFreeMesher::meshBySizeRange(IMeshEdge* edge, QOR_TzEdgeDensityData* record)
{
    if (edge == nullptr || record == nullptr)
        return 1;
    return guardedHandler([&]() -> int {
        if (edge->isFrozenDataLoaded())
            return 0;
        const double length = edge->queryLength();
        if (isLyingLength(length))
            return badInput(edge, kMeshTag, "arc length", length);
        if (length <= kEps52)
            return 1;
        // Sizes that are not numbers, or negative, fail the edge.  Sizes of
        // 0 and tiny ones have their own meaning for the two size profiles
        // (no size: the standard path; at most or exactly 100 intervals);
        // the lengths of the symmetric series make its count, and so must
        // not be tiny against the edge.
        const bool lengths = record->type == 4;
        auto lying = [&](double value) {
            return lengths ? isLyingSize(value, length) : (!std::isfinite(value) || value < 0.0);
        };
        if (lying(record->value1))
            return badInput(edge, kMeshTag, lengths ? "end element length" : "start size", record->value1);
        if (lying(record->value2))
            return badInput(edge, kMeshTag, lengths ? "middle element length" : "end size", record->value2);
        const double s1 = record->value1 / length;
        const double s2 = record->value2 / length;
        std::vector<double> positions;
        int n = 0;
        if (record->type == 3) {
            n = kMaxSizeRangeCount;
            positions.resize(static_cast<size_t>(n) + 1);
            if (mutUniformPositionsFromSizes(&n, s1, s2, 1.0, positions.data()) != 0) {
                n = -1;
            } else if (n < 1) {
                // A mean size beyond twice the edge still gives one element.
                n = 1;
                positions[0] = 0.0;
                positions[1] = 1.0;
            }
        } else if (record->type == 4) {
            double first = s1;
            double middle = s2;
            double* series = nullptr;
            int rc = 1;
            if (first > 0.0 && middle > 0.0)
                rc = mutSymmetricGeometricPositions(&first, &middle, 1.0, &n, &series);
            if (rc == QOR_GENERAL_NOT_ENOUGH_MEMORY)
                return QOR_GENERAL_NOT_ENOUGH_MEMORY;
            if (rc != 0 || series == nullptr) {
                n = -1;
            } else {
                try {
                    if (exceedsNodeLimit(n)) {
                        SM_free(series);
                        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
                    }
                    positions.assign(series, series + n + 1);
                } catch (...) {
                    SM_free(series);
                    throw;
                }
                SM_free(series);
            }
        } else if (record->type == 7) {
            const double mean = (s1 + s2) / 2.0;
            if (mean <= kEps23) {
                n = kMaxSizeRangeCount;
            } else {
                // Round to nearest, a half rounded down.
                const double q = 1.0 / mean;
                n = truncatedCount(std::ceil(q - 0.5));
                n = std::max(n, 1);
            }
            if (exceedsNodeLimit(n))
                return QOR_GENERAL_NOT_ENOUGH_MEMORY;
            const double a = record->value1;
            const double e = record->value2;
            const double middle = std::max(2.0 / 3.0 * std::max(a, e), std::min(a, e));
            positions.resize(static_cast<size_t>(n) + 1);
            mutQuadraticSizePositions(n, a, middle, e, length, positions.data());
        } else {
            return 1;
        }
        // No usable distribution: the edge is meshed the standard way.
        if (n < 1 || !isUsableDistribution(n + 1, positions.data()))
            return meshEdge(edge);
        int handed = n + 1;
        // A placement that fails part way keeps none of its nodes.
        NodeRollback rollback(edge);
        const int rc = placeNodesAtParameters(edge, &handed, positions.data());
        if (rc != 0)
            return rc;
        finishDensityMesh(edge);
        rollback.keep();
        return 0;
    });
}
