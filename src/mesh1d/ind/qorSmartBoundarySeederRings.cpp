// Rings around mapped holes in the face's parameter plane: the next ring of
// quadrilaterals paved from a contour loop, the stretches of a closed
// polyline near another loop, and the nearest approach of such stretches.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "CPassContourloop.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "Mesh2DRecords.h"
#include "mutPolylineNear.h"
#include "mutSortHelpers.h"
#include "pass_algorithm.h"
#include "pass_loopobj.h"
#include "qorFaceEntityLists.h"
#include "qorLoopTraversal.h"
#include "qorNodeLocation.h"
#include "qorSeederRingTools.h"
#include "qorSmartBoundarySeeder.h"
#include "qor_error.h"

namespace {

using qorSeederRings::kEps23;

// Ids the paver gives the ring's new nodes start this far above the loop's
// largest id, clear of the loop's own nodes.
constexpr int kRingIdOffset = 50000;
// Soft points made on a neighbour's edges by the ring imprint.
constexpr int kImprintSoftPointKind = 4;

// Releases the paver however the ring ends.
struct PaverGuard {
    CPassLoopPaverObj* paver = nullptr;
    ~PaverGuard() { deleteLoopPaver(paver); }
};

// One row around the paver's loop by the step class; ring receives the new
// front.  0 or the row's failure.
int paveOneRow(CPassLoopPaverObj* paver, PaveNodeList& nodes, CPassContourloop& ring)
{
    const int n = paver->m_nNodes;
    const int rc = resetContourLoop(n == 1 ? 10 * n : 5 * n, &ring);
    if (rc != 0)
        return rc;
    PaveElementList elements;
    algorithm step;
    step.setContourLoop(&ring);
    const int result = step.pass_SetLoop(paver, &elements, &nodes);
    if (result == 0)
        paver->setRowState(0, 0, 1);
    return result;
}

// Overwrites the first r entries of the contour loop with the ring's and
// makes r its length; the arrays grow when the ring is longer than they.
void takeRing(CPassContourloop& loop, const CPassContourloop& ring)
{
    const int r = ring.m_nNodes;
    const auto size = static_cast<size_t>(r);
    if (loop.m_NodeIds.size() < size)
        loop.m_NodeIds.resize(size, 0);
    if (loop.m_U.size() < size)
        loop.m_U.resize(size, 0.0);
    if (loop.m_V.size() < size)
        loop.m_V.resize(size, 0.0);
    if (loop.m_W.size() < size)
        loop.m_W.resize(size, 0.0);
    std::copy_n(ring.m_NodeIds.begin(), r, loop.m_NodeIds.begin());
    std::copy_n(ring.m_U.begin(), r, loop.m_U.begin());
    std::copy_n(ring.m_V.begin(), r, loop.m_V.begin());
    std::copy_n(ring.m_W.begin(), r, loop.m_W.begin());
    loop.m_nNodes = r;
}

int paveRing(IMeshFace* face, int loopIndex, int loopCount, const std::vector<CPassContourloop*>& loops)
{
    if (face == nullptr || loopIndex < 0 || static_cast<size_t>(loopIndex) >= loops.size() ||
        loops[static_cast<size_t>(loopIndex)] == nullptr)
        return 1;
    CPassContourloop& loop = *loops[static_cast<size_t>(loopIndex)];
    const int n = loop.m_nNodes;
    if (n <= 0 || loop.m_NodeIds.size() < static_cast<size_t>(n) || loop.m_U.size() < static_cast<size_t>(n) ||
        loop.m_V.size() < static_cast<size_t>(n) || loop.m_W.size() < static_cast<size_t>(n))
        return 1;
    const int32_t largest = *std::max_element(loop.m_NodeIds.begin(), loop.m_NodeIds.begin() + n);

    PaverGuard guard;
    guard.paver = createLoopPaver(n, loop.m_NodeIds.data(), loop.m_U.data(), loop.m_V.data(), loop.m_W.data());
    CPassLoopPaverObj* paver = guard.paver;
    if (paver == nullptr)
        return 1;

    paver->setFaceId(face->queryAppId());
    const size_t copied = std::min(loops.size(), static_cast<size_t>(std::max(loopCount, 0)));
    std::vector<CPassContourloop*> copy(loops.begin(), loops.begin() + static_cast<long>(copied));
    const int refused = paver->setFaceLoops(loopCount, loopIndex, 1, copy);
    if (refused != 0)
        return refused;
    // One ring of full height whose nodes all stay side nodes when the
    // loop's count was matched, so that the ring keeps the loop's count.
    paver->setRowState(0, 1, 0);
    paver->setPaveMode(4);
    paver->setFullHeightRows(1, 0);
    const std::vector<IMeshLoop*> faceLoops = qorFaceLists::loops(face);
    const auto k = static_cast<size_t>(loopIndex);
    if (k < faceLoops.size() && faceLoops[k] != nullptr && faceLoops[k]->isCountMatched())
        paver->setSeedOption(1);
    paver->setSmoothRow(0);
    paver->setInnerRowBand(1);
    paver->setFixedRow(0);
    paver->setNextNodeId(largest + kRingIdOffset);

    // The loop's nodes as planar node records (front nodes, kind 7).
    PaveNodeList nodes;
    nodes.reserve(static_cast<size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        MeshNode2D record;
        const auto at = static_cast<size_t>(i);
        record.id = paver->m_NodeIds[at];
        record.tag = 7;
        record.u = paver->m_U[at];
        record.v = paver->m_V[at];
        record.work = 0;
        record.size = paver->m_W[at];
        record.aux0 = -1;
        record.aux1 = -1;
        record.flags = 0;
        paver->addNodeRecord(record, 0, nodes);
    }

    CPassContourloop ring;
    if (paveOneRow(paver, nodes, ring) != 0 || ring.m_nNodes <= 0)
        return 1;
    takeRing(loop, ring);
    ring.clear();
    return 0;
}

// One projection hit of a segment end point.
struct ApproachHit {
    int index = -1;  // polyline index of the end point
    double distance = 0.0;
    double point[3] = {0.0, 0.0, 0.0};
    IMeshEdge* edge = nullptr;
};

double distance3(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Whether p lies within the tolerance of an end point of the segment.
bool nearSegmentEnd(const double* p, const double* segment, double tolerance)
{
    return distance3(p, segment) <= tolerance || distance3(p, segment + 3) <= tolerance;
}

}  // namespace

int qorSmartBoundarySeeder::paveNextRing(IMeshFace* face, int loopIndex, int loopCount,
                                         std::vector<CPassContourloop*> loops)
{
    int result = 1;
    try {
        result = paveRing(face, loopIndex, loopCount, loops);
    } catch (...) {
        qorRethrowIfNotBuilt();
        result = qorCodeOfCurrentException();
    }
    loops.clear();
    loops.shrink_to_fit();
    return result;
}

int qorSmartBoundarySeeder::collectSegmentsNearLoop(IMeshFace* face, int n, const double* x, const double* y,
                                                    const double* z, const double* u, const double* v,
                                                    double distance, IMeshLoop* other, int sideFlag, int* overlap,
                                                    int* segmentCount, std::vector<int>* pairs,
                                                    std::vector<double>& records)
{
    if (!records.empty())
        return -2;
    int ownOverlap = 0, ownCount = 0;
    int* overlapOut = overlap != nullptr ? overlap : &ownOverlap;
    int* countOut = segmentCount != nullptr ? segmentCount : &ownCount;
    *overlapOut = 0;
    *countOut = 0;
    if (pairs != nullptr)
        pairs->clear();
    if (other == nullptr || n < 2 || x == nullptr || y == nullptr || z == nullptr || u == nullptr || v == nullptr)
        return 0;
    try {
        // The other loop's nodes in loop order on the face.
        const int m = countLoopNodes(other, false);
        if (m < 2)
            return 0;
        std::vector<INode*> nodes(static_cast<size_t>(m), nullptr);
        const int got = getLoopNodesFiltered(other, nodes.data());
        std::vector<double> otherU, otherV;
        otherU.reserve(static_cast<size_t>(got));
        otherV.reserve(static_cast<size_t>(got));
        for (int j = 0; j < got; ++j) {
            double uv[2] = {0.0, 0.0};
            if (nodes[static_cast<size_t>(j)] == nullptr || !get2dLocation(nodes[static_cast<size_t>(j)], face, uv))
                uv[0] = uv[1] = HUGE_VAL;
            otherU.push_back(uv[0]);
            otherV.push_back(uv[1]);
        }

        std::vector<int> found;
        int count = 0;
        const int near = mutFindPolylineSegmentsNear(n, u, v, 1, got, otherU.data(), otherV.data(), sideFlag,
                                                     distance, overlapOut, &count, found);
        if (near != 1 || count <= 0) {
            *overlapOut = 0;
            return 0;
        }
        records.resize(static_cast<size_t>(6 * count));
        for (int s = 0; s < count; ++s) {
            const int a = found[static_cast<size_t>(2 * s)];
            const int b = found[static_cast<size_t>(2 * s + 1)];
            double* record = records.data() + 6 * s;
            record[0] = x[a];
            record[1] = y[a];
            record[2] = z[a];
            record[3] = x[b];
            record[4] = y[b];
            record[5] = z[b];
        }
        if (pairs != nullptr)
            *pairs = found;
        *countOut = count;
        return 1;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        const bool integer = qorIntegerCodeOfCurrentException(code);
        records.clear();
        if (pairs != nullptr)
            pairs->clear();
        *countOut = 0;
        *overlapOut = 0;
        if (integer)
            return code;
        // Exhausted memory is reported as such; any other failure leaves
        // no segments, so that the caller passes this neighbour over.
        return qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY ? QOR_GENERAL_NOT_ENOUGH_MEMORY : 0;
    }
}

int qorSmartBoundarySeeder::findNearestApproach(IMeshFace* face, int imprint, int segmentCount, const int* pairs,
                                                const double* records, double distance, int* index, double* point,
                                                IMeshEdge** edge, IMeshLoop* other)
{
    if (index != nullptr)
        *index = -1;
    if (point != nullptr)
        point[0] = point[1] = point[2] = 999.0;
    if (edge != nullptr)
        *edge = nullptr;
    if (face == nullptr || other == nullptr || records == nullptr || segmentCount <= 0)
        return 0;
    int result = 0;
    try {
        const double tolerance = qorSeederRings::targetSize(face) / 10.0;
        std::vector<ApproachHit> hits;
        hits.reserve(static_cast<size_t>(2 * segmentCount));
        for (int s = 0; s < segmentCount; ++s) {
            const double* segment = records + 6 * s;
            const int first = pairs != nullptr ? pairs[2 * s] : s;
            const int second = pairs != nullptr ? pairs[2 * s + 1] : s + 1;
            // An end point shared with the previous segment is projected once.
            bool useFirst = true, useSecond = true;
            if (s > 0) {
                const double* previous = records + 6 * (s - 1);
                useFirst = !nearSegmentEnd(segment, previous, tolerance);
                useSecond = !nearSegmentEnd(segment + 3, previous, tolerance);
            }
            if (!useFirst && !useSecond)
                continue;
            const int selection = useFirst && useSecond ? 0 : (useFirst ? 1 : 2);
            int count = 0;
            int ids[2] = {-1, -1};
            double points[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
            double distances[2] = {0.0, 0.0};
            IMeshEdge* edges[2] = {nullptr, nullptr};
            const int rc = CUtilMeshFace::projectPointsOnLoopEdges(
                face, 0, selection, first, second, segment, segment + 3, distance, imprint != 0,
                kImprintSoftPointKind, &count, ids, points, distances, edges, other);
            if (rc != 0) {
                result = rc;
                continue;
            }
            for (int h = 0; h < count && h < 2; ++h) {
                ApproachHit hit;
                hit.index = ids[h];
                hit.distance = distances[h];
                std::copy_n(points + 3 * h, 3, hit.point);
                hit.edge = edges[h];
                hits.push_back(hit);
            }
        }
        if (hits.empty() || index == nullptr)
            return result;

        // Hits by ascending distance (equal distances in the order made).
        const int total = static_cast<int>(hits.size());
        std::vector<double> keys(hits.size());
        std::vector<int> order(hits.size());
        for (int h = 0; h < total; ++h) {
            keys[static_cast<size_t>(h)] = hits[static_cast<size_t>(h)].distance;
            order[static_cast<size_t>(h)] = h;
        }
        mutSortByKeys(total, keys.data(), order.data());
        const int nearest = order[0];
        if (total >= 2) {
            const int second = order[1];
            const double a = hits[static_cast<size_t>(nearest)].distance;
            const double b = hits[static_cast<size_t>(second)].distance;
            const double smaller = std::min(a, b), larger = std::max(a, b);
            // Two nearly equal nearest hits made one right after the other:
            // no single place of nearest approach.
            if (smaller > kEps23 && larger < 1.1 * smaller && std::abs(nearest - second) == 1)
                return result;
        }
        const ApproachHit& best = hits[static_cast<size_t>(nearest)];
        *index = best.index;
        if (point != nullptr)
            std::copy_n(best.point, 3, point);
        if (edge != nullptr)
            *edge = best.edge;
        return result;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}
