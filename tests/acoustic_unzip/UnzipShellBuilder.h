// Builds small volumizer domains from node positions and element node
// indices, and checks the consistency of a domain's incidence tables.
#ifndef QOR_TEST_UNZIP_SHELL_BUILDER_H
#define QOR_TEST_UNZIP_SHELL_BUILDER_H

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "KWZRuvVolDomain.h"
#include "KWZRuvVolMesh.h"
#include "ReferenceShells.h"

// Kit nodes, shared edges (one object per node pair) and elements whose
// edge i joins node i and node i + 1, as the volumizer mesh makes them.
class UnzipShellBuilder {
public:
    int Node(double x, double y, double z)
    {
        nodes.push_back(KWZMakeNode({x, y, z}, static_cast<int>(nodes.size()) + 1));
        return static_cast<int>(nodes.size()) - 1;
    }

    KWZElementPtr Element(const std::vector<int>& ids)
    {
        KWZNodeList elementNodes;
        KWZEdgeList elementEdges;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            elementNodes.push_back(nodes.at(ids[k]));
            elementEdges.push_back(Edge(ids[k], ids[(k + 1) % ids.size()]));
        }
        KWZElementPtr element =
            KWZCftMake<KWZNIB3DElement>(static_cast<int>(elements.size()) + 1, elementNodes, elementEdges);
        elements.push_back(element);
        return element;
    }

    KWZEdgePtr Edge(int i, int j)
    {
        KWZEdgePtr& slot = m_edges[std::make_pair(std::min(i, j), std::max(i, j))];
        if (!slot)
            slot = KWZCftMake<KWZNIB3DEdge>(nodes.at(i), nodes.at(j));
        return slot;
    }

    // A domain over all elements with the given node pairs as the mesh's
    // non-manifold edges.
    KWZDomainPtr Domain(const std::vector<std::pair<int, int>>& nonManifold)
    {
        KWZEdgeHashSet set;
        for (const auto& pair : nonManifold)
            set.insert(Edge(pair.first, pair.second));
        return KWZCftMake<KWZRuvVolDomain>(KWZElementList(elements), std::move(set));
    }

    KWZNodeList nodes;
    KWZElementList elements;

private:
    std::map<std::pair<int, int>, KWZEdgePtr> m_edges;
};

// Every element's nodes and edges stand in the domain's tables with the
// element, every edge of an element joins two of its nodes, and every table
// entry names only elements that use the key.  withEdgeSet: the element edges
// must also stand in edges and nodeEdges.
inline void ExpectUnzipTablesConsistent(const KWZRuvVolDomain& domain, bool withEdgeSet = true)
{
    for (const KWZElementPtr& element : domain.elements) {
        SCOPED_TRACE(element->label);
        for (const KWZNodePtr& node : element->nodes) {
            EXPECT_EQ(1u, domain.nodes.count(node));
            const auto users = domain.nodeElements.find(node);
            ASSERT_NE(domain.nodeElements.end(), users);
            EXPECT_EQ(1u, users->second.count(element));
        }
        for (const KWZEdgePtr& edge : element->edges) {
            EXPECT_GE(element->GetNodeIndex(edge->First()), 0);
            EXPECT_GE(element->GetNodeIndex(edge->Second()), 0);
            const auto users = domain.edgeElements.find(edge);
            ASSERT_NE(domain.edgeElements.end(), users);
            EXPECT_EQ(1u, users->second.count(element));
            if (withEdgeSet) {
                EXPECT_EQ(1u, domain.edges.count(edge));
                EXPECT_EQ(1u, domain.nodeEdges.at(edge->First()).count(edge));
                EXPECT_EQ(1u, domain.nodeEdges.at(edge->Second()).count(edge));
            }
        }
    }
    for (const auto& entry : domain.nodeElements)
        for (const KWZElementPtr& element : entry.second)
            EXPECT_GE(element->GetNodeIndex(entry.first), 0);
    for (const auto& entry : domain.edgeElements)
        for (const KWZElementPtr& element : entry.second)
            EXPECT_TRUE(element->HasEdge(*entry.first));
}

#endif
