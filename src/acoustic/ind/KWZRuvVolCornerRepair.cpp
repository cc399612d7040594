// Boundary corner fold repair of the node extrusion: at a node with two free
// boundary edges, two offset element copies that cross one another are both
// cut at one common point, so the side walls built afterwards end there.
#include "KWZRuvVolExtrusionWork.h"

namespace {

// The lowest-serial element of the edge's entry, or empty.
KWZElementPtr kwzRepairFirstElement(const KWZRuvVolDomain& domain, const KWZEdgePtr& edge)
{
    if (!edge)
        return {};
    const auto it = domain.edgeElements.find(edge);
    if (it == domain.edgeElements.end() || it->second.empty())
        return {};
    return *it->second.begin();
}

KWZEdgePtr kwzRepairEdgeOf(const KWZEdgeHashMap<KWZEdgePtr>& table, const KWZEdgePtr& edge)
{
    const auto it = table.find(edge);
    return it == table.end() ? KWZEdgePtr() : it->second;
}

// The edge of the element's list over the nodes a and b, or empty.
KWZEdgePtr kwzRepairEdgeBetween(const KWZNIB3DElement& element, const KWZNodePtr& a, const KWZNodePtr& b)
{
    for (const KWZEdgePtr& edge : element.edges)
        if (edge && ((edge->First() == a && edge->Second() == b) || (edge->First() == b && edge->Second() == a)))
            return edge;
    return {};
}

bool kwzRepairHolds(const KWZEdgePtr& edge, const KWZNodePtr& node)
{
    return edge->First() == node || edge->Second() == node;
}

struct KwzRepairTriangle {
    KWZNodeList nodes;
    KWZEdgeList edges;
};

// Cuts offset element copy `element` (whose offset edge S runs from the
// corner copy P to Q) at X and rewrites the domain's tables; entry k of the
// corner lists tells the side (even: A) and the boundary edge.
void kwzRepairCut(KWZRuvVolDomain& domain, KWZRuvVolExtrusionWork& work, const KWZElementPtr& element,
                  const KWZEdgePtr& S, const KWZNodePtr& P, const KWZNodePtr& X, int k, const KWZEdgePtr& boundary)
{
    const std::size_t count = element->nodes.size();
    if (count != 3 && count != 4)
        return;
    if (!S || !kwzRepairHolds(S, P))
        return;
    const KWZNodePtr Q = S->GetOtherNode(P);

    std::vector<KwzRepairTriangle> triangles;
    KWZEdgeList made;
    if (count == 3) {
        KWZNodePtr M;
        for (const KWZNodePtr& node : element->nodes)
            if (node != P && node != Q) {
                M = node;
                break;
            }
        const KWZEdgePtr PM = kwzRepairEdgeBetween(*element, P, M);
        const KWZEdgePtr QM = kwzRepairEdgeBetween(*element, Q, M);
        if (!M || !PM || !QM)
            return;
        const KWZEdgePtr PX = work.OffsetEdge(P, X);
        const KWZEdgePtr QX = work.OffsetEdge(Q, X);
        const KWZEdgePtr MX = work.OffsetEdge(M, X);
        made = {PX, QX, MX};
        triangles.push_back({{P, X, M}, {PX, MX, PM}});
        triangles.push_back({{Q, X, M}, {QX, MX, QM}});
    } else {
        KWZNodePtr Pn;
        KWZNodePtr Qn;
        KWZEdgePtr PPn;
        KWZEdgePtr QQn;
        KWZEdgePtr opposite;
        for (const KWZEdgePtr& edge : element->edges) {
            if (!edge)
                continue;
            const bool hasP = kwzRepairHolds(edge, P);
            const bool hasQ = kwzRepairHolds(edge, Q);
            if (hasP && !hasQ) {
                PPn = edge;
                Pn = edge->GetOtherNode(P);
            } else if (hasQ && !hasP) {
                QQn = edge;
                Qn = edge->GetOtherNode(Q);
            } else if (!hasP && !hasQ) {
                opposite = edge;
            }
        }
        if (!Pn || !Qn || !opposite)
            return;
        const KWZEdgePtr PX = work.OffsetEdge(P, X);
        const KWZEdgePtr QX = work.OffsetEdge(Q, X);
        const KWZEdgePtr PnX = work.OffsetEdge(Pn, X);
        const KWZEdgePtr QnX = work.OffsetEdge(Qn, X);
        made = {PX, QX, PnX, QnX};
        triangles.push_back({{P, X, Pn}, {PX, PnX, PPn}});
        triangles.push_back({{Q, X, Qn}, {QX, QnX, QQn}});
        triangles.push_back({{Pn, X, Qn}, {PnX, QnX, opposite}});
    }

    work.newNodes.insert(X);
    for (const KWZEdgePtr& edge : made)
        work.newEdges.insert(edge);
    work.newEdges.erase(S);
    for (const KWZEdgePtr& edge : made) {
        domain.nodeEdges[edge->First()].insert(edge);
        domain.nodeEdges[edge->Second()].insert(edge);
    }
    for (const KWZNodePtr* end : {&P, &Q}) {
        const auto it = domain.nodeEdges.find(*end);
        if (it != domain.nodeEdges.end())
            it->second.erase(S);
    }

    KWZElementList created;
    for (const KwzRepairTriangle& t : triangles)
        created.push_back(KWZCftMake<KWZNIB3DElement>(KWZRuvVolNextSideLabel(), t.nodes, t.edges));
    // Hold the cut element while its entries are removed.
    const KWZElementPtr cut = element;
    for (const KWZElementPtr& triangle : created) {
        work.newElements.insert(triangle);
        for (const KWZNodePtr& node : triangle->nodes)
            domain.nodeElements[node].insert(triangle);
        for (const KWZEdgePtr& edge : triangle->edges)
            domain.edgeElements[edge].insert(triangle);
    }
    work.newElements.erase(cut);
    for (const KWZNodePtr& node : cut->nodes) {
        const auto it = domain.nodeElements.find(node);
        if (it != domain.nodeElements.end())
            it->second.erase(cut);
    }
    for (const KWZEdgePtr& edge : cut->edges) {
        const auto it = domain.edgeElements.find(edge);
        if (it != domain.edgeElements.end())
            it->second.erase(cut);
    }

    // The outer part Q-X of S now stands for the boundary edge on this side;
    // the other side's offset edge and element copy pair with it.
    const KWZEdgePtr QX = made[1];
    KWZEdgeHashMap<KWZEdgePtr>& thisSide = (k % 2 == 0) ? domain.sideAEdges : domain.sideBEdges;
    const KWZEdgeHashMap<KWZEdgePtr>& otherSide = (k % 2 == 0) ? domain.sideBEdges : domain.sideAEdges;
    thisSide[boundary] = QX;
    const KWZEdgePtr otherEdge = kwzRepairEdgeOf(otherSide, boundary);
    if (otherEdge) {
        domain.edgeExtrusions[otherEdge] = QX;
        domain.edgeExtrusions[QX] = otherEdge;
        const KWZElementPtr otherElement = kwzRepairFirstElement(domain, otherEdge);
        if (otherElement) {
            domain.elementExtrusions[otherElement] = created[0];
            domain.elementExtrusions[created[0]] = otherElement;
        }
    }
}

}  // namespace

void KWZRuvVolRepairBoundaryCorner(KWZRuvVolDomain& domain, KWZRuvVolExtrusionWork& work, const KWZNodePtr& node,
                                   double thickness, double tol)
{
    // Corner test: exactly two free edges, no special edge, more than three edges.
    const auto entry = domain.nodeEdges.find(node);
    if (entry == domain.nodeEdges.end())
        return;
    KWZEdgePtr e1;
    KWZEdgePtr e2;
    int freeCount = 0;
    for (const KWZEdgePtr& edge : entry->second) {
        if (KWZRuvVolIsSpecialEdge(domain, edge))
            return;
        if (!KWZRuvVolIsFreeEdge(domain, edge))
            continue;
        if (freeCount++ == 0)
            e1 = edge;
        else
            e2 = edge;
    }
    if (freeCount != 2 || entry->second.size() <= 3)
        return;

    const auto copyA = domain.sideANodes.find(node);
    const auto copyB = domain.sideBNodes.find(node);
    if (copyA == domain.sideANodes.end() || copyB == domain.sideBNodes.end())
        return;
    const KWZNodePtr copies[4] = {copyA->second, copyB->second, copyA->second, copyB->second};
    const KWZEdgePtr offsetEdges[4] = {kwzRepairEdgeOf(domain.sideAEdges, e1), kwzRepairEdgeOf(domain.sideBEdges, e1),
                                       kwzRepairEdgeOf(domain.sideAEdges, e2), kwzRepairEdgeOf(domain.sideBEdges, e2)};
    KWZElementPtr offsetElements[4];
    for (int k = 0; k < 4; ++k) {
        offsetElements[k] = kwzRepairFirstElement(domain, offsetEdges[k]);
        if (!copies[k] || !offsetElements[k])
            return;
    }

    // The fold: the first pair of copies that cross one another.
    static const int kPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    int i = -1;
    int j = -1;
    for (const auto& pair : kPairs) {
        if (offsetElements[pair[0]]->Intersects(copies[pair[0]], *offsetElements[pair[1]], copies[pair[1]], tol)) {
            i = pair[0];
            j = pair[1];
            break;
        }
    }
    if (i < 0)
        return;
    const KWZNodeList corner = offsetElements[j]->GetCornerNodes(copies[j]);
    if (corner.size() != 3)
        return;
    const KWZNodePtr X = offsetEdges[i]->IntersectPlane(copies[i]->Position(), corner[1]->Position(),
                                                        corner[0]->Position(), corner[2]->Position(),
                                                        node->Position(), thickness, tol, false, false);

    // Element i first, then element j, both at X.
    const KWZElementPtr first = offsetElements[i];
    const KWZElementPtr second = offsetElements[j];
    kwzRepairCut(domain, work, first, offsetEdges[i], copies[i], X, i, i < 2 ? e1 : e2);
    if (second != first)
        kwzRepairCut(domain, work, second, offsetEdges[j], copies[j], X, j, j < 2 ? e1 : e2);
}
