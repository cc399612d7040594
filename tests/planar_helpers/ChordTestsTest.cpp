// Chord and corner tests on closed counter-clockwise loops, and the integer
// range search.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "PlanarIntHelpers.h"
#include "PlanarLoopHelpers.h"

namespace {

using Points = std::vector<std::array<double, 2>>;

// Coordinates of a loop with point k at element k (element 0 unused).
struct Loop1 {
    explicit Loop1(const Points& points) : u(points.size() + 1, -99.0), v(points.size() + 1, -99.0)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            u[i + 1] = points[i][0];
            v[i + 1] = points[i][1];
        }
    }
    int n() const { return static_cast<int>(u.size()) - 1; }
    std::vector<double> u, v;
};

const Points kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// A square of side 4 whose top edge dips in a V down to (2, 1); points 3 and
// 9 lie on the sides at height 3, so the chord between them passes the V.
const Points kDippedSquare = {{0, 0}, {4, 0}, {4, 3}, {4, 4}, {2.5, 4}, {2, 1}, {1.5, 4}, {0, 4}, {0, 3}};
// A C opening to the right: its tips are points 3 and 6.
const Points kCShape = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}};

}  // namespace

TEST(FindIntInRange, SearchesOnlyTheGivenPositions)
{
    const int values[] = {4, 7, 9, 7, 2};
    struct Case {
        int first, last, key, result, position;
    };
    const Case cases[] = {
        {1, 5, 7, 0, 2},   // the first match
        {3, 5, 7, 0, 4},   // the range starts after the first match
        {1, 5, 3, 1, -1},  // absent
        {2, 4, 4, 1, -1},  // present only before the range
        {1, 4, 2, 1, -1},  // present only after the range
        {5, 5, 2, 0, 5},
        {4, 3, 7, 1, -1},  // empty range
    };
    for (const Case& c : cases) {
        int position = 0;
        EXPECT_EQ(findIntInRange(values, c.first, c.last, c.key, &position), c.result) << c.first << " " << c.key;
        EXPECT_EQ(position, c.position) << c.first << " " << c.key;
    }
}

TEST(SegmentsIntersect2D, UnboxedFormsParametersEvenForSeparateBoxes)
{
    double s = 0.0, t = 0.0;
    // Separate coordinate ranges: the boxed test stops before forming them.
    EXPECT_FALSE(segmentsIntersect2D(0, 0, 1, 0, 2, -1, 2, 1, &s, &t, 0));
    EXPECT_EQ(t, -1.0);
    EXPECT_FALSE(segmentsIntersect2DUnboxed(0, 0, 1, 0, 2, -1, 2, 1, &s, &t));
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(t, 2.0);
    EXPECT_TRUE(segmentsIntersect2DUnboxed(0, 0, 2, 2, 0, 2, 2, 0, &s, &t));
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(t, 0.5);
}

TEST(DirectionInsideCorner, ConvexReflexStraightAndSpike)
{
    struct Case {
        const char* name;
        std::array<double, 2> P, A, B, D;
        bool inside;
    };
    const Case cases[] = {
        {"convex, inwards", {0, 1}, {0, 0}, {1, 0}, {1, 1}, true},
        {"convex, outwards", {2, -1}, {0, 0}, {1, 0}, {1, 1}, false},
        {"convex, along the incoming side", {-1, 0}, {0, 0}, {1, 0}, {1, 1}, false},
        {"reflex, into the wide side", {2, -1}, {0, 0}, {1, 0}, {1, -1}, true},
        {"reflex, into the notch", {0.5, -1}, {0, 0}, {1, 0}, {1, -1}, false},
        {"straight, to the left", {1, 1}, {0, 0}, {1, 0}, {2, 0}, true},
        {"straight, to the right", {1, -1}, {0, 0}, {1, 0}, {2, 0}, false},
        {"straight, along the line", {3, 0}, {0, 0}, {1, 0}, {2, 0}, false},
        {"spike", {5, -5}, {0, 0}, {1, 0}, {0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(directionInsideCorner(c.P.data(), c.A.data(), c.B.data(), c.D.data(), 1.0, 1e-10), c.inside)
            << c.name;
    // The same corners with sides of 1e-6 and 1e-9 near (1.8, 0), as in a
    // long strip's scaled plane: no corner may pass for straight and let a
    // direction out.
    for (double h : {1e-6, 1e-9}) {
        for (const Case& c : cases) {
            auto at = [h](const std::array<double, 2>& p) { return std::array<double, 2>{1.8 + h * p[0], h * p[1]}; };
            const std::array<double, 2> P = at(c.P), A = at(c.A), B = at(c.B), D = at(c.D);
            EXPECT_EQ(directionInsideCorner(P.data(), A.data(), B.data(), D.data(), 1.0, 1e-10), c.inside)
                << c.name << " at side " << h;
        }
    }
}

TEST(ChordCrossesLoop, ProperCrossingsAndSegmentsAlongTheChord)
{
    struct Case {
        const char* name;
        Points loop;
        int a, b;
        int crosses;
    };
    const Case cases[] = {
        {"diagonal of a convex loop", kUnitSquare, 1, 3, 0},
        {"chord across the V", kDippedSquare, 3, 9, 1},
        {"chord beside the V", kDippedSquare, 1, 6, 0},
        {"chord through a vertex", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, 1, 3, 0},
        {"segment along the chord, same way", {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}}, 1, 4, 1},
        {"segment along the chord, opposite way", {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}}, 4, 1, 0},
        {"segment on the chord's line beyond it", {{0, 0}, {4, 0}, {5, 0}, {6, 0}, {6, 3}, {0, 3}}, 1, 2, 0},
    };
    for (const Case& c : cases) {
        const Loop1 loop(c.loop);
        EXPECT_EQ(chordCrossesLoop(c.a, c.b, loop.n(), loop.u.data(), loop.v.data()), c.crosses) << c.name;
    }
    const Loop1 square(kUnitSquare);
    EXPECT_EQ(chordCrossesLoop(1, 3, 0, square.u.data(), square.v.data()), 0);
    EXPECT_EQ(chordCrossesLoop(1, 5, 4, square.u.data(), square.v.data()), 0);
}

TEST(LoopSegmentsIntersect, AdmissibleChords)
{
    struct Case {
        const char* name;
        Points loop;
        int a, b;
        int admissible;
    };
    const Case cases[] = {
        {"square diagonal", kUnitSquare, 1, 3, 1},
        {"square diagonal, reversed", kUnitSquare, 4, 2, 1},
        {"neighbours", kUnitSquare, 1, 2, 0},
        {"neighbours across the closing side", kUnitSquare, 4, 1, 0},
        {"one point", kUnitSquare, 2, 2, 0},
        {"C tips: the chord leaves the loop", kCShape, 3, 6, 0},
        {"C: chord across the mouth", kCShape, 2, 7, 0},
        {"C: chord inside the lower arm", kCShape, 1, 3, 1},
        {"chord across the V", kDippedSquare, 3, 9, 0},
        {"chord beside the V", kDippedSquare, 1, 6, 1},
    };
    for (const Case& c : cases) {
        const Loop1 loop(c.loop);
        int status = 7;
        EXPECT_EQ(loopSegmentsIntersect(c.a, c.b, loop.n(), loop.u.data(), loop.v.data(), 1.0, &status, 1e-10, 1),
                  c.admissible)
            << c.name;
        EXPECT_EQ(status, 0) << c.name;
    }
    // Only 1-based indexing is known; indices outside the loop are refused.
    const Loop1 square(kUnitSquare);
    int status = 7;
    EXPECT_EQ(loopSegmentsIntersect(1, 3, 4, square.u.data(), square.v.data(), 1.0, &status, 1e-10, 0), 0);
    EXPECT_EQ(loopSegmentsIntersect(0, 2, 4, square.u.data(), square.v.data(), 1.0, &status, 1e-10, 1), 0);
    EXPECT_EQ(loopSegmentsIntersect(2, 5, 4, square.u.data(), square.v.data(), 1.0, &status, 1e-10, 1), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(isInteriorLoopDiagonal(1, 3, 4, square.u.data(), square.v.data(), 1.0, &status, 1e-10, 1), 1);
}

TEST(ChordTouchesLoopPoint, PointsNearTheChordBetweenItsEnds)
{
    // Chord from point 0 (0, 0) to point 1 (4, 0); point 2 is the probe.
    struct Case {
        const char* name;
        std::array<double, 2> probe;
        int probeId;
        bool touches;
    };
    const double tolerance = 1e-3;
    const Case cases[] = {
        {"below half the tolerance", {2, 4e-4}, 12, true},
        {"on the chord", {1, 0}, 12, true},
        {"beyond half the tolerance", {2, 6e-4}, 12, false},
        {"beyond the end", {5, 1e-4}, 12, false},
        {"before the start", {-1, 0}, 12, false},
        {"same node as an end", {2, 1e-4}, 11, false},
    };
    for (const Case& c : cases) {
        const std::vector<double> u = {0, 4, c.probe[0], 2}, v = {0, 0, c.probe[1], 3};
        const std::vector<int> ids = {10, 11, c.probeId, 13};
        EXPECT_EQ(chordTouchesLoopPoint(0, 1, 4, ids.data(), u.data(), v.data(), tolerance), c.touches) << c.name;
        // Without ids only the positions count.
        EXPECT_EQ(isVertexNearSegment(0, 1, 4, nullptr, u.data(), v.data(), tolerance),
                  c.touches || c.probeId == 11)
            << c.name;
    }
    // A chord shorter than 2^-26 has no point on it.
    const std::vector<double> u = {0, 1e-8, 0.5e-8, 2}, v = {0, 0, 0, 3};
    EXPECT_FALSE(chordTouchesLoopPoint(0, 1, 4, nullptr, u.data(), v.data(), tolerance));
}

// The box tree's point-on-chord test answers as the plain scan, chord by
// chord, on a wavy loop (points near many chords) at three scales.
TEST(LoopSegmentTree, PointOnChordAnswersAsThePlainScan)
{
    const int n = 400;
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        std::vector<double> u(n + 1), v(n + 1);
        std::vector<int> ids(n + 1);
        for (int i = 1; i <= n; ++i) {
            const double t = 2.0 * 3.14159265358979323846 * (i - 1) / n;
            const double r = 1.0 + 0.02 * std::sin(37.0 * t);
            u[i] = scale * (3.0 + r * std::cos(t));
            v[i] = scale * r * std::sin(t);
            ids[i] = 1000 + i % 397;  // a few repeated ids
        }
        LoopSegmentTree tree;
        ASSERT_TRUE(tree.build(n, u.data(), v.data()));
        int touching = 0;
        for (int a = 1; a <= n; a += 7) {
            for (int b = 1; b <= n; b += 3) {
                for (double tolerance : {1e-4, 0.05}) {
                    const bool plain = chordTouchesLoopPoint(a - 1, b - 1, n, ids.data() + 1, u.data() + 1,
                                                             v.data() + 1, tolerance * scale);
                    EXPECT_EQ(tree.chordTouchesPoint(a, b, ids.data(), tolerance * scale), plain) << a << " " << b;
                    touching += plain ? 1 : 0;
                }
            }
        }
        EXPECT_GT(touching, 100);
    }
}

// The box tree's chord test answers as the plain scan, on a wavy loop with
// spikes (a point out and straight back) and very short sides at three
// scales; a tree built again on another loop of the same size answers for
// the new loop (nothing it took from the first one stays).
TEST(LoopSegmentTree, ChordTestAnswersAsThePlainScanWithSpikesAndShortSides)
{
    const int n = 360;
    auto makeLoop = [n](double scale, double wave, std::vector<double>& u, std::vector<double>& v) {
        u.assign(n + 1, 0.0);
        v.assign(n + 1, 0.0);
        for (int i = 1; i <= n; ++i) {
            const double t = 2.0 * 3.14159265358979323846 * (i - 1) / n;
            double r = 1.0 + wave * std::sin(23.0 * t);
            if (i % 45 == 0)
                r += 0.3;  // a spike: out to this point and back
            u[i] = scale * (2.0 + r * std::cos(t));
            v[i] = scale * r * std::sin(t);
        }
        for (int i = 10; i <= n; i += 60) {
            // A side of 1e-9 of the loop.
            u[i + 1] = u[i] + 1e-9 * scale;
            v[i + 1] = v[i];
        }
    };
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        std::vector<double> u, v, u2, v2;
        makeLoop(scale, 0.05, u, v);
        makeLoop(scale, -0.12, u2, v2);
        LoopSegmentTree tree;
        ASSERT_TRUE(tree.build(n, u.data(), v.data()));
        int admissible = 0, refused = 0;
        auto compare = [&](const std::vector<double>& pu, const std::vector<double>& pv) {
            for (int a = 1; a <= n; a += 5) {
                for (int b = 1; b <= n; b += 2) {
                    for (double tolerance : {1e-10, 1e-3}) {
                        int plainStatus = 0, treeStatus = 0;
                        const int plain = loopSegmentsIntersect(a, b, n, pu.data(), pv.data(), scale, &plainStatus,
                                                                tolerance, 1);
                        EXPECT_EQ(tree.chordAdmissible(a, b, scale, &treeStatus, tolerance), plain)
                            << a << " " << b << " " << tolerance;
                        EXPECT_EQ(treeStatus, plainStatus);
                        (plain == 1 ? admissible : refused) += 1;
                    }
                }
            }
        };
        compare(u, v);
        ASSERT_TRUE(tree.build(n, u2.data(), v2.data()));
        compare(u2, v2);
        EXPECT_GT(admissible, 1000);
        EXPECT_GT(refused, 1000);
    }
}

namespace {

// The corner test with its three lengths taken first, as written before the
// lengths were taken only on demand: the reference for that shortcut.
bool cornerWithAllLengths(const double P[2], const double A[2], const double B[2], const double D[2], double scale,
                          double tolerance)
{
    const double sideA = std::hypot(A[0] - B[0], A[1] - B[1]);
    const double sideD = std::hypot(D[0] - B[0], D[1] - B[1]);
    const double toward = std::hypot(P[0] - B[0], P[1] - B[1]);
    auto cross = [](double au, double av, double bu, double bv) { return au * bv - av * bu; };
    const double spike = std::min(1e-10, 1e-4 * (sideA + sideD));
    if (std::fabs(D[0] - A[0]) < spike && std::fabs(D[1] - A[1]) < spike)
        return true;
    const double tol1 = std::min(scale * tolerance, tolerance * toward * sideA);
    const double tol2 = std::min(scale * tolerance, tolerance * toward * sideD);
    const double turn = cross(B[0] - A[0], B[1] - A[1], D[0] - B[0], D[1] - B[1]);
    const double c1 = cross(A[0] - P[0], A[1] - P[1], B[0] - P[0], B[1] - P[1]);
    const double c2 = cross(B[0] - P[0], B[1] - P[1], D[0] - P[0], D[1] - P[1]);
    if (std::fabs(c1) <= tol1 && std::fabs(c2) <= tol2)
        return false;
    if (turn >= std::min(1e-10, 1e-4 * sideA * sideD))
        return c1 >= tol1 && c2 >= tol2;
    return !(c1 <= -std::min(1e-10, 1e-4 * toward * sideA) && c2 <= -std::min(1e-10, 1e-4 * toward * sideD));
}

}  // namespace

// The corner test takes the lengths only where their bounds leave the answer
// open: it must answer as the test that takes them first.  Directions at and
// around the tolerance band of each side (the offsets that decide the
// answer), nearly straight corners around the straight bound, spikes around
// their bound, sides of 1e-12 to 1e6, subnormal and huge coordinates, and
// tolerances of 0 to 1e-3, negative and not a number.
TEST(DirectionInsideCorner, LengthsOnDemandAnswerAsAllLengthsFirst)
{
    std::mt19937_64 random(135);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double tolerances[] = {1e-10, 1.1920928955078125e-07, 0.0, 1e-3, -1e-10, std::nan("")};
    const double scales[] = {1.0, 25.0, 1e-6, 1e6};
    const double sizes[] = {1e-12, 1e-7, 1e-3, 1.0, 1e6, 1e-310, 1e149, 1e151};
    long compared = 0, different = 0;
    auto check = [&](const double P[2], const double A[2], const double B[2], const double D[2], double scale,
                     double tolerance) {
        ++compared;
        if (directionInsideCorner(P, A, B, D, scale, tolerance) != cornerWithAllLengths(P, A, B, D, scale, tolerance)) {
            ++different;
            ADD_FAILURE() << "P " << P[0] << " " << P[1] << " A " << A[0] << " " << A[1] << " B " << B[0] << " "
                          << B[1] << " D " << D[0] << " " << D[1] << " scale " << scale << " tolerance "
                          << tolerance;
        }
    };
    for (double h : sizes) {
        for (double scale : scales) {
            for (double tolerance : tolerances) {
                for (int trial = 0; trial < 200; ++trial) {
                    const double B[2] = {h * unit(random), h * unit(random)};
                    const double A[2] = {B[0] + h * unit(random), B[1] + h * unit(random)};
                    double D[2] = {B[0] + h * unit(random), B[1] + h * unit(random)};
                    if (trial % 7 == 0) {  // nearly straight: D beyond B on the line from A
                        const double bend = std::ldexp(unit(random), -20 - static_cast<int>(trial % 40));
                        D[0] = B[0] + (B[0] - A[0]) - bend * (B[1] - A[1]);
                        D[1] = B[1] + (B[1] - A[1]) + bend * (B[0] - A[0]);
                    }
                    if (trial % 11 == 0) {  // a spike: D on or near A
                        const double near = h * std::ldexp(unit(random), -30 - static_cast<int>(trial % 30));
                        D[0] = A[0] + near;
                        D[1] = A[1] - near;
                    }
                    // Directions along each side, offset across it by multiples
                    // of the tolerance band, and random ones.
                    const double* ends[2] = {A, D};
                    for (const double* E : ends) {
                        const double eu = E[0] - B[0], ev = E[1] - B[1];
                        const double length = std::hypot(eu, ev);
                        const double toward = 1.0 + std::fabs(unit(random));
                        const double band = std::min(std::fabs(scale * tolerance), std::fabs(tolerance) * toward * length * length);
                        for (double k : {0.0, 0.5, 0.999, 1.0, 1.001, 1.5, 1.99, 2.0, 2.01, 3.0, -1.0, -1.001, -2.0}) {
                            const double off = length > 0.0 ? k * band / length : 0.0;
                            const double P[2] = {B[0] + toward * eu - off * ev / length,
                                                 B[1] + toward * ev + off * eu / length};
                            check(P, A, B, D, scale, tolerance);
                            const double Q[2] = {B[0] - toward * eu - off * ev / length,
                                                 B[1] - toward * ev + off * eu / length};
                            check(Q, A, B, D, scale, tolerance);
                        }
                    }
                    const double R[2] = {B[0] + h * unit(random), B[1] + h * unit(random)};
                    check(R, A, B, D, scale, tolerance);
                }
            }
        }
    }
    // Coordinates that are not finite.
    const double inf = HUGE_VAL, nan = std::nan("");
    const double odd[][2] = {{inf, 0}, {0, -inf}, {nan, 0}, {0, nan}, {1, 1}, {0, 0}};
    for (const auto& p : odd)
        for (const auto& a : odd) {
            const double B[2] = {0.0, 0.0}, D[2] = {1.0, 0.0};
            check(p, a, B, D, 1.0, 1e-10);
            check(a, B, D, p, 1.0, 1e-10);
        }
    EXPECT_EQ(different, 0) << compared << " compared";
    EXPECT_GT(compared, 1000000);
}

// A corner test at the spike's tip, on a side of 1e-9 and along a side,
// the same at every scale (the bounds are relative to the sides' lengths).
TEST(DirectionInsideCorner, SameAnswerAtEveryScale)
{
    struct Case {
        const char* name;
        std::array<double, 2> P, A, B, D;
    };
    const Case cases[] = {
        {"convex corner, inside", {0.5, 0.5}, {-1, 0}, {0, 0}, {0, 1}},
        {"convex corner, outside", {-0.5, -0.5}, {-1, 0}, {0, 0}, {0, 1}},
        {"reflex corner", {-0.5, -0.5}, {0, -1}, {0, 0}, {-1, 0}},
        {"along the incoming side", {-2, 0}, {-1, 0}, {0, 0}, {0, 1}},
        {"spike", {3, 3}, {1, 0}, {0, 0}, {1, 0}},
        {"short sides", {0.5, 0.5}, {-1e-9, 0}, {0, 0}, {0, 1e-9}},
    };
    for (const Case& c : cases) {
        const bool unit = directionInsideCorner(c.P.data(), c.A.data(), c.B.data(), c.D.data(), 1.0, 1e-10);
        for (double scale : {1e-6, 1e6}) {
            auto scaled = [scale](const std::array<double, 2>& p) { return std::array<double, 2>{scale * p[0], scale * p[1]}; };
            const auto P = scaled(c.P), A = scaled(c.A), B = scaled(c.B), D = scaled(c.D);
            EXPECT_EQ(directionInsideCorner(P.data(), A.data(), B.data(), D.data(), scale, 1e-10), unit)
                << c.name << " at " << scale;
        }
    }
}

// One chord test kept for many chords of a small loop (its side lengths
// and extent taken once) answers as the box tree, which takes its own, and
// as a test made afresh for each chord: on wavy loops with spikes and very
// short sides, of 48 points (lengths kept) and 90 (taken each time), at
// three scales.
TEST(LoopChordTest, KeptForManyChordsAnswersAsTheTreeAndAFreshTest)
{
    for (int n : {48, 90}) {
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << n << " points at " << scale);
            std::vector<double> u(n + 1, 0.0), v(n + 1, 0.0);
            for (int i = 1; i <= n; ++i) {
                const double t = 2.0 * 3.14159265358979323846 * (i - 1) / n;
                double r = 1.0 + 0.08 * std::sin(7.0 * t);
                if (i % 11 == 0)
                    r += 0.4;  // a spike
                u[i] = scale * (2.0 + r * std::cos(t));
                v[i] = scale * r * std::sin(t);
            }
            for (int i = 5; i < n; i += 17) {
                u[i + 1] = u[i] + 1e-9 * scale;  // a side of 1e-9 of the loop
                v[i + 1] = v[i];
            }
            LoopSegmentTree tree;
            ASSERT_TRUE(tree.build(n, u.data(), v.data()));
            LoopChordTest kept(n, u.data(), v.data());
            int admissible = 0, refused = 0;
            for (int a = 1; a <= n; ++a) {
                // Chords from a fixed origin, and now and then one from
                // another point through the same test.
                LoopChordTest fixedAt(n, u.data(), v.data());
                fixedAt.fixOrigin(a);
                for (int b = 1; b <= n; ++b) {
                    for (double tolerance : {1e-10, 1e-3}) {
                        int keptStatus = 0, treeStatus = 0, freshStatus = 0, fixedStatus = 0;
                        const int answer = kept.admissible(a, b, scale, &keptStatus, tolerance);
                        ASSERT_EQ(fixedAt.admissible(a, b, scale, &fixedStatus, tolerance), answer) << a << " " << b;
                        EXPECT_EQ(fixedStatus, keptStatus);
                        if (b % 5 == 0) {
                            int otherStatus = 0, freshOtherStatus = 0;
                            LoopChordTest freshOther(n, u.data(), v.data());
                            ASSERT_EQ(fixedAt.admissible(b, a, scale, &otherStatus, tolerance),
                                      freshOther.admissible(b, a, scale, &freshOtherStatus, tolerance))
                                << b << " " << a;
                        }
                        LoopChordTest fresh(n, u.data(), v.data());
                        ASSERT_EQ(fresh.admissible(a, b, scale, &freshStatus, tolerance), answer) << a << " " << b;
                        ASSERT_EQ(tree.chordAdmissible(a, b, scale, &treeStatus, tolerance), answer)
                            << a << " " << b << " " << tolerance;
                        EXPECT_EQ(keptStatus, treeStatus);
                        EXPECT_EQ(keptStatus, freshStatus);
                        (answer == 1 ? admissible : refused) += 1;
                    }
                }
            }
            EXPECT_GT(admissible, n * 4);
            EXPECT_GT(refused, n * 4);
        }
    }
}

namespace {

// A comb on the integer grid (teeth of width 1, gaps of width 1, depth 3),
// counter-clockwise, 1-based, shifted by offset and scaled: many chords run
// exactly through vertices and along sides, and many boxes of the tree have
// corners exactly on a chord's line.
void makeGridComb(int teeth, double scale, double offset, std::vector<double>& u, std::vector<double>& v)
{
    std::vector<std::array<double, 2>> points;
    points.push_back({0.0, 0.0});
    points.push_back({2.0 * teeth - 1.0, 0.0});
    for (int k = teeth - 1; k >= 0; --k) {
        const double x = 2.0 * k;
        points.push_back({x + 1.0, 4.0});
        points.push_back({x, 4.0});
        if (k > 0) {
            points.push_back({x, 1.0});
            points.push_back({x - 1.0, 1.0});
        }
    }
    u.assign(points.size() + 1, 0.0);
    v.assign(points.size() + 1, 0.0);
    for (size_t i = 0; i < points.size(); ++i) {
        u[i + 1] = scale * (offset + points[i][0]);
        v[i + 1] = scale * (offset + points[i][1]);
    }
}

// A star-shaped loop of random radii (a fixed seed), points of some rays
// repeated on a line, shifted by offset and scaled.
void makeRandomStar(int n, unsigned seed, double scale, double offset, std::vector<double>& u,
                    std::vector<double>& v)
{
    unsigned state = seed;
    auto draw = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    u.assign(static_cast<size_t>(n) + 1, 0.0);
    v.assign(static_cast<size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        const double t = 2.0 * 3.14159265358979323846 * (i - 1) / n;
        const double r = 0.3 + draw();
        u[i] = scale * (offset + r * std::cos(t));
        v[i] = scale * (offset + r * std::sin(t));
    }
    for (int i = 7; i + 2 <= n; i += 29) {
        // Three points on one line through the centre's ray.
        u[i + 1] = 0.5 * (u[i] + u[i + 2]);
        v[i + 1] = 0.5 * (v[i] + v[i + 2]);
    }
}

// Every chord of a loop through the box tree against the plain scan, answer
// and status; counts the admissible and the refused chords, answers how
// many differ (the first few are reported).
int treeChordsAgainstPlainScan(const std::vector<double>& u, const std::vector<double>& v, double scale,
                               int* admissible, int* refused)
{
    const int n = static_cast<int>(u.size()) - 1;
    LoopSegmentTree tree;
    if (!tree.build(n, u.data(), v.data())) {
        ADD_FAILURE() << "no tree";
        return 1;
    }
    int differing = 0;
    for (int a = 1; a <= n; ++a) {
        for (int b = 1; b <= n; ++b) {
            int plainStatus = 0, treeStatus = 0;
            const int plain = loopSegmentsIntersect(a, b, n, u.data(), v.data(), scale, &plainStatus, 1e-10, 1);
            const int fast = tree.chordAdmissible(a, b, scale, &treeStatus, 1e-10);
            if ((fast != plain || treeStatus != plainStatus) && ++differing < 20)
                ADD_FAILURE() << a << " " << b << ": " << fast << " against " << plain;
            (plain == 1 ? *admissible : *refused) += 1;
        }
    }
    return differing;
}

}  // namespace

// The box tree's chord test answers as the plain scan on loops made to defeat
// the box pruning: a grid comb (chords through vertices, along sides, box
// corners exactly on chord lines) and random stars with collinear runs, near
// and far from the origin, at three scales, every chord of the loop.
TEST(LoopSegmentTree, ChordTestAnswersAsThePlainScanOnGridCombsAndRandomStars)
{
    struct Case {
        const char* name;
        int kind;  // 0 comb, 1 star
        int size;
        double offset;
    };
    const Case cases[] = {{"comb", 0, 20, 0.0},     {"comb far", 0, 33, 1e3}, {"star", 1, 90, 0.0},
                          {"star far", 1, 150, 1e4}, {"star small", 1, 64, -3.0}};
    for (const Case& c : cases) {
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << scale);
            std::vector<double> u, v;
            if (c.kind == 0)
                makeGridComb(c.size, scale, c.offset, u, v);
            else
                makeRandomStar(c.size, 17u + static_cast<unsigned>(c.size), scale, c.offset, u, v);
            const int n = static_cast<int>(u.size()) - 1;
            ASSERT_GE(n, 64);
            int admissible = 0, refused = 0;
            EXPECT_EQ(treeChordsAgainstPlainScan(u, v, scale, &admissible, &refused), 0);
            EXPECT_GT(admissible, n);
            EXPECT_GT(refused, n);
        }
    }
}

// A loop of 300,000 points (a tree of 2^16 leaves, its walks deep): the
// chord and point tests through the tree answer as the plain scans, at
// three scales.
TEST(LoopSegmentTree, DeepTreesAnswerAsThePlainScan)
{
    const int n = 300000;
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        // A wavy circle: its chords are admissible or cross the waves.
        std::vector<double> u(static_cast<std::size_t>(n) + 1, 0.0), v(static_cast<std::size_t>(n) + 1, 0.0);
        for (int i = 1; i <= n; ++i) {
            const double t = 2.0 * 3.14159265358979323846 * (i - 1) / n;
            const double r = 1.0 + 0.3 * std::sin(7.0 * t);
            u[i] = scale * (2.0 + r * std::cos(t));
            v[i] = scale * (2.0 + r * std::sin(t));
        }
        LoopSegmentTree tree;
        ASSERT_TRUE(tree.build(n, u.data(), v.data()));
        int admissible = 0, refused = 0, differing = 0;
        for (int k = 0; k < 40; ++k) {
            const int a = 1 + (k * 7919) % n;
            const int b = 1 + (a - 1 + 3 + (k * 104729) % (n - 6)) % n;
            int plainStatus = 0, treeStatus = 0;
            const int plain = loopSegmentsIntersect(a, b, n, u.data(), v.data(), scale, &plainStatus, 1e-10, 1);
            const int fast = tree.chordAdmissible(a, b, scale, &treeStatus, 1e-10);
            differing += fast != plain || treeStatus != plainStatus ? 1 : 0;
            (plain == 1 ? admissible : refused) += 1;
            const double tolerance = 1e-3 * scale;
            differing += tree.chordTouchesPoint(a, b, nullptr, tolerance) !=
                                 chordTouchesLoopPoint(a - 1, b - 1, n, nullptr, u.data() + 1, v.data() + 1,
                                                       tolerance)
                             ? 1
                             : 0;
        }
        // Neighbours' chords along the boundary, short and admissible or not.
        for (int a = 1; a <= n; a += 7001) {
            const int b = a + 2 <= n ? a + 2 : a + 2 - n;
            int plainStatus = 0, treeStatus = 0;
            const int plain = loopSegmentsIntersect(a, b, n, u.data(), v.data(), scale, &plainStatus, 1e-10, 1);
            const int fast = tree.chordAdmissible(a, b, scale, &treeStatus, 1e-10);
            differing += fast != plain || treeStatus != plainStatus ? 1 : 0;
            admissible += plain;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(admissible, 5);
        EXPECT_GT(refused, 5);
    }
}

// The midpoint test of a small loop leaves out edges wholly above the
// midpoint; it answers as the box tree (which does not) on grid combs, whose
// chords run along sides and have midpoints on edges, random stars, and a V
// whose tip lies just above a chord's midpoint (within, at and beyond the
// tolerance), near and far from the origin, at three scales.
TEST(LoopChordTest, SmallLoopMidpointTestAnswersAsTheTree)
{
    std::vector<std::pair<std::vector<double>, std::vector<double>>> loops;
    auto tent = [](double tip, double scale, double offset, std::vector<double>& u, std::vector<double>& v) {
        const Points points = {{0, 0}, {2, 0}, {2, 1}, {2, 2}, {1.2, 2}, {1, 1 + tip}, {0.8, 2}, {0, 2}, {0, 1}};
        u.assign(points.size() + 1, 0.0);
        v.assign(points.size() + 1, 0.0);
        for (size_t i = 0; i < points.size(); ++i) {
            u[i + 1] = scale * (offset + points[i][0]);
            v[i + 1] = scale * (offset + points[i][1]);
        }
    };
    int admissible = 0, refused = 0, compared = 0;
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (double offset : {0.0, 3.0, 1e6}) {
            loops.clear();
            std::vector<double> u, v;
            makeGridComb(16, scale, offset, u, v);
            loops.emplace_back(u, v);
            makeGridComb(5, scale, offset, u, v);
            loops.emplace_back(u, v);
            for (unsigned seed : {3u, 11u}) {
                makeRandomStar(61, seed, scale, offset, u, v);
                loops.emplace_back(u, v);
            }
            for (double tip : {5e-11, 1e-10, 2e-10, 1e-7, 1e-3}) {
                tent(tip / scale, scale, offset, u, v);
                loops.emplace_back(u, v);
            }
            for (const auto& [lu, lv] : loops) {
                SCOPED_TRACE(testing::Message() << lu.size() - 1 << " points at " << scale << ", offset " << offset);
                const int n = static_cast<int>(lu.size()) - 1;
                ASSERT_LE(n, 64);
                LoopSegmentTree tree;
                ASSERT_TRUE(tree.build(n, lu.data(), lv.data()));
                for (int a = 1; a <= n; ++a) {
                    LoopChordTest fixedAt(n, lu.data(), lv.data());
                    fixedAt.fixOrigin(a);
                    for (int b = 1; b <= n; ++b) {
                        int treeStatus = 0, fixedStatus = 0;
                        const int answer = tree.chordAdmissible(a, b, scale, &treeStatus, 1e-10);
                        ASSERT_EQ(fixedAt.admissible(a, b, scale, &fixedStatus, 1e-10), answer) << a << " " << b;
                        EXPECT_EQ(fixedStatus, treeStatus);
                        (answer == 1 ? admissible : refused) += 1;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(admissible, compared / 10);
    EXPECT_GT(refused, compared / 10);
}

// Corners and directions on a small integer grid, at scales and tolerances
// that make the cross products equal the area tolerance exactly, with
// straight corners, spikes (D on A), sides of length zero and directions of
// length zero: the corner test answers as the one that takes its lengths
// first.
TEST(DirectionInsideCorner, GridCornersAtTheAreaBoundAnswerAsAllLengthsFirst)
{
    std::vector<std::array<double, 2>> grid;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            grid.push_back({static_cast<double>(x), static_cast<double>(y)});
    const double scales[] = {1.0, 2.0, 0.5, -1.0, 0.0};
    const double tolerances[] = {0.0, 0.5, 1.0, 2.0, 1e-10, -1.0, std::nan("")};
    long compared = 0, different = 0, inside = 0;
    for (const double B0 : {0.0, 1e6}) {
        const double B[2] = {B0, 0.0};
        for (const auto& a : grid) {
            const double A[2] = {B0 + a[0], a[1]};
            for (const auto& d : grid) {
                const double D[2] = {B0 + d[0], d[1]};
                for (const auto& p : grid) {
                    const double P[2] = {B0 + p[0], p[1]};
                    for (double scale : scales) {
                        for (double tolerance : tolerances) {
                            const bool answer = directionInsideCorner(P, A, B, D, scale, tolerance);
                            ++compared;
                            inside += answer ? 1 : 0;
                            if (answer != cornerWithAllLengths(P, A, B, D, scale, tolerance) && ++different < 20)
                                ADD_FAILURE() << "P " << p[0] << " " << p[1] << " A " << a[0] << " " << a[1] << " D "
                                              << d[0] << " " << d[1] << " at " << B0 << ", scale " << scale
                                              << ", tolerance " << tolerance;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(different, 0) << compared << " compared";
    EXPECT_GT(inside, compared / 10);
    EXPECT_LT(inside, compared - compared / 10);
}

// Loops of more than 64 points (so the plain scan has no shortcut of its
// own) whose top edge dips in a V to just above the midpoint of the chord
// between the sides, within, at and beyond the tolerance, whose bottom is a
// run of collinear points and which repeat a point (a side of length zero):
// the box tree, which leaves out boxes above a chord's midpoint, answers as
// the plain scan for every chord, near and far from the origin, at three
// scales.
TEST(LoopSegmentTree, MidpointTestAnswersAsThePlainScanBelowAVee)
{
    int admissible = 0, refused = 0, differing = 0;
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (double offset : {0.0, 3.0, 1e6}) {
            for (double tip : {5e-11, 1e-10, 2e-10, 1e-7, 1e-3, -1e-3}) {
                SCOPED_TRACE(testing::Message() << "tip " << tip << " at " << scale << ", offset " << offset);
                Points points;
                for (int k = 0; k <= 60; ++k)
                    points.push_back({2.0 * k / 60.0, 0.0});
                points.push_back({2, 1});
                points.push_back({2, 2});
                points.push_back({1.2, 2});
                points.push_back({1, 1 + tip / scale});
                points.push_back({1, 1 + tip / scale});  // repeated
                points.push_back({0.8, 2});
                points.push_back({0, 2});
                points.push_back({0, 1});
                std::vector<double> u(points.size() + 1), v(points.size() + 1);
                for (size_t i = 0; i < points.size(); ++i) {
                    u[i + 1] = scale * (offset + points[i][0]);
                    v[i + 1] = scale * (offset + points[i][1]);
                }
                ASSERT_GT(points.size(), 64u);
                differing += treeChordsAgainstPlainScan(u, v, scale, &admissible, &refused);
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(admissible, 1000);
    EXPECT_GT(refused, 1000);
}
