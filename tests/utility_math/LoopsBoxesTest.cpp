/*
 * Checks conflicts between pairs of closed loops, bounding and minimum-area rectangles, principal
 * axes, centroids and small plane transforms on figures that can be worked out by hand. Loops are
 * held as separate x and y arrays without a repeated end point, while the point transforms take
 * interleaved x, y pairs. In the loop tests role 1 marks a hole and role 0 an outer loop. Outputs
 * are often preset to values such as -1 or 9, so that a result the kernel did not write, or
 * wrongly wrote, shows up.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "mutBoxesAxes.h"
#include "mutLoopPairs.h"

namespace {

struct Loop {
    std::vector<double> x, y;
    int n() const { return static_cast<int>(x.size()); }
};

// Swapping points 1 and 3 reverses the direction but keeps the starting corner: square(4, 4, 2,
// false) runs (4, 4), (4, 6), (6, 6), (6, 4).
Loop square(double x0, double y0, double side, bool ccw = true)
{
    Loop l{{x0, x0 + side, x0 + side, x0}, {y0, y0, y0 + side, y0 + side}};
    if (!ccw) {
        std::swap(l.x[1], l.x[3]);
        std::swap(l.y[1], l.y[3]);
    }
    return l;
}

TEST(LoopPairs, CheckLoopPairCases)
{
    const Loop outer = square(0, 0, 10);
    struct Case {
        const char* name;
        Loop a;
        int roleA;
        Loop b;
        int roleB;
        // Decides whether a counter is passed, which also changes the test made: with a null
        // counter overlapping boxes can be enough for a conflict, with a counter edge pairs must
        // meet.
        bool withCounter;
        int expected;
    } cases[] = {
        {"hole well inside", square(4, 4, 2, false), 1, outer, 0, false, 0},
        {"hole with a corner outside: box test", square(9, 4, 2, false), 1, outer, 0, false, 1},
        {"hole with a corner outside: edge pairs", square(9, 4, 2, false), 1, outer, 0, true, 1},
        {"outer loops with partly overlapping boxes", square(0, 0, 4), 0, square(3, 3, 4), 0, false, 1},
        {"outer loops nested", outer, 0, square(4, 4, 2), 0, false, 0},
        {"outer loops nested the other way", square(4, 4, 2), 0, outer, 0, false, 0},
        {"outer loops apart", square(0, 0, 1), 0, square(5, 5, 1), 0, false, 0},
        {"two holes apart", square(1, 1, 1, false), 1, square(5, 5, 1, false), 1, false, 0},
        {"slit inner loop crossing an edge", Loop{{9, 11}, {5, 5}}, 1, outer, 0, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int counter = -1;
        EXPECT_EQ(mutCheckLoopPair2D(c.a.n(), c.a.x.data(), c.a.y.data(), c.roleA, c.b.n(), c.b.x.data(),
                                     c.b.y.data(), c.roleB, 1e-6, c.withCounter ? &counter : nullptr),
                  c.expected);
        if (c.withCounter) {
            // The counter starts at -1, so even a case expecting 0 shows that it was written.
            EXPECT_GE(counter, c.expected);
        }
    }
    // Overlapping boxes that do not touch: with a counter only edge pairs count.
    const Loop l1{{0, 4, 4, 3, 3, 0}, {0, 0, 1, 1, 4, 4}};
    // The boxes share x from 3.5 to 4 and y from 2 to 4, but there the L of l1 ends at x = 3, half
    // a unit away from l2. The box test therefore answers 1 and the edge test 0.
    const Loop l2{{3.5, 6, 6, 3.5}, {2, 2, 6, 6}};
    int counter = -1;
    EXPECT_EQ(mutCheckLoopPair2D(l1.n(), l1.x.data(), l1.y.data(), 0, l2.n(), l2.x.data(), l2.y.data(), 0, 1e-6,
                                 nullptr),
              1);
    EXPECT_EQ(mutCheckLoopPair2D(l1.n(), l1.x.data(), l1.y.data(), 0, l2.n(), l2.x.data(), l2.y.data(), 0, 1e-6,
                                 &counter),
              0);
    EXPECT_EQ(counter, 0);
}

TEST(LoopPairs, ConflictListAndEdgeBoxes)
{
    const Loop outer = square(0, 0, 10);
    const Loop hole = square(9, 4, 2, false);
    int flag = -1, count = -1;
    // The list must be empty on entry. The second call below returns 0 although the loops still
    // conflict, so a caller who reuses a list has to clear it or will read the refusal as no
    // conflict.
    std::vector<std::array<int, 2>> pairs;
    EXPECT_EQ(mutFindLoopPairConflicts2D(hole.n(), hole.x.data(), hole.y.data(), 1, outer.n(), outer.x.data(),
                                         outer.y.data(), 0, 1e-6, &flag, &count, &pairs),
              1);
    EXPECT_EQ(count, static_cast<int>(pairs.size()));
    // The hole spans x from 9 to 11, so its sides at y = 4 and y = 6 both cross the outer side x =
    // 10, which makes at least two pairs.
    EXPECT_GE(count, 2);
    EXPECT_EQ(flag, 1);
    // A non-empty list is refused.
    EXPECT_EQ(mutFindLoopPairConflicts2D(hole.n(), hole.x.data(), hole.y.data(), 1, outer.n(), outer.x.data(),
                                         outer.y.data(), 0, 1e-6, &flag, &count, &pairs),
              0);
    const Loop inside = square(4, 4, 2, false);
    // The count and the list are optional and may be null.
    EXPECT_EQ(mutFindLoopPairConflicts2D(inside.n(), inside.x.data(), inside.y.data(), 1, outer.n(), outer.x.data(),
                                         outer.y.data(), 0, 1e-6, &flag, nullptr, nullptr),
              0);

    int close = -1;
    // Boxes are stored as min x, max x, min y, max y.
    const double a[4] = {0, 2, 0, 2}, b[4] = {1, 3, 1, 3}, far[4] = {5, 6, 5, 6};
    EXPECT_TRUE(mutEdgeBoxesTouch2D(a, b, 1e-6, &close));
    EXPECT_EQ(close, 0);
    EXPECT_FALSE(mutEdgeBoxesTouch2D(a, far, 1e-6, &close));
    // A box whose centre lies on the other's diagonal.
    const double flatBox[4] = {0.5, 1.5, 1.0, 1.0};
    // A box without height is accepted. Its centre (1, 1) is also the centre of a and sets close
    // to 1, while b, centred on the corner (2, 2) of a, left it at 0.
    EXPECT_TRUE(mutEdgeBoxesTouch2D(a, flatBox, 1e-6, &close));
    EXPECT_EQ(close, 1);
}

TEST(BoxesAxes, BoundingBoxAndMinRectangle)
{
    const double x[4] = {0, 2, 2, 0}, y[4] = {0, 0, 2, 2};
    double box[4], diag;
    EXPECT_EQ(mutPolygonBoundingBox2D(4, x, y, box, &diag), 0);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 2);
    EXPECT_EQ(box[3], 2);
    EXPECT_DOUBLE_EQ(diag, 2 * std::sqrt(2.0));
    // No points is not an error: the call returns 0 with a zero diagonal.
    EXPECT_EQ(mutPolygonBoundingBox2D(0, x, y, box, &diag), 0);
    EXPECT_EQ(diag, 0);

    // Axis-aligned 3 by 1: the first (horizontal) edge reports 180 degrees.
    double dir[2], angle = -1;
    ASSERT_EQ(mutMinAreaRectangle2D(4, {0, 3, 3, 0}, {0, 0, 1, 1}, box, dir, &angle), 0);
    EXPECT_DOUBLE_EQ(angle, 180.0);
    // The box is given in the frame turned by the reported angle. At 180 degrees x from 0 to 3
    // becomes -3 to 0 and y from 0 to 1 becomes -1 to 0, although dir still reads (1, 0).
    EXPECT_NEAR(box[0], -3, 1e-12);
    EXPECT_NEAR(box[1], 0, 1e-12);
    EXPECT_NEAR(box[2], -1, 1e-12);
    EXPECT_NEAR(dir[0], 1, 1e-12);

    // The same rectangle turned by 30 degrees.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    std::vector<double> rx, ry;
    for (auto p : {std::array<double, 2>{0, 0}, {3, 0}, {3, 1}, {0, 1}}) {
        rx.push_back(p[0] * c - p[1] * s);
        ry.push_back(p[0] * s + p[1] * c);
    }
    ASSERT_EQ(mutMinAreaRectangle2D(4, rx, ry, box, dir, &angle), 0);
    EXPECT_NEAR(angle, 30.0, 1e-9);
    EXPECT_NEAR(box[1] - box[0], 3.0, 1e-9);
    EXPECT_NEAR(box[3] - box[2], 1.0, 1e-9);
    EXPECT_NEAR(dir[0], c, 1e-12);
    // The count decides, not the array length: two points are refused with 1 even though rx and ry
    // hold four.
    EXPECT_EQ(mutMinAreaRectangle2D(2, rx, ry, box, dir, &angle), 1);
}

TEST(BoxesAxes, PrincipalAxesAndCentroid)
{
    const double x[4] = {-2, 2, 0, 0}, y[4] = {0, 0, -1, 1};
    double c[3], a1[3], a2[3], a3[3];
    mutPrincipalAxes(4, x, y, nullptr, c, a1, a2, a3);
    // The axes come in order of growing spread. The squares sum to 0 in z, 2 in y and 8 in x, so
    // the first axis is z and the last is x. An axis may point either way, hence the absolute
    // values.
    EXPECT_NEAR(std::fabs(a1[2]), 1, 1e-12);
    EXPECT_NEAR(std::fabs(a2[1]), 1, 1e-12);
    EXPECT_NEAR(std::fabs(a3[0]), 1, 1e-12);
    EXPECT_NEAR(c[0], 0, 1e-15);

    double centroid[3];
    // A null coordinate array counts as all zeros, here the middle one.
    EXPECT_EQ(mutCentroidOfPoints(4, x, nullptr, y, centroid), 0);
    EXPECT_EQ(centroid[1], 0);
    EXPECT_EQ(centroid[0], 0);
}

TEST(BoxesAxes, TransformsAndFrames)
{
    const double pair[4] = {1, 0, -1, 0};
    double out[4] = {9, 9, 9, 9};
    EXPECT_EQ(mutRotatePointsAboutCentroid2D(2, pair, 90, out), 0);
    // Positive angles turn clockwise: 90 degrees takes (1, 0) to (0, -1) about the centroid (0,
    // 0).
    EXPECT_NEAR(out[0], 0, 1e-15);
    EXPECT_NEAR(out[1], -1, 1e-15);
    double untouched[4] = {9, 9, 9, 9};
    // An angle of NaN is refused before anything is written to the output.
    EXPECT_EQ(mutRotatePointsAboutCentroid2D(2, pair, std::nan(""), untouched), 1);
    EXPECT_EQ(untouched[0], 9);

    double pts[4] = {1, 2, 3, 4};
    // Two rows of three, applied in place: x' = 2x + 1 and y' = 3y - 1, so (1, 2) becomes (3, 5).
    const double a[6] = {2, 0, 1, 0, 3, -1};
    mutTransformPoints2D(2, pts, a);
    EXPECT_EQ(pts[0], 3);
    EXPECT_EQ(pts[1], 5);

    const double centre[2] = {1, 1};
    const int count = 4;
    double cx[4], cy[4];
    mutPointsOnCircle2D(centre, 2, &count, cx, cy);
    // Point 1 of 4 lies a quarter turn counter-clockwise from the +x direction, at (1, 1 + 2).
    EXPECT_NEAR(cx[1], 1, 1e-12);
    EXPECT_NEAR(cy[1], 3, 1e-12);

    const double A[2] = {1, 1}, B[2] = {1, 3};
    double M[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, Mi[9];
    EXPECT_EQ(mutFrameAlongSegment2D(A, B, M, Mi), 0);
    // The matrix is stored by rows. A to B already points along +y, so only the shift of A to the
    // origin remains, and Mi holds the shift back.
    const double expected[9] = {1, 0, -1, 0, 1, -1, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(M[i], expected[i], 1e-15) << i;
    EXPECT_NEAR(Mi[2], 1, 1e-15);
    EXPECT_NEAR(Mi[5], 1, 1e-15);
    // B - A along +x is turned onto +y.
    const double C[2] = {3, 1};
    EXPECT_EQ(mutFrameAlongSegment2D(A, C, M, Mi), 0);
    // C lies 2 from A, so the second row gives 2 and the first row gives 0.
    EXPECT_NEAR(M[3] * 3 + M[4] * 1 + M[5], 2, 1e-12);
    EXPECT_NEAR(M[0] * 3 + M[1] * 1 + M[2], 0, 1e-12);
}

}  // namespace
