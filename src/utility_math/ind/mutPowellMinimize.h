// Bounded, penalty-constrained minimisation (or maximisation) of a callback
// objective of at most 10 variables by Powell's direction-set method with
// golden-ratio bracketing and Brent line searches.  The working state is
// process-wide: one run at a time, and the callback must not start another.
#ifndef MUT_POWELL_MINIMIZE_H
#define MUT_POWELL_MINIMIZE_H

#include <cstdint>

struct mutPowellProblem {
    double tolerance1;         // not read (callers put 0.1)
    double tolerance2;         // not read (0.001)
    double functionTolerance;  // relative tolerance of the iteration; goal threshold
    double tolerance4;         // not read (0.01)
    int32_t iterationBudget;   // not read (250)
    int32_t sense;             // -1 (or 0) minimise, 1 maximise
    double* variables;         // start point in, final point out
    double* lowerBounds;
    double* upperBounds;
    double* constraintLimits;
    int32_t* constraintKinds;  // 1: stay below the limit, -1: stay above, other: ignored
    double* goalValue;         // target of goal mode, may be null
    int32_t numVariables;      // 1 to 10
    int32_t numConstraints;
    int32_t goalMode;          // 1 with a goal value: drive the objective to the goal
};

// Writes the m constraint values and then the objective value of the point
// x to out.  Returns -1 on failure, 1 or more to decline the point, any
// other value for a valid evaluation.
typedef int32_t (*mutObjectiveCallback)(const double* x, double* out, void* data);

// Returns 1 converged, 3 iteration limit, -1 callback failure (or a variable
// count outside 1..10).  output (m + 1 doubles) receives the callback's
// values at the final point.  Throws 28 when storage cannot be had.
int32_t mutPowellMinimize(mutPowellProblem* problem, mutObjectiveCallback callback, void* data, double* output);

// Current large value that stands for points outside the box (kept between
// runs); for tests.
double mutPowellLargeValue();
// Restores the process-start state of the minimiser (tests).
void mutPowellResetState();

#endif
