// Boundary loops of the point-based mesher cleaned and smoothed in the
// parameter plane before they are triangulated: points where a loop turns
// back are removed, each loop is faired by local polynomial fits over
// windows that follow from its length and the face's element size, and the
// loops are checked before they reach the generator.
#include "qorSurfacePointBasedMesher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "CaeQor_DiscreteEdgeAnalysis.h"
#include "I2DLinMeshGen.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "PlanarDebugDisplay.h"
#include "PlanarLoopTools.h"
#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"
#include "qorFaceEntityLists.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Lengths at or below this value count as zero: the fit length, the spacing and the cap from the
// parameters are tested against it.
constexpr double kLoopEps = 2.220446049250313e-16;
constexpr int kEliminationRounds = 100;
constexpr double kDiscontinuityLow = -1.1;
constexpr double kDiscontinuityHigh = -1e-10;
constexpr double kFitShare = 0.1;
constexpr int kFitDegree = 2;
constexpr int kSmoothingPasses = 3;
constexpr int kFallbackWindow = 21;
constexpr int kMinimumWindow = 5;
// Up to this window length the schedule shrinks by a divisor of 3; above it the divisor grows with
// the window.
constexpr int kLargestSingleDivisor = 61;
constexpr int kLastWindowLimit = 14;
// Windows longer than this cover any loop anyway.
constexpr double kWindowCeiling = 1e9;

// Raises a window to at least 5 points and then to the next odd number: 3 gives 5, 12 gives 13, 9
// stays. The value must fit an int, which is why computeSmoothingSchedule caps its ratio before
// calling.
int oddWindow(long long value)
{
    value = std::max<long long>(value, kMinimumWindow);
    if (value % 2 == 0)
        ++value;
    return static_cast<int>(value);
}

// The closed perimeter of a loop in the parameter plane.
double loopPerimeter(const std::vector<double>& u, const std::vector<double>& v)
{
    const size_t n = u.size();
    double length = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // The index wraps, so the last point is joined to the first; a single point gives length
        // 0.
        const size_t j = (i + 1) % n;
        length += std::hypot(u[j] - u[i], v[j] - v[i]);
    }
    return length;
}

// Packs the pairs as x, y, z triples with z left at 0, the layout in which DiscreteEdgeAnalysis is
// given its points.
std::vector<double> planePoints(const std::vector<double>& u, const std::vector<double>& v)
{
    std::vector<double> points(3 * u.size(), 0.0);
    for (size_t i = 0; i < u.size(); ++i) {
        points[3 * i] = u[i];
        points[3 * i + 1] = v[i];
    }
    return points;
}

}  // namespace

// Reads the face's loops, has them smoothed and passes the survivors to the generator, loop 0 as
// the outer loop and later ones as inner loops. A null argument returns 0 with nothing done, a
// loop that fails a check returns 1, and a code thrown inside becomes the return value. The
// generator may already hold earlier loops when a later one is rejected.
int qorSurfacePointBasedMesher::setSmoothedBoundaryLoops(IMeshFace* face, I2DLinMeshGen* generator,
                                                         const MedialAxisGenerationParameters& parameters)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    const int faceId = face->queryAppId();
    try {
        double h = 0.0;
        face->queryElementSize(&h);
        generator->setElementShape(3, &h);

        std::vector<std::vector<int>> ids;
        std::vector<std::vector<double>> u;
        std::vector<std::vector<double>> v;
        for (IMeshLoop* loop : qorFaceLists::loops(face)) {
            ids.emplace_back();
            u.emplace_back();
            v.emplace_back();
            // A loop without points ends the work on the face; the catch block below turns the
            // thrown integer into the return code.
            if (readDiscretePoints(loop, ids.back(), u.back(), v.back()) < 1)
                throw 28;
        }

        smoothLoops(ids, u, v, parameters, h, faceId);
        if (ids.empty()) {
            qorLogPrintf("Face %d: all loops were collapsed\n", faceId);
            return 1;
        }

        generator->setNumInnerLoops(static_cast<int>(ids.size()) - 1);
        std::vector<double> sizes;
        for (size_t i = 0; i < ids.size(); ++i) {
            const int n = static_cast<int>(ids[i].size());
            if (n == 0) {
                if (i == 0) {
                    qorLogPrintf("No point found in the outer loop\n");
                    return 1;
                }
                continue;
            }
            displayPoints2D(n, ids[i].data(), u[i].data(), v[i].data(), 0, 0);
            // The checks look at the smoothed points, because fairing moves them and can bring two
            // together or make sides cross.
            if (hasCoincidentPoints2D(n, u[i].data(), v[i].data()) != 0) {
                qorLogPrintf("Coincident points found in a loop\n");
                return 1;
            }
            if (mutPolygonSelfIntersects(n, ids[i].data(), u[i].data(), v[i].data())) {
                qorLogPrintf("Intersection found in a loop\n");
                return 1;
            }
            // Inner loops are turned counter-clockwise as well as the outer one. The ids go into
            // the call with the coordinates, so that both stay in step.
            if (!mutIsPolygonCCW(n, u[i].data(), v[i].data()))
                mutOrientPolygonCCW(n, ids[i].data(), u[i].data(), v[i].data(), nullptr);
            sizes.assign(static_cast<size_t>(n), h);
            const int taken =
                i == 0 ? generator->setOuterLoop(n, nullptr, u[i].data(), v[i].data(), sizes.data(), 0, 0, 0)
                       : generator->addInnerLoop(n, nullptr, u[i].data(), v[i].data(), sizes.data(), 0, 0, 0, 0, 0);
            if (taken != 0)
                throw taken;
        }
    } catch (...) {
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        return qorCodeOfCurrentException();
    }
    return 0;
}

// Runs three passes over the loops, editing ids and coordinates in place. Fairing moves points but
// keeps their number; points and loops disappear in eliminateDiscontinuities, so the loop count
// may be smaller on return and can reach 0.
void qorSurfacePointBasedMesher::smoothLoops(std::vector<std::vector<int>>& loops,
                                             std::vector<std::vector<double>>& u,
                                             std::vector<std::vector<double>>& v,
                                             const MedialAxisGenerationParameters& parameters, double spacing,
                                             int faceId)
{
    eliminateDiscontinuities(kEliminationRounds, kDiscontinuityHigh, loops, u, v, faceId);
    const double maxFit = parameters.dMaxFitLength;
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        for (size_t i = 0; i < loops.size(); ++i) {
            const int f = static_cast<int>(u[i].size());
            if (f <= 0)
                continue;
            // A fit spans a tenth of the perimeter unless dMaxFitLength is smaller: a perimeter of
            // 200 gives 20, and a cap of 10 brings that to 10. The perimeter is measured anew in
            // each pass, since fairing changes it.
            const double edgeBased = kFitShare * loopPerimeter(u[i], v[i]);
            double fit = edgeBased;
            if (maxFit > kLoopEps) {
                fit = std::min(edgeBased, maxFit);
                qorLogPrintf("Max fit length will be %f, minimum between\n  - %f\n  - edge length based criterion %f\n",
                             fit, maxFit, edgeBased);
            }
            std::vector<double> points = planePoints(u[i], v[i]);
            // The first window that fails ends the schedule for this loop in this pass; the points
            // are copied back in either case.
            for (int window : computeSmoothingSchedule(fit, spacing))
                if (!DiscreteEdgeAnalysis::fairPolyline(f, kFitDegree, 1, points.data(), true, window))
                    break;
            for (size_t k = 0; k < static_cast<size_t>(f); ++k) {
                u[i][k] = points[3 * k];
                v[i][k] = points[3 * k + 1];
            }
        }
        // Fairing can create new turning points, so the search runs again before the next pass or
        // the final checks.
        eliminateDiscontinuities(kEliminationRounds, kDiscontinuityHigh, loops, u, v, faceId);
    }
}

// Searches a loop for turning vertices, removes those found together and searches again, because
// the neighbours of a removed point form new corners. It stops when nothing is found, the search
// fails or the round limit is reached, so a loop may leave with turning points still in it.
void qorSurfacePointBasedMesher::eliminateDiscontinuities(int rounds, double upperBound,
                                                          std::vector<std::vector<int>>& loops,
                                                          std::vector<std::vector<double>>& u,
                                                          std::vector<std::vector<double>>& v, int faceId)
{
    const double window[2] = {kDiscontinuityLow, upperBound};
    std::vector<int32_t> found;
    std::vector<char> dropped;
    for (size_t i = 0; i < loops.size(); ++i) {
        if (u[i].empty())
            continue;
        int round = 0;
        while (true) {
            const int n = static_cast<int>(u[i].size());
            const std::vector<double> points = planePoints(u[i], v[i]);
            const bool searched = DiscreteEdgeAnalysis::findTurningVertices(n, points.data(), true, window, found);
            qorLogPrintf("Face %d, discontinuities elimination iter %d: ", faceId, round);
            if (!searched) {
                qorLogPrintf("identification of discontinuities failed\n");
                break;
            }
            if (found.empty()) {
                qorLogPrintf("no discontinuity\n");
                break;
            }
            const int k = static_cast<int>(found.size());
            // A polygon needs three points. With 5 points and 3 found only 2 would remain, so the
            // whole loop is emptied and dropped at the end.
            if (n - k < 3) {
                qorLogPrintf("too many discontinuity: %d for %d points, suppressing loop\n", k, n);
                loops[i].clear();
                u[i].clear();
                v[i].clear();
                break;
            }
            qorLogPrintf("eliminating %d discontinuities\n", k);
            dropped.assign(static_cast<size_t>(n), 0);
            // Marking by index lets a repeated entry count once and skips an index outside the
            // loop.
            for (int32_t index : found)
                if (index >= 0 && index < n)
                    dropped[static_cast<size_t>(index)] = 1;
            size_t kept = 0;
            for (size_t p = 0; p < static_cast<size_t>(n); ++p) {
                if (dropped[p] != 0)
                    continue;
                // Points are compacted in place, which works because kept is never ahead of p. The
                // id list has its own bound, as it may be shorter than the coordinates.
                if (p < loops[i].size())
                    loops[i][kept] = loops[i][p];
                u[i][kept] = u[i][p];
                v[i][kept] = v[i][p];
                ++kept;
            }
            loops[i].resize(std::min(loops[i].size(), kept));
            u[i].resize(kept);
            v[i].resize(kept);
            ++round;
            if (round >= rounds)
                break;
        }
    }
    // Loops left without points go; the others keep their order.
    size_t kept = 0;
    for (size_t i = 0; i < loops.size(); ++i) {
        if (u[i].empty())
            continue;
        // Without this test a loop already in its place would be moved onto itself and could lose
        // its contents.
        if (kept != i) {
            loops[kept] = std::move(loops[i]);
            u[kept] = std::move(u[i]);
            v[kept] = std::move(v[i]);
        }
        ++kept;
    }
    loops.resize(kept);
    u.resize(kept);
    v.resize(kept);
}

std::vector<int> qorSurfacePointBasedMesher::computeSmoothingSchedule(double fitLength, double spacing)
{
    std::deque<int> schedule;
    // Written as negated comparisons so that a NaN also takes the single fallback window.
    if (!(fitLength > kLoopEps) || !(spacing > kLoopEps)) {
        schedule.push_back(kFallbackWindow);
    } else {
        // Capped while still a double, because converting a huge ratio to an integer would
        // overflow.
        const double ratio = std::min(std::ceil(fitLength / spacing), kWindowCeiling);
        const int d = oddWindow(static_cast<long long>(ratio));
        schedule.push_back(d);
        int q = 3;
        // For a window of 101, 101 / 5 = 20 and its root rounds up to 5. The windows then shrink
        // 101, 21, 5, giving the schedule 5 21 101 21 5.
        if (d > kLargestSingleDivisor)
            q = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(d / 5))));
        int e = d;
        // The divisor is at least 3, so the window shrinks on each turn until it is 14 or less,
        // even with the rounding up in oddWindow.
        while (e > kLastWindowLimit) {
            e = oddWindow(e / q);
            schedule.push_front(e);
            schedule.push_back(e);
        }
    }
    std::string text = "Will smooth " + std::to_string(schedule.size()) + " times with these number of points:";
    for (int window : schedule)
        text += " " + std::to_string(window);
    text += "\n";
    qorLogWrite(1, text.c_str());
    return std::vector<int>(schedule.begin(), schedule.end());
}
