/*
 * Builds a curved triangular patch from three corner points and their unit normals.
 * fillWaltonMeekControlPoints drives the work in a fixed order: corners, cubic side points, a
 * scratch set of quartic side points, then interior points. Each stage reads what the earlier ones
 * put into the same net array, so the stages cannot be swapped. Side k runs from corner k to
 * corner (k + 1) % 3 and writes into the groups of both its end corners.
 */
#include "waltonMeekControlNet.h"

#include <cmath>

#include "mutVec3.h"

using mutVec3::cross3;
using mutVec3::dot3;

namespace {

// The index counts points, not doubles: pt(net, 7) starts at double 21.
const double* pt(const double* a, int i)
{
    return a + 3 * i;
}

double* pt(double* a, int i)
{
    return a + 3 * i;
}

}  // namespace

void getCubicBezierCurveInteriorControlPoints(int32_t k, const double normals[9], const double corners[9],
                                              double nearStart[3], double nearEnd[3])
{
    const int j = (k + 1) % 3;
    const double* Vk = pt(corners, k);
    const double* Vj = pt(corners, j);
    const double* Nk = pt(normals, k);
    const double* Nj = pt(normals, j);
    double D[3];
    mutVec3::sub3(Vj, Vk, D);
    const double d = std::sqrt(dot3(D, D));
    double T[3] = {D[0], D[1], D[2]};
    // Coincident corners leave T at zero, and s below is then zero too, so both cubic points fall
    // on the corner and nothing is divided by zero.
    if (d != 0.0)
        for (double& c : T)
            c /= d;
    const double a = dot3(Nk, Nj), a0 = dot3(Nk, T), a1 = dot3(Nj, T);
    // With unit normals a * a is at most 1, so the divisor stays between 3 and 4.
    const double f = 6.0 / (4.0 - a * a);
    const double rho = f * (2.0 * a0 + a * a1);
    const double sigma = f * (2.0 * a1 + a * a0);
    const double s = d / 18.0;
    // rho and sigma are solved so that the first leg is perpendicular to Nk and the last one to
    // Nj, which makes the curve tangent to the corner planes. When both normals are perpendicular
    // to the side, rho and sigma are 0 and the points are the third points: a side from x = 0 to x
    // = 3 gives 1 and 2.
    for (int c = 0; c < 3; ++c) {
        nearStart[c] = Vk[c] + s * (6.0 * T[c] - 2.0 * rho * Nk[c] + sigma * Nj[c]);
        nearEnd[c] = Vj[c] - s * (6.0 * T[c] + rho * Nk[c] - 2.0 * sigma * Nj[c]);
    }
}

void getQuarticBoundaryControlPoints(const double net[45], double quartic[36])
{
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        const double* C0 = pt(net, 5 * k);
        const double* C1 = pt(net, 5 * k + 1);
        const double* C2 = pt(net, 5 * j + 2);
        const double* C3 = pt(net, 5 * j);
        // Degree raising keeps the curve unchanged: cubic values 0, 1, 2, 3 become 0, 0.75, 1.5,
        // 2.25. The fifth value, 3, is the first entry of the next side's group and is not stored
        // twice.
        for (int c = 0; c < 3; ++c) {
            pt(quartic, 4 * k)[c] = C0[c];
            pt(quartic, 4 * k + 1)[c] = (C0[c] + 3.0 * C1[c]) / 4.0;
            pt(quartic, 4 * k + 2)[c] = (C1[c] + C2[c]) / 2.0;
            pt(quartic, 4 * k + 3)[c] = (3.0 * C2[c] + C3[c]) / 4.0;
        }
    }
}

int32_t getMeekSideInterior(int32_t k, const double normals[9], const double net[45], const double quartic[36],
                            double nearStart[3], double nearEnd[3])
{
    const int j = (k + 1) % 3;
    const double* C0 = pt(net, 5 * k);
    const double* C1 = pt(net, 5 * k + 1);
    const double* C2 = pt(net, 5 * j + 2);
    const double* C3 = pt(net, 5 * j);
    // Wraps around the ring of 12 points: for side 0, index -1 is point 11 on side 2, and for side
    // 2, index 13 is point 1 on side 0.
    auto Q = [quartic](int i) { return pt(quartic, ((i % 12) + 12) % 12); };

    double W0[3], W1[3], W2[3], D0[3], D3[3];
    mutVec3::sub3(C1, C0, W0);
    mutVec3::sub3(C2, C1, W1);
    mutVec3::sub3(C3, C2, W2);
    // D0 and D3 lead from the middle of this side's first and last quartic legs to the nearest
    // inner point of the neighbouring side, so they carry the neighbours' shape into this side.
    for (int c = 0; c < 3; ++c) {
        D0[c] = Q(4 * k - 1)[c] - 0.5 * (Q(4 * k)[c] + Q(4 * k + 1)[c]);
        D3[c] = Q(4 * k + 5)[c] - 0.5 * (Q(4 * k + 3)[c] + Q(4 * k + 4)[c]);
    }
    const double l0 = std::sqrt(dot3(W0, W0)), l2 = std::sqrt(dot3(W2, W2));
    // Must come before the divisions by l0, l2 and the squared leg lengths below.
    if (l0 <= 1e-10 || l2 <= 1e-10)
        return 1;

    double A0[3], A1[3], A2[3];
    cross3(pt(normals, k), W0, A0);
    cross3(pt(normals, j), W2, A2);
    for (int c = 0; c < 3; ++c) {
        A0[c] /= l0;
        A2[c] /= l2;
        A1[c] = A0[c] + A2[c];
    }
    // Opposite end directions cancel in the sum; A1 then stays zero instead of being divided by
    // zero.
    const double l1 = std::sqrt(dot3(A1, A1));
    if (l1 != 0.0)
        for (double& c : A1)
            c /= l1;

    // Splits D0 and D3 into a part along the leg (lambda, as a fraction of the leg) and a part
    // across it in the tangent plane (mu, a length).
    const double lambda0 = dot3(D0, W0) / dot3(W0, W0);
    const double lambda1 = dot3(D3, W2) / dot3(W2, W2);
    const double mu0 = dot3(D0, A0);
    const double mu1 = dot3(D3, A2);
    // The added terms are the two middle Bezier coefficients of a cubic: lambda and mu running
    // linearly along the side, times the quadratics with coefficients W0, W1, W2 and A0, A1, A2.
    // That product is where the weights 2/3 and 1/3 come from.
    for (int c = 0; c < 3; ++c) {
        nearStart[c] = 0.5 * (Q(4 * k + 1)[c] + Q(4 * k + 2)[c]) + (2.0 / 3.0) * lambda0 * W1[c] +
                       (1.0 / 3.0) * lambda1 * W0[c] + (2.0 / 3.0) * mu0 * A1[c] + (1.0 / 3.0) * mu1 * A0[c];
        nearEnd[c] = 0.5 * (Q(4 * k + 2)[c] + Q(4 * k + 3)[c]) + (1.0 / 3.0) * lambda0 * W2[c] +
                     (2.0 / 3.0) * lambda1 * W1[c] + (1.0 / 3.0) * mu0 * A2[c] + (2.0 / 3.0) * mu1 * A1[c];
    }
    return 0;
}

int32_t fillWaltonMeekControlPoints(const double corners[9], const double normals[9], double net[45])
{
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            pt(net, 5 * k)[c] = pt(corners, k)[c];
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        getCubicBezierCurveInteriorControlPoints(k, normals, corners, pt(net, 5 * k + 1), pt(net, 5 * j + 2));
    }
    double quartic[36];
    getQuarticBoundaryControlPoints(net, quartic);
    // Reads only slots 0 to 2 of the groups and writes slots 3 and 4, so no side depends on
    // another side's interior points.
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        if (getMeekSideInterior(k, normals, net, quartic, pt(net, 5 * k + 3), pt(net, 5 * j + 4)) != 0)
            return 1;
    }
    return 0;
}
