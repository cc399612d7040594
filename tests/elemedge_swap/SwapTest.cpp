// Swapping the diagonal of two triangles: the 3-D acceptance test and the
// 3-D swap.
#include <algorithm>
#include <string>
#include <vector>

#include "SwapFixture.h"

namespace {

struct QuadCase {
    const char* name;
    std::array<double, 3> nab;  // opposite node of (A, B, N_AB)
    std::array<double, 3> nba;  // opposite node of (B, A, N_BA)
    bool strict;
    bool accepted;
    const char* line;  // expected on channel 1, or null for none of the lines
};

// A = (0, 0, 0), B = (1, 0, 0).
const QuadCase kQuadCases[] = {
    // Minimum angle 12.0 before, 9.0 after: a loss of 0.25 is accepted.
    {"twelveToNine", {0.1849, 0.1733, 0}, {0.8624, -1.2323, -0.3725}, false, true, "- SUCCESS \n"},
    // 20.0 before, 9.0 after: a loss of 0.55 is refused.
    {"twentyToNine", {1.0583, 0.3852, 0}, {-0.3608, -0.8563, 0.2548}, false, false, "-FAILURE\n"},
    // The same loss under the strict flag is refused without a line.
    {"twelveToNineStrict", {0.1849, 0.1733, 0}, {0.8624, -1.2323, -0.3725}, true, false, nullptr},
    // A flat pair whose swap lowers the minimum angle is refused even when
    // not strict.
    {"flatLoss", {0.5, 1, 0}, {0.5, -1, 0}, false, false, nullptr},
    // A pair folded onto itself without a face: unfolded by force.
    {"foldedOntoItself", {0.5, 1, 0}, {0.5, 0.4, 0.1}, false, true, "Force Swap to fix folded facets-new Edge"},
    // A fold of 120 degrees without a face is refused.
    {"foldWithoutFace", {0.5, 1, 0}, {0.5, 0.5, 0.866}, false, false, nullptr},
};

}  // namespace

class Is3DSwapOkTest : public FreeTriangleMeshTest {};

TEST_F(Is3DSwapOkTest, AnglesFoldsAndStrictness)
{
    for (const QuadCase& c : kQuadCases) {
        SCOPED_TRACE(c.name);
        restart();
        fem = CFemFactory::getInstance();
        nodes.clear();
        INode* A = node(0, 0, 0);
        INode* B = node(1, 0, 0);
        INode* C = node(c.nab[0], c.nab[1], c.nab[2]);
        INode* D = node(c.nba[0], c.nba[1], c.nba[2]);
        IElement* pair[2] = {tria(A, B, C), tria(B, A, D)};
        INode* keys[4] = {A, B, C, D};
        EXPECT_EQ(CUtilElementEdge::is3DSwapOk(edgeOf(A, B), nullptr, keys, pair, c.strict), c.accepted);
        const std::string log = channel1();
        if (c.line)
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("degenerate case"), std::string::npos) << log;
    }
}

TEST_F(Is3DSwapOkTest, RejectsADiagonalThatAlreadyExists)
{
    INode* A = node(0, 0, 0);
    INode* B = node(1, 0, 0);
    INode* C = node(0.5, 0.8, 0.1);
    INode* D = node(0.5, -0.8, 0.1);
    INode* X = node(2, 0, 1);
    IElement* pair[2] = {tria(A, B, C), tria(B, A, D)};
    tria(C, D, X);  // makes the element edge C-D
    INode* keys[4] = {A, B, C, D};
    IElementEdge* diagonal = edgeOf(C, D);
    ASSERT_NE(diagonal, nullptr);
    EXPECT_FALSE(CUtilElementEdge::is3DSwapOk(edgeOf(A, B), nullptr, keys, pair, false));
    const std::string expected = " \t\t is3DSwapOk - Rejecting swap for edgeID " + std::to_string(edgeOf(A, B)->queryId()) +
                                 " : ( " + std::to_string(A->queryId()) + ", " + std::to_string(B->queryId()) +
                                 ") the new edge to be created already exist as edge ID  " +
                                 std::to_string(diagonal->queryId()) + " :  (" + std::to_string(C->queryId()) + ", " +
                                 std::to_string(D->queryId()) + ") \n";
    EXPECT_NE(channel1().find(expected), std::string::npos);
}

class SwapElementEdge3DTest : public FreeTriangleMeshTest {
protected:
    // A = (0,0,0), B = (1,0,0), C = (0.5, 0.2, 0.05) and D = (0.5, -0.2, 0.05):
    // a long diagonal between two flat triangles; the swap improves them.
    void quad()
    {
        A = node(0, 0, 0);
        B = node(1, 0, 0);
        C = node(0.5, 0.2, 0.05);
        D = node(0.5, -0.2, 0.05);
        first = tria(A, B, C);
        second = tria(B, A, D);
    }
    INode *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
    IElement *first = nullptr, *second = nullptr;
};

TEST_F(SwapElementEdge3DTest, ReplacesThePairByTheOtherDiagonal)
{
    quad();
    IElement* created[2] = {};
    std::vector<IElement*> removed;
    const int edges = elementEdgeCount();
    ASSERT_EQ(CUtilElementEdge::swapElementEdge3D(edgeOf(A, B), nullptr, created, removed, false), 0);
    EXPECT_EQ(removed, (std::vector<IElement*>{first, second}));
    ASSERT_NE(created[0], nullptr);
    ASSERT_NE(created[1], nullptr);
    EXPECT_EQ(created[0]->queryKeyNodeVector(), (std::vector<INode*>{D, C, A}));
    EXPECT_EQ(created[1]->queryKeyNodeVector(), (std::vector<INode*>{C, D, B}));
    EXPECT_EQ(edgeOf(A, B), nullptr);
    ASSERT_NE(edgeOf(C, D), nullptr);
    EXPECT_EQ(countElementsOfElementEdge(edgeOf(C, D)), 2);
    EXPECT_EQ(elementEdgeCount(), edges);
    EXPECT_EQ(elementCount(), 2);
}

TEST_F(SwapElementEdge3DTest, LeavesBothTrianglesWhenTheSecondCannotBeDeleted)
{
    quad();
    // The second triangle is no longer filed in the mesh database: it cannot
    // be deleted, so the first must not be deleted either.
    CFeWorkSpace::getInstance()->removeElement(second->queryId());
    IElement* created[2] = {};
    std::vector<IElement*> removed;
    EXPECT_NE(CUtilElementEdge::swapElementEdge3D(edgeOf(A, B), nullptr, created, removed, false), 0);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(created[0], nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findElement(first->queryId()), first);
    ASSERT_NE(edgeOf(A, B), nullptr);
    EXPECT_EQ(countElementsOfElementEdge(edgeOf(A, B)), 2);
    EXPECT_EQ(edgeOf(C, D), nullptr);
    // The test unfiled it, so the test deletes it.
    ASSERT_EQ(second->release(false), 0);
    delete second;
}

TEST_F(SwapElementEdge3DTest, RefusesWhatTheAcceptanceTestRefuses)
{
    // A flat pair whose swap would lower the minimum angle.
    A = node(0, 0, 0);
    B = node(1, 0, 0);
    C = node(0.5, 1, 0);
    D = node(0.5, -1, 0);
    first = tria(A, B, C);
    second = tria(B, A, D);
    IElement* created[2] = {};
    std::vector<IElement*> removed;
    EXPECT_EQ(CUtilElementEdge::swapElementEdge3D(edgeOf(A, B), nullptr, created, removed, false), 1);
    EXPECT_TRUE(removed.empty());
    EXPECT_NE(edgeOf(A, B), nullptr);
    EXPECT_EQ(elementCount(), 2);
}

TEST_F(SwapElementEdge3DTest, PassesOnTheOrientationStatus)
{
    // Both triangles run the edge the same way.
    A = node(0, 0, 0);
    B = node(1, 0, 0);
    C = node(0.5, 0.2, 0.05);
    D = node(0.5, -0.2, 0.05);
    first = tria(A, B, C);
    second = tria(A, B, D);
    IElement* created[2] = {};
    std::vector<IElement*> removed;
    EXPECT_EQ(CUtilElementEdge::swapElementEdge3D(edgeOf(A, B), nullptr, created, removed, false), 1);
    EXPECT_EQ(elementCount(), 2);
}

TEST_F(SwapElementEdge3DTest, PlanarTestRefusesQuadrilateralsAndFreeEdges)
{
    A = node(0, 0, 0);
    B = node(1, 0, 0);
    C = node(0.5, 1, 0);
    D = node(1, -1, 0);
    INode* E = node(0, -1, 0);
    tria(A, B, C);
    INode* quadCorners[4] = {B, A, E, D};
    ASSERT_NE(fem->createQuad(quadCorners), nullptr);
    // No (u,v) is asked for: the answer is false before that.
    EXPECT_FALSE(CUtilElementEdge::isSwapAcceptableIn2D(edgeOf(A, B), nullptr));
    EXPECT_FALSE(CUtilElementEdge::isSwapAcceptableIn2D(edgeOf(A, C), nullptr));
}
