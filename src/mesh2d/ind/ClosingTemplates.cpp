/*
 * Closes small regions of five or six boundary points with quadrilaterals and triangles, adding
 * inner nodes where a pattern needs them. The point arrays are 1-based and in loop order, with the
 * cosine and sine of each interior angle alongside; calls that expect 0-based arrays get them
 * shifted by one. Both region methods first ask stallCode whether to go on, then compare candidate
 * cuts by summed corner penalties and store the cells of the chosen one in the context. The
 * five-point method always cuts off one triangle, while the six-point method works through a fixed
 * order of patterns and ends with a plain diagonal split.
 */
#include "ClosingTemplates.h"

#include <algorithm>
#include <cmath>

#include "Mesh2DContext.h"
#include "PlanarLoopHelpers.h"
#include "PointDistribution.h"
#include "mutAngles.h"
#include "mutPolygonOrientation.h"

namespace {

constexpr int kTriangleCorner = 3;
constexpr int kQuadCorner = 4;

// Index k wrapped into 1..n.
int wrapIndex(int k, int n) { return ((k - 1) % n + n) % n + 1; }

double trianglePenalty(double cosine) { return cornerAnglePenalty(&kTriangleCorner, &cosine); }
double quadPenalty(double cosine) { return cornerAnglePenalty(&kQuadCorner, &cosine); }

// Cosine of the angle at P_b between P_a and P_c.
double cosineAt(const double* u, const double* v, int a, int b, int c)
{
    return mutCosAngleAtVertex2D(&u[a], &v[a], &u[b], &v[b], &u[c], &v[c]);
}

// The corner at point k cut by a segment to (x, y): the cosines of the part
// next to the following boundary segment and of the rest of the corner.
void cutCorner(const double* u, const double* v, const double* cosAngle, const double* sinAngle, int k, int next,
               double x, double y, double* part, double* rest)
{
    // The rest follows from cos(A - B) = cos A cos B + sin A sin B. For a right angle with a part
    // of 30 degrees, c is 0.866 and s is 0.5, so the rest is 0 * 0.866 + 1 * 0.5 = 0.5, which is
    // 60 degrees.
    const double c = mutCosAngleAtVertex2D(&x, &y, &u[k], &v[k], &u[next], &v[next]);
    // The excess over 1 keeps the radicand positive when rounding pushes c slightly past 1 or -1.
    const double s = std::sqrt(1.000001 - c * c);
    *part = c;
    *rest = cosAngle[k] * c + sinAngle[k] * s;
}

bool isRealCorner(const double* cosAngle, const double* sinAngle, int k)
{
    // Convex and below about 162 degrees. The same cosine limit in isStraightPoint keeps a point
    // from being both.
    return sinAngle[k] > 0.0 && cosAngle[k] > -0.95;
}

bool isStraightPoint(const double* cosAngle, const double* sinAngle, int k)
{
    // Within about 18 degrees of a straight line, to either side; a more strongly reflex point is
    // neither straight nor a real corner.
    return std::fabs(sinAngle[k]) <= 0.31 && cosAngle[k] < -0.95;
}

int newNode(Mesh2DContext& context, double x, double y, double size, int* id)
{
    *id = 0;
    int tag = 0;
    return context.nodeAccessDefault(0, id, &tag, &x, &y, &size);
}

int storeQuad(Mesh2DContext& context, int a, int b, int c, int d)
{
    return context.addQuad(&a, &b, &c, &d, 0) != 0 ? 1 : 0;
}

int storeTriangle(Mesh2DContext& context, int a, int b, int c)
{
    return context.addTriangle(&a, &b, &c) != 0 ? 1 : 0;
}

// Answers 0 without looking at the region until the recursion depth exceeds its limit. After that,
// a nonzero result of the stall check ends the region method and becomes its answer.
int stallCode(Mesh2DContext& context, int n, const double* u, const double* v, const double* size)
{
    if (context.recursionDepth <= context.recursionLimit)
        return 0;
    return context.checkRecursionStall(&n, u + 1, v + 1, size + 1);
}

}  // namespace

// Cost of cutting triangle P_a, P_a+1, P_a+2 off a five-point region and keeping quadrilateral
// P_a, P_a+2, P_a+3, P_a+4; lower is better. The start may lie outside 1 to 5: -1 wraps to 4.
double fivePointCutCost(int a, const double* u, const double* v, const double* cosAngle, const double* sinAngle)
{
    const int p0 = wrapIndex(a, 5);
    const int p1 = wrapIndex(a + 1, 5);
    const int p2 = wrapIndex(a + 2, 5);
    const int p3 = wrapIndex(a + 3, 5);
    const int p4 = wrapIndex(a + 4, 5);

    // The triangle's corners; an obtuse one pays the worst acute penalty
    // scaled by how obtuse it is.
    const double triangle[3] = {cosineAt(u, v, p1, p0, p2), cosAngle[p1], cosineAt(u, v, p0, p2, p1)};
    double cost = 0.0;
    // A triangle corner of 120 degrees has cosine -0.5 and so costs half the penalty of a zero
    // angle.
    for (double cosine : triangle)
        cost += cosine < 0.0 ? trianglePenalty(1.0) * std::fabs(cosine) : trianglePenalty(cosine);

    // The quadrilateral keeps the rest of the corner at P_a.
    const double cosCut = triangle[0];
    const double sinCut = mutSinAngleBetweenSegments2D(&u[p2], &v[p2], &u[p0], &v[p0], &u[p1], &v[p1]);
    const double rest = cosAngle[p0] * cosCut + sinAngle[p0] * sinCut;
    const double atP2 = cosineAt(u, v, p0, p2, p3);
    // A corner wider than about 154 degrees is charged as if it were 45 degrees.
    const double atP3 = cosAngle[p3] < -0.9 ? 0.707 : cosAngle[p3];
    const double atP4 = cosAngle[p4] < -0.9 ? 0.707 : cosAngle[p4];
    return cost + quadPenalty(rest) + quadPenalty(atP2) + quadPenalty(atP3) + quadPenalty(atP4);
}

// Judges the chord from P_a to P_a+2 by its midpoint alone.
bool fivePointCutInside(int a, const double* u, const double* v, int n)
{
    const int p0 = wrapIndex(a, n);
    const int p2 = wrapIndex(a + 2, n);
    const double mu = 0.5 * (u[p0] + u[p2]);
    const double mv = 0.5 * (v[p0] + v[p2]);
    int status = 0;
    return mutPointInPolygon2D(mu, mv, n, u + 1, v + 1, 1e-10, &status) == 1;
}

// Four quadrilaterals for a side p, q, r, s with h and g opposite, around new nodes a and b. With
// p to s at (0,0), (1,0), (2,0), (3,0), h at (3,2) and g at (0,2), a lands on (0.75, 0.5) and b on
// (2.25, 0.5). A failed step leaves nodes and cells already stored in the context.
int sixPointTwoNodeTemplate(Mesh2DContext& context, int p, int q, int r, int s, int h, int g, const double* u,
                            const double* v, const double* size, const int* nodeId)
{
    int a = 0;
    int b = 0;
    int code = newNode(context, 0.25 * (u[p] + u[q] + u[r] + u[g]), 0.25 * (v[p] + v[q] + v[r] + v[g]),
                       0.25 * (size[p] + size[q] + size[r] + size[g]), &a);
    if (code != 0)
        return code;
    code = newNode(context, 0.25 * (u[h] + u[q] + u[r] + u[s]), 0.25 * (v[h] + v[q] + v[r] + v[s]),
                   0.25 * (size[h] + size[q] + size[r] + size[s]), &b);
    if (code != 0)
        return code;
    if (storeQuad(context, nodeId[q], nodeId[r], b, a) != 0 || storeQuad(context, nodeId[r], nodeId[s], nodeId[h], b) != 0 ||
        storeQuad(context, a, b, nodeId[h], nodeId[g]) != 0 || storeQuad(context, a, nodeId[g], nodeId[p], nodeId[q]) != 0)
        return 1;
    return 0;
}

// Five quadrilaterals for a side p, q, r, h, e with the single point g opposite. With the side at
// u = 0 to 4 on v = 0 and g at (2,3), x is (1.67, 1), z is (2.33, 1) and y, their centroid with r,
// is (2, 0.67).
int sixPointThreeNodeTemplate(Mesh2DContext& context, int p, int q, int r, int h, int e, int g, const double* u,
                              const double* v, const double* size, const int* nodeId)
{
    const double xu = (u[q] + u[r] + u[g]) / 3.0, xv = (v[q] + v[r] + v[g]) / 3.0;
    const double xs = (size[q] + size[r] + size[g]) / 3.0;
    const double zu = (u[h] + u[r] + u[g]) / 3.0, zv = (v[h] + v[r] + v[g]) / 3.0;
    const double zs = (size[h] + size[r] + size[g]) / 3.0;
    const double yu = (xu + zu + u[r]) / 3.0, yv = (xv + zv + v[r]) / 3.0;
    const double ys = (xs + zs + size[r]) / 3.0;
    int x = 0, y = 0, z = 0;
    int code = newNode(context, xu, xv, xs, &x);
    if (code == 0)
        code = newNode(context, zu, zv, zs, &z);
    if (code == 0)
        code = newNode(context, yu, yv, ys, &y);
    if (code != 0)
        return code;
    if (storeQuad(context, nodeId[p], nodeId[q], x, nodeId[g]) != 0 || storeQuad(context, nodeId[q], nodeId[r], y, x) != 0 ||
        storeQuad(context, nodeId[g], x, y, z) != 0 || storeQuad(context, nodeId[r], nodeId[h], z, y) != 0 ||
        storeQuad(context, nodeId[h], nodeId[e], nodeId[g], z) != 0)
        return 1;
    return 0;
}

// Looks first for a straight or reflex point between boundary neighbours and lets the chord end
// there, dividing its wide angle. Without one it takes the cheapest of the five cuts. Unless the
// region is convex, the search for the cheapest accepts only chords whose midpoint lies inside.
int Mesh2DContext::meshFivePointRegion(const double* u, const double* v, const double* size, const double* cosAngle,
                                       const double* sinAngle, const int* nodeId)
{
    const int code = stallCode(*this, 5, u, v, size);
    if (code != 0)
        return code;

    bool convex = true;
    for (int k = 1; k <= 5; ++k)
        convex = convex && sinAngle[k] >= 1e-8;
    // Node ids up to baseNodeId count as boundary nodes. The index is wrapped, so neighbours 0 and
    // 6 are points 5 and 1.
    auto boundary = [&](int k) { return nodeId[wrapIndex(k, 5)] <= baseNodeId; };

    // A straight (or reflex) boundary point is best cut off at one of its
    // neighbours: the triangle starting at it or the one ending at it.
    double smallestSine = 1e-8;
    bool chosen = false;
    int d = 0;
    for (int j = 1; j <= 5; ++j) {
        if (!(boundary(j) && boundary(j - 1) && boundary(j + 1) && sinAngle[j] < smallestSine))
            continue;
        smallestSine = sinAngle[j];
        const double g = fivePointCutCost(j, u, v, cosAngle, sinAngle);
        const double h = fivePointCutCost(j - 2, u, v, cosAngle, sinAngle);
        // Presets the cut whose triangle ends at point j; the branches below replace it by the one
        // starting at j where that is preferred. For j = 1 the preset is 4, the triangle P4, P5,
        // P1.
        d = wrapIndex(j - 2, 5);
        if (g < h && (convex || fivePointCutInside(j, u, v, 5))) {
            d = j;
            chosen = true;
        } else if (chosen) {
            // an earlier point was chosen: keep the cut ending here
        } else if (convex || fivePointCutInside(j - 2, u, v, 5)) {
            chosen = true;
        } else if (g >= h && fivePointCutInside(j, u, v, 5)) {
            d = j;
            chosen = true;
        }
    }
    if (!chosen) {
        double best = 0.0;
        for (int a = 1; a <= 5; ++a) {
            if (!convex && !fivePointCutInside(a, u, v, 5))
                continue;
            const double cost = fivePointCutCost(a, u, v, cosAngle, sinAngle);
            if (!chosen || cost <= best) {
                best = cost;
                d = a;
                chosen = true;
            }
        }
        // No cut whose chord lies inside: the region cannot be closed here.
        if (!chosen)
            return 1;
    }
    const int p0 = nodeId[d], p1 = nodeId[wrapIndex(d + 1, 5)], p2 = nodeId[wrapIndex(d + 2, 5)];
    const int p3 = nodeId[wrapIndex(d + 3, 5)], p4 = nodeId[wrapIndex(d + 4, 5)];
    addTriangle(&p0, &p1, &p2);
    addQuad(&p0, &p2, &p3, &p4, 1);
    return 0;
}

// Tries the patterns in order of preference: a good diagonal, a centre node joined to three
// points, a side with two straight points, a side with three, and last the best diagonal left
// over. Each pattern returns once its cells are stored, so a later one is reached only when the
// earlier ones do not apply.
int Mesh2DContext::meshSixPointRegion(const double* u, const double* v, const double* size, const double* cosAngle,
                                      const double* sinAngle, const int* nodeId)
{
    const int code = stallCode(*this, 6, u, v, size);
    if (code != 0)
        return code;
    auto at = [](int k) { return wrapIndex(k, 6); };

    double minU = u[1], maxU = u[1], minV = v[1], maxV = v[1];
    bool convex = true;
    for (int k = 1; k <= 6; ++k) {
        minU = std::min(minU, u[k]);
        maxU = std::max(maxU, u[k]);
        minV = std::min(minV, v[k]);
        maxV = std::max(maxV, v[k]);
        convex = convex && sinAngle[k] >= 0.0001;
    }
    const double boxDiagonal = std::hypot(maxU - minU, maxV - minV);

    // Opposite diagonals (P_j, P_j+3): penalties of the corners they cut.
    double penalty[4] = {0.0, 0.0, 0.0, 0.0};
    int shortest = 0;
    double shortestLength = 1e6;
    int good = 0;
    int fallback = 0;
    for (int j = 1; j <= 3; ++j) {
        const int o = j + 3;
        const double w = std::hypot(u[o] - u[j], v[o] - v[j]);
        // Recorded before any test can reject the diagonal, so that a last resort exists even if
        // all three fail.
        if (w <= shortestLength) {
            shortestLength = w;
            shortest = j;
        }
        // The length test first: the chord test has no effect of its own
        // (its status is set only for an empty loop).
        if (!(w <= 0.99 * (size[j] + size[o])))
            continue;
        if (!convex) {
            int status = 0;
            const int inside = loopSegmentsIntersect(j, o, 6, u, v, boxDiagonal, &status, 1e-10, 1);
            if (status != 0)
                return status;
            if (inside != 1)
                continue;
        }
        double cut[4];
        cutCorner(u, v, cosAngle, sinAngle, j, at(j + 1), u[o], v[o], &cut[0], &cut[1]);
        cutCorner(u, v, cosAngle, sinAngle, o, at(o + 1), u[j], v[j], &cut[2], &cut[3]);
        bool bad = false;
        for (double c : cut) {
            penalty[j] += quadPenalty(c);
            // Angles below about 26 degrees are too sharp for a good diagonal, which can then only
            // be a fallback.
            bad = bad || c > 0.9;
        }
        // These are the four points the diagonal does not touch; a nearly straight one would
        // become a flat corner of a quadrilateral.
        for (int neighbour : {at(j - 1), at(j + 1), at(j + 2), at(o + 1)})
            bad = bad || cosAngle[neighbour] < -0.95;
        if (!bad) {
            if (good == 0 || penalty[j] < penalty[good])
                good = j;
        } else if (fallback == 0 || penalty[j] < penalty[fallback]) {
            fallback = j;
        }
    }
    const int* ids = nodeId + 1;
    if (good != 0)
        return addHexagonAsQuads(&good, u, v, ids) != 0 ? 1 : 0;

    // Centre node: alternate points are real corners; the other three are
    // joined to their centroid.
    int centre = 0;
    double centrePenalty = 0.0;
    double cu = 0.0, cv = 0.0, cs = 0.0;
    for (int k = 1; k <= 2; ++k) {
        if (!(isRealCorner(cosAngle, sinAngle, k) && isRealCorner(cosAngle, sinAngle, k + 2) &&
              isRealCorner(cosAngle, sinAngle, at(k + 4))))
            continue;
        // For k = 1 the real corners are 1, 3 and 5 and the new node joins 2, 4 and 6; for k = 2
        // it joins 3, 5 and 1. The total charges both halves of each corner the new segments
        // divide.
        const int ends[3] = {k + 1, k + 3, at(k + 5)};
        const double xu = (u[ends[0]] + u[ends[1]] + u[ends[2]]) / 3.0;
        const double xv = (v[ends[0]] + v[ends[1]] + v[ends[2]]) / 3.0;
        const double xs = (size[ends[0]] + size[ends[1]] + size[ends[2]]) / 3.0;
        double total = 0.0;
        for (int e : ends) {
            double part = 0.0, rest = 0.0;
            cutCorner(u, v, cosAngle, sinAngle, e, at(e + 1), xu, xv, &part, &rest);
            total += quadPenalty(part) + quadPenalty(rest);
        }
        if (centre == 0 || total < centrePenalty) {
            centre = k;
            centrePenalty = total;
            cu = xu;
            cv = xv;
            cs = xs;
        }
    }
    if (centre != 0) {
        int status = 0;
        // A centroid outside the region, possible when it is not convex, drops this pattern and
        // lets the side patterns below have their turn.
        if (mutPointInPolygon2D(cu, cv, 6, u + 1, v + 1, 0.0001, &status) == 1) {
            int x = 0;
            if (newNode(*this, cu, cv, cs, &x) != 0)
                return 1;
            const int k = centre;
            if (storeQuad(*this, nodeId[k + 1], nodeId[k + 2], nodeId[k + 3], x) != 0 ||
                storeQuad(*this, nodeId[k + 3], nodeId[at(k + 4)], nodeId[at(k + 5)], x) != 0 ||
                storeQuad(*this, nodeId[k + 1], x, nodeId[at(k + 5)], nodeId[k]) != 0)
                return 1;
            return 0;
        }
    }

    // A side with two straight points.
    for (int l = 1; l <= 6; ++l) {
        if (!(isRealCorner(cosAngle, sinAngle, l) && isStraightPoint(cosAngle, sinAngle, at(l + 1)) &&
              isStraightPoint(cosAngle, sinAngle, at(l + 2)) && isRealCorner(cosAngle, sinAngle, at(l + 3))))
            continue;
        const int p[6] = {l, at(l + 1), at(l + 2), at(l + 3), at(l + 4), at(l + 5)};
        auto boundary = [&](int k) { return nodeId[k] <= baseNodeId; };
        if (boundary(p[1]) && boundary(p[2])) {
            // Two triangles and a quadrilateral fill the region without a new node; where
            // triangles are not allowed, two inner nodes give quadrilaterals only.
            if (allowTriangles != 0) {
                if (storeTriangle(*this, nodeId[p[0]], nodeId[p[1]], nodeId[p[5]]) != 0 ||
                    storeQuad(*this, nodeId[p[1]], nodeId[p[2]], nodeId[p[4]], nodeId[p[5]]) != 0 ||
                    storeTriangle(*this, nodeId[p[2]], nodeId[p[3]], nodeId[p[4]]) != 0)
                    return 1;
                return 0;
            }
            return sixPointTwoNodeTemplate(*this, p[0], p[1], p[2], p[3], p[4], p[5], u, v, size, nodeId) != 0 ? 1 : 0;
        }
        const int k1 = p[1];
        const int k2 = p[2];
        auto scored = [&](int t) { return t >= 1 && t <= 3 ? penalty[t] : 0.0; };
        // Chooses whether the diagonal starts at the first or the second straight point, by which
        // other points are boundary nodes. The order of the branches matters: once p[0] is known
        // to be a boundary node, p[4] and p[5] both being one implies that p[3] is not. Equal
        // scores go to the first point.
        int t = k1;
        if (boundary(p[0]) && boundary(p[3]) && boundary(p[4]) && boundary(p[5]))
            t = scored(k1) > scored(k2) ? k2 : k1;
        else if (boundary(p[3]) && boundary(p[4]) && boundary(p[5]))
            t = k1;
        else if (boundary(p[0]))
            t = boundary(p[4]) && boundary(p[5]) ? k2 : k1;
        else if (!boundary(p[3]))
            t = (fallback != 0 && (fallback == k1 || fallback == k2)) ? fallback : k1;
        else
            t = k2;
        return addHexagonAsQuads(&t, u, v, ids) != 0 ? 1 : 0;
    }

    // A side with three straight points.
    for (int m = 1; m <= 6; ++m) {
        if (!(isRealCorner(cosAngle, sinAngle, m) && isStraightPoint(cosAngle, sinAngle, at(m + 1)) &&
              isStraightPoint(cosAngle, sinAngle, at(m + 2)) && isStraightPoint(cosAngle, sinAngle, at(m + 3)) &&
              isRealCorner(cosAngle, sinAngle, at(m + 4))))
            continue;
        return sixPointThreeNodeTemplate(*this, m, at(m + 1), at(m + 2), at(m + 3), at(m + 4), at(m + 5), u, v, size,
                                         nodeId) != 0
                   ? 1
                   : 0;
    }

    // The fallback passed the length test but has a poor corner; the shortest diagonal may have
    // failed that test too.
    int t = fallback != 0 ? fallback : shortest;
    // Every diagonal longer than any region here: nothing to split along.
    if (t == 0)
        return 1;
    return addHexagonAsQuads(&t, u, v, ids) != 0 ? 1 : 0;
}
