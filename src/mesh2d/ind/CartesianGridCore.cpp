/*
 * Fills the inside of a face with a regular grid and hands back the loops that bound the strip
 * left between grid and contour. cartesianGridCore drives the steps: it turns the contour into the
 * grid direction, lays cells over its bounding box, drops those too near the front, prunes, turns
 * back, stores the rest in the context and traces their boundary. The node and element lists pass
 * by reference from step to step, and each step rewrites them. Storing renumbers the nodes, so it
 * has to precede the tracing, whose loops must carry the context's ids.
 */
#include "CartesianGridCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>

#include "C2DCartesianMeshGen.h"
#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "PlanarDebugDisplay.h"
#include "PlanarDriverCommon.h"
#include "SM_alloc.h"
#include "mutBoxesAxes.h"
#include "qorDebugWrappers.h"
#include "qor_error.h"

namespace {

constexpr int kGridNodeKind = 7;  // box nodes: fixed
constexpr double kPi = 3.14159265358979323846;
// Beyond this many cells the grid is not laid (its ids and arrays would not
// fit, and no face meshes usefully with so many cells).
constexpr double kMaxGridCells = 16777216.0;
// The core's answer for a grid, store or loop set that cannot be handled.
constexpr int kGridCoreFailure = 53;

// The integer part, plus 1 when the fraction exceeds one half.
double roundHalfDown(double x)
{
    // An exact half goes down: 2.5 gives 2 and 2.6 gives 3. A NaN fails the comparison and is
    // returned as NaN, which the cell count check in layCartesianGrid then rejects.
    const double whole = std::floor(x);
    return (x - whole > 0.5) ? whole + 1.0 : whole;
}

// The kind goes into the node's tag: kGridNodeKind for nodes on the box, 0 for those the free
// mesher adds.
MeshNode2D gridNode(int id, int kind, double u, double v, double size)
{
    MeshNode2D node;
    node.id = id;
    node.tag = kind;
    node.u = u;
    node.v = v;
    node.size = size;
    node.aux0 = -1;
    node.aux1 = -1;
    return node;
}

// A free-map record released on every path.
struct ScopedFreeMap {
    // The constructor clears the record at once, so the destructor can release it even when
    // initialisation failed or never ran.
    FreeMapContext fmc;
    ScopedFreeMap() { clearFreeMapContext(&fmc); }
    ~ScopedFreeMap()
    {
        // An exception leaving a destructor during stack unwinding would end the program, so it is
        // swallowed here.
        try {
            freeMapReleaseContext(&fmc);
        } catch (...) {
        }
    }
};

// Loop records whose arrays are released with them.
struct ScopedLoopRecords {
    // The destructor releases each entry of the vector, including those the tracer left unfilled.
    std::vector<LoopRecord2D> loops;
    ~ScopedLoopRecords()
    {
        for (LoopRecord2D& loop : loops)
            planar_driver::releaseLoopRecord(loop);
    }
};

// Turns the points through scratch arrays, because rotatePoints2D cannot write over its own input.
// The caller owns the scratch vectors, so repeated calls can reuse their memory.
void rotateInPlace(int n, double* u, double* v, const double m[4], std::vector<double>& su,
                   std::vector<double>& sv)
{
    su.assign(static_cast<size_t>(n), 0.0);
    sv.assign(static_cast<size_t>(n), 0.0);
    rotatePoints2D(n, u, v, m, su.data(), sv.data());
    std::copy(su.begin(), su.end(), u);
    std::copy(sv.begin(), sv.end(), v);
}

// Drops the nodes that no element uses (cells removed by the pruning leave
// theirs behind); the order of the others is kept.
void dropUnusedNodes(std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements)
{
    // Cells and nodes must share one numbering when this runs, as nodes are matched by id.
    std::map<int, bool> used;
    for (const MeshElement2D& element : elements)
        for (int k = 0; k < element.nodeCount && k < 4; ++k)
            used[element.nodes[k]] = true;
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [&](const MeshNode2D& node) { return used.find(node.id) == used.end(); }),
                nodes.end());
}

}  // namespace

// m is a 2 by 2 matrix stored row by row. The outputs must not overlap the inputs: uOut[k] is
// written before vOut[k] reads u[k].
void rotatePoints2D(int n, const double* u, const double* v, const double m[4], double* uOut, double* vOut)
{
    for (int k = 0; k < n; ++k) {
        uOut[k] = m[0] * u[k] + m[1] * v[k];
        vOut[k] = m[2] * u[k] + m[3] * v[k];
    }
}

int clearFreeMapContext(FreeMapContext* fmc)
{
    return freeMapClearContexts(fmc, 1);
}

// Covers the bounding box of the points, widened by h on each side, and appends the result to both
// lists. The answer is that of freeMapMesh, where nonzero means there is a mesh to read, and the
// caller accepts 1. A box that cannot be divided throws kGridCoreFailure as a plain integer.
int layCartesianGrid(double h, int n, const double* u, const double* v, std::vector<MeshElement2D>& elements,
                     std::vector<MeshNode2D>& nodes)
{
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    double diagonal = 0.0;
    mutPolygonBoundingBox2D(n, u, v, box, &diagonal);
    const double umin = box[0] - h;
    const double umax = box[1] + h;
    const double vmin = box[2] - h;
    const double vmax = box[3] + h;
    // The count is rounded, so cells are close to h but rarely equal to it: a box 10 wide with h =
    // 3 gives 16 / 3 = 5.33, hence 5 cells of 3.2.
    const double cellsU = roundHalfDown((box[1] - box[0] + 2.0 * h) / h);
    const double cellsV = roundHalfDown((box[3] - box[2] + 2.0 * h) / h);
    // Counted in doubles first: a size that is not a number, not positive or
    // too small for the box must not wrap an integer count.
    if (!(cellsU >= 1.0) || !(cellsV >= 1.0) || !(cellsU * cellsV <= kMaxGridCells))
        throw kGridCoreFailure;
    // Both counts are at least 1 and their product is limited, so each one and the boundary total
    // below fit an int.
    const int nu = static_cast<int>(cellsU);
    const int nv = static_cast<int>(cellsV);
    // Each corner is counted once. With nu = 3 and nv = 2 there are 10 nodes: 1 to 3 along the
    // bottom, 4 and 5 on the right, 6 to 8 along the top, 9 and 10 on the left.
    const int boundaryCount = 2 * (nu + nv);

    std::vector<int> ids(static_cast<size_t>(boundaryCount));
    std::vector<double> bu(static_cast<size_t>(boundaryCount));
    std::vector<double> bv(static_cast<size_t>(boundaryCount));
    for (int id = 1; id <= boundaryCount; ++id) {
        double pu = 0.0;
        double pv = 0.0;
        // Each side begins at its own corner and stops one step before the next, which belongs to
        // the following side; no point is repeated.
        if (id <= nu) {
            const double k = static_cast<double>(id - 1) / nu;
            pu = (1.0 - k) * umin + k * umax;
            pv = vmin;
        } else if (id <= nu + nv) {
            const double k = static_cast<double>(id - nu - 1) / nv;
            pu = umax;
            pv = (1.0 - k) * vmin + k * vmax;
        } else if (id <= 2 * nu + nv) {
            const double k = static_cast<double>(id - nu - nv - 1) / nu;
            // The top runs from umax back to umin, and the left side from vmax down to vmin, so
            // the nodes form one closed counterclockwise ring.
            pu = k * umin + (1.0 - k) * umax;
            pv = vmax;
        } else {
            const double k = static_cast<double>(id - 2 * nu - nv - 1) / nv;
            pu = umin;
            pv = (1.0 - k) * vmax + k * vmin;
        }
        ids[id - 1] = id;
        bu[id - 1] = pu;
        bv[id - 1] = pv;
        nodes.push_back(gridNode(id, kGridNodeKind, pu, pv, h));
    }

    ScopedFreeMap scoped;
    FreeMapContext& fmc = scoped.fmc;
    // A nonzero answer from the initialisation is passed on as lack of memory, which
    // cartesianGridCore turns into kGridCoreFailure.
    if (freeMapInitContext(boundaryCount, ids.data(), &fmc) != 0)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    freeMapSetMode(4, &fmc);
    freeMapSetElementSize(h, &fmc);
    NodeMap2D boundaryMap;
    freeMapLoadBoundaryNodes(bu.data(), bv.data(), 0, &boundaryMap, &fmc);
    // Inner nodes are numbered after the ring, so their ids cannot collide with the boundary ids 1
    // to boundaryCount.
    freeMapSetNextNodeId(boundaryCount + 1, &fmc);
    // The corners follow the order of the ring, starting at the same point as node 1.
    const double corners[8] = {umin, vmin, umax, vmin, umax, vmax, umin, vmax};
    freeMapSetCorners(4, corners, &fmc);
    int nodeCount = 0;
    int elementCount = 0;
    const int answer = freeMapMesh(&fmc, &nodeCount, &elementCount);
    if (answer != 0) {
        // The smaller of the returned count and the record's own count limits the reading, and a
        // missing array counts as zero nodes.
        const int resultNodes = fmc.nodeIds != nullptr ? std::min(nodeCount, fmc.nodeCount) : 0;
        // Entries with a negative id are passed over.
        for (int k = 0; k < resultNodes; ++k)
            if (fmc.nodeIds[k] >= 0)
                nodes.push_back(gridNode(fmc.nodeIds[k], 0, fmc.nodeU[k], fmc.nodeV[k], h));
        const int width = fmc.elementKind == 3 ? 3 : 4;
        const int resultElements = fmc.elementNodes != nullptr ? std::min(elementCount, fmc.elementCount) : 0;
        for (int e = 0; e < resultElements; ++e) {
            MeshElement2D element;
            // Without element numbers the cells are numbered from 1 in their stored order.
            element.id = fmc.elementNumbers != nullptr ? fmc.elementNumbers[e] : e + 1;
            element.nodeCount = width;
            // The sign of a stored node number is dropped, since ids in the lists are looked up as
            // positive numbers. The index is computed in size_t so that a large grid cannot
            // overflow an int.
            for (int k = 0; k < width; ++k)
                element.nodes[k] = std::abs(fmc.elementNodes[static_cast<size_t>(width) * e + k]);
            element.kind = -1;
            elements.push_back(element);
        }
    }
    return answer;
}

// Renumbers the nodes consecutively from *startId, rewrites the cells to match and adds both to
// the context. On success *startId becomes the first free number; on failure it keeps its value.
// Cells keep their own ids.
int storeGridInContext(int* startId, Mesh2DContext* gridContext, std::vector<MeshNode2D>& nodes,
                       std::vector<MeshElement2D>& elements)
{
    try {
        // The context numbers new nodes after its highest node number, which
        // must be the id before the first grid node for the ids to agree.
        if (gridContext->lastNodeId > *startId - 1)
            return 1;
        // With a last number of 120 and a start of 151 this becomes 150, so the first grid node is
        // given 151.
        gridContext->lastNodeId = *startId - 1;

        // Maps old ids to new ones. It is filled completely before anything changes, so a cell
        // with an unknown node can be refused with both lists intact.
        std::map<int, int> renumbered;
        int next = *startId;
        for (const MeshNode2D& node : nodes)
            renumbered.emplace(node.id, next++);
        // A cell on a node that is not in the list cannot be stored; nothing
        // is renumbered then.
        for (const MeshElement2D& element : elements)
            for (int k = 0; k < element.nodeCount && k < 4; ++k)
                if (renumbered.find(element.nodes[k]) == renumbered.end())
                    return 1;
        // Counting restarts and the nodes are walked in the same order, so each gets the number
        // the map holds for it.
        next = *startId;
        for (MeshNode2D& node : nodes)
            node.id = next++;
        // The lookup needs no test, as the loop above has already found each of these ids.
        for (MeshElement2D& element : elements)
            for (int k = 0; k < element.nodeCount && k < 4; ++k)
                element.nodes[k] = renumbered.find(element.nodes[k])->second;

        // The values are copied into locals because the call takes addresses. The id it writes
        // back must equal the planned one, or the cells would point at other nodes. The kind is
        // handed in as 0, whatever the node's tag.
        for (const MeshNode2D& node : nodes) {
            int id = 0;
            int kind = 0;
            double u = node.u;
            double v = node.v;
            double size = node.size;
            if (gridContext->nodeAccessDefault(0, &id, &kind, &u, &v, &size) != 0 || id != node.id)
                return 1;
        }
        for (const MeshElement2D& element : elements) {
            // The size before the call tells whether an element was really appended; otherwise
            // back() would be an older element and receive the wrong kind.
            const size_t before = gridContext->elements.size();
            int status = 0;
            if (element.nodeCount == 4)
                status = gridContext->addQuad(&element.nodes[0], &element.nodes[1], &element.nodes[2],
                                              &element.nodes[3], 0);
            else if (element.nodeCount == 3)
                status = gridContext->addTriangle(&element.nodes[0], &element.nodes[1], &element.nodes[2]);
            else
                continue;
            if (status != 0)
                return 1;
            if (gridContext->elements.size() > before)
                gridContext->elements.back().kind = element.kind;
        }
        *startId = next;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Enters the edges of each cell under the cell's id and lets edgeMapCollectBoundary pick out the
// free ones. The boundary node list it also delivers is not used here.
int collectGridBoundaryEdges(const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                             EdgeMultimap& freeEdges)
{
    try {
        EdgeMultimap all;
        for (const MeshElement2D& element : elements) {
            const int count = std::min(element.nodeCount, 4);
            // The modulo closes the cell: a quad gives the edges 0-1, 1-2, 2-3 and 3-0, a triangle
            // 0-1, 1-2 and 2-0.
            for (int k = 0; k < count; ++k)
                if (edgeMapAddEdgeElement(all, element.nodes[k], element.nodes[(k + 1) % count], element.id) != 0)
                    return 1;
        }
        std::vector<MeshNode2D> boundaryNodes;
        return edgeMapCollectBoundary(all, nodes, boundaryNodes, freeEdges) != 0 ? 1 : 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// The contour arrays serve as input and output: they arrive with contourCount points and room for
// capacity, and leave with the grid's loops appended. loopEnds arrives with the ends of the front
// loops and is overwritten, so it needs one entry for the contour plus one for each traced loop. 0
// is success and 1 means no usable grid; other codes report a failure in a later step or a caught
// exception.
int cartesianGridCore(MeshRequest2D* request, int* stripLoopCount, int loopCount, int* loopEnds,
                      const int* nodeIds, const double* u, const double* v, const double* sizes, int capacity,
                      int contourCount, int* contourIds, double* contourU, double* contourV, double* contourSizes,
                      Mesh2DContext* gridContext)
{
    (void)sizes;
    try {
        // Fewer than three points enclose no area, and a contour longer than the capacity
        // contradicts the arrays' size.
        if (request == nullptr || stripLoopCount == nullptr || gridContext == nullptr || loopEnds == nullptr ||
            loopCount < 1 || contourCount < 3 || contourCount > capacity)
            return 1;
        const double h = request->dElementSize;
        const size_t n = static_cast<size_t>(contourCount);
        // A point that is not a finite number has no place in or out of a
        // region.
        for (size_t k = 0; k < n; ++k)
            if (!std::isfinite(contourU[k]) || !std::isfinite(contourV[k]))
                return 1;

        // 1. The polygon list: one record holding a copy of the contour.
        std::vector<int> polygonIds(contourIds, contourIds + n);
        std::vector<double> polygonU(contourU, contourU + n);
        std::vector<double> polygonV(contourV, contourV + n);
        std::vector<double> polygonSizes(contourSizes, contourSizes + n);
        // The record borrows the four vectors above, so they must outlive it and must not be
        // resized, and it must not be released like a traced loop.
        LoopRecord2D polygon;
        polygon.iNodeCount = contourCount;
        polygon.piIds = polygonIds.data();
        polygon.pdU = polygonU.data();
        polygon.pdV = polygonV.data();
        polygon.pdSizes = polygonSizes.data();
        displayPoints2D(contourCount, polygonIds.data(), polygonU.data(), polygonV.data(), 10, 0);
        const std::vector<int> frontEnds(loopEnds, loopEnds + loopCount);

        // 2.
        if (request->iGridDirectionId == -1)
            return 1;

        // 3. The frame of the grid direction.
        const double angle = request->dGridAngle;
        // A square grid looks the same after a quarter turn, so 120 degrees is handled as 30.
        const double p = angle > 90.0 ? angle - 90.0 : angle;
        // Within 5 degrees of 90 or 180 the grid stays parallel to the axes: 87 gives no turn,
        // while 120, reduced to 30, does.
        const bool rotating = !(std::fabs(p - 90.0) < 5.0 || std::fabs(p - 180.0) < 5.0);
        const double t = p * kPi / 180.0;
        // toGrid turns by -t, which brings the grid direction (cos t, sin t) onto the u axis;
        // fromGrid is its transpose and therefore its inverse.
        const double toGrid[4] = {std::cos(t), std::sin(t), -std::sin(t), std::cos(t)};
        const double fromGrid[4] = {std::cos(t), -std::sin(t), std::sin(t), std::cos(t)};
        std::vector<double> scratchU;
        std::vector<double> scratchV;
        // The contour's own coordinates come back exactly, not through the
        // inverse turn.
        const std::vector<double> savedU(contourU, contourU + n);
        const std::vector<double> savedV(contourV, contourV + n);
        // Both copies are turned: the contour arrays give the grid its box, and the polygon serves
        // the classification and the pruning.
        if (rotating) {
            rotateInPlace(contourCount, polygonU.data(), polygonV.data(), toGrid, scratchU, scratchV);
            displayPoints2D(contourCount, polygonIds.data(), polygonU.data(), polygonV.data(), 10, 0);
            rotateInPlace(contourCount, contourU, contourV, toGrid, scratchU, scratchV);
            displayPoints2D(contourCount, contourIds, contourU, contourV, 10, 0);
        }

        // 4. The grid over the turned contour.
        std::vector<MeshNode2D> gridNodes;
        std::vector<MeshElement2D> gridElements;
        int laid = 0;
        try {
            laid = layCartesianGrid(h, contourCount, contourU, contourV, gridElements, gridNodes);
        } catch (...) {
            // A grid too large for memory is a grid that cannot be laid.
            qorRethrowIfNotBuiltOrAborted();
            if (qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY)
                return kGridCoreFailure;
            // Other exceptions go to the outer handler, where the integer thrown for an oversized
            // grid becomes the answer.
            throw;
        }
        // Only the answer 1 counts as a laid grid; 0 is not success here, unlike in most calls of
        // this function.
        if (laid != 1)
            return 1;
        displayMesh2D(gridElements, gridNodes);

        // 5. The front nodes in the grid frame.
        const int frontCount = loopEnds[loopCount - 1];
        if (frontCount < 0)
            return 1;
        // The front is copied because u and v are read only and must be compared with the grid in
        // its own frame.
        std::vector<double> frontU(u, u + frontCount);
        std::vector<double> frontV(v, v + frontCount);
        if (rotating && frontCount > 0)
            rotateInPlace(frontCount, frontU.data(), frontV.data(), toGrid, scratchU, scratchV);

        // 6. The cells inside the core region; the contour polygon when the
        // region cannot be made.
        if (classifyGridByOffsets(loopCount, frontEnds.data(), nodeIds, frontU.data(), frontV.data(), contourIds,
                                  polygonU.data(), polygonV.data(), contourCount, h, gridNodes,
                                  gridElements) != 0)
            classifyGridByPolygon(1, &polygon, 0.4 * h, gridNodes, gridElements);

        // 7.
        if (gridElements.empty())
            return 1;

        // 8. Loose cells.
        qorDebugUpdateDisplay();
        // The same generator prunes the cells here and traces the boundary loops later.
        C2DCartesianMeshGen generator;
        // This has to happen before the turn back, since the polygon stays in the grid frame.
        if (generator.pruneCells(0, 1, &polygon, gridNodes, gridElements, 0.4 * h) != 0)
            return kGridCoreFailure;
        // Nodes without cells would otherwise be given numbers in the context.
        dropUnusedNodes(gridNodes, gridElements);

        // 9. Back into the face's frame.
        if (rotating) {
            std::copy(savedU.begin(), savedU.end(), contourU);
            std::copy(savedV.begin(), savedV.end(), contourV);
            for (MeshNode2D& node : gridNodes) {
                // Both coordinates are saved first, because node.u is overwritten before node.v is
                // computed from it.
                const double gu = node.u;
                const double gv = node.v;
                node.u = fromGrid[0] * gu + fromGrid[1] * gv;
                node.v = fromGrid[2] * gu + fromGrid[3] * gv;
            }
        }
        displayMesh2D(gridElements, gridNodes);

        // 10. The grid into the context, numbered after every node so far.
        int largestContourId = 0;
        for (size_t k = 0; k < n; ++k)
            largestContourId = std::max(largestContourId, contourIds[k]);
        // With 80 as the largest contour id and 95 as the context's last node, the grid starts at
        // 96. This also meets the condition storeGridInContext checks first.
        int startId = 1 + std::max(largestContourId, static_cast<int>(gridContext->lastNodeId));
        if (storeGridInContext(&startId, gridContext, gridNodes, gridElements) != 0)
            return kGridCoreFailure;
        // storeGridInContext has moved startId past the last grid node, so the request continues
        // with the first free number.
        request->iNextNodeIndex = startId;

        // 11, 12. The grid's boundary traced into loops.
        EdgeMultimap freeEdges;
        if (collectGridBoundaryEdges(gridNodes, gridElements, freeEdges) != 0)
            return kGridCoreFailure;
        ScopedLoopRecords traced;
        // The tracer receives a bare pointer without a length, so the records are set up
        // generously beforehand: two per free edge and at least 500.
        traced.loops.resize(std::max<size_t>(2 * freeEdges.size(), 500));
        int tracedCount = 0;
        if (generator.traceBoundaryLoops(gridNodes, freeEdges, &tracedCount, traced.loops.data()) != 0)
            return kGridCoreFailure;

        // 13. The strip loops: the contour, then the traced loops, all within
        // the capacity of the contour arrays.
        loopEnds[0] = contourCount;
        // A 64-bit total keeps the sum from overflowing before it is compared with the capacity.
        int64_t end = contourCount;
        for (int j = 0; j < tracedCount; ++j) {
            const LoopRecord2D& loop = traced.loops[static_cast<size_t>(j)];
            // The test comes before the copy, so nothing is written past the arrays. A contour of
            // 100 with loops of 30 and 20 just fits a capacity of 150 and gives the ends 100, 130
            // and 150.
            if (end + loop.iNodeCount > capacity)
                return kGridCoreFailure;
            for (int k = 0; k < loop.iNodeCount; ++k) {
                contourIds[end + k] = loop.piIds[k];
                contourU[end + k] = loop.pdU[k];
                contourV[end + k] = loop.pdV[k];
                contourSizes[end + k] = loop.pdSizes[k];
            }
            end += loop.iNodeCount;
            loopEnds[j + 1] = static_cast<int>(end);
        }

        // 14.
        *stripLoopCount = tracedCount + 1;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        // A thrown integer is returned unchanged, lack of memory keeps its own code, and anything
        // else that was not rethrown becomes 1.
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        return qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY ? QOR_GENERAL_NOT_ENOUGH_MEMORY : 1;
    }
}
