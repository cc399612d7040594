/*
 * Pulls mesh points, or one number per point, towards the weighted mean of their neighbours, pass
 * after pass. Two kernels take that mean from neighbourMean; the one for plain values forms it
 * inline, with the same inverse-distance weight. The in-place kernel lets a pass see points it has
 * already moved, whereas the others read the old state, fill a second array and copy it over at
 * the end of the pass. No state outlives a call, and results are left in the caller's array.
 */
#include "qorLaplaceKernels.h"

#include <cmath>
#include <cstdio>

#include "qorReportChannels.h"

namespace {

// Compared with a squared distance, so the switch comes at a distance of about 3.45e-4.
constexpr double kEps23 = 1.1920928955078125e-7;  // 2^-23
constexpr int kDefaultPasses = 250;

// A neighbour 2 away weighs 0.5, but one 1e-4 away only 1e-8. Returning the tiny square in place
// of a huge reciprocal keeps a nearly coincident neighbour from taking over the mean, and an exact
// duplicate weighs 0.
double inverseDistanceWeight(const double* p, const double* q)
{
    const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    const double d2 = dx * dx + dy * dy + dz * dz;
    return d2 > kEps23 ? 1.0 / std::sqrt(d2) : d2;
}

// Coordinates moved by a type of laplaceSmoothAdjacency: first index and count.
void movedCoordinates(int type, int& first, int& count)
{
    // In each case first + count is at most 3, which the caller relies on when it indexes a point
    // and its mean.
    switch (type) {
    case 3: first = 0; count = 3; break;
    case 2: first = 0; count = 2; break;
    case -2: first = 1; count = 1; break;
    case -3: first = 2; count = 1; break;
    default: first = 0; count = 1; break;
    }
}

// Weighted mean of the neighbours' points of `source` into `mean`; false
// when the weights sum to zero (or there are no neighbours).
bool neighbourMean(const double* source, const double* self, const int* begin, const int* end, bool weighted,
                   double mean[3])
{
    double sum[3] = {0.0, 0.0, 0.0};
    double total = 0.0;
    for (const int* it = begin; it != end; ++it) {
        const double* q = source + 3 * static_cast<std::size_t>(*it);
        const double w = weighted ? inverseDistanceWeight(self, q) : 1.0;
        sum[0] += w * q[0];
        sum[1] += w * q[1];
        sum[2] += w * q[2];
        total += w;
    }
    // Written as a negated comparison so that a NaN total is refused as well. `mean` is not
    // touched in that case.
    if (!(total > 0.0))
        return false;
    for (int k = 0; k < 3; ++k)
        mean[k] = sum[k] / total;
    return true;
}

void writeChannel3(const char* text) { qorLogWrite(3, text); }

}  // namespace

// Points are overwritten as they are visited, so point j uses the new positions of neighbours with
// lower numbers and the old ones of those with higher numbers. The result therefore depends on the
// numbering.
int laplaceSmoothAdjacency(int type, int count, double* points, const int* offsets, const int* neighbours,
                           int maxPasses, bool inverseDistance)
{
    if (count <= 0 || !points || !offsets)
        return 0;
    // Grows with the number of points: 1000 points stop once a pass moves them by less than 1e-5
    // in total squared distance.
    const double threshold = count * 1e-8;
    const int passes = maxPasses > 0 ? maxPasses : kDefaultPasses;
    const bool weighted = inverseDistance && type == 3;
    int first = 0, moved = 0;
    movedCoordinates(type, first, moved);

    for (int pass = 0; pass < passes; ++pass) {
        double movement = 0.0;
        for (int j = 0; j < count; ++j) {
            const int* begin = neighbours + offsets[j];
            const int* end = neighbours + offsets[j + 1];
            // A point with an empty neighbour range stays put, which is how a caller can hold a
            // point fixed.
            if (begin >= end)
                continue;
            double* p = points + 3 * static_cast<std::size_t>(j);
            double mean[3];
            if (!neighbourMean(points, p, begin, end, weighted, mean))
                continue;
            // The mean covers all three coordinates, but only the chosen ones are applied and
            // counted as movement. The change must be taken before the old value is overwritten.
            for (int k = first; k < first + moved; ++k) {
                const double change = mean[k] - p[k];
                movement += change * change;
                p[k] = mean[k];
            }
        }
        if (movement < threshold)
            break;
    }
    return 0;
}

// Each iteration has three stages: plain Laplace targets, the HC correction of those targets, and
// the copy into q that the next iteration starts from. There is no convergence test, so the full
// number of iterations runs.
int laplaceHCSmoothPoints(int /*type*/, int nodesToMove, const std::vector<int>& /*nodes*/,
                          std::vector<double>& coordinates, std::vector<std::vector<int>> adjacency, double alpha,
                          double beta, double hcScale, int iterations, bool inverseDistance)
{
    char line[256];
    if (hcScale == 0.0) {
        writeChannel3(" \t ..... Running standard Laplace \n");
    } else {
        std::snprintf(line, sizeof line, " \t ..... Running LaplaceHC - Alpha = %g Beta = %g \n", alpha, beta);
        writeChannel3(line);
    }
    if (inverseDistance)
        writeChannel3(" \t ..... Using inverse ditance as weight for Laplace \n");

    const int count = iterations > 0 ? iterations : 4;
    const std::size_t pointCount = coordinates.size() / 3;
    // The count is cut to what both arrays can serve: 10 requested nodes with 8 points and 6 lists
    // move 6. Points past the limit are not moved but still pull as neighbours.
    std::size_t moving = nodesToMove > 0 ? static_cast<std::size_t>(nodesToMove) : 0;
    if (moving > pointCount)
        moving = pointCount;
    if (moving > adjacency.size())
        moving = adjacency.size();
    const bool hc = hcScale > 0.0;

    // Kept unchanged through the run, since the alpha term refers to the input positions and not
    // to those of the last iteration.
    const std::vector<double> original(coordinates);
    std::vector<double> q(coordinates);
    std::vector<double> next(coordinates);
    std::vector<double> b(hc ? coordinates.size() : 0, 0.0);
    std::vector<unsigned char> smoothed(moving, 0);

    for (int k = 0; k < count; ++k) {
        // Laplace targets (and HC differences) from the positions at the
        // start of the step.
        for (std::size_t i = 0; i < moving; ++i) {
            const std::vector<int>& ring = adjacency[i];
            double* target = next.data() + 3 * i;
            const double* qi = q.data() + 3 * i;
            smoothed[i] = !ring.empty() &&
                          neighbourMean(q.data(), qi, ring.data(), ring.data() + ring.size(), inverseDistance, target);
            if (!smoothed[i]) {
                target[0] = qi[0];
                target[1] = qi[1];
                target[2] = qi[2];
            }
            if (hc) {
                // Measures how far the target strayed from a blend of input and current position.
                // With alpha 0.5, input 0, current 1 and target 2, the difference is 2 - 0.5 =
                // 1.5.
                for (int c = 0; c < 3; ++c)
                    b[3 * i + c] = smoothed[i] ? target[c] - (alpha * original[3 * i + c] + (1.0 - alpha) * qi[c]) : 0.0;
            }
        }
        // Needs a loop of its own, because it reads the differences of the neighbours and these
        // must all be ready first.
        if (hc) {
            for (std::size_t i = 0; i < moving; ++i) {
                if (!smoothed[i])
                    continue;
                const std::vector<int>& ring = adjacency[i];
                double meanB[3] = {0.0, 0.0, 0.0};
                for (int n : ring) {
                    const std::size_t m = static_cast<std::size_t>(n);
                    // Neighbours that did not move add nothing to the sum but still count in the
                    // divisor: with 2 smoothed ones out of 4 and a sum of 3, the mean is 0.75.
                    if (m < moving && smoothed[m])
                        for (int c = 0; c < 3; ++c)
                            meanB[c] += b[3 * m + c];
                }
                for (int c = 0; c < 3; ++c) {
                    // Continuing with a difference of 1.5, beta 0.5 and a neighbour mean of 1 give
                    // d = 1.25, so a scale of 1 takes the target from 2 back to 0.75.
                    const double d = beta * b[3 * i + c] + (1.0 - beta) * meanB[c] / static_cast<double>(ring.size());
                    next[3 * i + c] -= hcScale * d;
                }
            }
        }
        double residual = 0.0;
        for (std::size_t i = 0; i < moving; ++i)
            for (int c = 0; c < 3; ++c) {
                // Taken after the correction and before q is overwritten, so it is the real step
                // of this iteration. It is only reported.
                const double change = next[3 * i + c] - q[3 * i + c];
                residual += change * change;
            }
        for (std::size_t i = 0; i < moving; ++i)
            for (int c = 0; c < 3; ++c)
                q[3 * i + c] = next[3 * i + c];
        std::snprintf(line, sizeof line, " \t ..... iter = %d nNodesToMove = %d dResidualMeanSquared = %g  \n", k,
                      nodesToMove, residual);
        writeChannel3(line);
    }
    coordinates = q;
    return 0;
}

// Fixed values take part as neighbours, so they spread into the free ones while staying constant
// themselves. The points do not move, so the weights are the same in each pass.
int laplaceSmoothValues(int /*context*/, const std::vector<double>& points, const std::vector<int>& fixed,
                        std::vector<double>& values, const std::vector<std::vector<int>>& adjacency, int passes,
                        bool inverseDistance)
{
    const std::size_t n = values.size();
    // A fixed list as long as the values is taken to cover them all, so nothing is left to smooth.
    if (fixed.size() == n)
        return 0;
    const double threshold = static_cast<double>(n) * 1e-4;
    // Starts as a copy so that values skipped below, for want of neighbours or weight, carry over
    // unchanged.
    std::vector<double> next(values);
    for (int pass = 0; pass < passes; ++pass) {
        double residual = 0.0;
        for (std::size_t j = 0; j < n && j < adjacency.size(); ++j) {
            const std::vector<int>& ring = adjacency[j];
            if (ring.empty())
                continue;
            double sum = 0.0, total = 0.0;
            for (int m : ring) {
                const double w = inverseDistance ? inverseDistanceWeight(points.data() + 3 * j,
                                                                         points.data() + 3 * static_cast<std::size_t>(m))
                                                 : 1.0;
                sum += w * values[static_cast<std::size_t>(m)];
                total += w;
            }
            if (!(total > 0.0))
                continue;  // every neighbour on the point: keep the value
            next[j] = sum / total;
            const double change = next[j] - values[j];
            residual += change * change;
        }
        // Undoes the averaging for the fixed values before the pass is committed. Indices outside
        // the array are ignored.
        for (int f : fixed)
            if (f >= 0 && static_cast<std::size_t>(f) < n)
                next[static_cast<std::size_t>(f)] = values[static_cast<std::size_t>(f)];
        // Committed before the test, so the pass that meets the threshold still counts.
        values = next;
        if (residual < threshold)
            break;
    }
    return 0;
}
