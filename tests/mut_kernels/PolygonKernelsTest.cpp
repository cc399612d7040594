#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mutPlanarPolygonKernels.h"

namespace {

// Counter-clockwise L shape: a reflex corner (270) at vertex 3, right angles
// elsewhere.
const double kLx[6] = {0, 2, 2, 1, 1, 0};
const double kLy[6] = {0, 0, 1, 1, 2, 2};

// A U shape whose gap (2 < x < 3, y > 1) lies right of the middle.
const double kUx[8] = {0, 4, 4, 3, 3, 2, 2, 0};
const double kUy[8] = {0, 0, 3, 3, 1, 1, 3, 3};

TEST(PolygonKernels, ExtentStartsAtZeroMaxima)
{
    const double x[3] = {-3, -1, -2}, y[3] = {-5, -4, -1};
    double rect[4];
    mutPolygonExtent2D(3, x, y, rect);
    EXPECT_EQ(rect[0], -3.0);
    EXPECT_EQ(rect[1], -5.0);
    EXPECT_EQ(rect[2], 0.0);  // never below 0
    EXPECT_EQ(rect[3], 0.0);
    mutPolygonExtent2D(0, x, y, rect);
    EXPECT_EQ(rect[0], 1e10);
    EXPECT_EQ(rect[1], 1e10);
    EXPECT_EQ(rect[2], 0.0);
    EXPECT_EQ(rect[3], 0.0);
}

TEST(PolygonKernels, EdgeAnglesOfLShape)
{
    double lengths[6], cosines[6], sines[6];
    int status = -1;
    EXPECT_EQ(mutPolygonEdgeAngles2D(6, kLx, kLy, nullptr, lengths, cosines, sines, &status), 0);
    EXPECT_EQ(status, 0);
    const double expectLength[6] = {2, 2, 1, 1, 1, 1};  // edge ending at each vertex
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(lengths[i], expectLength[i]) << i;
        EXPECT_EQ(cosines[i], 0.0) << i;                   // snapped
        EXPECT_EQ(sines[i], i == 3 ? -1.0 : 1.0) << i;     // convex corners positive
    }
}

TEST(PolygonKernels, ExtendSegmentToBox)
{
    const double rect[4] = {0, 0, 4, 2};
    double out[4] = {-7, -7, -7, -7};
    // The line y = x / 2 runs from corner to corner: the corner where the left
    // and bottom sides meet is taken once.
    const double diagonal[4] = {1, 0.5, 2, 1};
    ASSERT_EQ(mutExtendSegmentToBox2D(diagonal, rect, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
    EXPECT_DOUBLE_EQ(out[2], 4.0);
    EXPECT_DOUBLE_EQ(out[3], 2.0);
    const double steep[4] = {1, 0.5, 2, 1.5};  // y = x - 0.5: bottom at 0.5, right beyond, top at 2.5
    ASSERT_EQ(mutExtendSegmentToBox2D(steep, rect, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
    EXPECT_DOUBLE_EQ(out[2], 2.5);
    EXPECT_DOUBLE_EQ(out[3], 2.0);
    const double vertical[4] = {1, 0.5, 1, 1};
    ASSERT_EQ(mutExtendSegmentToBox2D(vertical, rect, out), 0);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 1.0);
    EXPECT_EQ(out[3], 2.0);
    // An end outside or on the boundary: 1, output untouched.
    double kept[4] = {-7, -7, -7, -7};
    const double outside[4] = {1, 0.5, 5, 1};
    EXPECT_EQ(mutExtendSegmentToBox2D(outside, rect, kept), 1);
    const double onBoundary[4] = {0, 1, 2, 1.5};
    EXPECT_EQ(mutExtendSegmentToBox2D(onBoundary, rect, kept), 1);
    for (const double v : kept)
        EXPECT_EQ(v, -7.0);
}

TEST(PolygonKernels, LineThroughVertexCrossesOnce)
{
    const double x[4] = {0, 2, 2, 0}, y[4] = {0, 0, 2, 2};
    int count = -1, pairs[8];
    double points[8];
    // Touches the corner (2, 0) only.
    const double corner[4] = {1, -1, 3, 1};
    ASSERT_EQ(mutIntersectLineWithPolygon2D(4, x, y, 0, corner, 0, &count, pairs, points), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(pairs[0], 0);
    EXPECT_EQ(pairs[1], 1);
    EXPECT_DOUBLE_EQ(points[0], 2.0);
    EXPECT_DOUBLE_EQ(points[1], 0.0);
    // Through two opposite corners, the first on the closing edge's end.
    const double diagonal[4] = {-1, -1, 3, 3};
    ASSERT_EQ(mutIntersectLineWithPolygon2D(4, x, y, 0, diagonal, 0, &count, pairs, points), 0);
    ASSERT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(points[0], 0.0);
    EXPECT_DOUBLE_EQ(points[1], 0.0);
    EXPECT_DOUBLE_EQ(points[2], 2.0);
    EXPECT_DOUBLE_EQ(points[3], 2.0);
    // Extended: a short segment inside the polygon reaches both sides.
    const double inner[4] = {0.5, 1, 1.5, 1};
    ASSERT_EQ(mutIntersectLineWithPolygon2D(4, x, y, 0, inner, 1, &count, pairs, points), 0);
    ASSERT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(points[0], 2.0);
    EXPECT_DOUBLE_EQ(points[2], 0.0);
    // A segment end outside the extent fails the clipping.
    const double far[4] = {0.5, 1, 9, 1};
    EXPECT_EQ(mutIntersectLineWithPolygon2D(4, x, y, 0, far, 1, &count, pairs, points), 1);
}

TEST(PolygonKernels, ValidSplitLines)
{
    const double qx[4] = {0, 2, 2, 0}, qy[4] = {0, 0, 2, 2};
    struct Case {
        const char* name;
        int n;
        const double* x;
        const double* y;
        double segment[4];
        int expected;
    };
    const Case cases[] = {
        {"diagonal between opposite vertices", 4, qx, qy, {0, 0, 2, 2}, 0},
        {"vertex to inside of the opposite edge", 4, qx, qy, {0, 0, 2, 1}, 0},
        {"edge to edge", 4, qx, qy, {1, 0, 1, 2}, 0},
        {"midpoint outside", 6, kLx, kLy, {2, 1, 1, 2}, 1},
        {"leaves through an edge, midpoint inside", 8, kUx, kUy, {0, 0.5, 3.8, 3}, 1},
        {"ends inside the polygon", 4, qx, qy, {0, 0, 1, 1}, 1},
        {"along an edge", 4, qx, qy, {0, 0, 2, 0}, 1},
        {"L shape, reflex vertex to the far corner", 6, kLx, kLy, {1, 1, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mutIsValidSplitLine2D(c.n, c.x, c.y, 1.1920928955078125e-7, c.segment), c.expected) << c.name;
}

TEST(PolygonKernels, InsertNearestBoundaryPoint)
{
    std::vector<double> x = {0, 2, 2, 0, 0}, y = {0, 0, 2, 2, 0};  // room for one more
    int n = 4, index = -1;
    const double aboveVertex[3] = {2, 2, 5};
    ASSERT_EQ(mutInsertNearestBoundaryPoint2D(&n, x.data(), y.data(), aboveVertex, &index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(n, 4);
    // Near the middle of the last edge (3 -> 0): inserted behind vertex 3.
    const double nearLast[3] = {0.1, 1, 0};
    ASSERT_EQ(mutInsertNearestBoundaryPoint2D(&n, x.data(), y.data(), nearLast, &index), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(x[4], 0.0);
    EXPECT_EQ(y[4], 1.0);
    EXPECT_EQ(x[3], 0.0);
    EXPECT_EQ(y[3], 2.0);
    // Inside the first edge: the others move up.
    std::vector<double> x2 = {0, 2, 2, 0, 0}, y2 = {0, 0, 2, 2, 0};
    n = 4;
    const double nearFirst[3] = {0.5, -1, 0};
    ASSERT_EQ(mutInsertNearestBoundaryPoint2D(&n, x2.data(), y2.data(), nearFirst, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(x2[1], 0.5);
    EXPECT_EQ(y2[1], 0.0);
    EXPECT_EQ(x2[2], 2.0);
    EXPECT_EQ(y2[4], 2.0);
    int none = 0;
    EXPECT_EQ(mutInsertNearestBoundaryPoint2D(&none, x2.data(), y2.data(), nearFirst, &index), 1);
}

TEST(PolygonKernels, ClassifyCorners)
{
    // The L shape with a straight vertex (6) on its left side.
    const double x[7] = {0, 2, 2, 1, 1, 0, 0}, y[7] = {0, 0, 1, 1, 2, 2, 1};
    int count = -1, list[8], reflexCount = -1, reflexList[8];
    ASSERT_EQ(mutClassifyPolygonCorners2D(7, x, y, 5.0, 0.0, &count, list, &reflexCount, reflexList), 0);
    const int expected[6] = {0, 1, 2, 3, 4, 5};  // the straight vertex is not listed
    ASSERT_EQ(count, 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(list[k], expected[k]);
    ASSERT_EQ(reflexCount, 1);
    EXPECT_EQ(reflexList[0], 3);

    // A corner of zero width counts as a full turn (kind 4, reflex).
    const double sx[3] = {0, 2, 1}, sy[3] = {0, 0, 0};
    ASSERT_EQ(mutClassifyPolygonCorners2D(3, sx, sy, 5.0, 0.0, &count, list, &reflexCount, reflexList), 0);
    ASSERT_EQ(reflexCount, 2);  // vertex 2 is straight
    EXPECT_EQ(reflexList[0], 0);
    EXPECT_EQ(reflexList[1], 1);
    ASSERT_EQ(count, 2);

    // Two reflex corners 0.5 apart: with spacing 1 the second goes; a reflex
    // corner after a right-angled one stays.
    const double zx[8] = {0, 3, 3, 2, 2, 1.5, 1.5, 0}, zy[8] = {0, 0, 3, 3, 1, 1, 3, 3};
    ASSERT_EQ(mutClassifyPolygonCorners2D(8, zx, zy, 5.0, 0.0, &count, list, nullptr, nullptr), 0);
    EXPECT_EQ(count, 8);
    ASSERT_EQ(mutClassifyPolygonCorners2D(8, zx, zy, 5.0, 1.0, &count, list, nullptr, nullptr), 0);
    ASSERT_EQ(count, 7);
    EXPECT_EQ(list[4], 4);
    EXPECT_EQ(list[5], 6);  // vertex 5 (reflex, 0.5 from reflex vertex 4) dropped
    ASSERT_EQ(mutClassifyPolygonCorners2D(6, kLx, kLy, 5.0, 10.0, &count, list, nullptr, nullptr), 0);
    EXPECT_EQ(count, 6);
}

TEST(PolygonKernels, CornersInAngleRangeAndFilter)
{
    int count = -1, list[6], widest = 7;
    double widestAngle = 7.0;
    ASSERT_EQ(mutFindCornersInAngleRange2D(6, 0, kLx, kLy, 110.0, 350.0, 5.0, 0.0, &count, list, &widest,
                                           &widestAngle),
              0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(widest, 3);
    EXPECT_NEAR(widestAngle, 270.0, 1e-9);
    ASSERT_EQ(mutFindCornersInAngleRange2D(6, 0, kLx, kLy, 100.0, 200.0, 5.0, 0.0, &count, list, &widest,
                                           &widestAngle),
              0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(widest, -1);
    EXPECT_EQ(widestAngle, 0.0);

    const int vertices[3] = {0, 3, 5};
    ASSERT_EQ(mutFilterVerticesByAngle2D(6, kLx, kLy, 3, vertices, 90.0, 1.0, &count, list), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 5);
}

TEST(PolygonKernels, ConsecutiveIndexChains)
{
    // Vertices on a line one apart; the closing edge (9 -> 0) is long.
    double x[10], y[10];
    for (int k = 0; k < 10; ++k)
        x[k] = k, y[k] = 0.0;
    int sizes[5], members[5], count = -1;
    double lengths[5], total = -1.0;
    int* sizesPtr = sizes;
    int* membersPtr = members;
    double* lengthsPtr = lengths;
    const int list[5] = {1, 2, 3, 6, 7};
    ASSERT_EQ(mutConsecutiveIndexChains2D(10, x, y, 5, list, &count, &sizesPtr, &membersPtr, &lengthsPtr, &total), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(sizes[0], 3);
    EXPECT_EQ(sizes[1], 2);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(members[k], list[k]);
    EXPECT_DOUBLE_EQ(lengths[0], 3.0);  // edges to 2 and 3, and the edge to 6 that closes it
    EXPECT_DOUBLE_EQ(lengths[1], 1.0);
    EXPECT_DOUBLE_EQ(total, 4.0);

    const int single[1] = {4};
    ASSERT_EQ(mutConsecutiveIndexChains2D(10, x, y, 1, single, &count, &sizesPtr, &membersPtr, nullptr, &total), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(total, 0.0);

    // Index 0 takes the closing edge 9 -> 0 (length 9).
    const int wrap[2] = {0, 1};
    ASSERT_EQ(mutConsecutiveIndexChains2D(10, x, y, 2, wrap, &count, &sizesPtr, &membersPtr, &lengthsPtr, &total), 0);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(total, 1.0);
    const int jump[3] = {5, 0, 1};
    ASSERT_EQ(mutConsecutiveIndexChains2D(10, x, y, 3, jump, &count, &sizesPtr, &membersPtr, &lengthsPtr, &total), 0);
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(lengths[0], 9.0);
    EXPECT_DOUBLE_EQ(total, 10.0);
}

}  // namespace
