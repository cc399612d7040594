// Corner selection for mapped meshing of a closed loop in the parameter plane.
#include "qorLoopCornerSelection.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "IMeshFace.h"
#include "mutAngles.h"
#include "mutElementMeasures.h"
#include "mutPolygonOrientation.h"
#include "mutSortHelpers.h"
#include "qorFaceMapCorners.h"
#include "qorMeshToolFactory.h"
#include "qorShellMetrics.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Used as a relative bound: against the squared perimeter for areas, times the perimeter for
// distances, and directly for ratios.
constexpr double kSmall = 1.1920928955078125e-7;  // 2^-23
constexpr int kNoMemory = 28;

// The four-element subsets of five and of six candidates, lexicographic.
constexpr int kChoicesOfFive[5][4] = {{0, 1, 2, 3}, {0, 1, 2, 4}, {0, 1, 3, 4}, {0, 2, 3, 4}, {1, 2, 3, 4}};
// Row order affects the result, because chooseBestFour gives a tie to the later row. Entries
// ascend within a row, so the chosen corners keep the candidates' order.
constexpr int kChoicesOfSix[15][4] = {{0, 1, 2, 3}, {0, 1, 2, 4}, {0, 1, 2, 5}, {0, 1, 3, 4}, {0, 1, 3, 5},
                                      {0, 1, 4, 5}, {0, 2, 3, 4}, {0, 2, 3, 5}, {0, 2, 4, 5}, {0, 3, 4, 5},
                                      {1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}, {1, 3, 4, 5}, {2, 3, 4, 5}};

// Corner angle at point i of the closed loop.
double cornerAngle(int n, const double* u, const double* v, int i)
{
    const int prev = i == 0 ? n - 1 : i - 1;
    const int next = i == n - 1 ? 0 : i + 1;
    const double a[2] = {u[prev], v[prev]}, p[2] = {u[i], v[i]}, b[2] = {u[next], v[next]};
    // Required by the call; only the angle is used.
    double bisector[2] = {0.0, 0.0};
    return mutAngleAndBisector2D(a, p, b, bisector);
}

double loopPerimeter(int n, const double* u, const double* v)
{
    double length = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        length += std::hypot(u[j] - u[i], v[j] - v[i]);
    }
    return length;
}

// The face's loop with the corners' points, boundary midpoints and the
// centre Q, shared by both scores.
struct CornerQuad {
    // The loop as read from the face, not the arrays a caller of the corner search passes in.
    std::vector<double> u, v;
    double area = 0.0;
    double P[4][2] = {};
    double M[4][2] = {};  // M01, M12, M23, M30
    double Q[2] = {0.0, 0.0};
};

// The two bad outcomes differ in reach: ZeroScore leaves the choice in the contest with score 0,
// while Failed makes chooseBestFour stop and keep the candidates as they are.
enum class Setup { Ready, ZeroScore, Failed };

// Reads the face's boundary and builds the corner quad; Failed with *code
// set when the face gives no loop, ZeroScore when the choice scores 0.
Setup setUpCornerQuad(IMeshFace* face, const int corners[4], CornerQuad& q, int* code)
{
    int n = 0, indexCount = 0;
    std::vector<int> ids, index;
    *code = faceBoundaryPoints2D(face, &n, ids, q.u, q.v, &indexCount, index);
    if (*code != 0)
        return Setup::Failed;
    if (n < 1) {
        *code = 1;
        return Setup::Failed;
    }
    // Degenerate loops measured against the loop's own size.
    q.area = signedPolygonArea2D(static_cast<unsigned>(n), q.u.data(), q.v.data(), 1);
    const double perimeter = loopPerimeter(n, q.u.data(), q.v.data());
    // Area and squared perimeter scale alike, so the test does not depend on the unit. A unit
    // square has area 1 against a bound of about 1.9e-6. Loops of negative signed area fail too,
    // and the negated comparisons also catch NaN.
    if (!(perimeter > 0.0) || !std::isfinite(perimeter) || !(q.area > kSmall * perimeter * perimeter))
        return Setup::ZeroScore;
    int point[4];
    for (int k = 0; k < 4; ++k) {
        // A corner is a position in the face's index list, which in turn gives the point in u and
        // v; both steps are range-checked before use.
        if (corners[k] < 0 || corners[k] >= indexCount || index[corners[k]] < 0 || index[corners[k]] >= n)
            return Setup::ZeroScore;
        point[k] = index[corners[k]];
        q.P[k][0] = q.u[point[k]];
        q.P[k][1] = q.v[point[k]];
    }
    // M[k] halves the boundary from corner k to the next by length, and the last side wraps to
    // corner 0. The corners must therefore come in loop order, or the sides would overlap.
    for (int k = 0; k < 4; ++k) {
        const int status = boundaryArcMidpoint(n, q.u.data(), q.v.data(), point[k], point[(k + 1) % 4], q.M[k]);
        if (status != 0) {
            *code = status;
            return Setup::Failed;
        }
    }
    // The centre of a transfinite patch: half the sum of the midpoints less a quarter of the sum
    // of the corners. For the unit square both sums are (2, 2), so Q = (1, 1) - (0.5, 0.5) = (0.5,
    // 0.5).
    for (int c = 0; c < 2; ++c)
        q.Q[c] = (q.M[0][c] + q.M[1][c] + q.M[2][c] + q.M[3][c]) / 2.0 -
                 (q.P[0][c] + q.P[1][c] + q.P[2][c] + q.P[3][c]) / 4.0;
    int status = 0;
    // Strongly curved sides can push Q out of the loop; the four sub-quadrilaterals would then not
    // divide the region.
    if (mutPointInPolygon2D(q.Q[0], q.Q[1], n, q.u.data(), q.v.data(), kSmall * perimeter, &status) != 1 ||
        status != 0)
        return Setup::ZeroScore;
    return Setup::Ready;
}

// The four sub-quadrilaterals (P0, M01, Q, M30), (M01, P1, M12, Q),
// (Q, M12, P2, M23), (M30, Q, M23, P3) as eight coordinates each.
void subQuads(const CornerQuad& q, double quads[4][8])
{
    // Each quadrilateral runs round in the same sense as the loop, so their orientations agree
    // with it.
    const double* corners[4][4] = {{q.P[0], q.M[0], q.Q, q.M[3]},
                                   {q.M[0], q.P[1], q.M[1], q.Q},
                                   {q.Q, q.M[1], q.P[2], q.M[2]},
                                   {q.M[3], q.Q, q.M[2], q.P[3]}};
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j) {
            quads[k][2 * j] = corners[k][j][0];
            quads[k][2 * j + 1] = corners[k][j][1];
        }
}

// Scores every choice of four of the m candidates and writes the best four
// into the first entries; a failing score leaves the candidates alone.
template <class Score>
void chooseBestFour(int m, int* candidates, double* best, Score score)
{
    // For other counts *best is not written either, which is why the callers set it to 0 first.
    if (m != 5 && m != 6)
        return;
    const int (*choices)[4] = m == 5 ? kChoicesOfFive : kChoicesOfSix;
    const int numChoices = m == 5 ? 5 : 15;
    double scores[15] = {};
    double bestSeen = 0.0;
    for (int c = 0; c < numChoices; ++c) {
        int four[4];
        for (int k = 0; k < 4; ++k)
            four[k] = candidates[choices[c][k]];
        double value = 0.0;
        // One failure ends the whole selection; *best then reports the highest score seen up to
        // that point.
        if (score(c, four, &value) != 0) {
            if (best)
                *best = bestSeen;
            return;
        }
        scores[c] = value;
        bestSeen = std::max(bestSeen, value);
    }
    // The best score wins, the later choice among equal scores.  Scores
    // within a relative 1e-9 of the best count as equal, so that rounding
    // (which moves with the model's unit) cannot pick between mirror-image
    // choices of a symmetric loop.
    const double tie = bestSeen * (1.0 - 1e-9);
    // If every score is 0, the tie limit is 0 as well and the last row wins: candidates 1, 2, 3, 4
    // of five.
    int chosen = 0;
    for (int c = 0; c < numChoices; ++c)
        if (scores[c] >= tie)
            chosen = c;
    int original[6];
    std::copy(candidates, candidates + m, original);
    // Only the first four entries are rewritten. With candidates a, b, c, d, e the choice {0, 1,
    // 3, 4} leaves a, b, d, e, e, so the list is no longer a set of distinct candidates.
    for (int k = 0; k < 4; ++k)
        candidates[k] = original[choices[chosen][k]];
    if (best)
        *best = bestSeen;
}

}  // namespace

// Collects points whose corner angle lies within the limits, widening them to 0 to 180 degrees if
// fewer than four qualify, then reduces the candidates to four by angle order or by score. Answers
// 1 with the corners in loop order, or 0 with corners untouched.
int findLoopCornersByAngle(IMeshFace* face, int n, const double* u, const double* v, const double limits[2],
                           int corners[4], int* straightCorner, int allowScored)
{
    if (straightCorner)
        *straightCorner = -1;
    if (n < 4 || u == nullptr || v == nullptr || limits == nullptr || corners == nullptr)
        return 0;
    try {
        std::vector<int> candidates;
        std::vector<double> keys;
        candidates.reserve(static_cast<size_t>(n));
        keys.reserve(static_cast<size_t>(n));
        int nearStraight = 0;
        int straight = -1;
        for (int scan = 0; scan < 2; ++scan) {
            const double lower = scan == 0 ? limits[0] : 0.0;
            const double upper = scan == 0 ? limits[1] : 180.0;
            candidates.clear();
            keys.clear();
            for (int i = 0; i < n; ++i) {
                const double g = cornerAngle(n, u, v, i);
                // Both limits are inclusive. A loop of exactly four points takes them all,
                // whatever their angles.
                if (!((lower <= g && g <= upper) || n == 4))
                    continue;
                candidates.push_back(i);
                keys.push_back(std::fabs(g));
                // Counts as straight within one degree: 179.2 does, 178.5 does not.
                if (std::fabs(g - 180.0) <= 1.0) {
                    ++nearStraight;
                    straight = i;
                }
            }
            if (nearStraight > 1)
                straight = -1;
            if (candidates.size() >= 4)
                break;
            if (scan == 1) {
                if (straightCorner)
                    *straightCorner = straight;
                return 0;
            }
        }
        if (straightCorner)
            *straightCorner = straight;
        const int k = static_cast<int>(candidates.size());
        bool scored = allowScored != 0;
        // When no candidate lies strictly between 15 and 165 degrees, angles say little about
        // which four are the corners, so scoring is used even if the caller did not allow it.
        if (k > 4 && std::none_of(keys.begin(), keys.end(), [](double g) { return g > 15.0 && g < 165.0; }))
            scored = true;
        // Only five or six candidates can be scored, as choice tables exist just for these. Six
        // with scoring on stay six; seven are cut to four by angle order.
        const int m = (k == 5 || k == 6) && scored ? k : 4;
        mutSortByKeys(k, keys.data(), candidates.data());
        // The angle sort broke the loop order, which the arcs between corners depend on; sorting
        // the kept indices restores it. Without a face, or after a failed score, the first four in
        // this order become the corners.
        mutSortInts(m, candidates.data());
        if (m > 4 && face != nullptr) {
            double best = 0.0;
            computeLoopCornerData(face, m, u, v, candidates.data(), &best);
        }
        std::copy_n(candidates.begin(), 4, corners);
        return 1;
    } catch (...) {
        // Exceptions this helper does not pass on end as the ordinary answer 0.
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
}

// The coordinates are not needed, since each score reads the boundary from the face again.
void computeLoopCornerData(IMeshFace* face, int m, const double* /*u*/, const double* /*v*/, int* candidates,
                           double* best)
{
    if (best)
        *best = 0.0;
    if (candidates == nullptr)
        return;
    chooseBestFour(m, candidates, best, [face](int, const int four[4], double* value) {
        return scoreCornerChoiceByJacobian(face, four, value);
    });
}

// Harmonic mean of the four Jacobian ratios, times the agreement of the areas. Answers a nonzero
// code only when the face or a side cannot be evaluated; a poor choice is a success with score 0.
int scoreCornerChoiceByJacobian(IMeshFace* face, const int corners[4], double* score)
{
    *score = 0.0;
    CornerQuad q;
    int code = 0;
    const Setup setup = setUpCornerQuad(face, corners, q, &code);
    if (setup == Setup::Failed)
        return code;
    if (setup == Setup::ZeroScore)
        return 0;
    double quads[4][8];
    subQuads(q, quads);
    double inverseSum = 0.0, areaSum = 0.0;
    for (auto& quad : quads) {
        double values[4], smallest = 0.0, largest = 0.0, area = 0.0, ratio = 0.0;
        quadJacobianRatio2D(quad, 1, values, &smallest, &largest, &area, &ratio);
        // Also keeps the reciprocal below finite: one collapsed quadrilateral rules out the whole
        // choice.
        if (!(ratio > kSmall))
            return 0;
        inverseSum += 1.0 / ratio;
        areaSum += area;
    }
    // Smaller area over larger, so excess and shortfall both lower the score. Ratios 1, 1, 1, 0.5
    // give 4 / 5 = 0.8; with areas 0.9 and 1 the score is 0.72.
    const double agreement = std::min(areaSum, q.area) / std::max(areaSum, q.area);
    *score = 4.0 / inverseSum * agreement;
    return 0;
}

void chooseCornersBySymmetry(IMeshFace* face, int m, int* candidates, const double* values, double* best)
{
    if (best)
        *best = 0.0;
    if (candidates == nullptr)
        return;
    chooseBestFour(m, candidates, best, [&](int choice, const int four[4], double* value) {
        // The positions 0 to 4 add up to 10, so the missing one is 10 less the sum: {0, 1, 3, 4}
        // sums to 8 and leaves out 2. values needs one entry per candidate, in the same order.
        if (m == 5 && values != nullptr) {
            // The one candidate this choice leaves out.
            const int left = 10 - (kChoicesOfFive[choice][0] + kChoicesOfFive[choice][1] +
                                   kChoicesOfFive[choice][2] + kChoicesOfFive[choice][3]);
            // A candidate with a value strictly between 0 and 10 should stay a corner, so leaving
            // it out scores 0.
            if (values[left] > 0.0 && values[left] < 10.0) {
                *value = 0.0;
                return 0;
            }
        }
        return scoreCornerChoiceBySymmetry(face, four, m, value);
    });
}

// The measure depends on m, so scores are comparable only between choices of the same candidate
// count. For counts other than 5 and 6 the score stays 0.
int scoreCornerChoiceBySymmetry(IMeshFace* face, const int corners[4], int m, double* score)
{
    *score = 0.0;
    CornerQuad q;
    int code = 0;
    const Setup setup = setUpCornerQuad(face, corners, q, &code);
    if (setup == Setup::Failed)
        return code;
    if (setup == Setup::ZeroScore)
        return 0;
    // Judges only the line from M12 to M30, which joins sides P1-P2 and P3-P0. The same corners
    // started one place later would be judged across the other pair of sides.
    if (m == 5) {
        const double axis[3] = {0.0, 0.0, 1.0};
        const double P0[3] = {q.P[0][0], q.P[0][1], 0.0}, P1[3] = {q.P[1][0], q.P[1][1], 0.0};
        const double P2[3] = {q.P[2][0], q.P[2][1], 0.0}, P3[3] = {q.P[3][0], q.P[3][1], 0.0};
        const double M12[3] = {q.M[1][0], q.M[1][1], 0.0}, M30[3] = {q.M[3][0], q.M[3][1], 0.0};
        // Angles counter-clockwise on the loop's inner side, so that a line
        // square to both sides gives four right angles.
        double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
        mutAngleAroundAxis(&a0, P1, M12, M30, axis);
        mutAngleAroundAxis(&a1, M30, M12, P2, axis);
        mutAngleAroundAxis(&a2, P3, M30, M12, axis);
        mutAngleAroundAxis(&a3, M12, M30, P0, axis);
        // Compares the two angles on either side of the line at each end. Differences of 20 and 0
        // give d = 10 and the score 0.1.
        double d = (std::fabs(a2 - a3) + std::fabs(a0 - a1)) / 2.0;
        if (d < kSmall)
            d = 0.001;
        *score = 1.0 / d;
    } else if (m == 6) {
        double quads[4][8];
        subQuads(q, quads);
        double quality[4] = {0.0, 0.0, 0.0, 0.0};
        for (int k = 0; k < 4; ++k) {
            double corners3[12];
            for (int j = 0; j < 4; ++j) {
                corners3[3 * j] = quads[k][2 * j];
                corners3[3 * j + 1] = quads[k][2 * j + 1];
                corners3[3 * j + 2] = 0.0;
            }
            mutQuadCornerQuality3D(&quality[k], corners3, 1);
        }
        const double mean = (quality[0] + quality[1] + quality[2] + quality[3]) / 4.0;
        double s2 = 0.0;
        for (double value : quality)
            s2 += (value - mean) * (value - mean);
        // The floor keeps the deviation at 0.1 or more, so equal qualities do not divide by zero.
        // Four times 0.8 scores 8; 0.6, 1, 0.6, 1 has the same mean but deviation 0.2 and scores
        // 4.
        s2 = std::max(s2 / 4.0, 0.01);
        *score = mean / std::sqrt(s2);
    }
    return 0;
}

// Finds the point halfway by length along the loop from one point forward to another. Answers 1 on
// a bad index or an arc without length, leaving 9999 in both coordinates.
int boundaryArcMidpoint(int n, const double* u, const double* v, int from, int to, double point[2])
{
    point[0] = 9999.0;
    point[1] = 9999.0;
    if (n < 2 || from < 0 || from >= n || to < 0 || to >= n)
        return 1;
    // Positions along the loop from `from`; `to` at or before it wraps round.
    const int end = to <= from ? to + n : to;
    // Unwrapped positions stay below 2n. With n = 8, from 6 to 2 gives end 10 and visits 6, 7, 0,
    // 1, 2; equal ends go once round the whole loop.
    auto at = [n](int k) { return k % n; };
    double total = 0.0;
    for (int k = from; k < end; ++k)
        total += std::hypot(u[at(k + 1)] - u[at(k)], v[at(k + 1)] - v[at(k)]);
    const double half = total / 2.0;
    double before = 0.0;
    for (int k = from; k < end; ++k) {
        const int a = at(k), b = at(k + 1);
        const double segment = std::hypot(u[b] - u[a], v[b] - v[a]);
        // before never exceeds half here, so a segment that passes this strict test has positive
        // length and the division is sound. Segments 1 and 3 give half 2; the second is entered
        // with before = 1 and f = 1/3.
        if (before + segment > half) {
            const double f = std::min((half - before) / segment, 1.0);
            point[0] = u[a] + f * (u[b] - u[a]);
            point[1] = v[a] + f * (v[b] - v[a]);
            return 0;
        }
        before += segment;
    }
    return 1;
}

// Accepts a loop only if exactly four points qualify as corners, and writes them in loop order.
// Unlike findLoopCornersByAngle, the limits are exclusive and nothing is ranked or scored.
int findFourLoopCorners(int n, const int* /*ids*/, const double* u, const double* v, const double limits[2],
                        int corners[4])
{
    if (n < 1 || u == nullptr || v == nullptr || limits == nullptr || corners == nullptr)
        return 0;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without a factory the mode is 5, which applies the strict rule below.
    const int mode = tools != nullptr ? tools->getMeshingMode() : 5;
    const double lower = limits[0], upper = limits[1];
    int found[4];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const double g = cornerAngle(n, u, v, i);
        // Except in modes 0 and 4, a single angle sharper than the lower limit rejects the whole
        // loop.
        if (mode != 0 && mode != 4 && g < lower)
            return 0;
        const double reflex = 360.0 - g;
        // Corners turning inward count as well: an angle of 270 has the complement 90, and
        // anything between 260 and 280 is accepted.
        if ((lower < g && g < upper) || (reflex > 80.0 && reflex < 100.0)) {
            // A fifth corner settles the answer, and stopping here also keeps found within its
            // four entries.
            if (count == 4)
                return 0;
            found[count++] = i;
        }
    }
    if (count != 4)
        return 0;
    std::copy_n(found, 4, corners);
    return 1;
}

// Orders the three points by the length of the side opposite each. Squared lengths sort the same
// way and need no root. Any loop of three points is accepted; its shape is not judged.
int checkThreeSidedLoop(int n, const double* u, const double* v, int order[3])
{
    if (n != 3)
        return 0;
    auto squared = [u, v](int a, int b) { return (u[b] - u[a]) * (u[b] - u[a]) + (v[b] - v[a]) * (v[b] - v[a]); };
    // Sides (P2, P0), (P0, P1), (P1, P2) and the points opposite them.
    const double keys[3] = {squared(2, 0), squared(0, 1), squared(1, 2)};
    // Entry k is the point not on side k. For (0, 0), (4, 0), (0, 3) the keys are 9, 16, 25,
    // belonging to points 1, 2 and 0.
    int opposite[3] = {1, 2, 0};
    mutSortByKeys(3, keys, opposite);
    std::copy_n(opposite, 3, order);
    return 1;
}
