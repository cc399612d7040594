/*
 * Checks the vector helpers from single operations up to least-squares fits. Inputs are built from
 * a known axis, plane or centre, and the fit has to recover it. Fitted directions may come out
 * with either sign, so those tests compare absolute values or the product of normal and offset.
 * The failure cases pin down the return code and what is left in the output arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mutVectorHelpers.h"

namespace {

// The tolerance applies to the squared length, so vectors shorter than about 1.5e-8 count as null.
constexpr double kEps52 = 2.220446049250313e-16;

TEST(VectorHelpers, NormalizeWithToleranceCases)
{
    struct Case {
        double in[3];
        double result;
        double out[3];
    } cases[] = {
        {{3, 4, 0}, 5.0, {0.6, 0.8, 0}},
        {{1, 0, 0}, 1.0, {1, 0, 0}},
        {{0, 0, 0}, 0.0, {0, 0, 0}},
        {{1e-9, 0, 0}, 0.0, {1e-9, 0, 0}},  // squared length below the tolerance
    };
    for (const auto& c : cases) {
        // The function normalises in place, so each case works on a copy. When it returns 0 the
        // vector must be unchanged, not zeroed.
        double v[3] = {c.in[0], c.in[1], c.in[2]};
        EXPECT_DOUBLE_EQ(mutNormalizeWithTolerance(v, kEps52), c.result);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(v[i], c.out[i]);
    }
}

TEST(VectorHelpers, RotateAboutAxis)
{
    const double z[3] = {0, 0, 1};
    // The comparison is exact on purpose. Computed plainly, the sine of the full turn is about
    // -2.4e-16, which would push v[0] off 1, so whole turns have to leave the vector untouched.
    for (double angle : {0.0, 6.283185307179586}) {
        double v[3] = {1, 2, 3};
        mutRotateVectorAboutAxis(v, angle, z);
        EXPECT_EQ(v[0], 1);
        EXPECT_EQ(v[1], 2);
        EXPECT_EQ(v[2], 3);
    }
    double v[3] = {1, 0, 0};
    // A quarter turn about z takes x to y, which fixes the right-handed sense of rotation.
    mutRotateVectorAboutAxis(v, M_PI / 2, z);
    EXPECT_NEAR(v[0], 0, 1e-15);
    EXPECT_NEAR(v[1], 1, 1e-15);
    EXPECT_NEAR(v[2], 0, 1e-15);

    double r[3];
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    mutCrossProduct3D(r, x, y);
    EXPECT_EQ(r[2], 1);
}

TEST(VectorHelpers, InvertMatrixWritesAdjugateWhenSingular)
{
    const double M[9] = {2, 0, 0, 0, 4, 0, 0, 0, 8};
    double out[9];
    EXPECT_EQ(mutInvertMatrix3x3(M, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    EXPECT_DOUBLE_EQ(out[4], 0.25);
    EXPECT_DOUBLE_EQ(out[8], 0.125);
    const double S[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    // For a singular matrix the return value is -1 and the output holds the adjugate, not divided
    // by the determinant. For diag(1, 1, 0) that is diag(0, 0, 1), so callers must check the code
    // before using the result as an inverse.
    EXPECT_EQ(mutInvertMatrix3x3(S, out), -1);
    EXPECT_DOUBLE_EQ(out[8], 1.0);  // adjugate of diag(1, 1, 0)
    EXPECT_DOUBLE_EQ(out[0], 0.0);
}

// Unit normals around the z axis: n = (sin(phi) cos(t), sin(phi) sin(t), cos(phi)).
std::vector<double> coneNormals(double phi, int count)
{
    std::vector<double> n;
    for (int i = 0; i < count; ++i) {
        // Even spacing over the full circle makes the x and y parts cancel in the sum, leaving the
        // mean along z.
        const double t = 2 * M_PI * i / count;
        n.insert(n.end(), {std::sin(phi) * std::cos(t), std::sin(phi) * std::sin(t), std::cos(phi)});
    }
    return n;
}

// The normals are treated as points and a plane n . x = d is fitted to their tips. At phi = 0 all
// tips coincide at (0, 0, 1) and determine no plane; at 90 degrees they lie in z = 0; at 60
// degrees they lie in z = 0.5.
TEST(VectorHelpers, PlaneFitOfNormals)
{
    struct Case {
        const char* name;
        double phi;
        double offset;
    } cases[] = {
        {"all along z: mean direction", 0.0, 1.0},
        {"all perpendicular: null direction", M_PI / 2, 0.0},
        {"on a cone: solved plane", M_PI / 3, std::cos(M_PI / 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> pts = coneNormals(c.phi, 8);
        double n[3], d = 99;
        ASSERT_EQ(mutFitPlaneToPoints(8, &d, nullptr, pts.data(), n), 0);
        EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
        EXPECT_NEAR(n[0], 0.0, 1e-12);
        EXPECT_NEAR(n[1], 0.0, 1e-12);
        // If the fit returns -z, d changes sign too, so the product is the plane's height either
        // way.
        EXPECT_NEAR(d * n[2], c.offset, 1e-12);
    }
}

TEST(VectorHelpers, PlaneFitZeroWeightsAndEmptySet)
{
    double n[3], d;
    // With a count of 0 the null arrays are accepted, and normal and offset are set to zero along
    // with the error code.
    EXPECT_EQ(mutFitPlaneToPoints(0, &d, nullptr, nullptr, n), -1);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(d, 0);
    // Points of weight 0 are ignored: the remaining ones lie on z = 0.5.
    const double pts[] = {0, 0, 0.5, 1, 0, 0.5, 0, 1, 0.5, 5, 5, -7};
    const double w[] = {1, 1, 1, 0};
    // Were the fourth point (5, 5, -7) counted, it would pull the plane away from z = 0.5.
    ASSERT_EQ(mutFitPlaneToPoints(4, &d, w, pts, n), 0);
    EXPECT_NEAR(n[2] * d, 0.5, 1e-12);
    EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
}

TEST(VectorHelpers, RotationAxisOfACylinderPatch)
{
    // Points on a cylinder of radius 2 about the axis through (1, -1, *)
    // along z, with outward normals.
    std::vector<double> pos, nrm;
    // The angles cover only 0 to 1.5 radians, less than a quarter turn, so averaging the points
    // would not give the centre; the fit has to use the normals.
    for (int i = 0; i < 6; ++i) {
        const double t = 0.3 * i;
        for (double z : {0.0, 1.0}) {
            pos.insert(pos.end(), {1 + 2 * std::cos(t), -1 + 2 * std::sin(t), z});
            nrm.insert(nrm.end(), {std::cos(t), std::sin(t), 0.0});
        }
    }
    double centre[3], axis[3], offset;
    ASSERT_EQ(mutFitRotationAxis(12, nullptr, pos.data(), nrm.data(), centre, axis, &offset), 0);
    EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-9);
    // The offset is zero because the normals are perpendicular to the axis. The z of the centre is
    // not checked, as any point on the axis would do.
    EXPECT_NEAR(offset, 0.0, 1e-9);
    EXPECT_NEAR(centre[0], 1.0, 1e-6);
    EXPECT_NEAR(centre[1], -1.0, 1e-6);
}

TEST(VectorHelpers, RotationAxisFailures)
{
    // The nines show that a failed fit really writes zeros.
    double centre[3] = {9, 9, 9}, axis[3] = {9, 9, 9}, offset;
    EXPECT_EQ(mutFitRotationAxis(0, nullptr, nullptr, nullptr, centre, axis, &offset), -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(centre[i], 0);
        EXPECT_EQ(axis[i], 0);
    }
    // Normals all along the axis: the centre fit has no usable point.
    const double pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const double nrm[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Parallel normals alone would still give a direction, as in the plane fit at phi = 0. The
    // axis must nevertheless be reset to zero when the centre cannot be found.
    EXPECT_EQ(mutFitRotationAxis(3, nullptr, pos, nrm, centre, axis, &offset), -1);
    EXPECT_EQ(axis[2], 0);
}

TEST(VectorHelpers, RadialSpreadPicksTheEvenCandidate)
{
    double frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double pos[] = {1, 0, 5, -1, 0, 5, 0, 1, 5, 0, -1, 5};
    const double cand[] = {0.5, 0, 0, 0, 0, 0};
    double lo[2], hi[2];
    // From candidate 0 the distances run from 0.5 to 1.5; from candidate 1 they are all 1. The
    // index of the narrower range is returned. Heights do not matter: the points are at z = 5, the
    // candidates at 0.
    EXPECT_EQ(mutRadialSpread(4, 2, frame, pos, cand, lo, hi), 1);
    EXPECT_DOUBLE_EQ(lo[1], 1.0);
    EXPECT_DOUBLE_EQ(hi[1], 1.0);
    EXPECT_EQ(mutRadialSpread(0, 2, frame, pos, cand, lo, hi), -1);
    // Refinement moves a displaced centre back towards the even one.
    double c[3] = {0.3, 0.2, 7};
    EXPECT_EQ(mutRefineAxisCentre(4, pos, frame, c), 0);
    // Only an improvement is required, not convergence: the centre must end nearer than its
    // starting distance of about 0.36, with its third coordinate unchanged.
    EXPECT_LT(std::hypot(c[0], c[1]), std::hypot(0.3, 0.2));
    EXPECT_EQ(c[2], 7);
    EXPECT_EQ(mutRefineAxisCentre(0, pos, frame, c), -1);
}

}  // namespace
