// Node extrusion of one domain: two offset copies of every node and of every
// element, side walls along the free boundary edges, and the boundary corner
// fold repair in between.
#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvVolExtrusionWork.h"

#include <cstdio>
#include <vector>

namespace {

// The element set of a key of an edge table, or null when absent (looks
// up without inserting).
const KWZElementSet* kwzExtrudeEdgeElements(const KWZRuvVolDomain& domain, const KWZEdgePtr& edge)
{
    const auto it = domain.edgeElements.find(edge);
    return it == domain.edgeElements.end() ? nullptr : &it->second;
}

// The node's entry of a node-to-node table, or an empty handle.
KWZNodePtr kwzExtrudeCopyOf(const KWZNodeHashMap<KWZNodePtr>& table, const KWZNodePtr& node)
{
    const auto it = table.find(node);
    return it == table.end() ? KWZNodePtr() : it->second;
}

// Offset direction and distance of a node used by the elements of the
// normals g (unit vectors, in serial order of the elements): a weighted mean
// in which a normal pointing away from the current mean gains weight.  When
// the mean does not settle, u and d are g0 and t.
void kwzOffsetDirection(const std::vector<KWZVec3>& g, double t, KWZVec3& u, double& d)
{
    const std::size_t k = g.size();
    if (k == 1) {
        u = g[0];
        d = t / 2.0;
        return;
    }
    std::vector<KWZVec3> list(g);
    list.reserve(11 * k + 1);
    double m = static_cast<double>(k);
    long last = -1;
    for (;;) {
        KWZVec3 sum{0.0, 0.0, 0.0};
        for (const KWZVec3& v : list)
            sum = KWZVecAdd(sum, v);
        const KWZVec3 mean = Normalize(KWZVecDiv(sum, m));
        double h = 0.0;
        long stop = -1;
        for (std::size_t p = 0; p < list.size(); ++p) {
            const double dot = KWZVecDot(list[p], mean);
            if (dot < 0.0 && static_cast<long>(p) > last) {
                stop = static_cast<long>(p);
                break;
            }
            h += dot;
        }
        if (stop < 0) {
            h /= m;
            u = mean;
            d = t / (2.0 * h);
            return;
        }
        const KWZVec3 copy = list[static_cast<std::size_t>(stop)];
        list.push_back(copy);
        m += 1.0;
        last = stop;
        if (last >= static_cast<long>(10 * k)) {
            u = g[0];
            d = t;  // h = 0.5
            return;
        }
    }
}

}  // namespace

bool KWZRuvVolIsSpecialEdge(const KWZRuvVolDomain& domain, const KWZEdgePtr& edge)
{
    return domain.nonManifoldEdges.count(edge) != 0 || domain.duplicatedChainEdges.count(edge) != 0 ||
           domain.splitNonManifoldEdges.count(edge) != 0 || domain.bridgeEdges.count(edge) != 0 ||
           domain.freedEdges.count(edge) != 0;
}

bool KWZRuvVolIsFreeEdge(const KWZRuvVolDomain& domain, const KWZEdgePtr& edge)
{
    const KWZElementSet* users = kwzExtrudeEdgeElements(domain, edge);
    return users != nullptr && users->size() == 1 && !KWZRuvVolIsSpecialEdge(domain, edge);
}

void KWZRuvVolDomain::ExtrudeNodes(double thickness, KWZRuvVolProgressReporter* reporter, double tol)
{
    KWZRuvVolExtrusionWork work;

    // Offset copies of the nodes.
    std::vector<KWZVec3> normals;
    for (const KWZNodePtr& node : nodes) {
        const auto users = nodeElements.find(node);
        if (users == nodeElements.end() || users->second.empty())
            continue;
        normals.clear();
        for (const KWZElementPtr& element : users->second)
            normals.push_back(Normalize(element->GetCornerNormal(node)));
        KWZVec3 direction{0.0, 0.0, 0.0};
        double distance = 0.0;
        kwzOffsetDirection(normals, thickness, direction, distance);
        if (distance > 1e30) {
            // Opposed normals (coincident elements of opposite orientation).
            if (reporter != nullptr) {
                char acLine[160];
                std::snprintf(acLine, sizeof acLine,
                              "  Extrude failed for node %i. Most likely colocated elements are connected to this "
                              "node.\n",
                              node->hostId);
                reporter->ReportMessage(acLine);
            }
            direction = normals[0];
            distance = thickness;
        }
        const KWZVec3 position = node->Position();
        const KWZVec3 offset = KWZVecMul(direction, distance);
        KWZNodePtr copyA = KWZMakeNode(KWZVecAdd(position, offset));
        KWZNodePtr copyB = KWZMakeNode(KWZVecSub(position, offset));
        sideANodes[node] = copyA;
        sideBNodes[node] = copyB;
        work.newNodes.insert(copyA);
        work.newNodes.insert(copyB);
    }

    // Offset copies of the elements.
    const KWZElementList shellElements = elements;
    for (const KWZElementPtr& element : shellElements) {
        KWZNodeList nodesA;
        KWZNodeList nodesB;
        nodesA.reserve(element->nodes.size());
        nodesB.reserve(element->nodes.size());
        for (const KWZNodePtr& node : element->nodes) {
            nodesA.push_back(kwzExtrudeCopyOf(sideANodes, node));
            nodesB.push_back(kwzExtrudeCopyOf(sideBNodes, node));
        }
        KWZEdgeList edgesA;
        KWZEdgeList edgesB;
        for (const KWZEdgePtr& edge : element->edges) {
            const KWZNodePtr fA = kwzExtrudeCopyOf(sideANodes, edge->First());
            const KWZNodePtr sA = kwzExtrudeCopyOf(sideANodes, edge->Second());
            if (!fA || !sA)
                continue;
            const KWZEdgePtr a = work.OffsetEdge(fA, sA);
            const KWZEdgePtr b =
                work.OffsetEdge(kwzExtrudeCopyOf(sideBNodes, edge->First()), kwzExtrudeCopyOf(sideBNodes, edge->Second()));
            edgesA.push_back(a);
            edgesB.push_back(b);
            sideAEdges[edge] = a;
            sideBEdges[edge] = b;
            edgeExtrusions[a] = b;
            edgeExtrusions[b] = a;
            work.newEdges.insert(a);
            work.newEdges.insert(b);
            nodeEdges[a->First()].insert(a);
            nodeEdges[a->Second()].insert(a);
            nodeEdges[b->First()].insert(b);
            nodeEdges[b->Second()].insert(b);
        }
        KWZElementPtr copyA = KWZCftMake<KWZNIB3DElement>(element->label + 1000000, nodesA, edgesA);
        KWZElementPtr copyB = KWZCftMake<KWZNIB3DElement>(element->label + 2000000, nodesB, edgesB);
        copyA->extrusionSide = 1;
        copyB->extrusionSide = -1;
        elementExtrusions[copyA] = copyB;
        elementExtrusions[copyB] = copyA;
        work.newElements.insert(copyA);
        work.newElements.insert(copyB);
        for (const KWZElementPtr* copy : {&copyA, &copyB}) {
            for (const KWZNodePtr& node : (*copy)->nodes)
                if (node)
                    nodeElements[node].insert(*copy);
            for (const KWZEdgePtr& edge : (*copy)->edges)
                edgeElements[edge].insert(*copy);
        }
    }

    // Boundary corners whose offset copies fold over one another.
    const KWZNodeSet shellNodes = nodes;
    for (const KWZNodePtr& node : shellNodes)
        KWZRuvVolRepairBoundaryCorner(*this, work, node, thickness, tol);

    // Side walls along the free edges.
    const KWZEdgeHashSet shellEdges = edges;
    for (const KWZEdgePtr& edge : shellEdges) {
        if (!KWZRuvVolIsFreeEdge(*this, edge))
            continue;
        const KWZNodePtr& f = edge->First();
        const KWZNodePtr& s = edge->Second();
        const KWZNodePtr regular[4] = {kwzExtrudeCopyOf(sideBNodes, f), kwzExtrudeCopyOf(sideBNodes, s),
                                       kwzExtrudeCopyOf(sideANodes, s), kwzExtrudeCopyOf(sideANodes, f)};
        KWZNodeSet ends;
        for (const KWZEdgeHashMap<KWZEdgePtr>* table : {&sideAEdges, &sideBEdges}) {
            const auto it = table->find(edge);
            if (it != table->end() && it->second) {
                ends.insert(it->second->First());
                ends.insert(it->second->Second());
            }
        }
        // A regular corner whose offset edge was cut is replaced by the cut
        // point: the lowest-serial end that is no regular corner.
        KWZNodePtr splitPoint;
        for (const KWZNodePtr& end : ends) {
            bool isRegular = false;
            for (const KWZNodePtr& corner : regular)
                isRegular = isRegular || corner == end;
            if (!isRegular) {
                splitPoint = end;
                break;
            }
        }
        KWZNodeList q;
        for (const KWZNodePtr& corner : regular) {
            if (ends.count(corner) != 0)
                q.push_back(corner);
            else if (splitPoint)
                q.push_back(splitPoint);
        }
        if (q.size() != 4 || !q[0] || !q[1] || !q[2] || !q[3])
            continue;
        const KWZEdgeList wallEdges = {work.OffsetEdge(q[0], q[1]), work.OffsetEdge(q[1], q[2]),
                                       work.OffsetEdge(q[2], q[3]), work.OffsetEdge(q[3], q[0])};
        KWZElementPtr wall = KWZCftMake<KWZNIB3DElement>(KWZRuvVolNextSideLabel(), q, wallEdges);
        work.newElements.insert(wall);
        extrusionElementSet.insert(wall);
        work.newEdges.insert(wallEdges[1]);
        work.newEdges.insert(wallEdges[3]);
        extrusionEdgeSet.insert(wallEdges[1]);
        extrusionEdgeSet.insert(wallEdges[3]);
        // The tables name the wall's own corners (a cut point where it
        // replaced a regular corner), so every edge stands at both its ends.
        nodeEdges[q[1]].insert(wallEdges[1]);
        nodeEdges[q[2]].insert(wallEdges[1]);
        nodeEdges[q[3]].insert(wallEdges[3]);
        nodeEdges[q[0]].insert(wallEdges[3]);
        for (const KWZNodePtr& corner : q)
            nodeElements[corner].insert(wall);
        for (const KWZEdgePtr& wallEdge : wallEdges)
            edgeElements[wallEdge].insert(wall);
    }

    // Fold the created nodes, edges and elements into the domain.
    for (const KWZEdgePtr& edge : work.newEdges)
        edges.insert(edge);
    for (const KWZNodePtr& node : work.newNodes)
        nodes.insert(node);
    for (const KWZElementPtr& element : work.newElements)
        elements.push_back(element);
    for (const auto& entry : sideAEdges)
        sideAEdgeSources[entry.second] = entry.first;
    for (const auto& entry : sideBEdges)
        sideBEdgeSources[entry.second] = entry.first;
}
