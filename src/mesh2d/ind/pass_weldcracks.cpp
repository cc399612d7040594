/*
 * Finds the single-use edges of the mesh, strikes out those lying on either loop map, and closes
 * what is left one triangle at a time. The striking out has to come before the filling, since
 * otherwise the edges of the loops themselves would be treated as cracks. The two loop maps serve
 * twice: they decide which edges are cracks, and they supply the neighbours among which a
 * triangle's third node is sought. Triangles go straight into the context, so a later failure does
 * not take back earlier ones.
 */
#include "pass_weldcracks.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Mesh2DContext.h"
#include "mutPolygonOrientation.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// The neighbours of every node of an edge map, in the order a walk over the
// map meets them (repeats kept): (node, neighbour, order of the meeting).
class LoopNeighbours {
public:
    explicit LoopNeighbours(const EdgeMultimap& map)
    {
        pairs_.reserve(2 * map.size());
        int order = 0;
        for (const auto& entry : map) {
            const EdgeRecord& r = entry.second;
            pairs_.push_back({r.node1, r.node2, order++});
            // An edge from a node to itself is entered once, so the node does not list itself
            // twice.
            if (r.node2 != r.node1)
                pairs_.push_back({r.node2, r.node1, order++});
        }
        // Sorting by node lets list() use a binary search; the order number keeps each node's
        // neighbours as they were met. Edges (1,2) and (2,3) give node 2 the list 1, 3.
        std::sort(pairs_.begin(), pairs_.end(), [](const Entry& a, const Entry& b) {
            return a.node != b.node ? a.node < b.node : a.order < b.order;
        });
    }

    // The neighbours of a; count -1 when there are more than the list holds.
    int list(int a, int* ids) const
    {
        const auto first = std::lower_bound(pairs_.begin(), pairs_.end(), a,
                                            [](const Entry& e, int node) { return e.node < node; });
        int count = 0;
        for (auto it = first; it != pairs_.end() && it->node == a; ++it) {
            // Tested before the write, so exactly 20 neighbours still fit and the 21st answers -1
            // instead of running past the caller's array.
            if (count == kWeldCrackMaxNeighbours)
                return -1;
            ids[count++] = it->neighbour;
        }
        return count;
    }

private:
    struct Entry {
        int node;
        int neighbour;
        int order;
    };
    std::vector<Entry> pairs_;
};

// Neighbours of a in the after map, or in the before map when it has none
// there; -1 when a list would overflow.
int crackEndNeighbours(const LoopNeighbours& after, const LoopNeighbours& before, int a, int* ids)
{
    const int count = after.list(a, ids);
    // An overflow (-1) is passed on as well; only an empty list falls back to the before map.
    if (count != 0)
        return count;
    return before.list(a, ids);
}

// Ties the report channel to a scope, so that early returns and exceptions close it too.
struct LogChannelGuard {
    LogChannelGuard() { qorLogOpen(1); }
    ~LogChannelGuard() { qorLogClose(1); }
};

}  // namespace

int collectMeshBoundaryEdges(const std::vector<MeshNode2D>& nodes, const std::vector<MeshElement2D>& elements,
                             EdgeMultimap& elementEdges, EdgeMultimap& singleUse)
{
    for (const MeshElement2D& element : elements) {
        // The clamp keeps the corner index within four nodes; a count of 0 adds no edges. With n =
        // 3 the edges are 0-1, 1-2 and 2-0.
        const int n = std::clamp(element.nodeCount, 0, 4);
        for (int k = 0; k < n; ++k)
            if (edgeMapAddEdgeElement(elementEdges, element.nodes[k], element.nodes[(k + 1) % n], element.id) != 0)
                return 1;
    }
    std::vector<MeshNode2D> boundaryNodes;
    edgeMapCollectBoundary(elementEdges, nodes, boundaryNodes, singleUse);
    return 0;
}

int removeLoopEdges(EdgeMultimap& cracks, const EdgeMultimap& before, const EdgeMultimap& after)
{
    // Matches are gathered first because removing entries during the walk could invalidate its
    // iterator.
    std::vector<std::pair<int, int>> onLoops;
    for (const auto& entry : cracks) {
        const int a = entry.second.node1;
        const int b = entry.second.node2;
        if (edgeMapFindEdgeEither(before, a, b, nullptr, nullptr) == 0 ||
            edgeMapFindEdgeEither(after, a, b, nullptr, nullptr) == 0)
            onLoops.emplace_back(a, b);
    }
    for (const auto& edge : onLoops)
        if (edgeMapRemoveEdge(cracks, edge.first, edge.second) != 0)
            return 1;
    return 0;
}

int fillCrackEdgesWithTriangles(Mesh2DContext* context, const NodeMap2D& nodeMap, EdgeMultimap& cracks,
                                const EdgeMultimap& before, const EdgeMultimap& after)
{
    if (cracks.empty())
        return 0;
    LogChannelGuard log;
    int result = 0;
    try {
        const LoopNeighbours afterLists(after);
        const LoopNeighbours beforeLists(before);
        std::vector<std::pair<int, int>> closed;
        int ofD[kWeldCrackMaxNeighbours];
        int ofE[kWeldCrackMaxNeighbours];
        for (const auto& entry : cracks) {
            const int d = entry.second.node1;
            const int e = entry.second.node2;
            // Each end picks its map on its own, so one list may come from the after map and the
            // other from the before map.
            const int nd = crackEndNeighbours(afterLists, beforeLists, d, ofD);
            const int ne = crackEndNeighbours(afterLists, beforeLists, e, ofE);
            if (nd < 0 || ne < 0)
                return 1;
            int apex = 0;
            // Searched from the back, so the last-met common neighbour wins: with 7, 9 at d and 9,
            // 7 at e the apex is 9.
            for (int i = nd - 1; i >= 0 && apex == 0; --i) {
                const int f = ofD[i];
                if (f == d || f == e)
                    continue;
                if (std::find(ofE, ofE + ne, f) != ofE + ne)
                    apex = f;
            }
            // Without a common neighbour the edge stays in the crack map, and this does not count
            // as a failure.
            if (apex <= 0)
                continue;
            closed.emplace_back(d, e);
            int tri[3] = {d, e, apex};
            if (d == e)
                return 1;
            // The winding is tested only when all three nodes are found; otherwise the order d, e,
            // apex is kept.
            Node2DRecord p[3];
            if (nodeMapFind(&nodeMap, d, &p[0]) == 0 && nodeMapFind(&nodeMap, e, &p[1]) == 0 &&
                nodeMapFind(&nodeMap, apex, &p[2]) == 0) {
                const double u[3] = {p[0].u, p[1].u, p[2].u};
                const double v[3] = {p[0].v, p[1].v, p[2].v};
                // Exchanging the first and last node reverses the winding: d, e, apex becomes
                // apex, e, d.
                if (!mutIsPolygonCCW(3, u, v))
                    std::swap(tri[0], tri[2]);
            }
            if (context->addTriangle(&tri[0], &tri[1], &tri[2]) != 0)
                return 1;
            char line[160];
            std::snprintf(line, sizeof(line), "Created triangle with nodes  %d, %d, %d to fill weldrow crack.\n",
                          tri[0], tri[1], tri[2]);
            qorLogWrite(1, line);
        }
        // Reached only after the whole walk succeeded; a failure before this leaves the crack map
        // unchanged.
        for (const auto& edge : closed)
            if (edgeMapRemoveEdge(cracks, edge.first, edge.second) != 0)
                return 1;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        result = 1;
    }
    return result;
}

int closeWeldRowCracks(Mesh2DContext* context, const EdgeMultimap& before, const EdgeMultimap& after)
{
    if (context == nullptr)
        return 1;
    try {
        NodeMap2D nodeMap;
        // The filling looks nodes up by id and reads only u and v from these records.
        for (const MeshNode2D& node : context->nodes) {
            Node2DRecord record;
            record.id = node.id;
            record.kind = node.tag;
            record.u = node.u;
            record.v = node.v;
            record.w = node.size;
            record.band = node.aux1;
            nodeMapInsert(&nodeMap, record);
        }
        EdgeMultimap elementEdges;
        EdgeMultimap cracks;
        if (collectMeshBoundaryEdges(context->nodes, context->elements, elementEdges, cracks) != 0)
            return 1;
        if (removeLoopEdges(cracks, before, after) != 0)
            return 1;
        if (cracks.empty())
            return 0;
        return fillCrackEdgesWithTriangles(context, nodeMap, cracks, before, after);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
