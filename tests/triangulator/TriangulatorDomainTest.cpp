// Hole seeds on a boundary, refinement limits and scale independence.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "TriangulatorFixture.h"

using trifix::Graph;
using trifix::Pt;
using trifix::Result;

namespace {

Pt centroid(const Result& r, int64_t t)
{
    Pt c{0, 0};
    for (int k = 0; k < 3; ++k) {
        c.x += r.point(r.corner(t, k)).x / 3.0;
        c.y += r.point(r.corner(t, k)).y / 3.0;
    }
    return c;
}

// The 10 x 10 square and the [4,6]^2 hole, corners only.
Graph cornersOnlySquareWithHole(Pt seed)
{
    Graph g;
    g.addLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10.0);
    g.addLoop({{4, 4}, {4, 6}, {6, 6}, {6, 4}}, 2.0);
    g.holes.push_back(seed);
    return g;
}

// Smallest angle of triangle t in degrees, from coordinates divided by the
// scale so that no product overflows or underflows.
double minAngle(const Result& r, int64_t t, double scale)
{
    double smallest = 180.0;
    for (int k = 0; k < 3; ++k) {
        const Pt a = r.point(r.corner(t, k)), b = r.point(r.corner(t, (k + 1) % 3)),
                 c = r.point(r.corner(t, (k + 2) % 3));
        const double ux = (b.x - a.x) / scale, uy = (b.y - a.y) / scale;
        const double vx = (c.x - a.x) / scale, vy = (c.y - a.y) / scale;
        const double angle = std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy);
        smallest = std::min(smallest, angle * 180.0 / 3.14159265358979323846);
    }
    return smallest;
}

void expectRingAroundHole(const Result& r, double lo, double hi, double total)
{
    EXPECT_NEAR(r.totalArea(), total, 1e-9);
    for (int64_t t = 0; t < r.out.numberOfTriangles; ++t) {
        EXPECT_GT(r.area(t), 0.0) << t;
        const Pt c = centroid(r, t);
        EXPECT_FALSE(c.x > lo && c.x < hi && c.y > lo && c.y < hi) << "triangle " << t << " in the hole";
    }
}

}  // namespace

// A hole seed on a corner or a side of the hole's boundary empties the hole,
// whichever face the point location lands in.
TEST(TriangulatorDomain, HoleSeedOnTheHoleBoundaryEmptiesTheHole)
{
    const Pt seeds[] = {{5, 5}, {4, 4}, {6, 6}, {4, 6}, {6, 4}, {5, 4}, {4, 5}, {6, 5.5}, {4.5, 6}};
    for (const Pt seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed.x << "," << seed.y);
        const Graph g = cornersOnlySquareWithHole(seed);
        Result plain;
        ASSERT_EQ(plain.run("pzYYBPQ", g), 0);
        EXPECT_EQ(plain.out.numberOfTriangles, 8);
        expectRingAroundHole(plain, 4.0, 6.0, 96.0);

        Result refined;
        ASSERT_EQ(refined.run("pzqYYBPQ", g), 0);
        EXPECT_GE(refined.out.numberOfTriangles, 8);
        expectRingAroundHole(refined, 4.0, 6.0, 96.0);
    }

    // A finer hole boundary: the seed on one of its own points.
    Graph fine = trifix::squareWithHole(0.5);
    fine.holes = {{4.5, 4}};
    Result r;
    ASSERT_EQ(r.run("pzYYBPQ", fine), 0);
    EXPECT_EQ(r.out.numberOfTriangles, 56);
    expectRingAroundHole(r, 4.0, 6.0, 96.0);
}

// Where the seed touches regions nested equally deep the hole is undecided
// and the input refused; otherwise the innermost region it touches goes.
TEST(TriangulatorDomain, HoleSeedBetweenRegionsOfEqualDepthIsRefused)
{
    // Two holes side by side, sharing the side x = 5.
    Graph twin;
    twin.addLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10.0);
    twin.addLoop({{4, 4}, {4, 6}, {5, 6}, {6, 6}, {6, 4}, {5, 4}}, 2.0);
    twin.segments.emplace_back(6, 9);  // (5,6)-(5,4)
    struct Case {
        Pt seed;
        int code;
        double area;
    } cases[] = {
        {{5, 5}, TRI_ERROR_BAD_INPUT, 0.0},  // on the shared side
        {{5, 4}, TRI_ERROR_BAD_INPUT, 0.0},  // on the shared side's end
        {{4, 5}, 0, 98.0},                   // on the left hole's own side
        {{6, 4}, 0, 98.0},                   // on the right hole's corner
        {{4.5, 5}, 0, 98.0},                 // inside the left hole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed.x << "," << c.seed.y);
        Graph g = twin;
        g.holes = {c.seed};
        Result r;
        ASSERT_EQ(r.run("pzYYBPQ", g), c.code);
        if (c.code != 0) {
            EXPECT_EQ(r.out.triangleList, nullptr);
            continue;
        }
        EXPECT_NEAR(r.totalArea(), c.area, 1e-9);
    }

    // A segment across the square parts it into two regions of one depth.
    Graph halves;
    halves.addLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5.0);
    halves.segments.emplace_back(1, 5);  // (5,0)-(5,10)
    halves.holes = {{5, 3}};
    Result r;
    EXPECT_EQ(r.run("pzYYBPQ", halves), TRI_ERROR_BAD_INPUT);
    halves.holes = {{2, 3}};
    Result left;
    ASSERT_EQ(left.run("pzYYBPQ", halves), 0);
    EXPECT_NEAR(left.totalArea(), 50.0, 1e-9);

    // On the outer boundary the region inside it is the domain itself.
    Graph outer = cornersOnlySquareWithHole({5, 5});
    outer.holes.push_back({0, 5});
    Result empty;
    ASSERT_EQ(empty.run("pzYYBPQ", outer), 0);
    EXPECT_EQ(empty.out.numberOfTriangles, 0);

    // A seed outside every segment, or on the convex hull away from any
    // segment, changes nothing.
    Graph notch;
    notch.addLoop({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 1.0);
    for (const Pt seed : {Pt{1.5, 1.5}, Pt{1.5, 2}, Pt{30, 30}}) {
        notch.holes = {seed};
        Result n;
        ASSERT_EQ(n.run("pzYYBPQ", notch), 0);
        EXPECT_NEAR(n.totalArea(), 3.0, 1e-12);
    }
}

// An area bound that would need more points than the triangulator may add
// is refused at once, before any refinement.
TEST(TriangulatorDomain, HopelessAreaBoundIsRefusedAtOnce)
{
    Graph square;
    square.addLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0);
    Graph spacedSquare;
    spacedSquare.addLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.1);
    for (const char* switches : {"pzYYBPQa1e-12", "pzqYYBPQa1e-12", "pzq20.000000000000a0.000000000001YYB",
                                 "pzYYBPQa1E-9"}) {
        SCOPED_TRACE(switches);
        for (const Graph* g : {&square, &spacedSquare}) {
            const auto start = std::chrono::steady_clock::now();
            Result r;
            EXPECT_EQ(r.run(switches, *g), TRI_ERROR_NO_MEMORY);
            EXPECT_EQ(r.out.pointList, nullptr);
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        }
    }

    // Bounds written with an exponent are read as numbers.
    Graph spaced;
    spaced.addLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.25);
    Result fine;
    ASSERT_EQ(fine.run("pzYYBPQa1e-2", spaced), 0);
    EXPECT_GT(fine.out.numberOfTriangles, 100);
    EXPECT_NEAR(fine.totalArea(), 1.0, 1e-12);
    for (const char* bad : {"pzYYBPQa1e", "pzYYBPQa1e-", "pzYYBPQae-3", "pzYYBPQa1e999"}) {
        SCOPED_TRACE(bad);
        Result r;
        EXPECT_EQ(r.run(bad, square), TRI_ERROR_BAD_INPUT);
    }
}

// The refinement tests are free of scale: a square of any size meshes like
// the unit square under the same angle bound and a proportional area bound,
// with its sides kept (YY) or split.
// A power-of-two factor gives the very same mesh, scaled.  Other factors
// round the input points differently; under an angle bound alone the mesh
// is still the same, while the order in which equally large triangles are
// split under an area bound follows the rounding, so the count may differ
// slightly there.
TEST(TriangulatorDomain, SquaresOfAnyScaleMeshLikeTheUnitSquare)
{
    Graph unit;
    unit.addLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.1);
    const double scales[] = {std::ldexp(1.0, 500), std::ldexp(1.0, -333), std::ldexp(1.0, 1000),
                             std::ldexp(1.0, -1000), 1e150, 1e-100, 1e300, 1e-300, 3.0e7, 7.0e-5};
    struct Switches {
        const char* angle;
        double area;       // area bound of the unit square, 0: none
        const char* keep;  // "YY": no point on a segment
    } switchesTable[] = {{"q", 0.0, "YY"}, {"q30", 0.0, "YY"}, {"q25", 0.002, "YY"},
                         {"q", 0.0, ""},   {"q30", 0.0, ""},   {"q25", 0.002, ""}};

    for (const Switches& sw : switchesTable) {
        auto text = [&](double scale) {
            std::string s = std::string("pz") + sw.angle + sw.keep + "BPQ";
            if (sw.area > 0.0) {
                char bound[64];
                std::snprintf(bound, sizeof bound, "a%.17g", sw.area * scale * scale);
                s += bound;
            }
            return s;
        };
        Result reference;
        ASSERT_EQ(reference.run(text(1.0).c_str(), unit), 0);
        ASSERT_GT(reference.out.numberOfPoints, static_cast<int64_t>(unit.points.size())) << "refined";
        double referenceAngle = 180.0;
        for (int64_t t = 0; t < reference.out.numberOfTriangles; ++t)
            referenceAngle = std::min(referenceAngle, minAngle(reference, t, 1.0));

        for (const double scale : scales) {
            const double bound = sw.area * scale * scale;
            if (sw.area > 0.0 && (!std::isfinite(bound) || bound < 1e-300))
                continue;  // not a number the switch text can carry
            const std::string s = text(scale);
            SCOPED_TRACE(s);
            int exponent = 0;
            const bool powerOfTwo = std::frexp(scale, &exponent) == 0.5;
            Graph g = unit;
            for (Pt& p : g.points) {
                p.x *= scale;
                p.y *= scale;
            }
            Result r;
            ASSERT_EQ(r.run(s.c_str(), g), 0);
            double angle = 180.0, area = 0.0;
            for (int64_t t = 0; t < r.out.numberOfTriangles; ++t) {
                angle = std::min(angle, minAngle(r, t, scale));
                // Area in units of the square, so that no product overflows.
                const Pt a = r.point(r.corner(t, 0)), b = r.point(r.corner(t, 1)), c = r.point(r.corner(t, 2));
                area += 0.5 * ((b.x - a.x) / scale * ((c.y - a.y) / scale) -
                               (b.y - a.y) / scale * ((c.x - a.x) / scale));
            }
            EXPECT_NEAR(area, 1.0, 1e-9);
            if (powerOfTwo || sw.area == 0.0) {
                EXPECT_EQ(r.out.numberOfPoints, reference.out.numberOfPoints);
                EXPECT_EQ(r.out.numberOfTriangles, reference.out.numberOfTriangles);
                EXPECT_NEAR(angle, referenceAngle, 1e-6);
            } else {
                EXPECT_NEAR(r.out.numberOfTriangles, reference.out.numberOfTriangles,
                            0.02 * reference.out.numberOfTriangles);
                EXPECT_NEAR(angle, referenceAngle, 1.0);
            }
            if (!powerOfTwo)
                continue;
            // The same points, scaled exactly, and the same triangles.
            bool samePoints = true, sameTriangles = true;
            for (int64_t i = 0; i < r.out.numberOfPoints && i < reference.out.numberOfPoints; ++i)
                samePoints = samePoints && r.point(i).x == reference.point(i).x * scale &&
                             r.point(i).y == reference.point(i).y * scale;
            for (int64_t i = 0; i < 3 * r.out.numberOfTriangles && i < 3 * reference.out.numberOfTriangles; ++i)
                sameTriangles = sameTriangles && r.out.triangleList[i] == reference.out.triangleList[i];
            EXPECT_TRUE(samePoints);
            EXPECT_TRUE(sameTriangles);
        }
    }
}
