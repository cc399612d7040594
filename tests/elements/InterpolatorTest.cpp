// Linear hexahedron and wedge interpolators, shape matrices and the
// integration-point table.
#include "Interpolator.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks the linear interpolators against properties that hold for any correct implementation:
// nodal values, a sum of one, and agreement of derivatives with finite differences. Shape
// functions are written into the caller's array, while derivatives come back as a
// reference-counted matrix that the caller must release. The point table hands out a count and a
// pointer to packed records of coordinates followed by a weight, which are checked by position,
// order and the integrals they give.
TEST(Interpolator, HexShapeFunctionsAtCentreAndCorner)
{
    LagrangeLinearHex hex;
    EXPECT_EQ(hex.queryNodeCount(), 8);
    EXPECT_EQ(hex.queryDimension(), 3);
    double N[8];
    const double centre[3] = {0, 0, 0};
    hex.evaluateShapeFunctions(centre, N);
    // At the centre the eight nodes weigh the same, 1/8 each.
    for (double v : N)
        EXPECT_DOUBLE_EQ(v, 0.125);
    const double corner6[3] = {1, 1, 1};
    hex.evaluateShapeFunctions(corner6, N);
    // A shape function is 1 at its own node and 0 at the others; the corner (1, 1, 1) belongs to
    // node 6.
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(N[i], i == 6 ? 1.0 : 0.0);
}

TEST(Interpolator, WedgeShapeFunctionsPartitionUnity)
{
    LagrangeLinearWedge wedge;
    EXPECT_EQ(wedge.queryNodeCount(), 6);
    // The first two coordinates span the triangle and the third runs from -1 to 1. The points
    // cover node 0, the interior, another corner and the middle of the slanted side.
    const double pts[][3] = {{0, 0, -1}, {0.2, 0.3, 0.4}, {1, 0, 1}, {0.5, 0.5, 0}};
    for (const auto& p : pts) {
        double N[6], sum = 0;
        wedge.evaluateShapeFunctions(p, N);
        for (double v : N)
            sum += v;
        EXPECT_NEAR(sum, 1.0, 1e-15);
    }
    double N[6];
    wedge.evaluateShapeFunctions(pts[0], N);
    EXPECT_DOUBLE_EQ(N[0], 1.0);
}

// Derivatives agree with central differences of the shape functions.
TEST(Interpolator, DerivativesMatchDifferences)
{
    LagrangeLinearHex hex;
    LagrangeLinearWedge wedge;
    const Interpolator* all[] = {&hex, &wedge};
    // Inside both reference shapes: 0.2 + 0.3 is below 1, as the wedge needs.
    const double p[3] = {0.2, 0.3, -0.6};
    for (const Interpolator* f : all) {
        const int n = f->queryNodeCount();
        ShapeMatrix* m = f->computeShapeDerivatives(p);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->pzInterpolator, f);
        EXPECT_EQ(m->iRefCount, 1);
        for (int j = 0; j < 3; ++j) {
            double a[3] = {p[0], p[1], p[2]}, b[3] = {p[0], p[1], p[2]};
            a[j] += 1e-6;
            b[j] -= 1e-6;
            // Sized for the hexahedron's eight nodes; the wedge fills six.
            double Na[8], Nb[8];
            f->evaluateShapeFunctions(a, Na);
            f->evaluateShapeFunctions(b, Nb);
            // Values are grouped by direction, n per group, so for the wedge direction 2 of node 1
            // is entry 2 * 6 + 1 = 13. The functions are linear in each single coordinate, so the
            // difference is exact apart from rounding, which the division by 2e-6 magnifies.
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(m->pdValues[j * n + i], (Na[i] - Nb[i]) / 2e-6, 1e-9);
        }
        releaseShapeMatrix(m);
    }
}

TEST(Interpolator, ShapeMatrixHandles)
{
    LagrangeLinearHex hex;
    const double p[3] = {0, 0, 0};
    ShapeMatrix* m = hex.computeShapeDerivatives(p);
    ShapeMatrix* copy = acquireShapeMatrix(m);
    EXPECT_EQ(copy, m);
    EXPECT_EQ(m->iRefCount, 2);
    releaseShapeMatrix(copy);
    EXPECT_EQ(m->iRefCount, 1);
    // Read after one of two handles is released, so the matrix must still be alive. At the centre
    // the slope of node 0 is -1/8.
    EXPECT_DOUBLE_EQ(m->pdValues[0], -0.125);
    releaseShapeMatrix(m);  // the last handle frees it (checked under the sanitizers)
    releaseShapeMatrix(nullptr);
}

TEST(Interpolator, PointTable)
{
    const double g = 1.0 / std::sqrt(3.0);
    int count = -1;
    const double* pts = nullptr;

    lookupElementPointTable(0, 3, 2, &count, &pts);
    ASSERT_EQ(count, 8);
    // Two points per direction give 2 * 2 * 2 = 8 records of four doubles, with each coordinate at
    // plus or minus 1/sqrt(3).
    for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(std::fabs(pts[4 * i + c]), g, 1e-15);
        EXPECT_NEAR(pts[4 * i + 3], 1.0, 1e-15);
    }
    // xi varies fastest.
    EXPECT_LT(pts[0], 0);
    EXPECT_GT(pts[4], 0);
    EXPECT_LT(pts[5], 0);

    lookupElementPointTable(0, 2, 2, &count, &pts);
    ASSERT_EQ(count, 6);
    // Points 0 to 2 form the lower layer and point 3 starts the upper one.
    EXPECT_NEAR(pts[2], -g, 1e-15);
    EXPECT_NEAR(pts[4 * 3 + 2], g, 1e-15);

    // Indices or families beyond the table, such as index 16 of family 0, give a count of 0.
    struct Case {
        int family, index, count;
    } cases[] = {{0, 0, 1}, {0, 1, 1}, {0, 15, 8}, {1, 0, 1}, {1, 2, 3}, {1, 5, 4},
                 {2, 0, 1}, {3, 1, 1}, {3, 4, 27}, {3, 6, 0}, {4, 0, 0}, {0, 16, 0}};
    for (const auto& c : cases) {
        lookupElementPointTable(0, c.family, c.index, &count, &pts);
        EXPECT_EQ(count, c.count) << c.family << "/" << c.index;
    }
    lookupElementPointTable(1, 3, 2, &count, &pts);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pts, nullptr);
}

// Every rule integrates 1 to the measure of its reference shape and the
// line rules integrate x^(2n-1)... up to their degree.
TEST(Interpolator, PointTableWeights)
{
    int count;
    const double* pts;
    for (int k = 0; k < 16; ++k) {
        lookupElementPointTable(0, 0, k, &count, &pts);
        // Two neighbouring indices share a point count: 0 and 1 give one point, 14 and 15 give
        // eight.
        const int n = k / 2 + 1;
        ASSERT_EQ(count, n);
        // An n-point Gauss rule is exact up to degree 2n - 1. Odd powers cancel over -1 to 1, and
        // even ones give 2 / (deg + 1), such as 2/3 for degree 2.
        for (int deg = 0; deg <= 2 * n - 1; ++deg) {
            double sum = 0;
            for (int i = 0; i < count; ++i)
                sum += pts[2 * i + 1] * std::pow(pts[2 * i], deg);
            EXPECT_NEAR(sum, deg % 2 ? 0.0 : 2.0 / (deg + 1), 1e-13) << n << " points, degree " << deg;
        }
        for (int i = 1; i < count; ++i)
            EXPECT_LT(pts[2 * (i - 1)], pts[2 * i]);
    }
    for (int k : {0, 2, 4}) {
        lookupElementPointTable(0, 1, k, &count, &pts);
        double sum = 0;
        for (int i = 0; i < count; ++i)
            sum += pts[3 * i + 2];
        // The area of the reference triangle; records here hold two coordinates and a weight.
        EXPECT_NEAR(sum, 0.5, 1e-15);
    }
    lookupElementPointTable(0, 3, 4, &count, &pts);
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += pts[4 * i + 3];
    // The volume of the cube with side 2.
    EXPECT_NEAR(sum, 8.0, 1e-13);
}
