// Unzipping a domain along its internal non-manifold edges: sheets meeting
// on a chain get their own chain nodes, except the largest of each cluster.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "UnzipShellBuilder.h"

namespace {

// The host's three sheets on a chain, as one domain over all elements with
// the mesh's non-manifold edges.
struct UnzipSheetsDomain {
    std::unique_ptr<KWZRuvVolMesh> mesh;
    KWZDomainPtr domain;
};

UnzipSheetsDomain unzipSheetsDomain(const qorhost::ReferenceShell& shell, const KWZEdgeList& extraNonManifold = {})
{
    qorhost::ReferenceShell copy = shell;
    UnzipSheetsDomain result;
    result.mesh = KWZRuvVolMeshFromArrays(copy.numNodes(), copy.idData(), copy.xyzData(), copy.numTriangles(),
                                          copy.triangleData(), copy.numQuadrilaterals(), copy.quadrilateralData());
    KWZEdgeHashSet nonManifold(result.mesh->nonManifoldEdges.begin(), result.mesh->nonManifoldEdges.end());
    for (const KWZEdgePtr& edge : extraNonManifold)
        nonManifold.insert(edge);
    result.domain = KWZCftMake<KWZRuvVolDomain>(KWZElementList(result.mesh->elements), std::move(nonManifold));
    return result;
}

KWZNodeList unzipChainNodes(const KWZRuvVolMesh& mesh, int chainEdges)
{
    KWZNodeList chain(chainEdges + 1);
    for (const KWZNodePtr& node : mesh.nodes)
        if (node->hostId >= 1 && node->hostId <= chainEdges + 1)
            chain[node->hostId - 1] = node;
    return chain;
}

// The nodes of the elements [first, first + count) that lie on the chain line
// (y = z = 0).
KWZNodeSet unzipNodesOnChainLine(const KWZElementList& elements, int first, int count)
{
    KWZNodeSet result;
    for (int i = first; i < first + count; ++i)
        for (const KWZNodePtr& node : elements[i]->nodes)
            if (node->y == 0.0 && node->z == 0.0)
                result.insert(node);
    return result;
}

}  // namespace

TEST(UnzipWings, ThreeSheetsOnOpenChainLeaveTheFirstLargestSheetOnTheShellNodes)
{
    struct Case {
        int chainEdges;
        int widest;
        double scale;
    };
    const Case cases[] = {{1, 2, 1.0}, {3, 2, 1.0}, {4, 1, 1.0}, {3, 2, 1e-4}, {3, 2, 1e4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "k " << c.chainEdges << " widest " << c.widest << " scale " << c.scale);
        const int k = c.chainEdges;
        UnzipSheetsDomain fixture =
            unzipSheetsDomain(qorhost::ReferenceShell::threeSheetsOnChain(k, c.widest).scaled(c.scale));
        KWZRuvVolDomain& domain = *fixture.domain;
        ASSERT_EQ(static_cast<std::size_t>(k), fixture.mesh->nonManifoldEdges.size());
        const KWZNodeList chain = unzipChainNodes(*fixture.mesh, k);
        const KWZElementList elements = domain.elements;
        const int sheet1 = c.widest * k;
        const int sheet2 = sheet1 + k;
        std::vector<KWZNodeList> before;
        for (const KWZElementPtr& element : elements)
            before.push_back(element->nodes);

        domain.UnzipNonManifoldEdges();

        // The two smaller sheets: k + 1 new nodes each, at the chain nodes' places.
        ASSERT_EQ(static_cast<std::size_t>(2 * (k + 1)), domain.duplicateNodes.size());
        for (const KWZNodePtr& copy : domain.duplicateNodes) {
            EXPECT_EQ(-1, copy->hostId);
            EXPECT_EQ(1u, domain.nodes.count(copy));
        }
        for (const KWZNodePtr& node : chain) {
            const KWZNodeList copies = domain.GetNodeDuplicates(node);
            ASSERT_EQ(2u, copies.size());
            for (const KWZNodePtr& copy : copies) {
                EXPECT_EQ(node->Position(), copy->Position());
                EXPECT_EQ(1u, domain.duplicateNodes.count(copy));
            }
            EXPECT_NE(copies[0], copies[1]);
            // Only the first sheet's elements still use the shell node.
            for (const KWZElementPtr& element : domain.nodeElements.at(node))
                EXPECT_LT(element->label, sheet1 + 1);
        }
        const KWZNodeSet onLine1 = unzipNodesOnChainLine(elements, sheet1, k);
        const KWZNodeSet onLine2 = unzipNodesOnChainLine(elements, sheet2, k);
        EXPECT_EQ(static_cast<std::size_t>(k + 1), onLine1.size());
        EXPECT_EQ(static_cast<std::size_t>(k + 1), onLine2.size());
        EXPECT_FALSE(KWZRuvVolDomain::NodeSetsIntersect(onLine1, onLine2));
        for (const KWZNodePtr& node : chain) {
            EXPECT_EQ(0u, onLine1.count(node));
            EXPECT_EQ(0u, onLine2.count(node));
        }
        // The first sheet keeps its nodes; the others changed only on the chain.
        for (std::size_t i = 0; i < elements.size(); ++i) {
            for (std::size_t j = 0; j < before[i].size(); ++j) {
                const bool onChain = before[i][j]->hostId <= k + 1;
                if (static_cast<int>(i) < sheet1 || !onChain)
                    EXPECT_EQ(before[i][j], elements[i]->nodes[j]);
                else
                    EXPECT_NE(before[i][j], elements[i]->nodes[j]);
            }
        }

        // Two copies of every chain edge, each used by one rewritten element.
        EXPECT_EQ(static_cast<std::size_t>(2 * k), domain.duplicatedChainEdges.size());
        for (const KWZEdgePtr& edge : fixture.mesh->nonManifoldEdges) {
            const KWZEdgeList copies = domain.GetChainEdgeDuplicates(edge);
            ASSERT_EQ(2u, copies.size());
            for (const KWZEdgePtr& copy : copies) {
                EXPECT_EQ(1u, domain.duplicatedChainEdges.count(copy));
                EXPECT_EQ(1u, domain.edgeElements.at(copy).size());
            }
            EXPECT_EQ(1u, domain.edgeElements.at(edge).size());
            EXPECT_EQ(1u, domain.edges.count(edge));
        }

        // One record per rewritten element, its chain edge pair and two nodes.
        ASSERT_EQ(static_cast<std::size_t>(2 * k), domain.rewriteRecords.size());
        for (const ElementRewrite& record : domain.rewriteRecords) {
            EXPECT_GE(record.element->label, sheet1 + 1);
            ASSERT_EQ(2u, record.oldNodes.size());
            ASSERT_EQ(2u, record.newNodes.size());
            for (std::size_t j = 0; j < 2; ++j) {
                EXPECT_EQ(record.oldNodes[j]->Position(), record.newNodes[j]->Position());
                EXPECT_GE(record.element->GetNodeIndex(record.newNodes[j]), 0);
                EXPECT_EQ(-1, record.element->GetNodeIndex(record.oldNodes[j]));
            }
            ASSERT_EQ(1u, record.oldChainEdges.size());
            ASSERT_EQ(1u, record.newChainEdges.size());
            EXPECT_TRUE(record.element->HasEdge(*record.newChainEdges[0]));
            EXPECT_FALSE(record.element->HasEdge(*record.oldChainEdges[0]));
            EXPECT_EQ(record.oldEdges.size(), record.newEdges.size());
        }

        // Neighbours in a rewritten sheet share the replacement of their
        // common edge: k chain copies and k + 1 edges leaving the chain.
        for (const int first : {sheet1, sheet2}) {
            std::set<KWZNIB3DEdge*> touching;
            for (int i = first; i < first + k; ++i)
                for (const KWZEdgePtr& edge : elements[i]->edges)
                    if (edge->First()->hostId == -1 || edge->Second()->hostId == -1)
                        touching.insert(edge.get());
            EXPECT_EQ(static_cast<std::size_t>(2 * k + 1), touching.size());
        }

        EXPECT_TRUE(domain.bridgeEdges.empty());
        EXPECT_TRUE(domain.freedEdges.empty());
        EXPECT_TRUE(domain.splitNonManifoldEdges.empty());
        ExpectUnzipTablesConsistent(domain);
    }
}

TEST(UnzipWings, EdgeLeadingToAnotherDomainStaysAndItsReplacementIsRecorded)
{
    // The first rewritten element's edge from the chain's first node away
    // from the chain counts as a non-manifold edge of the mesh.
    const qorhost::ReferenceShell shell = qorhost::ReferenceShell::threeSheetsOnChain(2, 1);
    UnzipSheetsDomain fixture = unzipSheetsDomain(shell);
    const KWZElementPtr element = fixture.domain->elements[2];
    const KWZEdgePtr edge = element->edges[3];
    ASSERT_TRUE(edge->First()->hostId == 1 || edge->Second()->hostId == 1);
    fixture.domain->nonManifoldEdges.insert(edge);
    KWZRuvVolDomain& domain = *fixture.domain;
    domain.UnzipNonManifoldEdges();

    EXPECT_EQ(1u, domain.edges.count(edge));
    EXPECT_EQ(1u, domain.nodeEdges.at(edge->First()).count(edge));
    EXPECT_EQ(1u, domain.nodeEdges.at(edge->Second()).count(edge));
    EXPECT_FALSE(element->HasEdge(*edge));
    ASSERT_EQ(1u, domain.splitNonManifoldEdges.size());
    const KWZEdgePtr replacement = *domain.splitNonManifoldEdges.begin();
    EXPECT_TRUE(element->HasEdge(*replacement));
    const KWZEdgeList replacements = domain.nonManifoldEdgeReplacements.at(edge);
    ASSERT_EQ(1u, replacements.size());
    EXPECT_EQ(replacement, replacements[0]);
    // The edge was a boundary edge of the domain: neither it nor its
    // replacement is freed.
    EXPECT_EQ(0u, domain.freedEdges.count(edge));
    EXPECT_EQ(0u, domain.freedEdges.count(replacement));
    ExpectUnzipTablesConsistent(domain);
}

TEST(UnzipWings, ChainCornerElementRecordsBothChainEdgePairs)
{
    // Chain a0-a1-a2 with a corner at a1.  T holds both chain edges; U, W
    // and V form a larger wing around a1, so T is rewritten.
    UnzipShellBuilder b;
    const int a0 = b.Node(0, 0, 0), a1 = b.Node(1, 0, 0), a2 = b.Node(1, 1, 0);
    const int p = b.Node(0.5, 0, 1), q = b.Node(1, 0.5, 1);
    const KWZElementPtr t = b.Element({a0, a1, a2});
    const KWZElementPtr u = b.Element({a0, a1, p});
    const KWZElementPtr v = b.Element({a1, a2, q});
    const KWZElementPtr w = b.Element({a1, q, p});
    const KWZEdgePtr c1 = b.Edge(a0, a1), c2 = b.Edge(a1, a2);
    KWZDomainPtr domain = b.Domain({{a0, a1}, {a1, a2}});
    domain->UnzipNonManifoldEdges();

    ASSERT_EQ(1u, domain->rewriteRecords.size());
    const ElementRewrite& record = domain->rewriteRecords[0];
    EXPECT_EQ(t, record.element);
    EXPECT_EQ((KWZNodeList{b.nodes[a0], b.nodes[a1], b.nodes[a2]}), record.oldNodes);
    EXPECT_EQ(t->nodes, record.newNodes);
    ASSERT_EQ(2u, record.oldChainEdges.size());
    ASSERT_EQ(2u, record.newChainEdges.size());
    EXPECT_TRUE(record.oldChainEdges[0]->SameNodes(*c1));
    EXPECT_TRUE(record.oldChainEdges[1]->SameNodes(*c2));
    EXPECT_EQ(domain->GetChainEdgeDuplicates(c1), KWZEdgeList{record.newChainEdges[0]});
    EXPECT_EQ(domain->GetChainEdgeDuplicates(c2), KWZEdgeList{record.newChainEdges[1]});
    EXPECT_EQ(t->edges[0], record.newChainEdges[0]);
    EXPECT_EQ(t->edges[1], record.newChainEdges[1]);
    // The closing edge of T is its only other replaced edge.
    ASSERT_EQ(1u, record.oldEdges.size());
    EXPECT_TRUE(record.oldEdges[0]->SameNodes(*b.Edge(a2, a0)));
    EXPECT_EQ(t->edges[2], record.newEdges[0]);
    EXPECT_EQ(3u, domain->duplicateNodes.size());
    EXPECT_EQ(2u, domain->duplicatedChainEdges.size());
    for (const KWZElementPtr& kept : {u, v, w})
        for (const KWZNodePtr& node : kept->nodes)
            EXPECT_NE(-1, node->hostId);
    EXPECT_TRUE(domain->freedEdges.empty());
    ExpectUnzipTablesConsistent(*domain);
}

TEST(UnzipWings, DomainsWithoutASecondWingAreLeftAlone)
{
    struct Case {
        const char* name;
        bool connector;  // the sheets touching the chain are one wing
    };
    for (const Case& c : {Case{"single wing around the chain", true}, Case{"no chain edge", false}}) {
        SCOPED_TRACE(c.name);
        // Chain a0-a1-a2 on the x axis; a sheet in +y and one in +z, joined
        // around a1 by a connector triangle.  Without the connector and the
        // +z sheet, each chain edge has one element: no chain at all.
        UnzipShellBuilder b;
        int a[3], y[3], z[3];
        for (int i = 0; i < 3; ++i) {
            a[i] = b.Node(i, 0, 0);
            y[i] = b.Node(i, 1, 0);
            z[i] = b.Node(i, 0, 1);
        }
        for (int i = 0; i < 2; ++i)
            b.Element({a[i], a[i + 1], y[i + 1], y[i]});
        if (c.connector) {
            for (int i = 0; i < 2; ++i)
                b.Element({a[i + 1], a[i], z[i], z[i + 1]});
            b.Element({a[1], z[1], y[1]});
        }
        KWZDomainPtr domain = b.Domain({{a[0], a[1]}, {a[1], a[2]}});
        std::vector<KWZNodeList> nodesBefore;
        std::vector<KWZEdgeList> edgesBefore;
        for (const KWZElementPtr& element : domain->elements) {
            nodesBefore.push_back(element->nodes);
            edgesBefore.push_back(element->edges);
        }
        const std::size_t nodeCount = domain->nodes.size();
        const std::size_t edgeCount = domain->edges.size();

        domain->UnzipNonManifoldEdges();

        for (std::size_t i = 0; i < domain->elements.size(); ++i) {
            EXPECT_EQ(nodesBefore[i], domain->elements[i]->nodes);
            EXPECT_EQ(edgesBefore[i], domain->elements[i]->edges);
        }
        EXPECT_EQ(nodeCount, domain->nodes.size());
        EXPECT_EQ(edgeCount, domain->edges.size());
        EXPECT_TRUE(domain->duplicateNodes.empty());
        EXPECT_TRUE(domain->duplicatedChainEdges.empty());
        EXPECT_TRUE(domain->rewriteRecords.empty());
        EXPECT_TRUE(domain->freedEdges.empty());
        EXPECT_TRUE(domain->bridgeEdges.empty());
        EXPECT_TRUE(domain->splitNonManifoldEdges.empty());
        ExpectUnzipTablesConsistent(*domain);
    }
}

TEST(UnzipWings, ChainEndsOneEdgeApartAreBridged)
{
    // A plate along the x axis (+y and -y halves) with fins over the first
    // and the last of n segments: the chain has a gap of n - 2 edges.
    struct Case {
        int segments;
        bool bridged;
    };
    for (const Case& c : {Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(c.segments);
        const int n = c.segments;
        UnzipShellBuilder b;
        std::vector<int> a, plus, minus, fin;
        for (int i = 0; i <= n; ++i) {
            a.push_back(b.Node(i, 0, 0));
            plus.push_back(b.Node(i, 1, 0));
            minus.push_back(b.Node(i, -1, 0));
            fin.push_back(b.Node(i, 0, 1));
        }
        for (int i = 0; i < n; ++i)
            b.Element({a[i], a[i + 1], plus[i + 1], plus[i]});
        for (int i = 0; i < n; ++i)
            b.Element({a[i + 1], a[i], minus[i], minus[i + 1]});
        for (const int i : {0, n - 1})
            b.Element({a[i], a[i + 1], fin[i + 1], fin[i]});
        KWZDomainPtr domain = b.Domain({{a[0], a[1]}, {a[n - 1], a[n]}});
        domain->UnzipNonManifoldEdges();

        if (!c.bridged) {
            EXPECT_TRUE(domain->bridgeEdges.empty());
            ExpectUnzipTablesConsistent(*domain, false);
            continue;
        }
        const KWZEdgePtr gap = b.Edge(a[1], a[2]);
        ASSERT_EQ(1u, domain->bridgeEdges.size());
        EXPECT_TRUE((*domain->bridgeEdges.begin())->SameNodes(*gap));
        // The -y half runs on its own nodes along the whole line, each fin on
        // its own copies of its two chain nodes.
        EXPECT_EQ(8u, domain->duplicateNodes.size());
        for (int i = 0; i <= n; ++i)
            EXPECT_EQ(2u, domain->GetNodeDuplicates(b.nodes[a[i]]).size());
        EXPECT_EQ(2u, domain->GetChainEdgeDuplicates(b.Edge(a[0], a[1])).size());
        EXPECT_EQ(1u, domain->GetChainEdgeDuplicates(gap).size());
        EXPECT_EQ(2u, domain->GetChainEdgeDuplicates(b.Edge(a[2], a[3])).size());
        EXPECT_EQ(5u, domain->duplicatedChainEdges.size());
        EXPECT_EQ(5u, domain->rewriteRecords.size());
        for (int i = 0; i < n; ++i)
            for (const KWZNodePtr& node : b.elements[i]->nodes)
                EXPECT_NE(-1, node->hostId);
        EXPECT_TRUE(domain->freedEdges.empty());
        ExpectUnzipTablesConsistent(*domain);
    }
}

TEST(UnzipWings, SlitPastTheChainEndIsFreedButBoundaryEdgesNever)
{
    // A plate over x in [0, 3] with a fin over [0, 2]: past the chain's end
    // the -y half is cut off the +y half along (a2, a3).
    UnzipShellBuilder b;
    std::vector<int> a, plus, minus, fin;
    for (int i = 0; i <= 3; ++i) {
        a.push_back(b.Node(i, 0, 0));
        plus.push_back(b.Node(i, 1, 0));
        minus.push_back(b.Node(i, -1, 0));
        fin.push_back(b.Node(i, 0, 1));
    }
    for (int i = 0; i < 3; ++i)
        b.Element({a[i], a[i + 1], plus[i + 1], plus[i]});
    for (int i = 0; i < 3; ++i)
        b.Element({a[i + 1], a[i], minus[i], minus[i + 1]});
    for (int i = 0; i < 2; ++i)
        b.Element({a[i], a[i + 1], fin[i + 1], fin[i]});
    KWZDomainPtr domain = b.Domain({{a[0], a[1]}, {a[1], a[2]}});
    KWZEdgeHashSet boundary;
    for (const auto& entry : domain->edgeElements)
        if (entry.second.size() == 1)
            boundary.insert(entry.first);
    const KWZElementPtr plusEnd = b.elements[2];
    const KWZElementPtr minusEnd = b.elements[5];

    domain->UnzipNonManifoldEdges();

    // The +y half keeps the shell nodes; the -y end quadrilateral runs on a
    // copy of a2, and both halves of the slit are freed.
    EXPECT_EQ(b.nodes[a[2]], plusEnd->nodes[0]);
    EXPECT_EQ(-1, minusEnd->nodes[1]->hostId);
    const KWZEdgePtr slit = b.Edge(a[2], a[3]);
    EXPECT_EQ(1u, domain->freedEdges.count(slit));
    const KWZEdgePtr otherHalf = KWZCftMake<KWZNIB3DEdge>(minusEnd->nodes[1], b.nodes[a[3]]);
    EXPECT_EQ(1u, domain->freedEdges.count(otherHalf));
    EXPECT_EQ(1u, domain->edgeElements.at(slit).size());
    EXPECT_EQ(1u, domain->edgeElements.at(otherHalf).size());
    for (const KWZEdgePtr& edge : domain->freedEdges)
        EXPECT_EQ(0u, boundary.count(edge));
    for (const ElementRewrite& record : domain->rewriteRecords)
        for (std::size_t i = 0; i < record.oldEdges.size(); ++i)
            if (boundary.count(record.oldEdges[i]) != 0) {
                EXPECT_EQ(0u, domain->freedEdges.count(record.newEdges[i]));
            }
    ExpectUnzipTablesConsistent(*domain, false);
}

TEST(UnzipWings, EmptyDomainAndASecondUnzipChangeNothing)
{
    KWZDomainPtr empty = KWZCftMake<KWZRuvVolDomain>(KWZElementList(), KWZEdgeHashSet());
    empty->UnzipNonManifoldEdges();
    EXPECT_TRUE(empty->nodes.empty());
    EXPECT_TRUE(empty->rewriteRecords.empty());

    UnzipSheetsDomain fixture = unzipSheetsDomain(qorhost::ReferenceShell::threeSheetsOnChain(2, 1));
    fixture.domain->UnzipNonManifoldEdges();
    const std::size_t copies = fixture.domain->duplicateNodes.size();
    const std::size_t records = fixture.domain->rewriteRecords.size();
    fixture.domain->UnzipNonManifoldEdges();
    EXPECT_EQ(copies, fixture.domain->duplicateNodes.size());
    EXPECT_EQ(records, fixture.domain->rewriteRecords.size());
    ExpectUnzipTablesConsistent(*fixture.domain);
}
