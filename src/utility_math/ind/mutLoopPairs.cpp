/*
 * Decides whether two closed loops break the nesting that their roles demand, and counts or lists
 * the offending edges. Both loop checks build one box per edge, then walk the edge pairs and test
 * end points only for pairs whose boxes meet. The point result required depends on the roles: 1
 * for an inner loop's points against its outer loop, 0 for loops that must lie apart.
 * mutCheckLoopPair2D can also settle a pair before its edge pass, whereas
 * mutFindLoopPairConflicts2D filters with mutEdgeBoxesTouch2D, whose closeness can by itself make
 * an inner and an outer loop conflict.
 */
#include "mutLoopPairs.h"

#include <algorithm>
#include <vector>

#include "SM_alloc.h"
#include "mutPolygonOrientation.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;

using Boxes = std::vector<double, TYX::Memory::SMAlloc<double>>;

// Box i belongs to the edge from point i to its successor, the last one closing the loop, so edge
// and box indices agree. The resize can throw, which is why the callers build the boxes inside a
// try block.
void edgeBoxes(int n, const double* x, const double* y, Boxes& boxes, double loopBox[4])
{
    boxes.resize(4 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        boxes[4 * i] = std::min(x[i], x[j]);
        boxes[4 * i + 1] = std::max(x[i], x[j]);
        boxes[4 * i + 2] = std::min(y[i], y[j]);
        boxes[4 * i + 3] = std::max(y[i], y[j]);
    }
    // An empty loop keeps this all-zero box; otherwise point 0 replaces it before the minima and
    // maxima are taken.
    loopBox[0] = loopBox[2] = 0.0;
    loopBox[1] = loopBox[3] = 0.0;
    for (int i = 0; i < n; ++i) {
        if (i == 0) {
            loopBox[0] = loopBox[1] = x[0];
            loopBox[2] = loopBox[3] = y[0];
        }
        loopBox[0] = std::min(loopBox[0], x[i]);
        loopBox[1] = std::max(loopBox[1], x[i]);
        loopBox[2] = std::min(loopBox[2], y[i]);
        loopBox[3] = std::max(loopBox[3], y[i]);
    }
}

inline bool within(double v, double lo, double hi, double tol)
{
    return v >= lo - tol && v <= hi + tol;
}

// Intervals [a0, a1] and [b0, b1] meet when an end of either lies within the
// other widened by the tolerance.
inline bool intervalsMeet(double a0, double a1, double b0, double b1, double tol)
{
    // Both directions are needed: for [0, 10] and [4, 5] neither end of the first lies in the
    // second, but both ends of the second lie in the first.
    return within(a0, b0, b1, tol) || within(a1, b0, b1, tol) || within(b0, a0, a1, tol) || within(b1, a0, a1, tol);
}

inline bool boxesMeet(const double* a, const double* b, double tol)
{
    return intervalsMeet(a[0], a[1], b[0], b[1], tol) && intervalsMeet(a[2], a[3], b[2], b[3], tol);
}

// Strict containment of box b in box a.
inline bool strictlyContains(const double* a, const double* b)
{
    return a[0] < b[0] && b[1] < a[1] && a[2] < b[2] && b[3] < a[3];
}

// Callers compare the result with 1 or with 0, so any other value fails the inside test and the
// apart test alike.
int pointIn(double px, double py, int n, const double* x, const double* y, double tol)
{
    int status = 0;
    return mutPointInPolygon2D(px, py, n, x, y, tol, &status);
}

}  // namespace

bool mutEdgeBoxesTouch2D(const double a[4], const double b[4], double tolerance, int* closeness)
{
    *closeness = 0;
    if (!boxesMeet(a, b, tolerance))
        return false;
    const double ca[2] = {(a[0] + a[1]) / 2, (a[2] + a[3]) / 2};
    const double cb[2] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2};
    // Presents the box as a counter-clockwise four-point polygon to the general point test, with
    // 2^-23 in place of the caller's tolerance.
    auto insideBox = [](const double* c, const double* box) {
        const double rx[4] = {box[0], box[1], box[1], box[0]};
        const double ry[4] = {box[2], box[2], box[3], box[3]};
        int status = 0;
        return mutPointInPolygon2D(c[0], c[1], 4, rx, ry, kEps23, &status) == 1;
    };
    // Centres lying in each other's boxes mean a plain overlap; closeness stays 0 and the
    // diagonals are not examined.
    if (insideBox(ca, b) && insideBox(cb, a))
        return true;
    auto nearDiagonal = [tolerance](const double* c, const double* box) {
        const double P[3] = {c[0], c[1], 0.0};
        const double lo[3] = {box[0], box[2], 0.0};
        const double hi[3] = {box[1], box[3], 0.0};
        double foot[3], t, dist;
        projectPointOnSegment3D(P, lo, hi, foot, &t, &dist);
        // The foot must fall strictly between the ends, so a centre projecting onto or past a box
        // corner does not count as near.
        return t > 0.0 && t < 1.0 && dist <= tolerance;
    };
    if (nearDiagonal(ca, b) || nearDiagonal(cb, a))
        *closeness = 1;
    return true;
}

int mutCheckLoopPair2D(int nA, const double* xA, const double* yA, int roleA, int nB, const double* xB,
                       const double* yB, int roleB, double tolerance, int* counter)
{
    if (counter)
        *counter = 0;
    Boxes boxesA, boxesB;
    double boxA[4], boxB[4];
    try {
        edgeBoxes(nA, xA, yA, boxesA, boxA);
        edgeBoxes(nB, xB, yB, boxesB, boxB);
    } catch (...) {
        return 0;
    }

    // Quick tests that can end the check before any edge is compared. They are skipped when
    // counting, because they cannot tell how many edges conflict.
    if (!counter) {
        if (roleA == 1 && roleB == 0) {
            if (boxA[0] < boxB[0] || boxA[1] > boxB[1] || boxA[2] < boxB[2] || boxA[3] > boxB[3])
                return 1;
        } else if (roleA == 1 && roleB == 1) {
            // A hole wholly within another may have no edge box that meets the other's, and the
            // edge pass would then miss it. So the points of the loop with the enclosed box are
            // tested directly.
            if (strictlyContains(boxA, boxB)) {
                for (int i = 0; i < nB; ++i)
                    if (pointIn(xB[i], yB[i], nA, xA, yA, tolerance) != 0)
                        return 1;
            } else if (strictlyContains(boxB, boxA)) {
                for (int i = 0; i < nA; ++i)
                    if (pointIn(xA[i], yA[i], nB, xB, yB, tolerance) != 0)
                        return 1;
            }
        } else if (roleA == 0 && roleB == 1) {
            if (!strictlyContains(boxA, boxB))
                return 1;
        } else if (roleA == 0 && roleB == 0) {
            if (strictlyContains(boxA, boxB)) {
                // The enclosed loop is treated as a hole from here on, so the edge pass requires
                // its points inside the other. With a counter this step does not run and both
                // loops keep role 0.
                roleB = 1;
            } else if (strictlyContains(boxB, boxA)) {
                roleA = 1;
            } else {
                // The comparisons are strict, so boxes that share only a side pass. For A = 0..4
                // by 0..4 and B = 3..6 by 1..2, B's left side 3 lies within 0..4 and the y ranges
                // overlap, which is a conflict.
                const bool yOverlap = boxA[2] < boxB[3] && boxB[2] < boxA[3];
                const bool xOverlap = boxA[0] < boxB[1] && boxB[0] < boxA[1];
                const bool xStraddles = (boxA[0] < boxB[0] && boxB[0] < boxA[1]) ||
                                        (boxA[0] < boxB[1] && boxB[1] < boxA[1]);
                const bool yStraddles = (boxA[2] < boxB[2] && boxB[2] < boxA[3]) ||
                                        (boxA[2] < boxB[3] && boxB[3] < boxA[3]);
                if ((xStraddles && yOverlap) || (yStraddles && xOverlap))
                    return 1;
            }
        }
    }

    int result = 0;
    for (int i = 0; i < nA; ++i) {
        const int i1 = (i + 1) % nA;
        for (int j = 0; j < nB; ++j) {
            if (!boxesMeet(&boxesA[4 * i], &boxesB[4 * j], tolerance))
                continue;
            const int j1 = (j + 1) % nB;
            bool conflict = false;
            // A two-point hole encloses no area, so a point test against it would tell nothing;
            // meeting boxes are enough for a conflict.
            if ((nA == 2 && roleA == 1) || (nB == 2 && roleB == 1)) {
                conflict = true;
            } else if (roleA == 1 && roleB == 0) {
                conflict = !(pointIn(xA[i], yA[i], nB, xB, yB, tolerance) == 1 &&
                             pointIn(xA[i1], yA[i1], nB, xB, yB, tolerance) == 1);
            } else if (roleA == 0 && roleB == 1) {
                conflict = !(pointIn(xB[j], yB[j], nA, xA, yA, tolerance) == 1 &&
                             pointIn(xB[j1], yB[j1], nA, xA, yA, tolerance) == 1);
            } else if ((roleA == 1 && roleB == 1) || (roleA == 0 && roleB == 0)) {
                // Ends of both edges are tested, because a corner of one loop can poke through an
                // edge of the other whose own ends stay outside.
                conflict = pointIn(xA[i], yA[i], nB, xB, yB, tolerance) != 0 ||
                           pointIn(xA[i1], yA[i1], nB, xB, yB, tolerance) != 0 ||
                           pointIn(xB[j], yB[j], nA, xA, yA, tolerance) != 0 ||
                           pointIn(xB[j1], yB[j1], nA, xA, yA, tolerance) != 0;
            }
            if (!conflict)
                continue;
            result = 1;
            if (!counter)
                return 1;
            ++*counter;
            // Leaving the inner loop makes the counter a number of edges of A: an edge in conflict
            // with three edges of B counts once.
            break;  // next edge of A
        }
    }
    return result;
}

int mutFindLoopPairConflicts2D(int nP, const double* xP, const double* yP, int roleP, int nQ, const double* xQ,
                               const double* yQ, int roleQ, double tolerance, int* endPointFlag, int* pairCount,
                               std::vector<std::array<int, 2>>* pairs)
{
    Boxes boxesP, boxesQ;
    double boxP[4], boxQ[4];
    // A failure here returns before the outputs are reset, so they keep the values the caller
    // passed in.
    try {
        edgeBoxes(nP, xP, yP, boxesP, boxP);
        edgeBoxes(nQ, xQ, yQ, boxesQ, boxQ);
    } catch (...) {
        return 0;
    }
    *endPointFlag = 0;
    if (pairCount)
        *pairCount = 0;
    if (pairs) {
        if (!pairs->empty())
            return 0;
        try {
            // Each edge of P is listed at most once, so this room is enough and the push_back
            // below, which stands outside any try block, never has to allocate.
            pairs->reserve(nP);
        } catch (...) {
            return 0;
        }
    }
    const bool innerOuter = (roleP == 1 && roleQ == 0) || (roleP == 0 && roleQ == 1);
    const bool sameRole = (roleP == 1 && roleQ == 1) || (roleP == 0 && roleQ == 0);
    int result = 0;
    for (int i = 0; i < nP; ++i) {
        const int i1 = (i + 1) % nP;
        for (int f = 0; f < nQ; ++f) {
            int close = 0;
            if (!mutEdgeBoxesTouch2D(&boxesP[4 * i], &boxesQ[4 * f], tolerance, &close))
                continue;
            const int f1 = (f + 1) % nQ;
            bool byRole = false;
            if (roleP == 1 && roleQ == 0) {
                byRole = !(pointIn(xP[i], yP[i], nQ, xQ, yQ, tolerance) == 1 &&
                           pointIn(xP[i1], yP[i1], nQ, xQ, yQ, tolerance) == 1);
            } else if (roleP == 0 && roleQ == 1) {
                byRole = !(pointIn(xQ[f], yQ[f], nP, xP, yP, tolerance) == 1 &&
                           pointIn(xQ[f1], yQ[f1], nP, xP, yP, tolerance) == 1);
            } else if (sameRole) {
                byRole = pointIn(xP[i], yP[i], nQ, xQ, yQ, tolerance) != 0 ||
                         pointIn(xP[i1], yP[i1], nQ, xQ, yQ, tolerance) != 0;
            } else {
                // Role values other than 0 and 1 match no rule and never give a conflict.
                continue;
            }
            // For an inner and an outer loop, closeness to a box diagonal is a conflict even when
            // the end points pass the role test. Loops of equal role ignore it.
            const bool conflict = byRole || (innerOuter && close == 1);
            if (!conflict)
                continue;
            result = 1;
            // Only the edge's second end is examined, with 2^-23 in place of the caller's
            // tolerance. Once set, the flag stays set; a conflict from closeness alone does not
            // touch it.
            if (byRole && *endPointFlag == 0) {
                const int r = pointIn(xP[i1], yP[i1], nQ, xQ, yQ, kEps23);
                if (innerOuter ? r != 1 : r != 0)
                    *endPointFlag = 1;
            }
            if (pairCount)
                ++*pairCount;
            // Without a list the first conflict ends the search, so the pair count is then at most
            // 1.
            if (!pairs)
                return 1;
            pairs->push_back({i, i1});
            break;  // next edge of P
        }
    }
    return result;
}
