/*
 * Lowers the taper of quads in two ways. computePosition proposes the average of the parallelogram
 * points of a free node's elements, but only when one of its quads measures above 0.5. The corner
 * operations instead read a single quad from a corner's record, try candidate positions step by
 * step with the angle test before the taper measure, and hand back the last accepted candidate if
 * it improves the quad. Both ways only report positions, so applying them is up to the caller.
 * Quads are also passed to the planar debug display along the way.
 */
#include "qorTaperMover.h"

#include <cmath>

#include "PlanarDebugDisplay.h"
#include "mutAngles.h"
#include "mutSegmentCrossings.h"
#include "qorDebugWrappers.h"
#include "qorShellMetrics.h"

namespace {

constexpr double Tiny = 1.0 / 8388608.0;  // 2^-23
// Used in two senses: computePosition acts only above this value, while the corner searches
// continue at or above it and stop once a candidate falls below. A taper of exactly 0.5 therefore
// triggers no averaging, yet does not end a search.
constexpr double TaperLimit = 0.5;
constexpr int QuadKind = 5;
// Bound on the steps of the pair move: corners sliding the same way never
// get farther apart.
constexpr int MaxPairSteps = 10000;

double planarDistance(const double* p, const double* q)
{
    return std::hypot(p[0] - q[0], p[1] - q[1]);
}

void offerQuad(int elementId, const int* ids, const double corners[4][3])
{
    const double points[8] = {corners[0][0], corners[0][1], corners[1][0], corners[1][1],
                              corners[2][0], corners[2][1], corners[3][0], corners[3][1]};
    displayQuad2D(elementId, ids, points, 0, 0);
}

int taperOf(const double corners[4][3], double* value)
{
    return quadTaper(QuadKind, &corners[0][0], value);
}

// Interior angle at corner k of a counter-clockwise quad, in the plane.
double cornerAngle(const double corners[4][3], int k)
{
    double bisector[2];
    return mutAngleAndBisector2D(corners[(k + 3) % 4], corners[k], corners[(k + 1) % 4], bisector);
}

// The quad read from a corner's record.
struct StoredQuad {
    // Once filled, ints[0] is the element id, ints[1] the corner count and ints[2] to ints[5] the
    // node ids in corner order. Callers test count() before they use the corners.
    int ints[6] = {0, 0, 0, 0, 0, 0};
    nodesmooth* records[4] = {nullptr, nullptr, nullptr, nullptr};
    double corners[4][3] = {};

    explicit StoredQuad(const nodesmooth* record) { record->getTaperElement(ints, records, corners); }
    int count() const { return ints[1]; }
    const int* ids() const { return ints + 2; }
    // Compares addresses, not ids: a corner is found only if the stored quad points to that very
    // record. The result is also the index into corners and ids(), and -1 must be rejected before
    // such use.
    int place(const nodesmooth* record) const
    {
        for (int k = 0; k < 4; ++k)
            if (records[k] == record)
                return k;
        return -1;
    }
};

}  // namespace

// With w = 1, neighbours (1, 0) and (0, 1) and opposite corner (1, 1) give (0, 0), which completes
// the square. With w = 0 the result is the midpoint of the neighbours, and w = 2 would divide by
// zero.
void quadCornerFromNeighbours(const double corners[4][3], int k, double w, double point[3])
{
    const double* previous = corners[(k + 3) % 4];
    const double* next = corners[(k + 1) % 4];
    const double* opposite = corners[(k + 2) % 4];
    for (int c = 0; c < 3; ++c)
        point[c] = (previous[c] + next[c]) / (2.0 - w) - w * opposite[c];
}

// Returns 1 for a null node, too many elements or elements that cannot be read. It returns 0 both
// for a computed move and for a node that is to stay where it is, so the result alone does not
// tell whether the node moves.
int taper::computePosition(const SmoothNodeMap& nodes, const SmoothElementMap& elements, double* x, double* y,
                           double* z)
{
    if (!node)
        return 1;
    double p[3];
    // Written before the tests below, so each later early return leaves the outputs at the node's
    // current position.
    node->getPosition(p);
    *x = p[0];
    *y = p[1];
    *z = p[2];
    if (node->isLocked())
        return 0;
    // views has room for MoverMaxElements entries, so a larger count has to be refused before
    // readElements fills it. Turning away a count of zero here also protects the division by
    // elementCount at the end.
    if (elementCount > MoverMaxElements || elementCount <= 0)
        return elementCount > MoverMaxElements ? 1 : 0;
    ElementView views[MoverMaxElements];
    bool anyFixed = false, flagged = false;
    if (readElements(nodes, elements, views, &anyFixed, &flagged))
        return 1;
    bool tapered = false;
    double sum[3] = {0.0, 0.0, 0.0};
    for (int r = 0; r < elementCount; ++r) {
        const ElementView& view = views[r];
        // An element without four nodes adds the node's own position, which holds the average
        // back: a quad point at (2, 0) and one triangle at a node in (0, 0) give (1, 0).
        if (view.element->count != 4) {
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c];
            continue;
        }
        double quad[4][3];
        for (int c = 0; c < 3; ++c) {
            // The node goes to index 1, between neighbours 0 and 1, with neighbour 2 opposite. The
            // call with k = 1 and the order of ids both depend on this layout.
            quad[0][c] = view.current[0][c];
            quad[1][c] = p[c];
            quad[2][c] = view.current[1][c];
            quad[3][c] = view.current[2][c];
        }
        // Starts below the limit, so a measure that writes no value leaves the quad counted as not
        // tapered.
        double value = -1.0;
        taperOf(quad, &value);
        const bool over = value > TaperLimit;
        const int ids[4] = {view.neighbours[0]->getId(), node->getId(), view.neighbours[1]->getId(),
                            view.neighbours[2]->getId()};
        if (over) {
            tapered = true;
            offerQuad(view.element->id, ids, quad);
        }
        double point[3];
        // Added for untapered quads as well, since one quad over the limit moves the node to the
        // average over all its elements.
        quadCornerFromNeighbours(quad, 1, 1.0, point);
        for (int c = 0; c < 3; ++c)
            sum[c] += point[c];
        if (over) {
            for (int c = 0; c < 3; ++c)
                quad[1][c] = point[c];
            offerQuad(view.element->id, ids, quad);
        }
    }
    if (!tapered)
        return 0;
    double moved[3];
    for (int c = 0; c < 3; ++c)
        moved[c] = sum[c] / elementCount;
    // Limiting comes first so that validateMove is given the limited point rather than the raw
    // average.
    if (limitMove_ == 1)
        limitMove(nodes, moved);
    if (validateMoves == 1)
        validateMove(nodes, elements, &moved[0], &moved[1], &moved[2], 0.0, 0.0);
    *x = moved[0];
    *y = moved[1];
    *z = moved[2];
    return 0;
}

namespace {

// Moves one corner of the stored quad along the line from its current
// position towards the parallelogram point (towardsCrossing false, steps
// 0.1 .. 1) or towards the crossing of the diagonals (steps 0.05 .. 1, while
// the distance to the crossing still decreases and exceeds that of the
// opposite corner).  Candidates stop at the first one outside the angle
// limits (keeping the last accepted) or the first that is worse than the
// current taper or below 0.5 (keeping that one).
int moveStoredCorner(nodesmooth* corner, bool towardsCrossing, double minAngle, double maxAngle,
                     double* currentTaper, double* newTaper, double position[3])
{
    qorDebugUpdateDisplay();
    *currentTaper = 0.0;
    *newTaper = 0.0;
    if (!corner)
        return 1;
    corner->getPosition(position);
    StoredQuad stored(corner);
    if (stored.count() <= 0)
        return 1;
    double h = 0.0;
    if (const int error = taperOf(stored.corners, &h))
        return error;
    *currentTaper = h;
    offerQuad(stored.ints[0], stored.ids(), stored.corners);
    const int k = stored.place(corner);
    if (k < 0 || !stored.records[(k + 2) % 4])
        return 1;
    double quad[4][3];  // corner, next, opposite, previous
    corner->getPosition(quad[0]);
    for (int i = 1; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            quad[i][c] = stored.corners[(k + i) % 4][c];
    double s = -1.0, t = -1.0;
    // The diagonals run from corner to opposite and from next to previous. s is the fraction along
    // the first one, measured from the moving corner, and yields the crossing below.
    if (!mutIntersectTwoSegments(quad[0][0], quad[0][1], quad[2][0], quad[2][1], quad[1][0], quad[1][1],
                                 quad[3][0], quad[3][1], &s, &t))
        return 1;
    const double crossing[3] = {quad[0][0] + s * (quad[2][0] - quad[0][0]),
                                quad[0][1] + s * (quad[2][1] - quad[0][1]), 0.0};
    const double oppositeDistance = planarDistance(crossing, quad[2]);
    double distance = planarDistance(crossing, quad[0]);
    // Only the end of the diagonal at least as far from the crossing as the other end is moved;
    // the nearer end gets 1, with position still at its current place.
    if (distance < oppositeDistance)
        return 1;
    double target[3] = {crossing[0], crossing[1], 0.0};
    if (!towardsCrossing) {
        quadCornerFromNeighbours(quad, 0, 1.0, target);
        target[2] = 0.0;
    }
    const double start[2] = {quad[0][0], quad[0][1]};
    const int ids[4] = {stored.ids()[k], stored.ids()[(k + 1) % 4], stored.ids()[(k + 2) % 4],
                        stored.ids()[(k + 3) % 4]};
    bool have = false;
    double best[3] = {0.0, 0.0, 0.0};
    double bestTaper = 0.0;
    for (int step = towardsCrossing ? 1 : 2; step <= 20; ++step) {
        const double r = 0.05 * step;
        quad[0][0] = (1.0 - r) * start[0] + r * target[0];
        quad[0][1] = (1.0 - r) * start[1] + r * target[1];
        quad[0][2] = 0.0;
        offerQuad(stored.ints[0], ids, quad);
        bool outside = false;
        // The opposite corner, index 2, is left out because its angle depends only on itself and
        // its two unmoved neighbours.
        for (int c : {0, 1, 3}) {
            const double angle = cornerAngle(quad, c);
            if (angle < minAngle || angle > maxAngle)
                outside = true;
        }
        if (outside)
            break;
        double g = 0.0;
        if (const int error = taperOf(quad, &g))
            return error;
        have = true;
        for (int c = 0; c < 3; ++c)
            best[c] = quad[0][c];
        bestTaper = g;
        if (g > h || g < TaperLimit)
            break;
        if (towardsCrossing) {
            const double next = planarDistance(crossing, quad[0]);
            // With the crossing at 0, the corner at -3 and the opposite corner at 1, step 13
            // leaves a distance of 1.05 and goes on. Step 14 leaves 0.9 and stops, but that
            // candidate is already stored in best.
            if (!(next - oppositeDistance > Tiny) || !(next < distance))
                break;
            distance = next;
        }
    }
    // best is the last candidate measured, not the one of lowest taper. A search that ended above
    // h therefore reports no move: newTaper stays 0 and position stays the current one.
    if (have && bestTaper > Tiny && bestTaper < h) {
        *newTaper = bestTaper;
        for (int c = 0; c < 3; ++c)
            position[c] = best[c];
    }
    return 0;
}

}  // namespace

int taper::moveCorner(nodesmooth* corner, double* currentTaper, double* newTaper, double position[3])
{
    return moveStoredCorner(corner, false, minQuadAngle, maxQuadAngle, currentTaper, newTaper, position);
}

int taper::slideToDiagonalCrossing(nodesmooth* corner, double* currentTaper, double* newTaper, double position[3])
{
    return moveStoredCorner(corner, true, minQuadAngle, maxQuadAngle, currentTaper, newTaper, position);
}

int taper::movePair(nodesmooth* first, nodesmooth* second, double* currentTaper, double* newTaper,
                    double firstPosition[3], double secondPosition[3])
{
    qorDebugUpdateDisplay();
    *currentTaper = 0.0;
    *newTaper = 0.0;
    if (!first || !second)
        return 1;
    first->getPosition(firstPosition);
    second->getPosition(secondPosition);
    const double u = std::sqrt((firstPosition[0] - secondPosition[0]) * (firstPosition[0] - secondPosition[0]) +
                               (firstPosition[1] - secondPosition[1]) * (firstPosition[1] - secondPosition[1]) +
                               (firstPosition[2] - secondPosition[2]) * (firstPosition[2] - secondPosition[2]));
    StoredQuad stored(first);
    if (stored.count() <= 0)
        return 1;
    double perimeter = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double* p = stored.corners[k];
        const double* q = stored.corners[(k + 1) % 4];
        perimeter += std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                               (p[2] - q[2]) * (p[2] - q[2]));
    }
    // Taken from the quad as stored and not updated during the search; it is the separation at
    // which the corners stop sliding.
    const double meanSide = 0.25 * perimeter;
    double h = 0.0;
    if (const int error = taperOf(stored.corners, &h))
        return error;
    *currentTaper = h;
    offerQuad(stored.ints[0], stored.ids(), stored.corners);
    const int a = stored.place(first);
    const int b = stored.place(second);
    if (a < 0 || b < 0)
        return 1;
    double da[2], db[2];
    first->getSlideDirection(da, nullptr);
    second->getSlideDirection(db, nullptr);
    // A zero slide direction keeps that corner fixed while the other moves; at least one of them
    // must be able to slide.
    const bool moveA = da[0] != 0.0 || da[1] != 0.0;
    const bool moveB = db[0] != 0.0 || db[1] != 0.0;
    if (!moveA && !moveB)
        return 1;
    double quad[4][3];
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            quad[k][c] = stored.corners[k][c];
    // Angles are tested only when both limits lie strictly between 0 and 180 degrees. All four are
    // then checked, as two corners may have moved.
    const bool testAngles = minQuadAngle > 0.0 && minQuadAngle < 180.0 && maxQuadAngle > 0.0 && maxQuadAngle < 180.0;
    bool have = false;
    double bestA[3], bestB[3], bestTaper = 0.0;
    double separation = 0.0;
    // separation starts at 0, so the first step is tried even if the corners are already far
    // apart. With u = 2, opposite unit directions and a mean side of 3.1, the steps give 2.2, 2.4
    // and so on; the sixth gives 3.2, is kept and ends the loop.
    for (int w = 1; separation <= meanSide && w <= MaxPairSteps; ++w) {
        const double step = 0.05 * w * u;
        double candidateA[3] = {firstPosition[0], firstPosition[1], firstPosition[2]};
        double candidateB[3] = {secondPosition[0], secondPosition[1], secondPosition[2]};
        if (moveA) {
            candidateA[0] += step * da[0];
            candidateA[1] += step * da[1];
            candidateA[2] = 0.0;
            for (int c = 0; c < 3; ++c)
                quad[a][c] = candidateA[c];
        }
        if (moveB) {
            candidateB[0] += step * db[0];
            candidateB[1] += step * db[1];
            candidateB[2] = 0.0;
            for (int c = 0; c < 3; ++c)
                quad[b][c] = candidateB[c];
        }
        offerQuad(stored.ints[0], stored.ids(), quad);
        if (testAngles) {
            bool outside = false;
            for (int k = 0; k < 4; ++k) {
                const double angle = cornerAngle(quad, k);
                if (angle < minQuadAngle || angle > maxQuadAngle)
                    outside = true;
            }
            if (outside)
                break;
        }
        double g = 0.0;
        if (const int error = taperOf(quad, &g))
            return error;
        have = true;
        for (int c = 0; c < 3; ++c) {
            bestA[c] = candidateA[c];
            bestB[c] = candidateB[c];
        }
        bestTaper = g;
        // Tested after the candidate is stored, so the one that ends the search is also the one
        // judged below.
        if (!(g <= h && g >= TaperLimit))
            break;
        separation = std::sqrt((candidateA[0] - candidateB[0]) * (candidateA[0] - candidateB[0]) +
                               (candidateA[1] - candidateB[1]) * (candidateA[1] - candidateB[1]) +
                               (candidateA[2] - candidateB[2]) * (candidateA[2] - candidateB[2]));
    }
    if (have && bestTaper > Tiny && bestTaper < h) {
        *newTaper = bestTaper;
        for (int c = 0; c < 3; ++c) {
            if (moveA)
                firstPosition[c] = bestA[c];
            if (moveB)
                secondPosition[c] = bestB[c];
        }
    }
    return 0;
}
