// Finishing passes of the volumizer: closing the remaining boundary loops,
// orienting the elements, and checking that the finished surface is closed.
#include "KWZRuvVolMesh.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Whether the edge's entry in the table holds exactly one element.
bool kwzHasSingleElement(const KWZEdgeHashMap<KWZElementSet>& edgeElements, const KWZEdgePtr& edge)
{
    const auto found = edgeElements.find(edge);
    return found != edgeElements.end() && found->second.size() == 1;
}

// An undirected element edge by its two nodes, lower address first.
struct KwzFinishEdgeKey {
    const KWZNIB3DNode* low;
    const KWZNIB3DNode* high;
    bool operator==(const KwzFinishEdgeKey& other) const { return low == other.low && high == other.high; }
};

struct KwzFinishEdgeKeyHash {
    std::size_t operator()(const KwzFinishEdgeKey& key) const
    {
        const std::size_t a = std::hash<const void*>()(key.low);
        const std::size_t b = std::hash<const void*>()(key.high);
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

// How often an edge is run from its lower to its higher node and back.
struct KwzFinishEdgeUse {
    int forward = 0;
    int backward = 0;
};

// An element whose area vector is negligible against its longest edge
// squared (corners on one line or on one point) has no area.
bool kwzFinishHasNoArea(const KWZNIB3DElement& element)
{
    const KWZNodeList& c = element.nodes;
    const std::size_t n = c.size();
    double longest = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        longest = std::max(longest, KWZVecDistance(c[k]->Position(), c[(k + 1) % n]->Position()));
    // Twice the area vector: of the triangle, or of the quadrilateral's
    // diagonals.
    const KWZVec3 twiceArea =
        n == 3 ? KWZVecCross(KWZVecSub(c[1]->Position(), c[0]->Position()),
                             KWZVecSub(c[2]->Position(), c[0]->Position()))
               : KWZVecCross(KWZVecSub(c[2]->Position(), c[0]->Position()),
                             KWZVecSub(c[3]->Position(), c[1]->Position()));
    return !(KWZVecLength(twiceArea) > 1e-10 * longest * longest);
}

// At most this many fault nodes are traced back to a shell node (each trace
// visits every shell node).
constexpr std::size_t kFinishTracedFaultNodes = 64;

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
        if (n == 3 && SplitAcrossSlit(loop, edgeLoop))
            continue;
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

bool KWZRuvVolMesh::SplitAcrossSlit(const KWZNodeList& loop, const KWZEdgeList& edgeLoop)
{
    // The loop's longest edge p -> q, and r: a slit when r lies on p q.
    std::size_t k = 0;
    double longest = -1.0;
    for (std::size_t i = 0; i < 3; ++i) {
        const double length = KWZVecDistance(loop[i]->Position(), loop[(i + 1) % 3]->Position());
        if (length > longest) {
            longest = length;
            k = i;
        }
    }
    const KWZNodePtr& p = loop[k];
    const KWZNodePtr& q = loop[(k + 1) % 3];
    const KWZNodePtr& r = loop[(k + 2) % 3];
    const KWZVec3 pq = KWZVecSub(q->Position(), p->Position());
    const KWZVec3 pr = KWZVecSub(r->Position(), p->Position());
    if (!(longest > 0.0) || KWZVecLength(KWZVecCross(pq, pr)) > 1e-10 * longest * longest)
        return false;
    const double along = KWZVecDot(pq, pr) / (longest * longest);
    if (!(along > 0.0 && along < 1.0))
        return false;

    // The one element across p q takes r into its boundary and is split in
    // two at r: a triangle and what is left of it.
    const KWZEdgePtr& slit = edgeLoop[k];
    const auto users = edgeElements.find(slit);
    if (users == edgeElements.end() || users->second.size() != 1)
        return false;
    const KWZElementPtr across = *users->second.begin();
    const std::size_t count = across->nodes.size();
    const int ip = across->GetNodeIndex(p);
    const int iq = across->GetNodeIndex(q);
    if (ip < 0 || iq < 0 || (count != 3 && count != 4))
        return false;
    // The element's nodes from the first end of the slit it runs, with r
    // after it: a, r, b, c (, d).
    const bool runsPQ = static_cast<std::size_t>(iq) == (static_cast<std::size_t>(ip) + 1) % count;
    const bool runsQP = static_cast<std::size_t>(ip) == (static_cast<std::size_t>(iq) + 1) % count;
    if (!runsPQ && !runsQP)
        return false;
    const std::size_t start = static_cast<std::size_t>(runsPQ ? ip : iq);
    KWZNodeList ring{across->nodes[start], r};
    for (std::size_t i = 1; i < count; ++i)
        ring.push_back(across->nodes[(start + i) % count]);

    const auto edgeBetween = [this](const KWZNodePtr& x, const KWZNodePtr& y) {
        if (const auto found = nodeEdges.find(x); found != nodeEdges.end())
            for (const KWZEdgePtr& edge : found->second)
                if ((edge->First() == x && edge->Second() == y) || (edge->First() == y && edge->Second() == x))
                    return edge;
        KWZEdgePtr edge = KWZCftMake<KWZNIB3DEdge>(x, y);
        edges.insert(edge);
        nodeEdges[x].insert(edge);
        nodeEdges[y].insert(edge);
        return edge;
    };
    const auto edgesOf = [&](const KWZNodeList& corners) {
        KWZEdgeList list;
        for (std::size_t i = 0; i < corners.size(); ++i)
            list.push_back(edgeBetween(corners[i], corners[(i + 1) % corners.size()]));
        return list;
    };
    const KWZNodeList first{ring[1], ring[2], ring[3]};
    KWZNodeList second{ring[3]};
    for (std::size_t i = 4; i < ring.size(); ++i)
        second.push_back(ring[i]);
    second.push_back(ring[0]);
    second.push_back(ring[1]);

    // Out with the element and the slit edge, in with the two parts.
    for (const KWZNodePtr& node : across->nodes)
        if (const auto found = nodeElements.find(node); found != nodeElements.end())
            found->second.erase(across);
    for (const KWZEdgePtr& edge : across->edges)
        if (const auto found = edgeElements.find(edge); found != edgeElements.end())
            found->second.erase(across);
    elements.erase(std::remove(elements.begin(), elements.end(), across), elements.end());
    edgeElements.erase(slit);
    edges.erase(slit);
    if (const auto found = nodeEdges.find(slit->First()); found != nodeEdges.end())
        found->second.erase(slit);
    if (const auto found = nodeEdges.find(slit->Second()); found != nodeEdges.end())
        found->second.erase(slit);
    const KWZNodeList* const parts[2] = {&first, &second};
    for (const KWZNodeList* corners : parts) {
        const KWZElementPtr part = KWZCftMake<KWZNIB3DElement>(across->label, *corners, edgesOf(*corners));
        part->extrusionSide = across->extrusionSide;
        elements.push_back(part);
        for (const KWZNodePtr& node : part->nodes)
            nodeElements[node].insert(part);
        for (const KWZEdgePtr& edge : part->edges)
            edgeElements[edge].insert(part);
    }
    return true;
}

void KWZRuvVolMesh::OrientElements()
{
    if (elements.empty())
        return;
    for (const KWZElementPtr& element : elements)
        element->visited = 0;
    // Breadth-first over the edges of two elements: every surface that walk
    // does not reach (slabs that touch only at nodes, or lie apart, or the
    // outer and the cavity surface of a closed shell) is walked in turn.
    // Each surface is then turned as its extruded copies ask: a copy on the
    // side the shell's normals point to faces away from the slab as
    // extruded, a copy on the other side faces into it.  So the outer surface
    // of a closed shell faces out and its cavity surface faces in, whatever
    // element a walk starts from.  visited: 1 kept, 2 turned by the walk.
    std::deque<KWZElementPtr> queue;
    KWZElementList component;
    for (const KWZElementPtr& seed : elements) {
        if (seed->visited)
            continue;
        component.clear();
        queue.push_back(seed);
        seed->visited = 1;
        while (!queue.empty()) {
            const KWZElementPtr q = std::move(queue.front());
            queue.pop_front();
            component.push_back(q);
            for (const KWZEdgePtr& e : q->edges) {
                const auto found = edgeElements.find(e);
                if (found == edgeElements.end() || found->second.size() != 2)
                    continue;
                const KWZElementPtr& first = *found->second.begin();
                const KWZElementPtr& p = first == q ? *std::next(found->second.begin()) : first;
                if (p->visited)
                    continue;
                p->visited = 1;
                if (!HaveOppositeEdgeDirections(e, q, p)) {
                    p->ReverseNodes();
                    p->visited = 2;
                }
                queue.push_back(p);
            }
        }
        // Votes of the copies for the walk's orientation (positive) or
        // against it.
        long votes = 0;
        for (const KWZElementPtr& element : component) {
            const int kept = element->visited == 2 ? -1 : 1;
            votes += static_cast<long>(element->extrusionSide) * kept;
        }
        if (votes < 0)
            for (const KWZElementPtr& element : component)
                element->ReverseNodes();
    }
}

int KWZRuvVolMesh::CheckClosedSurface()
{
    openNodes.clear();
    std::unordered_set<const KWZNIB3DNode*> meshNodes;
    meshNodes.reserve(nodes.size());
    for (const KWZNodePtr& node : nodes)
        meshNodes.insert(node.get());

    int faults = 0;
    KWZNodeSet faultNodes;
    std::unordered_map<KwzFinishEdgeKey, KwzFinishEdgeUse, KwzFinishEdgeKeyHash> uses;
    uses.reserve(2 * elements.size());
    for (const KWZElementPtr& element : elements) {
        const KWZNodeList& corners = element->nodes;
        const std::size_t n = corners.size();
        bool sound = n == 3 || n == 4;
        for (std::size_t k = 0; k < n && sound; ++k)
            sound = corners[k] && meshNodes.count(corners[k].get()) != 0;
        for (std::size_t k = 0; k < n && sound; ++k)
            for (std::size_t j = k + 1; j < n && sound; ++j)
                sound = corners[k] != corners[j];
        if (sound)
            sound = !kwzFinishHasNoArea(*element);
        if (!sound) {
            ++faults;
            for (const KWZNodePtr& node : corners)
                if (node)
                    faultNodes.insert(node);
            continue;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const KWZNIB3DNode* a = corners[k].get();
            const KWZNIB3DNode* b = corners[(k + 1) % n].get();
            const bool forward = std::less<const KWZNIB3DNode*>()(a, b);
            KwzFinishEdgeUse& use = uses[forward ? KwzFinishEdgeKey{a, b} : KwzFinishEdgeKey{b, a}];
            ++(forward ? use.forward : use.backward);
        }
    }
    // The nodes of the faulty edges, in serial order.
    std::unordered_set<const KWZNIB3DNode*> edgeFaultNodes;
    for (const auto& [key, use] : uses)
        if (use.forward != use.backward) {
            ++faults;
            edgeFaultNodes.insert(key.low);
            edgeFaultNodes.insert(key.high);
        }
    if (faults == 0)
        return 0;
    for (const KWZNodePtr& node : nodes)
        if (edgeFaultNodes.count(node.get()) != 0)
            faultNodes.insert(node);

    // The shell node nearest to each fault node, each listed once.  Called
    // after the scale-back: the shell nodes, stripped from the mesh before
    // it, keep the scale the run worked at.
    const double toShell = scaleFactor > 1.0 ? scaleFactor : 1.0;
    std::unordered_set<int> listed(intsNodes.begin(), intsNodes.end());
    std::unordered_set<int> traced;
    std::size_t tracedCount = 0;
    for (const KWZNodePtr& node : faultNodes) {
        if (tracedCount++ == kFinishTracedFaultNodes)
            break;
        const KWZVec3 at = KWZVecMul(node->Position(), toShell);
        double best = std::numeric_limits<double>::infinity();
        int bestId = node->hostId;
        for (const KWZNodePtr& shellNode : originalNodes) {
            const KWZVec3 d = KWZVecSub(shellNode->Position(), at);
            const double distance = KWZVecDot(d, d);
            if (distance < best) {
                best = distance;
                bestId = shellNode->hostId;
            }
        }
        if (!traced.insert(bestId).second)
            continue;
        openNodes.push_back(bestId);
        if (listed.insert(bestId).second)
            intsNodes.push_back(bestId);
    }
    return faults;
}

void KWZRuvVolMesh::DropUnusedNodes()
{
    std::unordered_set<const KWZNIB3DNode*> used;
    used.reserve(nodes.size());
    for (const KWZElementPtr& element : elements)
        for (const KWZNodePtr& node : element->nodes)
            used.insert(node.get());
    for (auto it = nodes.begin(); it != nodes.end();) {
        if (used.count(it->get()) == 0)
            it = nodes.erase(it);
        else
            ++it;
    }
}
