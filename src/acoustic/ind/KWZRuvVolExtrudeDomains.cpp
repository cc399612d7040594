// Extrusion of every domain and fold-back of the domains' tables into the
// mesh's tables; the pinch nodes.
#include "KWZRuvVolMesh.h"

#include "qorReportChannels.h"

#include <cstdio>

namespace {

// Looks the key up with find rather than operator[], so a missing key adds no empty entry. A key
// whose last value is erased stays in the table with an empty set.
template <class Table, class Key, class Value>
void kwzFoldErase(Table& table, const Key& key, const Value& value)
{
    const auto it = table.find(key);
    if (it != table.end())
        it->second.erase(value);
}

}  // namespace

// Each domain is unzipped and extruded on its own, then its tables are merged into the mesh's. The
// merge only adds links, so the links that unzipping removed inside the domain are taken out of
// the mesh afterwards by replaying the rewrite records.
void KWZRuvVolMesh::ExtrudeDomains(KWZRuvVolProgressReporter* reporter, double tol)
{
    // Taken before the loop appends to elements; it keeps the elements the mesh already holds from
    // being listed again when a domain's list repeats them.
    const KWZElementSet initialElements(elements.begin(), elements.end());
    // Edges over the same two nodes as a non-manifold edge (edge equality).
    KWZEdgeHashSet nonManifoldSet;
    // Null handles are left out because the pinch pass below dereferences every member of the set.
    for (const KWZEdgePtr& edge : nonManifoldEdges)
        if (edge)
            nonManifoldSet.insert(edge);

    int position = 0;
    for (const KWZDomainPtr& domain : domains) {
        ++position;
        if (reporter != nullptr) {
            char acLine[64];
            std::snprintf(acLine, sizeof acLine, "    Extruding domain %i\n", position);
            qorLogWrite(1, acLine);
        }
        // Unzipping has to come first: the extrusion makes one pair of offset copies per node it
        // finds, and builds the element copies from the nodes the elements hold at that moment.
        domain->UnzipNonManifoldEdges();
        domain->ExtrudeNodes(thickness, reporter, tol);

        // The domain is not changed during the fold-back: read in place.
        const KWZRuvVolDomain& d = *domain;
        for (const KWZNodePtr& node : d.nodes) {
            nodes.insert(node);
            // One entry per domain holding the node, which is what the pinch test counts.
            nodeDomains[node].push_back(domain);
        }
        for (const KWZEdgePtr& edge : d.edges) {
            edges.insert(edge);
            edgeDomains[edge].push_back(domain);
        }
        for (const KWZElementPtr& element : d.elements)
            if (initialElements.count(element) == 0)
                elements.push_back(element);
        for (const KWZNodePtr& node : d.nodes) {
            const auto users = d.nodeElements.find(node);
            // Skipping empty sets keeps operator[] from creating empty entries in the mesh's
            // table.
            if (users != d.nodeElements.end() && !users->second.empty())
                nodeElements[node].insert(users->second.begin(), users->second.end());
            const auto ends = d.nodeEdges.find(node);
            if (ends != d.nodeEdges.end() && !ends->second.empty())
                nodeEdges[node].insert(ends->second.begin(), ends->second.end());
        }
        for (const KWZEdgePtr& edge : d.edges) {
            const auto users = d.edgeElements.find(edge);
            if (users != d.edgeElements.end() && !users->second.empty())
                edgeElements[edge].insert(users->second.begin(), users->second.end());
        }

        // Repeat what unzipping did to each element of an extra wing.
        for (const ElementRewrite& record : d.rewriteRecords) {
            // Old links go before new ones are entered, so a node or edge named in both lists ends
            // up linked.
            const KWZElementPtr& element = record.element;
            for (const KWZNodePtr& node : record.oldNodes)
                kwzFoldErase(nodeElements, node, element);
            for (const KWZNodePtr& node : record.newNodes)
                nodeElements[node].insert(element);
            // A chain edge loses only its link to this element; it stays in edges and nodeEdges,
            // unlike the old edges below.
            for (const KWZEdgePtr& edge : record.oldChainEdges)
                if (edge)
                    kwzFoldErase(edgeElements, edge, element);
            for (const KWZEdgePtr& edge : record.newChainEdges) {
                if (!edge)
                    continue;
                edgeElements[edge].insert(element);
                nodeEdges[edge->First()].insert(edge);
                nodeEdges[edge->Second()].insert(edge);
            }
            for (std::size_t i = 0; i < record.oldEdges.size(); ++i) {
                const KWZEdgePtr& oldEdge = record.oldEdges[i];
                if (!oldEdge || nonManifoldSet.count(oldEdge) != 0)
                    continue;
                kwzFoldErase(edgeElements, oldEdge, element);
                kwzFoldErase(nodeEdges, oldEdge->First(), oldEdge);
                kwzFoldErase(nodeEdges, oldEdge->Second(), oldEdge);
                edges.erase(oldEdge);
            }
            for (std::size_t i = 0; i < record.newEdges.size(); ++i) {
                const KWZEdgePtr& newEdge = record.newEdges[i];
                if (!newEdge)
                    continue;
                // Old and new edges pair up by index. If oldEdges[2] lies on a non-manifold edge,
                // the loop above leaves it alone and newEdges[2] is skipped here, while the other
                // pairs are exchanged.
                if (i < record.oldEdges.size() && record.oldEdges[i] &&
                    nonManifoldSet.count(record.oldEdges[i]) != 0)
                    continue;
                edgeElements[newEdge].insert(element);
                nodeEdges[newEdge->First()].insert(newEdge);
                nodeEdges[newEdge->Second()].insert(newEdge);
            }
        }
    }

    // Pinch nodes: shell nodes of two or more domains off the non-manifold edges.
    KWZNodeSet junctionEnds;
    for (const KWZEdgePtr& edge : nonManifoldSet) {
        junctionEnds.insert(edge->First());
        junctionEnds.insert(edge->Second());
    }
    // A node shared by two domains has two entries and is listed, unless a non-manifold edge ends
    // there. Only originalNodes are tested, so offset copies are not considered.
    for (const KWZNodePtr& node : originalNodes) {
        const auto entry = nodeDomains.find(node);
        if (entry != nodeDomains.end() && entry->second.size() >= 2 && junctionEnds.count(node) == 0)
            pinchNodes.push_back(node);
    }
}
