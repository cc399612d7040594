// The mapped meshing pass: cell split rules, the transfinite interior grid,
// its inner ring and cells, the boundary ring and strip patterns, and whole
// passes checked against what was asked (counts, node positions, areas,
// conformity).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "FreeMapContext.h"
#include "ReferenceHost.h"
#include "SM_alloc.h"
#include "TriangleMapAdapter.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor/qor.h"
#include "qorRunState.h"

namespace {

// A closed boundary loop held as parallel arrays: position i of ids, u and v describes one node,
// and the last node joins back to the first without being repeated. The corners are node ids
// rather than positions, so they stay valid when the loop is rotated.
struct Region {
    std::vector<int> ids;
    std::vector<double> u, v;
    std::vector<int> corners;  // corner ids, corner 0 first
};

// Emits the start point of the side but not its end, because the next side emits that point as its
// own start. Going from u = 0 to u = 1 in 4 intervals gives 0, 0.25, 0.5 and 0.75. Closing a loop
// this way leaves no doubled corner.
void appendSide(Region& r, double u0, double v0, double u1, double v1, int intervals)
{
    for (int i = 0; i < intervals; ++i) {
        const double t = static_cast<double>(i) / intervals;
        // The id is the loop position plus one, so ids start at 1 and 0 stays free to mark the
        // missing fourth node of a triangle.
        r.ids.push_back(static_cast<int>(r.ids.size()) + 1);
        r.u.push_back(u0 + t * (u1 - u0));
        r.v.push_back(v0 + t * (v1 - v0));
    }
}

// A four-sided region through p0..p3 (counter-clockwise) with m, n, m, n
// uniform intervals, ids 1 .. 2m + 2n from p0.
Region quadRegion(const double p[4][2], int m, int n)
{
    Region r;
    const int counts[4] = {m, n, m, n};
    for (int s = 0; s < 4; ++s) {
        // Must come before appendSide: the size plus one is the id that the side's first node is
        // about to get. With m = n = 4 the corners become 1, 5, 9 and 13.
        r.corners.push_back(static_cast<int>(r.ids.size()) + 1);
        appendSide(r, p[s][0], p[s][1], p[(s + 1) % 4][0], p[(s + 1) % 4][1], counts[s]);
    }
    return r;
}

// Sides 1 and 3 run along u with m intervals, sides 2 and 4 along v with n. The origin is corner 0
// and has id 1.
Region rectangle(double width, double height, int m, int n)
{
    const double p[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    return quadRegion(p, m, n);
}

// A three-sided region: first corner, apex, last corner (counter-clockwise),
// two sides of m intervals and a base of n.
Region triangleRegion(const double p[3][2], int m, int n)
{
    Region r;
    const int counts[3] = {m, m, n};
    // The order of the counts fixes the layout: the apex is the second corner, with id m + 1, and
    // the base begins at id 2m + 1. The loop has 2m + n nodes.
    for (int s = 0; s < 3; ++s) {
        r.corners.push_back(static_cast<int>(r.ids.size()) + 1);
        appendSide(r, p[s][0], p[s][1], p[(s + 1) % 3][0], p[(s + 1) % 3][1], counts[s]);
    }
    return r;
}

// Rotates the region's loop to begin at position k.
void rotateRegion(Region& r, int k)
{
    // The three arrays turn together so that each id keeps its point. The corner ids need no
    // change, since they name nodes and not positions.
    std::rotate(r.ids.begin(), r.ids.begin() + k, r.ids.end());
    std::rotate(r.u.begin(), r.u.begin() + k, r.u.end());
    std::rotate(r.v.begin(), r.v.begin() + k, r.v.end());
}

// A record set up as the classification leaves it for one mapped pass.
struct Record {
    FreeMapContext fmc;
    Region region;

    // Goes through the context's own setters where they are used and writes the corner and
    // interval fields directly, so a test can pass counts that contradict the loop. The default
    // first id of 1000 lies well above the ids of the small loops used here, which keeps new nodes
    // distinct from boundary nodes.
    Record(const Region& r, int m, int n, int kind, int nextId = 1000) : region(r)
    {
        const int count = static_cast<int>(r.ids.size());
        freeMapInitContext(count, r.ids.data(), &fmc);
        freeMapSetBoundaryUV(r.u.data(), r.v.data(), &fmc);
        freeMapSetMode(kind, &fmc);
        freeMapSetNextNodeId(nextId, &fmc);
        fmc.cornerCount = static_cast<int>(r.corners.size());
        for (size_t c = 0; c < r.corners.size(); ++c)
            fmc.cornerIds[c] = r.corners[c];
        fmc.intervalsM = m;
        fmc.intervalsN = n;
    }
    ~Record() { freeMapReleaseContext(&fmc); }
    // A member-by-member copy would share the context's raw array pointers, and the two
    // destructors would then release the same arrays twice.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    std::vector<int> element(int e) const
    {
        // Elements are packed with a stride of 3 for kind 3 and of 4 otherwise. In a quadrilateral
        // mesh a triangle still takes four slots, and its last slot is returned here as 0.
        const int per = fmc.elementKind == 3 ? 3 : 4;
        return std::vector<int>(fmc.elementNodes + per * e, fmc.elementNodes + per * (e + 1));
    }
};

// Sums the cross products of successive loop points and halves the total. The result is positive
// for a counter-clockwise loop; a 2 by 3 rectangle gives 6.
double regionArea(const Region& r)
{
    double a = 0.0;
    const size_t n = r.ids.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        a += r.u[i] * r.v[j] - r.u[j] * r.v[i];
    }
    return 0.5 * a;
}

// Checks the record's mesh against its region: every element positive,
// areas adding up to the region's, every boundary segment used once in its
// own direction, every other edge by exactly two elements in opposite
// directions.  Answers the number of triangles and quadrilaterals.
std::pair<int, int> checkMesh(const Record& rec)
{
    const FreeMapContext& fmc = rec.fmc;
    // Joins boundary and new nodes in one id lookup, so an element's corners can be resolved
    // without knowing which kind they are.
    std::map<int, std::pair<double, double>> at;
    for (size_t i = 0; i < rec.region.ids.size(); ++i)
        at[rec.region.ids[i]] = {rec.region.u[i], rec.region.v[i]};
    for (int i = 0; i < fmc.nodeCount; ++i) {
        // New nodes may not reuse a boundary id. The second point would overwrite the first in the
        // map and the areas below would be measured on the wrong geometry.
        EXPECT_EQ(at.count(fmc.nodeIds[i]), 0u) << "node id " << fmc.nodeIds[i] << " given twice";
        at[fmc.nodeIds[i]] = {fmc.nodeU[i], fmc.nodeV[i]};
    }
    // Counts each edge by its direction of travel. In a mesh of counter-clockwise elements, two
    // neighbours cross their common edge in opposite directions, so a count of 2 for one direction
    // shows an overlap or a flipped element.
    std::map<std::pair<int, int>, int> directed;
    double area = 0.0;
    int triangles = 0, quads = 0;
    for (int e = 0; e < fmc.elementCount; ++e) {
        EXPECT_EQ(fmc.elementNumbers[e], e + 1);
        std::vector<int> nodes = rec.element(e);
        // Drops the empty fourth slot first; otherwise node 0 would be looked up as a corner and
        // would add two false edges.
        if (nodes.size() == 4 && nodes[3] == 0)
            nodes.pop_back();
        (nodes.size() == 3 ? triangles : quads)++;
        double a = 0.0;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const int p = nodes[i], q = nodes[(i + 1) % nodes.size()];
            EXPECT_EQ(at.count(p), 1u) << "element " << e << " uses unknown node " << p;
            a += at[p].first * at[q].second - at[q].first * at[p].second;
            directed[{p, q}]++;
        }
        EXPECT_GT(0.5 * a, 1e-12) << "element " << e << " is not counter-clockwise";
        area += 0.5 * a;
    }
    // The tolerance scales with the region's area but never drops below 1e-9, so for regions of
    // area under 1 it is an absolute one.
    EXPECT_NEAR(area, regionArea(rec.region), 1e-9 * std::max(1.0, std::fabs(regionArea(rec.region))));
    std::set<std::pair<int, int>> boundary;
    const size_t n = rec.region.ids.size();
    // The pairs are stored in loop direction. An element lying inside a counter-clockwise loop
    // runs along its boundary edge in that same direction.
    for (size_t i = 0; i < n; ++i)
        boundary.insert({rec.region.ids[i], rec.region.ids[(i + 1) % n]});
    // An inner edge passes when each direction occurs once, which means exactly two elements share
    // it. Boundary segments skip the neighbour test and are looked up separately below, so one
    // that no element uses is reported too.
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice in one direction";
        if (boundary.count(edge) != 0)
            continue;
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u)
            << "edge " << edge.first << "-" << edge.second << " has no neighbour";
    }
    for (const auto& edge : boundary)
        EXPECT_EQ(directed.count(edge), 1u) << "boundary segment " << edge.first << "-" << edge.second << " not used";
    return {triangles, quads};
}

}  // namespace

// ---- Cell split rules ------------------------------------------------------

TEST(FreeMapCellRules, ConvexityTest)
{
    struct Case {
        const char* what;
        double u[4], v[4];
        int expected;
    };
    // The expected answer is 1 for a cell to be refused. The sliver has an area of 1e-8, under
    // 2^-23 (about 1.2e-7), while the 1e-3 square has 1e-6 and passes. The NaN case matters
    // because comparisons with NaN are false: a check written as "area too small" would let the
    // cell through.
    const Case cases[] = {
        {"unit square", {0, 1, 1, 0}, {0, 0, 1, 1}, 0},
        {"clockwise square", {0, 0, 1, 1}, {0, 1, 1, 0}, 1},
        {"three collinear corners", {0, 1, 2, 0}, {0, 0, 0, 1}, 1},
        {"reflex corner", {0, 2, 0.5, 0}, {0, 0, 0.5, 2}, 1},
        {"sliver of area below 2^-23", {0, 1, 1, 0}, {0, 0, 1e-8, 1e-8}, 1},
        {"NaN corner", {0, 1, NAN, 0}, {0, 0, 1, 1}, 1},
        {"small but sound cell at scale 1e-3", {0, 1e-3, 1e-3, 0}, {0, 0, 1e-3, 1e-3}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(freeMapCellDegenerate(c.u, c.v), c.expected) << c.what;
}

TEST(FreeMapCellRules, DiagonalByQuality)
{
    struct Case {
        const char* what;
        double u[4], v[4];
        int expected;
    };
    // The kite is 2 long and 0.2 wide, so its two diagonals differ by a factor of ten. Answer 1
    // belongs to a long 0-2 diagonal and 2 to a long 1-3 diagonal. The third case is the second
    // one numbered from its next corner, so the answer has to follow the numbering.
    const Case cases[] = {
        {"unit square: no preference", {0, 1, 1, 0}, {0, 0, 1, 1}, 0},
        {"long thin kite along 0-2", {0, 1, 2, 1}, {0, -0.1, 0, 0.1}, 1},
        {"the same kite along 1-3", {1, 2, 1, 0}, {-0.1, 0, 0.1, 0}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(freeMapChooseDiagonalByQuality(nullptr, c.u, c.v), c.expected) << c.what;
}

TEST(FreeMapCellRules, DiagonalByAspect)
{
    FreeMapContext fmc;
    freeMapInitContext(0, nullptr, &fmc);
    // Both cells are the same kite, 2 long and 0.1 wide, numbered one corner apart. Diagonal 0-2
    // is thus the long one in the first and the short one in the second.
    const double longU[4] = {0, 1, 2, 1}, longV[4] = {0, -0.05, 0, 0.05};
    const double shortU[4] = {1, 2, 1, 0}, shortV[4] = {-0.05, 0, 0.05, 0};
    // With the check off the answer is 0 even for the cell that is switched as soon as the check
    // is on.
    fmc.aspectCheck = 0;
    EXPECT_EQ(freeMapCheckDiagonalAspect(&fmc, longU, longV), 0);
    fmc.aspectCheck = 1;
    // Diagonal 0-2 is long and makes slivers: switch to 1-3.
    EXPECT_EQ(freeMapCheckDiagonalAspect(&fmc, longU, longV), 1);
    // Diagonal 0-2 makes a triangle of aspect 10 but is the shorter one.
    EXPECT_EQ(freeMapCheckDiagonalAspect(&fmc, shortU, shortV), 0);
    // Below the limit, set higher by the run.
    qorRunState::setMaxAspectRatio(50.0);
    // Cutting along 0-2 leaves triangles 2 long and 0.05 high, a ratio of 40. That is under the
    // new limit of 50, so the diagonal stays.
    EXPECT_EQ(freeMapCheckDiagonalAspect(&fmc, longU, longV), 0);
    freeMapReleaseContext(&fmc);
}

// ---- Interior grid, ring and cells -----------------------------------------

TEST(FreeMapGrid, CoonsPointBlendsSidesAndCorners)
{
    // Four points of three coordinates each: the corners of a 2 by 2 square, counter-clockwise
    // from the origin. The sides array holds one point per side in the same order: bottom, right,
    // top, left.
    const double corners[12] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
    const double sides[12] = {0.5, 0, 0, 2, 1, 0, 0.5, 2, 0, 0, 1, 0};
    double u = -1, v = -1, w = -1;
    int flag = 7;
    // The blend adds the two side interpolations and takes away the corner one. For u, bottom and
    // top give 0.5, left and right give 0.75 * 0 + 0.25 * 2 = 0.5, and the corners give 0.5, which
    // leaves 0.5. The answer is the running count passed in plus one, 41 to 42.
    EXPECT_EQ(freeMapCoonsPoint(2, 0.25, 0.5, corners, sides, &u, &v, &w, 41, &flag), 42);
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(u, 0.5, 1e-15);
    EXPECT_NEAR(v, 1.0, 1e-15);
    // In two dimensions the third coordinate is still written, so the -1 put there beforehand must
    // be gone.
    EXPECT_EQ(w, 0.0);
    // A dimension of 5 yields the origin instead of a blended point, yet the count still advances
    // from 0 to 1.
    EXPECT_EQ(freeMapCoonsPoint(5, 0.25, 0.5, corners, sides, &u, &v, &w, 0, &flag), 1);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);
}

TEST(FreeMapGrid, SquareFourByFourGivesQuarterPointsRingOfEightAndFourCells)
{
    Record rec(rectangle(1, 1, 4, 4), 4, 4, 4, 1000);
    FreeMapContext& fmc = rec.fmc;
    std::vector<int> ids = rec.region.ids;
    std::vector<double> u = rec.region.u, v = rec.region.v, w(ids.size(), 0.0);
    int placed = 0;
    int* grid = nullptr;
    ASSERT_EQ(freeMapInteriorGrid(16, ids.data(), u.data(), v.data(), w.data(), &fmc, &placed, &grid), 0);
    // Of 4 by 4 intervals, the grid takes the nodes strictly inside: (4 - 1) * (4 - 1) = 9.
    ASSERT_EQ(placed, 9);
    EXPECT_EQ(fmc.nodeCount, 9);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            const int g = r * 3 + k;
            EXPECT_EQ(grid[g], 1000 + g);
            EXPECT_EQ(fmc.nodeIds[g], 1000 + g);
            // Row r runs along side 1 (u), column k along side 2 (v).
            EXPECT_NEAR(fmc.nodeU[g], 0.25 * (r + 1), 1e-14);
            EXPECT_NEAR(fmc.nodeV[g], 0.25 * (k + 1), 1e-14);
        }
    int length = 0;
    int* ringIds = nullptr;
    double *ringU = nullptr, *ringV = nullptr, *ringW = nullptr;
    ASSERT_EQ(freeMapInnerRing(&fmc, grid, &length, &ringIds, &ringU, &ringV, &ringW), 0);
    ASSERT_EQ(length, 8);
    // The ring goes counter-clockwise round the grid: along the first column by rows (1000, 1003,
    // 1006), up the last row, and back. It leaves out the centre node 1004 and does not repeat its
    // first node.
    EXPECT_EQ(std::vector<int>(ringIds, ringIds + 8),
              (std::vector<int>{1000, 1003, 1006, 1007, 1008, 1005, 1002, 1001}));
    // Ring entry 3 is node 1007, row 2 and column 1, hence (0.75, 0.5). This shows that the
    // coordinates travel in ring order and not in grid order.
    EXPECT_NEAR(ringU[3], 0.75, 1e-14);
    EXPECT_NEAR(ringV[3], 0.5, 1e-14);
    EXPECT_EQ(ringW, nullptr);

    // The cell step is called directly here, so the test provides the element arrays itself. They
    // are sized for the whole region, 4 * 4 cells with four corners each, although the grid fills
    // just the first 4 cells.
    freeMapAllocInts(&fmc.elementNumbers, 16);
    freeMapAllocInts(&fmc.elementNodes, 64);
    freeMapAllocInts(&fmc.cornerOnGrid, 64);
    freeMapAllocInts(&fmc.cornerPosition, 64);
    int announced = 0;
    ASSERT_EQ(freeMapGridElements(&fmc, grid, &announced), 0);
    EXPECT_EQ(announced, 4);
    ASSERT_EQ(fmc.elementCount, 4);
    // Cell 0 goes from its grid node one row on, then one column on, then back, which is
    // counter-clockwise because rows run along u and columns along v. The positions 0, 3, 4, 1
    // index the grid array, as the on-grid flags of 1 say.
    EXPECT_EQ(rec.element(0), (std::vector<int>{1000, 1003, 1004, 1001}));
    EXPECT_EQ(std::vector<int>(fmc.cornerPosition, fmc.cornerPosition + 4), (std::vector<int>{0, 3, 4, 1}));
    EXPECT_EQ(std::vector<int>(fmc.cornerOnGrid, fmc.cornerOnGrid + 4), (std::vector<int>{1, 1, 1, 1}));
    // The centre node is used by all four cells.
    const int* centre = fmc.nodeElements + 5 * 4;
    EXPECT_EQ(std::vector<int>(centre, centre + 5), (std::vector<int>{4, 0, 1, 2, 3}));
    // The grid and the ring arrays were handed out through pointers and are not held by the
    // record, so the test frees them.
    SM_free(grid);
    SM_free(ringIds);
    SM_free(ringU);
    SM_free(ringV);
}

TEST(FreeMapGrid, OneRowGridAndRing)
{
    // M = 2, N = 5: one grid row of 4 nodes, the ring is that row, no cells.
    Record rec(rectangle(2, 5, 2, 5), 2, 5, 4, 1);
    FreeMapContext& fmc = rec.fmc;
    std::vector<int> ids = rec.region.ids;
    std::vector<double> u = rec.region.u, v = rec.region.v, w(ids.size(), 0.0);
    int placed = 0;
    int* grid = nullptr;
    ASSERT_EQ(freeMapInteriorGrid(14, ids.data(), u.data(), v.data(), w.data(), &fmc, &placed, &grid), 0);
    ASSERT_EQ(placed, 4);
    int length = 0;
    int* ringIds = nullptr;
    double *ringU = nullptr, *ringV = nullptr, *ringW = nullptr;
    freeMapInnerRing(&fmc, grid, &length, &ringIds, &ringU, &ringV, &ringW);
    // A single row has no inside to go round, so the ring is the row itself, run through once.
    // Going there and back would name the same nodes twice.
    ASSERT_EQ(length, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ringIds[i], grid[i]);
        EXPECT_NEAR(ringU[i], 1.0, 1e-14);
        EXPECT_NEAR(ringV[i], i + 1.0, 1e-14);
    }
    // The new ids continue after the largest boundary id when none is set.
    EXPECT_EQ(grid[0], 1);
    SM_free(grid);
    SM_free(ringIds);
    SM_free(ringU);
    SM_free(ringV);

    // The same region with a next id of 0, which stands for "not set". Numbering then follows the
    // 14 loop ids and gives 15 to 18. In the first record the 1 was taken as given, although the
    // boundary uses that id as well.
    Record rec2(rectangle(2, 5, 2, 5), 2, 5, 4, 0);
    ids = rec2.region.ids;
    ASSERT_EQ(freeMapInteriorGrid(14, ids.data(), u.data(), v.data(), w.data(), &rec2.fmc, &placed, &grid), 0);
    EXPECT_EQ(grid[0], 15);
    EXPECT_EQ(grid[3], 18);
    SM_free(grid);
}

TEST(FreeMapGrid, RotatesTheBoundaryToTheFirstCorner)
{
    Region region = rectangle(1, 1, 4, 4);
    rotateRegion(region, 6);  // begins inside side 2
    Record rec(region, 4, 4, 4, 50);
    FreeMapContext& fmc = rec.fmc;
    std::vector<int> ids = region.ids;
    std::vector<double> u = region.u, v = region.v, w(ids.size(), 0.0);
    int placed = 0;
    int* grid = nullptr;
    ASSERT_EQ(freeMapInteriorGrid(16, ids.data(), u.data(), v.data(), w.data(), &fmc, &placed, &grid), 0);
    // The loop was handed over beginning with id 7, while the corner ids still begin with 1. The
    // pass turns its boundary back to corner 0, so position 4 is corner 1 at (1, 0) again. Without
    // that turn the side counts would be laid off from the middle of a side.
    EXPECT_EQ(fmc.boundaryIds[0], 1);
    EXPECT_EQ(fmc.boundaryU[4], 1.0);
    EXPECT_EQ(fmc.boundaryV[4], 0.0);
    EXPECT_NEAR(fmc.nodeU[0], 0.25, 1e-14);
    EXPECT_NEAR(fmc.nodeV[0], 0.25, 1e-14);
    SM_free(grid);
}

TEST(FreeMapGrid, ZeroLengthSideFallsBackToUniformParameters)
{
    // Side 4 collapsed into one point: its parameters would be 0 everywhere.
    Region region = rectangle(1, 1, 2, 2);
    // Positions 6 and 7 are the start and the middle of side 4, and the side ends at position 0,
    // the origin. Moving both there gives it zero length, so dividing by the length would produce
    // NaN.
    region.u[7] = 0.0;
    region.v[7] = 0.0;
    region.u[6] = 0.0;
    region.v[6] = 0.0;
    Record rec(region, 2, 2, 4, 10);
    std::vector<int> ids = region.ids;
    std::vector<double> u = region.u, v = region.v, w(ids.size(), 0.0);
    int placed = 0;
    int* grid = nullptr;
    ASSERT_EQ(freeMapInteriorGrid(8, ids.data(), u.data(), v.data(), w.data(), &rec.fmc, &placed, &grid), 0);
    ASSERT_EQ(placed, 1);
    EXPECT_TRUE(std::isfinite(rec.fmc.nodeU[0]));
    EXPECT_TRUE(std::isfinite(rec.fmc.nodeV[0]));
    // The left side's parameter falls back to 1/2: the node lies at
    // (1/2, 1/2) (at height 0.388 with the degenerate parameter 0).
    EXPECT_NEAR(rec.fmc.nodeU[0], 0.5, 1e-14);
    // With s along side 1 and t along side 2, the blended height is t + s/2 - s * t. At t = 1/2
    // this is 1/2 whatever s is, so the uneven third side does not affect it.
    EXPECT_NEAR(rec.fmc.nodeV[0], 0.5, 1e-14);
    SM_free(grid);
}

TEST(FreeMapGrid, CountsThatDoNotFitTheBoundaryAreRefused)
{
    struct Case {
        const char* what;
        int m, n;
        int corner2;  // position of corner 2
    };
    // The two cases isolate separate checks. With 6 and 4 intervals, corner 2 does sit at position
    // 6 + 4 = 10, but the loop would need 20 nodes and has 16. With 4 and 4 the total fits, but
    // corner 2 belongs at position 8 and is put at 9.
    const Case cases[] = {
        {"counts larger than the boundary", 6, 4, 10},
        {"corner not where the counts put it", 4, 4, 9},
    };
    for (const Case& c : cases) {
        Region region = rectangle(1, 1, 4, 4);
        region.corners[2] = region.ids[c.corner2];
        Record rec(region, c.m, c.n, 4, 100);
        std::vector<int> ids = region.ids;
        std::vector<double> u = region.u, v = region.v, w(ids.size(), 0.0);
        int placed = 0;
        int* grid = nullptr;
        EXPECT_EQ(freeMapInteriorGrid(16, ids.data(), u.data(), v.data(), w.data(), &rec.fmc, &placed, &grid), 1)
            << c.what;
        // A refusal must leave nothing behind: no grid for the caller to free and no node arrays
        // in the record. The full meshing call on the same record then has to refuse it as well.
        EXPECT_EQ(grid, nullptr) << c.what;
        EXPECT_EQ(rec.fmc.nodeIds, nullptr) << c.what;
        EXPECT_EQ(freeMapMeshContext(&rec.fmc), 1) << c.what;
    }
}

TEST(FreeMapGrid, ThreeCornerRegionGrid)
{
    // Two sides of 3 intervals, base of 2: one grid row of 2 nodes, each on
    // the line joining corresponding nodes of the equal sides.
    const double p[3][2] = {{2, 0}, {1, 3}, {0, 0}};
    Record rec(triangleRegion(p, 3, 2), 3, 2, 4, 20);
    FreeMapContext& fmc = rec.fmc;
    std::vector<int> ids = rec.region.ids;
    std::vector<double> u = rec.region.u, v = rec.region.v, w(ids.size(), 0.0);
    int placed = 0;
    int* grid = nullptr;
    ASSERT_EQ(freeMapInteriorGrid(8, ids.data(), u.data(), v.data(), w.data(), &fmc, &placed, &grid), 0);
    ASSERT_EQ(placed, 2);
    // Side nodes at heights 1 and 2: (5/3, 1) - (1/3, 1) and (4/3, 2) - (2/3, 2).
    EXPECT_NEAR(fmc.nodeV[0], 1.0, 1e-12);
    EXPECT_NEAR(fmc.nodeV[1], 2.0, 1e-12);
    // The base has two intervals, so each new node lies halfway between the equal sides: (5/3 +
    // 1/3) / 2 = 1 and (4/3 + 2/3) / 2 = 1. Node 0 is the one nearer the base.
    EXPECT_NEAR(fmc.nodeU[0], 1.0, 1e-12);
    EXPECT_NEAR(fmc.nodeU[1], 1.0, 1e-12);
    int length = 0;
    int* ringIds = nullptr;
    double *ringU = nullptr, *ringV = nullptr, *ringW = nullptr;
    freeMapInnerRing(&fmc, grid, &length, &ringIds, &ringU, &ringV, &ringW);
    EXPECT_EQ(length, 2);
    SM_free(grid);
    SM_free(ringIds);
    SM_free(ringU);
    SM_free(ringV);
}

// ---- Whole passes ----------------------------------------------------------

TEST(FreeMapPass, BoxFaceTwoByThree)
{
    // The 2 x 3 face with edges meshed at 0.5: 4 and 6 intervals, 20 loop
    // nodes.  24 quadrilaterals, 12 of the 15 new nodes on the inner ring, 8
    // grid cells, the new nodes at the interior points of the 0.5 lattice.
    for (int kind : {4, 3}) {
        // New ids start at 21, right after the 20 loop ids, so below an id of 21 or more
        // identifies a new node.
        Record rec(rectangle(2, 3, 4, 6), 4, 6, kind, 21);
        int nodes = -1, elements = -1;
        ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
        EXPECT_EQ(nodes, 15);
        EXPECT_EQ(elements, kind == 4 ? 24 : 48);
        // Rounded lattice positions go into a set, so two nodes on the same point would make it
        // smaller than 15. The range check then rules out points on the boundary.
        std::set<std::pair<int, int>> lattice;
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(rec.fmc.nodeIds[i], 21 + i);
            const double su = rec.fmc.nodeU[i] / 0.5, sv = rec.fmc.nodeV[i] / 0.5;
            EXPECT_NEAR(su, std::round(su), 1e-12);
            EXPECT_NEAR(sv, std::round(sv), 1e-12);
            lattice.insert({static_cast<int>(std::round(su)), static_cast<int>(std::round(sv))});
        }
        EXPECT_EQ(lattice.size(), 15u);
        for (const auto& [a, b] : lattice) {
            EXPECT_TRUE(a >= 1 && a <= 3 && b >= 1 && b <= 5);
        }
        const auto [triangles, quads] = checkMesh(rec);
        EXPECT_EQ(quads, kind == 4 ? 24 : 0);
        EXPECT_EQ(triangles, kind == 4 ? 0 : 48);
        if (kind == 4) {
            // 8 grid cells with all corners on the grid, 16 ring cells.
            int gridCells = 0, ringNodes = 0;
            std::set<int> ring;
            // The order of the elements is relied on here: the (4 - 2) * (6 - 2) = 8 grid cells
            // come first and the 16 ring cells after them.
            for (int e = 0; e < 24; ++e) {
                int onGrid = 0;
                for (int c = 0; c < 4; ++c) {
                    onGrid += rec.fmc.cornerOnGrid[4 * e + c];
                    const int id = rec.element(e)[c];
                    if (e >= 8 && id >= 21)
                        ring.insert(id);
                }
                gridCells += (e < 8 && onGrid == 4);
                // Ring cells: two corners on the grid at most.
                if (e >= 8) {
                    EXPECT_LE(onGrid, 2);
                }
            }
            ringNodes = static_cast<int>(ring.size());
            EXPECT_EQ(gridCells, 8);
            EXPECT_EQ(ringNodes, 12);
        }
    }
}

TEST(FreeMapPass, Trapezoid)
{
    const double p[4][2] = {{0, 0}, {4, 0}, {3, 2}, {1, 2}};
    Record rec(quadRegion(p, 4, 2), 4, 2, 4, 13);
    int nodes = 0, elements = 0;
    ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
    EXPECT_EQ(elements, 8);
    ASSERT_EQ(nodes, 3);
    // Halfway up, the trapezoid reaches from 0.5 to 3.5, a width of 3. Four intervals of 0.75 put
    // the inner nodes at 1.25, 2 and 2.75.
    const double expected[3][2] = {{1.25, 1}, {2, 1}, {2.75, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rec.fmc.nodeIds[i], 13 + i);
        EXPECT_NEAR(rec.fmc.nodeU[i], expected[i][0], 1e-12);
        EXPECT_NEAR(rec.fmc.nodeV[i], expected[i][1], 1e-12);
    }
    const auto [triangles, quads] = checkMesh(rec);
    EXPECT_EQ(quads, 8);
    EXPECT_EQ(triangles, 0);
}

TEST(FreeMapPass, RingCellsOfFourByThree)
{
    // 10 ring cells (2M + 2N - 4), 4 of them corner cells with three
    // boundary nodes, each side cell with two consecutive ring nodes.
    Record rec(rectangle(4, 3, 4, 3), 4, 3, 4, 100);
    int nodes = 0, elements = 0;
    ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
    EXPECT_EQ(nodes, 6);
    EXPECT_EQ(elements, 12);
    std::set<int> boundary(rec.region.ids.begin(), rec.region.ids.end());
    int cornerCells = 0, sideCells = 0;
    // Starts at 2 because the 3 by 2 inner grid yields two cells of its own, and these precede the
    // ring.
    for (int e = 2; e < 12; ++e) {
        int onBoundary = 0;
        for (int id : rec.element(e))
            onBoundary += boundary.count(id) != 0;
        cornerCells += onBoundary == 3;
        sideCells += onBoundary == 2;
    }
    EXPECT_EQ(cornerCells, 4);
    EXPECT_EQ(sideCells, 6);
    checkMesh(rec);
}

TEST(FreeMapPass, RectanglesOfManyShapesAreConformingInQuadsAndTriangles)
{
    struct Case {
        int m, n;
        double width, height;
        int triangleAnswer;  // the pass's answer for triangles
    };
    // Cells whose doubled area falls below the absolute 2^-23 of the plane
    // are refused when cut into triangles: the 1e-4 part.
    const Case cases[] = {
        {2, 2, 1, 1, 0},     {2, 4, 1, 2, 0},   {4, 2, 3, 1, 0},     {3, 3, 1, 1, 0},
        {5, 3, 1e-4, 2e-4, 1}, {7, 9, 1e4, 3e4, 0}, {1, 1, 1, 1, 0},  {1, 5, 1, 5, 0},
        {5, 1, 5, 1, 0},     {3, 8, 2, 1, 0},   {12, 2, 6, 1, 0},    {2, 12, 1, 6, 0},
        {30, 20, 3, 2, 0},
    };
    for (const Case& c : cases) {
        for (int kind : {4, 3}) {
            SCOPED_TRACE(testing::Message() << c.m << " x " << c.n << " kind " << kind);
            Record rec(rectangle(c.width, c.height, c.m, c.n), c.m, c.n, kind, 5000);
            int nodes = 0, elements = 0;
            const int answer = freeMapRunPass(&rec.fmc, &nodes, &elements);
            if (kind == 3 && c.triangleAnswer != 0) {
                EXPECT_EQ(answer, c.triangleAnswer);
                // A refused pass has to report no elements, so a caller that reads the count alone
                // does not pick up a partly built mesh.
                EXPECT_EQ(elements, 0);
                continue;
            }
            ASSERT_EQ(answer, 0);
            EXPECT_EQ(nodes, (c.m - 1) * (c.n - 1));
            EXPECT_EQ(elements, c.m * c.n * (kind == 4 ? 1 : 2));
            const auto [triangles, quads] = checkMesh(rec);
            EXPECT_EQ(quads, kind == 4 ? c.m * c.n : 0);
            EXPECT_EQ(triangles, kind == 4 ? 0 : 2 * c.m * c.n);
        }
    }
}

TEST(FreeMapPass, SkewedQuadrilateralInTriangles)
{
    const double p[4][2] = {{0, 0}, {5, 0.5}, {6, 3}, {-0.5, 2}};
    Record rec(quadRegion(p, 6, 4), 6, 4, 3, 100);
    // Lets the aspect rule exchange diagonals on slanted cells. A diagonal is inside its own cell,
    // so an exchange must change neither the number of triangles nor the fit between neighbours.
    rec.fmc.aspectCheck = 1;
    int nodes = 0, elements = 0;
    ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
    EXPECT_EQ(elements, 48);
    checkMesh(rec);
}

TEST(FreeMapPass, StripOneByFive)
{
    for (int kind : {4, 3}) {
        Record rec(rectangle(1, 5, 1, 5), 1, 5, kind, 100);
        // Begins at -1 so that the expected 0 proves the pass wrote the count.
        int nodes = -1, elements = 0;
        ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
        EXPECT_EQ(nodes, 0);
        EXPECT_EQ(elements, kind == 4 ? 5 : 10);
        const auto [triangles, quads] = checkMesh(rec);
        EXPECT_EQ(quads, kind == 4 ? 5 : 0);
        if (kind == 4) {
            // Without inner nodes a cell spans the strip from one long side to the other: loop
            // positions 1, 2, 11 and 0, which are ids 2, 3, 12 and 1. In this case cornerPosition
            // refers to the boundary loop and not to a grid.
            EXPECT_EQ(rec.element(0), (std::vector<int>{2, 3, 12, 1}));
            EXPECT_EQ(std::vector<int>(rec.fmc.cornerPosition, rec.fmc.cornerPosition + 4),
                      (std::vector<int>{1, 2, 11, 0}));
        }
    }
}

TEST(FreeMapPass, NeedleGivesTipTriangleAndLadder)
{
    // Sides of 4 intervals meeting at the tip, base of 1.
    const double p[3][2] = {{1, 0}, {0.5, 4}, {0, 0}};
    for (int kind : {4, 3}) {
        Record rec(triangleRegion(p, 4, 1), 4, 1, kind, 100);
        // A region with a count of 1 and three corners needs to be told where its tip is; here
        // that is id 5, where the two long sides meet.
        rec.fmc.firstCornerNode = rec.region.corners[1];  // the tip
        int nodes = -1, elements = 0;
        ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
        EXPECT_EQ(nodes, 0);
        const auto [triangles, quads] = checkMesh(rec);
        if (kind == 4) {
            // Four steps from tip to base give one triangle at the tip and three quadrilaterals.
            // Cut into triangles they make 1 + 3 * 2 = 7.
            EXPECT_EQ(elements, 4);
            EXPECT_EQ(triangles, 1);
            EXPECT_EQ(quads, 3);
            EXPECT_EQ(rec.element(0)[0], rec.region.corners[1]);
        } else {
            EXPECT_EQ(elements, 7);
            EXPECT_EQ(triangles, 7);
        }
    }
}

TEST(FreeMapPass, FlatThreeCornerRegionIsAFanFromTheFirstCorner)
{
    // Equal sides of 1 interval from the apex, a base of 5 on an arc about
    // it: 3 elements about the first given corner (the apex), the middle one
    // a triangle (5 as triangles).
    Region region;
    const double pi = std::acos(-1.0);
    auto add = [&region](double u, double v) {
        region.ids.push_back(static_cast<int>(region.ids.size()) + 1);
        region.u.push_back(u);
        region.v.push_back(v);
    };
    // The loop starts at the 40 degree end of the arc, passes through the apex as id 2 and
    // continues from -40 degrees in steps of 16. The fifth interval, from 24 to 40 degrees, closes
    // back to id 1, so just five arc points are added below.
    add(3 * std::cos(40 * pi / 180), 3 * std::sin(40 * pi / 180));
    add(0, 0);
    for (int i = 0; i < 5; ++i) {
        const double a = (-40 + 16 * i) * pi / 180;
        add(3 * std::cos(a), 3 * std::sin(a));
    }
    region.corners = {1, 2, 3};
    for (int kind : {4, 3}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        Record rec(region, 1, 5, kind, 100);
        rec.fmc.firstCornerNode = 2;
        int nodes = 0, elements = 0;
        ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
        const auto [triangles, quads] = checkMesh(rec);
        if (kind == 4) {
            // Each quadrilateral takes two base intervals and the triangle takes one: 2 + 1 + 2 =
            // 5. The triangle is element 1, between the two, which the empty fourth slot confirms.
            EXPECT_EQ(elements, 3);
            EXPECT_EQ(quads, 2);
            ASSERT_EQ(triangles, 1);
            EXPECT_EQ(rec.element(1)[3], 0);
        } else {
            EXPECT_EQ(elements, 5);
        }
        int aboutApex = 0;
        for (int e = 0; e < elements; ++e) {
            const std::vector<int> nodesOf = rec.element(e);
            aboutApex += std::count(nodesOf.begin(), nodesOf.end(), 2) == 1;
        }
        if (kind == 4) {
            EXPECT_EQ(aboutApex, 3);
        } else {
            // A quadrilateral cut through the apex gives two triangles touching it, and cut the
            // other way just one. The choice of diagonal is left open, so 3 is the lower bound.
            EXPECT_GE(aboutApex, 3);
        }
    }
}

TEST(FreeMapPass, ThinThreeCornerRegionWithoutFirstCornerFails)
{
    const double p[3][2] = {{1, 0}, {0.5, 4}, {0, 0}};
    Record rec(triangleRegion(p, 4, 1), 4, 1, 4, 100);
    int nodes = 0, elements = 0;
    // The same needle meshes once its tip is named, so the missing first corner is what makes this
    // pass fail. The second record names a node that the loop of ids 1 to 9 does not contain.
    EXPECT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 1);  // firstCornerNode unset
    EXPECT_EQ(elements, 0);
    Record rec2(triangleRegion(p, 4, 1), 4, 1, 4, 100);
    rec2.fmc.firstCornerNode = 777;  // not on the boundary
    EXPECT_EQ(freeMapRunPass(&rec2.fmc, &nodes, &elements), 1);
}

TEST(FreeMapPass, ThreeCornerRegionsAreConforming)
{
    struct Case {
        int m, n;
    };
    const Case cases[] = {{2, 2}, {3, 2}, {2, 4}, {4, 3}, {4, 4}, {6, 5}, {3, 6}};
    const double p[3][2] = {{4, 0}, {2, 5}, {0, 0}};
    for (const Case& c : cases) {
        for (int kind : {4, 3}) {
            SCOPED_TRACE(testing::Message() << c.m << " / " << c.n << " kind " << kind);
            Record rec(triangleRegion(p, c.m, c.n), c.m, c.n, kind, 300);
            int nodes = 0, elements = 0;
            ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
            // The counts follow the four-sided case with one side shrunk to the apex: m * n cells,
            // of which the n at the apex lose a corner. For 3 and 2 that is 6 elements with 2
            // triangles, or 2 * 6 - 2 = 10 when cut into triangles.
            EXPECT_EQ(nodes, (c.m - 1) * (c.n - 1));
            const auto [triangles, quads] = checkMesh(rec);
            if (kind == 4) {
                EXPECT_EQ(elements, c.m * c.n);
                EXPECT_EQ(triangles, c.n);  // the fan about the apex
            } else {
                EXPECT_EQ(elements, 2 * c.m * c.n - c.n);
            }
        }
    }
}

TEST(FreeMapPass, TwoByTwoHasOneNodeAndFourCornerCells)
{
    Record rec(rectangle(1, 1, 2, 2), 2, 2, 4, 40);
    int nodes = 0, elements = 0;
    ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
    EXPECT_EQ(nodes, 1);
    EXPECT_EQ(elements, 4);
    for (int e = 0; e < 4; ++e) {
        const std::vector<int> nodesOf = rec.element(e);
        // The single inner node has to be a corner of each cell exactly once, so the four cells
        // meet there and no cell names it twice.
        EXPECT_EQ(std::count(nodesOf.begin(), nodesOf.end(), 40), 1);
    }
    checkMesh(rec);
}

TEST(FreeMapPass, KernelOptionKeepsRingDiagonalsApart)
{
    // The host switches the free-map kernel option on.
    qorhost::ReferenceHost host;
    host.meshOptions.on_queryFreeMapKernelOption = [] { return 1; };
    TYX::CaeQor::MeshGeomSupportServices services = host.services();
    // Creating the driver comes before the option is read, since this is how the host's answer
    // reaches the option cache. The assertion after it keeps the test from passing with the option
    // off.
    ASSERT_NE(CreateMeshDriver(&services), nullptr);
    ASSERT_EQ(qorOptionCache::getFreeMapKernelOption(), 1);
    Record rec(rectangle(4, 3, 4, 3), 4, 3, 3, 100);
    int nodes = 0, elements = 0;
    ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
    checkMesh(rec);
    // Ring cells follow the grid's 4 triangles; each cell is two triangles
    // sharing its diagonal: no two consecutive diagonals share an end.
    std::vector<std::pair<int, int>> diagonals;
    // The inner grid of two cells supplies elements 0 to 3. From there each pair of triangles is
    // one ring cell, and the two nodes the pair has in common are the ends of its diagonal.
    for (int e = 4; e + 1 < elements; e += 2) {
        std::vector<int> a = rec.element(e), b = rec.element(e + 1), shared;
        for (int x : a)
            if (std::count(b.begin(), b.end(), x))
                shared.push_back(x);
        ASSERT_EQ(shared.size(), 2u);
        diagonals.push_back({shared[0], shared[1]});
    }
    ASSERT_EQ(diagonals.size(), 10u);
    // Compares each ring cell with the one before it. The last cell is not compared with the
    // first, although they are neighbours on the ring.
    for (size_t i = 1; i < diagonals.size(); ++i) {
        const auto& p = diagonals[i - 1];
        const auto& q = diagonals[i];
        EXPECT_FALSE(p.first == q.first || p.first == q.second || p.second == q.first || p.second == q.second)
            << "cells " << i - 1 << " and " << i;
    }
    // The services came from the local host object, so the driver is taken down while that object
    // still exists.
    DestroyMeshDriver();
}

TEST(FreeMapPass, OddCornerCountMeshesNothing)
{
    Region region = rectangle(1, 1, 2, 2);
    Record rec(region, 2, 2, 4, 40);
    // The loop and the counts stay valid, so the corner count alone is what gets refused. Both
    // outputs start at -1 to show that a failing pass still sets them to 0.
    rec.fmc.cornerCount = 5;
    int nodes = -1, elements = -1;
    EXPECT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 1);
    EXPECT_EQ(nodes, 0);
    EXPECT_EQ(elements, 0);
}

TEST(FreeMapPass, LyingCountsAndArraysAlreadySet)
{
    {
        // The counts 0 and 4 still add up to the loop, 2 * (0 + 4) = 8, so a comparison with the
        // loop length would not catch the zero.
        Record rec(rectangle(1, 1, 2, 2), 0, 4, 4, 40);
        EXPECT_EQ(freeMapMeshContext(&rec.fmc), 1);
        EXPECT_EQ(rec.fmc.elementNumbers, nullptr);
    }
    {
        // Two negative counts have a positive product of 4, so looking at the product alone would
        // accept them.
        Record rec(rectangle(1, 1, 2, 2), -2, -2, 4, 40);
        EXPECT_EQ(freeMapMeshContext(&rec.fmc), 1);
    }
    {
        Record rec(rectangle(1, 1, 2, 2), 2, 2, 4, 40);
        // An element array that is already set is treated as an error and raised as an int, not
        // returned as 1. A repeated pass over a finished record, tested below, ends the same way.
        freeMapAllocInts(&rec.fmc.elementNodes, 4);
        try {
            freeMapMeshContext(&rec.fmc);
            FAIL() << "no error raised";
        } catch (int code) {
            EXPECT_EQ(code, -2);
        }
    }
    {
        // A second pass over a meshed record.
        Record rec(rectangle(1, 1, 2, 2), 2, 2, 4, 40);
        ASSERT_EQ(freeMapMeshContext(&rec.fmc), 0);
        EXPECT_THROW(freeMapMeshContext(&rec.fmc), int);
    }
}

TEST(FreeMapPass, AllocationFailureRaisesTwentyEight)
{
    Record rec(rectangle(1, 1, 4, 4), 4, 4, 4, 40);
    // Armed after the record is built, so that the failure falls inside the pass and not in the
    // test's own setup.
    SM_test_fail_allocation_after(6);
    try {
        freeMapMeshContext(&rec.fmc);
        // The hook has to be cleared before FAIL, which returns from the test at once. The call
        // after the catch block covers the path on which the error was raised.
        SM_test_fail_allocation_after(0);
        FAIL() << "no error raised";
    } catch (qor_TeGeneralErrorType code) {
        EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    SM_test_fail_allocation_after(0);
}

TEST(FreeMapPass, HardPointsSnapToTheNearestGridNodes)
{
    Record rec(rectangle(2, 3, 4, 6), 4, 6, 4, 21);
    FreeMapContext& fmc = rec.fmc;
    freeMapAllocInts(&fmc.hardPointIds, 2);
    freeMapAllocInts(&fmc.hardPointTags, 2);
    freeMapAllocDoubles(&fmc.hardPointUV, 4);
    fmc.hardPointCount = 2;
    fmc.hardPointIds[0] = 7;
    fmc.hardPointIds[1] = 3;
    // The points are stored as consecutive (u, v) pairs. On the 0.5 lattice, (1.05, 1.45) is
    // nearest to (1, 1.5) and (0.4, 0.6) to (0.5, 0.5).
    const double uv[4] = {1.05, 1.45, 0.4, 0.6};
    std::copy(uv, uv + 4, fmc.hardPointUV);
    int nodes = 0, elements = 0;
    ASSERT_EQ(freeMapRunPass(&fmc, &nodes, &elements), 0);
    EXPECT_EQ(nodes, 15);
    EXPECT_EQ(elements, 24);
    // Snapped nodes carry the negated hard point id, which keeps hard points 7 and 3 apart from
    // boundary nodes 7 and 3. The other 13 nodes are numbered from 21 without gaps, so a snapped
    // node uses up no id.
    int snapped = 0, next = 21;
    for (int i = 0; i < 15; ++i) {
        if (fmc.nodeIds[i] < 0) {
            ++snapped;
            continue;
        }
        EXPECT_EQ(fmc.nodeIds[i], next++);
    }
    EXPECT_EQ(snapped, 2);
    // Grid node at (1, 1.5) took hard point 7 and moved onto it; the
    // elements refer to it by -7.
    bool found = false;
    for (int i = 0; i < 15; ++i)
        if (fmc.nodeIds[i] == -7) {
            found = true;
            EXPECT_EQ(fmc.nodeU[i], 1.05);
            EXPECT_EQ(fmc.nodeV[i], 1.45);
        }
    EXPECT_TRUE(found);
    int uses = 0;
    for (int k = 0; k < 4 * elements; ++k)
        uses += fmc.elementNodes[k] == -7;
    // The node at (1, 1.5) is inside the lattice and so is a corner of four cells. Each of them
    // must refer to it by the new id.
    EXPECT_EQ(uses, 4);
}

TEST(FreeMapPass, ThreeDimensionalBoundaryBlendsTheThirdCoordinate)
{
    // Points (u, v, w) on the plane w = u + 2v: the blend reproduces it.
    for (int kind : {4, 3}) {
        Region region = rectangle(3, 2, 3, 4);
        Record rec(region, 3, 4, kind, 200);
        // The dimension is set before the pass so that the third coordinate takes part. The call
        // below then supplies the boundary again, this time with w, in place of the plane
        // coordinates given by the constructor.
        rec.fmc.dimension = 3;
        std::vector<double> w;
        for (size_t i = 0; i < region.ids.size(); ++i)
            w.push_back(region.u[i] + 2 * region.v[i]);
        freeMapSetBoundaryUVW(region.u.data(), region.v.data(), w.data(), &rec.fmc);
        int nodes = 0, elements = 0;
        ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
        ASSERT_EQ(nodes, 6);
        ASSERT_NE(rec.fmc.nodeW, nullptr);
        // The blend weights add up to 1 and are the same for the three coordinates, so a linear
        // relation on the boundary carries over to the inner nodes. Each node can therefore be
        // checked without knowing its position.
        for (int i = 0; i < nodes; ++i)
            EXPECT_NEAR(rec.fmc.nodeW[i], rec.fmc.nodeU[i] + 2 * rec.fmc.nodeV[i], 1e-12);
        EXPECT_EQ(elements, kind == 4 ? 12 : 24);
        checkMesh(rec);
    }
}

TEST(FreeMapPass, MeshingModeSevenCutsStripCellsAlongTheFixedDiagonal)
{
    // Square strip cells have no preferred diagonal: outside mode 7 they are
    // cut along 0-2, in mode 7 a strip along sides 2 and 4 along 1-3.
    for (int mode : {4, 7}) {
        if (mode == 7)
            qorMeshToolFactory::getInstance()->setMeshingMode(7);
        Record rec(rectangle(1, 5, 1, 5), 1, 5, 3, 100);
        int nodes = 0, elements = 0;
        ASSERT_EQ(freeMapRunPass(&rec.fmc, &nodes, &elements), 0);
        ASSERT_EQ(elements, 10);
        // Cell 0 is (b1, b2, b11, b0), ids 2, 3, 12, 1.
        if (mode == 7) {
            // Cutting corners 0 to 3 along 1-3 makes corners 0, 1 and 3 the first triangle, ids 2,
            // 3 and 1. Along 0-2 it is corners 0, 1 and 2, ids 2, 3 and 12.
            EXPECT_EQ(rec.element(0), (std::vector<int>{2, 3, 1}));
        } else {
            EXPECT_EQ(rec.element(0), (std::vector<int>{2, 3, 12}));
        }
        checkMesh(rec);
    }
    // Removes the factory object together with mode 7, so that tests run later do not inherit it.
    qorMeshToolFactory::deleteInstance();
}

TEST(FreeMapGrid, RegionStateOneRefusesCellsOfPoorJacobian)
{
    // One cell W, X, Y, Z whose Y is pulled back inside: a dart.
    Region region = rectangle(1, 1, 3, 3);
    for (int state : {0, 1}) {
        qorRunState::setFreeMapRegionState(state);
        Record rec(region, 3, 3, 4, 100);
        FreeMapContext& fmc = rec.fmc;
        // The grid step is tested alone, so its input is filled in by hand: 3 by 3 intervals mean
        // a 2 by 2 grid with a single cell. The element arrays have room for the region's 9 cells.
        freeMapAllocInts(&fmc.nodeIds, 4);
        freeMapAllocDoubles(&fmc.nodeU, 4);
        freeMapAllocDoubles(&fmc.nodeV, 4);
        freeMapAllocInts(&fmc.elementNumbers, 9);
        freeMapAllocInts(&fmc.elementNodes, 36);
        fmc.nodeCount = 4;
        // Y at (0.2, 0.2) lies on W's side of the line from X to Z, since 0.2 + 0.2 is less than
        // 1, which makes the corner at Y reflex.
        const double uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {0.2, 0.2}};  // grid W, Z, X, Y
        int grid[4];
        for (int g = 0; g < 4; ++g) {
            grid[g] = fmc.nodeIds[g] = 100 + g;
            fmc.nodeU[g] = uv[g][0];
            fmc.nodeV[g] = uv[g][1];
        }
        int count = 0;
        EXPECT_EQ(freeMapGridElements(&fmc, grid, &count), state == 1 ? 1 : 0) << "state " << state;
        // The announced count is 1 in both states, so it tells how many cells the grid has and not
        // how many were accepted. Acceptance shows in the return value and in elementCount.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(fmc.elementCount, state == 1 ? 0 : 1);
    }
    // The region state is shared by the whole run and outlives this test, so it is put back to 0.
    qorRunState::setFreeMapRegionState(0);
}

namespace {

// A face over the plane sheared in space: (u, v) -> (u + 3v, v, 0).  The
// point (failU, failV) lies off the map.
class ShearedMap : public qorhost::TriangleMapAdapter {
public:
    // The defaults are far outside the coordinates used here, so no point fails until a test
    // chooses one. The comparison is exact, which works because the tests pass the same literal
    // values.
    double failU = 1e9, failV = 1e9;
    int calls = 0;
    int Interpolate2d(double u, double v, int type, double* values, int /*curvedType*/) override
    {
        ++calls;
        EXPECT_EQ(type, 1);
        // Reports failure without writing the output, so a caller that ignored the answer would
        // read stale coordinates.
        if (u == failU && v == failV)
            return -1;
        values[0] = u + 3 * v;
        values[1] = v;
        values[2] = 0.0;
        return 0;
    }
    // The remaining overrides are inert; the cell rules tested here need just the interpolation.
    int GetNumNodes() override { return 0; }
    int GetNumTriangles() override { return 0; }
    int FindNodes3d(int, const double*, int*) override { return 0; }
    int GetNodeNormals(int, int*, const double***) override { return 1; }
    void GetNodeIds(int, std::vector<int>&) override {}
    void GetNodeParam(int, double*) override {}
};

}  // namespace

TEST(FreeMapCellRules, CellsAreJudgedOnTheFaceThroughTheTriangleMap)
{
    // The unit square has no preferred diagonal in the plane; on the sheared
    // face diagonal 0-2 is the long one of a thin parallelogram.
    const double u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    ShearedMap map;
    // On the face the corners become (0, 0), (1, 0), (4, 1) and (3, 1). Diagonal 0-2 then measures
    // about 4.12 and diagonal 1-3 about 2.24, while in the plane both are equal. The four calls
    // are one for each corner.
    EXPECT_EQ(freeMapChooseDiagonalByQuality(&map, u, v), 1);
    EXPECT_EQ(map.calls, 4);
    FreeMapContext fmc;
    freeMapInitContext(0, nullptr, &fmc);
    fmc.aspectCheck = 1;
    fmc.triangleMap = &map;
    // Sets its own limit because the value is shared and the earlier aspect test raises it to 50.
    // The triangles along 0-2 are about 17 times as long as high here, so 50 would hide the
    // switch.
    qorRunState::setMaxAspectRatio(4.0);
    EXPECT_EQ(freeMapCheckDiagonalAspect(&fmc, u, v), 1);
    // A corner off the map: the whole cell is judged in the plane.
    map.failU = 1;
    map.failV = 1;
    map.calls = 0;
    EXPECT_EQ(freeMapChooseDiagonalByQuality(&map, u, v), 0);
    EXPECT_EQ(map.calls, 3);  // stops at the corner that failed
    EXPECT_EQ(freeMapCheckDiagonalAspect(&fmc, u, v), 0);
    // The map is a local object of this test, so the pointer to it is taken out of the context
    // before the context is released.
    fmc.triangleMap = nullptr;
    freeMapReleaseContext(&fmc);
}
