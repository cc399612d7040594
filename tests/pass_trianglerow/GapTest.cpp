// Closing the triangular gap a row may leave next to its first corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TriangleRowFixtures.h"

namespace {

// Loop 1-4: a square of side 4; front 5-8: the square of side 2 inside it.
// The full row is eight triangles between them.
struct GapRow {
    std::unique_ptr<CPassLoopPaverObj> paver;
    PaveNodeList nodes;
    PaveElementList elements;
};

const std::vector<std::vector<int32_t>> kFullRow = {{1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6},
                                                    {3, 4, 8}, {3, 8, 7}, {4, 1, 5}, {4, 5, 8}};

GapRow gapRow(const std::vector<std::vector<int32_t>>& triangles, trirow::Pt node8 = {1.0, 3.0})
{
    GapRow row;
    row.paver = trirow::paverOver({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    trirow::registerLoop(*row.paver, row.nodes);
    const std::vector<trirow::Pt> front = {{1, 1}, {3, 1}, {3, 3}, node8};
    for (size_t k = 0; k < front.size(); ++k)
        row.paver->addNodeRecord(trirow::nodeRecord(static_cast<int32_t>(5 + k), front[k].u, front[k].v, 1.0, 0),
                                 1, row.nodes);
    for (const auto& t : triangles)
        row.elements.push_back(
            trirow::triangle(static_cast<int32_t>(row.elements.size()) + 1, t[0], t[1], t[2]));
    return row;
}

std::vector<std::vector<int32_t>> without(std::vector<std::vector<int32_t>> row,
                                          const std::vector<std::vector<int32_t>>& dropped)
{
    for (const auto& d : dropped)
        row.erase(std::find(row.begin(), row.end(), d));
    return row;
}

TEST(CloseGapTriangle, OneMissingTriangleIsClosedCounterClockwise)
{
    struct GapCase {
        const char* name;
        std::vector<std::vector<int32_t>> dropped;
        std::vector<int32_t> expected;  // the gap triangle as a set
    };
    const std::vector<GapCase> cases = {
        {"two open edges and a front edge", {{4, 5, 8}}, {4, 5, 8}},
        {"two open edges and a front edge at the start", {{1, 6, 5}}, {1, 5, 6}},
        {"two open edges and a loop edge", {{2, 3, 7}}, {2, 3, 7}},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        GapRow row = gapRow(without(kFullRow, c.dropped));
        EXPECT_EQ(0, closeGapTriangle(row.paver.get(), &row.nodes, &row.elements));
        ASSERT_EQ(8u, row.elements.size());
        const MeshElement2D& gap = row.elements.back();
        EXPECT_EQ(8, gap.id);
        EXPECT_EQ(3, gap.nodeCount);
        EXPECT_EQ(0, gap.kind);
        std::vector<int32_t> ids = {gap.nodes[0], gap.nodes[1], gap.nodes[2]};
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(c.expected, ids);
        EXPECT_GT(trirow::doubleArea(row.nodes, gap), 0.0);
    }
}

TEST(CloseGapTriangle, NothingToCloseAnswersByTheLastTriangleExamined)
{
    struct OpenCase {
        const char* name;
        std::vector<std::vector<int32_t>> triangles;
        int answer;
    };
    // Without 4-1-5 and 4-5-8 four edges stay open.  The walk runs back
    // from the last element: the first element's third edge decides.
    const auto twoGone = without(kFullRow, {{4, 1, 5}, {4, 5, 8}});
    auto startingAt165 = twoGone;
    std::rotate(startingAt165.begin(), startingAt165.begin() + 1, startingAt165.end());
    const std::vector<OpenCase> cases = {
        {"full row", kFullRow, 0},
        // First element 1-2-6: its edge 6-1 is met again in 1-6-5.
        {"two missing, first third edge shared", twoGone, 0},
        // First element 1-6-5: its edge 5-1 belongs to no other triangle.
        {"two missing, first third edge open", startingAt165, 1},
        {"empty row", {}, 0},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        GapRow row = gapRow(c.triangles);
        const size_t before = row.elements.size();
        EXPECT_EQ(c.answer, closeGapTriangle(row.paver.get(), &row.nodes, &row.elements));
        EXPECT_EQ(before, row.elements.size());
    }
}

TEST(CloseGapTriangle, AQuadrilateralEndsTheWalk)
{
    GapRow row = gapRow(without(kFullRow, {{4, 5, 8}}));
    MeshElement2D quad = trirow::triangle(8, 1, 2, 7);
    quad.nodeCount = 4;
    quad.nodes[3] = 6;
    row.elements.push_back(quad);
    EXPECT_EQ(0, closeGapTriangle(row.paver.get(), &row.nodes, &row.elements));
    EXPECT_EQ(8u, row.elements.size());
}

TEST(CloseGapTriangle, AGapTriangleTurnedTheWrongWayMovesItsBusiestNewNode)
{
    // Node 8 pulled across the line 4-5: the gap 4-5-8 comes out clockwise.
    // Nodes 5 and 8 (made by the row, kind 0) have four neighbours each;
    // the greater id moves, to the mean of 3, 7, 4 and 5: (2, 3).
    GapRow row = gapRow(without(kFullRow, {{4, 5, 8}}), {-0.5, 2.0});
    EXPECT_EQ(0, closeGapTriangle(row.paver.get(), &row.nodes, &row.elements));
    ASSERT_EQ(8u, row.elements.size());
    const MeshNode2D* moved = trirow::findNode(row.nodes, 8);
    ASSERT_NE(nullptr, moved);
    EXPECT_DOUBLE_EQ(2.0, moved->u);
    EXPECT_DOUBLE_EQ(3.0, moved->v);
    EXPECT_GT(trirow::doubleArea(row.nodes, row.elements.back()), 0.0);
    EXPECT_EQ(1, trirow::findNode(row.nodes, 5)->u);
}

TEST(CloseGapTriangle, AGapThatStaysInvertedFailsTheRow)
{
    // Nodes 5 and 8 as loop nodes (kind 7): nothing may move, and the
    // clockwise triangle is not left in the row.
    GapRow row = gapRow(without(kFullRow, {{4, 5, 8}}), {-0.5, 2.0});
    for (MeshNode2D& r : row.nodes)
        r.tag = 7;
    EXPECT_EQ(1, closeGapTriangle(row.paver.get(), &row.nodes, &row.elements));
    EXPECT_EQ(7u, row.elements.size());
    EXPECT_EQ(-0.5, trirow::findNode(row.nodes, 8)->u);
    EXPECT_EQ(1, closeGapTriangle(nullptr, &row.nodes, &row.elements));
}

TEST(CloseGapTriangle, ALoopOfThreeWithoutElementsIsFilledTheLoopsWay)
{
    // Only loop edges are left: the triangle follows the loop's sense.
    auto paver = trirow::paverOver({{0, 0}, {2, 0}, {0, 2}});
    PaveNodeList nodes;
    trirow::registerLoop(*paver, nodes);
    PaveElementList elements;
    EXPECT_EQ(0, closeGapTriangle(paver.get(), &nodes, &elements));
    ASSERT_EQ(1u, elements.size());
    EXPECT_DOUBLE_EQ(4.0, trirow::doubleArea(nodes, elements[0]));
}

}  // namespace
