// Finishing passes of the volumizer: closing the remaining boundary loops
// and orienting the elements.
#include "KWZRuvVolMesh.h"

#include <cstddef>
#include <deque>
#include <iterator>
#include <utility>

namespace {

// Whether the edge's entry in the table holds exactly one element.
bool kwzHasSingleElement(const KWZEdgeHashMap<KWZElementSet>& edgeElements, const KWZEdgePtr& edge)
{
    const auto found = edgeElements.find(edge);
    return found != edgeElements.end() && found->second.size() == 1;
}

}  // namespace

void KWZRuvVolMesh::CloseHoles()
{
    // Boundary edges and their nodes.
    KWZEdgeHashSet boundaryEdges;
    for (const KWZEdgePtr& edge : edges)
        if (kwzHasSingleElement(edgeElements, edge))
            boundaryEdges.insert(edge);
    KWZNodeSet boundaryNodeSet;
    for (const KWZEdgePtr& edge : boundaryEdges) {
        boundaryNodeSet.insert(edge->First());
        boundaryNodeSet.insert(edge->Second());
    }
    if (boundaryNodeSet.empty())
        return;
    KWZNodeList boundaryNodes(boundaryNodeSet.begin(), boundaryNodeSet.end());

    // Free counts, then the nodes by decreasing count (this selection sort
    // decides where equal counts stand, and so where the loops start).
    KWZNodeHashMap<int> freeCount;
    for (const KWZNodePtr& node : boundaryNodes) {
        int count = 0;
        const auto found = nodeEdges.find(node);
        if (found != nodeEdges.end())
            for (const KWZEdgePtr& edge : found->second)
                if (kwzHasSingleElement(edgeElements, edge))
                    ++count;
        freeCount[node] = count;
    }
    const std::size_t count = boundaryNodes.size();
    for (std::size_t i = 1; i < count; ++i)
        for (std::size_t j = i; j < count; ++j)
            if (freeCount[boundaryNodes[i - 1]] < freeCount[boundaryNodes[j]])
                std::swap(boundaryNodes[i - 1], boundaryNodes[j]);

    // Loop tracing.
    KWZEdgeHashSet usedEdges;
    std::vector<KWZNodeList> nodeLoops;
    std::vector<KWZEdgeList> edgeLoops;
    for (const KWZNodePtr& start : boundaryNodes) {
        while (freeCount[start] > 0) {
            KWZNodeList nodeLoop{start};
            KWZEdgeList edgeLoop;
            --freeCount[start];
            for (;;) {
                const KWZNodePtr w = nodeLoop.back();
                KWZEdgePtr next;
                KWZNodePtr p;
                const auto found = nodeEdges.find(w);
                if (found != nodeEdges.end())
                    for (const KWZEdgePtr& g : found->second) {
                        if (!boundaryEdges.count(g) || usedEdges.count(g))
                            continue;
                        KWZNodePtr other = g->GetOtherNode(w);
                        if (freeCount[other] > 0) {
                            next = g;
                            p = std::move(other);
                            break;
                        }
                    }
                if (!next)
                    break;
                nodeLoop.push_back(p);
                edgeLoop.push_back(next);
                --freeCount[p];
                usedEdges.insert(next);
                if (p == start)
                    break;
            }
            if (nodeLoop.back() == start) {
                nodeLoops.push_back(std::move(nodeLoop));
                edgeLoops.push_back(std::move(edgeLoop));
            }
        }
    }

    // Covering.  Every new element, spoke and centroid is entered in the
    // incidence tables too, so that the orientation pass crosses the fills
    // and orients them with their neighbours.
    const auto enterElement = [this](const KWZElementPtr& element) {
        elements.push_back(element);
        for (const KWZNodePtr& node : element->nodes)
            nodeElements[node].insert(element);
        for (const KWZEdgePtr& edge : element->edges)
            edgeElements[edge].insert(element);
    };
    const auto enterEdge = [this](const KWZEdgePtr& edge) {
        edges.insert(edge);
        nodeEdges[edge->First()].insert(edge);
        nodeEdges[edge->Second()].insert(edge);
    };
    int fillLabel = 4000000;
    for (std::size_t l = 0; l < nodeLoops.size(); ++l) {
        KWZNodeList& loop = nodeLoops[l];
        const KWZEdgeList& edgeLoop = edgeLoops[l];
        loop.pop_back();
        const std::size_t n = loop.size();
        if (n == 3 || n == 4) {
            enterElement(KWZCftMake<KWZNIB3DElement>(++fillLabel, loop, edgeLoop));
            continue;
        }
        if (n < 5)
            continue;
        KWZVec3 sum{0.0, 0.0, 0.0};
        for (const KWZNodePtr& node : loop)
            sum = KWZVecAdd(sum, node->Position());
        const KWZNodePtr centroid = KWZMakeNode(KWZVecDiv(sum, static_cast<double>(n)));
        nodes.insert(centroid);
        KWZEdgeList spokes;
        spokes.reserve(n);
        for (const KWZNodePtr& node : loop)
            spokes.push_back(KWZCftMake<KWZNIB3DEdge>(centroid, node));
        for (const KWZEdgePtr& spoke : spokes)
            enterEdge(spoke);
        for (std::size_t k = 0; k < n; ++k) {
            const KWZNodePtr& a = loop[k];
            const KWZNodePtr& b = loop[(k + 1) % n];
            const KWZEdgePtr& e = edgeLoop[k];
            int ia = -1;
            int ib = -1;
            const auto found = edgeElements.find(e);
            if (found != edgeElements.end() && !found->second.empty()) {
                const KWZElementPtr& neighbour = *found->second.begin();
                ia = neighbour->GetNodeIndex(a);
                ib = neighbour->GetNodeIndex(b);
            }
            // The fan triangle runs against the element already at the edge.
            const bool neighbourRunsAToB = (ia < ib && ib == ia + 1) || (ib < ia && ia != ib + 1);
            KWZElementPtr triangle =
                neighbourRunsAToB
                    ? KWZCftMake<KWZNIB3DElement>(++fillLabel, KWZNodeList{centroid, b, a},
                                                  KWZEdgeList{spokes[(k + 1) % n], e, spokes[k]})
                    : KWZCftMake<KWZNIB3DElement>(++fillLabel, KWZNodeList{centroid, a, b},
                                                  KWZEdgeList{spokes[k], e, spokes[(k + 1) % n]});
            enterElement(triangle);
        }
    }
}

void KWZRuvVolMesh::OrientElements()
{
    if (elements.empty())
        return;
    for (const KWZElementPtr& element : elements)
        element->visited = 0;
    // Breadth-first from the first element; every surface that walk does not
    // reach (slabs that touch the first only at nodes, or lie apart) is walked
    // in turn from its first element in list order, which keeps its
    // orientation: the extrusion leaves both side copies in the shell's node
    // order, so an unwalked slab would stay inconsistent.
    std::deque<KWZElementPtr> queue;
    for (const KWZElementPtr& seed : elements) {
        if (seed->visited)
            continue;
        queue.push_back(seed);
        while (!queue.empty()) {
            const KWZElementPtr q = std::move(queue.front());
            queue.pop_front();
            q->visited = 1;
            for (const KWZEdgePtr& e : q->edges) {
                const auto found = edgeElements.find(e);
                if (found == edgeElements.end() || found->second.size() != 2)
                    continue;
                const KWZElementPtr& first = *found->second.begin();
                const KWZElementPtr& p = first == q ? *std::next(found->second.begin()) : first;
                if (p->visited)
                    continue;
                if (!HaveOppositeEdgeDirections(e, q, p))
                    p->ReverseNodes();
                queue.push_back(p);
                p->visited = 1;
            }
        }
    }
}
