// Planar polygon kernels: orientation and its repair, convexity, point in
// polygon with a distance tolerance, polygon in polygon, convex hull and two
// corner-counting shape classifiers.  A polygon is n vertices in parallel
// arrays x[n], y[n], closed implicitly; ids (int per vertex) and values (one
// 8-byte value per vertex) may accompany them.  Orientation is the sign of
// the shoelace area with the absolute tolerance 2^-23.
#ifndef MUT_POLYGON_ORIENTATION_H
#define MUT_POLYGON_ORIENTATION_H

#include <cmath>

// False only for a clearly clockwise polygon (area below -2^-23).
bool mutIsPolygonCCW(int n, const double* x, const double* y);

// Reverse vertices 1..n-1 (vertex 0 stays first) of x, y and, when given,
// ids and values (8-byte elements).  1 for n < 2, else 0.
int mutOrientPolygonCCW(int n, int* ids, double* x, double* y, void* values);
int mutOrientPolygonCW(int n, int* ids, double* x, double* y, void* values);
int mutReversePolygon(int n, int* ids, double* x, double* y, void* values);

// Convex (straight corners allowed) in either orientation.
bool mutIsPolygonConvex(int n, const double* x, const double* y);

// 1 inside, 0 outside, -1 on the boundary within tol; status 1 (result 0)
// for an empty polygon.
int mutPointInPolygon2D(double a, double b, int n, const double* x, const double* y, double tol, int* status);

// What edge j (from point j to point j + 1 mod n, n >= 2) adds to the test
// above: -1 when it puts the point on the boundary, else the ray crossings
// it counts (0, 1 or 2).  An edge whose points both lie farther than tol
// from x = a on one side adds 0 unless the point is within tol of it.
int mutPointInPolygonEdge2D(double a, double b, int j, int n, const double* x, const double* y, double tol);

// The same for the edge from (ex, ey) to (fx, fy), xm the x of the point
// before (ex, ey): for loops that step through their edges without the
// index arithmetic.
inline int mutPointInPolygonEdgeAt2D(double a, double b, double ex, double ey, double fx, double fy, double xm,
                                     double tol)
{
    const double tol2 = tol * tol;
    // Squared distance from the point to the edge.
    const double d = (a - ex) * (a - ex) + (b - ey) * (b - ey);
    const double m = (a - fx) * (a - fx) + (b - fy) * (b - fy);
    const double o = (fx - ex) * (fx - ex) + (fy - ey) * (fy - ey);
    double dist;
    if (d - m > o)
        dist = m;
    else if (m - d > o || o == 0.0)
        dist = d;
    else if (m > d)
        dist = d - (d - m + o) * (d - m + o) / (4.0 * o);
    else
        dist = m - (m - d + o) * (m - d + o) / (4.0 * o);
    if (tol2 > dist)
        return -1;

    int k = 0;
    if ((ex < a - tol && fx > a + tol) || (fx < a - tol && ex > a + tol)) {
        const double yy = fy + (ey - fy) * (a - fx) / (ex - fx);
        if (std::fabs(b - yy) <= tol)
            return -1;
        if (b - yy > tol)
            ++k;
    }
    if (std::fabs(ex - a) <= tol) {
        if (std::fabs(b - ey) <= tol)
            return -1;
        const bool vertical = std::fabs(fx - a) <= tol;
        if (vertical && ((ey < b - tol && fy > b + tol) || (fy < b - tol && ey > b + tol)))
            return -1;
        if (b - ey > tol) {
            if (!vertical && fx - a > tol)
                ++k;
            if (xm - a > tol)
                ++k;
        }
    }
    return k;
}

// By vertex tests: 1 A inside B, 2 B inside A, 3 A partly inside B, 0 apart.
int mutPolygonInPolygon2D(int nA, const double* xA, const double* yA, int nB, const double* xB, const double* yB,
                          double tol, int* status);

// Counter-clockwise convex hull of n (x, y) points, closed (first point
// repeated).  points is sorted by x, then y, in place.  hull needs room for
// n + 1 points (3 when n < 2).  Returns the number of hull points, -1 when
// the hull fails its validity check, or the code of an error raised inside.
int mutConvexHull2D(int n, double* points, double* hull);

// True when no corner is reflex by more than 180 + margin and the longest run
// of mildly reflex corners stays within the limit (fewer than 6 corners when
// the limit is 0).
bool mutIsNearlyConvexPolygon2D(int n, const double* x, const double* y, double angleMargin, double runLimit);

// True when the polygon has exactly four corners (angles up to angleLimit +
// 10) and no reflex corner; polygons of at most 12 vertices pass.
bool mutIsFourCornerPolygon2D(int n, const double* x, const double* y, double ignored, double angleLimit,
                              int* cornerCount, int* cornerTypeCount, int* cornerIndices, double* cornerAngles,
                              int* reflexCount);

#endif
