/*
 * Sweeps once round a loop from an origin point and lists the points that turn left of the last
 * kept one and whose chord from the origin is admissible. The full listing then derives lengths,
 * cosines and sines when it has arrays for them. The ellipse-limited listing postpones or skips
 * chord tests for points too far out, and hands over to the full one where that shortcut does not
 * apply. A chord test's failure status is thrown inside the sweep and caught at its end.
 */
#include "VisibleSplitTargets.h"

#include <cmath>

#include "PlanarLoopHelpers.h"
#include "mutRefineVisiblePoints.h"
#include "qorDebugWrappers.h"
#include "qor_error.h"

namespace {

// Brings k into 1 .. n: with n = 5, index 6 becomes 1 and 0 becomes 5. n must be positive, or the
// loops would not end.
int wrapIndex(int k, int n)
{
    while (k > n)
        k -= n;
    while (k < 1)
        k += n;
    return k;
}

// Rounding can push a quotient just past 1 or leave a tiny remainder at a right angle:
// 1.0000000002 becomes 1 and 4e-7 becomes 0.
double snapDirection(double value)
{
    if (value > 1.0)
        value = 1.0;
    if (value < -1.0)
        value = -1.0;
    return std::fabs(value) <= 1e-6 ? 0.0 : value;
}

}  // namespace

int collectVisibleTargets(const int* p, const int* n, const double* u, const double* v, const double* segLength,
                          int* m, double* targetLength, double* targetCosine, double* targetSine, int* targetPoint,
                          int* error)
{
    const int count = *n;
    const int origin = *p;
    *m = 0;
    if (count <= 2) {
        *error = 1;
        return 1;
    }
    try {
        // A triangle has no points between the origin's two neighbours, so both are listed
        // untested.
        if (count == 3) {
            targetPoint[0] = wrapIndex(origin + 1, count);
            targetPoint[1] = wrapIndex(origin + 2, count);
            *m = 2;
        } else {
            int last = wrapIndex(origin + 1, count);
            targetPoint[0] = last;
            // One chord test per loop point: over a box tree of the loop's
            // segments, not the whole loop each time.
            LoopSegmentTree tree;
            const bool treeReady = count >= 64 && tree.build(count, u, v);
            LoopChordTest chords(treeReady ? 0 : count, u, v);
            if (!treeReady)
                chords.fixOrigin(origin);
            int listed = 1;
            for (int step = 2; step <= count - 2; ++step) {
                qorDebugAbortPoll();
                const int t = wrapIndex(origin + step, count);
                // Positive when t lies counter-clockwise of the ray from origin to last: origin
                // (0, 0), last (1, 0) and t (1, 1) give 1. The negated comparison below also drops
                // a NaN.
                const double cross = (v[t] - v[origin]) * (u[last] - u[origin]) -
                                     (u[t] - u[origin]) * (v[last] - v[origin]);
                if (!(cross > 1e-10))
                    continue;
                int status = 0;
                const int admissible = treeReady ? tree.chordAdmissible(origin, t, 1.0, &status, 1e-10)
                                                 : chords.admissible(origin, t, 1.0, &status, 1e-10);
                if (status != 0)
                    throw status;
                if (admissible != 1)
                    continue;
                targetPoint[listed++] = t;
                last = t;
            }
            // The predecessor goes in without a ray or chord test, so a completed listing has at
            // least two entries.
            targetPoint[listed++] = wrapIndex(origin - 1, count);
            *m = listed;
        }
        if (targetLength != nullptr && targetCosine != nullptr && targetSine != nullptr && targetPoint != nullptr)
            computeTargetDirections(p, m, u, v, segLength, targetLength, targetCosine, targetSine, targetPoint);
        *error = 0;
    } catch (...) {
        // *m is set only after the sweep, so a status thrown during it leaves *m at 0.
        qorRethrowIfNotBuiltOrAborted();
        *error = qorCodeOfCurrentException();
    }
    return *error;
}

namespace {

// Whether point t cannot lie in the ellipse of foci a and b of the given
// reach as hypot measures it: the square roots below differ from hypot by
// a few units in the last place, far inside the margin.  Not finite or
// overflowing: not excluded.
bool outsideEllipse(int t, int a, int b, double reach, const double* u, const double* v)
{
    const double au = u[t] - u[a], av = v[t] - v[a];
    const double bu = u[t] - u[b], bv = v[t] - v[b];
    const double sum = std::sqrt(au * au + av * av) + std::sqrt(bu * bu + bv * bv);
    return std::isfinite(sum) && sum > reach * (1.0 + 1e-9);
}

}  // namespace

int collectVisibleTargetsNear(int p, int q, int r, double reach, int n, const double* u, const double* v, int* m,
                              int* targetPoint, int* error)
{
    const int count = n;
    const int origin = p;
    *m = 0;
    // A reach that is not finite bounds no ellipse, and loops this small have no chord worth
    // saving.
    if (count <= 3 || !std::isfinite(reach))
        return collectVisibleTargets(&p, &n, u, v, nullptr, m, nullptr, nullptr, nullptr, targetPoint, error);
    try {
        LoopSegmentTree tree;
        const bool treeReady = count >= 64 && tree.build(count, u, v);
        LoopChordTest chords(treeReady ? 0 : count, u, v);
        // Only when no chord test can fail: a test left out then changes no
        // answer.
        if (!treeReady && chords.mayReportStatus())
            return collectVisibleTargets(&p, &n, u, v, nullptr, m, nullptr, nullptr, nullptr, targetPoint, error);
        if (!treeReady)
            chords.fixOrigin(origin);
        const auto admissible = [&](int t) {
            int status = 0;
            const int answer = treeReady ? tree.chordAdmissible(origin, t, 1.0, &status, 1e-10)
                                         : chords.admissible(origin, t, 1.0, &status, 1e-10);
            if (status != 0)
                throw status;
            return answer == 1;
        };
        const auto leftOf = [&](int t, int last) {
            const double cross =
                (v[t] - v[origin]) * (u[last] - u[origin]) - (u[t] - u[origin]) * (v[last] - v[origin]);
            return cross > 1e-10;
        };
        // The full listing's last target is `known` or the latest admissible
        // of the pending points: each passed its ray test whichever of those
        // was last, so it is listed exactly when its chord is admissible.
        constexpr int kPending = 16;
        // Points that passed their ray test but lie outside the ellipse, in loop order, with their
        // chords still untested. They are never listed; they matter only because one of them may
        // be the last target that later points are measured against.
        int pending[kPending];
        int waiting = 0;
        int known = wrapIndex(origin + 1, count);
        // Tests from the latest point backwards and stops at the first admissible one, since that
        // is the full listing's last target and older ones no longer count. If none is admissible,
        // known stays as it was.
        const auto settle = [&]() {
            while (waiting > 0) {
                const int t = pending[--waiting];
                if (admissible(t)) {
                    known = t;
                    break;
                }
            }
            waiting = 0;
        };
        targetPoint[0] = known;
        int listed = 1;
        for (int step = 2; step <= count - 2; ++step) {
            qorDebugAbortPoll();
            const int t = wrapIndex(origin + step, count);
            // The true last target is known or one of the pending points. Left of all of them, t
            // passes without a chord test; left of none, it fails. Only a mixed answer forces
            // settling: if t is left of known but not of pending A, A's chord decides whether t is
            // dropped or goes on.
            const bool knownLeft = leftOf(t, known);
            bool every = knownLeft, some = knownLeft;
            for (int k = 0; k < waiting; ++k) {
                const bool left = leftOf(t, pending[k]);
                every = every && left;
                some = some || left;
            }
            if (!some)
                continue;
            if (!every) {
                settle();
                if (!leftOf(t, known))
                    continue;
            }
            if (t != q && t != r && outsideEllipse(t, origin, q, reach, u, v)) {
                // Settling empties the full array before the write. t needs no new ray test,
                // having already passed against every candidate that could become known.
                if (waiting == kPending)
                    settle();
                pending[waiting++] = t;
                continue;
            }
            if (!admissible(t))
                continue;
            // Once t is accepted it is the last target whichever pending point came before it, so
            // those are discarded untested.
            targetPoint[listed++] = t;
            known = t;
            waiting = 0;
        }
        // Points still pending are dropped here, as no later ray test depends on them.
        targetPoint[listed++] = wrapIndex(origin - 1, count);
        *m = listed;
        *error = 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        *error = qorCodeOfCurrentException();
    }
    return *error;
}

// Angles are measured from the first target, which therefore gets cosine 1 and sine 0, and its
// length is read from segLength at its own index. The others use the dot and cross products over
// both lengths: first segment (2, 0) and target (0, 3) give 0 / 6 = 0 and 6 / 6 = 1.
void computeTargetDirections(const int* p, const int* m, const double* u, const double* v, const double* segLength,
                             double* targetLength, double* targetCosine, double* targetSine,
                             const int* targetPoint)
{
    const int origin = *p;
    if (*m <= 0)
        return;
    const int first = targetPoint[0];
    const double Eu = u[first] - u[origin];
    const double Ev = v[first] - v[origin];
    const double e = segLength[first];
    targetLength[0] = e;
    targetCosine[0] = 1.0;
    targetSine[0] = 0.0;
    for (int k = 1; k < *m; ++k) {
        const int t = targetPoint[k];
        const double Tu = u[t] - u[origin];
        const double Tv = v[t] - v[origin];
        const double h = std::hypot(Tu, Tv);
        targetLength[k] = h;
        // A vanishing length leaves no direction to divide out, so such a target is recorded as
        // pointing straight back.
        if (std::fabs(h * e) > 1e-10) {
            targetCosine[k] = snapDirection((Eu * Tu + Ev * Tv) / (h * e));
            targetSine[k] = snapDirection((Eu * Tv - Ev * Tu) / (h * e));
        } else {
            targetCosine[k] = -1.0;
            targetSine[k] = 0.0;
        }
    }
}

namespace mg4 {

int qor_RefineVisiblePoints(const int* p, const int* n, const double* u, const double* v, const double* /*size*/,
                            int* m, double* targetLength, double* targetCosine, double* targetSine, int* targetPoint,
                            const int* /*nodeId*/)
{
    return mutRefineVisiblePoints(*p, *n, u, v, m, targetLength, targetCosine, targetSine, targetPoint);
}

}  // namespace mg4
