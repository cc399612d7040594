// Walton-Meek control net and the curved membrane strategy (id 241).
#include <gtest/gtest.h>

#include <cmath>

#include "typeMembraneElementStrategy.h"
#include "waltonMeekControlNet.h"

namespace {

typeElemStrategy* membrane()
{
    typeElemStrategy* s = typeElemStrategy::create(241);
    EXPECT_NE(s, nullptr);
    return s;
}

void unit(double v[3])
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int c = 0; c < 3; ++c)
        v[c] /= l;
}

double norm(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Point and unit normal of the patch of (corners, normals) at (r, s).
int evalPatch(const double corners[9], const double normals[9], double r, double s, double p[3], double n[3])
{
    double net[45] = {}, coef[45];
    fillWaltonMeekControlPoints(corners, normals, net);
    getMembraneCoefficients(net, coef);
    const double nat[3] = {r, s, 1 - r - s};
    return membrane()->positionAndNormal(nat, coef, p, n);
}

// Corners on the unit sphere with radial normals.
struct SphereFacet {
    double corners[9];
    double normals[9];
    SphereFacet(const double a[3], const double b[3], const double c[3])
    {
        const double* v[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            double p[3] = {v[k][0], v[k][1], v[k][2]};
            unit(p);
            for (int x = 0; x < 3; ++x)
                corners[3 * k + x] = normals[3 * k + x] = p[x];
        }
    }
};

// The patch written as a quartic Bezier triangle with blended inner points.
void bezierReference(const double net[45], double r, double s, double out[3])
{
    double Q[36];
    getQuarticBoundaryControlPoints(net, Q);
    const double t = 1 - r - s;
    auto P = [&](int i) { return net + 3 * i; };
    auto q = [&](int i) { return Q + 3 * i; };
    double b211[3], b121[3], b112[3];
    for (int c = 0; c < 3; ++c) {
        b211[c] = (s * P(3)[c] + t * P(4)[c]) / (s + t);
        b121[c] = (t * P(8)[c] + r * P(9)[c]) / (t + r);
        b112[c] = (r * P(13)[c] + s * P(14)[c]) / (r + s);
    }
    struct Term {
        int i, j, l;
        const double* b;
    };
    const Term terms[] = {{4, 0, 0, P(0)},  {3, 1, 0, q(1)},  {2, 2, 0, q(2)}, {1, 3, 0, q(3)},  {0, 4, 0, P(5)},
                          {0, 3, 1, q(5)},  {0, 2, 2, q(6)},  {0, 1, 3, q(7)}, {0, 0, 4, P(10)}, {1, 0, 3, q(9)},
                          {2, 0, 2, q(10)}, {3, 0, 1, q(11)}, {2, 1, 1, b211}, {1, 2, 1, b121}, {1, 1, 2, b112}};
    const double fact[5] = {1, 1, 2, 6, 24};
    out[0] = out[1] = out[2] = 0;
    for (const Term& m : terms) {
        const double w = 24.0 / (fact[m.i] * fact[m.j] * fact[m.l]) * std::pow(r, m.i) * std::pow(s, m.j) *
                         std::pow(t, m.l);
        for (int c = 0; c < 3; ++c)
            out[c] += w * m.b[c];
    }
}

// Two octant facets sharing the side (0, 1, 0) - (0, 0, 1), and two small
// facets (sides of about 17 degrees) sharing the side S1 - S2.
const double kOct0[3] = {1, 0, 0}, kOct1[3] = {0, 1, 0}, kOct2[3] = {0, 0, 1}, kOctB[3] = {-1, 0, 0};
const double kS0[3] = {0, 0, 1}, kS1[3] = {0.3, 0, 1}, kS2[3] = {0.15, 0.26, 1}, kSB[3] = {0.45, 0.26, 1};

}  // namespace

TEST(WaltonMeekNet, FlatFacetIsItsOwnLinearPatch)
{
    const double corners[9] = {0, 0, 0, 2, 0.5, 0.3, 0.4, 1.5, -0.2};
    double n[3] = {(0.5 * -0.2 - 0.3 * 1.5), (0.3 * 0.4 - 2 * -0.2), (2 * 1.5 - 0.5 * 0.4)};
    unit(n);
    const double normals[9] = {n[0], n[1], n[2], n[0], n[1], n[2], n[0], n[1], n[2]};
    double net[45] = {};
    ASSERT_EQ(fillWaltonMeekControlPoints(corners, normals, net), 0);
    const double samples[][2] = {{0.2, 0.3}, {0.6, 0.1}, {1.0 / 3, 1.0 / 3}, {0, 0.4}, {0.05, 0.9}};
    for (auto& rs : samples) {
        const double r = rs[0], s = rs[1], t = 1 - r - s;
        double p[3], pn[3];
        ASSERT_EQ(evalPatch(corners, normals, r, s, p, pn), 0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(p[c], r * corners[c] + s * corners[3 + c] + t * corners[6 + c], 1e-14);
            EXPECT_NEAR(pn[c], n[c], 1e-13);
        }
    }
}

TEST(WaltonMeekNet, DegenerateAndReversedNormals)
{
    // Coincident corners: the first side is degenerate.
    const double same[9] = {1, 1, 0, 1, 1, 0, 0, 2, 0};
    const double up[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    double net[45] = {};
    EXPECT_EQ(fillWaltonMeekControlPoints(same, up, net), 1);
    double n3[3], n4[3];
    double Q[36];
    getQuarticBoundaryControlPoints(net, Q);
    EXPECT_EQ(getMeekSideInterior(0, up, net, Q, n3, n4), 1);
    // Interior entries of the failing side stay as the caller left them.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(net[3 * 3 + c], 0);
        EXPECT_EQ(net[3 * 9 + c], 0);
    }

    SphereFacet f(kOct0, kOct1, kOct2);
    double reversed[9];
    for (int i = 0; i < 9; ++i)
        reversed[i] = -f.normals[i];
    double a[45] = {}, b[45] = {};
    ASSERT_EQ(fillWaltonMeekControlPoints(f.corners, f.normals, a), 0);
    ASSERT_EQ(fillWaltonMeekControlPoints(f.corners, reversed, b), 0);
    for (int i = 0; i < 45; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-15) << i;

    // Normals perpendicular to a side put its inner cubic points at thirds.
    double p1[3], p2[3];
    getCubicBezierCurveInteriorControlPoints(0, up, same + 0, p1, p2);  // side V0 -> V1 is a point
    EXPECT_EQ(p1[0], 1);
    const double flat[9] = {0, 0, 0, 3, 0, 0, 0, 3, 0};
    getCubicBezierCurveInteriorControlPoints(0, up, flat, p1, p2);
    EXPECT_NEAR(p1[0], 1, 1e-15);
    EXPECT_NEAR(p2[0], 2, 1e-15);
}

TEST(WaltonMeekNet, CoefficientFormEqualsBezierPatch)
{
    const double corners[9] = {0, 0, 0, 1, 0.1, 0.2, 0.2, 1, -0.1};
    double normals[9] = {0.1, -0.2, 1, -0.3, 0.1, 1, 0.2, 0.3, 1};
    for (int k = 0; k < 3; ++k)
        unit(normals + 3 * k);
    double net[45] = {}, coef[45];
    ASSERT_EQ(fillWaltonMeekControlPoints(corners, normals, net), 0);
    getMembraneCoefficients(net, coef);
    const double samples[][2] = {{0.2, 0.3}, {0.6, 0.1}, {0.1, 0.1}, {0.45, 0.45}};
    for (auto& rs : samples) {
        const double nat[3] = {rs[0], rs[1], 1 - rs[0] - rs[1]};
        double w[15], p[3] = {0, 0, 0}, want[3];
        membrane()->shapeFunctions(nat, w);
        membrane()->weightedNodeSum(p, coef, w);
        bezierReference(net, rs[0], rs[1], want);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], want[c], 1e-13) << rs[0] << ", " << rs[1];
    }
}

TEST(MembraneStrategy, ShapeFunctionsAtCornersAndNaturalRoundTrip)
{
    typeElemStrategy* s = membrane();
    const double corner[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double w[15];
    for (int k = 0; k < 3; ++k) {
        s->shapeFunctions(corner[k], w);
        for (int j = 0; j < 15; ++j)
            EXPECT_EQ(w[j], j == 5 * k ? 1.0 : 0.0) << "corner " << k << " fn " << j;
    }
    const double samples[][2] = {{0.2, 0.3}, {0.7, 0.05}, {0.0, 0.6}, {0.3, 0.0}};
    for (auto& rs : samples) {
        const double nat[3] = {rs[0], rs[1], 1 - rs[0] - rs[1]};
        double back[3];
        s->shapeFunctions(nat, w);
        s->naturalFromWeights(back, w);
        EXPECT_NEAR(back[0], rs[0], 1e-12);
        EXPECT_NEAR(back[1], rs[1], 1e-12);
        EXPECT_NEAR(back[2], nat[2], 1e-12);
    }
    // Finite at a corner despite the reciprocals, derivatives included.
    double d[15];
    s->shapeDerivativesXi(corner[2], d);
    for (double x : d)
        EXPECT_TRUE(std::isfinite(x));
}

TEST(MembraneStrategy, SpherePatchesInterpolateAndApproximate)
{
    struct Pair {
        SphereFacet a, b;
        double closeness;  // allowed departure from the sphere
    };
    const Pair pairs[] = {{{kOct0, kOct1, kOct2}, {kOct2, kOct1, kOctB}, 0.1},
                          {{kS0, kS1, kS2}, {kS2, kS1, kSB}, 1e-4}};
    for (const Pair& pair : pairs) {
        for (const SphereFacet* f : {&pair.a, &pair.b}) {
            const double cornerNat[3][2] = {{1, 0}, {0, 1}, {0, 0}};
            for (int k = 0; k < 3; ++k) {
                double p[3], n[3];
                ASSERT_EQ(evalPatch(f->corners, f->normals, cornerNat[k][0], cornerNat[k][1], p, n), 0);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(p[c], f->corners[3 * k + c], 1e-15);
                    EXPECT_NEAR(n[c], f->normals[3 * k + c], 1e-12);
                }
            }
            double p[3], n[3];
            ASSERT_EQ(evalPatch(f->corners, f->normals, 1.0 / 3, 1.0 / 3, p, n), 0);
            double flat[3];
            for (int c = 0; c < 3; ++c)
                flat[c] = (f->corners[c] + f->corners[3 + c] + f->corners[6 + c]) / 3;
            EXPECT_LT(std::fabs(norm(p) - 1), std::fabs(norm(flat) - 1));
            EXPECT_LT(std::fabs(norm(p) - 1), pair.closeness);
        }
        // The shared side V1 -> V2 of the first facet is side 0 of the second,
        // run the other way: the patches coincide along it with parallel
        // normals.
        for (double s : {0.1, 0.35, 0.5, 0.8}) {
            double pa[3], na[3], pb[3], nb[3];
            evalPatch(pair.a.corners, pair.a.normals, 0, s, pa, na);
            evalPatch(pair.b.corners, pair.b.normals, 1 - s, s, pb, nb);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(pa[c], pb[c], 1e-14);
                EXPECT_NEAR(na[c], nb[c], 1e-12);
            }
            EXPECT_LT(std::fabs(norm(pa) - 1), pair.closeness);
        }
    }
}

TEST(MembraneStrategy, ProjectionsOntoPatch)
{
    typeElemStrategy* s = membrane();
    SphereFacet f(kOct0, kOct1, kOct2);
    double net[45] = {}, coef[45];
    fillWaltonMeekControlPoints(f.corners, f.normals, net);
    getMembraneCoefficients(net, coef);

    // Along a direction: the point found lies on the line and on the patch.
    const double P[3] = {0.2, 0.3, 2}, down[3] = {0, 0, -1};
    double out[3], n[3], nat[3] = {0, 0, 0};
    EXPECT_EQ(s->projectCurvedAlongDirection(P, down, out, n, nat, net, true, 1e-10, false), 1);
    EXPECT_NEAR(out[0], 0.2, 1e-9);
    EXPECT_NEAR(out[1], 0.3, 1e-9);
    double onPatch[3], pn[3];
    s->positionAndNormal(nat, coef, onPatch, pn);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(out[c], onPatch[c], 1e-12);
        EXPECT_NEAR(n[c], pn[c], 1e-12);
    }

    // Along the normal, on a small facet, from a point below the patch (where
    // the projection looks for it): the foot lies on the patch and its offset
    // is within the refinement's stopping angle (cosine 0.999) of the normal.
    SphereFacet g(kS0, kS1, kS2);
    fillWaltonMeekControlPoints(g.corners, g.normals, net);
    getMembraneCoefficients(net, coef);
    double Q[3] = {0.14, 0.07, 1};
    unit(Q);
    for (double& c : Q)
        c *= 0.8;
    double foot[3], fn[3], fnat[3] = {0, 0, 0};
    EXPECT_EQ(s->projectPointCurved(1e-10, fnat, Q, foot, fn, coef, net, false), 1);
    EXPECT_NEAR(fnat[2], 1 - fnat[0] - fnat[1], 1e-15);
    s->positionAndNormal(fnat, coef, onPatch, pn);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(foot[c], onPatch[c], 1e-12);
        EXPECT_NEAR(fn[c], pn[c], 1e-12);
    }
    const double d[3] = {Q[0] - foot[0], Q[1] - foot[1], Q[2] - foot[2]};
    const double cr[3] = {d[1] * fn[2] - d[2] * fn[1], d[2] * fn[0] - d[0] * fn[2], d[0] * fn[1] - d[1] * fn[0]};
    EXPECT_LT(norm(cr), 0.045 * norm(d));
    EXPECT_NEAR(norm(foot), 1, 1e-4);
}

TEST(MembraneStrategy, ClosestPointsAlreadyTogether)
{
    typeElemStrategy* s = membrane();
    double frameA[16] = {}, frameB[16] = {};
    frameA[10] = 1;   // third axis (0, 0, 1)
    frameB[8] = 1;    // third axis (1, 0, 0)
    frameA[15] = frameB[15] = 1;
    double pA[3] = {1, 2, 3}, pB[3] = {1, 2, 3 + 1e-9}, natA[3] = {0.2, 0.2, 0.6}, natB[3] = {0.1, 0.1, 0.8};
    double dist = -7, normals[6] = {};
    const double coef[45] = {};
    EXPECT_EQ(s->closestPointsCurved(1e-6, &dist, frameA, frameB, pA, pB, natA, natB, coef, coef, coef, coef, normals),
              0);
    EXPECT_EQ(dist, -7);
    EXPECT_EQ(pB[2], 3 + 1e-9);
    EXPECT_EQ(normals[2], 1);
    EXPECT_EQ(normals[3], 1);
    EXPECT_EQ(natA[0], 0.2);
}

TEST(MembraneStrategy, CommonPointOfNeighbouringFacets)
{
    typeElemStrategy* s = membrane();
    SphereFacet a(kS0, kS1, kS2), b(kS2, kS1, kSB);
    // Just inside the middle of the shared side's chord.
    double P[3];
    for (int c = 0; c < 3; ++c)
        P[c] = 0.5 * (a.corners[3 + c] + a.corners[6 + c]) * 0.9999 + (c == 1 ? 0.002 : 0.0);
    double dist = -1, normals[6];
    const double eps = 1e-6;
    ASSERT_EQ(s->commonPointCurved(eps, &dist, P, a.corners, a.normals, b.corners, b.normals, normals), 0);
    EXPECT_LT(dist, eps * eps);
    EXPECT_NEAR(norm(P), 1, 1e-4);
    // The curved attempt succeeded: the corner normals are untouched.
    SphereFacet fresh(kS0, kS1, kS2);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(a.normals[i], fresh.normals[i]);
}

TEST(MembraneStrategy, CommonPointDegenerateAndFlatFallback)
{
    typeElemStrategy* s = membrane();
    SphereFacet a(kOct0, kOct1, kOct2);
    const double collinear[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    double cn[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    double P[3] = {0.3, 0.3, 0.3}, dist = -5, normals[6] = {9, 9, 9, 9, 9, 9};
    double an[9];
    for (int i = 0; i < 9; ++i)
        an[i] = a.normals[i];
    for (int first = 0; first < 2; ++first) {
        const int r = first ? s->commonPointCurved(1e-6, &dist, P, collinear, cn, a.corners, an, normals)
                            : s->commonPointCurved(1e-6, &dist, P, a.corners, an, collinear, cn, normals);
        EXPECT_EQ(r, -2);
        EXPECT_EQ(P[0], 0.3);
        EXPECT_EQ(dist, -5);
        EXPECT_EQ(normals[0], 9);
        EXPECT_EQ(cn[2], 1);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(an[i], a.normals[i]);
    }

    // Two facets far apart never meet: after the failed curved attempt the
    // corner normals are the flat facet normals.
    double far[9];
    for (int i = 0; i < 9; ++i)
        far[i] = a.corners[i] + 5.0;
    double farNormals[9], aNormals[9];
    for (int i = 0; i < 9; ++i)
        farNormals[i] = aNormals[i] = a.normals[i];
    double Q[3] = {3, 3, 3};
    EXPECT_NE(s->commonPointCurved(1e-6, &dist, Q, a.corners, aNormals, far, farNormals, normals), 0);
    const double flat = 1 / std::sqrt(3.0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(aNormals[i], flat, 1e-15);
        EXPECT_NEAR(farNormals[i], flat, 1e-15);
    }
    EXPECT_TRUE(std::isfinite(Q[0]) && std::isfinite(Q[1]) && std::isfinite(Q[2]));
}

TEST(MembraneStrategy, TangentPlanesMeetingPoint)
{
    // Planes z = 0 at (1, 0, 0) and x = 2 at (2, 0, 3): their common line is
    // x = 2, z = 0; the target is the middle of the points of that line
    // nearest to each given point in its own plane.
    const double nA[3] = {0, 0, 1}, nB[3] = {1, 0, 0}, pA[3] = {1, 0, 0}, pB[3] = {2, 0, 3};
    double t[3];
    typeMembraneElementStrategy::tangentPlanesMeetingPoint(nA, nB, pA, pB, false, t);
    EXPECT_NEAR(t[0], 2, 1e-15);
    EXPECT_NEAR(t[1], 0, 1e-15);
    EXPECT_NEAR(t[2], 0, 1e-15);
    // Halving, near-parallel planes and a zero normal give the midpoint.
    const double nC[3] = {0, 0.01, 1}, zero[3] = {0, 0, 0};
    const double* cases[3][2] = {{nA, nB}, {nA, nC}, {zero, nB}};
    for (int i = 0; i < 3; ++i) {
        typeMembraneElementStrategy::tangentPlanesMeetingPoint(cases[i][0], cases[i][1], pA, pB, i == 0, t);
        EXPECT_DOUBLE_EQ(t[0], 1.5) << i;
        EXPECT_DOUBLE_EQ(t[1], 0) << i;
        EXPECT_DOUBLE_EQ(t[2], 1.5) << i;
    }
}
