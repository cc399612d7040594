/*
 * Provides kernels for a closed planar polygon held in separate x and y arrays: corner cosines and
 * sines, crossings with a line, the check of a split line, insertion of a boundary point, and
 * selection of corners by angle. The corner selections share cornerAngle, and two of them thin
 * their candidates through applySpacing. The line routines rely on mutIntersectTwoSegments, where
 * t runs along the line and u along the polygon edge. Exceptions from the work containers become
 * return code 1. Only the insertion changes the polygon, so its arrays need a spare entry.
 */
#include "mutPlanarPolygonKernels.h"

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "SM_alloc.h"
#include "mutAngles.h"
#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"
#include "mutSpatialProjections.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;
constexpr double kEps52 = 2.220446049250313e-16;
// Parametric tolerance of split-line contacts.
constexpr double kContact = 0.05;

template <class T>
using WorkVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

inline int prevIndex(int i, int n) { return i == 0 ? n - 1 : i - 1; }
inline int nextIndex(int i, int n) { return i == n - 1 ? 0 : i + 1; }

// Cosines and sines this close to 0 or +-1 are taken as exact.
double snapUnit(double v)
{
    // For example 0.9999995 becomes 1 and 5e-7 becomes 0, so callers can compare right and
    // straight corners exactly.
    if (std::fabs(1.0 - std::fabs(v)) <= 1e-6)
        v = v >= 0.0 ? 1.0 : -1.0;
    if (std::fabs(v) <= 1e-6)
        v = 0.0;
    return v;
}

// Interior angle at vertex i; a corner of zero width counts as a full turn.
double cornerAngle(int n, const double* x, const double* y, int i)
{
    const int a = prevIndex(i, n), c = nextIndex(i, n);
    const double A[2] = {x[a], y[a]}, B[2] = {x[i], y[i]}, C[2] = {x[c], y[c]};
    double bisector[2];
    const double angle = mutAngleAndBisector2D(A, B, C, bisector);
    // The lower bound of 0 passes negative and NaN angles on unchanged.
    return (angle >= 0.0 && angle < kEps23) ? 360.0 : angle;
}

inline bool within(double a, double centre, double tol) { return centre - tol <= a && a <= centre + tol; }

inline double distance(const double* x, const double* y, int i, int k) { return std::hypot(x[i] - x[k], y[i] - y[k]); }

// Positions in the list of the corners kept: a candidate corner is dropped
// when it lies within the spacing of its listed predecessor (of any kind)
// when that one is a candidate too, and the last listed corner within the
// spacing of a candidate first one.
template <class Candidate>
void applySpacing(const double* x, const double* y, const WorkVector<int>& listed, const WorkVector<int>& kinds,
                  double spacing, Candidate isCandidate, WorkVector<int>& kept)
{
    // The entries written to kept are positions in listed, not vertex numbers, so that callers can
    // still look up the kind of each corner.
    const int count = static_cast<int>(listed.size());
    for (int k = 0; k < count; ++k) {
        const int v = listed[k];
        bool drop = false;
        if (spacing > 0.0 && isCandidate(kinds[k])) {
            // The predecessor counts even if it was itself dropped. Candidates at x = 0, 1 and 2
            // on a line with spacing 1.5 therefore leave only the first, although the third is 2
            // away from it.
            if (k > 0 && isCandidate(kinds[k - 1]) && distance(x, y, v, listed[k - 1]) <= spacing)
                drop = true;
            // The last corner meets the first across the closing edge.
            if (k == count - 1 && k > 0 && isCandidate(kinds[0]) && distance(x, y, v, listed[0]) <= spacing)
                drop = true;
        }
        if (!drop)
            kept.push_back(k);
    }
}

}  // namespace

int mutPolygonEdgeAngles2D(int n, const double* x, const double* y, const double* /*ignored*/, double* lengths,
                           double* cosines, double* sines, int* status)
{
    *status = 0;
    if (n <= 0)
        return 0;
    // lengths[i] is the edge arriving at i, so the edge leaving i is lengths[q]. The second loop
    // reads ahead and therefore needs all lengths finished first.
    for (int i = 0; i < n; ++i) {
        const int p = prevIndex(i, n);
        lengths[i] = std::hypot(x[i] - x[p], y[i] - y[p]);
    }
    for (int i = 0; i < n; ++i) {
        const int p = prevIndex(i, n), q = nextIndex(i, n);
        const double dx = x[q] - x[i], dy = y[q] - y[i];
        const double ux = x[p] - x[i], uy = y[p] - y[i];
        double denominator = lengths[q] * lengths[i];
        // Keeps the division finite. When a neighbour coincides with the vertex both products are
        // 0, and the corner gets cosine 0 and sine 0.
        if (denominator < kEps52)
            denominator = 1e-6;
        cosines[i] = snapUnit((dx * ux + dy * uy) / denominator);
        // Positive where the polygon turns left. At corner (1, 0) of the counter-clockwise unit
        // square the next edge is (0, 1) and the way back (-1, 0), giving cosine 0 and sine 1.
        sines[i] = snapUnit((dx * uy - dy * ux) / denominator);
    }
    return 0;
}

void mutPolygonExtent2D(int n, const double* x, const double* y, double rect[4])
{
    // The order is min x, min y, max x, max y, as mutExtendSegmentToBox2D reads it; the edge boxes
    // of mutLoopPairs are ordered differently.
    rect[0] = rect[1] = 1e10;
    rect[2] = rect[3] = 0.0;
    for (int i = 0; i < n; ++i) {
        rect[0] = std::min(rect[0], x[i]);
        rect[1] = std::min(rect[1], y[i]);
        rect[2] = std::max(rect[2], x[i]);
        rect[3] = std::max(rect[3], y[i]);
    }
}

int mutExtendSegmentToBox2D(const double segment[4], const double rect[4], double out[4])
{
    const double minX = rect[0], minY = rect[1], maxX = rect[2], maxY = rect[3];
    const double cx[4] = {minX, maxX, maxX, minX};
    const double cy[4] = {minY, minY, maxY, maxY};
    int status = 0;
    const double x1 = segment[0], y1 = segment[1], x2 = segment[2], y2 = segment[3];
    // With both ends inside, the line through them must leave the box at two places, which the
    // search below depends on.
    if (mutPointInPolygon2D(x1, y1, 4, cx, cy, kEps23, &status) != 1 ||
        mutPointInPolygon2D(x2, y2, 4, cx, cy, kEps23, &status) != 1)
        return 1;
    // Nearly upright and nearly level segments are answered straight from the box sides. After
    // these two tests neither the slope nor its inverse divides by zero.
    if (std::fabs(x2 - x1) <= kEps23) {
        out[0] = x1, out[1] = minY, out[2] = x1, out[3] = maxY;
        return 0;
    }
    if (std::fabs(y2 - y1) <= kEps23) {
        out[0] = minX, out[1] = y1, out[2] = maxX, out[3] = y1;
        return 0;
    }
    double found[4];
    int k = 0;
    // A line through a corner meets two sides there; the corner is taken
    // once, so that the far side gives the second end.
    auto keep = [&](double px, double py) {
        if (k == 1 && px == found[0] && py == found[1])
            return;
        if (k < 2) {
            found[2 * k] = px;
            found[2 * k + 1] = py;
            ++k;
        }
    };
    const double slope = (y2 - y1) / (x2 - x1);
    const double inverse = (x2 - x1) / (y2 - y1);
    // For the box 0..4 by 0..4 and the segment (1, 1) to (2, 2), the left side gives (0, 0), the
    // bottom gives the same corner and is dropped, and the right side gives (4, 4). The top then
    // finds both places taken.
    const double yLeft = (minX - x1) * slope + y1;
    if (minY <= yLeft && yLeft <= maxY)
        keep(minX, yLeft);
    const double xBottom = (minY - y1) * inverse + x1;
    if (minX <= xBottom && xBottom <= maxX)
        keep(xBottom, minY);
    const double yRight = (maxX - x1) * slope + y1;
    if (minY <= yRight && yRight <= maxY)
        keep(maxX, yRight);
    const double xTop = (maxY - y1) * inverse + x1;
    if (minX <= xTop && xTop <= maxX)
        keep(xTop, maxY);
    // Rounding can let a line through the inside miss a side by a hair; the
    // output is written only with both ends.
    if (k < 2)
        return 1;
    // The ends come in the order the sides were tried, left, bottom, right, top, which need not be
    // the direction of the segment.
    for (int i = 0; i < 4; ++i)
        out[i] = found[i];
    return 0;
}

int mutIntersectLineWithPolygon2D(int n, const double* x, const double* y, int /*ignored*/, const double segment[4],
                                  unsigned char extend, int* count, int* pairs, double* points)
{
    *count = 0;
    double s[4] = {segment[0], segment[1], segment[2], segment[3]};
    if (extend) {
        double rect[4];
        mutPolygonExtent2D(n, x, y, rect);
        // If the segment cannot be lengthened within the polygon's extent, its code is returned
        // with a count of 0.
        const int result = mutExtendSegmentToBox2D(segment, rect, s);
        if (result != 0)
            return result;
    }
    try {
        // A crossing at a vertex is met by both edges that share it. Remembering the vertex lets
        // the second edge be skipped, so that the crossing is reported once.
        std::set<int, std::less<int>, TYX::Memory::SMAlloc<int>> crossedVertices;
        for (int i = 0; i < n; ++i) {
            const int i1 = nextIndex(i, n);
            double t = -1.0, u = -1.0;
            if (!mutIntersectTwoSegments(s[0], s[1], s[2], s[3], x[i], y[i], x[i1], y[i1], &t, &u))
                continue;
            if (crossedVertices.count(i) || crossedVertices.count(i1))
                continue;
            const int k = (*count)++;
            // Each edge gives at most one crossing and each crossing takes two entries, so 2n
            // entries are enough in either array.
            pairs[2 * k] = i;
            pairs[2 * k + 1] = i1;
            points[2 * k] = (1.0 - u) * x[i] + u * x[i1];
            points[2 * k + 1] = (1.0 - u) * y[i] + u * y[i1];
            // Only a u of exactly 0 or 1 marks a vertex; the interpolation above then yields that
            // vertex's own coordinates.
            if (u == 1.0)
                crossedVertices.insert(i1);
            if (u == 0.0)
                crossedVertices.insert(i);
        }
    } catch (...) {
        return 1;
    }
    return 0;
}

int mutIsValidSplitLine2D(int n, const double* x, const double* y, double tolerance, const double segment[4])
{
    // A line across a notch can touch the boundary at its two ends only and would satisfy the
    // contact counts below, so its midpoint must be inside first.
    const double mx = 0.5 * (segment[0] + segment[2]);
    const double my = 0.5 * (segment[1] + segment[3]);
    int status = 0;
    if (mutPointInPolygon2D(mx, my, n, x, y, tolerance, &status) != 1)
        return 1;
    int vertexContacts = 0, edgeContacts = 0;
    for (int e = 0; e < n; ++e) {
        const int e1 = nextIndex(e, n);
        double t = -1.0, u = -1.0;
        const bool meet =
            mutIntersectTwoSegments(segment[0], segment[1], segment[2], segment[3], x[e], y[e], x[e1], y[e1], &t, &u);
        // Near misses count too: an end that stops just short of an edge is accepted when t is
        // within 0.05 of 0 or 1 and u at most 0.05 beyond the edge. The starting values of -1 fail
        // this test.
        const bool nearEnd = std::fabs(t) <= kContact || std::fabs(1.0 - t) <= kContact;
        if (!meet && !(u > -kContact && u < 1.0 + kContact && nearEnd))
            continue;
        // A contact away from both ends means that the split line meets the boundary on its way,
        // which rules it out.
        if (t > kContact && 1.0 - t > kContact)
            return 1;
        if (u < kContact || 1.0 - u < kContact)
            ++vertexContacts;
        else
            ++edgeContacts;
    }
    if (status != 0)
        return 1;
    // An end on a vertex touches the two edges sharing it, an end within an edge touches one. A
    // square's diagonal thus scores 4 vertex contacts, a line from a vertex to the middle of an
    // edge 2 vertex contacts and 1 edge contact, and a line between two edge middles 2 edge
    // contacts.
    const bool bothOnVertices = vertexContacts > 2 && edgeContacts == 0;
    const bool bothInsideEdges = vertexContacts == 0 && edgeContacts == 2;
    const bool oneOfEach = vertexContacts == 2 && edgeContacts == 1;
    return (bothOnVertices || bothInsideEdges || oneOfEach) ? 0 : 1;
}

int mutInsertNearestBoundaryPoint2D(int* n, double* x, double* y, const double point[3], int* index)
{
    const int count = *n;
    int best = -1;
    double bestDistance = 0.0, bestT = 0.0, bestFoot[3] = {0.0, 0.0, 0.0};
    const int mode = 1;
    for (int g = 0; g < count; ++g) {
        const int g1 = nextIndex(g, count);
        const double seg[6] = {x[g], y[g], 0.0, x[g1], y[g1], 0.0};
        double foot[3], t = -1.0;
        mutProjectPointOnSegment3D(seg, 0, point, foot, &t, &mode);
        // An edge competes only if the foot lies between its ends. If none qualifies, the function
        // returns 1 with the polygon and the index untouched.
        if (t < 0.0 || t > 1.0)
            continue;
        const double d = std::sqrt((point[0] - foot[0]) * (point[0] - foot[0]) +
                                   (point[1] - foot[1]) * (point[1] - foot[1]) +
                                   (point[2] - foot[2]) * (point[2] - foot[2]));
        // The strict comparison keeps the earlier edge on a tie. The distance includes the point's
        // third coordinate, while the polygon lies at height 0.
        if (best < 0 || d < bestDistance) {
            best = g;
            bestDistance = d;
            bestT = t;
            bestFoot[0] = foot[0];
            bestFoot[1] = foot[1];
        }
    }
    if (best < 0)
        return 1;
    // A foot practically on an end returns the existing vertex, which keeps a zero-length edge out
    // of the polygon. Since t is a fraction of the edge, the limit scales with its length.
    if (bestT < kEps23) {
        *index = best;
        return 0;
    }
    if (1.0 - bestT < kEps23) {
        *index = nextIndex(best, count);
        return 0;
    }
    // Shifts from the tail so that no point is overwritten before it is copied. With 4 points and
    // best edge 1, point 3 moves to 4, point 2 to 3, and the foot takes place 2. For the closing
    // edge nothing moves and the foot is appended.
    for (int k = count; k > best + 1; --k) {
        x[k] = x[k - 1];
        y[k] = y[k - 1];
    }
    x[best + 1] = bestFoot[0];
    y[best + 1] = bestFoot[1];
    *n = count + 1;
    *index = best + 1;
    return 0;
}

int mutClassifyPolygonCorners2D(int n, const double* x, const double* y, double tolerance, double spacing,
                                int* count, int* list, int* reflexCount, int* reflexList)
{
    if (reflexCount)
        *reflexCount = 0;
    try {
        WorkVector<int> listed, kinds, kept;
        listed.reserve(static_cast<size_t>(std::max(n, 0)));
        kinds.reserve(listed.capacity());
        kept.reserve(listed.capacity());
        int reflex = 0;
        for (int k = 0; k < n; ++k) {
            const double a = cornerAngle(n, x, y, k);
            int kind = 0;
            bool listedCorner = true;
            // The first matching band wins, so the order matters once the tolerance is wide enough
            // for bands to overlap. With tolerance 10, 95 gets kind 2, 265 kind 3, 285 kind 4 and
            // 200 kind 0, while 185 is not listed.
            if (within(a, 90.0, tolerance))
                kind = 2;
            else if (within(a, 270.0, tolerance))
                kind = 3;
            else if (a > 270.0 + tolerance)
                kind = 4;
            else if (within(a, 180.0, tolerance))
                listedCorner = false;
            if (listedCorner) {
                listed.push_back(k);
                kinds.push_back(kind);
            }
            // Independent of the listing above and of the spacing. With tolerance 10 a corner of
            // 200 is reflex and one of 185 is not.
            if (a > 180.0 + tolerance) {
                if (reflexList)
                    reflexList[reflex] = k;
                ++reflex;
            }
        }
        if (reflexCount)
            *reflexCount = reflex;
        // Only kinds 3 and 4 can be thinned out; right angles and other listed corners are kept at
        // any distance.
        applySpacing(x, y, listed, kinds, spacing, [](int kind) { return kind == 3 || kind == 4; }, kept);
        if (count && list) {
            *count = static_cast<int>(kept.size());
            for (size_t k = 0; k < kept.size(); ++k)
                list[k] = listed[kept[k]];
        }
    } catch (...) {
        return 1;
    }
    return 0;
}

int mutFindCornersInAngleRange2D(int n, int /*ignored*/, const double* x, const double* y, double lower, double upper,
                                 double tolerance, double spacing, int* count, int* list, int* widestVertex,
                                 double* widestAngle)
{
    // The widest vertex is reported only along with the widest angle; without that output it is
    // not written at all.
    if (widestAngle) {
        if (widestVertex)
            *widestVertex = -1;
        *widestAngle = 0.0;
    }
    try {
        WorkVector<int> listed, kinds, kept;
        WorkVector<double> angles(static_cast<size_t>(std::max(n, 0)));
        listed.reserve(angles.size());
        kinds.reserve(angles.size());
        kept.reserve(angles.size());
        for (int k = 0; k < n; ++k) {
            const double a = cornerAngle(n, x, y, k);
            angles[k] = a;
            int kind = 0;
            // Near-right and near-straight corners are sorted out before the range is looked at,
            // so they are not reported even when the range covers them. With a range of 200 to 300
            // and tolerance 5, 196 qualifies, 183 is skipped and 150 gets kind 0.
            if (within(a, 90.0, tolerance))
                kind = 2;
            else if (within(a, 180.0, tolerance))
                continue;
            else if (lower - tolerance <= a && a <= upper + tolerance)
                kind = 3;
            // Corners outside the range are listed as well, because the spacing rule compares
            // listed neighbours: a right angle between two close candidates keeps the second from
            // being dropped.
            listed.push_back(k);
            kinds.push_back(kind);
        }
        applySpacing(x, y, listed, kinds, spacing, [](int kind) { return kind == 3; }, kept);
        // Only corners of the range pass.
        *count = 0;
        double widest = 0.0;
        for (const int k : kept) {
            if (kinds[k] != 3)
                continue;
            const int v = listed[k];
            list[(*count)++] = v;
            // Compares only corners that survived the spacing; among equal angles the first stays.
            if (widestAngle && angles[v] > widest) {
                widest = angles[v];
                *widestAngle = widest;
                if (widestVertex)
                    *widestVertex = v;
            }
        }
    } catch (...) {
        return 1;
    }
    return 0;
}

int mutFilterVerticesByAngle2D(int n, const double* x, const double* y, int m, const int* vertices, double target,
                               double tolerance, int* count, int* list)
{
    *count = 0;
    try {
        for (int k = 0; k < m; ++k) {
            const int v = vertices[k];
            // Indices outside the polygon are passed over silently. The others keep their input
            // order, and a repeated index is tested and reported again.
            if (v < 0 || v >= n)
                continue;
            if (within(cornerAngle(n, x, y, v), target, tolerance))
                list[(*count)++] = v;
        }
    } catch (...) {
        return 1;
    }
    return 0;
}

int mutConsecutiveIndexChains2D(int n, const double* x, const double* y, int m, const int* indices, int* chainCount,
                                int** chainSizes, int** chainIndices, double** chainLengths, double* totalLength)
{
    *chainCount = 0;
    double total = 0.0;
    if (m > 0) {
        int* sizes = *chainSizes;
        int* members = *chainIndices;
        double* lengths = chainLengths ? *chainLengths : nullptr;
        int chain = 0;
        int chainStart = 0;  // position in the index list of the open chain's first member
        int written = 0;     // indices already appended
        bool extendedByLast = false;
        // A chain is opened before it is known to count, so the size and length arrays need room
        // for as many as m entries.
        sizes[0] = 1;
        if (lengths)
            lengths[0] = 0.0;
        double chainLength = 0.0;
        for (int k = 1; k < m; ++k) {
            const int v = indices[k];
            // The edge arriving at v (the closing edge of the polygon for v = 0).
            const int u = v == 0 ? n - 1 : v - 1;
            const double edge = (v >= 0 && v < n && n > 0) ? std::hypot(x[v] - x[u], y[v] - y[u]) : 0.0;
            chainLength += edge;
            total += edge;
            if (lengths)
                lengths[chain] = chainLength;
            // A step from n - 1 to 0 is not consecutive here, so a run across the closing edge is
            // divided into two chains.
            if (v == indices[k - 1] + 1) {
                ++sizes[chain];
                extendedByLast = k == m - 1;
                continue;
            }
            // Members are copied only when their chain closes. Indices 2, 3, 4, 7, 8 give sizes 3
            // and 2 with all five as members, whereas 2, 3, 7 give one chain of 2, since the lone
            // last index is not counted.
            for (int i = chainStart; i < k; ++i)
                members[written++] = indices[i];
            ++*chainCount;
            ++chain;
            chainStart = k;
            sizes[chain] = 1;
            chainLength = 0.0;
            if (lengths)
                lengths[chain] = 0.0;
        }
        // The last chain counts when the last index extended it; its members
        // are appended with it, so that the sizes and members always agree.
        if (extendedByLast) {
            for (int i = chainStart; i < m; ++i)
                members[written++] = indices[i];
            ++*chainCount;
        }
    }
    if (totalLength)
        *totalLength = total;
    return 0;
}
