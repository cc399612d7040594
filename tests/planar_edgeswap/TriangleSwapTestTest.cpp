// The diagonal swap test of two adjacent triangles: apexes, rejection of
// boundary, mixed and non-convex pairs, and the four criteria.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SwapMesh.h"

namespace {

using Pair = SwapMesh;

// Unit square split by diagonal 1-3.
const std::vector<double> kSquareTriangleSwapTest = {0, 0, 1, 0, 1, 1, 0, 1};
// Flat kite: long diagonal 1-3, short diagonal 2-4.
const std::vector<double> kKite = {-1, 0, 0, -0.3, 1, 0, 0, 0.3};
const std::vector<int> kAlongLong = {1, 2, 3, 0, 1, 3, 4, 0};
const std::vector<int> kAlongShort = {1, 2, 4, 0, 2, 3, 4, 0};

TEST(TriangleSwapTest, SquareDiagonalGivesApexesAndNewAreas)
{
    Pair pair(kSquareTriangleSwapTest, {3, 3}, kAlongLong);
    triaedgeswaptool tool;
    pair.attach(tool);
    int p = -1, q = -1;
    double areas[2] = {};
    EXPECT_EQ(tool.checkSwap(1, 3, p, q, 4, areas), 0);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(q, 4);
    EXPECT_DOUBLE_EQ(areas[0], 0.5);
    EXPECT_DOUBLE_EQ(areas[1], 0.5);
    // The edge is found whichever way round it is asked.
    EXPECT_EQ(tool.checkSwap(3, 1, p, q, 3), 0);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(q, 4);
}

TEST(TriangleSwapTest, ImpossibleSwapsAreRejectedWithZeroApexes)
{
    struct Case {
        const char* what;
        std::vector<double> xy;
        std::vector<int> counts;
        std::vector<int> connectivity;
        int a, b;
    };
    const std::vector<Case> cases = {
        {"boundary side", kSquareTriangleSwapTest, {3, 3}, kAlongLong, 1, 2},
        {"unknown edge", kSquareTriangleSwapTest, {3, 3}, kAlongLong, 2, 4},
        {"zero node", kSquareTriangleSwapTest, {3, 3}, kAlongLong, 0, 3},
        {"triangle beside a quad", {0, 0, 1, 0, 1, 1, 0, 1, 2, 0}, {3, 4}, {1, 5, 2, 0, 1, 2, 3, 4}, 1, 2},
        // Node 2 lies so far out that the diagonals 1-3 and 2-4 do not meet.
        {"non-convex pair", {0, 0, 3, 2, 1, 1, 0, 1}, {3, 3}, kAlongLong, 1, 3},
    };
    for (const Case& c : cases)
        for (int type = 1; type <= 4; ++type) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(type);
            Pair pair(c.xy, c.counts, c.connectivity);
            triaedgeswaptool tool;
            pair.attach(tool);
            int p = -1, q = -1;
            EXPECT_EQ(tool.checkSwap(c.a, c.b, p, q, type), 1);
            EXPECT_EQ(p, 0);
            EXPECT_EQ(q, 0);
        }
}

TEST(TriangleSwapTest, CriteriaOnAFlatKite)
{
    struct Case {
        const char* what;
        const std::vector<int>* connectivity;
        int a, b, type, expected;
    };
    const std::vector<Case> cases = {
        // Long to short diagonal: better radius quality, positive areas, but
        // the largest height grows by far more than a quarter and the smallest
        // height does not double.
        {"long to short, heights", &kAlongLong, 1, 3, 1, 1},
        {"long to short, heights from one", &kAlongLong, 1, 3, 2, 1},
        {"long to short, quality", &kAlongLong, 1, 3, 3, 0},
        {"long to short, areas", &kAlongLong, 1, 3, 4, 0},
        // Back to the long diagonal lowers the worse triangle's quality.
        {"short to long, quality", &kAlongShort, 2, 4, 3, 1},
        {"short to long, areas", &kAlongShort, 2, 4, 4, 0},
        // Short to long: the smallest height drops from 0.575 to 0.3, just
        // above half, and the largest shrinks, so type 1 accepts.
        {"short to long, heights", &kAlongShort, 2, 4, 1, 0},
        // Types beyond the four accept a possible swap.
        {"unknown type", &kAlongShort, 2, 4, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair(kKite, {3, 3}, *c.connectivity);
        triaedgeswaptool tool;
        pair.attach(tool);
        int p = -1, q = -1;
        EXPECT_EQ(tool.checkSwap(c.a, c.b, p, q, c.type), c.expected);
        if (c.expected == 0) {
            EXPECT_NE(p, 0);
        }
    }
}

TEST(TriangleSwapTest, FoldedPairUsesSurfacePoints)
{
    // Lifting node 4 of the square folds both pairs; the new pair across 2-4
    // folds further (cosine 0.1 against 1/sqrt(19)) and is worse shaped, so
    // the stretch criterion rejects what it accepted in the plane.
    Pair pair(kSquareTriangleSwapTest, {3, 3}, kAlongLong);
    triaedgeswaptool tool;
    pair.attach(tool);
    int p = 0, q = 0;
    EXPECT_EQ(tool.checkSwap(1, 3, p, q, 3), 0);
    const double lifted[3] = {0.0, 1.0, 3.0};
    pair.nodes.at(4)->setSurfacePoint(lifted);
    const ElementRecord old1 = pair.elements.at(1), old2 = pair.elements.at(2);
    ElementRecord new1 = old1, new2 = old2;
    new1.nodes[2] = 4;
    new2.nodes[0] = 2;
    EXPECT_NEAR(tool.normalsCosine(old1, old2), 1.0 / std::sqrt(19.0), 1e-12);
    EXPECT_NEAR(tool.normalsCosine(new1, new2), 0.1, 1e-12);
    EXPECT_EQ(tool.checkSwap(1, 3, p, q, 3), 1);
    // Heights and areas in the plane do not see the lift.
    EXPECT_EQ(tool.checkSwap(1, 3, p, q, 4), 0);
    ElementRecord quad = old1;
    quad.count = 4;
    EXPECT_EQ(tool.normalsCosine(quad, old2), 1.0);
}

}  // namespace
