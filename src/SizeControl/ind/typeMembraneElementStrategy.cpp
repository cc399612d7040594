/*
 * Evaluates a curved triangular patch given by a net of 15 control points and finds points on one
 * or two such patches. getMembraneCoefficients turns the net into coefficients, which then take
 * the place of node coordinates in the position, normal and inversion calls, weighted by the 15
 * functions of membraneFunctions. commonPointCurved drives the two-patch search: it builds both
 * nets, projects the start point onto each patch with projectPointCurved, and lets
 * closestPointsCurved step the two points toward each other. The natural points carry the progress
 * from one stage to the next.
 */
#include "typeMembraneElementStrategy.h"

#include <cmath>

#include "mutVec3.h"
#include "sizeGeometryRoutines.h"
#include "utlMatrix.h"

using mutVec3::cross3;
using mutVec3::dot3;

namespace {

constexpr double kThird = 1.0 / 3.0;

// 1/x, or 0 near x = 0, so that the blended functions stay finite at the
// corners.
double guardedReciprocal(double x)
{
    return std::fabs(x) > 1e-15 ? 1.0 / x : 0.0;
}

// The five functions of one corner group in its cyclic coordinates: a is
// the corner's own coordinate, b the next corner's, c the previous one's, and
// ga = g(1 - a).  value[5]; partials[5][3] with respect to (a, b, c) taken as
// independent (ga depends on a, d ga / da = ga^2).
void cornerGroup(double a, double b, double c, double value[5], double partials[5][3])
{
    // ga has a pole at a = 1, where b = c = 0. The guard's 0 matches the limit there: the last two
    // functions vanish and the five values are 1, 0, 0, 0, 0.
    const double ga = guardedReciprocal(1.0 - a);
    const double ga2 = ga * ga;
    value[0] = (3.0 - 2.0 * a) * a * a;
    value[1] = a * a * b;
    value[2] = a * a * c;
    value[3] = -a * a * b * b * c * ga;
    value[4] = -a * a * b * c * c * ga;
    if (!partials)
        return;
    partials[0][0] = 6.0 * a - 6.0 * a * a;
    partials[0][1] = 0.0;
    partials[0][2] = 0.0;
    partials[1][0] = 2.0 * a * b;
    partials[1][1] = a * a;
    partials[1][2] = 0.0;
    partials[2][0] = 2.0 * a * c;
    partials[2][1] = 0.0;
    partials[2][2] = a * a;
    partials[3][0] = -(2.0 * a * b * b * c * ga + a * a * b * b * c * ga2);
    partials[3][1] = -2.0 * a * a * b * c * ga;
    partials[3][2] = -a * a * b * b * ga;
    partials[4][0] = -(2.0 * a * b * c * c * ga + a * a * b * c * c * ga2);
    partials[4][1] = -a * a * c * c * ga;
    partials[4][2] = -2.0 * a * a * b * c * ga;
}

// All 15 values and, when asked, the derivatives along r or s (t = 1 - r - s).
void membraneFunctions(const double natural[3], double* values, double* dR, double* dS)
{
    const double rst[3] = {natural[0], natural[1], 1.0 - natural[0] - natural[1]};
    for (int k = 0; k < 3; ++k) {
        // For k = 1 the corner's own coordinate is s, followed by t and r; the same indices put
        // the partials back into r, s, t order below.
        const int ia = k, ib = (k + 1) % 3, ic = (k + 2) % 3;
        double v[5], p[5][3];
        cornerGroup(rst[ia], rst[ib], rst[ic], v, p);
        for (int f = 0; f < 5; ++f) {
            // Partials with respect to r, s and t.
            double byRst[3];
            byRst[ia] = p[f][0];
            byRst[ib] = p[f][1];
            byRst[ic] = p[f][2];
            if (values)
                values[5 * k + f] = v[f];
            if (dR)
                dR[5 * k + f] = byRst[0] - byRst[2];
            if (dS)
                dS[5 * k + f] = byRst[1] - byRst[2];
        }
    }
}

void copy3(const double* from, double* to)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

double norm3(const double v[3])
{
    return std::sqrt(dot3(v, v));
}

// Unit flat normal of a facet; false when (V1 - V0) x (V2 - V0) is degenerate.
bool flatFacetNormal(const double corners[9], double normal[3])
{
    double e1[3], e2[3];
    mutVec3::sub3(corners + 3, corners, e1);
    mutVec3::sub3(corners + 6, corners, e2);
    cross3(e1, e2, normal);
    const double l2 = dot3(normal, normal);
    // The limit is on the squared length, so a cross product shorter than 1e-10 is refused, which
    // means a triangle area below 5e-11. On failure normal holds the unscaled cross product.
    if (l2 < 1e-20)
        return false;
    const double l = std::sqrt(l2);
    for (int c = 0; c < 3; ++c)
        normal[c] /= l;
    return true;
}

// Frame at the point with the normal as third axis, and the net's
// coefficients in it.
void frameAndLocalCoefficients(const double point[3], const double normal[3], const double net[45],
                               double frame[16], double localCoefficients[45])
{
    double a[3], b[3];
    perpendicularAxes3D(normal, a, b);
    utlMatrixFromAxes(frame, point, a, b, normal);
    // The net has to be mapped before it is converted: a coefficient such as 3 (P1 - P0) is a
    // combination of points and not a point, and the translation in the point transform would
    // spoil it.
    double mapped[45];
    for (int i = 0; i < 15; ++i)
        utlMatrixTransformPoint(frame, net + 3 * i, mapped + 3 * i);
    getMembraneCoefficients(mapped, localCoefficients);
}

}  // namespace

QOR_ELEM_STRATEGY_LEAF_IMPL(typeTMEMBRANEStrategy, 241, 15)

int32_t getMembraneCoefficients(const double net[45], double coefficients[45])
{
    // Each corner owns five net points and five coefficients. Along the edge c = 0, where a + b =
    // 1, (3 - 2a) a^2 equals a^3 + 3 a^2 b, so the first two terms add up to a^3 P0 + 3 a^2 b P1,
    // the cubic Bezier form. With P0 = 1, P1 = 2, P2 = 4 and P3 = 1.5 the first four coefficients
    // are 1, 3, 9 and 0.
    for (int k = 0; k < 3; ++k) {
        const double* P = net + 15 * k;
        double* c = coefficients + 15 * k;
        for (int x = 0; x < 3; ++x) {
            const double P0 = P[x], P1 = P[3 + x], P2 = P[6 + x], P3 = P[9 + x], P4 = P[12 + x];
            c[x] = P0;
            c[3 + x] = 3.0 * (P1 - P0);
            c[6 + x] = 3.0 * (P2 - P0);
            c[9 + x] = 3.0 * (P1 + P2 - 4.0 * P3);
            c[12 + x] = 3.0 * (P1 + P2 - 4.0 * P4);
        }
    }
    return 0;
}

int32_t typeMembraneElementStrategy::shapeFunctions(const double natural[3], double* weights) const
{
    membraneFunctions(natural, weights, nullptr, nullptr);
    return 0;
}

int32_t typeMembraneElementStrategy::shapeDerivativesXi(const double natural[3], double* derivatives) const
{
    membraneFunctions(natural, nullptr, derivatives, nullptr);
    return 0;
}

int32_t typeMembraneElementStrategy::shapeDerivativesEta(const double natural[3], double* derivatives) const
{
    membraneFunctions(natural, nullptr, nullptr, derivatives);
    return 0;
}

// At r = 0.5, s = t = 0.25 the weights are N0 = 0.5 and N1 = N2 = 0.0625, so r^2 = 0.5 - 0.25 =
// 0.25 and r = (3 - 0.5 / 0.25) / 2 = 0.5. A corner weight near zero means a coordinate near zero
// and is caught first, since the quotient would tend to 0 / 0. The third group is not read.
int32_t typeMembraneElementStrategy::naturalFromWeights(double natural[3], const double* N) const
{
    // N0 - 2 (N1 + N2) = r^2, which inverts the corner function (3 - 2r) r^2.
    natural[0] = std::fabs(N[0]) < 1e-15 ? 0.0 : (3.0 - N[0] / (N[0] - 2.0 * (N[1] + N[2]))) / 2.0;
    natural[1] = std::fabs(N[5]) < 1e-15 ? 0.0 : (3.0 - N[5] / (N[5] - 2.0 * (N[6] + N[7]))) / 2.0;
    natural[2] = 1.0 - natural[0] - natural[1];
    return 0;
}

int32_t typeMembraneElementStrategy::initCentroid()
{
    naturalCentroid[0] = naturalCentroid[1] = naturalCentroid[2] = kThird;
    return 0;
}

int32_t typeMembraneElementStrategy::initNaturalRange()
{
    xiMin = etaMin = 0.0;
    xiMax = etaMax = 1.0;
    return 0;
}

int32_t typeMembraneElementStrategy::clampToElement(double natural[3]) const
{
    return clampTriangle(natural);
}

// Solves in a frame set at the point with the direction as its normal, so that moving along the
// direction changes only the height and the surface point sought shares the in-plane position of
// point. Position and normal are turned back into the original frame at the end. The return value
// is 1 in every case.
int32_t typeMembraneElementStrategy::projectCurvedAlongDirection(const double point[3], const double direction[3],
                                                                 double outPoint[3], double outNormal[3],
                                                                 double natural[3], const double* controlNet,
                                                                 bool ignoreHeight, double tolerance,
                                                                 bool beginAtNatural) const
{
    double frame[16];
    utlMatrixFromPointNormal(frame, point, direction);
    double mappedNet[45], mappedPoint[3];
    for (int i = 0; i < 15; ++i)
        utlMatrixTransformPoint(frame, controlNet + 3 * i, mappedNet + 3 * i);
    utlMatrixTransformPoint(frame, point, mappedPoint);
    if (!beginAtNatural)
        natural[0] = natural[1] = 0.3333;
    natural[2] = 1.0 - natural[0] - natural[1];
    double coefficients[45];
    getMembraneCoefficients(mappedNet, coefficients);
    invertInPlane(20, mappedPoint, coefficients, natural, tolerance, ignoreHeight);
    double p[3], n[3];
    positionAndNormal(natural, coefficients, p, n);
    utlMatrixInverseTransformPoint(frame, p, outPoint);
    utlMatrixInverseRotateVector(frame, n, outNormal);
    return 1;
}

// Repeats a projection along the current surface normal until the normal at the foot agrees with
// it, which makes the line from point to foot perpendicular to the patch. With beginAtNatural set,
// natural is an input as well and must hold a start.
int32_t typeMembraneElementStrategy::projectPointCurved(double tolerance, double natural[3], const double point[3],
                                                        double outPoint[3], double outNormal[3],
                                                        const double* coefficients, const double* controlNet,
                                                        bool beginAtNatural) const
{
    if (!beginAtNatural) {
        const double from[3] = {1.0, 0.0, 0.0}, to[3] = {0.0, 1.0, 0.0};
        sampleAlongSegment(tolerance * tolerance, 7, from, to, coefficients, point, natural);
    }
    double p[3], n[3], nNew[3] = {0.0, 0.0, 0.0};
    positionAndNormal(natural, coefficients, p, n);
    int32_t status = 1;
    for (int pass = 0; pass < 4; ++pass) {
        // Each pass goes on from the natural point of the last one. The net is handed over because
        // every new direction needs its own frame, and the coefficients are rebuilt in it.
        status = projectCurvedAlongDirection(point, n, p, nNew, natural, controlNet, false, tolerance, true);
        // 0.999 corresponds to about 2.6 degrees between unit normals, and the absolute value also
        // accepts a flipped one. After four passes the last result stands.
        if (std::fabs(dot3(nNew, n)) > 0.999)
            break;
        copy3(nNew, n);
    }
    natural[2] = 1.0 - natural[0] - natural[1];
    copy3(p, outPoint);
    copy3(nNew, outNormal);
    return status;
}

// Finds a point on the line where the two tangent planes cross. U lies in plane A and V in plane
// B, both square to that line; going w along U from pA and x along V from pB reaches it, and the
// target is the mean of the two feet. Nearly parallel planes, or halve, give the midpoint of pA
// and pB instead.
void typeMembraneElementStrategy::tangentPlanesMeetingPoint(const double nA[3], const double nB[3],
                                                            const double pA[3], const double pB[3], bool halve,
                                                            double target[3])
{
    if (std::fabs(dot3(nA, nB)) < 0.99 && !halve) {
        double L[3], U[3], V[3], d[3];
        cross3(nA, nB, L);
        cross3(nA, L, U);
        const double lu = norm3(U);
        cross3(nB, L, V);
        mutVec3::sub3(pB, pA, d);
        // Zero normals (a degenerate patch) leave no common line to aim at.
        const double nbu = lu != 0.0 ? dot3(nB, U) / lu : 0.0;
        const double nav = dot3(nA, V);
        if (nbu != 0.0 && nav != 0.0) {
            for (double& c : U)
                c /= lu;
            // With nA = (0, 0, 1), pA at the origin, nB = (1, 0, 0) and pB = (2, 0, 3), U is (-1,
            // 0, 0) and V is (0, 0, 1); w = -2 and x = -3 both lead to (2, 0, 0).
            const double w = dot3(nB, d) / nbu;
            const double x = -dot3(nA, d) / nav;
            for (int c = 0; c < 3; ++c)
                target[c] = 0.5 * ((pA[c] + w * U[c]) + (pB[c] + x * V[c]));
            return;
        }
    }
    for (int c = 0; c < 3; ++c)
        target[c] = 0.5 * (pA[c] + pB[c]);
}

int32_t typeMembraneElementStrategy::closestPointsCurved(double tolerance, double* squaredDistance,
                                                         const double frameA[16], const double frameB[16],
                                                         double pointA[3], double pointB[3], double naturalA[3],
                                                         double naturalB[3], const double* coefficientsA,
                                                         const double* coefficientsB,
                                                         const double* localCoefficientsA,
                                                         const double* localCoefficientsB,
                                                         double outNormals[6]) const
{
    const double eps2 = tolerance * tolerance;
    double nA[3], nB[3];
    utlMatrixGetAxis(frameA, 3, nA);
    utlMatrixGetAxis(frameB, 3, nB);
    double pA[3], pB[3];
    copy3(pointA, pA);
    copy3(pointB, pB);
    double dPrev = mutVec3::squaredDistance(pA, pB);
    if (dPrev < eps2) {
        copy3(nA, outNormals);
        copy3(nB, outNormals + 3);
        return 0;
    }
    double target[3];
    tangentPlanesMeetingPoint(nA, nB, pA, pB, false, target);
    bool halve = false;
    for (int pass = 0; pass < 11; ++pass) {
        double tA[3], tB[3];
        // The frames and local coefficients stay those of the starting points for all passes; only
        // the target moves.
        utlMatrixTransformPoint(frameA, target, tA);
        utlMatrixTransformPoint(frameB, target, tB);
        double keptA[3], keptB[3], keptPA[3], keptPB[3];
        copy3(naturalA, keptA);
        copy3(naturalB, keptB);
        copy3(pA, keptPA);
        copy3(pB, keptPB);

        invertInPlane(10, tA, localCoefficientsA, naturalA, 0.1 * tolerance, true);
        naturalA[2] = 1.0 - naturalA[0] - naturalA[1];
        invertInPlane(10, tB, localCoefficientsB, naturalB, 0.1 * tolerance, true);
        naturalB[2] = 1.0 - naturalB[0] - naturalB[1];

        double nA1[3], nB1[3];
        positionAndNormal(naturalA, coefficientsA, pA, nA1);
        positionAndNormal(naturalB, coefficientsB, pB, nB1);
        double d = mutVec3::squaredDistance(pA, pB);
        if (squaredDistance)
            *squaredDistance = d;
        if (d < eps2) {
            copy3(pA, pointA);
            copy3(pB, pointB);
            copy3(nA1, outNormals);
            copy3(nB1, outNormals + 3);
            return 0;
        }
        // A step that moved the points apart is undone, so dPrev never grows from pass to pass.
        if (d > dPrev) {
            copy3(keptA, naturalA);
            copy3(keptB, naturalB);
            copy3(keptPA, pA);
            copy3(keptPB, pB);
            d = dPrev;
        }
        // Below 0.4 a unit normal has turned by more than about 66 degrees from the one in the
        // starting frame. These returns leave pointA and pointB unwritten, so the caller has to
        // rebuild the points from the natural coordinates.
        const bool turnedA = dot3(nA, nA1) < 0.4;
        const bool turnedB = dot3(nB, nB1) < 0.4;
        if (turnedA)
            return turnedB ? -3 : -1;
        if (turnedB)
            return -2;
        // Slow progress, a squared distance still above half the previous one, switches the next
        // target to the midpoint, but not twice in a row: going from 4 to 3 sets halve, and from 3
        // to 2.9 then clears it.
        halve = d > 0.5 * dPrev && !halve;
        tangentPlanesMeetingPoint(nA1, nB1, pA, pB, halve, target);
        dPrev = d;
    }
    // Running out of passes returns -1 as well, the same value as a turned normal on A, but with
    // the last points written.
    copy3(pA, pointA);
    copy3(pB, pointB);
    return -1;
}

// Tries first with the normals given, then once more with the flat facet normals, which are
// written into normalsA and normalsB and so reach the caller. A degenerate facet returns -2 before
// anything is written. On success point is the point on A, with the one on B within the tolerance.
int32_t typeMembraneElementStrategy::commonPointCurved(double tolerance, double* squaredDistance, double point[3],
                                                       const double cornersA[9], double normalsA[9],
                                                       const double cornersB[9], double normalsB[9],
                                                       double outNormals[6]) const
{
    double flatA[3], flatB[3];
    if (!flatFacetNormal(cornersA, flatA) || !flatFacetNormal(cornersB, flatB))
        return -2;
    double start[3];
    copy3(point, start);
    // The budget is shared by both attempts. A first attempt that fails has used up all four
    // rounds, and since the loop tests at its end, the second still gets exactly one.
    int budget = 4;
    bool begin = false;
    double natA[3] = {kThird, kThird, kThird}, natB[3] = {kThird, kThird, kThird};
    int32_t status = -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        double netA[45] = {}, netB[45] = {}, coefA[45], coefB[45];
        fillWaltonMeekControlPoints(cornersA, normalsA, netA);
        fillWaltonMeekControlPoints(cornersB, normalsB, netB);
        getMembraneCoefficients(netA, coefA);
        getMembraneCoefficients(netB, coefB);
        double pA[3], pB[3], nA[3], nB[3];
        projectPointCurved(tolerance, natA, point, pA, nA, coefA, netA, begin);
        projectPointCurved(tolerance, natB, point, pB, nB, coefB, netB, begin);
        do {
            double frameA[16], frameB[16], localA[45], localB[45];
            frameAndLocalCoefficients(pA, nA, netA, frameA, localA);
            frameAndLocalCoefficients(pB, nB, netB, frameB, localB);
            status = closestPointsCurved(tolerance, squaredDistance, frameA, frameB, pA, pB, natA, natB, coefA,
                                         coefB, localA, localB, outNormals);
            --budget;
            if (status == 0)
                break;
            // A failed call may leave pA and pB behind the natural points, so both are evaluated
            // anew, together with the normals that the next round's frames are built from.
            positionAndNormal(natA, coefA, pA, nA);
            positionAndNormal(natB, coefB, pB, nB);
            copy3(nA, outNormals);
            copy3(nB, outNormals + 3);
            // natA and natB now hold usable positions, so the projections of a second attempt
            // start from them instead of sampling.
            begin = true;
        } while (budget > 0);
        if (status == 0) {
            copy3(pA, point);
            return 0;
        }
        for (int k = 0; k < 3; ++k) {
            copy3(flatA, normalsA + 3 * k);
            copy3(flatB, normalsB + 3 * k);
        }
        copy3(start, point);
        if (attempt == 1) {
            copy3(pA, point);
            return status;
        }
    }
    return status;
}
