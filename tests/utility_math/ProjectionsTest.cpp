/*
 * Checks the projection, closest-point, normal and corner-moving functions on figures simple
 * enough to work out by hand. The functions write results through output pointers and return
 * either a parameter along a line or a status code. The tests therefore preset some outputs with
 * odd values such as 7, 9 or 42, to tell a result that was written from one that was left alone.
 * Most points go through expectPoint, which compares three coordinates within an absolute
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mutSpatialProjections.h"

namespace {

void expectPoint(const double* p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(p[0], x, tol);
    EXPECT_NEAR(p[1], y, tol);
    EXPECT_NEAR(p[2], z, tol);
}

TEST(Projections, LineAndSegment)
{
    const double P[3] = {2, 1, 0}, A[3] = {0, 0, 0}, B[3] = {1, 0, 0};
    double foot[3], sq;
    // The return value is the parameter along AB, not a distance: P lies over x = 2 on a line
    // whose B is at 1, so the foot may fall beyond B. The squared distance is a separate output.
    EXPECT_EQ(mutProjectPointOnLine3D(P, A, B, foot, &sq, 1e-10), 2.0);
    expectPoint(foot, 2, 0, 0);
    EXPECT_EQ(sq, 1.0);
    // With A equal to B there is no direction, so the parameter is 0 and the foot is A. The
    // squared distance may be null.
    EXPECT_EQ(mutProjectPointOnLine3D(P, A, A, foot, nullptr, 1e-10), 0.0);
    expectPoint(foot, 0, 0, 0);

    const int mode1 = 1, mode0 = 0;
    const double same[6] = {1, 2, 3, 1, 2, 3};
    // Starts away from 0, so that the zero expected for coinciding ends has to be written.
    double t = 5;
    EXPECT_EQ(mutProjectPointOnSegment3D(same, 0, P, foot, &t, &mode1), 0.0);
    EXPECT_EQ(t, 0.0);
    expectPoint(foot, 1, 2, 3);
    const double seg[6] = {0, 0, 0, 2, 0, 0};
    EXPECT_DOUBLE_EQ(mutProjectPointOnSegment3D(seg, 0, P, foot, &t, &mode1), 1.0);
    expectPoint(foot, 2, 0, 0);  // |o - r| within 1e-5: snapped to B
    const double Q[3] = {5, 1, 0};
    EXPECT_DOUBLE_EQ(mutProjectPointOnSegment3D(seg, 0, Q, foot, &t, &mode1), 2.5);
    expectPoint(foot, 5, 0, 0);
    // The same query gave 2.5 in mode 1. In mode 0 a foot beyond the segment makes the function
    // return 0, so 0 does not by itself mean the foot is at the start.
    EXPECT_EQ(mutProjectPointOnSegment3D(seg, 0, Q, foot, &t, &mode0), 0.0);
    const double dir[6] = {1, 1, 1, 0, 0, 2};  // from (1,1,1) along (0,0,2)
    const double R[3] = {0, 0, 4};
    // The second argument of 1 makes the last three numbers a direction instead of an end point.
    // From (1,1,1) to R is (-1,-1,3); its product with (0,0,2) is 6, divided by the squared length
    // 4 gives 1.5, hence z = 1 + 1.5 * 2 = 4.
    EXPECT_DOUBLE_EQ(mutProjectPointOnSegment3D(dir, 1, R, foot, &t, &mode1), 1.5);
    expectPoint(foot, 1, 1, 4);
}

TEST(Projections, PointOnPlane)
{
    // The normal has length 2 on purpose: the distance must still come out as 3. A null direction
    // projects along the normal.
    const double Q[3] = {0, 0, 0}, n[3] = {0, 0, 2};
    const double above[3] = {1, 2, 3}, below[3] = {1, 2, -3};
    double out[3], d;
    EXPECT_EQ(mutProjectPointOnPlane3D(out, &d, above, nullptr, Q, n), 0);
    expectPoint(out, 1, 2, 0);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(mutProjectPointOnPlane3D(out, &d, below, nullptr, Q, n), 0);
    expectPoint(out, 1, 2, 0);

    const double down[3] = {0, 0, -5}, up[3] = {0, 0, 1}, flat[3] = {1, 0, 0};
    EXPECT_EQ(mutProjectPointOnPlane3D(out, &d, above, down, Q, n), 0);
    expectPoint(out, 1, 2, 0);
    EXPECT_EQ(mutProjectPointOnPlane3D(out, &d, above, up, Q, n), 1);  // plane behind
    // The point is written even though the code is 1: it lies 3 forward along the direction, at z
    // = 3 + 3.
    expectPoint(out, 1, 2, 6);
    out[0] = 42;
    // A direction parallel to the plane also gives 1 but leaves out alone, so code 1 does not tell
    // whether out was written.
    EXPECT_EQ(mutProjectPointOnPlane3D(out, &d, above, flat, Q, n), 1);
    EXPECT_EQ(out[0], 42);
}

TEST(Projections, LinePlaneCodes)
{
    const double Q[3] = {0, 0, 0}, n[3] = {0, 0, 1};
    struct Case {
        const char* name;
        double A[3], B[3];
        int code;
        // False for codes 0 and 4, where no single point exists and the output must stay as it
        // was.
        bool written;
        double point[3];
    } cases[] = {
        {"forward point off the plane", {0, 0, 1}, {0, 0, 2}, 5, true, {0, 0, 2}},
        {"crossing", {0, 0, 1}, {0, 0, -1}, 1, true, {0, 0, 0}},
        {"beyond B", {0, 0, 3}, {1, 0, 2}, 1, true, {3, 0, 0}},
        {"both on the plane", {0, 0, 0}, {1, 0, 0}, 4, false, {}},
        {"A on the plane", {1, 1, 0}, {1, 1, 1}, 2, true, {1, 1, 0}},
        {"B on the plane", {1, 1, 1}, {2, 1, 0}, 3, true, {2, 1, 0}},
        {"parallel", {0, 0, 1}, {1, 0, 1}, 0, false, {}},
    };
    // Code 1 also covers a plane beyond B: from (0,0,3) to (1,0,2) the height falls by 1 per step,
    // so the plane is met at three times AB, at (3,0,0). Code 5 is for a line that runs away from
    // the plane.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double out[3] = {7, 7, 7}, d = -1;
        EXPECT_EQ(mutLinePlaneIntersection3D(out, &d, c.A, c.B, Q, n), c.code);
        if (c.written)
            expectPoint(out, c.point[0], c.point[1], c.point[2], 1e-12);
        else
            expectPoint(out, 7, 7, 7);
    }
}

TEST(Projections, ClosestPointOnClosedPolyline)
{
    const double square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    struct Case {
        const char* name;
        double P[3];
        double point[3];
        double distance;
    } cases[] = {
        {"above an edge", {0.5, -2, 0}, {0.5, 0, 0}, 2.0},
        {"inside, tie between two edges: the first wins", {0.5, 0.5, 0}, {0.5, 0, 0}, 0.5},
        {"on a corner vertex", {1, 1, 0}, {1, 1, 0}, 0.0},
        // Every foot falls outside its edge: the nearest corner answers.
        {"outside near a corner", {1.5, 1.5, 0}, {1, 1, 0}, std::sqrt(0.5)},
        {"outside near the first corner", {-0.2, -0.3, 0}, {0, 0, 0}, std::sqrt(0.13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double out[3], d;
        // The edge from the last vertex back to the first is implied, so the square is passed as
        // four points.
        mutClosestPointOnClosedPolyline3D(c.P, 4, square, out, &d);
        expectPoint(out, c.point[0], c.point[1], c.point[2]);
        EXPECT_NEAR(d, c.distance, 1e-12);
    }
}

TEST(Projections, PolygonAndCornerNormals)
{
    const double square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    double N[3];
    EXPECT_EQ(mutPolygonNormalOfPoints(square, 4, N), 0);
    expectPoint(N, 0, 0, 1);
    const double line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    // Collinear points have no normal; the 9 shows that N is left alone on failure.
    N[0] = 9;
    EXPECT_EQ(mutPolygonNormalOfPoints(line, 3, N), 1);
    EXPECT_EQ(N[0], 9);
    // The second point has only two coordinates, which is refused with 1.
    EXPECT_EQ(mutPolygonNormal({{0, 0, 0}, {1, 0}, {0, 1, 0}}, N), 1);

    double normals[12];
    EXPECT_EQ(mutPolygonCornerNormals3D(square, 4, normals), 0);
    for (int i = 0; i < 4; ++i)
        expectPoint(normals + 3 * i, 0, 0, 1);
    const double dup[9] = {0, 0, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(mutPolygonCornerNormals3D(dup, 3, normals), 1);

    const std::vector<std::vector<double>> poly = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    std::vector<std::vector<std::vector<double>>> lists;
    EXPECT_EQ(mutAppendCornerNormals3D(poly, lists), 0);
    // The first call creates one list per corner and the second appends to each, so three corners
    // end up with two normals apiece.
    EXPECT_EQ(mutAppendCornerNormals3D(poly, lists), 0);
    ASSERT_EQ(lists.size(), 3u);
    ASSERT_EQ(lists[1].size(), 2u);
    expectPoint(lists[1][1].data(), 0, 0, 1);
}

TEST(Projections, CircumcentreDirectionAndVector)
{
    const double P0[3] = {0, 0, 0}, P1[3] = {1, 0, 0}, P2[3] = {0, 1, 0};
    double d[3];
    // The corner is the middle point argument. The circumcentre here is (0.5, 0.5), so the unit
    // direction from the origin is (s, s).
    EXPECT_EQ(mutCircumcentreDirection3D(d, P1, P0, P2), 0);
    const double s = 1.0 / std::sqrt(2.0);
    expectPoint(d, s, s, 0);
    const double C[3] = {2, 0, 0};
    EXPECT_EQ(mutCircumcentreDirection3D(d, P1, P0, C), 1);

    double len;
    EXPECT_EQ(mutCircumcentreVector3D(d, &len, P1, P0, P2), 0);
    expectPoint(d, s, s, 0);
    // This length is not the circumradius, which would be about 0.707 here.
    EXPECT_NEAR(len, std::sqrt(2.0), 1e-12);  // |P1 - P2| / (|u| |w|)
    EXPECT_EQ(mutCircumcentreVector3D(d, &len, P1, P0, C), 1);
    // A neighbour that coincides with the corner gives an edge of zero length, which is refused
    // like collinear points.
    EXPECT_EQ(mutCircumcentreVector3D(d, &len, P1, P0, P0), 1);
}

TEST(Projections, RelocateElementCorner)
{
    const double square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    double out[3] = {9, 9, 9};
    EXPECT_EQ(mutRelocateElementCorner3D(out, 0.0, square, 2, 4, false), 0);
    expectPoint(out, 1, 1, 0);  // 90 degrees: no move

    // A sharp triangle corner (about 26.6 degrees) moves towards the
    // circumcentre; a given step moves it by exactly that length.
    const double tri[9] = {0, 0, 0, 2, 0, 0, 2, 1, 0};
    EXPECT_EQ(mutRelocateElementCorner3D(out, 0.0, tri, 0, 3, false), 0);
    // The circumcentre of this right triangle is the middle of its longest side, (1, 0.5), so the
    // move goes towards positive x.
    EXPECT_GT(out[0], 0.0);
    EXPECT_EQ(mutRelocateElementCorner3D(out, 0.1, tri, 0, 3, false), 0);
    EXPECT_NEAR(std::sqrt(out[0] * out[0] + out[1] * out[1]), 0.1, 1e-12);
    // With the last argument true, the same sharp corner stays where it is.
    EXPECT_EQ(mutRelocateElementCorner3D(out, 0.0, tri, 0, 3, true), 0);
    expectPoint(out, 0, 0, 0);

    // A nearly straight quad corner is first set out below its chord, then
    // moved further out, away from the circumcentre, to sharpen it.
    const double quad[12] = {0, 0, 0, 1, 0, 0, 2, 0.01, 0, 1, 1, 0};
    EXPECT_EQ(mutRelocateElementCorner3D(out, 0.0, quad, 1, 4, false), 0);
    EXPECT_LT(out[1], -0.08);
    EXPECT_NEAR(out[2], 0.0, 1e-12);
    // Five corners are refused. The array holds only four, so the refusal has to come before a
    // fifth is read.
    EXPECT_EQ(mutRelocateElementCorner3D(out, 0.0, quad, 1, 5, false), 1);
}

}  // namespace
