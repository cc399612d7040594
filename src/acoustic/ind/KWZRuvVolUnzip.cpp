// Unzipping a domain along its internal non-manifold edges.
//
// A domain is connected through manifold edges only, yet two or more of its
// elements can meet at a non-manifold edge of the mesh.  The first stage finds
// the chains of such edges, groups the elements around them into wings (the
// sheets that meet there) and the wings into clusters; the second stage puts
// every wing but the largest of a cluster on its own copies of the chain nodes,
// rewrites its elements and records each rewriting for the extrusion driver.
#include "KWZRuvVolDomain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <utility>

namespace {

const double kUnzipPi = 3.14159265358979323846;

// A corner triangle whose spanning vectors have a sine below this (relative to
// their lengths) has no normal direction: it gives no fold angle.
const double kUnzipFoldSineFloor = 1e-12;

// Working data of one unzipping, shared by both stages.
struct KwzUnzipWork {
    KWZEdgeHashSet chainEdges;
    KWZNodeSet chainNodes;
    KWZNodeSet chainEnds;
    KWZElementSet elementsAround;
    KWZElementSet endElements;
    KWZElementHashMap<int> assigned;
    std::vector<KWZElementList> wings;
    std::vector<KWZNodeSet> wingNodes;
    std::vector<std::vector<std::size_t>> clusters;
    KWZElementHashMap<int> clusterIndex;
    KWZEdgeHashSet boundaryEdges;

    bool IsChainEdge(const KWZEdgePtr& edge) const { return edge && chainEdges.count(edge) != 0; }
    bool IsEndElement(const KWZElementPtr& element) const { return endElements.count(element) != 0; }
    int AssignedFlag(const KWZElementPtr& element) const
    {
        const auto it = assigned.find(element);
        return it == assigned.end() ? -1 : it->second;
    }
    int ClusterOf(const KWZElementPtr& element) const
    {
        const auto it = clusterIndex.find(element);
        return it == clusterIndex.end() ? -1 : it->second;
    }
};

// Number of elements of an edgeElements entry (0 when the edge has none).
std::size_t kwzUnzipUseCount(const KWZEdgeHashMap<KWZElementSet>& table, const KWZEdgePtr& edge)
{
    const auto it = table.find(edge);
    return it == table.end() ? 0 : it->second.size();
}

// The node before and after F in the element's cyclic node order: the corner
// triangle at F.  False for an element that is no triangle or quadrilateral
// or does not hold F.
bool kwzUnzipCornerAt(const KWZNIB3DElement& element, const KWZNodePtr& f, KWZNodePtr& before, KWZNodePtr& after)
{
    const std::size_t n = element.nodes.size();
    if (n != 3 && n != 4)
        return false;
    const int i = element.GetNodeIndex(f);
    if (i < 0)
        return false;
    const std::size_t at = static_cast<std::size_t>(i);
    before = element.nodes[(at + n - 1) % n];
    after = element.nodes[(at + 1) % n];
    return true;
}

// Step 1 to 4 of the first stage: chain edges, chain nodes, chain ends and
// the bridging of chain ends one edge apart.
void kwzUnzipFindChains(KWZRuvVolDomain& domain, KwzUnzipWork& work)
{
    for (const KWZEdgePtr& edge : domain.nonManifoldEdges)
        if (domain.edgeElements[edge].size() >= 2)
            work.chainEdges.insert(edge);

    KWZNodeHashMap<int> chainEdgeCount;
    for (const KWZEdgePtr& edge : work.chainEdges) {
        for (const KWZNodePtr& node : {edge->First(), edge->Second()}) {
            work.chainNodes.insert(node);
            ++chainEdgeCount[node];
        }
    }
    for (const KWZNodePtr& node : work.chainNodes)
        if (chainEdgeCount[node] == 1)
            work.chainEnds.insert(node);

    const KWZNodeSet endsBefore = work.chainEnds;
    for (const KWZNodePtr& n : endsBefore) {
        const auto entry = domain.nodeEdges.find(n);
        if (entry == domain.nodeEdges.end())
            continue;
        for (const KWZEdgePtr& e : entry->second) {
            if (work.IsChainEdge(e))
                continue;
            const auto users = domain.edgeElements.find(e);
            if (users == domain.edgeElements.end() || users->second.size() < 2)
                continue;
            const KWZNodePtr m = e->GetOtherNode(n);
            if (work.chainEnds.count(m) == 0)
                continue;
            bool touchesChain = false;
            for (const KWZElementPtr& element : users->second)
                if (KWZRuvVolDomain::HasEdgeIn(element->edges, work.chainEdges))
                    touchesChain = true;
            if (touchesChain)
                continue;
            work.chainEdges.insert(e);
            work.chainEnds.erase(n);
            work.chainEnds.erase(m);
            domain.bridgeEdges.insert(e);
        }
    }
}

// Step 5: the elements around chains and the end elements among them.
void kwzUnzipGatherElements(KWZRuvVolDomain& domain, KwzUnzipWork& work)
{
    for (const KWZNodePtr& node : work.chainNodes) {
        const auto entry = domain.nodeElements.find(node);
        if (entry == domain.nodeElements.end())
            continue;
        for (const KWZElementPtr& element : entry->second) {
            work.elementsAround.insert(element);
            work.assigned[element] = 0;
            if (KWZRuvVolDomain::HasNodeIn(element->nodes, work.chainEnds) &&
                !KWZRuvVolDomain::HasEdgeIn(element->edges, work.chainEdges))
                work.endElements.insert(element);
        }
    }
}

// Step 6: wings, grown across the edges that touch a chain node without
// being chain edges.
void kwzUnzipGrowWings(KWZRuvVolDomain& domain, KwzUnzipWork& work)
{
    for (const KWZElementPtr& seed : work.elementsAround) {
        if (work.AssignedFlag(seed) != 0 || work.IsEndElement(seed))
            continue;
        KWZElementList wing{seed};
        work.assigned[seed] = 1;
        for (std::size_t at = 0; at < wing.size(); ++at) {
            const KWZElementPtr current = wing[at];
            if (work.IsEndElement(current))
                continue;
            for (const KWZEdgePtr& edge : current->edges) {
                if (!edge || work.IsChainEdge(edge))
                    continue;
                if (work.chainNodes.count(edge->First()) == 0 && work.chainNodes.count(edge->Second()) == 0)
                    continue;
                const auto users = domain.edgeElements.find(edge);
                if (users == domain.edgeElements.end())
                    continue;
                for (const KWZElementPtr& next : users->second) {
                    if (work.AssignedFlag(next) == 0) {
                        wing.push_back(next);
                        work.assigned[next] = 1;
                    }
                }
            }
        }
        work.wings.push_back(std::move(wing));
    }
}

// Step 7: an end element left over joins the wing into whose plane it
// continues most nearly (flat or folded back).  A pair without a fold angle
// (a degenerate corner triangle) takes no part in the comparison.
void kwzUnzipJoinEndElements(KwzUnzipWork& work)
{
    for (const KWZElementPtr& r : work.endElements) {
        if (work.AssignedFlag(r) != 0)
            continue;
        std::size_t bestWing = 0;
        double bestAngle = 0.0;
        bool found = false;
        for (std::size_t w = 0; w < work.wings.size(); ++w) {
            for (const KWZElementPtr& element : work.wings[w]) {
                if (!KWZRuvVolDomain::ShareAnEdge(element->edges, r->edges))
                    continue;
                double angle = KWZRuvVolDomain::FoldAngle(element, r);
                if (!std::isnan(angle)) {
                    if (angle > kUnzipPi / 2.0)
                        angle = kUnzipPi - angle;
                    if (!found || angle < bestAngle) {
                        bestWing = w;
                        bestAngle = angle;
                        found = true;
                    }
                }
                break;
            }
        }
        if (found) {
            work.wings[bestWing].push_back(r);
            work.assigned[r] = 1;
        }
    }
}

// Steps 8 to 12: wing node sets, clusters, cluster indices, the largest wing
// first, and end elements that border another cluster.
void kwzUnzipFormClusters(KWZRuvVolDomain& domain, KwzUnzipWork& work)
{
    const std::size_t wingCount = work.wings.size();
    work.wingNodes.assign(wingCount, KWZNodeSet());
    for (std::size_t w = 0; w < wingCount; ++w)
        for (const KWZElementPtr& element : work.wings[w])
            for (const KWZEdgePtr& edge : element->edges)
                if (work.IsChainEdge(edge)) {
                    work.wingNodes[w].insert(edge->First());
                    work.wingNodes[w].insert(edge->Second());
                }

    std::vector<char> taken(wingCount, 0);
    for (std::size_t first = 0; first < wingCount; ++first) {
        if (taken[first])
            continue;
        taken[first] = 1;
        std::vector<std::size_t> cluster{first};
        for (std::size_t later = first + 1; later < wingCount; ++later) {
            if (taken[later])
                continue;
            for (const std::size_t member : cluster) {
                if (KWZRuvVolDomain::NodeSetsIntersect(work.wingNodes[later], work.wingNodes[member])) {
                    cluster.push_back(later);
                    taken[later] = 1;
                    break;
                }
            }
        }
        work.clusters.push_back(std::move(cluster));
    }

    for (const KWZElementPtr& element : domain.elements)
        work.clusterIndex[element] = -1;
    for (std::size_t c = 0; c < work.clusters.size(); ++c)
        for (const std::size_t w : work.clusters[c])
            for (const KWZElementPtr& element : work.wings[w])
                work.clusterIndex[element] = static_cast<int>(c);

    for (const std::vector<std::size_t>& cluster : work.clusters) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < cluster.size(); ++k)
            if (work.wings[cluster[k]].size() > work.wings[cluster[best]].size())
                best = k;
        if (best != 0) {
            std::swap(work.wings[cluster[0]], work.wings[cluster[best]]);
            std::swap(work.wingNodes[cluster[0]], work.wingNodes[cluster[best]]);
        }
    }

    for (const KWZElementPtr& r : work.endElements) {
        const int rCluster = work.ClusterOf(r);
        if (rCluster == -1 || !KWZRuvVolDomain::HasEdgeIn(r->edges, domain.nonManifoldEdges))
            continue;
        for (std::size_t w = 0; w < wingCount; ++w) {
            KWZElementList& wing = work.wings[w];
            if (!KWZRuvVolDomain::HasNodeIn(r->nodes, work.wingNodes[w]) ||
                KWZRuvVolDomain::ContainsNodeRef(wing, r))
                continue;
            const std::size_t size = wing.size();
            for (std::size_t k = 0; k < size; ++k) {
                if (KWZRuvVolDomain::ShareAnEdge(wing[k]->edges, r->edges) && work.ClusterOf(wing[k]) != rCluster) {
                    wing.push_back(r);
                    break;
                }
            }
        }
    }

    for (const KWZEdgePtr& edge : domain.edges)
        if (kwzUnzipUseCount(domain.edgeElements, edge) == 1)
            work.boundaryEdges.insert(edge);
}

// Second stage for one extra wing: copies of its chain nodes, and every
// element of the wing rewritten onto them with one record each.
void kwzUnzipRewriteWing(KWZRuvVolDomain& domain, const KwzUnzipWork& work, const KWZElementList& wing,
                         const KWZNodeSet& wingNodes, KWZEdgeHashSet& newBoundaryEdges)
{
    KWZNodeHashMap<KWZNodePtr> copyOf;
    for (const KWZNodePtr& node : wingNodes) {
        KWZNodePtr copy = KWZMakeNode(node->Position());
        domain.duplicateNodes.insert(copy);
        domain.nodes.insert(copy);
        domain.nodeDuplicates[node].push_back(copy);
        copyOf[node] = copy;
    }
    // One new edge per node pair within this wing, so that two elements of
    // the wing that share an edge share its replacement too.
    std::map<std::pair<KWZNIB3DNode*, KWZNIB3DNode*>, KWZEdgePtr> pairEdges;
    auto edgeOver = [&pairEdges](const KWZNodePtr& a, const KWZNodePtr& b) {
        const std::pair<KWZNIB3DNode*, KWZNIB3DNode*> key =
            std::less<KWZNIB3DNode*>()(a.get(), b.get()) ? std::make_pair(a.get(), b.get())
                                                         : std::make_pair(b.get(), a.get());
        KWZEdgePtr& slot = pairEdges[key];
        if (!slot)
            slot = KWZCftMake<KWZNIB3DEdge>(a, b);
        return slot;
    };

    for (const KWZElementPtr& element : wing) {
        ElementRewrite record;
        record.element = element;
        const KWZNodeList elementNodes = element->nodes;
        for (const KWZNodePtr& node : elementNodes) {
            const auto copy = copyOf.find(node);
            if (copy == copyOf.end())
                continue;
            record.oldNodes.push_back(node);
            record.newNodes.push_back(copy->second);
            element->ReplaceNode(node, copy->second);
            const auto users = domain.nodeElements.find(node);
            if (users != domain.nodeElements.end())
                users->second.erase(element);
            domain.nodeElements[copy->second].insert(element);
        }

        const KWZEdgeList elementEdges = element->edges;
        for (const KWZEdgePtr& g : elementEdges) {
            if (!g)
                continue;
            const KWZNodePtr p = g->First();
            const KWZNodePtr q = g->Second();
            const bool pReplaced = std::find(record.oldNodes.begin(), record.oldNodes.end(), p) != record.oldNodes.end();
            const bool qReplaced = std::find(record.oldNodes.begin(), record.oldNodes.end(), q) != record.oldNodes.end();
            if (!pReplaced && !qReplaced)
                continue;
            const KWZNodePtr pCopy = pReplaced ? copyOf.at(p) : KWZNodePtr();
            const KWZNodePtr qCopy = qReplaced ? copyOf.at(q) : KWZNodePtr();
            const auto oldUsers = domain.edgeElements.find(g);

            if (pReplaced && qReplaced && work.IsChainEdge(g)) {
                // A chain edge copy belongs to this element alone.
                const KWZEdgePtr copy = KWZCftMake<KWZNIB3DEdge>(pCopy, qCopy);
                element->ReplaceEdge(g, copy);
                if (oldUsers != domain.edgeElements.end())
                    oldUsers->second.erase(element);
                domain.edgeElements[copy].insert(element);
                domain.nodeEdges[pCopy].insert(copy);
                domain.nodeEdges[qCopy].insert(copy);
                domain.edges.insert(copy);
                domain.duplicatedChainEdges.insert(copy);
                record.oldChainEdges.push_back(g);
                record.newChainEdges.push_back(copy);
                domain.chainEdgeDuplicates[g].push_back(copy);
                continue;
            }

            const KWZEdgePtr replacement =
                !qReplaced ? edgeOver(q, pCopy) : !pReplaced ? edgeOver(p, qCopy) : edgeOver(pCopy, qCopy);
            element->ReplaceEdge(g, replacement);
            if (oldUsers != domain.edgeElements.end())
                oldUsers->second.erase(element);
            domain.edgeElements[replacement].insert(element);
            const bool nonManifold = domain.nonManifoldEdges.count(g) != 0;
            if (!nonManifold) {
                for (const KWZNodePtr& end : {p, q}) {
                    const auto ends = domain.nodeEdges.find(end);
                    if (ends != domain.nodeEdges.end())
                        ends->second.erase(g);
                }
                domain.edges.erase(g);
            }
            domain.nodeEdges[replacement->First()].insert(replacement);
            domain.nodeEdges[replacement->Second()].insert(replacement);
            domain.edges.insert(replacement);
            record.oldEdges.push_back(g);
            record.newEdges.push_back(replacement);
            if (work.boundaryEdges.count(g) != 0)
                newBoundaryEdges.insert(replacement);
            if (nonManifold) {
                domain.splitNonManifoldEdges.insert(replacement);
                domain.nonManifoldEdgeReplacements[g].push_back(replacement);
            }
        }
        domain.rewriteRecords.push_back(std::move(record));
    }
}

// The edges that the unzipping opened: those of end elements at the chain
// ends and their copies, and rewritten edges left with a single element.
void kwzUnzipCollectFreedEdges(KWZRuvVolDomain& domain, const KwzUnzipWork& work,
                               const KWZEdgeHashSet& newBoundaryEdges)
{
    auto collectAt = [&](const KWZNodePtr& node) {
        const auto entry = domain.nodeEdges.find(node);
        if (entry == domain.nodeEdges.end())
            return;
        for (const KWZEdgePtr& g : entry->second) {
            if (work.boundaryEdges.count(g) != 0 || newBoundaryEdges.count(g) != 0)
                continue;
            const auto users = domain.edgeElements.find(g);
            if (users == domain.edgeElements.end())
                continue;
            for (const KWZElementPtr& element : users->second) {
                if (work.IsEndElement(element)) {
                    domain.freedEdges.insert(g);
                    break;
                }
            }
        }
    };
    for (const KWZNodePtr& end : work.chainEnds) {
        collectAt(end);
        const auto duplicates = domain.nodeDuplicates.find(end);
        if (duplicates == domain.nodeDuplicates.end())
            continue;
        const KWZNodeList copies = duplicates->second;
        for (const KWZNodePtr& copy : copies)
            collectAt(copy);
    }

    for (const ElementRewrite& record : domain.rewriteRecords) {
        for (std::size_t i = 0; i < record.oldEdges.size(); ++i) {
            const KWZEdgePtr& oldEdge = record.oldEdges[i];
            if (work.boundaryEdges.count(oldEdge) != 0)
                continue;
            if (kwzUnzipUseCount(domain.edgeElements, oldEdge) == 1)
                domain.freedEdges.insert(oldEdge);
            if (i < record.newEdges.size() && kwzUnzipUseCount(domain.edgeElements, record.newEdges[i]) == 1)
                domain.freedEdges.insert(record.newEdges[i]);
        }
    }
}

}  // namespace

void KWZRuvVolDomain::UnzipNonManifoldEdges()
{
    KwzUnzipWork work;
    kwzUnzipFindChains(*this, work);
    kwzUnzipGatherElements(*this, work);
    kwzUnzipGrowWings(*this, work);
    kwzUnzipJoinEndElements(work);
    kwzUnzipFormClusters(*this, work);

    KWZEdgeHashSet newBoundaryEdges;
    for (const std::vector<std::size_t>& cluster : work.clusters)
        for (std::size_t k = 1; k < cluster.size(); ++k)
            kwzUnzipRewriteWing(*this, work, work.wings[cluster[k]], work.wingNodes[cluster[k]], newBoundaryEdges);
    kwzUnzipCollectFreedEdges(*this, work, newBoundaryEdges);
}

// The angle between the corner triangles of a and b at their first common
// node F, measured about the second node K that both triangles share with F.
// No common pair of nodes gives 0; a corner triangle of zero area (no normal
// direction) gives NaN: no angle.
double KWZRuvVolDomain::FoldAngle(const KWZElementPtr& a, const KWZElementPtr& b)
{
    if (!a || !b)
        return 0.0;
    KWZNodePtr f;
    for (const KWZNodePtr& node : a->nodes)
        if (node && std::find(b->nodes.begin(), b->nodes.end(), node) != b->nodes.end()) {
            f = node;
            break;
        }
    if (!f)
        return 0.0;
    KWZNodePtr ap, an, bp, bn;
    if (!kwzUnzipCornerAt(*a, f, ap, an) || !kwzUnzipCornerAt(*b, f, bp, bn))
        return std::numeric_limits<double>::quiet_NaN();

    KWZNodePtr k, restA, restB;
    if (ap == bp) {
        k = ap;
        restA = an;
        restB = bn;
    }
    if (an == bn) {
        k = an;
        restA = ap;
        restB = bp;
    }
    if (ap == bn) {
        k = ap;
        restA = an;
        restB = bp;
    }
    if (an == bp) {
        k = an;
        restA = ap;
        restB = bn;
    }
    if (!k)
        return 0.0;

    const KWZVec3 origin = f->Position();
    const KWZVec3 d = KWZVecSub(k->Position(), origin);
    const KWZVec3 va = KWZVecSub(restA->Position(), origin);
    const KWZVec3 vb = KWZVecSub(restB->Position(), origin);
    const KWZVec3 na = KWZVecCross(d, va);
    const KWZVec3 nb = KWZVecCross(d, vb);
    const double lengthA = KWZVecLength(na);
    const double lengthB = KWZVecLength(nb);
    const double lengthD = KWZVecLength(d);
    if (!(lengthA > kUnzipFoldSineFloor * lengthD * KWZVecLength(va)) ||
        !(lengthB > kUnzipFoldSineFloor * lengthD * KWZVecLength(vb)) || !std::isfinite(lengthA * lengthB))
        return std::numeric_limits<double>::quiet_NaN();
    const double quotient = std::clamp(KWZVecDot(na, nb) / (lengthA * lengthB), -1.0, 1.0);
    return std::acos(quotient);
}

bool KWZRuvVolDomain::ShareAnEdge(const KWZEdgeList& a, const KWZEdgeList& b)
{
    for (const KWZEdgePtr& x : a) {
        if (!x)
            continue;
        for (const KWZEdgePtr& y : b)
            if (y && x->SameNodes(*y))
                return true;
    }
    return false;
}

bool KWZRuvVolDomain::HasEdgeIn(const KWZEdgeList& list, const KWZEdgeHashSet& set)
{
    return std::any_of(list.begin(), list.end(), [&set](const KWZEdgePtr& e) { return e && set.count(e) != 0; });
}

bool KWZRuvVolDomain::NodeSetsIntersect(const KWZNodeSet& a, const KWZNodeSet& b)
{
    // Both sets run in serial order: one merged walk.
    const KWZNodeSerialLess less;
    auto x = a.begin();
    auto y = b.begin();
    while (x != a.end() && y != b.end()) {
        if (less(*x, *y))
            ++x;
        else if (less(*y, *x))
            ++y;
        else if (*x == *y)
            return true;
        else {
            ++x;
            ++y;
        }
    }
    return false;
}

bool KWZRuvVolDomain::HasNodeIn(const KWZNodeList& list, const KWZNodeSet& set)
{
    return std::any_of(list.begin(), list.end(), [&set](const KWZNodePtr& n) { return n && set.count(n) != 0; });
}

bool KWZRuvVolDomain::ContainsNodeRef(const KWZElementList& list, const KWZElementPtr& element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}
