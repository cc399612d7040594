// Merged nodes replacing the side copies of a junction node in the mesh's
// and the domains' tables.
#include <gtest/gtest.h>

#include <stdexcept>

#include "SubstituteScene.h"

namespace {

// Two side copies S1 (1) and S2 (2) of junction node n (100) in two domains,
// each with an edge to the common neighbour O (3).  S2 is the side-A copy of
// n's duplicate x (101) in the second domain.
SubstituteScene pairScene()
{
    SubstituteScene s = MakeSubstituteScene(
        {
            {1, 0, 0, 0.05},
            {2, 0, 0.01, 0.05},
            {3, 1, 0, 0.05},
            {4, 0, -1, 0.05},
            {5, 0, 1, 0.05},
            {100, 0, 0, 0},
            {101, 0, 0.01, 0},
        },
        {1, 3, 4, 2, 5, 3}, {}, {{1}, {2}});
    s.domain[0]->sideANodes[s.Node(100)] = s.Node(1);
    s.domain[1]->nodeDuplicates[s.Node(100)] = {s.Node(101)};
    s.domain[1]->sideANodes[s.Node(101)] = s.Node(2);
    return s;
}

MergeRecord recordOf(const KWZNodePtr& copy, const KWZNodePtr& merged)
{
    MergeRecord r;
    r.node = copy;
    r.mergedNode = merged;
    return r;
}

int edgesBetween(const KWZEdgeHashSet& edges, const KWZNodePtr& a, const KWZNodePtr& b)
{
    int count = 0;
    for (const KWZEdgePtr& g : edges)
        if ((g->First() == a && g->Second() == b) || (g->First() == b && g->Second() == a))
            ++count;
    return count;
}

int edgesAt(const KWZEdgeHashSet& edges, const KWZNodePtr& a)
{
    int count = 0;
    for (const KWZEdgePtr& g : edges)
        if (g->First() == a || g->Second() == a)
            ++count;
    return count;
}

}  // namespace

TEST(SubstituteMergedNodes, APairWithACommonNeighbourEndsWithOneNewEdgeUsedByBothElements)
{
    SubstituteScene s = pairScene();
    KWZRuvVolMesh& mesh = *s.mesh;
    const KWZNodePtr S1 = s.Node(1), S2 = s.Node(2), O = s.Node(3), n = s.Node(100);
    const KWZEdgePtr G1 = s.MeshEdge(1, 3), G2 = s.MeshEdge(2, 3);
    const KWZElementPtr t1 = s.Element(1), t2 = s.Element(2);
    ASSERT_TRUE(G1 && G2 && t1 && t2);
    ASSERT_EQ(6u, mesh.edges.size());

    const KWZNodePtr M = KWZMakeNode({0, 0.005, 0.05});
    MergeRecordList records{recordOf(S1, M), recordOf(S2, M)};
    mesh.SubstituteMergedNodes(n, records, nullptr);

    // One edge (M, O), made for the first record and found for the second.
    EXPECT_EQ(1, edgesBetween(mesh.edges, M, O));
    EXPECT_EQ(0, edgesAt(mesh.edges, S1));
    EXPECT_EQ(0, edgesAt(mesh.edges, S2));
    EXPECT_EQ(5u, mesh.edges.size());
    const KWZEdgePtr H = s.MeshEdge(M, O);
    ASSERT_TRUE(H);
    EXPECT_EQ(H, SubstituteScene::ElementEdge(t1, M, O));
    EXPECT_EQ(H, SubstituteScene::ElementEdge(t2, M, O));
    EXPECT_EQ((KWZElementSet{t1, t2}), mesh.edgeElements[H]);

    // The elements use M and the new edges; the old edges' element entries are empty.
    for (const KWZElementPtr& t : {t1, t2}) {
        EXPECT_EQ(-1, t->GetNodeIndex(S1));
        EXPECT_EQ(-1, t->GetNodeIndex(S2));
        EXPECT_EQ(0, t->GetNodeIndex(M));
        for (const KWZEdgePtr& g : t->edges)
            EXPECT_TRUE(mesh.edges.count(g) != 0 && *mesh.edges.find(g) == g);
    }
    ASSERT_TRUE(mesh.edgeElements.count(G1));
    EXPECT_TRUE(mesh.edgeElements[G1].empty());
    EXPECT_TRUE(mesh.edgeElements[G2].empty());

    // Node tables.
    EXPECT_EQ(0u, mesh.nodes.count(S1));
    EXPECT_EQ(0u, mesh.nodes.count(S2));
    EXPECT_EQ(1u, mesh.nodes.count(M));
    EXPECT_EQ((KWZElementSet{t1, t2}), mesh.nodeElements[M]);
    EXPECT_EQ(3u, mesh.nodeEdges[M].size());
    EXPECT_EQ(1u, mesh.nodeEdges[O].count(H));
    EXPECT_EQ(0u, mesh.nodeEdges[O].count(G1) + mesh.nodeEdges[O].count(G2));
    EXPECT_EQ(3u, mesh.nodeEdges[O].size());
    EXPECT_EQ((KWZDomainList{s.domain[0], s.domain[1]}), mesh.nodeDomains[M]);
    EXPECT_EQ((KWZDomainList{s.domain[0], s.domain[1]}), mesh.edgeDomains[H]);
    // The copy's own entries are left as they were.
    EXPECT_EQ(2u, mesh.nodeEdges[S1].size());
    EXPECT_EQ(1u, mesh.nodeDomains[S1].size());

    // Domains: n's side-A entry follows, the duplicate's entry does not.
    EXPECT_EQ(M, s.domain[0]->sideANodes[n]);
    EXPECT_EQ(S2, s.domain[1]->sideANodes[s.Node(101)]);
    for (const KWZDomainPtr& d : s.domain) {
        EXPECT_EQ(1u, d->nodes.count(M));
        EXPECT_EQ(0u, d->nodes.count(S1) + d->nodes.count(S2));
        EXPECT_EQ(1u, d->edges.count(H));
        EXPECT_EQ(0, edgesAt(d->edges, S1) + edgesAt(d->edges, S2));
    }
}

TEST(SubstituteMergedNodes, ARecordWithoutMergedNodeIsCaseTenWithAReporterAndStaysOtherwise)
{
    for (const bool withReporter : {true, false}) {
        SCOPED_TRACE(withReporter);
        SubstituteScene s = pairScene();
        KWZRuvVolMesh& mesh = *s.mesh;
        SubstituteRecordingReporter reporter;
        KWZRuvVolProgressReporter* r = withReporter ? &reporter : nullptr;
        const KWZNodePtr S1 = s.Node(1), S2 = s.Node(2), P = s.Node(4);
        const KWZNodePtr M1 = KWZMakeNode({0, 0, 0.05});
        const KWZNodePtr M3 = KWZMakeNode({0, -1, 0.05});
        MergeRecordList records{recordOf(S1, M1), recordOf(S2, {}), recordOf(P, M3)};
        if (withReporter) {
            try {
                mesh.SubstituteMergedNodes(s.Node(100), records, r);
                ADD_FAILURE() << "no logic error";
            } catch (const std::logic_error& e) {
                EXPECT_STREQ("KWZRuvVolMesh::MergeDomains: Parts of this mesh are unsupported (case 10).", e.what());
            }
            EXPECT_EQ("", reporter.messages);
            EXPECT_EQ(0, mesh.caseEnabled[10]);
            // The record before the failing one is substituted, the one after is not.
            EXPECT_EQ(0u, mesh.nodes.count(S1));
            EXPECT_EQ(1u, mesh.nodes.count(S2));
            EXPECT_EQ(1u, mesh.nodes.count(P));
            // The case is raised once per mesh: the same records now pass.
            MergeRecordList again{recordOf(S2, {}), recordOf(P, M3)};
            EXPECT_NO_THROW(mesh.SubstituteMergedNodes(s.Node(100), again, r));
        } else {
            EXPECT_NO_THROW(mesh.SubstituteMergedNodes(s.Node(100), records, r));
            EXPECT_EQ(1, mesh.caseEnabled[10]);
            EXPECT_EQ(0u, mesh.nodes.count(S1));
        }
        EXPECT_EQ(1u, mesh.nodes.count(S2));
        EXPECT_EQ(0u, mesh.nodes.count(P));
        EXPECT_EQ(0, s.Element(1)->GetNodeIndex(M1));
        EXPECT_EQ(2, s.Element(1)->GetNodeIndex(M3));
        EXPECT_EQ(0, s.Element(2)->GetNodeIndex(S2));
    }
}

TEST(SubstituteMergedNodes, RecordsWithoutSideCopyOrMergedOntoThemselvesChangeNothing)
{
    SubstituteScene s = pairScene();
    KWZRuvVolMesh& mesh = *s.mesh;
    const KWZNodePtr S1 = s.Node(1);
    const std::size_t edgeCount = mesh.edges.size();
    const KWZEdgePtr G1 = s.MeshEdge(1, 3);
    MergeRecordList records{recordOf({}, KWZMakeNode({0, 0, 0})), recordOf(S1, S1)};
    mesh.SubstituteMergedNodes(s.Node(100), records, nullptr);
    EXPECT_EQ(edgeCount, mesh.edges.size());
    EXPECT_EQ(1u, mesh.nodes.count(S1));
    EXPECT_EQ(G1, s.MeshEdge(1, 3));
    EXPECT_EQ((KWZElementSet{s.Element(1)}), mesh.edgeElements[G1]);
    EXPECT_EQ(S1, s.domain[0]->sideANodes[s.Node(100)]);
}
