// Whole rows driven through the blender: numbering, shared row nodes and the
// closing of the row where it meets its beginning, on loops started at every
// node.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "FrontBlenderFixtures.h"

using namespace blendtest;

namespace {

// Every element has its nodes listed, positive area, no repeated node; new
// nodes carry dense ids from firstNewId on and the paver's next id follows.
void expectSoundRow(const RowRun& run, int n, int firstNewId, int expectedNewNodes, int expectedElements)
{
    ASSERT_EQ(run.result, 0) << "failed at front " << run.failedFront;
    EXPECT_EQ(static_cast<int>(run.elements.size()), expectedElements);
    ASSERT_EQ(static_cast<int>(run.nodes.size()), n + expectedNewNodes);
    std::set<int> ids;
    for (size_t k = n; k < run.nodes.size(); ++k)
        ids.insert(run.nodes[k].id);
    EXPECT_EQ(static_cast<int>(ids.size()), expectedNewNodes) << "a new id is given twice";
    if (!ids.empty()) {
        EXPECT_EQ(*ids.begin(), firstNewId);
        EXPECT_EQ(*ids.rbegin(), firstNewId + expectedNewNodes - 1);
    }
    EXPECT_EQ(run.paver->m_iNextNodeId, firstNewId + expectedNewNodes);
    for (size_t e = 0; e < run.elements.size(); ++e) {
        const MeshElement2D& element = run.elements[e];
        SCOPED_TRACE(testing::Message() << "element " << e);
        EXPECT_EQ(element.id, static_cast<int>(e) + 1);
        const double area = elementArea(run.nodes, element);
        EXPECT_TRUE(area > 1e-9) << "area " << area;
        std::set<int> corners(element.nodes, element.nodes + element.nodeCount);
        EXPECT_EQ(static_cast<int>(corners.size()), element.nodeCount);
    }
}

// An L-shaped loop: its reflex corner is a corner front with three new
// nodes and two quadrilaterals.
std::vector<LoopPoint> lShape(int start)
{
    std::vector<LoopPoint> points;
    for (int k = 0; k < 4; ++k) points.push_back({double(k), 0.0});
    for (int k = 0; k < 2; ++k) points.push_back({4.0, double(k)});
    for (int k = 0; k < 2; ++k) points.push_back({4.0 - k, 2.0});
    for (int k = 0; k < 2; ++k) points.push_back({2.0, 2.0 + k});
    for (int k = 0; k < 2; ++k) points.push_back({2.0 - k, 4.0});
    for (int k = 0; k < 4; ++k) points.push_back({0.0, 4.0 - k});
    std::rotate(points.begin(), points.begin() + start, points.end());
    return points;
}

class FrontBlenderSquareRow : public ::testing::TestWithParam<int> {};

TEST_P(FrontBlenderSquareRow, SixteenNodeSquareGivesTwelveQuadsInwardOneSize)
{
    const int start = GetParam();
    auto paver = makePaver(squareLoop(4, 1.0, start), 1.0);
    const RowRun run = runRow(paver.get());
    expectSoundRow(run, 16, 17, 8, 12);
    // The new nodes lie one size inside the square, on the grid.
    std::set<std::pair<int, int>> placed;
    for (size_t k = 16; k < run.nodes.size(); ++k) {
        const double u = run.nodes[k].u, v = run.nodes[k].v;
        EXPECT_NEAR(u, std::round(u), 1e-9);
        EXPECT_NEAR(v, std::round(v), 1e-9);
        placed.insert({static_cast<int>(std::lround(u)), static_cast<int>(std::lround(v))});
    }
    const std::set<std::pair<int, int>> ring = {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}};
    EXPECT_EQ(placed, ring);
    for (const MeshElement2D& element : run.elements)
        EXPECT_EQ(element.nodeCount, 4);
}

INSTANTIATE_TEST_SUITE_P(EveryStartNode, FrontBlenderSquareRow, ::testing::Range(0, 16));

TEST(FrontBlenderRows, FrontsPlacedByTheirOwnPave)
{
    for (int start : {0, 1, 2, 3}) {
        SCOPED_TRACE(start);
        auto paver = makePaver(squareLoop(4, 1.0, start), 1.0);
        const RowRun run = runRow(paver.get(), true);
        expectSoundRow(run, 16, 17, 8, 12);
    }
    auto paver = makePaver(lShape(8), 0.5);
    const RowRun run = runRow(paver.get(), true);
    ASSERT_EQ(run.result, 0) << "failed at front " << run.failedFront;
    expectSoundRow(run, 16, 17, static_cast<int>(run.nodes.size()) - 16, static_cast<int>(run.elements.size()));
}

TEST(FrontBlenderRows, LongSquareLoopAtTinyAndHugeScale)
{
    for (double h : {1.0e-4, 1.0, 1.0e4}) {
        SCOPED_TRACE(h);
        auto paver = makePaver(squareLoop(6, h, 3), h, 101);
        const RowRun run = runRow(paver.get());
        // 24 nodes: the next loop has 16, the row 20 quadrilaterals.
        expectSoundRow(run, 24, 125, 16, 20);
    }
}

class FrontBlenderReflexRow : public ::testing::TestWithParam<int> {};

TEST_P(FrontBlenderReflexRow, ReflexCornerRowIsSound)
{
    auto paver = makePaver(lShape(GetParam()), 0.5);
    const RowRun run = runRow(paver.get());
    ASSERT_EQ(run.result, 0) << "failed at front " << run.failedFront;
    int corners = 0;
    for (int c : run.classes)
        corners += c == 4 ? 1 : 0;
    EXPECT_EQ(corners, 1);
    const int n = paver->m_nNodes;
    const int added = static_cast<int>(run.nodes.size()) - n;
    ASSERT_GT(added, 0);
    expectSoundRow(run, n, n + 1, added, static_cast<int>(run.elements.size()));
    // The row covers the band between the loop and its new nodes: every loop
    // edge lies in exactly one element.
    for (int i = 0; i < n; ++i) {
        const int a = paver->m_NodeIds[i], b = paver->m_NodeIds[(i + 1) % n];
        int uses = 0;
        for (const MeshElement2D& element : run.elements)
            for (int k = 0; k < element.nodeCount; ++k)
                if (element.nodes[k] == a && element.nodes[(k + 1) % element.nodeCount] == b)
                    ++uses;
        EXPECT_EQ(uses, 1) << "loop edge " << a << "-" << b;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStartNode, FrontBlenderReflexRow, ::testing::Range(0, 16));

}  // namespace

namespace {

// A 6 x 6 square with a slit from (3, 0) up to (3, 2): the slit's nodes are
// passed twice under the same ids, its tip is a reversal.
struct SlitLoop {
    std::vector<LoopPoint> points;
    std::vector<int32_t> ids;
};

SlitLoop slitSquare()
{
    SlitLoop loop;
    int next = 1;
    auto add = [&](double u, double v, int id = 0) {
        loop.points.push_back({u, v});
        loop.ids.push_back(id ? id : next++);
    };
    for (int k = 0; k <= 3; ++k) add(k, 0.0);  // ids 1-4, 4 at the slit base
    add(3.0, 1.0);                             // 5
    add(3.0, 2.0);                             // 6, the tip
    add(3.0, 1.0, 5);
    add(3.0, 0.0, 4);
    for (int k = 4; k <= 6; ++k) add(k, 0.0);
    for (int k = 1; k <= 6; ++k) add(6.0, k);
    for (int k = 5; k >= 0; --k) add(k, 6.0);
    for (int k = 5; k >= 1; --k) add(0.0, k);
    return loop;
}

TEST(FrontBlenderRows, SlitLoopRowIsSound)
{
    const SlitLoop loop = slitSquare();
    auto paver = makePaver(loop.points, 1.0);
    const int n = paver->m_nNodes;
    for (int i = 0; i < n; ++i)
        paver->m_NodeIds[i] = loop.ids[i];
    paver->m_iNextNodeId = 100;
    const RowRun run = runRow(paver.get());
    ASSERT_EQ(run.result, 0) << "failed at front " << run.failedFront;
    int reversals = 0;
    for (int c : run.classes)
        reversals += c == 5 ? 1 : 0;
    EXPECT_EQ(reversals, 1);
    const int added = static_cast<int>(run.nodes.size()) - n;
    expectSoundRow(run, n, 100, added, static_cast<int>(run.elements.size()));
}

}  // namespace
