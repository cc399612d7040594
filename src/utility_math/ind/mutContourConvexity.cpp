/*
 * Walks the closed contour once, failing at the first corner that is too reflex and otherwise
 * judging the longest unbroken run of mildly reflex corners by its length or vertex count.
 */
#include "mutContourConvexity.h"

#include <cmath>

#include "mutAngles.h"

namespace {

constexpr int kAlwaysConvexBelow = 13;
constexpr double kZeroAngle = 1.1920928955078125e-7;  // 2^-23

}  // namespace

bool mutIsContourNearlyConvex2D(int n, const double* x, const double* y, double angleTolerance, double lengthLimit)
{
    if (n < kAlwaysConvexBelow)
        return true;
    // For a nonzero tolerance up to 10 both limits are equal, so a corner wide enough for a run
    // has already returned false. A tolerance of 15 lets runs form from corners above 190 and up
    // to 195 degrees.
    double runLimit = angleTolerance < 10.0 ? angleTolerance : 10.0;
    double cornerLimit = angleTolerance;
    if (angleTolerance == 0.0) {
        runLimit = 10.0;
        cornerLimit = 20.0;
    }

    // Longest run of consecutive wide corners; a run still open at the last
    // vertex does not count and runs do not wrap.
    int bestRun = 0;
    double bestLength = 0.0;
    int run = 0;
    double runLength = 0.0;
    for (int k = 0; k < n; ++k) {
        const int prev = k == 0 ? n - 1 : k - 1;
        const int next = k == n - 1 ? 0 : k + 1;
        const double a[2] = {x[prev], y[prev]};
        const double b[2] = {x[k], y[k]};
        const double c[2] = {x[next], y[next]};
        double bisector[2] = {0.0, 0.0};
        double angle = mutAngleAndBisector2D(a, b, c, bisector);
        if (angle < kZeroAngle)
            angle = 360.0;
        if (angle > cornerLimit + 180.0)
            return false;
        if (angle > runLimit + 180.0) {
            ++run;
            const double dx = x[k] - x[prev];
            const double dy = y[k] - y[prev];
            runLength += std::sqrt(dx * dx + dy * dy);
        } else {
            // The strict comparison keeps the earlier of two equally long runs, and with it that
            // run's length.
            if (run > bestRun) {
                bestRun = run;
                bestLength = runLength;
            }
            run = 0;
            runLength = 0.0;
        }
    }
    if (lengthLimit != 0.0)
        return bestLength <= lengthLimit;
    return bestRun < 6;
}
