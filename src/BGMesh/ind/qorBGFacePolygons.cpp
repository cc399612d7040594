// Boundary polygons of a background face: the loops of the face with their
// edge uses, loops cut at seams whose two sides share nodes, one polygon of
// background nodes per loop, the outer polygon, a point inside each hole
// and the crossing tests that keep the triangulator's input a clean planar
// graph.
#include "qorBGFacePolygons.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "mutTriangulate.h"
#include "qorBGTriangulatorLists.h"
#include "qorBackgroundMesher.h"

namespace {

// This is 2^-52, the spacing of doubles at 1. segmentsIntersect uses it as the shortest length it
// accepts, as the limit for parallel segments and as the slack at segment ends.
constexpr double kBGPolygonEps = 0x1p-52;

// One segment of a crossing test with its bounding box, the nodes at its
// ends (-1 when the test has no node ids) and the group (polygon or chain)
// that it belongs to, with its index inside the group.
struct qorBGCrossSegment {
    qorBGUV a{}, b{};
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    int nodeA = -1, nodeB = -1;
    int group = 0;
    int index = 0;
};

// The box is stored in sorted form because the sweep in bgAnyCrossing orders segments by u0 and
// skips pairs by comparing u1, v0 and v1. For a polygon or chain, index k names the segment that
// starts at point k.
qorBGCrossSegment bgMakeCrossSegment(const qorBGUV& a, const qorBGUV& b, int nodeA, int nodeB, int group, int index)
{
    qorBGCrossSegment s;
    s.a = a;
    s.b = b;
    s.u0 = std::min(a[0], b[0]);
    s.u1 = std::max(a[0], b[0]);
    s.v0 = std::min(a[1], b[1]);
    s.v1 = std::max(a[1], b[1]);
    s.nodeA = nodeA;
    s.nodeB = nodeB;
    s.group = group;
    s.index = index;
    return s;
}

bool bgFiniteUV(const qorBGUV& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// True when any two segments whose boxes overlap (touching boxes count) and
// that the filter lets through cross.  The segments are swept along u so
// that only boxes that overlap in u are ever compared.  A coordinate that
// is not a finite number counts as a crossing: such a graph cannot be
// triangulated.
template <class Filter>
bool bgAnyCrossing(std::vector<qorBGCrossSegment>& segments, Filter compare)
{
    // This check has to come before the sort: a coordinate that is not a number would break the
    // strict ordering that std::sort requires.
    for (const qorBGCrossSegment& s : segments)
        if (!bgFiniteUV(s.a) || !bgFiniteUV(s.b))
            return true;
    // Ties in u0 are settled by group and then index, a pair that is unique within one test, so
    // the order is fully determined by the input.
    std::sort(segments.begin(), segments.end(), [](const qorBGCrossSegment& x, const qorBGCrossSegment& y) {
        if (x.u0 != y.u0)
            return x.u0 < y.u0;
        if (x.group != y.group)
            return x.group < y.group;
        return x.index < y.index;
    });
    for (size_t i = 0; i < segments.size(); ++i) {
        const qorBGCrossSegment& s = segments[i];
        // The list is sorted by u0, so the first segment that starts to the right of s.u1 ends the
        // scan. With s covering u from 0 to 2 and later segments starting at 1, 3 and 4, only the
        // one at 1 is looked at.
        for (size_t j = i + 1; j < segments.size() && segments[j].u0 <= s.u1; ++j) {
            const qorBGCrossSegment& t = segments[j];
            if (t.v0 > s.v1 || s.v0 > t.v1)
                continue;
            // The filter has to drop pairs that may legitimately touch, because segmentsIntersect
            // reports a common end point as a crossing.
            if (!compare(s, t))
                continue;
            if (segmentsIntersect(s.a, s.b, t.a, t.b))
                return true;
        }
    }
    return false;
}

// Adds n segments for n points, the last one running from point n - 1 back to point 0. An empty
// polygon adds nothing. When nodeIds is given it must hold an id for each point, since it is
// indexed without a check.
void bgAppendPolygonSegments(const std::vector<qorBGUV>& polygon, const std::vector<int>* nodeIds, int group,
                             std::vector<qorBGCrossSegment>& out)
{
    const size_t n = polygon.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t m = (k + 1) % n;
        const int na = nodeIds ? (*nodeIds)[k] : -1;
        const int nb = nodeIds ? (*nodeIds)[m] : -1;
        out.push_back(bgMakeCrossSegment(polygon[k], polygon[m], na, nb, group, static_cast<int>(k)));
    }
}

// A chain stays open, so n points give n - 1 segments. Writing the limit as k + 1 < size keeps an
// empty chain from wrapping the unsigned count. The node ids are indexed unchecked, which is why
// the callers run bgSameShape first.
void bgAppendChainSegments(const std::vector<qorBGUV>& chain, const std::vector<int>& nodeIds, int group,
                           std::vector<qorBGCrossSegment>& out)
{
    for (size_t k = 0; k + 1 < chain.size(); ++k)
        out.push_back(bgMakeCrossSegment(chain[k], chain[k + 1], nodeIds[k], nodeIds[k + 1], group,
                                         static_cast<int>(k)));
}

// Compares ids, not coordinates. Segments built without ids carry -1 at both ends and would all
// appear to share a node, so this belongs only in the filters of the seam chain tests, which pass
// real ids.
bool bgShareNode(const qorBGCrossSegment& s, const qorBGCrossSegment& t)
{
    return s.nodeA == t.nodeA || s.nodeA == t.nodeB || s.nodeB == t.nodeA || s.nodeB == t.nodeB;
}

// Node ids must come one per parameter point.
bool bgSameShape(const std::vector<std::vector<int>>& ids, const std::vector<std::vector<qorBGUV>>& uvs)
{
    if (ids.size() != uvs.size())
        return false;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i].size() != uvs[i].size())
            return false;
    return true;
}

}  // namespace

// ---- outer polygon and hole points

bool findOuterLoop(const std::vector<std::vector<qorBGUV>>& polygons, int& index, double& area)
{
    // With no polygons, index and area keep whatever the caller had in them.
    if (polygons.empty())
        return false;
    int best = 0;
    double bestArea = -1.0;
    // Shoelace sum: the cross products of successive corners add up to twice the signed area, and
    // the absolute value makes the direction of the loop irrelevant. The unit square (0,0), (1,0),
    // (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, hence area 1.
    for (size_t p = 0; p < polygons.size(); ++p) {
        const std::vector<qorBGUV>& poly = polygons[p];
        const size_t n = poly.size();
        double twice = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const qorBGUV& a = poly[i];
            const qorBGUV& b = poly[(i + 1) % n];
            twice += a[0] * b[1] - b[0] * a[1];
        }
        const double a = std::fabs(twice) / 2.0;
        // The first polygon is taken unconditionally, so the starting value -1 never reaches the
        // caller. The strict comparison keeps the earlier of two polygons with equal area.
        if (p == 0 || a > bestArea) {
            best = static_cast<int>(p);
            bestArea = a;
        }
    }
    index = best;
    area = bestArea;
    return true;
}

// Triangulates the polygon on its own and returns the centroid of its largest triangle. The mean
// of the corners would not do, since it can fall outside a concave polygon, while a centroid lies
// inside its triangle. The point is written only on success.
bool findHolePoint(const std::vector<qorBGUV>& polygon, qorBGUV& point)
{
    const size_t n = polygon.size();
    if (n < 3)
        return false;
    qorBGTriangulatorLists lists;
    TriangulatorRecord& in = lists.in;
    in.numberOfPoints = static_cast<int64_t>(n);
    // Both lists are flat pairs: u and v for each point, and the two end indices for each segment.
    // Four points give the segments 0-1, 1-2, 2-3 and 3-0, counted from 0.
    in.pointList = static_cast<double*>(tri_malloc(2 * n * sizeof(double)));
    in.numberOfSegments = static_cast<int64_t>(n);
    in.segmentList = static_cast<int64_t*>(tri_malloc(2 * n * sizeof(int64_t)));
    if (!in.pointList || !in.segmentList)
        return false;
    for (size_t i = 0; i < n; ++i) {
        in.pointList[2 * i] = polygon[i][0];
        in.pointList[2 * i + 1] = polygon[i][1];
        in.segmentList[2 * i] = static_cast<int64_t>(i);
        in.segmentList[2 * i + 1] = static_cast<int64_t>((i + 1) % n);
    }
    if (mutTriangulate("YYpzB", &in, &lists.out, nullptr) != 0)
        return false;
    const TriangulatorRecord& out = lists.out;
    if (out.numberOfTriangles <= 0 || !out.triangleList || !out.pointList)
        return false;
    // This is the stride of the triangle list, 3 when the output gives no count. Only the first
    // three entries of a triangle are used: with a stride of 6, triangle 2 starts at entry 12 and
    // entries 12 to 14 are read.
    const int64_t corners = out.numberOfCorners > 0 ? out.numberOfCorners : 3;
    int64_t picked = -1;
    double largest = 0.0;
    for (int64_t t = 0; t < out.numberOfTriangles; ++t) {
        const int64_t* c = out.triangleList + t * corners;
        // The corner indices are checked before they are used to address the point list. One bad
        // index fails the whole search instead of just skipping the triangle.
        if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[0] >= out.numberOfPoints || c[1] >= out.numberOfPoints ||
            c[2] >= out.numberOfPoints)
            return false;
        const double* p0 = out.pointList + 2 * c[0];
        const double* p1 = out.pointList + 2 * c[1];
        const double* p2 = out.pointList + 2 * c[2];
        // This is twice the triangle's area. The factor does not matter because the values are
        // only compared with each other.
        const double cross = std::fabs((p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]));
        // As largest starts at 0 and the comparison is strict, a triangle of zero area is never
        // picked. If all are flat, picked stays -1 and the search fails.
        if (cross > largest) {
            largest = cross;
            picked = t;
        }
    }
    if (picked < 0)
        return false;
    const int64_t* c = out.triangleList + picked * corners;
    point = {(out.pointList[2 * c[0]] + out.pointList[2 * c[1]] + out.pointList[2 * c[2]]) / 3.0,
             (out.pointList[2 * c[0] + 1] + out.pointList[2 * c[1] + 1] + out.pointList[2 * c[2] + 1]) / 3.0};
    return true;
}

// ---- crossing tests

bool segmentsIntersect(const qorBGUV& p0, const qorBGUV& p1, const qorBGUV& q0, const qorBGUV& q1)
{
    // Both segments are written as start plus parameter times direction: P0 + tp * r and Q0 + tq *
    // s, with d = Q0 - P0. The code below solves for tp and tq.
    const double rx = p1[0] - p0[0], ry = p1[1] - p0[1];
    const double sx = q1[0] - q0[0], sy = q1[1] - q0[1];
    const double dx = q0[0] - p0[0], dy = q0[1] - p0[1];
    const double lp = std::hypot(rx, ry), lq = std::hypot(sx, sy);
    // Also false for a coordinate that is not a number.
    if (!(lp >= kBGPolygonEps) || !(lq >= kBGPolygonEps))
        return false;
    // x is the cross product of the two directions. Divided by both lengths it is the sine of the
    // angle between them.
    const double x = sx * ry - rx * sy;
    // The smaller of the sine and the raw cross product must reach the limit, so x is never too
    // close to zero when it is used as the divisor below. Other pairs are handled as parallel.
    if (std::min(std::fabs(x) / (lp * lq), std::fabs(x)) >= kBGPolygonEps) {
        // For P from (0,0) to (2,0) and Q from (1,-1) to (1,1), x is -4, tp = -2 / -4 = 0.5 and tq
        // = -2 / -4 = 0.5, so they cross at (1,0). Both parameters must lie in 0 to 1, ends
        // included.
        const double tp = (dy * sx - dx * sy) / x;
        const double tq = (dy * rx - dx * ry) / x;
        return tp >= -kBGPolygonEps && tp <= 1.0 + kBGPolygonEps && tq >= -kBGPolygonEps &&
               tq <= 1.0 + kBGPolygonEps;
    }
    // Parallel: apart unless Q0 lies on the line through P.
    if (std::fabs(dx * ry - dy * rx) / lp > kBGPolygonEps)
        return false;
    // Collinear: the segments cross when they touch or overlap, measured
    // along P in units of its length.
    const double a0 = (dx * rx + dy * ry) / (lp * lp);
    const double a1 = ((q1[0] - p0[0]) * rx + (q1[1] - p0[1]) * ry) / (lp * lp);
    // Clips the stretch covered by Q to the range 0 to 1 of P. With P from (0,0) to (2,0), Q from
    // (3,0) to (1,0) gives a0 = 1.5 and a1 = 0.5, so lo = 0.5 and hi = 1: overlap. Q from (3,0) to
    // (5,0) gives lo = 1.5 and hi = 1: apart.
    const double lo = std::max(0.0, std::min(a0, a1));
    const double hi = std::min(1.0, std::max(a0, a1));
    // The slack is a length, so it is divided by lp to match the units of lo and hi.
    return lo <= hi + kBGPolygonEps / lp;
}

bool loopSelfIntersects(const std::vector<qorBGUV>& polygon)
{
    const int n = static_cast<int>(polygon.size());
    std::vector<qorBGCrossSegment> segments;
    segments.reserve(polygon.size());
    bgAppendPolygonSegments(polygon, nullptr, 0, segments);
    // Neighbouring segments (i, i + 1 and the last with the first) are not
    // compared.
    return bgAnyCrossing(segments, [n](const qorBGCrossSegment& s, const qorBGCrossSegment& t) {
        // The sweep hands over pairs in order of u, not of index, so the two indices are sorted
        // first.
        const int i = std::min(s.index, t.index), j = std::max(s.index, t.index);
        // Neighbours share a corner and would otherwise always count as crossing. With four sides
        // only the pairs 0-2 and 1-3 remain. A triangle has no pairs left, so only a coordinate
        // that is not finite makes it answer true.
        return j >= i + 2 && !(i == 0 && j == n - 1);
    });
}

// Only pairs from different loops are compared, so a loop that crosses itself goes unnoticed here.
// Loops that merely touch count as crossing, but one lying wholly inside the other without contact
// does not.
bool twoLoopsIntersect(const std::vector<qorBGUV>& first, const std::vector<qorBGUV>& second)
{
    std::vector<qorBGCrossSegment> segments;
    segments.reserve(first.size() + second.size());
    bgAppendPolygonSegments(first, nullptr, 0, segments);
    bgAppendPolygonSegments(second, nullptr, 1, segments);
    return bgAnyCrossing(segments,
                         [](const qorBGCrossSegment& s, const qorBGCrossSegment& t) { return s.group != t.group; });
}

// Puts all polygons into a single sweep, each as its own group, instead of calling
// twoLoopsIntersect for every pair.
bool loopPairsIntersect(const std::vector<std::vector<qorBGUV>>& polygons)
{
    std::vector<qorBGCrossSegment> segments;
    size_t total = 0;
    for (const std::vector<qorBGUV>& p : polygons)
        total += p.size();
    segments.reserve(total);
    for (size_t p = 0; p < polygons.size(); ++p)
        bgAppendPolygonSegments(polygons[p], nullptr, static_cast<int>(p), segments);
    return bgAnyCrossing(segments,
                         [](const qorBGCrossSegment& s, const qorBGCrossSegment& t) { return s.group != t.group; });
}

// Both steps are needed: the pair test ignores segments of the same polygon, and the self test
// sees just one polygon at a time.
bool loopsIntersect(const std::vector<std::vector<qorBGUV>>& polygons)
{
    for (const std::vector<qorBGUV>& p : polygons)
        if (loopSelfIntersects(p))
            return true;
    return loopPairsIntersect(polygons);
}

bool seamChainsCrossLoops(const std::vector<std::vector<int>>& polygonNodeIds,
                          const std::vector<std::vector<qorBGUV>>& polygonUVs,
                          const std::vector<std::vector<int>>& chainNodeIds,
                          const std::vector<std::vector<qorBGUV>>& chainUVs)
{
    // Mismatched inputs cannot be judged: report them as a crossing.
    if (!bgSameShape(polygonNodeIds, polygonUVs) || !bgSameShape(chainNodeIds, chainUVs))
        return true;
    std::vector<qorBGCrossSegment> segments;
    // Polygons are groups 0 .. P-1, chains P and above.
    const int chainBase = static_cast<int>(polygonUVs.size());
    for (size_t p = 0; p < polygonUVs.size(); ++p)
        bgAppendPolygonSegments(polygonUVs[p], &polygonNodeIds[p], static_cast<int>(p), segments);
    // With two polygons the chains become groups 2, 3 and so on, so one comparison with chainBase
    // tells the filter which kind a segment is.
    for (size_t c = 0; c < chainUVs.size(); ++c)
        bgAppendChainSegments(chainUVs[c], chainNodeIds[c], chainBase + static_cast<int>(c), segments);
    return bgAnyCrossing(segments, [chainBase](const qorBGCrossSegment& s, const qorBGCrossSegment& t) {
        const bool sChain = s.group >= chainBase, tChain = t.group >= chainBase;
        // Only a chain segment against a polygon side is judged. A chain that ends on a polygon's
        // node touches the sides meeting there, and the shared id keeps that contact from being
        // reported.
        return sChain != tChain && !bgShareNode(s, t);
    });
}

// Compares different chains only, never a chain with itself. Chains may meet at a common node, but
// contact anywhere else counts as a crossing. Mismatched inputs are reported as a crossing here
// too.
bool seamChainsIntersect(const std::vector<std::vector<int>>& chainNodeIds,
                         const std::vector<std::vector<qorBGUV>>& chainUVs)
{
    if (!bgSameShape(chainNodeIds, chainUVs))
        return true;
    std::vector<qorBGCrossSegment> segments;
    for (size_t c = 0; c < chainUVs.size(); ++c)
        bgAppendChainSegments(chainUVs[c], chainNodeIds[c], static_cast<int>(c), segments);
    return bgAnyCrossing(segments, [](const qorBGCrossSegment& s, const qorBGCrossSegment& t) {
        return s.group != t.group && !bgShareNode(s, t);
    });
}

// ---- loops and polygons of a face

bool qorBackgroundMesher::getFaceLoops(int faceId, std::vector<std::vector<int>>& startVertices,
                                       std::vector<std::vector<qorBGEdgeUse>>& edgeUses) const
{
    // The outputs are emptied before any check. A failure at a later loop still leaves the loops
    // already read in them, so they are meaningful only when the result is true.
    startVertices.clear();
    edgeUses.clear();
    auto rec = m_faceMeshes.find(faceId);
    if (rec == m_faceMeshes.end())
        return false;
    const qorBGFaceMesh& face = rec->second;
    if (!CFeWorkSpace::hasInstance())
        return false;
    IMeshFace* meshFace = CFeWorkSpace::getInstance()->findMeshFace(faceId);
    if (!meshFace)
        return false;
    // A negative count is treated as zero. A face without loops therefore succeeds with empty
    // outputs.
    const int nl = std::max(meshFace->queryNumLoops(), 0);
    std::vector<IMeshLoop*> loops(static_cast<size_t>(nl), nullptr);
    // The array was sized from the earlier count, so a different number returned here means the
    // entries cannot be relied on, and the call fails.
    if (nl > 0 && meshFace->getLoops(loops.data()) != nl)
        return false;
    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    for (IMeshLoop* loop : loops) {
        if (!loop)
            return false;
        const int n = std::max(loop->queryNumEdges(), 0);
        edges.assign(static_cast<size_t>(n), nullptr);
        senses.assign(static_cast<size_t>(n), 1);
        if (n > 0 && loop->getEdgesAndSenses(edges.data(), senses.data()) != n)
            return false;
        std::vector<int> starts;
        std::vector<qorBGEdgeUse> uses;
        starts.reserve(edges.size());
        uses.reserve(edges.size());
        for (size_t i = 0; i < edges.size(); ++i) {
            if (!edges[i])
                return false;
            qorBGEdgeUse use;
            use.edgeId = edges[i]->queryId();
            use.sense = senses[i];
            const std::pair<int, int> ends = face.getEdgeEndVertices(use.edgeId);
            // A use with sense below 1 runs against its edge and so starts at the edge's end
            // vertex. For an edge with end vertices (7, 9), sense 1 gives start 7 and sense -1
            // gives start 9.
            starts.push_back(use.sense < 1 ? ends.second : ends.first);
            uses.push_back(use);
        }
        // Both outputs grow together, so entry i of a loop's start vertices belongs to entry i of
        // its edge uses.
        startVertices.push_back(std::move(starts));
        edgeUses.push_back(std::move(uses));
    }
    return true;
}

bool qorBackgroundMesher::splitLoopAtSeams(int faceId, const std::vector<qorBGEdgeUse>& edgeUses,
                                           std::vector<std::vector<qorBGEdgeUse>>& subLoopUses,
                                           std::vector<std::vector<int>>& subLoopStarts) const
{
    auto rec = m_faceMeshes.find(faceId);
    if (rec == m_faceMeshes.end())
        return false;
    const qorBGFaceMesh& face = rec->second;
    // Start vertex -> (end vertex, use index) of every use off the shared
    // seams; the first use that starts at a vertex keeps it.
    std::map<int, std::pair<int, size_t>> next;
    // Leaving out the shared seams makes the loop fall apart into smaller closed loops. Take the
    // uses circle 1 to 1, seam 1 to 2, circle 2 to 2, seam 2 to 1: the map keeps 1 -> (1, use 0)
    // and 2 -> (2, use 2), which gives two loops of one use each.
    for (size_t i = 0; i < edgeUses.size(); ++i) {
        const qorBGEdgeUse& use = edgeUses[i];
        if (face.isSharedSeamEdge(use.edgeId))
            continue;
        const std::pair<int, int> ends = face.getEdgeEndVertices(use.edgeId);
        const int start = use.sense > 0 ? ends.first : ends.second;
        const int end = use.sense > 0 ? ends.second : ends.first;
        next.emplace(start, std::make_pair(end, i));
    }
    std::set<int> visited;
    // Walks start at the smallest key not yet visited; keys below the
    // cursor are all visited.
    auto cursor = next.begin();
    while (visited.size() < next.size()) {
        while (cursor != next.end() && visited.count(cursor->first))
            ++cursor;
        if (cursor == next.end())
            return false;
        const int first = cursor->first;
        visited.insert(first);
        std::vector<qorBGEdgeUse> uses;
        std::vector<int> starts;
        int current = first;
        // The step limit stops a walk that runs into a cycle which never returns to its first
        // vertex. With 1 -> 2, 2 -> 3 and 3 -> 2, the walk from 1 circles between 2 and 3 and ends
        // after three steps. Its vertices stay visited, so no new walk starts from them.
        for (size_t steps = 0;; ++steps) {
            // A walk longer than the map is not a loop: dropped.
            if (steps >= next.size())
                break;
            const std::pair<int, size_t>& step = qorBGOrderedAt(next, current);
            uses.push_back(edgeUses[step.second]);
            starts.push_back(current);
            current = step.first;
            if (current == first) {
                // Closed walks are appended to the outputs. This method does not clear them, so
                // anything the caller left there stays in front.
                subLoopUses.push_back(std::move(uses));
                subLoopStarts.push_back(std::move(starts));
                break;
            }
            visited.insert(current);
        }
    }
    return true;
}

bool qorBackgroundMesher::appendLoopPolygon(qorBGFaceWork& work, const std::vector<qorBGEdgeUse>& edgeUses,
                                            const std::vector<int>& startVertices) const
{
    if (!work.face || startVertices.size() != edgeUses.size())
        return false;
    const qorBGFaceMesh& face = *work.face;
    // This first pass only checks. Every failure is found here, before work is changed, and the
    // second pass can then look up nodes and sub-edges without testing again.
    for (size_t i = 0; i < edgeUses.size(); ++i) {
        const int edgeId = edgeUses[i].edgeId;
        if (face.isSharedSeamEdge(edgeId) || !hasVertexNode(startVertices[i]))
            return false;
        auto split = m_edgeSubEdges.find(edgeId);
        if (split == m_edgeSubEdges.end()) {
            if (!m_edgeNodes.count(edgeId))
                return false;
            continue;
        }
        for (size_t k = 0; k < split->second.size(); ++k) {
            const int sub = split->second[k];
            if (!m_edgeNodes.count(sub))
                return false;
            // The first sub-edge begins at the edge's own end, whose node comes from the loop's
            // vertices. Only the joints between sub-edges need a vertex node of their own.
            if (k > 0) {
                auto rec = m_subEdges.find(sub);
                if (rec == m_subEdges.end() || !hasVertexNode(rec->second.startVertexId))
                    return false;
            }
        }
    }

    std::vector<int> nodes;
    for (size_t i = 0; i < edgeUses.size(); ++i) {
        const qorBGEdgeUse& use = edgeUses[i];
        const bool forward = use.sense >= 1;
        // Each use adds its start node and its inner nodes but not its end node, which the next
        // use adds as its start. Three unsplit edges with two inner nodes each give 9 nodes, with
        // no node repeated to close the polygon.
        nodes.push_back(getVertexNode(startVertices[i]));
        auto split = m_edgeSubEdges.find(use.edgeId);
        if (split == m_edgeSubEdges.end()) {
            const std::vector<int>& inner = m_edgeNodes.find(use.edgeId)->second;
            if (forward)
                nodes.insert(nodes.end(), inner.begin(), inner.end());
            else
                nodes.insert(nodes.end(), inner.rbegin(), inner.rend());
            continue;
        }
        const std::vector<int>& subs = split->second;
        if (forward) {
            for (size_t k = 0; k < subs.size(); ++k) {
                if (k > 0)
                    nodes.push_back(getVertexNode(qorBGAt(m_subEdges, subs[k]).startVertexId));
                const std::vector<int>& inner = qorBGAt(m_edgeNodes, subs[k]);
                nodes.insert(nodes.end(), inner.begin(), inner.end());
            }
        } else {
            // Against the edge, the sub-edges are taken from last to first and each inner list is
            // reversed. The joint before sub-edge k is its end vertex, which must be the start
            // vertex of sub-edge k + 1, the one checked in the first pass. The form k-- > 0 lets
            // the unsigned counter stop at 0.
            for (size_t k = subs.size(); k-- > 0;) {
                if (k + 1 < subs.size())
                    nodes.push_back(getVertexNode(qorBGAt(m_subEdges, subs[k]).endVertexId));
                const std::vector<int>& inner = qorBGAt(m_edgeNodes, subs[k]);
                nodes.insert(nodes.end(), inner.rbegin(), inner.rend());
            }
        }
    }

    std::vector<qorBGUV> uvs;
    uvs.reserve(nodes.size());
    for (int node : nodes) {
        qorBGUV uv{0.0, 0.0};
        face.getNodeUV(node, uv);
        uvs.push_back(uv);
        // A node that already has a position in nodeUVs keeps it, as emplace does not overwrite.
        work.nodeUVs.emplace(node, uv);
    }
    // Ids and positions are added together and have equal length, which is the shape
    // seamChainsCrossLoops demands.
    work.polygonNodeIds.push_back(std::move(nodes));
    work.polygonUVs.push_back(std::move(uvs));
    return true;
}
