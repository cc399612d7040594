// Laying the cell grid over a contour's box, and turning points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "CartesianGridFixture.h"

namespace {

// One call's result: the returned code and the two lists it filled. These tests take 1 as success
// here, while pruning, tracing and storing answer 0, so answer starts at 0 to read as not laid.
struct LaidGrid {
    int answer = 0;
    std::vector<MeshElement2D> elements;
    std::vector<MeshNode2D> nodes;
};

// The contour is just the four corners, counter-clockwise from the lower left. Nothing is caught
// here, so a code thrown while laying reaches the caller, which the test of unusable sizes depends
// on.
LaidGrid layOverBox(double u0, double v0, double w, double hgt, double h)
{
    const double u[4] = {u0, u0 + w, u0 + w, u0};
    const double v[4] = {v0, v0, v0 + hgt, v0 + hgt};
    LaidGrid grid;
    grid.answer = layCartesianGrid(h, 4, u, v, grid.elements, grid.nodes);
    return grid;
}

// Compares against the node's tag, not its aux values. In a laid grid the box nodes carry 7 and
// the interior nodes 0.
int countKind(const std::vector<MeshNode2D>& nodes, int kind)
{
    int n = 0;
    for (const MeshNode2D& node : nodes)
        n += node.tag == kind ? 1 : 0;
    return n;
}

}  // namespace

TEST(CartesianGridLay, CellCountsFollowTheBoxGrownByOneCell)
{
    // Growing adds h on both sides: width 10.25 at 0.5 gives 11.25 / 0.5 = 22.5, so 22 cells,
    // while 10.3 gives 22.6 and so 23. A box of no extent still yields 2 x 2 cells.
    struct Case {
        double w, hgt, h;
        int nu, nv;
    };
    // (W + 2h) / h rounded, a fraction of exactly one half rounding down.
    const Case cases[] = {
        {10.0, 4.0, 1.0, 12, 6},   {10.25, 4.0, 0.5, 22, 10}, {10.3, 4.0, 0.5, 23, 10},
        {0.0, 0.0, 1.0, 2, 2},     {3.4, 1.6, 1.0, 5, 4},     {1e-3, 2e-3, 1e-4, 12, 22},
        {1e4, 4e3, 1e3, 12, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.hgt << " at " << c.h);
        const LaidGrid grid = layOverBox(2.0, -1.0, c.w, c.hgt, c.h);
        ASSERT_EQ(1, grid.answer);
        // One node per cell side around the closed perimeter, corners counted once. For 12 x 6
        // cells that is 36, leaving 11 x 5 = 55 interior nodes of the 13 x 7 = 91.
        const int boundary = 2 * (c.nu + c.nv);
        EXPECT_EQ(boundary, countKind(grid.nodes, 7));
        EXPECT_EQ(static_cast<size_t>(c.nu * c.nv), grid.elements.size());
        EXPECT_EQ(static_cast<size_t>((c.nu + 1) * (c.nv + 1)), grid.nodes.size());
        // Box nodes first, ids 1.., then the interior nodes with ids after them.
        for (size_t k = 0; k < grid.nodes.size(); ++k) {
            if (k < static_cast<size_t>(boundary)) {
                EXPECT_EQ(static_cast<int>(k) + 1, grid.nodes[k].id);
            } else {
                EXPECT_EQ(0, grid.nodes[k].tag);
                EXPECT_GT(grid.nodes[k].id, boundary);
            }
            // Compared exactly, because the size is the requested h and not the spacing after
            // rounding: 22 cells over 11.25 are about 0.511 wide, yet their nodes keep 0.5.
            EXPECT_EQ(c.h, grid.nodes[k].size);
            EXPECT_EQ(-1, grid.nodes[k].aux0);
            EXPECT_EQ(-1, grid.nodes[k].aux1);
        }
        for (const MeshElement2D& cell : grid.elements) {
            EXPECT_EQ(4, cell.nodeCount);
            EXPECT_EQ(-1, cell.kind);
        }
        // Corners of the box grown by h, counter-clockwise from lower left.
        const double umin = 2.0 - c.h, umax = 2.0 + c.w + c.h;
        const double vmin = -1.0 - c.h, vmax = -1.0 + c.hgt + c.h;
        // Scaled with the box, since the cases run from 1e-4 cells to boxes 1e4 wide and one fixed
        // tolerance could not suit both.
        const double tol = 1e-9 * (c.w + c.hgt + c.h);
        // Positions in the node list, not ids. Walking nu steps, nv steps and nu steps again puts
        // the corners of a 12 x 6 grid at 0, 12, 18 and 30.
        const int corners[4] = {0, c.nu, c.nu + c.nv, 2 * c.nu + c.nv};
        const double cu[4] = {umin, umax, umax, umin};
        const double cv[4] = {vmin, vmin, vmax, vmax};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(cu[k], grid.nodes[corners[k]].u, tol);
            EXPECT_NEAR(cv[k], grid.nodes[corners[k]].v, tol);
        }
        // Side nodes evenly spaced: the second box node lies one cell along u.
        EXPECT_NEAR(umin + (umax - umin) / c.nu, grid.nodes[1].u, tol);
        // Top side runs right to left, left side downward.
        EXPECT_NEAR(umax - (umax - umin) / c.nu, grid.nodes[corners[2] + 1].u, tol);
        EXPECT_NEAR(vmax - (vmax - vmin) / c.nv, grid.nodes[corners[3] + 1].v, tol);
    }
}

TEST(CartesianGridLay, CellsAreTheRegularGridOfTheBox)
{
    const LaidGrid grid = layOverBox(0.0, 0.0, 10.0, 4.0, 1.0);
    ASSERT_EQ(1, grid.answer);
    // Cells name their nodes by id, so the lookup goes by id and not by list position. The
    // pointers refer into grid.nodes, which must not change while the map is used.
    std::map<int, const MeshNode2D*> byId;
    for (const MeshNode2D& node : grid.nodes)
        byId[node.id] = &node;
    double area = 0.0;
    for (const MeshElement2D& cell : grid.elements) {
        double u[4], v[4];
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(byId.count(cell.nodes[k])) << cell.nodes[k];
            u[k] = byId[cell.nodes[k]]->u;
            v[k] = byId[cell.nodes[k]]->v;
        }
        // The area is signed, so taking its absolute value accepts cells of either orientation.
        const double a = loopArea(4, u, v);
        EXPECT_NEAR(1.0, std::fabs(a), 1e-9);
        area += std::fabs(a);
        // Every node on the integer lattice of the grown box.
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(std::round(u[k]), u[k], 1e-9);
            EXPECT_NEAR(std::round(v[k]), v[k], 1e-9);
        }
    }
    // The 10 x 4 box grown by 1 on each side is 12 x 6.
    EXPECT_NEAR(72.0, area, 1e-9);
}

TEST(CartesianGridLay, UnusableSizesFailWithTheCoreCodeInsteadOfWrapping)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double u0, w, h;
    };
    // Besides zero, negative and non-finite values, two cases are finite but too fine: 10 / 1e-9
    // and 1e12 / 1 ask for far more cells along u than a 32-bit int can count.
    const Case cases[] = {{0.0, 10.0, 0.0},  {0.0, 10.0, -1.0}, {0.0, 10.0, nan}, {0.0, 10.0, 1e-9},
                          {0.0, 1e12, 1.0},  {nan, 10.0, 1.0},  {0.0, inf, 1.0},  {0.0, 10.0, inf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u0 << " " << c.w << " " << c.h);
        // Stays 0 if the call returns normally, so a missing throw fails the comparison below.
        int code = 0;
        try {
            layOverBox(c.u0, 0.0, c.w, 4.0, c.h);
        } catch (int thrown) {
            code = thrown;
        }
        EXPECT_EQ(53, code);
    }
}

TEST(CartesianGridLay, RotationMatrixAppliesRowByRow)
{
    const double u[3] = {1.0, 0.0, -2.0};
    const double v[3] = {0.0, 1.0, 3.0};
    // Rows are (2, 3) and (-1, 5). The point (-2, 3) gives 2 * -2 + 3 * 3 = 5 and -1 * -2 + 5 * 3
    // = 17; a transposed matrix would give other values.
    const double m[4] = {2.0, 3.0, -1.0, 5.0};
    double uo[3], vo[3];
    rotatePoints2D(3, u, v, m, uo, vo);
    const double eu[3] = {2.0, 3.0, 5.0};
    const double ev[3] = {-1.0, 5.0, 17.0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(eu[k], uo[k]);
        EXPECT_EQ(ev[k], vo[k]);
    }
}

TEST(CartesianGridLay, ClearingAFreeMapRecordZeroesEveryField)
{
    FreeMapContext fmc;
    fmc.dimension = 3;
    fmc.nodeCount = 9;
    fmc.elementSize = 2.5;
    fmc.cornerIds[5] = 4;
    fmc.patternLines[4].nodeCount = 7;
    EXPECT_EQ(0, clearFreeMapContext(&fmc));
    // The byte comparison also covers fields not named in this test. The field checks after it are
    // still needed, as two records left equal but nonzero would compare equal.
    const FreeMapContext zero = [] {
        FreeMapContext z;
        freeMapClearContexts(&z, 1);
        return z;
    }();
    EXPECT_EQ(0, std::memcmp(&zero, &fmc, sizeof(FreeMapContext)));
    EXPECT_EQ(0, fmc.dimension);
    EXPECT_EQ(0, fmc.nodeCount);
    EXPECT_EQ(0.0, fmc.elementSize);
    EXPECT_EQ(0, fmc.cornerIds[5]);
    EXPECT_EQ(0, fmc.patternLines[4].nodeCount);
}
