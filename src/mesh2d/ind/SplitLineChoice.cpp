/*
 * Picks the line along which a region is cut in two: a reflex boundary point as origin and a
 * visible boundary point as target. initSplitSearch must run first, because it sizes the marks and
 * target lists that SplitSearch carries from one step to the next. chooseSplitLine then loops: it
 * finds a reflex point, moves to the middle of the run around it, lists what is visible from there
 * and scores the targets, the lowest cost winning. An origin that yields no usable line is marked
 * visited and the loop goes on, until there is a line, a corner pair or no pass left.
 */
#include "SplitLineChoice.h"

#include <algorithm>
#include <cmath>

#include "Mesh2DContext.h"
#include "PointDistribution.h"
#include "VisibleSplitTargets.h"
#include "mutAngles.h"
#include "qorErrorReport.h"
#include "qor_error.h"

namespace {

constexpr double kDeepAngle = 225.0;       // degrees: chosen at once, and the deep list
constexpr int kManyInnerLoops = 50;        // faces with more holes search deep points first
constexpr double kCuspCosine = 0.9994;     // a spike corner
// About 2 degrees from straight; a reflex point flatter than this ends a run.
constexpr double kStraightCosine = -0.9994;
// At a reflex point this cosine is an interior angle of about 217 degrees.
constexpr double kFlatRunCosine = -0.8;    // short runs this flat are not split from
constexpr double kRunCosineSpread = 0.2;
constexpr double kReflexSine = -1e-6;
constexpr double kStraightReference = -0.99999999999999;
constexpr double kAcceptCost = 1.0;
constexpr double kPerfectCost = 1e-6;
constexpr int kUnreasonableLength = 66;
constexpr const char* kModule = "mesh2d/qor_mg4";

// Removes rounding noise from sines and cosines built from products, so that right and straight
// angles compare exactly: 0.9999995 becomes 1, 0.99999 stays. A NaN fails the three tests and is
// passed through.
double snapUnitValue(double x)
{
    if (std::fabs(x - 1.0) <= 1e-6)
        return 1.0;
    if (std::fabs(x + 1.0) <= 1e-6)
        return -1.0;
    if (std::fabs(x) <= 1e-6)
        return 0.0;
    return x;
}

double interiorAngle(const double* cosAngle, const double* sinAngle, int j)
{
    return mutAngleFromCosine(cosAngle[j], sinAngle[j]);
}

}  // namespace

void initSplitSearch(const Mesh2DContext* context, int n, const double* cosAngle, const double* sinAngle,
                     SplitSearch& search)
{
    search.n = n;
    // One extra entry, so that point k has its mark at element k.
    search.visited.assign(static_cast<std::size_t>(n + 1), 0);
    search.deep.clear();
    if (context->innerLoopCount > kManyInnerLoops)
        for (int j = 1; j <= n; ++j)
            if (interiorAngle(cosAngle, sinAngle, j) > kDeepAngle)
                search.deep.push_back(j);
    // With a deep list the first pass scans that list alone and the second scans all points; the
    // visited marks carry over between them.
    search.passCount = search.deep.empty() ? 1 : 2;
    search.pass = 0;
    search.found = false;
    search.searches = 0;
    search.m = 0;
    const std::size_t cap = static_cast<std::size_t>(std::max(n, 1));
    search.targetLength.assign(cap, 0.0);
    search.targetCosine.assign(cap, 0.0);
    search.targetSine.assign(cap, 0.0);
    search.targetPoint.assign(cap, 0);
}

// Scans the points in order and tracks runs of consecutive reflex points. A larger cosine means a
// sharper reflex corner. r and b are the length and sharpest point of the run in progress, R and a
// those of the longest run accepted so far, and o is the sharpest reflex point met.
int findSplitOrigin(const Mesh2DContext* context, const double* u, const double* v, const double* cosAngle,
                    const double* sinAngle, SplitSearch& search, int* chosen)
{
    const int n = search.n;
    auto prev = [n](int i) { return i == 1 ? n : i - 1; };
    auto next = [n](int i) { return i == n ? 1 : i + 1; };
    *chosen = 0;

    double bestCos = -2.0;
    double runBestCos = -2.0;
    int r = 0, R = 0, a = 0, b = 0, o = 0;
    int atOnce = 0;
    const bool useDeep = !search.deep.empty();
    const int count = useDeep ? static_cast<int>(search.deep.size()) : n;
    for (int index = 0; index < count && atOnce == 0; ++index) {
        const int j = useDeep ? search.deep[static_cast<std::size_t>(index)] : index + 1;
        const int p = prev(j);
        const int p2 = prev(p);
        const int s = next(j);
        bool nonReflex = search.visited[j] != 0 || sinAngle[j] > 0.0;
        if (sinAngle[j] == 0.0 && std::fabs(u[s] - u[p]) > 0.0001 && std::fabs(v[s] - v[p]) > 0.0001)
            nonReflex = true;
        // A spike has sine 0 and may just have been flagged nonReflex, so it must be tested before
        // that flag is used.
        if (sinAngle[j] == 0.0 && cosAngle[j] > kCuspCosine && search.visited[j] != 1) {
            atOnce = j;
            break;
        }
        // The cosine at 225 degrees is about -0.707 and rises from there, so a point taken here
        // passes the flatness test on single points further down.
        if (interiorAngle(cosAngle, sinAngle, j) >= kDeepAngle && search.visited[j] != 1) {
            atOnce = j;
            break;
        }
        if (cosAngle[j] < kStraightCosine || nonReflex) {
            // A run ends here, p being its last point. It replaces the accepted one when at least
            // as long, so the later of two equal runs wins. Runs of one or two points are dropped
            // if flat throughout; longer ones are kept whatever their angles.
            if (r > 0 && r >= R) {
                bool rejected = false;
                if (r == 1)
                    rejected = cosAngle[p] <= kFlatRunCosine;
                else if (r == 2)
                    rejected = cosAngle[p] <= kFlatRunCosine && cosAngle[p2] <= kFlatRunCosine;
                if (rejected) {
                    if (a == 0)
                        search.found = false;
                } else {
                    a = b;
                    R = r;
                }
            }
            r = 0;
            continue;
        }
        search.found = true;
        if (cosAngle[j] >= bestCos) {
            o = j;
            bestCos = cosAngle[j];
        }
        if (r == 0)
            runBestCos = cosAngle[j];
        ++r;
        // Makes rmax at least 1 once a reflex point is met, so that o can be used even if no run
        // was accepted.
        if (R == 0)
            R = 1;
        if (cosAngle[j] >= runBestCos) {
            b = j;
            runBestCos = cosAngle[j];
        }
    }

    int point = 0;
    bool single = false;  // chosen at once or as the best single reflex point
    double c0 = bestCos;
    if (atOnce != 0) {
        point = atOnce;
        single = true;
    } else {
        // A run that reaches point n is not closed by the loop, hence r beside R. If rmax is 2 or
        // more while a is still 0, that open run contains n, and n stands for it.
        const int rmax = std::max(r, R);
        if (rmax == 1) {
            point = o;
            single = true;
        } else if (rmax == 2) {
            if (a > 0 && cosAngle[a] <= kFlatRunCosine) {
                search.found = false;
                point = n;
            } else {
                point = a > 0 ? a : n;
            }
        } else if (rmax > 2) {
            point = a > 0 ? a : n;
        }
    }
    if (point != 0 && single) {
        c0 = cosAngle[point];
        // Outside placement mode 3 a lone point of about 217 degrees or less is not worth a split,
        // and the pass ends without an error.
        if (context->pointPlacementMode != 3 && !(cosAngle[point] > kFlatRunCosine)) {
            point = 0;
            search.found = false;
        }
    }
    // found outlives a single search, so running out of points after a reflex point was met, here
    // or in an earlier search, gives the failure code instead of a quiet end.
    if (point == 0)
        return search.found ? QOR_GENERAL_FAILED : 0;
    if (c0 <= kStraightReference)
        return 0;
    // Quad regions of up to 6 points are left unsplit, except 5 points when triangles are allowed.
    if (context->elementShape == 4 && n <= 6 && !(context->allowTriangles != 0 && n == 5))
        return 0;
    *chosen = point;
    return 0;
}

int splitRunOrigin(const Mesh2DContext* context, const double* cosAngle, const double* sinAngle,
                   const SplitSearch& search, int chosen, bool* cornerPair)
{
    const int n = search.n;
    auto prev = [n](int i) { return i == 1 ? n : i - 1; };
    auto next = [n](int i) { return i == n ? 1 : i + 1; };
    const double cj = cosAngle[chosen];
    // A visited point breaks the run, so the middle returned below is one not yet refused.
    auto extends = [&](int k) {
        return sinAngle[k] < kReflexSine && std::fabs(cosAngle[k] - cj) <= kRunCosineSpread &&
               search.visited[k] == 0;
    };
    int last = chosen;
    for (int k = next(chosen), steps = 1; steps < n && k != chosen && extends(k); k = next(k), ++steps)
        last = k;
    int first = chosen;
    // Stopping at last keeps the two ends from overlapping when the run goes round the whole loop.
    for (int k = prev(chosen), steps = 1; steps < n && k != chosen && k != last && extends(k); k = prev(k), ++steps)
        first = k;

    *cornerPair = false;
    // A sine above -0.5 with a cosine of at most 0 means less than 30 degrees past straight; the
    // next points but one must be within 30 degrees of straight.
    if (context->elementShape != 3 && first == chosen && last == chosen && sinAngle[chosen] > -0.5 &&
        cosAngle[chosen] <= 0.0 && cosAngle[prev(chosen)] > -0.5 && cosAngle[next(chosen)] > -0.5 &&
        cosAngle[prev(prev(chosen))] <= -0.866 && cosAngle[next(next(chosen))] <= -0.866) {
        *cornerPair = true;
        return chosen;
    }
    if (first <= last)
        return (first + last) / 2;
    // The run crosses from n to 1. With n = 10, first = 10 and last = 4 the sum gives 12, which
    // wraps to point 2, the middle of 10, 1, 2, 3, 4.
    int origin = (n + first + last) / 2;
    if (origin > n)
        origin -= n;
    return origin;
}

int chooseSplitTarget(Mesh2DContext* context, int origin, double cj, const double* u, const double* v,
                      const double* size, const double* segLength, const double* cosAngle, const double* sinAngle,
                      const int* nodeId, SplitSearch& search, SplitChoice* choice)
{
    const int n = search.n;
    int error = 0;
    int m = 0;
    collectVisibleTargets(&origin, &n, u, v, segLength, &m, search.targetLength.data(), search.targetCosine.data(),
                          search.targetSine.data(), search.targetPoint.data(), &error);
    if (error != 0)
        return error;
    // Copied now because the refinement below may change the lists and their count.
    search.listedOrigin = origin;
    search.listedCount = m;
    search.listedLength.assign(search.targetLength.begin(), search.targetLength.begin() + std::max(m, 0));
    search.listedPoint.assign(search.targetPoint.begin(), search.targetPoint.begin() + std::max(m, 0));
    error = mg4::qor_RefineVisiblePoints(&origin, &n, u, v, size, &m, search.targetLength.data(),
                                         search.targetCosine.data(), search.targetSine.data(),
                                         search.targetPoint.data(), nodeId);
    if (error != 0)
        return error;
    search.m = m;
    *choice = SplitChoice();
    if (m < 2)
        return 0;

    // Positions are 1-based: position i is entry i - 1.
    int hi = m - 1;
    for (int i = 1; i <= m; ++i)
        if (search.targetSine[static_cast<std::size_t>(i - 1)] < 0.0) {
            hi = i - 1;
            break;
        }
    // The middle range holds targets that leave less than 180 degrees on both sides of the line.
    // For a corner of 240 degrees cj is -0.5, so a target needs a cosine below 0.5: more than 60
    // degrees from the forward side, which leaves under 180 for the rest. If none qualifies, lo is
    // hi + 1 and the range is empty.
    int lo = hi + 1;
    while (lo - 1 >= 2 && search.targetCosine[static_cast<std::size_t>(lo - 2)] < -cj)
        --lo;

    // Positions 2 to m - 1 count; the first and last are left out unless m is 2.
    double shortest = search.targetLength[1];
    for (int i = 3; i <= m - 1; ++i)
        shortest = std::min(shortest, search.targetLength[static_cast<std::size_t>(i - 1)]);
    // The scoring divides by this length.
    if (shortest == 0.0) {
        REPORT_FATAL_ERROR(kModule, kUnreasonableLength, context->faceId, 1);
        return kUnreasonableLength;
    }

    auto evaluate = [&](int first, int last) {
        return evaluateSplitTargets(context, &origin, &n, u, v, size, segLength, cosAngle, sinAngle, &first, &last,
                                    choice, &shortest, nodeId, search.targetLength.data(),
                                    search.targetCosine.data(), search.targetSine.data(),
                                    search.targetPoint.data(), &error);
    };
    // The remaining ranges are scored only while the best cost is above kAcceptCost. choice
    // carries the best from range to range, so scoring a shared end position twice does no harm.
    if (evaluate(lo, hi) != 0)
        return error;
    if (choice->cost > kAcceptCost && evaluate(std::max(lo, hi), m) != 0)
        return error;
    if (choice->cost > kAcceptCost && evaluate(1, std::min(lo, hi)) != 0)
        return error;
    return 0;
}

int chooseSplitLine(Mesh2DContext* context, const double* u, const double* v, const double* size,
                    const double* segLength, const double* cosAngle, const double* sinAngle, const int* nodeId,
                    SplitSearch& search, SplitStep* step, int* origin, SplitChoice* choice)
{
    const int n = search.n;
    *origin = 0;
    *choice = SplitChoice();
    for (;;) {
        int chosen = 0;
        int code = 0;
        // Every search that finds no line marks a point; a search beyond
        // the point count can only repeat an already refused point.
        if (search.searches++ <= n)
            code = findSplitOrigin(context, u, v, cosAngle, sinAngle, search, &chosen);
        if (code != 0)
            return code;
        if (chosen == 0) {
            ++search.pass;
            search.searches = 0;
            if (search.pass < search.passCount) {
                // An empty deep list makes the next pass scan all points.
                search.deep.clear();
                continue;
            }
            *step = SplitStep::PassEnd;
            return 0;
        }
        bool cornerPair = false;
        const int j = splitRunOrigin(context, cosAngle, sinAngle, search, chosen, &cornerPair);
        if (cornerPair) {
            *step = SplitStep::CornerPair;
            *origin = j;
            return 0;
        }
        code = chooseSplitTarget(context, j, cosAngle[chosen], u, v, size, segLength, cosAngle, sinAngle, nodeId,
                                 search, choice);
        if (code != 0)
            return code;
        const int k = choice->target;
        if (k == 0) {
            // The mark goes on the run's middle, not on chosen. A later search may choose the same
            // point again, but its run now stops at j and has another middle.
            search.visited[j] = 1;
            continue;
        }
        // In the deep pass a line must leave more than a quarter of the points on its shorter
        // side. With n = 100, 30 steps give 0.4 and pass, 20 give 0.6 and are refused.
        if (!search.deep.empty() && !(std::fabs(2.0 * std::abs(k - j) - n) / n < 0.5)) {
            search.visited[j] = 1;
            continue;
        }
        *step = SplitStep::Line;
        *origin = j;
        return 0;
    }
}

int evaluateSplitTargets(Mesh2DContext* context, const int* jIn, const int* nIn, const double* u, const double* v,
                         const double* size, const double* segLength, const double* cosAngle,
                         const double* sinAngle, const int* first, const int* last, SplitChoice* choice,
                         const double* shortest, const int* /*nodeId*/, const double* targetLength,
                         const double* targetCosine, const double* targetSine, const int* targetPoint, int* error)
{
    const int j = *jIn;
    const int n = *nIn;
    const int shape = context->elementShape;
    // Both sides must have more boundary segments than this: at least 3 for pure quads, otherwise
    // 2.
    const int shortestSide = (context->allowTriangles != 0 && shape == 4) ? 1 : shape - 2;
    const double angleWeight = shape == 4 ? context->quadAngleWeight / (context->allowTriangles != 0 ? 10.0 : 1.0)
                                          : context->angleWeight;
    *error = 0;
    for (int i = *first; i <= *last; ++i) {
        const int k = targetPoint[i - 1];
        if (k < 1 || k > n)
            continue;
        // Steps forward from j to k: n = 10, j = 8, k = 3 gives 5. For k equal to j it is n, which
        // the next test drops.
        const int F = k - j > 0 ? k - j : n + k - j;
        if (F <= shortestSide || n - F <= shortestSide)
            continue;

        const double H = snapUnitValue(targetCosine[i - 1]);
        const double I = snapUnitValue(targetSine[i - 1]);
        const double J = snapUnitValue(H * cosAngle[j] + I * sinAngle[j]);
        const double L = snapUnitValue(H * sinAngle[j] - I * cosAngle[j]);

        const double O = targetLength[i - 1];
        const int s = k == n ? 1 : k + 1;
        const double du = u[s] - u[k], dv = v[s] - v[k];
        const double wu = u[j] - u[k], wv = v[j] - v[k];
        // segLength[s] is the length of the segment from k to s, so P turns the dot and cross
        // products below into cosine and sine.
        const double P = O * segLength[s];
        if (P == 0.0) {
            *error = QOR_GENERAL_FAILED;
            return *error;
        }
        const double Q = snapUnitValue((wu * du + wv * dv) / P);
        const double R = snapUnitValue((du * wv - wu * dv) / P);
        const double V = snapUnitValue(Q * cosAngle[k] + R * sinAngle[k]);
        const double W = snapUnitValue(Q * sinAngle[k] - R * cosAngle[k]);

        const double A = cornerAnglePenalty(&shape, &J) + cornerAnglePenalty(&shape, &H) +
                         cornerAnglePenalty(&shape, &Q) + cornerAnglePenalty(&shape, &V);

        const double knots[2] = {0.0, 1.0};
        const double sizes[2] = {size[j], size[k]};
        double x = 0.0;
        const int e = countGradedIntervals(2, knots, sizes, O, &x);
        x = std::max(x, 1.0);
        int ePrime = e;
        // Quads alone need an even number of sides, so an odd sum moves e by one towards x. With 4
        // steps, e = 2 and x = 3.4 the sum is 7; e becomes 3 and x 4.4. An e of 0 can only go up,
        // which costs 10 extra.
        if (shape != 3 && context->allowTriangles == 0 && (e + 1 + std::abs(k - j)) % 2 != 0) {
            if (x > e + 1 || e == 0) {
                ePrime = e + 1;
                x += 1.0;
            } else {
                ePrime = e - 1;
                x -= 1.0;
            }
        }
        const double D = std::fabs(1.0 - (ePrime + 1) / x) * context->intervalWeight;
        const double extra = (e == 0 && ePrime != 0) ? 10.0 : 0.0;
        // Absolute, since the first and last positions may be shorter than shortest.
        const double G = std::fabs(O - *shortest) / *shortest;
        const double cost = D * context->intervalTermWeight + A * angleWeight + G * context->sizeWeight + extra;

        // Equal costs go to the later target, and a NaN cost is not taken.
        if (choice->cost >= cost) {
            choice->target = k;
            choice->position = i;
            choice->cost = cost;
            choice->originForwardCos = H;
            choice->originForwardSin = I;
            choice->originRestCos = J;
            choice->originRestSin = L;
            choice->targetForwardCos = Q;
            choice->targetForwardSin = R;
            choice->targetRestCos = V;
            choice->targetRestSin = W;
            if (choice->cost < kPerfectCost)
                return 0;
        }
    }
    return 0;
}

int splitPointSizesUnusable(int count, const double* sizes)
{
    // Written as a negation so that NaN counts as unusable. An empty list gives 0.
    for (int i = 0; i < count; ++i)
        if (!(sizes[i] > 0.0))
            return 1;
    return 0;
}
