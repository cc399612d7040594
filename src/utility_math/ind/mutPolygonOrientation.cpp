/*
 * Answers orientation, containment and shape questions about planar polygons held in coordinate
 * arrays. The orientation functions share one signed area and one tolerance, and the two orienting
 * ones differ in when they call the common reversal. The point test sums ray crossings edge by
 * edge, and the polygon-in-polygon test applies it to the vertices of both polygons. The hull
 * sorts its input in place, builds a lower and an upper chain and has the outcome validated. The
 * two classifiers judge interior angles and accept polygons of up to 12 vertices unmeasured.
 */
#include "mutPolygonOrientation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "SM_alloc.h"
#include "mutAngles.h"
#include "mutSegmentCrossings.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Absolute, not scaled by the polygon's size, and used alike for areas, cross products and angles
// in degrees.
constexpr double kEps23 = 1.1920928955078125e-7;

template <class T>
using Vec = std::vector<T, TYX::Memory::SMAlloc<T>>;

double area(int n, const double* x, const double* y)
{
    return n > 0 ? signedPolygonArea2D(static_cast<unsigned>(n), x, y, 1) : 0.0;
}

// Interior angle at every vertex (previous vertex first); a zero angle from
// a degenerate corner counts as 360.
Vec<double> interiorAngles(int n, const double* x, const double* y)
{
    Vec<double> angles(n);
    for (int i = 0; i < n; ++i) {
        const int p = (i + n - 1) % n, q = (i + 1) % n;
        const double P1[2] = {x[p], y[p]}, P0[2] = {x[i], y[i]}, P2[2] = {x[q], y[q]};
        double bis[2];
        double a = mutAngleAndBisector2D(P1, P0, P2, bis);
        if (a >= 0.0 && a < kEps23)
            a = 360.0;
        angles[i] = a;
    }
    return angles;
}

inline double isLeft(const double* a, const double* b, const double* p)
{
    // Positive when p lies left of the line from a to b, zero when the three are collinear: a (0,
    // 0), b (1, 0), p (0, 1) gives 1.
    return (b[0] - a[0]) * (p[1] - a[1]) - (p[0] - a[0]) * (b[1] - a[1]);
}

}  // namespace

bool mutIsPolygonCCW(int n, const double* x, const double* y)
{
    // An area within the tolerance of zero, as of an empty or collapsed polygon, counts as
    // counter-clockwise.
    return !(area(n, x, y) < -kEps23);
}

int mutReversePolygon(int n, int* ids, double* x, double* y, void* values)
{
    if (n < 2)
        return 1;
    // Vertices 0, 1, 2, 3 become 0, 3, 2, 1; each array given must be turned the same way, or the
    // entries of a vertex no longer match.
    std::reverse(x + 1, x + n);
    std::reverse(y + 1, y + n);
    if (ids)
        std::reverse(ids + 1, ids + n);
    if (values) {
        // The values move as plain 8-byte words; what they hold is not interpreted.
        uint64_t* v = static_cast<uint64_t*>(values);
        std::reverse(v + 1, v + n);
    }
    return 0;
}

int mutOrientPolygonCCW(int n, int* ids, double* x, double* y, void* values)
{
    if (n < 2)
        return 1;
    if (area(n, x, y) < -kEps23)
        mutReversePolygon(n, ids, x, y, values);
    return 0;
}

int mutOrientPolygonCW(int n, int* ids, double* x, double* y, void* values)
{
    if (n < 2)
        return 1;
    // The exact complement of the test in mutOrientPolygonCCW: a polygon of near-zero area is
    // reversed here and left alone there.
    if (!(area(n, x, y) < -kEps23))
        mutReversePolygon(n, ids, x, y, values);
    return 0;
}

bool mutIsPolygonConvex(int n, const double* x, const double* y)
{
    if (n <= 0)
        return true;
    Vec<double> cx(x, x + n), cy(y, y + n);
    // The copies are brought to counter-clockwise order, so that a reflex corner gives a negative
    // cross product below; the caller's arrays stay untouched.
    if (area(n, x, y) < -kEps23 && n > 1) {
        std::reverse(cx.begin() + 1, cx.end());
        std::reverse(cy.begin() + 1, cy.end());
    }
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        const int p = (i + n - 1) % n, q = (i + 1) % n;
        const double c = (cx[i] - cx[p]) * (cy[q] - cy[i]) - (cy[i] - cy[p]) * (cx[q] - cx[i]);
        if (c < -kEps23)
            return false;
    }
    return true;
}

int mutPointInPolygonEdge2D(double a, double b, int j, int n, const double* x, const double* y, double tol)
{
    const int j1 = (j + 1) % n;
    const int jm = (j + n - 1) % n;
    // The x of the previous vertex is needed when point j lies on the vertical line through (a,
    // b): the edge then also decides whether its predecessor counts.
    return mutPointInPolygonEdgeAt2D(a, b, x[j], y[j], x[j1], y[j1], x[jm], tol);
}

int mutPointInPolygon2D(double a, double b, int n, const double* x, const double* y, double tol, int* status)
{
    *status = 0;
    if (n <= 0 || !x || !y) {
        *status = 1;
        return 0;
    }
    // A single vertex is matched per coordinate, so the tolerance forms a square around it and not
    // a circle.
    if (n == 1)
        return (std::fabs(a - x[0]) < tol && std::fabs(b - y[0]) < tol) ? -1 : 0;
    // The ray runs from the point towards lower y, and an odd count means inside. In the unit
    // square, (0.5, 0.5) has the bottom edge below it and the top edge above, so k is 1. A
    // boundary hit ends the loop at once, whatever was counted before.
    int k = 0;
    for (int j = 0; j < n; ++j) {
        const int counted = mutPointInPolygonEdge2D(a, b, j, n, x, y, tol);
        if (counted < 0)
            return -1;
        k += counted;
    }
    return (k > 0 && k % 2 == 1) ? 1 : 0;
}

int mutPolygonInPolygon2D(int nA, const double* xA, const double* yA, int nB, const double* xB, const double* yB,
                          double tol, int* status)
{
    *status = 0;
    if (nA <= 0)
        return 0;
    int outside = 0;
    for (int i = 0; i < nA; ++i) {
        const int r = mutPointInPolygon2D(xA[i], yA[i], nB, xB, yB, tol, status);
        if (*status != 0)
            return 0;
        // A vertex on the boundary answers -1 and so does not count as outside.
        if (r == 0)
            ++outside;
    }
    if (outside == 0)
        return 1;
    if (outside < nA)
        return 3;
    if (nB <= 0)
        return 0;
    int bOutside = 0;
    for (int i = 0; i < nB; ++i) {
        const int r = mutPointInPolygon2D(xB[i], yB[i], nA, xA, yA, tol, status);
        if (*status != 0)
            return 0;
        if (r == 0)
            ++bOutside;
    }
    // Reached when no vertex of A lies in B. The result 2 needs all vertices of B in or on A; with
    // just some of them there the answer is 0.
    return bOutside == 0 ? 2 : 0;
}

int mutConvexHull2D(int n, double* points, double* hull)
{
    if (n <= 0)
        return 0;
    try {
        Vec<std::pair<double, double>> P(n);
        for (int i = 0; i < n; ++i)
            P[i] = {points[2 * i], points[2 * i + 1]};
        std::sort(P.begin(), P.end());
        for (int i = 0; i < n; ++i) {
            points[2 * i] = P[i].first;
            points[2 * i + 1] = P[i].second;
        }
        // The chains read the sorted points while push writes to hull, so the two buffers must not
        // overlap.
        const double* S = points;  // sorted
        auto pt = [S](int i) { return S + 2 * i; };
        int top = -1;
        auto push = [&](int i) {
            ++top;
            hull[2 * top] = pt(i)[0];
            hull[2 * top + 1] = pt(i)[1];
        };
        auto H = [&](int k) { return hull + 2 * k; };

        // Sorting by x, then y, puts the points of lowest x at minmin..minmax and those of highest
        // x at maxmin..maxmax, each range from lowest to highest y.
        const int minmin = 0;
        int minmax = 0;
        while (minmax + 1 < n && S[2 * (minmax + 1)] == S[0])
            ++minmax;
        // All points share one x: the hull collapses to a vertical line, or to one point given
        // twice.
        if (minmax == n - 1) {
            push(minmin);
            if (S[2 * minmax + 1] != S[2 * minmin + 1])
                push(minmax);
            push(minmin);
        } else {
            const int maxmax = n - 1;
            int maxmin = n - 1;
            while (maxmin - 1 >= 0 && S[2 * (maxmin - 1)] == S[2 * (n - 1)])
                --maxmin;
            push(minmin);
            for (int i = minmax + 1; i <= maxmin; ++i) {
                // Points on or above the base line cannot belong to the lower chain; maxmin is
                // exempt because it ends the chain.
                if (isLeft(pt(minmin), pt(maxmin), pt(i)) >= 0 && i < maxmin)
                    continue;
                // Corners that do not turn strictly left are dropped, so points in the middle of a
                // straight side vanish from the hull.
                while (top > 0 && !(isLeft(H(top - 1), H(top), pt(i)) > 0))
                    --top;
                push(i);
            }
            // Duplicate input points have their own indices: the chain ends
            // are compared by coordinates, so each hull vertex is taken once.
            if (S[2 * maxmax + 1] != S[2 * maxmin + 1])
                push(maxmax);
            // The upper chain may pop down to this entry but no further, which keeps the finished
            // lower chain intact. For the unit square the lower part gives (0, 0), (1, 0), (1, 1),
            // the upper adds (0, 1), and the closing point makes the count 5.
            const int bot = top;
            for (int i = maxmin - 1; i >= minmax; --i) {
                if (isLeft(pt(maxmax), pt(minmax), pt(i)) >= 0 && i > minmax)
                    continue;
                while (top > bot && !(isLeft(H(top - 1), H(top), pt(i)) > 0))
                    --top;
                push(i);
            }
            // When both ends have the same coordinates, the loop above has already closed the hull
            // by pushing minmax.
            if (S[2 * minmax + 1] != S[2 * minmin + 1])
                push(minmin);
        }
        const int count = top + 1;
        // The hull without its closing repeat must be a valid polygon.
        Vec<double> hx(count - 1), hy(count - 1);
        for (int i = 0; i + 1 < count; ++i) {
            hx[i] = hull[2 * i];
            hy[i] = hull[2 * i + 1];
        }
        if (mutIsPolygonValid2D(count - 1, hx.data(), hy.data(), kEps23, kEps23) != 0)
            return -1;
        return count;
    } catch (const TYX::CaeQor::Error& e) {
        return e.queryCode();
    } catch (qor_TeGeneralErrorType code) {
        return static_cast<int>(code);
    } catch (int code) {
        return code;
    } catch (...) {
        // Other exceptions share the -1 of a failed validity check.
        return -1;
    }
}

bool mutIsNearlyConvexPolygon2D(int n, const double* x, const double* y, double angleMargin, double runLimit)
{
    if (n < 13)
        return true;
    double small = 10.0, large = 20.0;
    // Without a margin, corners above 200 degrees fail and those above 190 are marked. A margin of
    // 15 gives 195 and 190; with 10 or less both limits coincide, so no corner is left to mark.
    if (angleMargin != 0.0) {
        small = std::min(10.0, angleMargin);
        large = angleMargin;
    }
    const Vec<double> angles = interiorAngles(n, x, y);
    Vec<char> marked(n, 0);
    for (int i = 0; i < n; ++i) {
        if (angles[i] > 180.0 + large)
            return false;
        marked[i] = angles[i] > 180.0 + small;
    }
    auto edgeEndingAt = [&](int i) {
        const int p = (i + n - 1) % n;
        return std::hypot(x[i] - x[p], y[i] - y[p]);
    };
    int bestCount = 0;
    double bestLength = 0.0;
    int i = 0;
    while (i < n) {
        if (!marked[i]) {
            ++i;
            continue;
        }
        int count = 0;
        double length = 0.0;
        while (i < n && marked[i]) {
            ++count;
            length += edgeEndingAt(i);
            ++i;
        }
        if (i == n)
            break;  // a run reaching the last vertex is not closed
        // The run with the most vertices wins, the first one on a tie, and its length is kept even
        // if another run is longer.
        if (count > bestCount) {
            bestCount = count;
            bestLength = length;
        }
    }
    // A nonzero limit is a length in the units of the coordinates and replaces the count test.
    if (runLimit != 0.0)
        return bestLength <= runLimit;
    return bestCount < 6;
}

bool mutIsFourCornerPolygon2D(int n, const double* x, const double* y, double /*ignored*/, double angleLimit,
                              int* cornerCount, int* cornerTypeCount, int* cornerIndices, double* cornerAngles,
                              int* reflexCount)
{
    *cornerCount = 0;
    *cornerTypeCount = 0;
    if (reflexCount)
        *reflexCount = 0;
    if (n <= 12)
        return true;
    const Vec<double> angles = interiorAngles(n, x, y);
    // With angleLimit 120 this is 130: a corner of 90 degrees counts, one of 150 is passed over as
    // nearly straight, and one of 270 is reflex.
    const double b = angleLimit + 10.0;
    int sharp = 0, corners = 0, reflex = 0, deep = 0;
    for (int i = 0; i < n; ++i) {
        const double t = angles[i];
        bool listed = true;
        if (t < 80.0)
            ++sharp;
        else if (b < t && t <= 240.0)
            listed = false;
        else if (t <= b)
            ++corners;
        else if (t > 240.0 && t <= 330.0)
            ++reflex;
        else if (t > 330.0)
            ++deep;
        else
            listed = false;
        if (listed) {
            // Reflex corners are listed too, so cornerCount can exceed cornerTypeCount, and the
            // arrays need room for up to n entries.
            cornerIndices[*cornerCount] = i;
            if (cornerAngles)
                cornerAngles[*cornerCount] = t;
            ++*cornerCount;
        }
    }
    *cornerTypeCount = sharp + corners;
    if (reflexCount)
        *reflexCount = reflex + deep;
    if (reflex + deep > 0)
        return false;
    return sharp + corners == 4;
}
