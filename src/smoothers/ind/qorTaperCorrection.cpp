/*
 * Lowers the taper of planar quads by moving one corner, or the two ends of a short side, at a
 * time. CorrectQuadTaper smooths the free nodes, then sweeps the listed elements and hands each
 * quad above the threshold to FixTaperedQuad. That function picks nodes with the two select
 * functions, lets the mover propose positions and writes them to the node records only after the
 * neighbouring elements pass an angle and a quality test. The node records are the shared state:
 * an accepted move is seen by the quads handled after it, and the angle limits widened on the
 * mover last for the whole run.
 */
#include "qorTaperCorrection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "PlanarDebugDisplay.h"
#include "PlanarIntHelpers.h"
#include "mutAngles.h"
#include "mutElementMeasures.h"
#include "qorDebugWrappers.h"
#include "qorNodeMovers.h"
#include "qorOptionCache.h"
#include "qorShellMetrics.h"
#include "qorSmoothPasses.h"
#include "qorTaperMover.h"
#include "qor_error.h"

namespace {

constexpr double Tiny = 1.0 / 8388608.0;  // 2^-23
// Doubles as the "no value reached" mark of a minimum angle; outsideLimits relies on the extremes
// starting at this same number.
constexpr double Huge = 1e10;
constexpr double DefaultTaperThreshold = 0.5;
// The comparison is strict, so a quality of exactly 0.2 is refused.
constexpr double QualityFloor = 0.2;
constexpr int QuadKind = 5;
constexpr int DefaultSweeps = 30;

// Element ids of one or two records, sorted and without repeats; a small
// buffer covers the usual counts.
class MergedElements {
public:
    // False when a given record has no elements.
    bool collect(const nodesmooth* first, const nodesmooth* second)
    {
        // A null record adds nothing and is no error, which lets the single-corner move use the
        // same code with second left null.
        const int a = first ? first->getElementCount() : 0;
        const int b = second ? second->getElementCount() : 0;
        if ((first && a <= 0) || (second && b <= 0))
            return false;
        // The sum is an upper bound, because elements touching both nodes are listed twice until
        // the sort. Two nodes with 4 quads each that share 2 need room for 8 ids and end with 6.
        int* ids = reserve(a + b);
        if (first)
            first->copyElementIds(ids);
        if (second)
            second->copyElementIds(ids + a);
        count_ = a + b;
        sortUniqueInts(ids, &count_);
        return true;
    }
    int count() const { return count_; }
    int operator[](int i) const { return data_[i]; }

private:
    int* reserve(int n)
    {
        // data_ points into this object's own storage, either local_ or spill_, so a collector
        // must be used in place and not copied. Up to 64 ids stay in local_ and need no
        // allocation.
        data_ = local_;
        if (n > static_cast<int>(sizeof(local_) / sizeof(local_[0]))) {
            spill_.resize(n);
            data_ = spill_.data();
        }
        return data_;
    }
    int local_[64];
    std::vector<int> spill_;
    int* data_ = local_;
    int count_ = 0;
};

// The element's corners in the plane; a node that is one of the moved
// records takes its candidate (when given).  False when a corner has no
// record.
bool planarCorners(const SmoothNodeMap& nodes, const ElementRecord& element, const nodesmooth* first,
                   const nodesmooth* second, const double* firstCandidate, const double* secondCandidate,
                   double corners[8])
{
    for (int k = 0; k < element.count; ++k) {
        const auto it = nodes.find(element.nodes[k]);
        if (it == nodes.end() || !it->second)
            return false;
        const nodesmooth* record = it->second.get();
        double p[3];
        // The moved node is recognised by record address, not by id. Passing null for a record or
        // its candidate leaves that node at its current position, which is how the "before" shape
        // is obtained.
        if (first && firstCandidate && record == first) {
            p[0] = firstCandidate[0];
            p[1] = firstCandidate[1];
        } else if (second && secondCandidate && record == second) {
            p[0] = secondCandidate[0];
            p[1] = secondCandidate[1];
        } else {
            record->getPosition(p);
        }
        corners[2 * k] = p[0];
        corners[2 * k + 1] = p[1];
    }
    return true;
}

// Quality of a planar element: Jacobian ratio of a quad, shape quality of a
// triangle.
double planarQuality(int count, const double corners[8])
{
    // Anything but four corners is measured as a triangle from the first three points, with z set
    // to 0.
    if (count == 4) {
        double values[4], smallest = 0.0, largest = 0.0, area = 0.0, ratio = 0.0;
        quadJacobianRatio2D(corners, 0, values, &smallest, &largest, &area, &ratio);
        return ratio;
    }
    const double points[9] = {corners[0], corners[1], 0.0, corners[2], corners[3], 0.0, corners[4], corners[5], 0.0};
    double quality = 0.0;
    mutTriangleShapeQuality3D(&quality, points);
    return quality;
}

double planarDistance(const double* p, const double* q)
{
    return std::hypot(p[0] - q[0], p[1] - q[1]);
}

// True when the extremes break the limits (each limit tested only when
// positive, each extreme only when it was reached).
bool outsideLimits(const double e[4], const AngleLimits& l)
{
    // For a neighbourhood of triangles only, the extremes are for example {35, 80, 1e10, 0}. The
    // quad entries still hold their start values, so both quad tests are skipped and only 35 and
    // 80 are held against the triangle limits.
    return (l.minTriangle > 0.0 && e[0] >= 0.0 && e[0] < Huge && e[0] < l.minTriangle) ||
           (l.maxTriangle > 0.0 && e[1] > 0.0 && e[1] > l.maxTriangle) ||
           (l.minQuad > 0.0 && e[2] >= 0.0 && e[2] < Huge && e[2] < l.minQuad) ||
           (l.maxQuad > 0.0 && e[3] > 0.0 && e[3] > l.maxQuad);
}

// Whether moving the nodes to their candidates keeps the neighbourhood's
// angles within the limits and every element above the quality floor.
bool moveAcceptable(const SmoothNodeMap& nodes, const SmoothElementMap& elements, const nodesmooth* first,
                    const nodesmooth* second, const double* firstCandidate, const double* secondCandidate,
                    const AngleLimits& limits)
{
    // This is 1.0 when no element gets worse, so such a move passes the floor and is decided by
    // the angles alone.
    const double q = worstQualityAfterMove(nodes, elements, first, second, firstCandidate, secondCandidate, nullptr);
    double e[4];
    if (neighbourhoodAngleExtremes(nodes, elements, first, second, firstCandidate, secondCandidate, e, nullptr) ==
            0 &&
        outsideLimits(e, limits))
        return false;
    return q > QualityFloor;
}

// The mover is later given only the node record, so the quad it should work on has to be written
// there first. Exactly four node ids are read, so the element must be a quad.
void storeQuad(nodesmooth* record, const ElementRecord& quad, nodesmooth* const corners[4],
               const double positions[4][3])
{
    const int ints[6] = {quad.id, quad.count, quad.nodes[0], quad.nodes[1], quad.nodes[2], quad.nodes[3]};
    record->setMethodCode(10);
    record->setTaperElement(ints, corners, positions);
}

// Takes a fresh copy after a corner has moved; the earlier array would still describe the old
// shape.
void readPositions(nodesmooth* const corners[4], double positions[4][3])
{
    for (int k = 0; k < 4; ++k)
        corners[k]->getPosition(positions[k]);
}

}  // namespace

int planarCornerAngles(int count, const double* corners, double angles[4])
{
    if (count != 3 && count != 4)
        return 1;
    for (int k = 0; k < count; ++k) {
        // Neighbours wrap around the corner list: in a quad, corner 0 lies between corners 3 and
        // 1, and in a triangle between 2 and 1.
        const double* previous = corners + 2 * ((k + count - 1) % count);
        const double* next = corners + 2 * ((k + 1) % count);
        double bisector[2];
        angles[k] = mutAngleAndBisector2D(previous, corners + 2 * k, next, bisector);
    }
    return 0;
}

int meshAngleExtremes(const SmoothElementMap& elements, const SmoothNodeMap& nodes, int elementCount,
                      const int* elementIds, double extremes[4])
{
    // The outputs hold 999 until the very end. Results are gathered in a local array and copied
    // once the loop is through, so an exception cannot leave a half-finished set.
    for (int k = 0; k < 4; ++k)
        extremes[k] = 999.0;
    try {
        double e[4] = {Huge, 0.0, Huge, 0.0};
        for (int i = 0; i < elementCount; ++i) {
            // Zero entries in the id list are skipped, as they are in the sweeps of
            // CorrectQuadTaper.
            if (elementIds[i] == 0)
                continue;
            const auto found = elements.find(elementIds[i]);
            if (found == elements.end())
                continue;
            const ElementRecord& element = found->second;
            double corners[8] = {};
            for (int k = 0; k < element.count && k < 4; ++k) {
                const auto it = nodes.find(element.nodes[k]);
                if (it == nodes.end() || !it->second)
                    continue;
                double p[3];
                it->second->getPosition(p);
                corners[2 * k] = p[0];
                corners[2 * k + 1] = p[1];
            }
            double angles[4];
            if (planarCornerAngles(element.count, corners, angles) != 0)
                continue;
            // Triangles use slots 0 and 1, quads slots 2 and 3, each as minimum then maximum.
            const int lo = element.count == 3 ? 0 : 2;
            for (int k = 0; k < element.count; ++k) {
                e[lo] = std::min(e[lo], angles[k]);
                e[lo + 1] = std::max(e[lo + 1], angles[k]);
            }
        }
        for (int k = 0; k < 4; ++k)
            extremes[k] = e[k];
    } catch (...) {
        // Running out of memory is passed on to the caller. Of the other exceptions, those the
        // helper does not rethrow end as return value 1.
        if (qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

int neighbourhoodAngleExtremes(const SmoothNodeMap& nodes, const SmoothElementMap& elements,
                               const nodesmooth* first, const nodesmooth* second, const double* firstCandidate,
                               const double* secondCandidate, double extremes[4], int* elementIds)
{
    // The start values are set before the elements are collected, so they are valid outputs even
    // when the function returns 1.
    extremes[0] = Huge;
    extremes[1] = 0.0;
    extremes[2] = Huge;
    extremes[3] = 0.0;
    if (elementIds)
        for (int k = 0; k < 4; ++k)
            elementIds[k] = -1;
    MergedElements merged;
    if (!merged.collect(first, second))
        return 1;
    // The angles are those the move would make: the nodes stand at their
    // candidates, so a move that folds an element shows as a reflex angle.
    for (int i = 0; i < merged.count(); ++i) {
        const auto found = elements.find(merged[i]);
        if (found == elements.end())
            continue;
        const ElementRecord& element = found->second;
        double corners[8];
        if (!planarCorners(nodes, element, first, second, firstCandidate, secondCandidate, corners))
            continue;
        double angles[4];
        if (planarCornerAngles(element.count, corners, angles) != 0)
            continue;
        const int lo = element.count == 3 ? 0 : 2;
        for (int k = 0; k < element.count; ++k) {
            // The ids are visited in ascending order and the comparison is strict, so when two
            // elements reach the same angle the one with the lower id is reported.
            if (angles[k] < extremes[lo]) {
                extremes[lo] = angles[k];
                if (elementIds)
                    elementIds[lo] = element.id;
            }
            if (angles[k] > extremes[lo + 1]) {
                extremes[lo + 1] = angles[k];
                if (elementIds)
                    elementIds[lo + 1] = element.id;
            }
        }
    }
    return 0;
}

double worstQualityAfterMove(const SmoothNodeMap& nodes, const SmoothElementMap& elements,
                             const nodesmooth* first, const nodesmooth* second, const double* firstCandidate,
                             const double* secondCandidate, int* elementId)
{
    double worst = 1.0;
    if (elementId)
        *elementId = -1;
    MergedElements merged;
    if (!merged.collect(first, second))
        return worst;
    for (int i = 0; i < merged.count(); ++i) {
        const auto found = elements.find(merged[i]);
        if (found == elements.end())
            continue;
        const ElementRecord& element = found->second;
        double before[8], after[8];
        // The first call, with null records, gives the present shape and the second the shape
        // after the move. An element with a corner that has no record is left out.
        if (!planarCorners(nodes, element, nullptr, nullptr, nullptr, nullptr, before) ||
            !planarCorners(nodes, element, first, second, firstCandidate, secondCandidate, after))
            continue;
        const double q0 = planarQuality(element.count, before);
        const double q1 = planarQuality(element.count, after);
        // Only elements that are valid now and lose quality count. One rising from 0.10 to 0.15
        // does not block a move although it stays low, while one falling from 0.60 to 0.19 makes
        // the result 0.19, which moveAcceptable refuses.
        if (q0 > 0.0 && q1 < q0 && q1 < worst) {
            worst = q1;
            if (elementId)
                *elementId = element.id;
        }
    }
    return worst;
}

bool selectTaperCorner(const SmoothNodeMap& nodes, const SmoothElementMap& elements, int elementId,
                       nodesmooth* const corners[4], const double positions[4][3], int* first, int* second)
{
    *first = -1;
    *second = -1;
    int fixed[4];
    // A missing corner counts as fixed, so it cannot be picked as the diagonal end to move.
    for (int k = 0; k < 4; ++k)
        fixed[k] = corners[k] ? corners[k]->isFixed() : 1;
    int count = 0;
    double angles[4];
    if (elementCornerAngles(elementId, nodes, elements, &count, angles) != 0 || count != 4)
        return false;

    const double d02 = planarDistance(positions[0], positions[2]);
    const double d13 = planarDistance(positions[1], positions[3]);
    // The diagonals must differ by more than 10 percent. Lengths 2.0 and 2.1 give 2.1 <= 2.2 and
    // no corner; 2.0 and 3.0 go on.
    if (std::max(d02, d13) <= 1.1 * std::min(d02, d13))
        return false;

    // The longer diagonal's ends are a and b, and the sharper one is preferred. With d02 = 2, d13
    // = 3 and angles of 60 at corner 1 and 40 at corner 3, corner 3 is chosen. If it is fixed,
    // corner 1 takes its place, and if both are fixed nothing is chosen.
    const int a = d02 <= d13 ? 1 : 0;
    const int b = a + 2;
    int chosen = angles[b] < angles[a] ? b : a;
    if (fixed[chosen])
        chosen = chosen == a ? b : a;
    if (fixed[chosen])
        return false;
    const int other = chosen == a ? b : a;
    // The opposite end decides the outcome. If corner 1 in that example had 160 degrees, the
    // result would be corners 0 and 2, its two neighbours, instead of corner 3.
    if (angles[other] <= 150.0) {
        *first = chosen;
        return true;
    }
    *first = (other + 3) % 4;
    *second = (other + 1) % 4;
    return false;
}

bool selectTaperEdgePair(const SmoothNodeMap& nodes, const SmoothElementMap& elements, int elementId,
                         nodesmooth* const corners[4], const double positions[4][3], int* first, int* second)
{
    *first = -1;
    *second = -1;
    for (int k = 0; k < 4; ++k)
        if (!corners[k])
            return false;
    int count = 0;
    double angles[4];
    if (elementCornerAngles(elementId, nodes, elements, &count, angles) != 0 || count != 4)
        return false;
    int fixed[4];
    for (int k = 0; k < 4; ++k)
        fixed[k] = corners[k]->isFixed();
    double sides[4];
    for (int k = 0; k < 4; ++k)
        sides[k] = planarDistance(positions[k], positions[(k + 1) % 4]);
    // The side each side is measured against (side 2-3 against side 3-0).
    const int comparison[4] = {2, 3, 3, 1};

    int chosen = -1;
    int chosenMode = 0;
    double shortest = Huge;
    for (int k = 0; k < 4; ++k) {
        const int l = (k + 1) % 4;
        // Mode 2 moves both ends, mode 1 only l and mode 0 only k. A side with one fixed end
        // qualifies only when the angle at the fixed end is the smaller of the two.
        int mode = -1;
        if (!fixed[k] && !fixed[l])
            mode = 2;
        else if (fixed[k] && !fixed[l] && angles[k] < angles[l])
            mode = 1;
        else if (!fixed[k] && fixed[l] && angles[l] < angles[k])
            mode = 0;
        // The test is written in the negative so that a comparison side of zero length, which
        // yields infinity or NaN, also rejects the side. Sides 1, 2, 3, 2 give ratios 0.33, 1, 1.5
        // and 1, so only side 0 qualifies.
        if (mode < 0 || !(sides[k] / sides[comparison[k]] < 0.8))
            continue;
        if (sides[k] < shortest) {
            shortest = sides[k];
            chosen = k;
            chosenMode = mode;
        }
    }
    if (chosen < 0)
        return false;

    const int k = chosen;
    const int l = (k + 1) % 4;
    double pk[3], pl[3];
    corners[k]->getPosition(pk);
    corners[l]->getPosition(pl);
    // Each end points away from the other, so sliding along these directions lengthens the short
    // side. They come from the records' current positions.
    double away[2][2] = {{pk[0] - pl[0], pk[1] - pl[1]}, {pl[0] - pk[0], pl[1] - pk[1]}};
    for (auto& d : away) {
        const double squared = d[0] * d[0] + d[1] * d[1];
        // Ends that practically coincide have no usable direction; the guard avoids dividing by a
        // length of zero.
        if (squared >= 1.0 / 20282409603651670423947251286016.0) {  // 2^-104
            const double length = std::sqrt(squared);
            d[0] /= length;
            d[1] /= length;
        }
    }
    // A fixed end gets no direction, so it never slides.
    const double none[2] = {0.0, 0.0};
    corners[k]->setSlideDirection(chosenMode == 1 ? none : away[0], 0.0);
    corners[l]->setSlideDirection(chosenMode == 0 ? none : away[1], 0.0);
    // In mode 1 corner k is the fixed one, so the two are swapped to keep the moving corner first.
    if (chosenMode == 1) {
        *first = l;
        *second = k;
    } else {
        *first = k;
        *second = l;
    }
    return true;
}

namespace vs_smooth {

int FixTaperedQuad(taper* mover, SmoothNodeMap& nodes, SmoothElementMap& elements, const ElementRecord& quad,
                   nodesmooth* const corners[4], const double positions[4][3], const double extremes[4],
                   bool* moved, bool* fixed)
{
    *moved = false;
    *fixed = false;
    nodesmooth* lastI = nullptr;
    nodesmooth* lastJ = nullptr;
    try {
        // Widen the mover's limits to the mesh's own extremes; they stay for
        // the later quads.
        AngleLimits limits = mover->getAngleLimits();
        // Without this, a mesh that already breaks a limit could block moves near its worst
        // element. A minimum quad angle of 45 in a mesh that reaches 30 becomes 30. For a kind
        // without elements, the 1e10 and 0 in extremes leave positive limits as they are.
        limits.minTriangle = std::min(limits.minTriangle, extremes[0]);
        limits.maxTriangle = std::max(limits.maxTriangle, extremes[1]);
        limits.minQuad = std::min(limits.minQuad, extremes[2]);
        limits.maxQuad = std::max(limits.maxQuad, extremes[3]);
        mover->setAngleCheck(mover->getAngleCheck(), limits);
        // The mover's taper threshold is what "fixed" means.
        const double threshold = mover->getTaperThreshold();

        // The pair stage works on its own copy, which is refreshed if the single-corner stage
        // moves a node.
        double pairPositions[4][3];
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 3; ++c)
                pairPositions[k][c] = positions[k][c];

        // Single-corner stage.
        int k = -1, unused = -1;
        // The return value is not consulted: k is set for a diagonal end and also for the corner
        // before an obtuse one, and stays -1 when there is nothing to move.
        selectTaperCorner(nodes, elements, quad.id, corners, positions, &k, &unused);
        // The corner before an obtuse corner may be a fixed one: it never moves.
        if (k >= 0 && corners[k] && !corners[k]->isFixed()) {
            nodesmooth* K = corners[k];
            storeQuad(K, quad, corners, positions);
            K->setMoveMode(2);
            double current = 0.0, lowered = 0.0, candidate[3] = {0.0, 0.0, 0.0};
            // The proposal must really lower the taper. The record keeps its old position until
            // the neighbourhood test has passed, since that test compares the present shape with
            // the candidate one.
            if (mover->moveCorner(K, &current, &lowered, candidate) == 0 && lowered > Tiny && lowered < current) {
                if (moveAcceptable(nodes, elements, K, nullptr, candidate, nullptr, limits)) {
                    *moved = true;
                    K->setPosition(candidate);
                    // With a threshold of 0.5, a drop from 0.8 to 0.45 ends the work here. A drop
                    // to 0.6 is kept as well, but the pair stage then continues from the new
                    // shape.
                    if (lowered < threshold) {
                        *fixed = true;
                        return 0;
                    }
                    readPositions(corners, pairPositions);
                }
            }
        }

        // Pair stage.
        int i = -1, j = -1;
        if (selectTaperEdgePair(nodes, elements, quad.id, corners, pairPositions, &i, &j) && i >= 0 && j >= 0) {
            nodesmooth* I = corners[i];
            nodesmooth* J = corners[j];
            if (!I || !J)
                return 1;
            lastI = I;
            lastJ = J;
            storeQuad(I, quad, corners, pairPositions);
            storeQuad(J, quad, corners, pairPositions);
            I->setMoveMode(3);
            J->setMoveMode(3);
            // The two records refer to each other only for the duration of the pair move; the
            // links are removed at the end of the function.
            I->setPartner(J);
            J->setPartner(I);
            double current = 0.0, lowered = 0.0, ci[3] = {0.0, 0.0, 0.0}, cj[3] = {0.0, 0.0, 0.0};
            if (mover->movePair(I, J, &current, &lowered, ci, cj) == 0 && lowered > Tiny && lowered < current) {
                if (moveAcceptable(nodes, elements, I, J, ci, cj, limits)) {
                    *moved = true;
                    I->setPosition(ci);
                    J->setPosition(cj);
                    if (lowered < threshold)
                        *fixed = true;
                }
            }
        }
    } catch (...) {
        if (qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    const double none[2] = {0.0, 0.0};
    // Partner, mode and slide direction are cleared whether or not the pair was moved, so a later
    // quad sharing these nodes does not start from this quad's settings. Both pointers are null
    // when no side was chosen.
    for (nodesmooth* record : {lastI, lastJ})
        if (record) {
            record->setPartner(nullptr);
            record->setMoveMode(0);
            record->setSlideDirection(none, 0.0);
        }
    return 0;
}

int CorrectQuadTaper(int sweeps, SmoothNodeMap& nodes, SmoothElementMap& elements, int freeCount,
                     const int* freeIds, int elementCount, const int* elementIds, const SmoothingOptions& options,
                     const AngleLimits& limits, double maxMove, bool* improved)
{
    *improved = false;
    // Both option tests come before any smoothing, so with the checks off or no threshold
    // available the mesh is left untouched and the result is 0.
    if (!qorOptionCache::isQualityChecksOn())
        return 0;
    double threshold = DefaultTaperThreshold;
    if (!qorOptionCache::getQuadTaperThreshold(&threshold))
        return 0;
    qorDebugUpdateDisplay();

    // One mover serves every quad and sweep, which is why the limits widened in FixTaperedQuad
    // carry over.
    const auto m = std::make_unique<taper>();
    ConfigureMover(m.get(), options, limits, maxMove);
    m->setTaperThreshold(threshold);

    // Parallelogram pull of every free node first.
    SmoothPasses(sweeps, nodes, elements, freeCount, freeIds, limits, options, maxMove, 1e-8, 1e-4);

    if (sweeps < 0)
        return 1;
    if (sweeps == 0)
        sweeps = DefaultSweeps;

    // Measured once, after the smoothing passes have moved the nodes, and then used unchanged by
    // all sweeps. Taking the extremes earlier would describe a mesh that no longer exists.
    double extremes[4];
    meshAngleExtremes(elements, nodes, elementCount, elementIds, extremes);

    std::vector<int> history;
    history.reserve(sweeps);
    for (int r = 0; r < sweeps; ++r) {
        int count = 0;
        for (int e = 0; e < elementCount; ++e) {
            if (elementIds[e] == 0)
                continue;
            const auto found = elements.find(elementIds[e]);
            if (found == elements.end())
                return 1;
            const ElementRecord& quad = found->second;
            if (quad.count != 4)
                continue;
            nodesmooth* corners[4];
            double positions[4][3];
            for (int k = 0; k < 4; ++k) {
                const auto it = nodes.find(quad.nodes[k]);
                if (it == nodes.end() || !it->second)
                    return 1;
                corners[k] = it->second.get();
                // Positions are read again for each quad, because a quad handled earlier in the
                // same sweep may have moved a shared node.
                corners[k]->getPosition(positions[k]);
            }
            double value = -1.0;
            quadTaper(QuadKind, &positions[0][0], &value);
            // Written in the negative so that the start value -1 and a NaN are both passed over as
            // not tapered.
            if (!(value > threshold))
                continue;
            // Counts the quads found above the threshold in this sweep, whether or not the
            // following call manages to correct them.
            ++count;
            const double points[8] = {positions[0][0], positions[0][1], positions[1][0], positions[1][1],
                                      positions[2][0], positions[2][1], positions[3][0], positions[3][1]};
            displayQuad2D(quad.id, quad.nodes, points, 0, 0);
            bool moved = false, fixed = false;
            FixTaperedQuad(m.get(), nodes, elements, quad, corners, positions, extremes, &moved, &fixed);
        }
        // No tapered quad is left. With an empty history there was none to begin with, and
        // improved stays false.
        if (count == 0) {
            *improved = !history.empty() && history.front() > 0;
            return 0;
        }
        // Stops when eight sweeps in a row find the same number. Counts of 12 and then eight times
        // 9 end the loop at r = 8, where the last seven entries and the current count are all 9.
        // The test on r keeps the iterator inside the history.
        if (r >= 8 && std::all_of(history.end() - 7, history.end(), [count](int c) { return c == count; })) {
            history.push_back(count);
            break;
        }
        history.push_back(count);
    }
    // At least one sweep has run and stored its count, so the history is not empty. Going from 12
    // to 9 tapered quads counts as improved, while 12 to 12 does not.
    const int last = history.back();
    *improved = last < history.front() && history.front() > 0;
    return 0;
}

}  // namespace vs_smooth
