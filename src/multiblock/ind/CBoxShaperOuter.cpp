/*
 * Tests a hole's four-cornered box against the outer loop of its face in the (u, v) plane and
 * works out replacement corners where the box sticks out. clipBoxToOuterLoop runs the steps in a
 * fixed order: find the side crossings, name the boundary entity of each, lift them into space,
 * then build corner records. Each step reads the tables filled by the one before. Side k runs from
 * corner k to corner (k + 1) % 4 throughout. dropInsideBoxCorners uses the first step alone, to
 * clear the box links of holes whose box does not cross the outer loop.
 */
#include "CBoxShaper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CAppWorkSpace.h"
#include "CBoxCorner.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "mutPlanarPolygonKernels.h"
#include "mutPolygonOrientation.h"
#include "qorFaceLoopPointClusters.h"
#include "qorBoxHoleClearance.h"
#include "qorBoxShaperFace.h"
#include "qorLoopTests.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Lengths in (u, v) at or below this count as zero, which guards the divisions by a side length.
constexpr double kOuterEps = 1.1920928955078125e-07;  // 2^-23
// Fill value for coordinates that have not been computed, so a slot without a crossing can be told
// from a real point.
constexpr double kUnsetPoint = 1e10;

// The surface that lifts the face's parameter points into space.
ITriangleMap* outerEvaluationSurface(IMeshFace* face)
{
    if (face == nullptr)
        return nullptr;
    return face->getTriangleMap();
}

// A (u, v) point on the face lifted onto the boundary entity named by the
// id (positive: mesh edge by host id, negative: mesh vertex by minus its
// host id): the surface point projected onto the edge, or the vertex's
// location.  Without the entity the surface point itself.
void liftCrossingToSpace(IMeshFace* face, const double* uv, int entityId, double* xyz)
{
    // A vertex that is not found falls through to the surface point, because the edge branch below
    // needs a positive id.
    if (entityId < 0) {
        IMeshVertex* vertex = CAppWorkSpace::getInstance()->findMeshVertex(-entityId);
        if (vertex != nullptr) {
            vertex->queryLocation(xyz);
            return;
        }
    }
    // Without a surface xyz is not written at all, so the caller's fill value stays in it.
    ITriangleMap* map = outerEvaluationSurface(face);
    if (map == nullptr)
        return;
    double point[3] = {0.0, 0.0, 0.0};
    map->Interpolate2d(uv[0], uv[1], 1, point, qorOptionCache::getInterpolationOption());
    // Written before the edge is looked up, so a missing edge or a failed projection still leaves
    // a usable point.
    std::copy(point, point + 3, xyz);
    if (entityId > 0) {
        IMeshEdge* edge = CAppWorkSpace::getInstance()->findMeshEdge(entityId);
        if (edge == nullptr)
            return;
        double closest[3] = {point[0], point[1], point[2]};
        double t = 0.0, distance = 0.0;
        edge->projectPointOnEdge(point, closest, &t, &distance, true);
        // An edge that cannot project (its outputs stay at their -9999
        // marks) leaves the surface point.
        if (closest[0] > -9999.0 || closest[1] > -9999.0 || closest[2] > -9999.0)
            std::copy(closest, closest + 3, xyz);
    }
}

// The boundary entity of one crossing of segment (i, i + 1) of the outer
// cluster polygon, from what the two cluster points locate: positive edge
// id, negative vertex id, 0 when the ends give nothing.  Answers false when
// a cluster point is unknown to the loop.
bool crossingEntityOf(IMeshLoop* outer, const std::vector<int>& clusterIds, int i, int i1, int* entity)
{
    // The range check also handles unfilled pairs, which hold -1, and an empty id list, for which
    // no index is valid.
    const int n = static_cast<int>(clusterIds.size());
    if (i < 0 || i1 < 0 || i >= n || i1 >= n)
        return false;
    int v1 = 0, e1 = 0, v2 = 0, e2 = 0;
    if (outer->queryClusterPoint(clusterIds[static_cast<size_t>(i)], &v1, &e1, nullptr, nullptr) == 1)
        return false;
    if (outer->queryClusterPoint(clusterIds[static_cast<size_t>(i1)], &v2, &e2, nullptr, nullptr) == 1)
        return false;
    // An edge at the first point wins as long as the second point locates something. Otherwise a
    // vertex at the first point gives way to an edge at the second. Examples as (v1, e1, v2, e2):
    // (0, 12, 7, 0) gives 12, (5, 0, 0, 9) gives 9, (5, 0, 6, 0) gives -5 and (0, 0, 7, 0) gives
    // -7.
    if (e1 > 0 && (e2 > 0 || v2 > 0))
        *entity = e1;
    else if (v1 <= 0)
        *entity = v2 > 0 ? -v2 : 0;
    else
        *entity = e2 > 0 ? e2 : -v1;
    return true;
}

}  // namespace

// Fills four slots per side. In points they are two (u, v) crossings, in pairs the two polygon
// indices of the segment hit by each crossing. A count of -1 means the side was not examined or
// its intersection failed, while 0 means it was examined and not crossed. The return value is 0 or
// an error code.
int CBoxShaper::intersectBoxSidesWithLoop(IMeshFace* /*face*/, IMeshLoop* /*hole*/, const double* cu, const double* cv,
                                          int mode, int n, const double* lu, const double* lv, double tolerance,
                                          int* counts, int* flags, double* points, int* pairs)
{
    for (int k = 0; k < 4; ++k) {
        counts[k] = -1;
        flags[k] = 0;
    }
    // All outputs get their unset marks before the try block, so they are defined even when an
    // exception ends the work early.
    std::fill_n(points, 16, kUnsetPoint);
    std::fill_n(pairs, 16, -1);
    try {
        bool anyFlag = false;
        for (int k = 0; k < 4; ++k) {
            int status = 0;
            const int inside = mutPointInPolygon2D(cu[k], cv[k], n, lu, lv, tolerance, &status);
            // Mode 0 flags a corner unless the test answers 1; every other mode flags it unless
            // the test answers 0. An answer that is neither 0 nor 1 is therefore flagged in both
            // cases.
            flags[k] = (mode == 0 ? inside != 1 : inside != 0) ? 1 : 0;
            anyFlag = anyFlag || flags[k] != 0;
        }
        // With no corner flagged the sides are not intersected and every count stays -1. Callers
        // must therefore test for counts above 0, not for counts that differ from 0.
        if (!anyFlag)
            return 0;
        int result = 0;
        // Room for n crossings at two entries each. At least one slot is kept so that data()
        // points at real storage when n is 0.
        const size_t room = static_cast<size_t>(std::max(n, 1));
        std::vector<int> found(2 * room, -1);
        std::vector<double> at(2 * room, 0.0);
        for (int k = 0; k < 4; ++k) {
            const int k1 = (k + 1) % 4;
            const double du = cu[k1] - cu[k], dv = cv[k1] - cv[k];
            const double t = std::hypot(du, dv);
            // A side without length has no direction to extend. The code thrown here is turned
            // into the return value by the handler below.
            if (!(t > kOuterEps))
                throw 1;
            // Lengthens the side by the tolerance at both ends, so a loop passing just beyond a
            // corner still counts as crossed. With a side from (0, 0) to (10, 0) and tolerance
            // 0.5, f is 0.05 and the segment runs from (-0.5, 0) to (10.5, 0).
            const double f = tolerance / t;
            const double segment[4] = {cu[k] - du * f, cv[k] - dv * f, cu[k1] + du * f, cv[k1] + dv * f};
            int count = 0;
            const int rc = mutIntersectLineWithPolygon2D(n, lu, lv, 0, segment, 0, &count, found.data(), at.data());
            // A failed side keeps its count of -1 and the other sides are still examined. If
            // several sides fail, the code of the last one is returned.
            if (rc != 0) {
                result = rc;
                continue;
            }
            // The full count is kept although only two crossings fit in the tables, so a count
            // above 2 does not mean that more points can be read.
            counts[k] = count;
            for (int c = 0; c < std::min(count, 2); ++c) {
                points[4 * k + 2 * c] = at[2 * static_cast<size_t>(c)];
                points[4 * k + 2 * c + 1] = at[2 * static_cast<size_t>(c) + 1];
                pairs[4 * k + 2 * c] = found[2 * static_cast<size_t>(c)];
                pairs[4 * k + 2 * c + 1] = found[2 * static_cast<size_t>(c) + 1];
            }
        }
        return result;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// Writes two ids per side, for its first and second crossing. Sides without a crossing, or whose
// first crossing cannot be resolved, leave their ids untouched, so the caller must zero the array
// beforehand.
int CBoxShaper::resolveCrossingEntities(IMeshFace* /*face*/, IMeshLoop* outer, int /*n*/, const double* /*ou*/,
                                        const double* /*ov*/, const int* counts, const double* /*points*/,
                                        const int* pairs, int* ids)
{
    try {
        if (outer == nullptr)
            return 1;
        const int numPoints = outer->queryNumClusterPoints();
        std::vector<int> clusterIds(static_cast<size_t>(std::max(numPoints, 0)), 0);
        // If the ids cannot be read the list is emptied. Each lookup then fails its range check
        // and the ids keep the caller's values, yet the method still answers 0.
        if (numPoints > 0 && outer->getClusterPoints(clusterIds.data(), nullptr, nullptr, nullptr, nullptr) != 0)
            clusterIds.clear();
        for (int j = 0; j < 4; ++j) {
            if (counts[j] <= 0)
                continue;
            int first = 0;
            if (!crossingEntityOf(outer, clusterIds, pairs[4 * j], pairs[4 * j + 1], &first))
                continue;
            ids[2 * j] = first;
            if (counts[j] >= 2) {
                int second = 0;
                // A second crossing that yields no entity takes over that of the first, so both
                // ids of the side are set alike.
                if (!crossingEntityOf(outer, clusterIds, pairs[4 * j + 2], pairs[4 * j + 3], &second) ||
                    second == 0)
                    second = first;
                ids[2 * j + 1] = second;
            }
        }
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// Intersects the outer loop with the box side from corner j to corner i, prolonged beyond i.
// Finding no crossing is not an error: the return value is 0 and *found stays false. *found
// becomes true only after the entity and the space point have been worked out, so a nonzero return
// always comes with false.
int CBoxShaper::findRayLoopCrossing(IMeshFace* face, IMeshLoop* outer, const double* cu, const double* cv, int n,
                                    const double* ou, const double* ov, double tolerance, int i, int j,
                                    double extension, bool* found, double* points, double* xyz, int* entity)
{
    *found = false;
    *entity = 0;
    std::fill_n(points, 4, kUnsetPoint);
    std::fill_n(xyz, 3, kUnsetPoint);
    try {
        if (outerEvaluationSurface(face) == nullptr)
            return 1;
        const double du = cu[i] - cu[j], dv = cv[i] - cv[j];
        const double l = std::hypot(du, dv);
        if (!(l > kOuterEps))
            throw 1;
        // The prolongation is applied at corner i only. With j at (0, 0), i at (10, 0) and an
        // extension of 4, the segment runs from (14, 0) to (0, 0).
        const double segment[4] = {cu[i] + du * extension / l, cv[i] + dv * extension / l, cu[j], cv[j]};
        const size_t room = static_cast<size_t>(std::max(n, 1));
        std::vector<int> pairsFound(2 * room, -1);
        std::vector<double> at(2 * room, 0.0);
        int count = 0;
        (void)tolerance;
        if (mutIntersectLineWithPolygon2D(n, ou, ov, 0, segment, 0, &count, pairsFound.data(), at.data()) != 0)
            return 1;
        if (count < 1)
            return 0;
        // Up to two crossings are handed out, so points needs room for four doubles. Only the
        // first is resolved to an entity and lifted into space.
        for (int c = 0; c < std::min(count, 2); ++c) {
            points[2 * c] = at[2 * static_cast<size_t>(c)];
            points[2 * c + 1] = at[2 * static_cast<size_t>(c) + 1];
        }
        // The first crossing as a one-side table.
        int sideCounts[4] = {1, -1, -1, -1};
        int sidePairs[16];
        std::fill_n(sidePairs, 16, -1);
        sidePairs[0] = pairsFound[0];
        sidePairs[1] = pairsFound[1];
        double sidePoints[16];
        std::fill_n(sidePoints, 16, kUnsetPoint);
        sidePoints[0] = points[0];
        sidePoints[1] = points[1];
        int sideIds[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        // Side 0 is the only one with a positive count, so just sideIds[0] can change. It may
        // remain 0, in which case the crossing is lifted by the surface alone.
        if (resolveCrossingEntities(face, outer, n, ou, ov, sideCounts, sidePoints, sidePairs, sideIds) != 0)
            throw 1;
        *entity = sideIds[0];
        liftCrossingToSpace(face, points, sideIds[0], xyz);
        *found = true;
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// Creates up to two new corner records, which belong to the caller on success. Handles one outside
// corner or two neighbouring ones; other arrangements answer 1. If an exception interrupts the
// work, the records made so far are deleted.
int CBoxShaper::buildClippedCorners(IMeshFace* face, IMeshLoop* hole, IMeshLoop* outer, const double* cu,
                                    const double* cv, int n, const double* ou, const double* ov, double clearance,
                                    int* counts, const int* flags, const double* points, const double* xyz,
                                    const int* ids, CBoxCorner** records)
{
    // Must come before any record is made, because makeRecord and dropRecords both delete whatever
    // the slots hold.
    for (int k = 0; k < 4; ++k)
        records[k] = nullptr;
    bool lastSearchFound = false;
    bool holeFlag = false;
    auto dropRecords = [records]() {
        for (int k = 0; k < 4; ++k) {
            delete records[k];
            records[k] = nullptr;
        }
    };
    // A record at corner k from a crossing point, its space point and the
    // boundary entity (vertices only when allowed).
    auto makeRecord = [records](int k, const double* uv, const double* p, int entity, bool withVertex) {
        auto* record = new CBoxCorner();
        record->m_dU = uv[0];
        record->m_dV = uv[1];
        record->m_dX = p[0];
        record->m_dY = p[1];
        record->m_dZ = p[2];
        if (entity > 0)
            record->m_nEdgeId = entity;
        else if (entity < 0 && withVertex)
            record->m_nVertexId = -entity;
        delete records[k];
        records[k] = record;
    };
    try {
        holeFlag = hole != nullptr && hole->hasHostFlaggedEdgeA();
        double size = 0.0;
        face->queryElementSize(&size);
        // Twice the element size is how far beyond a corner the searches look for the outer loop.
        const double s2 = 2.0 * size;
        (void)clearance;

        int outside = 0;
        int pairFirst = -1, pairSecond = -1, single = -1;
        // Finds out whether the outside corners are neighbours. The pair is kept in order round
        // the box, also across the wrap: corners 3 and 0 give pairFirst 3 and pairSecond 0,
        // whichever of them is visited last.
        for (int k = 0; k < 4; ++k) {
            if (!flags[k])
                continue;
            ++outside;
            const int prev = (k + 3) % 4, next = (k + 1) % 4;
            if (flags[prev]) {
                pairFirst = prev;
                pairSecond = k;
            } else if (flags[next]) {
                pairFirst = k;
                pairSecond = next;
            } else {
                single = k;
            }
        }
        if (outside == 0)
            return 0;
        // Two diagonal corners never set pairFirst, so it is still -1 and they are rejected
        // together with three or four outside corners.
        if (outside > 2 || (outside == 2 && pairFirst < 0))
            return 1;

        double found[4];
        double point3[3];
        int entity = 0;
        bool hit = false;
        // Each search overwrites found, point3, entity and hit, so results needed later must be
        // copied before the next call. lastSearchFound is kept for the handler at the end.
        auto search = [&](int i, int j) {
            const int rc = findRayLoopCrossing(face, outer, cu, cv, n, ou, ov, s2, i, j, s2, &hit, found, point3,
                                               &entity);
            lastSearchFound = hit;
            if (rc != 0)
                throw rc;
        };
        if (outside == 2) {
            // Both outside corners slide along the sides that lead to the inside corners. For
            // corners 1 and 2 the searches run from corner 0 through 1 and from corner 3 through
            // 2. Both must hit, since a single moved corner would leave the other one outside.
            const int f = pairFirst, g = pairSecond;
            search(f, (f + 3) % 4);
            if (!hit)
                throw 1;
            makeRecord(f, found, point3, entity, true);
            search(g, (g + 1) % 4);
            if (!hit)
                throw 1;
            makeRecord(g, found, point3, entity, true);
        } else {
            const int v = single;
            // Picks a side that meets the outside corner: 3 for corner 0, 0 for corner 1, and 2
            // for corners 2 and 3.
            const int side = v == 0 ? 3 : (v == 1 ? 0 : 2);
            // clipBoxToOuterLoop has already reduced positive counts to 1, so any other value
            // means that this side has no crossing.
            if (counts[side] != 1)
                throw 1;
            makeRecord(v, points + 4 * side, xyz + 3 * side, ids[2 * side], false);
            const int prev = (v + 3) % 4, next = (v + 1) % 4;
            if (!(std::hypot(cu[v] - cu[next], cv[v] - cv[next]) > kOuterEps)) {
                dropRecords();
                return 1;
            }
            // Both searches start at the corner opposite v. For v = 1 they run from corner 3
            // through corner 0 and from corner 3 through corner 2.
            search(prev, (prev + 3) % 4);
            // Saved now because the search for the next corner reuses the same variables.
            double prevAt[2] = {found[0], found[1]};
            double prevPoint[3] = {point3[0], point3[1], point3[2]};
            const int prevEntity = entity;
            // Distance from the corner to its crossing; 0 stands for no hit, which the choice
            // below treats like a corner that already lies on the loop.
            const double h = hit ? std::hypot(found[0] - cu[prev], found[1] - cv[prev]) : 0.0;
            search(next, (next + 1) % 4);
            const double l = hit ? std::hypot(found[0] - cu[next], found[1] - cv[next]) : 0.0;
            // Besides v one neighbour is moved, namely the one with the shorter nonzero distance.
            // With h = 3 and l = 1 the next corner moves, with h = 1 and l = 3 the previous one.
            // If only one distance is nonzero, that corner moves, and a tie goes to the next
            // corner. If both are zero there is nothing to move and the code fails.
            const bool moveNext = (h >= l && h > kOuterEps && l > kOuterEps) || (h < l && l > kOuterEps && h < kOuterEps);
            const bool movePrev = (h < l && h > kOuterEps && l > kOuterEps) || (h > kOuterEps && l < kOuterEps);
            if (moveNext)
                makeRecord(next, found, point3, entity, false);
            else if (movePrev)
                makeRecord(prev, prevAt, prevPoint, prevEntity, false);
            else
                throw 1;
        }
        double box[8];
        for (int k = 0; k < 4; ++k) {
            box[2 * k] = cu[k];
            box[2 * k + 1] = cv[k];
        }
        qorBoxShaperFace::displayBox(box, 5);
        return 0;
    } catch (...) {
        // The caller must not receive half a set of records, so they are removed before the code
        // is chosen.
        dropRecords();
        int code = 0;
        // For a hole with the host flag, a failure after a search that did hit is reported as 0
        // with all records null. clipBoxToOuterLoop has to cope with success that brings no
        // record.
        if (qorIntegerCodeOfCurrentException(code))
            return lastSearchFound && holeFlag ? 0 : code;
        code = qorCodeOfCurrentException();
        return code == QOR_GENERAL_NOT_IMPLEMENTED ? code : 1;
    }
}

// Answers 0 when no side is crossed, 2 when each outside corner has a record tied to an edge or
// vertex, and 1 otherwise. *outCode carries the code of a failed step, and can be 0 even when the
// answer is 1.
int CBoxShaper::clipBoxToOuterLoop(IMeshFace* face, IMeshLoop* hole, IMeshLoop* outer, const double* cu,
                                   const double* cv, int n, const double* ou, const double* ov, double clearance,
                                   int* counts, int* flags, double* points, double* xyz, int* ids,
                                   CBoxCorner** records, int* outCode)
{
    *outCode = 0;
    for (int k = 0; k < 4; ++k)
        records[k] = nullptr;
    std::fill_n(ids, 8, 0);
    std::fill_n(xyz, 12, kUnsetPoint);
    if (face == nullptr || hole == nullptr || outerEvaluationSurface(face) == nullptr) {
        *outCode = 1;
        return 1;
    }
    int pairs[16];
    int rc = intersectBoxSidesWithLoop(face, hole, cu, cv, 0, n, ou, ov, clearance, counts, flags, points, pairs);
    if (rc != 0) {
        *outCode = rc;
        return 1;
    }
    int crossedSides = 0;
    for (int k = 0; k < 4; ++k)
        crossedSides += counts[k] > 0 ? 1 : 0;
    // This is also reached when corners are flagged outside but no side meets the loop, so the
    // caller has to read flags to tell the two cases apart.
    if (crossedSides == 0)
        return 0;
    rc = resolveCrossingEntities(face, outer, n, ou, ov, counts, points, pairs, ids);
    if (rc != 0) {
        *outCode = rc;
        return 1;
    }
    // Only the first crossing of a side is used from here on. Setting its count to 1 matters,
    // because buildClippedCorners accepts a side only when its count is exactly 1.
    for (int k = 0; k < 4; ++k) {
        if (counts[k] <= 0)
            continue;
        counts[k] = 1;
        liftCrossingToSpace(face, points + 4 * k, ids[2 * k], xyz + 3 * k);
    }
    rc = buildClippedCorners(face, hole, outer, cu, cv, n, ou, ov, clearance, counts, flags, points, xyz, ids,
                             records);
    if (rc != 0) {
        *outCode = rc;
        return 1;
    }
    bool anyRecord = false;
    for (int k = 0; k < 4; ++k)
        anyRecord = anyRecord || records[k] != nullptr;
    if (anyRecord) {
        // Only flagged corners are checked; the neighbour moved along with a single outside corner
        // is not. On the answer 1 given here the records stay in the array and still belong to the
        // caller.
        for (int k = 0; k < 4; ++k) {
            if (!flags[k])
                continue;
            const CBoxCorner* record = records[k];
            if (record == nullptr || (record->m_nEdgeId == 0 && record->m_nVertexId == 0))
                return 1;
        }
        return 2;
    }
    // Reached when the build succeeded without making a record. More than one crossed side is then
    // reported through *outCode as well.
    if (crossedSides > 1)
        *outCode = 1;
    return 1;
}

// Goes through the hole loops of the face and clears the box links of those whose box has no side
// crossing the outer loop. The return value is 0 in every case, including failure.
int CBoxShaper::dropInsideBoxCorners(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        const int numLoops = face->queryNumLoops();
        std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(numLoops, 0)), nullptr);
        // The answer of getLoops is limited to the allocated size, so a negative or too large
        // number cannot break the resize.
        if (numLoops > 0)
            loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, numLoops)));
        double size = 0.0;
        face->queryElementSize(&size);
        // One variable serves all holes: holeBoxClearance gets its address, so a value it changes
        // carries over to the next loop.
        double a = face->queryMinElementSize();
        IMeshLoop* outer = qorBoxShaperFace::findOuterLoop(loops);
        if (outer == nullptr)
            return 0;
        qorBoxShaperFace::ClusterScope clusters(face, size);
        std::vector<double> ou, ov;
        const int n = qorBoxShaperFace::clusterPoints(outer, ou, ov);
        if (n <= 0)
            return 0;
        for (IMeshLoop* loop : loops) {
            if (loop == nullptr || loop == outer)
                continue;
            double corners[8];
            if (loop->getHoleBoxCorners(corners) != 0 || !loopHasBoxSideCounts(loop))
                continue;
            const double m = holeBoxClearance(loop, size, &a);
            // The box comes as interleaved u, v values, while the side test wants two separate
            // arrays.
            const double cu[4] = {corners[0], corners[2], corners[4], corners[6]};
            const double cv[4] = {corners[1], corners[3], corners[5], corners[7]};
            int counts[4], flags[4], pairs[16];
            double points[16];
            // The counts are summed only after success. Four unexamined sides sum to -4 and four
            // examined but uncrossed sides to 0, so both clear the links, while a single crossing
            // keeps them.
            if (intersectBoxSidesWithLoop(face, loop, cu, cv, 0, n, ou.data(), ov.data(), m, counts, flags, points,
                                          pairs) == 0 &&
                counts[0] + counts[1] + counts[2] + counts[3] < 1)
                loop->clearHoleBoxLinks();
        }
    } catch (...) {
        // The records stay as they were after a failure.
    }
    return 0;
}
