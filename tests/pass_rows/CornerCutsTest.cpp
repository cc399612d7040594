// Part-row helpers: turning the loop to a run of new nodes, cutting sharp
// corners between new nodes, fixing a collapsed last quadrilateral.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PassRowsFixtures.h"
#include "pass_cornercuts.h"
#include "qor_error.h"

using namespace passrows;

namespace {

// P, Q, N with the corner at Q of `angle` degrees, legs lP and lN, the leg
// Q-N turned by `tilt` degrees from +u.
struct CutCorner {
    double P[2], Q[2] = {0.0, 0.0}, N[2];
    CutCorner(double angle, double lP, double lN, double tilt = 20.0)
    {
        N[0] = lN * std::cos(tilt * kPi / 180.0);
        N[1] = lN * std::sin(tilt * kPi / 180.0);
        // Interior on the left of P -> Q -> N: P lies angle degrees
        // counter-clockwise from N seen from Q.
        P[0] = lP * std::cos((tilt + angle) * kPi / 180.0);
        P[1] = lP * std::sin((tilt + angle) * kPi / 180.0);
    }
};

TEST(CornerCutTest, AcceptanceOfCuts)
{
    struct Case {
        double angle, lP, lN, tilt;
        int expected;
    };
    const Case cases[] = {
        {40.0, 1.0, 1.0, 20.0, 1},   // at most 45 degrees: always
        {44.0, 1.0, 1.0, 90.0, 1},   // even with a vertical leg
        {60.0, 1.0, 7.0, 20.0, 1},   // legs 1 and 7: ratio above 6
        {60.0, 7.0, 1.0, 20.0, 1},
        {60.0, 1.0, 1.0, 90.0, 0},   // the leg Q-N is vertical
        {60.0, 1.0, 5.0, 90.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.lP << " " << c.lN << " " << c.tilt);
        const CutCorner corner(c.angle, c.lP, c.lN, c.tilt);
        EXPECT_EQ(isCornerCutAcceptable(corner.P, corner.Q, corner.N, c.angle, 0.25), c.expected);
    }
}

TEST(CornerCutTest, LowCornerAboveAHorizontalLegIsCut)
{
    // A horizontal leg Q-N counts as no height: h = 0 < 0.25 r.
    const CutCorner corner(60.0, 1.0, 1.5, 0.0);
    EXPECT_EQ(isCornerCutAcceptable(corner.P, corner.Q, corner.N, 60.0, 0.25), 1);
}

// A loop of new nodes (band kind 1) with one corner Q (id 3) of `angle`.
struct CutLoop {
    std::unique_ptr<CPassLoopPaverObj> paver;
    std::vector<MeshNode2D> nodes;
    std::vector<MeshElement2D> elements;

    explicit CutLoop(double angle)
    {
        // Nodes 2, 3, 4 are the corner P, Q, N (new nodes); the old nodes 1
        // and 5 continue its legs straight on, so only Q is a sharp corner
        // between new nodes.  No leg is vertical or horizontal.
        const CutCorner c(angle, 1.0, 1.0, 20.0);
        const std::vector<int32_t> ids = {1, 2, 3, 4, 5};
        const std::vector<double> u = {3.0 * c.P[0], c.P[0], 0.0, c.N[0], 3.0 * c.N[0]};
        const std::vector<double> v = {3.0 * c.P[1], c.P[1], 0.0, c.N[1], 3.0 * c.N[1]};
        paver = paverOver(ids, u, v);
        for (int i = 0; i < 5; ++i)
            nodes.push_back(node(ids[i], u[i], v[i], i == 0 || i == 4 ? 0 : 1));
        elements.push_back(element(1, {1, 2, 3, 4}));
    }
};

TEST(CornerCutTest, EightyDegreesIsNeverCut)
{
    CutLoop loop(80.0);
    EXPECT_EQ(cutSharpRowCorners(loop.paver.get(), loop.elements, loop.nodes), 0);
    EXPECT_EQ(loop.elements.size(), 1u);
    EXPECT_EQ(loop.paver->m_nNodes, 5);
}

TEST(CornerCutTest, FortyDegreesIsCutThenTheCornerNodeLeavesTheLoop)
{
    CutLoop loop(40.0);
    EXPECT_EQ(cutSharpRowCorners(loop.paver.get(), loop.elements, loop.nodes), 0);
    // The cut corner's node Q (3) left the loop; the others keep their order.
    ASSERT_EQ(loop.paver->m_nNodes, 4);
    const std::vector<int32_t> left(loop.paver->m_NodeIds.begin(), loop.paver->m_NodeIds.begin() + 4);
    EXPECT_EQ(left, (std::vector<int32_t>{1, 2, 4, 5}));
    ASSERT_EQ(loop.elements.size(), 2u);
    const MeshElement2D& cut = loop.elements[1];
    EXPECT_EQ(cut.id, 2);
    EXPECT_EQ(cut.nodeCount, 3);
    EXPECT_EQ(cut.nodes[0], 2);
    EXPECT_EQ(cut.nodes[1], 3);
    EXPECT_EQ(cut.nodes[2], 4);
    EXPECT_EQ(cut.kind, 1);
    // Q's record took the place of N (P is new); N is now third on the loop.
    EXPECT_EQ(loop.nodes[2].id, 4);
    EXPECT_EQ(loop.nodes[2].u, loop.paver->m_U[2]);
    EXPECT_EQ(loop.nodes[2].aux0, -1);
}

TEST(CornerCutTest, NothingIsCutOutsideCrackCheckModeZero)
{
    CutLoop loop(40.0);
    loop.paver->m_iCrackCheck = 1;
    EXPECT_EQ(cutSharpRowCorners(loop.paver.get(), loop.elements, loop.nodes), 0);
    EXPECT_EQ(loop.elements.size(), 1u);
}

TEST(CornerCutTest, CutNodesMoveToTheirReplacement)
{
    auto paver = paverOver({7, 8, 9}, {0.0, 1.0, 2.0}, {0.0, 0.5, 0.0});
    paver->m_W[2] = 4.5;
    std::vector<MeshNode2D> nodes = {node(3, 5, 5, 1), node(8, 1, 1, 1), node(8, 2, 2, 1)};
    nodes[1].work = 77;
    const int32_t cut[2] = {8, 42};
    const int32_t replacement[2] = {9, 7};
    moveCutNodesToFront(2, cut, replacement, paver.get(), nodes);
    EXPECT_EQ(nodes[1].id, 9);
    EXPECT_EQ(nodes[1].u, 2.0);
    EXPECT_EQ(nodes[1].v, 0.0);
    EXPECT_EQ(nodes[1].size, 4.5);
    EXPECT_EQ(nodes[1].work, 0);
    EXPECT_EQ(nodes[1].aux0, -1);
    // Only the first record of the id moves; unknown ids change nothing.
    EXPECT_EQ(nodes[2].id, 8);
    EXPECT_EQ(nodes[0].id, 3);
}

TEST(CornerCutTest, LoopTurnsToTheStartOfANewRun)
{
    auto paver = paverOver({1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 1, 1, 1});
    for (int j = 0; j < 6; ++j)
        paver->m_W[j] = 10.0 + j;
    std::vector<MeshNode2D> nodes = {node(1, 0, 0, 0), node(2, 0, 0, 0), node(3, 0, 0, 1),
                                     node(4, 0, 0, 2), node(5, 0, 0, 1), node(6, 0, 0, -1)};
    int count = 0;
    EXPECT_EQ(rotateLoopToNewRun(paver.get(), nodes, &count), 0);
    // Node 3 occurs once: the count runs from it to the end of the loop.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<int32_t>(paver->m_NodeIds.begin(), paver->m_NodeIds.begin() + 6),
              (std::vector<int32_t>{3, 4, 5, 6, 1, 2}));
    EXPECT_EQ(paver->m_W[0], 12.0);
    EXPECT_EQ(paver->m_U[5], 1.0);
    // Already starting there: unchanged, count -1.
    EXPECT_EQ(rotateLoopToNewRun(paver.get(), nodes, &count), 0);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(paver->m_NodeIds[0], 3);
}

TEST(CornerCutTest, LoopOfOldNodesStaysUnrotated)
{
    auto paver = paverOver({1, 2, 3, 4}, {0, 1, 1, 0}, {0, 0, 1, 1});
    std::vector<MeshNode2D> nodes = {node(1, 0, 0, 0), node(2, 0, 0, -1), node(3, 0, 0, 0), node(4, 0, 0, 0)};
    int count = 0;
    EXPECT_EQ(rotateLoopToNewRun(paver.get(), nodes, &count), 1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(paver->m_NodeIds[0], 1);
    EXPECT_EQ(paver->m_NodeIds[3], 4);
}

TEST(CornerCutTest, CollapsedLastQuadBecomesATriangle)
{
    // The last quad (5, 6, 8, 7) is folded over itself (its corner
    // determinants change sign).
    std::vector<MeshNode2D> nodes = {node(1, 0, 0), node(2, 1, 0), node(3, 1, 1), node(4, 0, 1),
                                     node(5, 2, 0), node(6, 3, 0), node(7, 3, 1), node(8, 2, 1)};
    std::vector<MeshElement2D> elements = {element(1, {1, 2, 3, 4}), element(2, {2, 5, 7, 3}),
                                           element(3, {5, 6, 8, 7})};
    auto paver = paverOver({1, 2}, {0, 1}, {0, 0});
    // a = 7 (second-last node), z = 8 (last node).
    EXPECT_EQ(repairLastRowQuad(paver.get(), elements, nodes), 0);
    ASSERT_EQ(elements.size(), 3u);
    // The quad before takes 8 in place of 7.
    EXPECT_EQ(elements[1].id, 2);
    EXPECT_EQ(std::vector<int32_t>(elements[1].nodes, elements[1].nodes + 4), (std::vector<int32_t>{2, 5, 8, 3}));
    // The last quad became a triangle without 7, keeping its index.
    EXPECT_EQ(elements[2].id, 3);
    EXPECT_EQ(elements[2].nodeCount, 3);
    EXPECT_EQ(std::vector<int32_t>(elements[2].nodes, elements[2].nodes + 4), (std::vector<int32_t>{5, 6, 8, 0}));
    EXPECT_EQ(elements[2].kind, 1);

    // Marked off by either switch.
    std::vector<MeshElement2D> again = {element(1, {1, 2, 3, 4}), element(2, {2, 5, 7, 3}),
                                        element(3, {5, 6, 8, 7})};
    paver->m_iJoinerMode = 1;
    EXPECT_EQ(repairLastRowQuad(paver.get(), again, nodes), 0);
    EXPECT_EQ(again[2].kind, 0);
}

TEST(CornerCutTest, SoundLastQuadIsKept)
{
    std::vector<MeshNode2D> nodes = {node(1, 0, 0), node(2, 1, 0), node(3, 1, 1), node(4, 0, 1),
                                     node(5, 2, 0), node(6, 2, 1)};
    std::vector<MeshElement2D> elements = {element(1, {1, 2, 3, 4}), element(2, {2, 5, 6, 3})};
    auto paver = paverOver({1, 2}, {0, 1}, {0, 0});
    EXPECT_EQ(repairLastRowQuad(paver.get(), elements, nodes), 0);
    EXPECT_EQ(elements[1].nodeCount, 4);
    // A corner missing from the list answers 1.
    std::vector<MeshNode2D> unknown = {node(1, 0, 0), node(5, 2, 0), node(6, 2, 1)};
    std::vector<MeshElement2D> quads = {element(1, {1, 2, 3, 4}), element(2, {2, 5, 6, 3})};
    EXPECT_EQ(repairLastRowQuad(paver.get(), quads, unknown), 1);
}

TEST(CornerCutTest, NodeRecordLookupAndEndElements)
{
    MeshNode2D out = node(0, -1, -1);
    EXPECT_EQ(lookupNodeRecord(3, &out, {}), 1);
    std::vector<MeshNode2D> nodes = {node(3, 1, 2, 2), node(3, 5, 5)};
    EXPECT_EQ(lookupNodeRecord(3, &out, nodes), 0);
    EXPECT_EQ(out.u, 1.0);
    EXPECT_EQ(out.aux0, 2);

    EXPECT_FALSE(isNodeOutsideEndElements(5, {}));
    std::vector<MeshElement2D> elements;
    for (int e = 0; e < 8; ++e)
        elements.push_back(element(e + 1, {10 * e + 1, 10 * e + 2, 10 * e + 3}));
    EXPECT_FALSE(isNodeOutsideEndElements(23, elements));  // third element
    EXPECT_FALSE(isNodeOutsideEndElements(61, elements));  // seventh of eight: among the last three
    EXPECT_TRUE(isNodeOutsideEndElements(41, elements));   // fifth of eight
    EXPECT_TRUE(isNodeOutsideEndElements(99, elements));
}

}  // namespace
