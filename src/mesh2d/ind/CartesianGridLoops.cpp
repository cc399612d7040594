// Clean-up and boundary tracing of the Cartesian generator's grid cells.
#include "C2DCartesianMeshGen.h"

#include <algorithm>
#include <vector>

#include "MeshRequest2D.h"
#include "NodeMap2D.h"
#include "PlanarDriverCommon.h"
#include "mutPolygonOrientation.h"
#include "mutPolylineContacts.h"
#include "qor_error.h"

namespace {

// A thrown integer (the code of a failed map step) for the caller to answer.
void raiseOnFailure(int status)
{
    // A nonzero status ends the current step at once and reaches the catch block of the public
    // method, where answerOfFailure turns it back into an answer.
    if (status != 0)
        throw status;
}

Node2DRecord gridNodeRecord(const MeshNode2D& node)
{
    Node2DRecord record;
    record.id = node.id;
    record.kind = node.tag;
    record.u = node.u;
    record.v = node.v;
    record.w = node.size;
    record.nElements = -1;
    return record;
}

// The node map, the edges of every cell with their cell ids and the free
// edges (those of one cell) of one clean-up pass.
struct GridEdgeMaps {
    NodeMap2D nodes;
    EdgeMultimap all;
    EdgeMultimap free;
    std::vector<MeshNode2D> boundaryNodes;

    // Adds to whatever the maps already hold, so another pass needs clear() first; otherwise edges
    // of dropped cells would still be counted.
    void build(const std::vector<MeshNode2D>& nodeList, const std::vector<MeshElement2D>& elements)
    {
        for (const MeshNode2D& node : nodeList)
            nodeMapInsert(&nodes, gridNodeRecord(node));
        for (const MeshElement2D& element : elements) {
            const int count = std::min(element.nodeCount, 4);
            for (int k = 0; k < count; ++k)
                raiseOnFailure(
                    edgeMapAddEdgeElement(all, element.nodes[k], element.nodes[(k + 1) % count], element.id));
        }
        raiseOnFailure(edgeMapCollectBoundary(all, nodeList, boundaryNodes, free));
    }

    void clear()
    {
        idMapClear(&nodes);
        all.clear();
        free.clear();
        boundaryNodes.clear();
    }
};

// The free edges of a cell, in the cell's order, at most four.
int freeEdgesOf(const MeshElement2D& element, const EdgeMultimap& free, int edges[4][2])
{
    const int count = std::min(element.nodeCount, 4);
    int found = 0;
    for (int k = 0; k < count && found < 4; ++k) {
        const int a = element.nodes[k];
        const int b = element.nodes[(k + 1) % count];
        if (edgeMapFindEdgeEither(free, a, b, nullptr, nullptr) == 0) {
            edges[found][0] = a;
            edges[found][1] = b;
            ++found;
        }
    }
    return found;
}

// The node two edges share, or 0.
int sharedNode(const int first[2], const int second[2])
{
    if (first[0] == second[0] || first[0] == second[1])
        return first[0];
    if (first[1] == second[0] || first[1] == second[1])
        return first[1];
    // Zero can mean none because the grid's node ids begin at 1.
    return 0;
}

// The scratch array gets one entry per map entry plus one, since edgeMapNodeNeighbours is not told
// its length. It only grows, so repeated calls reuse the memory.
int neighbourCount(const EdgeMultimap& map, int node, std::vector<int>& scratch)
{
    if (scratch.size() < map.size() + 1)
        scratch.resize(map.size() + 1);
    int count = 0;
    raiseOnFailure(edgeMapNodeNeighbours(map, node, &count, scratch.data()));
    return count;
}

// Inspects the exception being handled, so it must be called from inside a catch block. Unless the
// first call throws on, a thrown integer becomes the answer and everything else becomes 1.
int answerOfFailure()
{
    qorRethrowIfNotBuiltOrAborted();
    int code = 0;
    if (qorIntegerCodeOfCurrentException(code))
        return code;
    return 1;
}

template <class T>
T* freshArray(int n)
{
    return planar_driver::allocZeroed<T>(n);
}

}  // namespace

// Drops cells in three passes: those with a free edge that meets polygon 0 within the tolerance,
// those with every edge free, and those hanging on a pinched corner. Dropping a cell exposes edges
// of its neighbours, which count as free only after the maps are rebuilt in the next pass. The
// node list is not reduced, and a failure in a later pass keeps the removals of earlier ones.
int C2DCartesianMeshGen::pruneCells(int distanceTest, int polygonCount, const LoopRecord2D* polygons,
                                    std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements,
                                    double tolerance)
{
    try {
        if (polygonCount < 1 || polygons == nullptr)
            return 1;
        const LoopRecord2D& outer = polygons[0];
        if (distanceTest != 0)
            QOR_NOT_YET_BUILT();  // the closest-point test on polygon 0 is not in this build

        GridEdgeMaps maps;
        std::vector<int> scratch;
        std::vector<MeshElement2D> kept;
        kept.reserve(elements.size());
        for (int pass = 0; pass < 3; ++pass) {
            maps.build(nodes, elements);
            kept.clear();
            size_t dropped = 0;
            for (const MeshElement2D& element : elements) {
                int edges[4][2] = {};
                const int freeCount = freeEdgesOf(element, maps.free, edges);
                bool drop = false;
                for (int k = 0; k < freeCount && !drop; ++k) {
                    if (maps.nodes.find(edges[k][0]) == maps.nodes.end() ||
                        maps.nodes.find(edges[k][1]) == maps.nodes.end())
                        continue;
                    const Node2DRecord& a = maps.nodes.find(edges[k][0])->second;
                    const Node2DRecord& b = maps.nodes.find(edges[k][1])->second;
                    const double eu[2] = {a.u, b.u};
                    const double ev[2] = {a.v, b.v};
                    drop = mutPolylinesIntersect2D(2, eu, ev, 0, outer.iNodeCount, outer.pdU, outer.pdV, 1,
                                                   tolerance) != 0;
                }
                // Such a cell shares no edge with another one, so nothing ties it to the grid.
                if (!drop && freeCount == std::min(element.nodeCount, 4))
                    drop = true;
                if (!drop && (freeCount == 2 || freeCount == 3)) {
                    const int e = sharedNode(edges[0], edges[1]);
                    int d = 0;
                    if (freeCount == 3) {
                        // If edges 0, 1 and 3 of a quadrilateral are free, the second and third
                        // found are opposite sides without a common node, so the corner of the
                        // first and third is taken.
                        d = sharedNode(edges[1], edges[2]);
                        if (d == 0)
                            d = sharedNode(edges[0], edges[2]);
                    }
                    // Four free neighbours mean that two strands of the boundary pass through this
                    // node, as where two cells touch only diagonally.
                    if (e != 0 && neighbourCount(maps.free, e, scratch) == 4)
                        drop = true;
                    else if (d != 0 && neighbourCount(maps.free, d, scratch) == 4)
                        drop = true;
                }
                if (drop) {
                    ++dropped;
                    // Removing the edges at once protects the cell across the pinch: when the
                    // first of two diagonal cells goes, the free neighbours of their common node
                    // fall from 4 to 2, and the second is no longer dropped for it.
                    for (int k = 0; k < freeCount; ++k)
                        edgeMapRemoveEdge(maps.free, edges[k][0], edges[k][1]);
                } else {
                    kept.push_back(element);
                }
            }
            if (!kept.empty() && dropped > 0)
                elements.swap(kept);
            maps.clear();
        }
        return 0;
    } catch (...) {
        return answerOfFailure();
    }
}

// Flattens stair steps in the grid boundary by moving a cell's outer corner between its two
// boundary neighbours. The cells keep their nodes, so the edge maps stay valid, but later cells
// see positions already moved. The node list is replaced only at the end and is unchanged after a
// failure.
int C2DCartesianMeshGen::chamferCorners(int unused, const LoopRecord2D* polygons, std::vector<MeshNode2D>& nodes,
                                        std::vector<MeshElement2D>& elements)
{
    (void)unused;
    (void)polygons;
    try {
        GridEdgeMaps maps;
        maps.build(nodes, elements);
        std::vector<int> scratch;
        for (const MeshElement2D& element : elements) {
            int edges[4][2] = {};
            const int freeCount = freeEdgesOf(element, maps.free, edges);
            if (freeCount != 2 || freeCount == std::min(element.nodeCount, 4))
                continue;
            const int nNode = edges[0][0];
            const int jNode = edges[0][1];
            const int mNode = edges[1][0];
            const int lNode = edges[1][1];
            int corner = 0;
            if (nNode == mNode || nNode == lNode)
                corner = nNode;
            else if (jNode == mNode || jNode == lNode)
                corner = jNode;
            // Free edges on opposite sides share no node: the cell belongs to a strip one cell
            // wide and has no corner to cut.
            if (corner == 0)
                continue;
            const int freeN = neighbourCount(maps.free, nNode, scratch);
            const int freeJ = neighbourCount(maps.free, jNode, scratch);
            const int allN = neighbourCount(maps.all, nNode, scratch);
            const int allJ = neighbourCount(maps.all, jNode, scratch);
            // Both ends of the first free edge must lie on a single boundary strand, and one must
            // have four neighbours in all, as the inner corner of a step has where three cells
            // meet. The corners of a plain rectangular grid therefore stay.
            if (freeN != 2 || freeJ != 2 || (allN != 4 && allJ != 4))
                continue;
            const int farFirst = edges[0][0] == corner ? edges[0][1] : edges[0][0];
            const int farSecond = edges[1][0] == corner ? edges[1][1] : edges[1][0];
            const auto first = maps.nodes.find(farFirst);
            const auto second = maps.nodes.find(farSecond);
            const auto moved = maps.nodes.find(corner);
            if (first == maps.nodes.end() || second == maps.nodes.end() || moved == maps.nodes.end())
                continue;
            // A corner at (1, 1) with far nodes (0, 1) and (1, 0) moves to (0.5, 0.5), onto the
            // line between them.
            moved->second.u = 0.5 * (first->second.u + second->second.u);
            moved->second.v = 0.5 * (first->second.v + second->second.v);
        }
        std::vector<MeshNode2D> rebuilt;
        rebuilt.reserve(maps.nodes.size());
        for (const auto& entry : maps.nodes) {
            MeshNode2D node;
            node.id = entry.second.id;
            node.tag = entry.second.kind;
            node.u = entry.second.u;
            node.v = entry.second.v;
            node.size = entry.second.w;
            node.aux0 = -1;
            node.aux1 = -1;
            rebuilt.push_back(node);
        }
        nodes.swap(rebuilt);
        return 0;
    } catch (...) {
        return answerOfFailure();
    }
}

// Walks the free edges from node to node, removing each one used, so freeEdges is empty after
// success. Each closed walk fills one entry of loops, whose arrays then belong to the caller. The
// length of loops is not passed in: it must have an entry for every loop the edges can form.
int C2DCartesianMeshGen::traceBoundaryLoops(const std::vector<MeshNode2D>& nodes, EdgeMultimap& freeEdges,
                                            int* loopCount, LoopRecord2D* loops)
{
    // Declared outside the try block so that the catch block can still report the loops stored
    // before a failure.
    int stored = 0;
    try {
        *loopCount = 0;
        NodeMap2D nodeMap;
        for (const MeshNode2D& node : nodes)
            nodeMapInsert(&nodeMap, gridNodeRecord(node));
        if (freeEdges.empty())
            return 1;

        const size_t room = 2 * freeEdges.size();
        std::vector<int> ids;
        std::vector<double> u;
        std::vector<double> v;
        std::vector<double> sizes;
        ids.reserve(room);
        u.reserve(room);
        v.reserve(room);
        sizes.reserve(room);
        std::vector<int> neighbours;
        auto append = [&](const Node2DRecord& record) {
            ids.push_back(record.id);
            u.push_back(record.u);
            v.push_back(record.v);
            sizes.push_back(record.w);
        };

        while (!freeEdges.empty()) {
            ids.clear();
            u.clear();
            v.clear();
            sizes.clear();
            // With edges 1-2, 2-3, 3-4 and 4-1 the walk takes 1, 2, 3 and 4 and closes when the
            // only neighbour left at 4 is 1. The start is not repeated at the end.
            const int start = freeEdges.begin()->second.node1;
            int previous = start;
            int current = freeEdges.begin()->second.node2;
            const auto startNode = nodeMap.find(start);
            if (startNode != nodeMap.end())
                append(startNode->second);
            for (;;) {
                const auto found = nodeMap.find(current);
                if (found == nodeMap.end())
                    throw 1;
                append(found->second);
                // The edge just walked must go before the neighbours are looked up, or the
                // previous node would be offered as a way on.
                raiseOnFailure(edgeMapRemoveEdge(freeEdges, previous, current));
                if (neighbours.size() < freeEdges.size() + 1)
                    neighbours.resize(freeEdges.size() + 1);
                int count = 0;
                raiseOnFailure(edgeMapNodeNeighbours(freeEdges, current, &count, neighbours.data()));
                int next = 0;
                if (count == 1) {
                    next = neighbours[0];
                } else {
                    // Where several edges remain, the boundary touches itself and the edge
                    // direction decides: the last neighbour with an edge from current to it wins.
                    // With no edge left, next stays 0 and the trace fails.
                    for (int k = 0; k < count; ++k)
                        if (edgeMapFindEdge(freeEdges, current, neighbours[k], nullptr, nullptr) == 0)
                            next = neighbours[k];
                }
                if (next == 0)
                    throw 1;
                if (next == start) {
                    LoopRecord2D& loop = loops[stored];
                    const int n = static_cast<int>(ids.size());
                    loop.iNodeCount = n;
                    loop.iFlag = 0;
                    loop.piIds = freshArray<int32_t>(2 * n);
                    loop.pdU = freshArray<double>(2 * n);
                    loop.pdV = freshArray<double>(2 * n);
                    loop.pdSizes = freshArray<double>(2 * n);
                    ++stored;
                    std::copy(ids.begin(), ids.end(), loop.piIds);
                    std::copy(u.begin(), u.end(), loop.pdU);
                    std::copy(v.begin(), v.end(), loop.pdV);
                    std::copy(sizes.begin(), sizes.end(), loop.pdSizes);
                    // The walk stops before the closing edge; left in the map, it would start
                    // another loop.
                    raiseOnFailure(edgeMapRemoveEdge(freeEdges, current, start));
                    break;
                }
                previous = current;
                current = next;
            }
        }
        // Done only when all loops are traced, so after a failure the stored loops still run as
        // they were walked.
        for (int k = 0; k < stored; ++k)
            mutOrientPolygonCCW(loops[k].iNodeCount, loops[k].piIds, loops[k].pdU, loops[k].pdV, loops[k].pdSizes);
        *loopCount = stored;
        return 0;
    } catch (...) {
        *loopCount = stored;
        return answerOfFailure();
    }
}
