// Joining the side copies of domains that touch at single shell nodes.
#include <gtest/gtest.h>

#include "SubstituteScene.h"

namespace {

// Pinch node p (100).  Domain 1: side-A triangle (a1 1, c 3, 4), side-B
// triangle (b1 2, 5, 6).  Domain 2: side-A (a2 11, 14, c 3), side-B (b2 12,
// 15, 16) and a duplicate x (102) of p with copies ax 31, bx 32 in the
// triangles (31, 33, 34) and (32, 35, 36).  Domain 3 has only a side-A copy
// a3 (21) of p.
SubstituteScene pinchScene()
{
    // The label list is read three at a time, so triangle 1 is (1, 3, 4), triangle 3 is (11, 14,
    // 3) and triangle 5 is (21, 22, 23); the last argument hands these numbers to the domains.
    // Each copy of a shell node stands first in its triangle, which the index checks below rely
    // on.
    SubstituteScene s = MakeSubstituteScene(
        {
            {1, -0.1, 0, 0.05},   {2, -0.1, 0, -0.05}, {3, 0, 1, 0.05},     {4, -1, 0, 0.05},
            {5, -1, 0, -0.05},    {6, -0.1, 1, -0.05}, {11, 0.1, 0, 0.05},  {12, 0.1, 0, -0.05},
            {14, 1, 0, 0.05},     {15, 1, 0, -0.05},   {16, 0.1, 1, -0.05}, {21, 0, -0.2, 0.3},
            {22, 1, -1, 0.3},     {23, -1, -1, 0.3},   {31, 0, 0.3, 0.05},  {32, 0, 0.3, -0.05},
            {33, 1, 2, 0.05},     {34, -1, 2, 0.05},   {35, 1, 2, -0.05},   {36, -1, 2, -0.05},
            {100, 0, 0, 0},       {102, 0, 0.3, 0},
        },
        {1, 3, 4, 2, 5, 6, 11, 14, 3, 12, 15, 16, 21, 22, 23, 31, 33, 34, 32, 35, 36}, {},
        {{1, 2}, {3, 4, 6, 7}, {5}});
    const KWZNodePtr p = s.Node(100);
    // Domain 3 gets no side-B entry, and the copies 31 and 32 of node 102 stay out of the tables
    // here. The owners of p in nodeDomains are left to the tests, which vary them.
    s.domain[0]->sideANodes[p] = s.Node(1);
    s.domain[0]->sideBNodes[p] = s.Node(2);
    s.domain[1]->sideANodes[p] = s.Node(11);
    s.domain[1]->sideBNodes[p] = s.Node(12);
    s.domain[2]->sideANodes[p] = s.Node(21);
    s.mesh->pinchNodes.push_back(p);
    return s;
}

// Every element's nodes and edges are the mesh's own objects.
void expectConsistentPinchTables(const KWZRuvVolMesh& mesh)
{
    for (const KWZElementPtr& t : mesh.elements) {
        for (const KWZNodePtr& n : t->nodes)
            EXPECT_EQ(1u, mesh.nodes.count(n)) << "element " << t->label;
        for (const KWZEdgePtr& g : t->edges) {
            const auto it = mesh.edges.find(g);
            ASSERT_TRUE(it != mesh.edges.end()) << "element " << t->label;
            // The lookup compares the edge's two nodes, so it would also find a second edge object
            // over the same nodes; comparing the handles makes sure the element holds the stored
            // one.
            EXPECT_EQ(g, *it);
            EXPECT_EQ(1u, mesh.edgeElements.at(g).count(t));
            EXPECT_EQ(1u, mesh.nodeEdges.at(g->First()).count(g));
            EXPECT_EQ(1u, mesh.nodeEdges.at(g->Second()).count(g));
        }
    }
}

}  // namespace

TEST(PinchNodes, TheCopiesOfEachSideAreJoinedAtTheirCentroid)
{
    struct Case {
        const char* name;
        bool secondDomain;  // domain 2 lists p
        bool duplicate;     // domain 2 holds x as a duplicate of p
        bool thirdDomain;   // domain 3 (side A only) lists p
        KWZVec3 sideA;
        KWZVec3 sideB;
    };
    // With domains 1 and 2 the side-A copies at x = -0.1 and 0.1 average to (0, 0, 0.05). The
    // duplicate adds a copy at y = 0.3, so three copies give y = 0.3 / 3 = 0.1. Domain 3's side-A
    // copy at (0, -0.2, 0.3) would pull the side-A result to z = 0.4 / 3 if it counted, so the
    // unchanged value shows it is left out.
    const Case cases[] = {
        {"single copy stays in place", false, false, false, {-0.1, 0, 0.05}, {-0.1, 0, -0.05}},
        {"two domains at a corner", true, false, false, {0, 0, 0.05}, {0, 0, -0.05}},
        {"a missing side-B copy adds nothing", true, false, true, {0, 0, 0.05}, {0, 0, -0.05}},
        {"copies of a duplicate", true, true, false, {0, 0.1, 0.05}, {0, 0.1, -0.05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubstituteScene s = pinchScene();
        KWZRuvVolMesh& mesh = *s.mesh;
        const KWZNodePtr p = s.Node(100);
        KWZDomainList owners{s.domain[0]};
        if (c.secondDomain)
            owners.push_back(s.domain[1]);
        if (c.thirdDomain)
            owners.push_back(s.domain[2]);
        // The side tables of all three domains name p in every row, so this list decides which
        // domains take part.
        mesh.nodeDomains[p] = owners;
        if (c.duplicate) {
            s.domain[1]->nodeDuplicates[p] = {s.Node(102)};
            s.domain[1]->sideANodes[s.Node(102)] = s.Node(31);
            s.domain[1]->sideBNodes[s.Node(102)] = s.Node(32);
        }
        KWZNodeList joinedA{s.Node(1)}, joinedB{s.Node(2)};
        if (c.secondDomain) {
            joinedA.push_back(s.Node(11));
            joinedB.push_back(s.Node(12));
        }
        if (c.duplicate) {
            joinedA.push_back(s.Node(31));
            joinedB.push_back(s.Node(32));
        }
        const std::size_t nodeCount = mesh.nodes.size();

        mesh.MergePinchNodes();

        // Read back through the table, since the join makes new nodes: even the single copy in the
        // first row is replaced, although its position does not change.
        const KWZNodePtr MA = s.domain[0]->sideANodes[p];
        const KWZNodePtr MB = s.domain[0]->sideBNodes[p];
        ASSERT_TRUE(MA && MB);
        EXPECT_NE(MA, MB);
        for (const KWZNodePtr& M : {MA, MB}) {
            EXPECT_EQ(-1, M->hostId);
            EXPECT_EQ(1u, mesh.nodes.count(M));
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c.sideA[k], MA->Position()[k], 1e-12);
            EXPECT_NEAR(c.sideB[k], MB->Position()[k], 1e-12);
        }
        for (const KWZNodePtr& a : joinedA) {
            EXPECT_EQ(0u, mesh.nodes.count(a));
            EXPECT_NE(MA, a);
        }
        for (const KWZNodePtr& b : joinedB)
            EXPECT_EQ(0u, mesh.nodes.count(b));
        // The joined copies go and one new node per side comes in: the duplicate row loses 3 + 3
        // and gains 2, a drop of four, while the single-copy row keeps its count.
        EXPECT_EQ(nodeCount - joinedA.size() - joinedB.size() + 2, mesh.nodes.size());
        // Index 0 is where the copy stood, so the new node takes over its slot and the corner
        // order of the triangle is kept.
        EXPECT_EQ(0, s.Element(1)->GetNodeIndex(MA));
        EXPECT_EQ(0, s.Element(2)->GetNodeIndex(MB));
        // Domain 3 keeps its lone side-A copy.
        EXPECT_EQ(1u, mesh.nodes.count(s.Node(21)));
        EXPECT_EQ(s.Node(21), s.domain[2]->sideANodes[p]);
        if (c.secondDomain) {
            EXPECT_EQ(MA, s.domain[1]->sideANodes[p]);
            EXPECT_EQ(MB, s.domain[1]->sideBNodes[p]);
            EXPECT_EQ(0, s.Element(3)->GetNodeIndex(MA));
            EXPECT_EQ(0, s.Element(4)->GetNodeIndex(MB));
            EXPECT_EQ(1u, s.domain[1]->nodes.count(MA));
        }
        if (c.duplicate) {
            EXPECT_EQ(0, s.Element(6)->GetNodeIndex(MA));
            EXPECT_EQ(0, s.Element(7)->GetNodeIndex(MB));
            // A duplicate's own entries are not followed.
            EXPECT_EQ(s.Node(31), s.domain[1]->sideANodes[s.Node(102)]);
        }
        // The duplicate row joins three copies per side from two domains and expects three
        // entries, so the owner list of a new node has one entry per joined copy and may repeat a
        // domain.
        const std::size_t copiesPerSide = joinedA.size();
        EXPECT_EQ(copiesPerSide, mesh.nodeDomains[MA].size());
        EXPECT_EQ(copiesPerSide, mesh.nodeDomains[MB].size());
        expectConsistentPinchTables(mesh);
    }
}

TEST(PinchNodes, TwoCopiesWithACommonNeighbourShareOneNewEdge)
{
    SubstituteScene s = pinchScene();
    KWZRuvVolMesh& mesh = *s.mesh;
    const KWZNodePtr p = s.Node(100), c = s.Node(3);
    mesh.nodeDomains[p] = {s.domain[0], s.domain[1]};
    // Both edges are fetched before the join, because their handles are needed afterwards as keys
    // to show that the old entries were emptied.
    const KWZEdgePtr old1 = s.MeshEdge(1, 3), old2 = s.MeshEdge(11, 3);
    mesh.MergePinchNodes();
    const KWZNodePtr MA = s.domain[0]->sideANodes[p];
    const KWZEdgePtr shared = s.MeshEdge(MA, c);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared, SubstituteScene::ElementEdge(s.Element(1), MA, c));
    EXPECT_EQ(shared, SubstituteScene::ElementEdge(s.Element(3), MA, c));
    // Edges (1, 3) and (11, 3) both become (MA, c), so the elements and domains of the two must be
    // united under the one new edge.
    EXPECT_EQ((KWZElementSet{s.Element(1), s.Element(3)}), mesh.edgeElements[shared]);
    EXPECT_EQ((KWZDomainList{s.domain[0], s.domain[1]}), mesh.edgeDomains[shared]);
    EXPECT_TRUE(mesh.edgeElements[old1].empty());
    EXPECT_TRUE(mesh.edgeElements[old2].empty());
    EXPECT_EQ(0u, mesh.nodeEdges[c].count(old1) + mesh.nodeEdges[c].count(old2));
    // (MA, c), (MA, 4) and (MA, 14).
    EXPECT_EQ(3u, mesh.nodeEdges[MA].size());
    for (const KWZDomainPtr& d : {s.domain[0], s.domain[1]}) {
        EXPECT_EQ(1u, d->edges.count(shared));
        EXPECT_EQ(1u, d->nodeEdges[c].count(shared));
    }
    expectConsistentPinchTables(mesh);
}

TEST(PinchNodes, NoPinchNodeOrNoDomainAtItLeavesTheMeshUnchanged)
{
    // The join needs both a listed pinch node and domains recorded for it; each pass takes away
    // one of the two.
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        SubstituteScene s = pinchScene();
        KWZRuvVolMesh& mesh = *s.mesh;
        if (listed) {
            // Listed, but no domain holds the pinch node.
            mesh.nodeDomains.erase(s.Node(100));
        } else {
            mesh.pinchNodes.clear();
            mesh.nodeDomains[s.Node(100)] = {s.domain[0], s.domain[1]};
        }
        const KWZNodeSet nodesBefore = mesh.nodes;
        const KWZEdgeHashSet edgesBefore = mesh.edges;
        mesh.MergePinchNodes();
        EXPECT_EQ(nodesBefore, mesh.nodes);
        EXPECT_EQ(edgesBefore.size(), mesh.edges.size());
        // Equal sizes plus every old edge still present mean that no edge was added or removed.
        for (const KWZEdgePtr& g : edgesBefore)
            EXPECT_EQ(1u, mesh.edges.count(g));
        EXPECT_EQ(s.Node(1), s.domain[0]->sideANodes[s.Node(100)]);
        EXPECT_EQ(0, s.Element(1)->GetNodeIndex(s.Node(1)));
    }
}
