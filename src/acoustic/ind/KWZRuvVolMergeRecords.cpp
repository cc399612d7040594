// Merge records of the side copies at a junction node: for every side copy
// of the merge list, the surface edges that leave it away from the junction
// (or one surface element with its opposite point), and for the second side
// copy of the same source node in the same domain the record derived through
// the domain's extrusion pairing.
#include "KWZRuvVolMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// The first domain of an edge in the mesh's edgeDomains, or an empty handle.
KWZDomainPtr mrFirstEdgeDomain(const KWZEdgeHashMap<KWZDomainList>& edgeDomains, const KWZEdgePtr& edge)
{
    if (!edge)
        return {};
    const auto it = edgeDomains.find(edge);
    if (it == edgeDomains.end() || it->second.empty())
        return {};
    return it->second.front();
}

// The first domain of a node in the mesh's nodeDomains, or an empty handle.
KWZDomainPtr mrFirstNodeDomain(const KWZNodeHashMap<KWZDomainList>& nodeDomains, const KWZNodePtr& node)
{
    if (!node)
        return {};
    const auto it = nodeDomains.find(node);
    if (it == nodeDomains.end() || it->second.empty())
        return {};
    return it->second.front();
}

void mrSwapPairs(MergeRecord& r)
{
    std::swap(r.edge1, r.edge2);
    std::swap(r.point1, r.point2);
}

// Smallest deviation of the direction n -> p from the lines of the junction
// edges: the smallest of Angle and pi - Angle over all junction edges, 0 when
// there is no junction edge.
double mrSmallestDeviation(const KWZNodePtr& n, const KWZNodePtr& p, const KWZEdgeList& junctionEdges)
{
    bool bAny = false;
    double dMin = 0.0;
    for (const KWZEdgePtr& edge : junctionEdges) {
        if (!edge)
            continue;
        const KWZNodePtr other = edge->GetOtherNode(n);
        const double a = KWZRuvVolMesh::Angle(n->Position(), p->Position(), other->Position());
        for (const double value : {a, std::numbers::pi - a}) {
            if (!bAny || value < dMin)
                dMin = value;
            bAny = true;
        }
    }
    return dMin;
}

// Some entry of the list has the edge's two nodes (without copying the list).
bool mrListHasEdge(const KWZEdgePtr& edge, const KWZEdgeList& list)
{
    if (!edge)
        return false;
    return std::any_of(list.begin(), list.end(),
                       [&](const KWZEdgePtr& entry) { return entry && entry->SameNodes(*edge); });
}

}  // namespace

bool KWZRuvVolMesh::ListHasEdge(const KWZEdgePtr& edge, KWZEdgeList list) { return mrListHasEdge(edge, list); }

void KWZRuvVolMesh::BuildMergeRecords(KWZRuvVolJunction& junction, KWZRuvVolProgressReporter* reporter)
{
    const KWZNodePtr n = junction.node;
    const KWZNodeList& L = junction.mergeList;
    const KWZEdgeList& junctionEdges = junction.junctionEdges;
    MergeRecordList& records = junction.records;

    // Whether some element of the edge's mesh entry, in serial order, has an
    // edge g whose first domain answers the test for g.
    auto elementsOfEdgeMatch = [&](const KWZEdgePtr& edge, auto&& test) {
        if (!edge)
            return false;
        const auto it = edgeElements.find(edge);
        if (it == edgeElements.end())
            return false;
        for (const KWZElementPtr& element : it->second) {
            for (const KWZEdgePtr& g : element->edges) {
                const KWZDomainPtr domain = mrFirstEdgeDomain(edgeDomains, g);
                if (domain && test(*domain, g))
                    return true;
            }
        }
        return false;
    };
    auto sideCopyOfNonManifold = [](KWZRuvVolDomain& domain, const KWZEdgePtr& g) {
        return domain.IsSideCopyOfNonManifoldEdge(g);
    };
    // Step 5.3: edge2 touches a side copy of a non-manifold edge too: the edge
    // whose far end deviates more from the junction lines becomes edge1.
    auto orderByDeviation = [&](MergeRecord& r) {
        if (!elementsOfEdgeMatch(r.edge2, sideCopyOfNonManifold))
            return;
        if (!n || !r.point1 || !r.point2)
            return;
        const double m1 = mrSmallestDeviation(n, r.point1, junctionEdges);
        const double m2 = mrSmallestDeviation(n, r.point2, junctionEdges);
        if (m1 < m2)
            mrSwapPairs(r);
    };

    std::size_t i = 0;
    while (i < L.size()) {
        MergeRecord R;
        R.node = L[i];

        // Free edges, in the iteration order of the side copy's nodeEdges entry.
        if (R.node) {
            const auto itEdges = nodeEdges.find(R.node);
            if (itEdges != nodeEdges.end()) {
                for (const KWZEdgePtr& G : itEdges->second) {
                    bool bFree = true;
                    const auto itDomains = edgeDomains.find(G);
                    if (itDomains != edgeDomains.end()) {
                        for (const KWZDomainPtr& D : itDomains->second) {
                            if (D->IsExtrusionEdge(G) || D->IsSideCopyOfNonManifoldEdge(G)) {
                                bFree = false;
                                break;
                            }
                        }
                    }
                    if (bFree)
                        R.freeEdges.push_back(G);
                }
            }
        }
        const std::size_t f = R.freeEdges.size();

        if (f == 0) {
            // A surface element that is no side wall of any domain of the copy.
            KWZElementPtr chosen;
            const auto itElements = R.node ? nodeElements.find(R.node) : nodeElements.end();
            if (itElements != nodeElements.end()) {
                const auto itDomains = nodeDomains.find(R.node);
                for (const KWZElementPtr& t : itElements->second) {
                    bool bWall = false;
                    if (itDomains != nodeDomains.end())
                        for (const KWZDomainPtr& D : itDomains->second)
                            if (D->IsExtrusionElement(t)) {
                                bWall = true;
                                break;
                            }
                    if (!bWall) {
                        chosen = t;
                        break;
                    }
                }
            }
            if (chosen) {
                R.element = chosen;
                R.point1 = chosen->GetOppositePoint(R.node);
                records.push_back(R);
            } else {
                RaiseCase(3, reporter);
            }
        } else if (f == 1) {
            R.edge1 = R.freeEdges[0];
            R.point1 = R.edge1->GetOtherNode(R.node);
            records.push_back(R);
        } else if (f == 2) {
            R.edge1 = R.freeEdges[0];
            R.point1 = R.edge1->GetOtherNode(R.node);
            R.edge2 = R.freeEdges[1];
            R.point2 = R.edge2->GetOtherNode(R.node);
            if (!elementsOfEdgeMatch(R.edge1, sideCopyOfNonManifold))
                mrSwapPairs(R);
            else
                orderByDeviation(R);
            records.push_back(R);
        } else {
            // Fan elements: elements of the copy bounded by exactly two free edges.
            KWZElementSet fan;
            const auto itElements = nodeElements.find(R.node);
            if (itElements != nodeElements.end()) {
                for (const KWZElementPtr& t : itElements->second) {
                    int iCount = 0;
                    for (const KWZEdgePtr& g : t->edges)
                        if (mrListHasEdge(g, R.freeEdges))
                            ++iCount;
                    if (iCount == 2)
                        fan.insert(t);
                }
            }
            for (const KWZEdgePtr& F : R.freeEdges) {
                int iCount = 0;
                const auto itF = edgeElements.find(F);
                if (itF != edgeElements.end())
                    for (const KWZElementPtr& t : itF->second)
                        if (fan.count(t) != 0)
                            ++iCount;
                if (iCount != 1)
                    continue;
                if (R.edge1) {
                    R.edge2 = F;
                    R.point2 = F->GetOtherNode(R.node);
                } else {
                    R.edge1 = F;
                    R.point1 = F->GetOtherNode(R.node);
                }
            }
            if (R.edge1) {
                auto sideCopyOfJunctionEdge = [&](KWZRuvVolDomain& domain, const KWZEdgePtr& g) {
                    for (const KWZEdgePtr& E : junctionEdges)
                        if (domain.IsSideCopyOf(E, g))
                            return true;
                    return false;
                };
                if (elementsOfEdgeMatch(R.edge1, sideCopyOfJunctionEdge))
                    orderByDeviation(R);
                else
                    mrSwapPairs(R);
            } else {
                RaiseCase(9, reporter);
                mrSwapPairs(R);
            }
            records.push_back(R);
        }

        // Partner record: the other side copy of the same source node in the
        // same domain, taken from the domain's extrusion pairing.
        const KWZDomainPtr D1 = mrFirstNodeDomain(nodeDomains, R.node);
        if (!D1) {
            RaiseCase(1, reporter);
            i += 1;
            continue;
        }
        if (i + 1 < L.size() && D1->AreSideCopiesOfOneNode(n, L[i], L[i + 1])) {
            MergeRecord P;
            P.node = L[i + 1];
            const KWZDomainPtr Dp = mrFirstNodeDomain(nodeDomains, P.node);
            if (R.edge1) {
                if (Dp)
                    P.edge1 = Dp->GetEdgeExtrusion(R.edge1);
                if (P.edge1) {
                    P.point1 = P.edge1->GetOtherNode(P.node);
                    if (R.edge2) {
                        P.edge2 = Dp->GetEdgeExtrusion(R.edge2);
                        if (P.edge2)
                            P.point2 = P.edge2->GetOtherNode(P.node);
                    }
                    records.push_back(P);
                }
            } else if (!P.node) {
                RaiseCase(2, reporter);
            } else {
                if (Dp && R.element)
                    P.element = Dp->GetElementExtrusion(R.element);
                if (!P.element) {
                    RaiseCase(12, reporter);
                } else {
                    P.point1 = P.element->GetOppositePoint(P.node);
                    records.push_back(P);
                }
            }
            i += 2;
        } else {
            i += 1;
        }
    }
}
