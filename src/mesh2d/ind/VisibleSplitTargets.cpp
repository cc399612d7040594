#include "VisibleSplitTargets.h"

#include <cmath>

#include "PlanarLoopHelpers.h"
#include "mutRefineVisiblePoints.h"
#include "qorDebugWrappers.h"
#include "qor_error.h"

namespace {

int wrapIndex(int k, int n)
{
    while (k > n)
        k -= n;
    while (k < 1)
        k += n;
    return k;
}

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
            targetPoint[listed++] = wrapIndex(origin - 1, count);
            *m = listed;
        }
        if (targetLength != nullptr && targetCosine != nullptr && targetSine != nullptr && targetPoint != nullptr)
            computeTargetDirections(p, m, u, v, segLength, targetLength, targetCosine, targetSine, targetPoint);
        *error = 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        *error = qorCodeOfCurrentException();
    }
    return *error;
}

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
