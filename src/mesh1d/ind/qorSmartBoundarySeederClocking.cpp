// Clocking of circular mapped holes: the start vertex of a hole bounded by
// one closed edge is moved along the hole so that a segment of the hole's
// first ring lines up with the nearest neighbouring loop, or else with the
// direction stored on the face.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CPassContourloop.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "mutAngles.h"
#include "qorCurvedFaceSize.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qorLoopTraversal.h"
#include "qorReportChannels.h"
#include "qorSeederRingTools.h"
#include "qorSmartBoundarySeeder.h"
#include "qor_error.h"

namespace {

using namespace qorSeederRings;

constexpr double kNoApproach = 1e10;
constexpr double kPiClocking = 3.14159265358979323846;
// Turns this small or smaller are not worth making.
constexpr double kSmallestTurn = 1e-4;
// Largest turn: a quarter of the loop.
constexpr double kLargestTurn = 0.25;

double distance3(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// An angle between two lines (0 to 180 degrees) folded to the smaller angle
// between them as undirected lines (0 to 90).
double foldAngle(double a)
{
    // An angle of 120 exceeds 90 and folds to 60, while 60 comes back unchanged. With at most 90
    // left, dividing by 360 gives the callers a turn of at most 0.25 of the loop.
    if (std::fabs(a) > 180.0)
        a = 180.0 - std::fabs(a);
    if (std::fabs(a) > 90.0)
        a = 180.0 - std::fabs(a);
    return a;
}

// Whether the loop's first edge runs against the loop.
bool firstEdgeReversed(IMeshLoop* loop)
{
    // A loop without edges, or one whose edges can't be fetched, counts as not reversed, so the
    // callers then use the turn as measured.
    const int n = loop->queryNumEdges();
    if (n <= 0)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    std::vector<int> senses(static_cast<size_t>(n), 1);
    if (loop->getEdgesAndSenses(edges.data(), senses.data()) <= 0)
        return false;
    return senses[0] < 0;
}

// The multiblock decomposition's mark on a face that gets block data.
bool isMultiblockMarked(IMeshFace* face) { return face->queryMultiblockState(nullptr) != 0; }

// A hole whose ring can turn freely: a count-matched hole of one edge with
// more than three nodes.
bool isClockable(IMeshLoop* loop)
{
    // The test <= 1 also lets through a loop that reports no edge; rotateLoopStartVertex insists
    // on exactly one edge before it changes anything.
    return isHole(loop) && loop->isCountMatched() && loop->queryNumEdges() <= 1 && countLoopNodes(loop, false) > 3;
}

// Paves the first ring of each clockable hole, finds the neighbouring loop closest to it and
// derives from that neighbour's edge the turn that makes the nearest ring segment parallel to it.
// The turn is a fraction of the loop length and is handed to rotateLoopStartVertex. Where nothing
// lies near the ring, the direction stored on the face takes the neighbour's place. Returns 1
// without a triangle map, and 0 when the face is left alone or done.
int clockHoles(IMeshFace* face)
{
    if (isMultiblockMarked(face) || CUtilMeshFace::hasKind4EdgeRecord(face))
        return 0;
    if (face->getTriangleMap() == nullptr)
        return 1;

    const double b = targetSize(face);
    const double r = elementSize(face);
    // With a target size of 4 and no element size, segments are collected within 6 and an approach
    // counts within 7.5. An element size r above the tolerance replaces both by 1.25 r, so r = 10
    // gives 12.5 twice.
    double collectDistance = 1.5 * b;
    double approachDistance = 1.25 * collectDistance;
    if (r > kEps23)
        collectDistance = approachDistance = 1.25 * r;

    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    ContourLoopSet contours(loops.size());
    IMeshLoop* outer = nullptr;
    for (size_t l = 0; l < loops.size(); ++l) {
        IMeshLoop* loop = loops[l];
        if (loop == nullptr)
            continue;
        // Loops of three nodes or fewer get no contour here. They stay in the list, so the index l
        // means the same loop in loops, contours and settled.
        if (countLoopNodes(loop, false) > 3)
            contours.fill(l, face, loop, ringHeight(loop));
        if (outer == nullptr && loop->isOuterLoop())
            outer = loop;
    }
    // The outer loop decides when the face direction is used and how segments are collected, so
    // without one no hole is clocked.
    if (outer == nullptr)
        return 0;

    std::vector<double> x, y, z;
    std::vector<char> settled(loops.size(), 0);
    for (size_t h = 0; h < loops.size(); ++h) {
        IMeshLoop* hole = loops[h];
        if (!isClockable(hole))
            continue;
        // The paving works on the contour set itself: the contour read at index h afterwards is
        // the ring, no longer the hole's own boundary.
        if (qorSmartBoundarySeeder::paveNextRing(face, static_cast<int>(h), contours.count(), contours.list()) != 0)
            continue;
        const CPassContourloop& ring = *contours.at(h);
        const int k = ring.m_nNodes;
        if (k <= 0 || mapContourLoopTo3D(face, ring, x, y, z) != 0)
            continue;
        // One ring segment as a fraction of the loop, 0.125 for 8 nodes. Turning by a whole
        // segment would bring the nodes back onto the same pattern, so only smaller turns are of
        // use.
        const double spacing = 1.0 / k;

        double best = kNoApproach;
        double fraction = 0.0;
        double turn = 0.0;
        // The marks belong to one hole, so they are cleared before its neighbours are visited.
        std::fill(settled.begin(), settled.end(), 0);
        for (size_t l = 0; l < loops.size(); ++l) {
            IMeshLoop* other = loops[l];
            // Count-controlled neighbours are passed over, as is the hole itself.
            if (other == nullptr || settled[l] || l == h || isCountControlled(other))
                continue;
            int overlap = 0, count = 0;
            std::vector<int> pairs;
            std::vector<double> records;
            const int found = qorSmartBoundarySeeder::collectSegmentsNearLoop(
                face, k, x.data(), y.data(), z.data(), ring.m_U.data(), ring.m_V.data(), collectDistance, other,
                other == outer ? 0 : 1, &overlap, &count, &pairs, records);
            if (found != 1 || count <= 0) {
                // Only the outer loop triggers the fallback. An inner neighbour with nothing near
                // is merely skipped, since another loop may still be close.
                if (other != outer)
                    continue;
                // Nothing near: the hole follows the face's own direction.
                qorSmartBoundarySeeder::computeLoopStartVertexOffset(face);
                // The direction must be on the face before this call reads it, hence the call just
                // before. Since clockHoleToFaceDirection wipes it at its end, the next hole has to
                // compute it again. The ring's parameters are passed as copies cut to k entries.
                qorSmartBoundarySeeder::clockHoleToFaceDirection(
                    face, static_cast<int>(h), k, std::vector<double>(ring.m_U.begin(), ring.m_U.begin() + k),
                    std::vector<double>(ring.m_V.begin(), ring.m_V.begin() + k), spacing);
                // Leaves the neighbour search for this hole; loops further down the list are not
                // tested against it.
                break;
            }
            int at = -1;
            double point[3] = {0.0, 0.0, 0.0};
            IMeshEdge* edge = nullptr;
            qorSmartBoundarySeeder::findNearestApproach(face, 0, count, pairs.data(), records.data(),
                                                        approachDistance, &at, point, &edge, other);
            // The index from the approach search selects a ring node below, so a value outside 0
            // to k - 1, such as the initial -1, means no usable approach.
            if (at < 0 || at >= k)
                continue;
            if (hole->isClosed()) {
                const auto i = static_cast<size_t>(at);
                // The ring is closed, so the node before node 0 is node k - 1. The segment from
                // there to the nearest node is the one to be made parallel to the neighbour.
                const auto before = static_cast<size_t>(at == 0 ? k - 1 : at - 1);
                const double node[3] = {x[i], y[i], z[i]};
                const double previous[3] = {x[before], y[before], z[before]};
                const double g = distance3(node, point);
                double offset = 0.0;
                qorSmartBoundarySeeder::segmentAngleOffset(previous, node, point, edge, hole->queryLength(), &offset,
                                                           nullptr);
                // The offset is taken over only from a neighbour nearer than those before it, so
                // the closest loop sets the direction.
                if (g < best) {
                    fraction = offset;
                    best = g;
                }
            }
            settled[l] = 1;
            // A zero offset means already parallel or not measurable, and an offset of a whole
            // segment or more is not used. With 8 nodes an angle of 30 degrees gives 0.083 and
            // passes the limit of 0.125, while 60 degrees gives 0.167 and doesn't.
            if (fraction > kEps23 && fraction < spacing) {
                // The offset is measured along the loop but applied along its edge; on a reversed
                // edge 0.05 therefore becomes 0.95. That value then fails the test against the
                // spacing when a farther neighbour leaves it in place, so it isn't flipped a
                // second time.
                if (firstEdgeReversed(hole))
                    fraction = 1.0 - fraction;
                turn = fraction;
            }
        }
        // The turn is still zero when no neighbour gave a usable offset, and the start vertex then
        // keeps its place.
        if (turn > 0.0) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "Vertex was rotated for Loop Index = %d for MeshFace =%d by dFinalVertexOffset = %g\n",
                          static_cast<int>(h), face->queryAppId(), turn);
            qorLogOpen(1);
            qorLogWrite(1, text);
            qorSmartBoundarySeeder::rotateLoopStartVertex(hole, turn);
        }
    }
    return 0;
}

}  // namespace

// Entry point for one face: a null face gives 1, and so does an exception that
// qorRethrowIfNotBuilt doesn't pass on. Otherwise the result of clockHoles is returned.
int qorSmartBoundarySeeder::clockMappedHoles(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    try {
        return clockHoles(face);
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// Turns a hole towards the direction stored on the face by the smallest angle between that
// direction and a ring segment. The caller passes the ring's parameters and, as fraction, the
// length of one ring segment as a share of the loop, which caps the turn. The stored direction is
// cleared at the end in every case that has a face, so it has to be computed again before the next
// use.
void qorSmartBoundarySeeder::clockHoleToFaceDirection(IMeshFace* face, int holeIndex, int ringNodeCount,
                                                      std::vector<double> u, std::vector<double> v, double fraction)
{
    if (face == nullptr)
        return;
    try {
        double angle = 0.0;
        double direction[3] = {0.0, 0.0, 0.0};
        int id = -1;
        // The count is limited to what both arrays hold, so the loop below can't read past either
        // of them.
        const int k = std::min(ringNodeCount, static_cast<int>(std::min(u.size(), v.size())));
        // An id of -1 means that no direction is stored. At least two nodes are needed to form a
        // segment.
        if (face->queryFaceAxis(&angle, direction, &id, false) == 0 && id != -1 && k > 1) {
            // The smallest angle between a ring segment and the direction.
            double g = HUGE_VAL;
            for (int i = 0; i < k; ++i) {
                // Wraps round at the last node, so the segment closing the ring is measured too.
                const int j = (i + 1) % k;
                const double segment[2] = {u[static_cast<size_t>(j)] - u[static_cast<size_t>(i)],
                                           v[static_cast<size_t>(j)] - v[static_cast<size_t>(i)]};
                g = std::min(g, foldAngle(mutAngleBetweenVectors(2, segment, direction)));
            }
            // An angle above one segment's share of the circle is replaced by its complement,
            // which lines the segment up across the direction instead. With 8 nodes the share is
            // 45 degrees: 60 becomes 30, a turn of 30 / 360 = 0.083, which is below the cap of
            // 0.125.
            if (g > 360.0 / k && g < 90.0)
                g = 90.0 - g;
            const double turn = g / 360.0;
            const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
            IMeshLoop* hole =
                holeIndex >= 0 && static_cast<size_t>(holeIndex) < loops.size() ? loops[static_cast<size_t>(holeIndex)]
                                                                               : nullptr;
            // The turn has to be worth making and shorter than one ring segment. The index is
            // checked when the hole is looked up, and a bad one gives null here.
            if (hole != nullptr && turn < fraction && turn > kSmallestTurn && turn <= kLargestTurn)
                rotateLoopStartVertex(hole, firstEdgeReversed(hole) ? 1.0 - turn : turn);
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
    // The stored direction served this hole only.
    const double zero[3] = {0.0, 0.0, 0.0};
    face->setFaceAxis(0.0, zero, -1, false);
}

// Moves no geometry itself: it stores the offset as the start vertex's value and sets the loop's
// clocked mark. Loops that are not count-matched, not closed or not of exactly one edge are left
// untouched. The offset is not checked here, so the callers have to keep it between 0 and 1.
void qorSmartBoundarySeeder::rotateLoopStartVertex(IMeshLoop* loop, double offset)
{
    if (loop == nullptr || !loop->isCountMatched() || !loop->isClosed() || loop->queryNumEdges() != 1)
        return;
    IMeshEdge* edge = loop->queryFirstEdge();
    IMeshVertex* vertex = edge != nullptr ? edge->queryStartVertex() : nullptr;
    // A vertex that is already marked keeps the value it has.
    if (vertex == nullptr || vertex->isMarked())
        return;
    // A vertex on a matched edge keeps its place: the match fixes the nodes.
    const int n = vertex->queryNumEdges();
    if (n > 0) {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        const int got = vertex->getEdges(edges.data());
        // Bounded by both the announced and the fetched number of edges, as the array holds only n
        // entries.
        for (int i = 0; i < got && i < n; ++i) {
            IMeshEdge* at = edges[static_cast<size_t>(i)];
            if (at != nullptr && (at->hasSlaveEdge() || at->hasMasterEdge()))
                return;
        }
    }
    vertex->setValue(offset);
    loop->setClocked(1);
}

// Despite its name this computes no vertex offset: it puts a direction and its angle on the face,
// which clockHoleToFaceDirection then reads and clears. A direction that is already stored is
// kept.
void qorSmartBoundarySeeder::computeLoopStartVertexOffset(IMeshFace* face)
{
    if (face == nullptr)
        return;
    int stored = -1;
    if (face->queryFaceAxis(nullptr, nullptr, &stored, false) == 0 && stored != -1)
        return;
    try {
        // A face with a crash direction starts along it; any other face
        // takes the direction of its corners.
        double crash[2] = {0.0, 0.0};
        if (face->queryCrashDirection(crash, nullptr)) {
            // A direction along the second axis would divide by zero; the huge ratio makes the arc
            // tangent come out at practically 90 degrees.
            const double ratio = std::fabs(crash[0]) <= kEps23 ? 1e10 : crash[1] / crash[0];
            double angle = std::atan(ratio) * 180.0 / kPiClocking;
            // Brings the angle into the range above 0 up to 180, as a line has no sense: the
            // direction (1, -1) gives -45 and is stored as 135, and (1, 0) is stored as 180.
            if (angle < kEps23)
                angle += 180.0;
            const double direction[3] = {crash[0], crash[1], 0.0};
            face->setFaceAxis(angle, direction, 0, false);
            clearFaceLoopPointClusters(face);
            return;
        }
        const double size = estimateCurvedFaceElementSize(face);
        // Old clusters go first, so the principal direction is computed from clusters built with
        // the present size.
        clearFaceLoopPointClusters(face);
        buildFaceLoopPointClusters(face, 3.0 * size);
        double angle = 0.0;
        double direction[3] = {0.0, 0.0, 0.0};
        int code = -1;
        if (CUtilMeshFace::computePrincipalDirection(face, 3.0, 4.0, &angle, nullptr, nullptr, nullptr, direction,
                                                     &code, nullptr) == 0)
            face->setFaceAxis(angle, direction, code, false);
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
    // The clusters are only needed for the computation above. Clearing them in a try of its own
    // makes it happen after a failure that was swallowed there as well.
    try {
        clearFaceLoopPointClusters(face);
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
}

// Gives the turn that makes the segment from start to end parallel to the edge's curve near point,
// as a fraction of the loop. The offset is set to 0 first, so each early return means no turn; the
// optional angle is then left as it was. Example: an angle of 36 degrees to the tangent gives 36 /
// 360 = 0.1.
void qorSmartBoundarySeeder::segmentAngleOffset(const double* start, const double* end, const double* point,
                                                IMeshEdge* edge, double loopLength, double* offset, double* angle)
{
    if (offset == nullptr)
        return;
    *offset = 0.0;
    // Written as a negated comparison so that a loop length that is not a number is refused too.
    if (edge == nullptr || start == nullptr || end == nullptr || point == nullptr || !(loopLength >= kEps23))
        return;
    double segment[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    if (std::sqrt(segment[0] * segment[0] + segment[1] * segment[1] + segment[2] * segment[2]) < kEps23)
        return;
    IEdge* curve = edge->queryGeomEdge();
    if (curve == nullptr)
        return;

    // The edge's tangent at the point from two nearby points.
    double t = 0.0;
    if (curve->queryParameterAtPoint(point, &t) != 0)
        return;
    // The two points lie one percent of the parameter to either side, held within 0 to 1: t = 0.5
    // gives 0.495 and 0.505, and t = 1 gives 0.99 and 1.
    double t0 = std::max(0.99 * t, 0.0);
    if (0.99 * t < kEps23)
        t0 = 0.0;
    const double t1 = std::min(1.01 * t, 1.0);
    double p0[3] = {0.0, 0.0, 0.0}, p1[3] = {0.0, 0.0, 0.0};
    curve->queryInterpolatedPoint(t0, nullptr, p0, 0.0, nullptr, false, false);
    curve->queryInterpolatedPoint(t1, nullptr, p1, 0.0, nullptr, false, false);
    double tangent[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double length = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
    // Coinciding points give no direction, and the division below would fail on them.
    if (length < kEps23)
        return;
    for (double& c : tangent)
        c /= length;

    // The turn as a fraction of the loop: the arc of the angle on a circle
    // of the loop's length, over that length.
    const double a = foldAngle(mutAngleBetweenVectors(3, segment, tangent));
    double fraction = a / 360.0;
    if (fraction > kLargestTurn)
        fraction = 0.0;
    *offset = fraction;
    // The caller gets the folded angle in degrees, not the fraction.
    if (angle != nullptr)
        *angle = a;
}
