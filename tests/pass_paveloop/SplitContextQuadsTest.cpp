// Quadrilaterals of a paving context split into triangles, and the
// perimeter of a closed planar loop.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Mesh2DContext.h"
#include "PlanarLoopTools.h"
#include "pass_paveloop.h"

namespace {

// Owns one context for the length of a test. The constructor numbers the points 1, 2, 3 and so on
// in the order given and loads them as boundary nodes of size 1.0; the destructor clears the mesh
// before it frees the context.
struct SplitContext {
    Mesh2DContext context;
    SplitContext(const std::vector<std::array<double, 2>>& points)
    {
        initMesh2DContext(&context);
        std::vector<int> ids;
        std::vector<double> u, v, sizes;
        for (const auto& p : points) {
            ids.push_back(static_cast<int>(ids.size()) + 1);
            u.push_back(p[0]);
            v.push_back(p[1]);
            sizes.push_back(1.0);
        }
        context.loadBoundaryNodes(static_cast<int>(ids.size()), ids.data(), u.data(), v.data(), sizes.data());
    }
    ~SplitContext()
    {
        context.clearMesh();
        freeMesh2DContext(&context);
    }
    // Appends straight to the element list without touching lastElementId or elementCount, so a
    // test has to set both by hand before it splits. A triangle passes count 3 and a 0 in the
    // fourth node slot.
    void add(int id, int count, std::array<int, 4> nodes, int tag)
    {
        Mesh2DElement e;
        e.id = id;
        e.nodeCount = count;
        for (int k = 0; k < 4; ++k)
            e.nodes[k] = nodes[static_cast<size_t>(k)];
        e.kind = tag;
        context.elements.push_back(e);
    }
};

std::array<int, 3> cornersOf(const Mesh2DElement& e) { return {e.nodes[0], e.nodes[1], e.nodes[2]}; }

// Nodes 1..4: a kite whose diagonal 2-4 (corners 1-3) is the better split;
// nodes 5..8 the same kite turned by one corner, split on its corners 0-2.
const std::vector<std::array<double, 2>> kKites = {{0, 0}, {1, -0.2}, {2, 0}, {1, 3},
                                                   {11, -0.2}, {12, 0}, {11, 3}, {10, 0}};

// The case names give corner positions, not node ids: {1, 2, 3, 4} cut on corners 1-3 gives 1-2-4
// and 2-3-4. Cut on 0-2 it would leave the sliver 1-2-3, 0.2 high over a base of 2. With an
// unknown node the split falls back to corners 0-2.
TEST(SplitContextQuadsTest, QuadrilateralsBecomeTwoTrianglesOnTheBetterDiagonal)
{
    const struct {
        const char* name;
        std::array<int, 4> quad;
        std::array<int, 3> first, second;
    } cases[] = {
        {"diagonal 1-3", {1, 2, 3, 4}, {1, 2, 4}, {2, 3, 4}},
        {"diagonal 0-2", {5, 6, 7, 8}, {5, 6, 7}, {5, 7, 8}},
        {"node 99 unknown", {1, 2, 3, 99}, {1, 2, 3}, {1, 3, 99}},
    };
    for (const auto& c : cases) {
        SplitContext split(kKites);
        // The counters start at 7 though the list holds one element, so the new id and count must
        // come from the counters and not from the list size: the first triangle keeps 7, the
        // second takes 7 + 1 = 8.
        split.context.lastElementId = 7;
        split.context.elementCount = 7;
        split.add(7, 4, c.quad, 2);
        EXPECT_EQ(splitContextQuads(&split.context), 0);
        ASSERT_EQ(split.context.elements.size(), 2u) << c.name;
        const Mesh2DElement& a = split.context.elements[0];
        const Mesh2DElement& b = split.context.elements[1];
        EXPECT_EQ(cornersOf(a), c.first) << c.name;
        EXPECT_EQ(cornersOf(b), c.second) << c.name;
        EXPECT_EQ(a.nodeCount, 3);
        EXPECT_EQ(b.nodeCount, 3);
        EXPECT_EQ(a.id, 7) << c.name;
        EXPECT_EQ(b.id, 8) << c.name;
        EXPECT_EQ(a.kind, 2);
        EXPECT_EQ(b.kind, 2);
        EXPECT_EQ(split.context.lastElementId, 8);
        EXPECT_EQ(split.context.elementCount, 8);
    }
}

// Triangles stay where they are; each quadrilateral's second triangle takes
// the next number in the order the quadrilaterals come.
TEST(SplitContextQuadsTest, TrianglesStayAndSecondTrianglesAreNumberedInOrder)
{
    SplitContext split(kKites);
    split.add(1, 3, {1, 2, 3, 0}, 0);
    split.add(2, 4, {5, 6, 7, 8}, 1);
    split.add(3, 3, {5, 7, 8, 0}, 0);
    split.add(4, 4, {1, 2, 3, 4}, 3);
    split.context.lastElementId = 4;
    split.context.elementCount = 4;
    EXPECT_EQ(splitContextQuads(&split.context), 0);
    std::vector<int> ids;
    for (const Mesh2DElement& e : split.context.elements) {
        ids.push_back(e.id);
        EXPECT_EQ(e.nodeCount, 3);
    }
    // Each second triangle sits directly behind its first: quadrilateral 2 becomes 2 and 5, which
    // pushes triangle 3 back one place, and quadrilateral 4 becomes 4 and 6.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 3, 4, 6}));
    EXPECT_EQ(split.context.lastElementId, 6);
    EXPECT_EQ(split.context.elementCount, 6);
    EXPECT_EQ(splitContextQuads(nullptr), 0);
}

TEST(LoopPerimeterTest, ClosedLoopPerimeterIncludesTheClosingSegment)
{
    const double su[4] = {0, 1, 1, 0};
    const double sv[4] = {0, 0, 1, 1};
    EXPECT_DOUBLE_EQ(loopPerimeter2D(4, su, sv), 4.0);
    const double tu[3] = {0, 3, 0};
    const double tv[3] = {0, 0, 4};
    // 3 + 5 + 4, where the last 4 is the segment from (0, 4) back to (0, 0).
    EXPECT_DOUBLE_EQ(loopPerimeter2D(3, tu, tv), 12.0);
}

}  // namespace
