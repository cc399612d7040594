// Which cells stay: the core region of the front loops' offsets and the
// bridges' corridors, and the fallback by the joined contour.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>

#include "CartesianGridFixture.h"
#include "CartesianGridShapes.h"

namespace {

// Front loops one after the other and the joined contour.
struct FrontLoops {
    // Each entry of ends is the running point total after its loop, so it points one past that
    // loop's last point: an outer loop of 80 points and an inner one of 16 give 80 and 96.
    std::vector<int> ends, ids;
    std::vector<double> u, v;
    // The contour is kept apart from the loops because a bridged walk repeats points, which the
    // loop lists do not.
    std::vector<int> contourIds;
    std::vector<double> contourU, contourV;

    void addLoop(const PointLoop& loop)
    {
        ids.insert(ids.end(), loop.ids.begin(), loop.ids.end());
        u.insert(u.end(), loop.u.begin(), loop.u.end());
        v.insert(v.end(), loop.v.begin(), loop.v.end());
        // This must follow the inserts above, since the end is the number of ids once the loop is
        // in.
        ends.push_back(static_cast<int>(ids.size()));
    }
    void addContourPoint(const PointLoop& loop, int k)
    {
        contourIds.push_back(loop.ids[k]);
        contourU.push_back(loop.u[k]);
        contourV.push_back(loop.v[k]);
    }
    // The contour of one loop: the loop itself.
    void contourIsLoop(const PointLoop& loop)
    {
        for (int k = 0; k < loop.count(); ++k)
            addContourPoint(loop, k);
    }
    // Outer loop from position a round to a again, over to the inner loop's
    // position b, round it to b again (the walk closes back to the start).
    void contourJoins(const PointLoop& outer, int a, const PointLoop& inner, int b)
    {
        // The bound is inclusive, so the starting point is listed twice and the loop is closed
        // before the walk crosses the bridge. With 80 outer and 16 inner points the contour has 81
        // + 17 = 98 entries.
        for (int k = 0; k <= outer.count(); ++k)
            addContourPoint(outer, (a + k) % outer.count());
        for (int k = 0; k <= inner.count(); ++k)
            addContourPoint(inner, (b + k) % inner.count());
    }
    // Nodes and elements are edited in place: what remains in the two lists after the call is the
    // result, and the return value is only the answer code. The front itself is passed as plain
    // pointers and stays unchanged.
    int classify(double h, std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements) const
    {
        return classifyGridByOffsets(static_cast<int>(ends.size()), ends.data(), ids.data(), u.data(), v.data(),
                                     contourIds.data(), contourU.data(), contourV.data(),
                                     static_cast<int>(contourIds.size()), h, nodes, elements);
    }
};

struct CellProbe {
    // The text is printed when the probe fails, since all probes of a test share one call.
    const char* what;
    double u0, v0;
    bool kept;
};

// One tiny cell per probe at its point; which are kept.
void expectProbes(const FrontLoops& front, double h, const std::vector<CellProbe>& probes, int expectedAnswer = 0)
{
    // The cell side is a hundredth of h, so a cell lies wholly on one side of the tested limits
    // and its four nodes agree. Cell ids follow the order of adding from 1, hence the k + 1 in the
    // lookup below.
    LooseCells cells;
    for (const CellProbe& p : probes)
        cells.add(p.u0, p.v0, 0.01 * h);
    EXPECT_EQ(expectedAnswer, front.classify(h, cells.nodes, cells.elements));
    for (size_t k = 0; k < probes.size(); ++k)
        EXPECT_EQ(probes[k].kept, cells.kept(static_cast<int>(k) + 1)) << probes[k].what;
}

}  // namespace

// With h 1 the offset is 0.2, which leaves the region [0.2, 9.8] on both axes. A cell 0.1 from a
// side falls out and one 0.3 from it stays, also in the corner, where both offsets apply at once.
TEST(CartesianGridCells, OuterSquareShrinksByOneFifthCell)
{
    FrontLoops front;
    const PointLoop square = rectangleLoop(0.0, 0.0, 10.0, 10.0, 1.0, 1);
    front.addLoop(square);
    front.contourIsLoop(square);
    // A single loop has no bridge: the answer is 0.
    expectProbes(front, 1.0,
                 {{"0.1 inside the left side", 0.1, 3.0, false},
                  {"0.3 inside the left side", 0.3, 5.0, true},
                  {"0.1 below the top side", 4.0, 9.89, false},
                  {"0.3 inside the lower left corner", 0.3, 0.3, true},
                  {"outside", -0.5, 4.0, false},
                  {"centre", 5.0, 5.0, true}});
}

// The loop runs the other way round than in the test above, yet has to shrink and not grow.
// Points, cell size and probes all carry the same factor, so a fixed absolute tolerance in the
// classification would show up at 1e-4 or 1e4.
TEST(CartesianGridCells, ClockwiseOuterLoopAndOtherScalesGiveTheSameRegion)
{
    for (double scale : {1e-4, 1.0, 1e4}) {
        SCOPED_TRACE(scale);
        FrontLoops front;
        const PointLoop square = rectangleLoop(0.0, 0.0, 10.0 * scale, 10.0 * scale, scale, 1, true);
        front.addLoop(square);
        front.contourIsLoop(square);
        expectProbes(front, scale,
                     {{"0.1 inside", 0.1 * scale, 3.0 * scale, false},
                      {"0.3 inside", 0.3 * scale, 5.0 * scale, true}});
    }
}

TEST(CartesianGridCells, OnlyNodesAreTestedNotEdges)
{
    // An L-shaped loop: the notch [5, 10] x [5, 10] is cut out.
    PointLoop l;
    const double pts[6][2] = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    for (const auto& p : pts)
        l.add(p[0], p[1], 1.0);
    FrontLoops front;
    front.addLoop(l);
    front.contourIsLoop(l);
    std::vector<MeshNode2D> nodes;
    // The four nodes lie in the L, at least 0.5 from its sides, but the side from (7, 4.5) to
    // (4.5, 7) passes through (5.75, 5.75), which is in the notch. The cell must stay all the
    // same.
    const double cu[4] = {3.0, 7.0, 7.0, 4.5};
    const double cv[4] = {3.0, 3.0, 4.5, 7.0};
    MeshElement2D cell;
    // The element id and the node ids from 10 up differ from the list positions, so a cell's nodes
    // can only be found by id.
    cell.id = 5;
    cell.nodeCount = 4;
    for (int k = 0; k < 4; ++k) {
        MeshNode2D node;
        node.id = 10 + k;
        node.u = cu[k];
        node.v = cv[k];
        nodes.push_back(node);
        cell.nodes[k] = node.id;
    }
    std::vector<MeshElement2D> elements{cell};
    EXPECT_EQ(0, front.classify(1.0, nodes, elements));
    ASSERT_EQ(1u, elements.size());
    EXPECT_EQ(4u, nodes.size());
}

TEST(CartesianGridCells, InnerLoopGrowsIntoAHoleAndTheBridgeIntoACorridor)
{
    // Outer square [0, 20]^2, inner square [8, 12]^2 clockwise, bridge from
    // (10, 0) to (10, 8); with h 5 the hole is [7, 13]^2 and the corridor
    // 2.75 wide on either side.
    const PointLoop outer = rectangleLoop(0.0, 0.0, 20.0, 20.0, 1.0, 1);
    const PointLoop inner = rectangleLoop(8.0, 8.0, 4.0, 4.0, 1.0, 101, true);
    // The start value -1 marks a bridge end that was not found. The assertions below have to stop
    // the test then, because contourJoins would index its loop with -1 at the first step.
    int a = -1, b = -1;
    for (int k = 0; k < outer.count(); ++k)
        if (outer.u[k] == 10.0 && outer.v[k] == 0.0)
            a = k;
    for (int k = 0; k < inner.count(); ++k)
        if (inner.u[k] == 10.0 && inner.v[k] == 8.0)
            b = k;
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    FrontLoops front;
    front.addLoop(outer);
    front.addLoop(inner);
    front.contourJoins(outer, a, inner, b);
    // The offset is 5 / 5 = 1, so the outer region is [1, 19] and 19.5 falls out. At v 4 the
    // bridge runs along u 10: 11.5 is 1.5 away and within the 2.75 of the corridor, 12.9 is 2.9
    // away and clear of it.
    expectProbes(front, 5.0,
                 {{"inside the hole", 12.5, 10.0, false},
                  {"on the hole's side", 13.0, 10.0, false},
                  {"just outside the hole", 13.2, 10.0, true},
                  {"in the corridor", 11.5, 4.0, false},
                  {"past the corridor", 12.9, 4.0, true},
                  {"beyond the corridor's round end", 10.0, 14.9, true},
                  {"far from both", 17.0, 17.0, true},
                  {"near the outer loop", 19.5, 10.0, false}});
}

TEST(CartesianGridCells, InnerCircleBecomesAHoleOfOneFifthCellMore)
{
    const PointLoop outer = rectangleLoop(0.0, 0.0, 20.0, 20.0, 1.0, 1);
    const PointLoop circle = circleLoop(10.0, 10.0, 3.0, 72, 101, true);
    FrontLoops front;
    front.addLoop(outer);
    front.addLoop(circle);
    front.contourJoins(outer, 10, circle, 54);  // (10, 0) to (10, 7)
    // The hole's radius grows from 3 to about 3.2, so u 13.1 is dropped and 13.3 kept. The
    // corridor reaches 0.55 to either side of the bridge at h 1, which puts 10.3 inside it and
    // 10.7 outside.
    expectProbes(front, 1.0,
                 {{"inside the circle", 11.0, 10.0, false},
                  {"within 0.2 of the circle", 13.1, 10.0, false},
                  {"0.3 off the circle", 13.3, 10.0, true},
                  {"beside the bridge", 10.3, 4.0, false},
                  {"clear of the bridge", 10.7, 4.0, true}});
}

TEST(CartesianGridCells, OuterLoopNarrowerThanTheOffsetLeavesNoCell)
{
    // A strip 0.3 wide at h 1: shrunk by 0.2 from both sides nothing stays.
    FrontLoops front;
    const PointLoop strip = rectangleLoop(0.0, 0.0, 10.0, 0.3, 1.0, 1);
    front.addLoop(strip);
    front.contourIsLoop(strip);
    CellGrid grid(10, 1, 0.1);
    // An empty result is no failure at this level: the answer is still 0 and both lists are
    // emptied. It is the grid core that answers 1 when no cell is left.
    EXPECT_EQ(0, front.classify(1.0, grid.nodes, grid.elements));
    EXPECT_TRUE(grid.elements.empty());
    EXPECT_TRUE(grid.nodes.empty());
}

TEST(CartesianGridCells, KeptListsAreSortedAndDropUnusedNodes)
{
    FrontLoops front;
    const PointLoop square = rectangleLoop(0.0, 0.0, 10.0, 10.0, 1.0, 1);
    front.addLoop(square);
    front.contourIsLoop(square);
    // The grid spans -1 to 11 on both axes, so it overlaps the front on all sides and has both
    // cells to drop and cells to keep.
    CellGrid grid(12, 12, 1.0, -1.0, -1.0);
    // Reversing both lists first makes sure that ascending ids afterwards come from sorting and
    // not from the order of the input.
    std::reverse(grid.nodes.begin(), grid.nodes.end());
    std::reverse(grid.elements.begin(), grid.elements.end());
    EXPECT_EQ(0, front.classify(1.0, grid.nodes, grid.elements));
    // Nodes 1..9 on each axis stay: 8 x 8 cells, 9 x 9 nodes.
    ASSERT_EQ(64u, grid.elements.size());
    ASSERT_EQ(81u, grid.nodes.size());
    // The strict comparison also rules out an id listed twice.
    for (size_t k = 1; k < grid.elements.size(); ++k)
        EXPECT_LT(grid.elements[k - 1].id, grid.elements[k].id);
    for (size_t k = 1; k < grid.nodes.size(); ++k)
        EXPECT_LT(grid.nodes[k - 1].id, grid.nodes[k].id);
    for (const MeshNode2D& node : grid.nodes) {
        EXPECT_GE(node.u, 1.0 - 1e-12);
        EXPECT_LE(node.u, 9.0 + 1e-12);
    }
}

TEST(CartesianGridCells, PolygonFallbackKeepsCellsInsideTheContourAndOutOfHoles)
{
    const PointLoop outer = rectangleLoop(0.0, 0.0, 10.0, 10.0, 1.0, 1);
    const PointLoop hole = rectangleLoop(4.0, 4.0, 2.0, 2.0, 1.0, 50);
    // Record 0 is the outer contour and the one after it a hole. The records only point into the
    // loops' vectors, so the loops must outlive the call; the casts are needed because the
    // record's pointers are not const.
    LoopRecord2D polygons[2];
    const PointLoop* loops[2] = {&outer, &hole};
    for (int p = 0; p < 2; ++p) {
        polygons[p].iNodeCount = loops[p]->count();
        polygons[p].piIds = const_cast<int*>(loops[p]->ids.data());
        polygons[p].pdU = const_cast<double*>(loops[p]->u.data());
        polygons[p].pdV = const_cast<double*>(loops[p]->v.data());
        polygons[p].pdSizes = const_cast<double*>(loops[p]->sizes.data());
    }
    struct Case {
        const char* what;
        double u0, v0;
        bool kept;
    };
    const Case cases[] = {{"well inside", 2.0, 2.0, true},   {"within the tolerance of the side", 0.3, 2.0, false},
                          {"past the tolerance", 0.5, 2.0, true}, {"in the hole", 4.5, 4.5, false},
                          {"near the hole", 3.7, 4.5, false},     {"outside", 11.0, 2.0, false}};
    LooseCells cells;
    for (const Case& c : cases)
        cells.add(c.u0, c.v0, 0.01);
    // With the tolerance 0.4 a cell must keep that distance from the outer side and from the hole
    // alike: u 0.3 is too near the left side, 0.5 is not, and 3.7 is only 0.3 from the hole's side
    // at 4.
    EXPECT_EQ(0, classifyGridByPolygon(2, polygons, 0.4, cells.nodes, cells.elements));
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(cases[k].kept, cells.kept(static_cast<int>(k) + 1)) << cases[k].what;
    for (size_t k = 1; k < cells.nodes.size(); ++k)
        EXPECT_LT(cells.nodes[k - 1].id, cells.nodes[k].id);
    // The probe cells share no nodes, so four nodes per kept cell means that the nodes of the
    // dropped cells are gone too.
    EXPECT_EQ(4 * cells.elements.size(), cells.nodes.size());
}

TEST(CartesianGridCells, ShapesAreValidatedAndBuffersFollowTheirStrategy)
{
    // An open counter-clockwise point list comes out closed and clockwise.
    GridPolygonShape shape;
    makePolygonShape(shape, {{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    ASSERT_EQ(1u, shape.size());
    EXPECT_TRUE(boost::geometry::is_valid(shape.front()));
    // Boost's area is signed and positive for a ring in the polygon type's own direction, so the
    // positive 8 confirms the reversal as well as the size.
    EXPECT_NEAR(8.0, boost::geometry::area(shape.front()), 1e-12);

    // Outward by 1 with round joins: the rectangle, its sides pushed out and
    // quarter circles at the corners.
    const GridShapeMultiPolygon grown = bufferPolygonShape(shape.front(), 1.0, 1.0, "flat");
    ASSERT_FALSE(grown.empty());
    const double pi = 3.14159265358979323846;
    // 8 + 12 + pi is about 23.14. The tolerance is wide because the round corners are made of
    // short straight pieces.
    EXPECT_NEAR(8.0 + 2.0 * (4.0 + 2.0) + pi, boost::geometry::area(grown), 0.05);
    const GridShapeMultiPolygon shrunk = bufferPolygonShape(shape.front(), -0.5, -0.5, "flat");
    ASSERT_FALSE(shrunk.empty());
    EXPECT_NEAR(3.0 * 1.0, boost::geometry::area(shrunk), 1e-9);
    // The rectangle is 2 high, so 1.5 taken from either side leaves nothing, and the result is
    // empty rather than turned inside out.
    EXPECT_TRUE(bufferPolygonShape(shape.front(), -1.5, -1.5, "flat").empty());

    // A segment of length 2 widened by 1: round ends add a full circle,
    // flat ends none.
    GridLineShape line;
    makeLineShape(line, {{0, 0}, {2, 0}});
    ASSERT_EQ(1u, line.size());
    EXPECT_NEAR(4.0 + pi, boost::geometry::area(bufferLineShape(line.front(), 1.0, 1.0, "round")), 0.05);
    EXPECT_NEAR(4.0, boost::geometry::area(bufferLineShape(line.front(), 1.0, 1.0, "flat")), 1e-9);
    // An end style other than the exact word "round" gives flat ends, here the plain 2 by 2
    // rectangle.
    EXPECT_NEAR(4.0, boost::geometry::area(bufferLineShape(line.front(), 1.0, 1.0, "rounded")), 1e-9);
    clearLineShape(line);
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(bufferLineShape(GridShapeLinestring(), 1.0, 1.0, "round").empty());

    // Holes come out counter-clockwise inside a clockwise outer ring.
    GridShapeRing outerRing{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The outer ring is given counter-clockwise and the hole clockwise, so both have to be
    // reversed. The first ring of the list is the outer one; the area is 100 - 4 = 96.
    GridShapeRing holeRing{{4, 4}, {4, 6}, {6, 6}, {6, 4}};
    makePolygonWithHoles(shape, {outerRing, holeRing});
    ASSERT_EQ(1u, shape.size());
    ASSERT_EQ(1u, shape.front().inners().size());
    EXPECT_TRUE(boost::geometry::is_valid(shape.front()));
    EXPECT_NEAR(96.0, boost::geometry::area(shape.front()), 1e-12);
}
