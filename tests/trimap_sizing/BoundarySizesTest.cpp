// The face's edges hand their sizes to the boundary nodes of the load-time
// map: real mesh edges over the reference host, along the sides of a grid.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../sizecontrol/SizeControlFixture.h"
#include "SizingFixtures.h"
#include "SurfaceSizeControl.h"

using namespace sizingtest;

namespace {

class BoundarySizes : public SizeControlTest {
protected:
    // A 3 x 3 grid map (nodes at integer points of [0, 2]^2) and lines in
    // two facet segments along its bottom (y = 0) and top (y = 2) sides.
    void SetUp() override
    {
        SizeControlTest::SetUp();
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(0.0, 0.0, 0.0);
        const int b = g.addVertex(2.0, 0.0, 0.0);
        const int c = g.addVertex(0.0, 2.0, 0.0);
        const int d = g.addVertex(2.0, 2.0, 0.0);
        bottom = g.addLine(a, b, 2);
        top = g.addLine(c, d, 2);
        use(std::move(g));
        host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
        setOption(2);
        map.reset(makeMap(grid(3, 3)));
        map->setRadii(std::vector<double>(9, 1e30));
        face.map = face.loadedMap = map.get();
        face.numNodes = 9;
        face.faceSize = 2.0;
    }

    void TearDown() override
    {
        map.reset();
        SizeControlTest::TearDown();
    }

    std::vector<double> sizes()
    {
        SurfaceSizeControl control(&face);
        std::vector<double> h(9, 0.0);
        EXPECT_EQ(control.getSizes(9, h.data()), 0);
        return h;
    }

    int bottom = 0, top = 0;
    std::unique_ptr<OpenSizeMap> map;
    StandInFace face;
};

TEST_F(BoundarySizes, FreelySizedEdgesSetTheirNodesAndTheInteriorIsSmoothed)
{
    // The bottom edge is unmarked (status -1) and takes part; the top one,
    // sized by its own mode or marked short, does not.
    setEdgeSize(bottom, 0.5);
    setEdgeSize(top, 0.5);
    IMeshEdge* held = meshEdge(top);
    held->setUniformSpacing(1);
    face.edges = {meshEdge(bottom), held};
    std::vector<double> h = sizes();
    for (int node : {0, 1, 2})
        EXPECT_DOUBLE_EQ(h[static_cast<size_t>(node)], 0.5) << node;
    for (int node : {3, 5, 6, 7, 8})
        EXPECT_DOUBLE_EQ(h[static_cast<size_t>(node)], 2.0) << node;
    // The only interior node, next to three changed nodes, is pulled down.
    EXPECT_GT(h[4], 0.5);
    EXPECT_LT(h[4], 2.0);

    held->setUniformSpacing(0);
    held->setShortEdgeStatus(1);
    h = sizes();
    for (int node : {6, 7, 8})
        EXPECT_DOUBLE_EQ(h[static_cast<size_t>(node)], 2.0) << node;
    held->setShortEdgeStatus(0);
    h = sizes();
    for (int node : {6, 7, 8})
        EXPECT_DOUBLE_EQ(h[static_cast<size_t>(node)], 0.5) << node;
}

TEST_F(BoundarySizes, SmallChangesLeaveTheInteriorAlone)
{
    // 2.0 -> 1.5 is below 0.6 of the size range 2.0 - 0.2.
    setEdgeSize(bottom, 1.5);
    face.edges = {meshEdge(bottom)};
    const std::vector<double> h = sizes();
    for (int node : {0, 1, 2})
        EXPECT_DOUBLE_EQ(h[static_cast<size_t>(node)], 1.5) << node;
    EXPECT_DOUBLE_EQ(h[4], 2.0);
}

TEST_F(BoundarySizes, ADistributionShorterThanTheTessellationSizesOnlyItsOwnPoints)
{
    // A frozen mesh of two nodes gives two sizes for three tessellation
    // points: the third point takes none.
    attributes.frozenEdges.insert(bottom);
    setEdgeSize(bottom, 0.5);
    ChainEdge* edge = chainEdge(bottom);
    edge->nodes = {node(9001, 0.0, 0.0, 0.5), node(9002, 2.0, 1.0, 0.5)};
    ASSERT_EQ(edge->querySizeControl()->freezeDistribution(), 0);
    ASSERT_EQ(edge->querySizeControl()->queryNumPoints(), 2);
    face.edges = {edge};
    const std::vector<double> h = sizes();
    EXPECT_DOUBLE_EQ(h[0], 0.5);
    EXPECT_DOUBLE_EQ(h[1], 0.5);
    EXPECT_DOUBLE_EQ(h[2], 2.0);
}

}  // namespace
