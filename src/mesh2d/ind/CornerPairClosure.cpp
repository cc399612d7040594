/*
 * Shortens a contour where corners a and b have one vertex j between them: one node is placed and
 * two quadrilaterals sharing the edge from it to j are cut off. closeCornerPair aims from j at the
 * midpoint of the outer neighbours a2 and b2, and parabolicLineSearch picks the distance by
 * calling cornerPairObjective through an untyped data pointer. The objective also leaves behind
 * the corners of its last evaluation, which become the contour's new corners. Indices are 1-based
 * and keep the old numbering until two slots are removed at the end.
 */
#include "CornerPairClosure.h"

#include <cmath>

#include "DecompositionMesher.h"
#include "Mesh2DContext.h"
#include "SplitLineSizing.h"
#include "mutAngles.h"
#include "qor_error.h"

namespace {

constexpr double kLineSearchTolerance = 0.001;
constexpr int kLineSearchIterations = 200;  // the interval halves each time; a NaN objective stops here

// The slight excess over 1 keeps the root's argument positive for a cosine of 1 or -1, where it
// yields 0.001.
double sineOfCosine(double c) { return std::sqrt(1.000001 - c * c); }

struct CornerPairSearch {
    const double* u;
    const double* v;
    const double* cosAngle;
    const double* sinAngle;
    int j, b, a2, a3, b2, b3;
    double pj[2];
    double dir[2];
    double corners[6];
};

double cornerPairSearchObjective(double t, void* data)
{
    CornerPairSearch& s = *static_cast<CornerPairSearch*>(data);
    return cornerPairObjective(t, s.u, s.v, s.cosAngle, s.sinAngle, s.j, s.b, s.a2, s.a3, s.b2, s.b3, s.pj, s.dir,
                               s.corners);
}

// Removes the entries at the two distinct 1-based slots r1 and r2 of an
// array of n entries, keeping the order of the rest.
template <class T>
void removeTwoSlots(T* values, int n, int r1, int r2)
{
    // out never passes i, so the copy works in place. With n = 7 and slots 4 and 5 removed,
    // entries 6 and 7 move to 4 and 5.
    int out = 1;
    for (int i = 1; i <= n; ++i)
        if (i != r1 && i != r2)
            values[out++] = values[i];
}

}  // namespace

int parabolicLineSearch(const double* t0In, const double* t1In, LineSearchObjective objective, void* data, double* t)
{
    double t0 = *t0In;
    double t1 = *t1In;
    double m = 0.5 * (t0 + t1);
    double f0 = objective(t0, data);
    double fm = objective(m, data);
    double f1 = objective(t1, data);
    for (int iteration = 0; iteration < kLineSearchIterations; ++iteration) {
        // G is zero when the three samples lie on a line; there is no vertex then, and the end
        // with the lower value is taken, t0 on a tie.
        const double G = (m - t0) * f1 - (t1 - t0) * fm + (t1 - m) * f0;
        if (G == 0.0) {
            *t = f1 < f0 ? t1 : t0;
            return 0;
        }
        // D is the vertex of the parabola through the three samples. For (t - 0.4)^2 sampled at 0,
        // 0.5 and 1, G is 0.25 and D is 0.2 / 0.5 = 0.4.
        const double D =
            ((m + t0) * (m - t0) * f1 - (t1 - t0) * (t0 + t1) * fm + (m + t1) * (t1 - m) * f0) / (2.0 * G);
        if (D >= t1 - kLineSearchTolerance) {
            *t = t1;
            return 0;
        }
        if (D <= t0 + kLineSearchTolerance) {
            *t = t0;
            return 0;
        }
        if (std::fabs(D - m) <= kLineSearchTolerance) {
            *t = D;
            return 0;
        }
        // Keeps the half that holds D and reuses the old midpoint's value, so one new evaluation
        // per pass is enough.
        if (m > D) {
            t1 = m;
            f1 = fm;
        } else {
            t0 = m;
            f0 = fm;
        }
        m = 0.5 * (t0 + t1);
        fm = objective(m, data);
    }
    *t = m;
    return 0;
}

double cornerPairObjective(double t, const double* u, const double* v, const double* cosAngle,
                           const double* sinAngle, int j, int b, int a2, int a3, int b2, int b3, const double pj[2],
                           const double dir[2], double corners[6])
{
    const double xu = pj[0] + t * dir[0];
    const double xv = pj[1] + t * dir[1];
    const double c1 = mutCosAngleAtVertex2D(&u[a2], &v[a2], &xu, &xv, &u[j], &v[j]);
    const double c2 = mutCosAngleAtVertex2D(&u[b2], &v[b2], &xu, &xv, &u[j], &v[j]);
    const double cX = mutCosAngleAtVertex2D(&u[a2], &v[a2], &xu, &xv, &u[b2], &v[b2]);
    const double cB = mutCosAngleAtVertex2D(&xu, &xv, &u[b2], &v[b2], &u[b3], &v[b3]);
    const double cA = mutCosAngleAtVertex2D(&xu, &xv, &u[a2], &v[a2], &u[a3], &v[a3]);
    const double cJ = mutCosAngleAtVertex2D(&xu, &xv, &u[j], &v[j], &u[b], &v[b]);
    const double sX = sineOfCosine(cX);
    const double sA = sineOfCosine(cA);
    const double sB = sineOfCosine(cB);
    const double sJ = sineOfCosine(cJ);
    // What remains of the corner at a2 once the angle next to the new node is taken away, by the
    // cosine of a difference; qB and qJ do the same at b2 and j.
    const double qA = sinAngle[a2] * sA + cA * cosAngle[a2];
    const double qB = cB * cosAngle[b2] + sinAngle[b2] * sB;
    const double qJ = sJ * sinAngle[j] + cJ * cosAngle[j];
    corners[0] = cX;
    corners[1] = sX;
    corners[2] = cA;
    corners[3] = sA;
    corners[4] = cB;
    corners[5] = sB;
    // Right angles add nothing to the sum, and the corner at the new node between a2 and b2 adds
    // nothing when it is straight.
    return c2 * c2 + c1 * c1 + (cX + 1.0) * (cX + 1.0) + qA * qA + cA * cA + cB * cB + qB * qB + qJ * qJ + cJ * cJ;
}

int closeCornerPair(Mesh2DContext* context, int* n, const int* aIn, const int* bIn, double* u, double* v,
                    double* size, double* segLength, double* cosAngle, double* sinAngle, int* nodeId,
                    const int* degree, const double* grid)
{
    try {
        const int count = *n;
        const int a = *aIn;
        const int b = *bIn;
        if (count < 5 || a < 1 || a > count || b < 1 || b > count)
            return QOR_GENERAL_FAILED;
        auto next = [count](int i) { return i == count ? 1 : i + 1; };
        auto prev = [count](int i) { return i == 1 ? count : i - 1; };
        const int j = next(a);
        if (next(j) != b)
            return QOR_GENERAL_FAILED;
        CornerPairSearch search{u, v, cosAngle, sinAngle, j, b, prev(a), prev(prev(a)), next(b), next(next(b)),
                                {u[j], v[j]}, {}, {}};
        search.dir[0] = 0.5 * (u[search.a2] + u[search.b2]) - u[j];
        search.dir[1] = 0.5 * (v[search.a2] + v[search.b2]) - v[j];

        const double lower = 1.0 / 3.0;
        const double upper = 1.0;
        double t = lower;
        parabolicLineSearch(&lower, &upper, cornerPairSearchObjective, &search, &t);
        // The corners of the remaining region are those of the node placed.
        cornerPairSearchObjective(t, &search);
        double xu = u[j] + t * search.dir[0];
        double xv = v[j] + t * search.dir[1];

        if (*degree < 0)
            size[a] = 0.5 * (size[b] + size[a]);
        else
            size[a] = evalPolynomialSizeField(*degree, xu, xv, grid);

        int newId = 0;
        int tag = 0;
        int status = context->nodeAccess(0, &newId, &tag, &xu, &xv, &size[a]);
        if (status != 0)
            return status;
        status = context->addQuad(&newId, &nodeId[j], &nodeId[b], &nodeId[search.b2], 0);
        if (status != 0)
            return status;
        status = context->addQuad(&newId, &nodeId[search.a2], &nodeId[a], &nodeId[j], 0);
        if (status != 0)
            return status;

        const int a2 = search.a2;
        const int b2 = search.b2;
        cosAngle[b2] = search.corners[4];
        sinAngle[b2] = search.corners[5];
        // A segment length belongs to the edge arriving at its vertex: b2 is now reached from the
        // new node, which takes over slot a. The entry of a2 stays, since its arriving edge is
        // unchanged.
        segLength[b2] = std::hypot(xu - u[b2], xv - v[b2]);
        nodeId[a] = newId;
        u[a] = xu;
        v[a] = xv;
        cosAngle[a] = search.corners[0];
        sinAngle[a] = search.corners[1];
        segLength[a] = std::hypot(xu - u[a2], xv - v[a2]);
        cosAngle[a2] = search.corners[2];
        sinAngle[a2] = search.corners[3];

        // Comes last because the indices above use the old numbering, and the seven arrays must
        // lose the same slots to stay in step. With count 8 and a = 7, j is 8 and b is 1, so the
        // new node moves to slot 6.
        removeTwoSlots(u, count, j, b);
        removeTwoSlots(v, count, j, b);
        removeTwoSlots(size, count, j, b);
        removeTwoSlots(segLength, count, j, b);
        removeTwoSlots(cosAngle, count, j, b);
        removeTwoSlots(sinAngle, count, j, b);
        removeTwoSlots(nodeId, count, j, b);
        *n = count - 2;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return qorCodeOfCurrentException();
    }
}
