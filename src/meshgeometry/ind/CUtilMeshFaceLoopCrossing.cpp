// Whether a face's boundary loops, drawn in its parameter plane, cross
// themselves or each other.  The answer is stored on the face; a crossing
// single loop can be shown and written out for debugging.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "CQorUnvWrite.h"
#include "CUtilMeshFace.h"
#include "CaeUtils_BoundingBox.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "PlanarDebugDisplay.h"
#include "mutSegmentCrossings.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTraversal.h"
#include "qorPolylineSweep.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Box overlap and crossing tolerance.  It is used with its sign unchanged
// on every face, seam faces included: a negative value would make boxes
// that touch or overlap slightly count as apart and skip their loops.
constexpr double kTolerance = 1.1920928955078125e-7;  // 2^-23

// Loop kinds: 1 a loop with a scar edge (its points may touch another
// loop's), 2 a loop that runs an edge twice, 0 any other.
enum LoopKind { kPlain = 0, kScar = 1, kRepeated = 2 };

struct LoopPoints {
    std::vector<int> ids;
    std::vector<double> u, v;
    TYX::CaeUtils::BoundingBox box;
    int kind = kPlain;
    bool kindSettled = false;
    IMeshLoop* loop = nullptr;

    int count() const { return static_cast<int>(ids.size()); }
};

LoopPoints gatherLoop(IMeshLoop* loop, int pointSource)
{
    LoopPoints points;
    points.loop = loop;
    points.kind = loop->hasNodeSharingSlaveEdge() ? kScar : loop->hasRepeatedEdge() ? kRepeated : kPlain;
    points.kindSettled = points.kind != kRepeated;
    std::vector<double> uv;
    const int got = loop->getLoopPoints(pointSource, &points.ids, &uv, nullptr);
    const size_t n = static_cast<size_t>(std::max(0, std::min(got, static_cast<int>(uv.size() / 2))));
    points.ids.resize(n);
    points.u.resize(n);
    points.v.resize(n);
    for (size_t i = 0; i < n; ++i) {
        points.u[i] = uv[2 * i];
        points.v[i] = uv[2 * i + 1];
        // The box of the points just read: the loop's own cached box is not
        // renewed when its edges are meshed again.
        points.box.EnlargeBox(points.u[i], points.v[i], 0.0);
    }
    return points;
}

// A loop that runs an edge twice counts as a scar loop when its points touch
// themselves: a repeated id, or a point within the tolerance of the point
// two places on.
int settledKind(LoopPoints& points)
{
    if (!points.kindSettled) {
        const int n = points.count();
        const bool touches = mutPolygonHasRepeats2D(n, points.ids.data(), points.u.data(), points.v.data(), kTolerance) ||
                             mutPolygonHasRepeats2D(n, nullptr, points.u.data(), points.v.data(), kTolerance);
        if (touches)
            points.kind = kScar;
        points.kindSettled = true;
    }
    return points.kind;
}

// The two closed loops cross, shared point ids allowed to touch.  The first
// point closes each chain so that the closing segments are tested too.
bool loopsCrossWithIds(const LoopPoints& a, const LoopPoints& b)
{
    auto closed = [](const LoopPoints& p, std::vector<int>& ids, std::vector<double>& u, std::vector<double>& v) {
        ids = p.ids;
        u = p.u;
        v = p.v;
        if (!ids.empty()) {
            ids.push_back(ids.front());
            u.push_back(u.front());
            v.push_back(v.front());
        }
    };
    std::vector<int> idsA, idsB;
    std::vector<double> uA, vA, uB, vB;
    closed(a, idsA, uA, vA);
    closed(b, idsB, uB, vB);
    return mutChainsIntersect2D(static_cast<int>(idsA.size()), idsA.data(), uA.data(), vA.data(),
                                static_cast<int>(idsB.size()), idsB.data(), uB.data(), vB.data());
}

bool loopsCross(LoopPoints& a, LoopPoints& b)
{
    if (settledKind(a) == kScar || settledKind(b) == kScar)
        return loopsCrossWithIds(a, b);
    return polylinesIntersect2D(a.count(), b.count(), a.u.data(), a.v.data(), b.u.data(), b.v.data(), kTolerance);
}

// The crossing loop in the plane, and its mesh nodes in space, as two
// universal files named after the face.
void writeCrossingLoop(const LoopPoints& points, int appId)
{
    char name[64];
    std::snprintf(name, sizeof name, "loopSelfIntersection_%dD_%d.unv", 2, appId);
    writeLoopUnv(points.count(), points.u.data(), points.v.data(), name);

    const int room = countLoopNodes(points.loop, false);
    std::vector<INode*> nodes(static_cast<size_t>(std::max(room, 3) + 1), nullptr);
    const int n = std::clamp(getLoopNodesFiltered(points.loop, nodes.data()), 0, static_cast<int>(nodes.size()));
    std::vector<int32_t> ids;
    std::vector<double> x, y, z;
    for (int i = 0; i < n; ++i) {
        INode* node = nodes[static_cast<size_t>(i)];
        if (node == nullptr)
            continue;
        double p[3];
        node->queryCoordinates(p);
        ids.push_back(node->queryId());
        x.push_back(p[0]);
        y.push_back(p[1]);
        z.push_back(p[2]);
    }
    std::snprintf(name, sizeof name, "loopSelfIntersection_%dD_%d.unv", 3, appId);
    CQorUnvWrite writer(name, true);
    writer.writePolyline(static_cast<int>(ids.size()), ids.data(), x.data(), y.data(), z.data(), 1);
}

void showLoop(const LoopPoints& points) { displayLoop2D(points.count(), points.u.data(), points.v.data()); }

}  // namespace

bool CUtilMeshFace::checkLoopsSelfIntersection(IMeshFace* face, int pointSource)
{
    if (face == nullptr)
        return false;
    bool crossing = false;
    try {
        const int appId = face->queryAppId();
        std::vector<LoopPoints> loops;
        for (IMeshLoop* loop : qorFaceLists::withoutNulls(qorFaceLists::loops(face)))
            loops.push_back(gatherLoop(loop, pointSource));

        if (loops.size() == 1) {
            LoopPoints& only = loops.front();
            crossing = mutPolygonSelfIntersects(only.count(), only.ids.data(), only.u.data(), only.v.data());
            if (crossing && pointSource == 1) {
                showLoop(only);
                if (qorReportDirectory() != nullptr)
                    writeCrossingLoop(only, appId);
            }
        } else {
            for (size_t i = 0; i + 1 < loops.size() && !crossing; ++i)
                for (size_t j = i + 1; j < loops.size() && !crossing; ++j) {
                    if (!loops[i].box.OverlapBox(loops[j].box, kTolerance))
                        continue;
                    if (loopsCross(loops[i], loops[j])) {
                        crossing = true;
                        showLoop(loops[i]);
                        showLoop(loops[j]);
                    }
                }
        }
    } catch (...) {
        // An abort, exhausted memory or a part not built yet is no answer:
        // it goes on and the face keeps what it held.  Other failures leave
        // the answer found so far.
        const int code = qorCodeOfCurrentException();
        if (code == QOR_GENERAL_PROCESS_ABORTED || code == QOR_GENERAL_NOT_ENOUGH_MEMORY ||
            code == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
    }
    face->setLoopSelfIntersection(crossing ? 1 : 0);
    return crossing;
}
