/*
 * Derives a main direction for a closed planar loop and gathers the measurements that this takes.
 * loopMainDirection first asks loopRectangleDirection, which builds the convex hull and fits the
 * smallest enclosing rectangle; after that come the preset held in qorRunState and the chord of
 * the longest straight run from findStraightRun. meanNodeSpan supplies the length scale by which
 * runs are judged. Results leave through the output arguments, and the preset is the one input
 * that does not come from the caller.
 */
#include "qorLoopDirection.h"

#include <cmath>
#include <vector>

#include "PlanarDebugDisplay.h"
#include "mutAngles.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qorDebugWrappers.h"
#include "qorRunState.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kEps = 1.1920928955078125e-7;  // 2^-23
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// Angle of a direction from the u axis in (0, 180]: a vertical direction
// takes the slope 1e5.
double angleOfSlope(double dx, double dy)
{
    // The slope 1e5 stands in for a division by a near-zero dx and yields about 89.9994 degrees,
    // not exactly 90.
    double angle = (std::fabs(dx) <= kEps ? std::atan(1e5) : std::atan(dy / dx)) * kDegrees;
    // The arc tangent lies between -90 and 90, so opposite directions share one angle: (1, -1)
    // gives -45, then 135, and (1, 0) gives 0, then 180.
    if (angle < kEps)
        angle += 180.0;
    return angle;
}

double distance(const double* u, const double* v, int i, int j) { return std::hypot(u[i] - u[j], v[i] - v[j]); }

}  // namespace

double meanNodeSpan(int n, const double* u, const double* v)
{
    if (n <= 0)
        return 0.0;
    // Every edge is adjacent to two nodes.
    double sum = 0.0;
    // A unit square sums 4 * 2 = 8 and answers 2, twice its edge length.
    for (int i = 0; i < n; ++i)
        sum += 2.0 * distance(u, v, i, (i + 1) % n);
    return sum / n;
}

int vectorAngle2D(const double a[2], const double b[2], double* angle)
{
    *angle = 0.0;
    // The test is absolute and per component, so a very short vector counts as zero whatever its
    // direction.
    if ((std::fabs(a[0]) <= kEps && std::fabs(a[1]) <= kEps) || (std::fabs(b[0]) <= kEps && std::fabs(b[1]) <= kEps))
        return 1;
    double g = mutAngleBetweenVectors(2, a, b);
    // A negative answer moves up by half a turn, -30 becoming 150; other answers pass unchanged.
    if (g < 0.0)
        g += 180.0;
    *angle = g;
    return 0;
}

int findStraightRun(int n, const int* /*ids*/, const double* u, const double* v, double tolerance, int pair[2],
                    double points[4], double* runLength, double* runSum, double turnLimit)
{
    if (turnLimit == 0.0)
        turnLimit = 7.0;
    if (runLength != nullptr)
        *runLength = 0.0;
    if (runSum != nullptr)
        *runSum = 0.0;
    if (n <= 0)
        return 0;
    const double span = meanNodeSpan(n, u, v);
    // The span is already two mean edges, so this is seven mean edge lengths: with unit edges span
    // is 2 and the limit is 7.
    const double minLength = span * 0.5 * 7.0;

    // A stretch of consecutive nearly straight nodes; turn is the signed sum of its bends, so
    // opposite bends cancel.
    struct Run {
        int start = 0, end = 0, count = 0;
        double length = 0.0, turn = 0.0;
    };
    Run run{0, 0, 1, 0.0, 0.0};
    Run best;
    bool haveBest = false;
    double bestLength = 0.0;
    double sum = 0.0;

    // The corner at node 0 is not tested, so a run is never carried across the start of the loop.
    for (int i = 1; i < n; ++i) {
        const int before = i - 1;
        const int after = (i + 1) % n;
        const double p[2] = {u[before], v[before]};
        const double c[2] = {u[i], v[i]};
        const double q[2] = {u[after], v[after]};
        double bisector[2] = {0.0, 0.0};
        const double t = mutAngleAndBisector2D(p, c, q, bisector);
        // The accumulated turn is tested before this node's own bend is added. With limit 7 and
        // corners of 177 degrees the turn grows 3, 6, 9, and the fourth such node closes the run.
        if (std::fabs(t - 180.0) >= tolerance || std::fabs(run.turn) >= turnLimit) {
            bool becameBest = false;
            // The strict comparison keeps the earlier of two equally long runs.
            if (run.length > bestLength && run.length > minLength && run.count > 7) {
                best = run;
                best.end = i;
                bestLength = run.length;
                haveBest = becameBest = true;
            }
            // The sum also takes in runs too short to become the best, but leaves out those whose
            // net turn reaches 3 degrees.
            if ((becameBest || run.count > 2) && std::fabs(run.turn) < 3.0)
                sum += run.length;
            // The node that broke the run becomes the first node of the next one.
            run = Run{i, i, 0, 0.0, 0.0};
            continue;
        }
        run.turn += 180.0 - t;
        if (i != run.start) {
            run.length += distance(u, v, i, i - 1);
            ++run.count;
        }
        if (i == n - 1 && run.length > bestLength) {
            // The walk closes the run at the last node.
            best = run;
            best.end = i;
            bestLength = run.length;
            haveBest = true;
        }
    }
    // The count is tested again because a run closed at the last node was accepted on its length
    // alone.
    if (haveBest && best.count > 7) {
        pair[0] = best.start;
        pair[1] = best.end;
        points[0] = u[best.start];
        points[1] = v[best.start];
        points[2] = u[best.end];
        points[3] = v[best.end];
        if (runLength != nullptr)
            *runLength = best.length;
    }
    if (runSum != nullptr)
        *runSum = sum;
    return 0;
}

int loopRectangleDirection(int n, const double* u, const double* v, double* fill, double* angle,
                           double direction[3])
{
    if (fill != nullptr && *fill != 0.0)
        *fill = 0.0;
    direction[0] = direction[1] = direction[2] = 0.0;
    if (n <= 0)
        return 1;
    const double area = signedPolygonArea2D(static_cast<unsigned>(n), u, v, 1);
    std::vector<double> points(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        points[2 * static_cast<size_t>(i)] = u[i];
        points[2 * static_cast<size_t>(i) + 1] = v[i];
    }
    // Room for n points plus the repeated first one, with six spare reals.
    std::vector<double> hull(2 * (static_cast<size_t>(n) + 1) + 6);
    const int closed = mutConvexHull2D(n, points.data(), hull.data());
    // The hull repeats its first point at the end.
    const int count = closed - 1;
    // Fewer than three distinct hull points means the loop has collapsed to a line or a point,
    // which has no usable rectangle.
    if (count < 3 || closed > 2 * n)
        return 1;
    std::vector<double> hu(static_cast<size_t>(count)), hv(static_cast<size_t>(count));
    std::vector<int> labels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        hu[static_cast<size_t>(i)] = hull[2 * static_cast<size_t>(i)];
        hv[static_cast<size_t>(i)] = hull[2 * static_cast<size_t>(i) + 1];
        labels[static_cast<size_t>(i)] = i + 1;
    }
    qorDebugUpdateDisplay();
    displayPoints2D(count, labels.data(), hu.data(), hv.data(), 0, 0);
    qorDebugUpdateDisplay();
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    double dir[2] = {0.0, 0.0};
    double a = 0.0;
    if (mutMinAreaRectangle2D(count, hu, hv, box, dir, &a) != 0)
        return 1;
    // The ratio is 1 for a rectangular loop and 2 for a right triangle. A loop of almost no area
    // leaves fill at 0.
    if (fill != nullptr && std::fabs(area) > kEps)
        *fill = std::fabs((box[1] - box[0]) * (box[3] - box[2])) / std::fabs(area);
    direction[0] = dir[0];
    direction[1] = dir[1];
    if (angle != nullptr)
        *angle = a;
    return 0;
}

int loopMainDirection(int n, const int* ids, const double* u, const double* v, double tolerance,
                      double fillLimit, double* angle, double direction[3])
{
    if (angle != nullptr)
        *angle = 0.0;
    direction[0] = direction[1] = direction[2] = 0.0;
    double preset[2] = {-999.0, -999.0};
    const bool hasPreset = qorRunState::getSeedPoint2D(preset[0], preset[1]);

    if (n > 0) {
        std::vector<double> cu(u, u + n), cv(v, v + n);
        double fill = 1.0;
        double rectangleAngle = 0.0;
        double rectangle[3] = {0.0, 0.0, 0.0};
        if (loopRectangleDirection(n, cu.data(), cv.data(), &fill, &rectangleAngle, rectangle) == 0) {
            // A smaller fill is better: with a limit of 1.2 a ratio of 1.1 is taken and a ratio of
            // 2 is refused.
            if (fillLimit == 0.0 || fill <= fillLimit) {
                direction[0] = rectangle[0];
                direction[1] = rectangle[1];
                if (angle != nullptr)
                    *angle = rectangleAngle;
                return 0;
            }
            // A rectangle that fits badly ends the search here when there is no preset; the
            // straight run is not tried in its place.
            if (!hasPreset)
                return 1;
        }
    }
    // A first component still at -999 marks a preset without a value, even if the query succeeded.
    if (hasPreset && std::fabs(preset[0] + 999.0) > kEps) {
        direction[0] = preset[0];
        direction[1] = preset[1];
        if (angle != nullptr)
            *angle = angleOfSlope(preset[0], preset[1]);
        return 0;
    }
    // findStraightRun answers 0 in every case and leaves pair alone when no run qualifies, so
    // these -1 values are the only sign of failure.
    int pair[2] = {-1, -1};
    double ends[4] = {0.0, 0.0, 0.0, 0.0};
    findStraightRun(n, ids, u, v, tolerance, pair, ends, nullptr, nullptr, 7.0);
    if (pair[0] < 0 || pair[1] < 0)
        return 1;
    const double dx = ends[2] - ends[0], dy = ends[3] - ends[1];
    const double length = std::hypot(dx, dy);
    // Avoids dividing by a vanishing length; the angle keeps the 0 set on entry.
    if (length <= kEps) {
        direction[0] = dx;
        direction[1] = dy;
        return 0;
    }
    direction[0] = dx / length;
    direction[1] = dy / length;
    if (angle != nullptr)
        *angle = angleOfSlope(dx, dy);
    return 0;
}
