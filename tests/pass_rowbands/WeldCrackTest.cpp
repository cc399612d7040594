// Closing the cracks of a weld-row band with triangles, each logged on
// report channel 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mesh2DContext.h"
#include "ReportCaptureTestBase.h"
#include "mutPolygonOrientation.h"
#include "pass_weldcracks.h"
#include "qorEdgeMultimap.h"

namespace {

class WeldCrackTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        initMesh2DContext(&context);
        context.setupFace(0, 10.0, 2.0, 5.0, 1);
        context.elementShape = 4;
    }
    void TearDown() override
    {
        context.clearMesh();
        freeMesh2DContext(&context);
        ReportCaptureTestBase::TearDown();
    }

    // An empty mesh numbered from 1 again.
    void freshMesh()
    {
        context.clearMesh();
        freeMesh2DContext(&context);
        initMesh2DContext(&context);
        context.setupFace(0, 10.0, 2.0, 5.0, 1);
        context.elementShape = 4;
    }
    void addNodes(const std::vector<std::array<double, 2>>& points)
    {
        for (const auto& p : points) {
            int id = 0;
            int tag = 7;
            double u = p[0], v = p[1], size = 1.0;
            context.nodeAccess(0, &id, &tag, &u, &v, &size);
        }
    }
    void addQuad(int a, int b, int c, int d)
    {
        ASSERT_EQ(context.addQuad(&a, &b, &c, &d, 0), 0);
    }
    static EdgeMultimap ring(const std::vector<int>& ids)
    {
        EdgeMultimap map;
        edgeMapMarkLoopEdges(static_cast<int>(ids.size()), ids.data(), map);
        return map;
    }
    static int countLines(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    // A band of four quadrilaterals between the square 1-4 (side 4) and the
    // square 5-8 (side 2); node 9 lies in the inner square above the middle
    // of its bottom side, node 10 on the right of it.
    void squareBand()
    {
        addNodes({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}, {2, 1.5}, {2.5, 1.5}});
        addQuad(1, 2, 6, 5);
        addQuad(2, 3, 7, 6);
        addQuad(3, 4, 8, 7);
        addQuad(4, 1, 5, 8);
    }

    Mesh2DContext context;
};

TEST_F(WeldCrackTest, BandWithoutCracksIsLeftAlone)
{
    squareBand();
    EXPECT_EQ(closeWeldRowCracks(&context, ring({1, 2, 3, 4}), ring({5, 6, 7, 8})), 0);
    EXPECT_EQ(context.elements.size(), 4u);
    EXPECT_EQ(countLines(channel1(), "weldrow crack"), 0);
}

// The loop after the rows passes node 9 between 5 and 6: the element edge
// 5-6 is a crack, closed by one counter-clockwise triangle to 9.
TEST_F(WeldCrackTest, OneTriangleGapIsClosedCounterClockwise)
{
    squareBand();
    EXPECT_EQ(closeWeldRowCracks(&context, ring({1, 2, 3, 4}), ring({5, 9, 6, 7, 8})), 0);
    ASSERT_EQ(context.elements.size(), 5u);
    const Mesh2DElement& added = context.elements.back();
    ASSERT_EQ(added.nodeCount, 3);
    std::vector<int> nodes(added.nodes, added.nodes + 3);
    std::vector<int> sorted = nodes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{5, 6, 9}));
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        int id = nodes[static_cast<size_t>(k)];
        int tag = 0;
        double size = 0.0;
        ASSERT_EQ(context.nodeAccess(1, &id, &tag, &u[k], &v[k], &size), 0);
    }
    EXPECT_TRUE(mutIsPolygonCCW(3, u, v));
    const std::string log = channel1();
    EXPECT_EQ(countLines(log, "weldrow crack"), 1);
    const std::string line = "Created triangle with nodes  " + std::to_string(nodes[0]) + ", " +
                             std::to_string(nodes[1]) + ", " + std::to_string(nodes[2]) +
                             " to fill weldrow crack.\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
}

// Cracks whose ends share no neighbour (in the after map, or the before map
// for ends without neighbours there) stay open; the answer is still 0.
TEST_F(WeldCrackTest, CrackWithoutApexStaysOpen)
{
    struct Case {
        std::vector<int> after;
    };
    for (const Case& c : std::vector<Case>{{{5, 9, 10, 6, 7, 8}}, {{7, 8}}}) {
        freshMesh();
        squareBand();
        EXPECT_EQ(closeWeldRowCracks(&context, ring({1, 2, 3, 4}), ring(c.after)), 0);
        EXPECT_EQ(context.elements.size(), 4u);
        EXPECT_EQ(context.nodes.back().id, 10);
    }
    EXPECT_EQ(countLines(channel1(), "weldrow crack"), 0);
}

// A crack end with more than twenty neighbours in the loop map fails the
// closure instead of overrunning its neighbour list; twenty are fine.
TEST_F(WeldCrackTest, CrackEndWithMoreThanTwentyNeighboursFails)
{
    for (int neighbours : {20, 21}) {
        freshMesh();
        addNodes({{0, 0}, {1, 0}, {0, 1}});
        ASSERT_EQ(context.nodes.back().id, 3);
        int a = 1, b = 2, c = 3;
        ASSERT_EQ(context.addTriangle(&a, &b, &c), 0);
        EdgeMultimap after;
        for (int k = 0; k < neighbours; ++k)
            edgeMapAddEdge(after, 1, 100 + k);
        EXPECT_EQ(closeWeldRowCracks(&context, EdgeMultimap(), after), neighbours > 20 ? 1 : 0) << neighbours;
        EXPECT_EQ(context.elements.size(), 1u);
    }
}

TEST_F(WeldCrackTest, BoundaryEdgesAndLoopEdgeRemoval)
{
    squareBand();
    EdgeMultimap elementEdges, singleUse;
    EXPECT_EQ(collectMeshBoundaryEdges(context.nodes, context.elements, elementEdges, singleUse), 0);
    EXPECT_EQ(singleUse.size(), 8u);
    EXPECT_EQ(removeLoopEdges(singleUse, ring({1, 2, 3, 4}), ring({8, 7, 6, 5})), 0);
    EXPECT_TRUE(singleUse.empty());
    EXPECT_EQ(context.nodes.size(), 10u);
}

}  // namespace
