/*
 * Scores a straight cut of a polygon by the four corners it leaves plus its relative length; a
 * lower cost is a better cut. Both scorers first go through prepareSplitLine, which stores the
 * rejected cost and a cleared flag before testing anything, then fills a SplitLine with the
 * measurements the formulas need. The two partner searches call mutSplitLineCost2D once per
 * candidate and keep the first cheapest. The cut toward the boundary first adds its end point to a
 * copy of the polygon, so that the same scorer can treat it as a vertex.
 */
#include "mutSplitLineCost.h"

#include <algorithm>
#include <cmath>

#include "PlanarDebugDisplay.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "mutAngles.h"
#include "mutBoxesAxes.h"
#include "mutPlanarPolygonKernels.h"
#include "qorDebugWrappers.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;
// Both the cost of a rejected line and the cap of a scored one, so the cost alone can't tell them
// apart; the result code does.
constexpr double kRejected = 1e10;
constexpr double kDegToRad = M_PI / 180.0;

// Ends and sub-angles of a split line: A1 = angle(j0, j, i), A2 = angle(i, j,
// j1) split the corner at j; A3 = angle(i0, i, j), A4 = angle(j, i, i1) the
// corner at i.
struct SplitLine {
    double length = 0.0;
    double diagonal = 0.0;
    double angles[4] = {0.0, 0.0, 0.0, 0.0};
};

// Angle at the middle point b, in degrees. The bisector is an output the kernel demands and is
// dropped here.
double angleAt(const double* x, const double* y, int a, int b, int c)
{
    const double A[2] = {x[a], y[a]}, B[2] = {x[b], y[b]}, C[2] = {x[c], y[c]};
    double bisector[2];
    return mutAngleAndBisector2D(A, B, C, bisector);
}

// The guards both cost functions share; 0 when the line may be scored.
int prepareSplitLine(int n, const double* x, const double* y, int i, int j, unsigned char* flag, double* cost,
                     SplitLine& line)
{
    *cost = kRejected;
    *flag = 0;
    // Vertices outside the polygon cannot carry a split line.
    if (n < 3 || i < 0 || i >= n || j < 0 || j >= n)
        return 1;
    // The neighbours wrap round the ends of the arrays. With n = 4 and i = 0 they are 3 and 1,
    // which leaves j = 2 as the one possible partner.
    const int i0 = i == 0 ? n - 1 : i - 1;
    const int i1 = i == n - 1 ? 0 : i + 1;
    if (j == i0 || j == i || j == i1)
        return 1;
    double box[4];
    // A failure here goes back to the caller unchanged, with the cost still at kRejected.
    const int boxResult = mutPolygonBoundingBox2D(n, x, y, box, &line.diagonal);
    if (boxResult != 0)
        return boxResult;
    const double segment[4] = {x[i], y[i], x[j], y[j]};
    if (mutIsValidSplitLine2D(n, x, y, kEps23, segment) != 0)
        return 1;
    const int j0 = j == 0 ? n - 1 : j - 1;
    const int j1 = j == n - 1 ? 0 : j + 1;
    // The order matters: entries 0 and 1 are the corners at j, 2 and 3 those at i. Entries 0 and 3
    // lie on one side of the line, 1 and 2 on the other.
    line.angles[0] = angleAt(x, y, j0, j, i);
    line.angles[1] = angleAt(x, y, i, j, j1);
    line.angles[2] = angleAt(x, y, i0, i, j);
    line.angles[3] = angleAt(x, y, j, i, i1);
    line.length = std::hypot(x[j] - x[i], y[j] - y[i]);
    return 0;
}

// The angle comes in degrees, while cornerAnglePenalty takes its cosine, with both arguments
// passed by address.
double penalty(int kind, double angle)
{
    const double w = std::cos(angle * kDegToRad);
    return cornerAnglePenalty(&kind, &w);
}

}  // namespace

int mutSplitLineCost2D(int n, const double* x, const double* y, double angleWeight, double lengthWeight, int kind,
                       int i, int j, unsigned char* flag, double* cost, double* ratio)
{
    SplitLine line;
    const int result = prepareSplitLine(n, x, y, i, j, flag, cost, line);
    // A rejected line leaves ratio unwritten, so callers must set it beforehand if they read it
    // regardless.
    if (result != 0)
        return result;
    // Zero selects the default, so passing 0 doesn't switch a term off.
    if (angleWeight == 0.0)
        angleWeight = 1.0;
    if (lengthWeight == 0.0)
        lengthWeight = 5.0;
    double sum = 0.0;
    for (const double a : line.angles)
        sum += penalty(kind, a);
    // Dividing by the diagonal makes the length term independent of the polygon's size: a line
    // half as long as the diagonal adds 2.5 at the default weight 5.
    const double value = sum * angleWeight + line.length * lengthWeight / line.diagonal;
    *cost = std::min(value, kRejected);
    *ratio = line.length / line.diagonal;
    return 0;
}

int mutSplitLineCostRestricted2D(int n, const double* x, const double* y, double angleWeight, double lengthWeight,
                                 int kind, int i, int j, int strongReward, unsigned char* flag, double* cost,
                                 double* ratio)
{
    SplitLine line;
    const int result = prepareSplitLine(n, x, y, i, j, flag, cost, line);
    if (result != 0)
        return result;
    if (angleWeight == 0.0)
        angleWeight = 1.0;
    if (lengthWeight == 0.0)
        lengthWeight = 5.0;
    const double A1 = line.angles[0], A2 = line.angles[1], A3 = line.angles[2], A4 = line.angles[3];
    // This return relies on prepareSplitLine having left the cost at kRejected and the flag at 0.
    for (const double a : line.angles)
        if (a < 70.0)
            return 1;
    // The first pair of tests compares corners diagonally across the line (point symmetry), the
    // second those on the same side (mirror symmetry). Angles of 80 and 100 at j with 81 and 99 at
    // i pass the first.
    if ((std::fabs(A3 - A1) <= 2.0 && std::fabs(A4 - A2) <= 2.0) ||
        (std::fabs(A3 - A2) <= 2.0 && std::fabs(A4 - A1) <= 2.0))
        *flag = 1;
    double q[4];
    for (int k = 0; k < 4; ++k)
        q[k] = kind == 4 ? mutQuadCornerPenalty(std::cos(line.angles[k] * kDegToRad)) : penalty(kind, line.angles[k]);
    // q[2] and q[3] belong to vertex i, q[0] and q[1] to vertex j.
    double wi = 1.0, wj = 1.0;
    // For kind 4 a penalty below 0.033 means an angle within about 6 degrees of 90 or of 180. The
    // good end then weighs more and the other less: penalties 0.01, 0.01 at i and 0.5, 0.5 at j
    // sum to 0.726 instead of 1.02.
    if (q[2] < 0.033 && q[3] < 0.033 && q[0] < 1.0 && q[1] < 1.0) {
        wi = 1.3;
        wj = 0.7;
    } else if (q[0] < 0.033 && q[1] < 0.033 && q[2] < 1.0 && q[3] < 1.0) {
        wi = 0.7;
        wj = 1.3;
    }
    double value = (wi * q[2] + wi * q[3] + wj * q[0] + wj * q[1]) * angleWeight +
                   line.length * lengthWeight / line.diagonal;
    // The reward scales the length term too: a cost of 3.0 becomes 2.4, or 0.3 when strong.
    if (*flag)
        value *= strongReward ? 0.1 : 0.8;
    *cost = std::min(value, kRejected);
    *ratio = line.length / line.diagonal;
    return 0;
}

double mutQuadCornerPenalty(double w)
{
    // The limits are the cosines of 30, 170 and 150 degrees.
    if (w > 0.866025403784 || (-0.9848077530122 < w && w < -0.866025403784))
        return 1.0;
    // Rises from 0 at 90 degrees to its peak of 2/3 at 45 and 135, and is back at 0.5 when it
    // meets the limits at 30 and 150, where the penalty jumps to 1. Beyond 170 it falls from about
    // 0.08 to 0.
    return 0.5 * ((1.0 - w * w) * (5.333333333333333 * w * w) - 1.0 + 1.0);
}

int mutBestSplitPartnerFromList2D(int n, const double* points, int i, int m, const int* candidates, int* best)
{
    *best = -1;
    if (n <= 0)
        return 0;
    // One block holds both coordinate arrays, y being its second half, so freeing x releases both.
    double* x = static_cast<double*>(SM_alloc(sizeof(double) * 2 * static_cast<size_t>(n)));
    double* y = x + n;
    for (int k = 0; k < n; ++k) {
        x[k] = points[2 * k];
        y[k] = points[2 * k + 1];
    }
    double bestCost = kRejected;
    for (int k = 0; k < m; ++k) {
        const int v = candidates[k];
        if (v < 0)
            continue;
        unsigned char flag = 0;
        double cost = kRejected, ratio = 0.0;
        // The test on best accepts the first valid line even when its cost equals the cap; the
        // strict comparison then keeps the earlier of equal candidates. An index of n or more is
        // turned down by the scorer.
        if (mutSplitLineCost2D(n, x, y, 0.0, 0.0, 4, i, v, &flag, &cost, &ratio) == 0 &&
            (*best < 0 || cost < bestCost)) {
            *best = v;
            bestCost = cost;
        }
    }
    SM_free(x);
    return 0;
}

int mutBestSplitPartner2D(int n, const double* x, const double* y, int i, int* best, double* bestCost)
{
    *best = -1;
    if (bestCost)
        *bestCost = -1.0;
    double found = kRejected;
    // The loop also meets i and its two neighbours; the scorer rejects them, so they need no test
    // here.
    for (int k = 0; k < n; ++k) {
        unsigned char flag = 0;
        double cost = kRejected, ratio = 0.0;
        if (mutSplitLineCost2D(n, x, y, 0.0, 0.0, 4, i, k, &flag, &cost, &ratio) == 0 &&
            (*best < 0 || cost < found)) {
            *best = k;
            found = cost;
        }
    }
    if (bestCost)
        *bestCost = found;
    return 0;
}

int mutSplitTowardBoundaryCost2D(const double segment[4], int i, int n, const double* x, const double* y,
                                 double* cost)
{
    *cost = kRejected;
    if (n <= 0)
        return 1;
    // Work blocks of the system allocator, freed on every exit.
    struct Blocks {
        // The pointers start null and the destructor runs on normal returns and after a caught
        // exception alike, so no exit has to free them itself.
        double* work = nullptr;
        double* loop = nullptr;
        ~Blocks()
        {
            SM_free(loop);
            SM_free(work);
        }
    } blocks;
    try {
        const size_t room = 2 * static_cast<size_t>(n) + 8;
        blocks.work = static_cast<double*>(SM_alloc(sizeof(double) * 2 * room));
        double* wx = blocks.work;
        double* wy = wx + room;
        std::copy(x, x + n, wx);
        std::copy(y, y + n, wy);
        // Both are updated by the insertion: m grows when a vertex was added, and j becomes the
        // index of the boundary point.
        int m = n, j = -1;
        const double point[3] = {segment[2], segment[3], 0.0};
        if (mutInsertNearestBoundaryPoint2D(&m, wx, wy, point, &j) != 0)
            return 1;
        // The new vertex sits at j; vertex i moved up with everything from j on.
        if (m > n && i >= j)
            ++i;
        unsigned char flag = 0;
        double ratio = 0.0;
        const int result = mutSplitLineCost2D(m, wx, wy, 1.0, 5.0, 4, i, j, &flag, cost, &ratio);
        // The display has no influence on the score. It is limited to cheap cuts whose original
        // segment is also valid in the unchanged polygon.
        if (*cost <= 4.0 && mutIsValidSplitLine2D(n, x, y, kEps23, segment) == 0) {
            qorDebugUpdateDisplay();
            // The polygon with the cut walked out and back: vertices up to the
            // smaller end, the other end, the smaller end again, the rest.
            const int a = std::min(i, j), b = std::max(i, j);
            // The walk repeats both ends of the cut once, hence m + 2 entries: with m = 4, a = 0
            // and b = 2 it visits 0, 2, 0, 1, 2, 3.
            blocks.loop = static_cast<double*>(SM_alloc(sizeof(double) * 2 * (static_cast<size_t>(m) + 2)));
            double* lx = blocks.loop;
            double* ly = lx + m + 2;
            int k = 0;
            for (int v = 0; v <= a; ++v, ++k)
                lx[k] = wx[v], ly[k] = wy[v];
            lx[k] = wx[b], ly[k] = wy[b], ++k;
            lx[k] = wx[a], ly[k] = wy[a], ++k;
            for (int v = a + 1; v < m; ++v, ++k)
                lx[k] = wx[v], ly[k] = wy[v];
            displayLoop2D(m + 2, lx, ly);
        }
        return result;
    } catch (...) {
        *cost = kRejected;
        return 1;
    }
}
