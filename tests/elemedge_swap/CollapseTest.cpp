// Collapsing element edges, the fold tests that guard it and the
// post-processing helpers it uses.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SwapFixture.h"
#include "qor3dMeshPostProcess.h"

class CollapseTest : public FreeTriangleMeshTest {};

TEST_F(CollapseTest, InteriorEdgeRemovesTheReplacedNodeAndThreeElementEdges)
{
    fanOfSix();
    INode* centre = nodes[0];
    INode* keep = nodes[1];
    IElementEdge* edge = edgeOf(centre, keep);
    const int centreId = centre->queryId();
    ASSERT_EQ(elementEdgeCount(), 12);
    std::vector<IElementEdge*> onlyAtCentre;
    ASSERT_EQ(CUtilElementEdge::collapseElementEdge(edge, keep, onlyAtCentre), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(centreId), nullptr);
    EXPECT_EQ(elementEdgeCount(), 9);
    EXPECT_EQ(elementCount(), 4);
    // Every spoke but the collapsed one was the centre's alone.
    EXPECT_EQ(onlyAtCentre.size(), 5u);
    EXPECT_EQ(channel1().find("nElementEdgesRemoved"), std::string::npos);
}

TEST_F(CollapseTest, FoldedPairIsRefusedWithTheRejectingLine)
{
    // Two triangles at A-B meeting at a fold whose normals have cosine -0.9.
    INode* A = node(0, 0, 0);
    INode* B = node(1, 0, 0);
    INode* C = node(0.5, 1, 0);
    INode* D = node(0.5, 0.9, std::sqrt(1 - 0.81));
    tria(A, B, C);
    tria(B, A, D);
    IElementEdge* edge = edgeOf(A, B);
    EXPECT_NEAR(CUtilElementEdge::queryDihedralAngleCosine(edge), -0.9, 1e-9);
    std::vector<IElementEdge*> out;
    EXPECT_EQ(CUtilElementEdge::collapseElementEdge(edge, A, out), 1);
    EXPECT_EQ(elementCount(), 2);
    EXPECT_TRUE(isFiled(B));
    const std::string expected = " \t >>>>> bruteForceCollapseElementEdge : Rejecting Replace Node  " +
                                 std::to_string(B->queryId()) + " With Keep Node " + std::to_string(A->queryId()) +
                                 " dCosDihedralAngle = -0.9 \n";
    EXPECT_NE(channel1().find(expected), std::string::npos);
}

TEST_F(CollapseTest, ThreeCommonNeighboursFailTheLinkCondition)
{
    // A and B share the neighbours C, D and E.
    INode* A = node(0, 0, 0);
    INode* B = node(1, 0, 0);
    INode* C = node(0.5, 1, 0);
    INode* D = node(0.5, -1, 0);
    INode* E = node(0.5, 0, 1);
    tria(A, B, C);
    tria(B, A, D);
    tria(A, C, E);
    tria(C, B, E);
    EXPECT_FALSE(qor3dMeshPostProcess::passesLinkCondition(edgeOf(A, B)));
    EXPECT_TRUE(qor3dMeshPostProcess::passesLinkCondition(edgeOf(A, D)));
    EXPECT_EQ(CUtilElementEdge::bruteForceCollapseElementEdge(edgeOf(A, B), B, A), 1);
    EXPECT_EQ(elementCount(), 4);
    EXPECT_TRUE(isFiled(B));
}

TEST_F(CollapseTest, NodeToKeepMustBeAnEndNode)
{
    fanOfSix();
    std::vector<IElementEdge*> out;
    EXPECT_EQ(CUtilElementEdge::collapseElementEdge(edgeOf(nodes[0], nodes[1]), nodes[3], out), 1);
    EXPECT_EQ(elementCount(), 6);
    // A free edge (one triangle) is not collapsed either.
    EXPECT_EQ(CUtilElementEdge::collapseElementEdge(edgeOf(nodes[1], nodes[2]), nodes[1], out), 1);
    EXPECT_EQ(elementCount(), 6);
}

// R at the origin with four triangles around it in the plane z = 0; the
// node to keep lies above R at height h.  Putting it in R's place tilts the
// triangles that do not use it by atan(sqrt(2) h).
class ReplacementFoldTest : public FreeTriangleMeshTest {
protected:
    void pyramid(double h, int triangles)
    {
        R = node(0, 0, 0);
        INode* ring[4] = {node(1, 0, 0), node(0, 1, 0), node(-1, 0, 0), node(0, -1, 0)};
        for (int k = 0; k < triangles; ++k)
            tria(R, ring[k], ring[(k + 1) % 4]);
        K = node(0, 0, h);
    }
    INode* R = nullptr;
    INode* K = nullptr;
};

TEST_F(ReplacementFoldTest, TurnOfSixtyDegreesOrMoreFolds)
{
    struct Case {
        double degrees;
        int triangles;
        bool folds;
    };
    for (const Case c : {Case{70, 4, true}, Case{55, 4, false}, Case{70, 3, false}}) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, " << c.triangles << " triangles");
        restart();
        fem = CFemFactory::getInstance();
        nodes.clear();
        pyramid(std::tan(c.degrees * M_PI / 180) / std::sqrt(2.0), c.triangles);
        EXPECT_EQ(CUtilElementEdge::wouldReplacementFold(K, R), c.folds);
    }
}

TEST_F(ReplacementFoldTest, FoldingReplacementIsRefusedByTheCollapse)
{
    // Keep is ring node 1 lifted so that the far triangles turn by 70
    // degrees when R moves onto it.
    R = node(0, 0, 0);
    const double h = std::tan(70 * M_PI / 180) / std::sqrt(2.0);
    INode* ring[4] = {node(1, 0, 0), node(0, 1, 0), node(-1, 0, 0), node(0, -1, 0)};
    for (int k = 0; k < 4; ++k)
        tria(R, ring[k], ring[(k + 1) % 4]);
    // A fifth triangle on the other side of ring 0 carries the kept node.
    K = node(0.2, 0.2, h);
    tria(R, ring[3], K);
    tria(R, K, ring[0]);
    IElementEdge* edge = edgeOf(R, K);
    ASSERT_NE(edge, nullptr);
    EXPECT_TRUE(CUtilElementEdge::wouldReplacementFold(K, R));
    EXPECT_EQ(CUtilElementEdge::bruteForceCollapseElementEdge(edge, R, K), 1);
    EXPECT_TRUE(isFiled(R));
    EXPECT_EQ(elementCount(), 6);
}

class PostProcessHelpersTest : public FreeTriangleMeshTest {};

TEST_F(PostProcessHelpersTest, EdgesOnlyAtTheReplacedNodeInIdOrder)
{
    fanOfSix();
    std::vector<IElementEdge*> out;
    qor3dMeshPostProcess::elementEdgesOnlyAtNode(nodes[0], nodes[1], out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](const IElementEdge* a, const IElementEdge* b) {
        return a->queryId() < b->queryId();
    }));
    for (int k = 2; k <= 6; ++k)
        EXPECT_NE(std::find(out.begin(), out.end(), edgeOf(nodes[0], nodes[static_cast<size_t>(k)])), out.end());
    // A node without element edges gives nothing.
    INode* loose = node(5, 5, 5);
    out.clear();
    qor3dMeshPostProcess::elementEdgesOnlyAtNode(loose, nodes[1], out);
    EXPECT_TRUE(out.empty());
}

TEST_F(PostProcessHelpersTest, OnlyInteriorTrivalentNodesAreRemoved)
{
    // D inside triangle ABC: three element edges and three elements.
    INode* A = node(0, 0, 0);
    INode* B = node(2, 0, 0);
    INode* C = node(1, 2, 0);
    INode* D = node(1, 0.7, 0);
    tria(A, B, D);
    tria(B, C, D);
    tria(C, A, D);
    // The corners have three element edges but only two elements.
    EXPECT_EQ(qor3dMeshPostProcessLEM::removeTrivalentNodes({A, B, C}, nullptr, 3), 0);
    EXPECT_EQ(elementCount(), 3);
    const int id = D->queryId();
    EXPECT_EQ(qor3dMeshPostProcessLEM::removeTrivalentNodes({D, D}, nullptr, 3), 1);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(id), nullptr);
    EXPECT_EQ(elementCount(), 1);
    EXPECT_NE(channel1().find(" \t .... qor3dMeshPostProcessLEM::removeTrivalentNodes node ID " + std::to_string(id) +
                              " \n"),
              std::string::npos);
}
