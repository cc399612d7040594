#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "SM_alloc.h"
#include "VisibleSplitTargets.h"
#include "mutRefineVisiblePoints.h"

namespace {

// A contour of 12 vertices (1-based arrays, element 0 unused) on the unit
// circle, except that vertex 2 lies `offset` outside the chord from vertex 1
// to vertex 3.  The visible list of vertex 1 holds vertices 2..12.
struct Contour {
    std::vector<double> x, y;
    std::vector<double> distances, cosines, sines;
    std::vector<int> vertices;
    int m = 0;

    explicit Contour(double offset)
    {
        const int n = 12;
        x.assign(n + 1, 0.0);
        y.assign(n + 1, 0.0);
        for (int k = 1; k <= n; ++k) {
            const double a = 2.0 * M_PI * (k - 1) / n;
            x[k] = std::cos(a);
            y[k] = std::sin(a);
        }
        const double mx = 0.5 * (x[1] + x[3]), my = 0.5 * (y[1] + y[3]);
        const double len = std::hypot(mx, my);
        x[2] = mx + offset * mx / len;
        y[2] = my + offset * my / len;
        for (int v = 2; v <= n; ++v) {
            vertices.push_back(v);
            distances.push_back(std::hypot(x[v] - x[1], y[v] - y[1]));
            cosines.push_back(0.1 * v);  // carried along, not read
            sines.push_back(-0.1 * v);
        }
        m = static_cast<int>(vertices.size());
    }

    int refine() { return mutRefineVisiblePoints(1, 12, x.data(), y.data(), &m, distances.data(), cosines.data(),
                                                 sines.data(), vertices.data()); }
};

TEST(RefineVisiblePoints, ClearLinesOfSightStay)
{
    Contour c(0.3);  // vertex 2 well outside every chord
    ASSERT_EQ(c.refine(), 0);
    EXPECT_EQ(c.m, 11);
    for (int k = 0; k < c.m; ++k)
        EXPECT_EQ(c.vertices[k], k + 2);
}

TEST(RefineVisiblePoints, LineGrazingAVertexIsPruned)
{
    Contour c(0.01);  // the chord 1 -> 3 passes 0.01 from vertex 2: ratio about 0.02
    ASSERT_EQ(c.refine(), 0);
    ASSERT_EQ(c.m, 10);
    EXPECT_EQ(c.vertices[0], 2);  // the neighbours stay
    EXPECT_EQ(c.vertices[1], 4);
    EXPECT_EQ(c.vertices[9], 12);
    // The other arrays move with the vertex numbers.
    EXPECT_DOUBLE_EQ(c.cosines[1], 0.4);
    EXPECT_DOUBLE_EQ(c.sines[1], -0.4);
    EXPECT_DOUBLE_EQ(c.distances[1], std::hypot(c.x[4] - c.x[1], c.y[4] - c.y[1]));
}

TEST(RefineVisiblePoints, LineThroughAVertexIsRemovedForGood)
{
    // Vertex 2 within 1e-6 of the chord 1 -> 3, and only three entries, so
    // that the passes restore every entry they prune: the blocked one stays out.
    Contour c(1e-9);
    c.vertices = {2, 3, 12};
    c.distances = {c.distances[0], c.distances[1], c.distances[10]};
    c.cosines = {0.2, 0.3, 1.2};
    c.sines = {-0.2, -0.3, -1.2};
    c.m = 3;
    ASSERT_EQ(c.refine(), 0);
    ASSERT_EQ(c.m, 2);
    EXPECT_EQ(c.vertices[0], 2);
    EXPECT_EQ(c.vertices[1], 12);
    EXPECT_DOUBLE_EQ(c.cosines[1], 1.2);
}

TEST(RefineVisiblePoints, OnlyAVertexWhoseFootFallsShortOfTheEndBlocks)
{
    // From vertex 1 at the origin the line of sight to vertex 3 at (1, 0)
    // passes 1e-9 from vertex 4 at (x4, 1e-9).  With x4 = 1 its foot is the
    // line's end (parameter 1): it does not count.  With x4 the double just
    // below 1 the foot lies inside and the line is blocked for good.
    struct Case {
        double x4;
        bool kept;
    } cases[] = {{1.0, true}, {std::nextafter(1.0, 0.0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x4);
        std::vector<double> x = {0.0, 0.0, 0.5, 1.0, c.x4, 0.5}, y = {0.0, 0.0, -0.5, 0.0, 1e-9, 0.5};
        std::vector<int> vertices = {2, 3, 4, 5};
        std::vector<double> distances, cosines = {0.2, 0.3, 0.4, 0.5}, sines = {0.0, 0.0, 0.0, 0.0};
        for (int v : vertices)
            distances.push_back(std::hypot(x[v], y[v]));
        int m = 4;
        ASSERT_EQ(mutRefineVisiblePoints(1, 5, x.data(), y.data(), &m, distances.data(), cosines.data(),
                                         sines.data(), vertices.data()),
                  0);
        const bool kept = std::find(vertices.begin(), vertices.begin() + m, 3) != vertices.begin() + m;
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(RefineVisiblePoints, ShortListsGetTheirEntriesBack)
{
    // With only four entries, hiding the grazing one reaches the "few left"
    // limit (m - 6), and the clearest entries (all with a score above 0) come
    // back.
    Contour c(0.01);
    c.vertices = {2, 3, 7, 12};
    c.distances = {c.distances[0], c.distances[1], c.distances[5], c.distances[10]};
    c.cosines.resize(4);
    c.sines.resize(4);
    c.m = 4;
    ASSERT_EQ(c.refine(), 0);
    EXPECT_EQ(c.m, 4);
    EXPECT_EQ(c.vertices[1], 3);
}

TEST(RefineVisiblePoints, TinyContourUnchanged)
{
    double x[3] = {0, 0, 1}, y[3] = {0, 0, 0};
    double d[2] = {1, 1}, co[2] = {1, -1}, si[2] = {0, 0};
    int v[2] = {2, 2}, m = 2;
    EXPECT_EQ(mutRefineVisiblePoints(1, 2, x, y, &m, d, co, si, v), 0);
    EXPECT_EQ(m, 2);
}

TEST(RefineVisiblePoints, OutOfMemoryLeavesTheListAlone)
{
    Contour c(1e-9);
    SM_test_fail_allocation_after(1);
    EXPECT_EQ(c.refine(), 28);
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(c.m, 11);
    for (int k = 0; k < c.m; ++k)
        EXPECT_EQ(c.vertices[k], k + 2);
}

TEST(RefineVisiblePoints, DecompositionNameIsTheSameRefinement)
{
    Contour a(0.01), b(0.01);
    ASSERT_EQ(a.refine(), 0);
    const int p = 1, n = 12;
    const double size = 0.5;
    ASSERT_EQ(mg4::qor_RefineVisiblePoints(&p, &n, b.x.data(), b.y.data(), &size, &b.m, b.distances.data(),
                                           b.cosines.data(), b.sines.data(), b.vertices.data(), nullptr),
              0);
    ASSERT_EQ(a.m, b.m);
    for (int k = 0; k < a.m; ++k)
        EXPECT_EQ(a.vertices[k], b.vertices[k]);
}


// 32 vertices: vertex 1 at the origin, target vertex 12 at distance 1 in
// direction `angle`, vertex 20 on that line of sight at parameter `foot`,
// the rest of its run (17..24) just beyond the line's end, every other vertex
// 2 to the side.  Everything scaled by `scale` and moved off the origin.
struct RunContour {
    std::vector<double> x, y;
    RunContour(double angle, double foot, double scale)
    {
        const int n = 32;
        x.assign(n + 1, 0.0);
        y.assign(n + 1, 0.0);
        const double cu = std::cos(angle), cv = std::sin(angle);
        auto place = [&](int k, double along, double side) {
            x[k] = scale * (3.0 + along * cu - side * cv);
            y[k] = scale * (-2.0 + along * cv + side * cu);
        };
        place(1, 0.0, 0.0);
        for (int k = 2; k <= n; ++k)
            place(k, -1.0 + 0.1 * k, 2.0 + 0.01 * k);
        place(12, 1.0, 0.0);
        for (int k = 17; k <= 24; ++k)
            place(k, 1.02 + 0.01 * (k - 17), 0.02 * (k - 20));
        place(20, foot, 0.0);
    }
};

TEST(RefineVisiblePoints, ARunOfVerticesMostlyBeyondTheLineStillBlocksIt)
{
    // The run holding vertex 20 lies mostly beyond the end of the line of
    // sight to vertex 12: only vertex 20 (foot inside) may block it.  In
    // every direction (each sign of the line's components) and at three
    // scales.
    const double pi = std::acos(-1.0);
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (int turn = 0; turn < 8; ++turn) {
            for (double foot : {0.999, 1.001}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << " turn " << turn << " foot " << foot);
                RunContour c(0.25 * pi * turn + 0.1, foot, scale);
                std::vector<int> vertices = {5, 12, 28};
                std::vector<double> distances, cosines = {0.1, 0.2, 0.3}, sines = {0.0, 0.0, 0.0};
                for (int v : vertices)
                    distances.push_back(std::hypot(c.x[v] - c.x[1], c.y[v] - c.y[1]));
                int m = 3;
                ASSERT_EQ(mutRefineVisiblePoints(1, 32, c.x.data(), c.y.data(), &m, distances.data(),
                                                 cosines.data(), sines.data(), vertices.data()),
                          0);
                const bool kept = std::find(vertices.begin(), vertices.begin() + m, 12) != vertices.begin() + m;
                EXPECT_EQ(kept, foot > 1.0);
            }
        }
    }
}

// One loop (1-based) and one visible list for the comparison of the quick
// refinement with the plain one.
struct RefineCompareCase {
    std::vector<double> x, y;
    int origin = 1;
    std::vector<int> vertices;
};

// Both refinements of the same list: the same answer, the same list bit
// for bit.  Answers whether the refinement removed an entry (so that the
// cases are seen to prune).
bool refineBothWays(const RefineCompareCase& c)
{
    const int n = static_cast<int>(c.x.size()) - 1;
    std::vector<int> vertices[2] = {c.vertices, c.vertices};
    std::vector<double> distances[2], cosines[2], sines[2];
    for (int way = 0; way < 2; ++way)
        for (std::size_t k = 0; k < c.vertices.size(); ++k) {
            // An entry naming no vertex gets a distance of its own.
            const int v = std::abs(c.vertices[k]);
            distances[way].push_back(v >= 1 && v <= n ? std::hypot(c.x[v] - c.x[c.origin], c.y[v] - c.y[c.origin])
                                                      : 1.0);
            cosines[way].push_back(0.5 + 0.01 * static_cast<double>(k));
            sines[way].push_back(-0.25 * static_cast<double>(k));
        }
    int m[2] = {static_cast<int>(c.vertices.size()), static_cast<int>(c.vertices.size())};
    // The clearances before any entry is removed: bit for bit.
    {
        std::vector<double> clearance[2];
        for (int way = 0; way < 2; ++way) {
            std::vector<int> list = c.vertices;
            clearance[way].assign(c.vertices.size(), -7.0);
            EXPECT_EQ(mutVisibleClearances(c.origin, n, c.x.data(), c.y.data(), m[way], distances[way].data(),
                                           cosines[way].data(), sines[way].data(), list.data(), way == 1,
                                           clearance[way].data()),
                      0);
            EXPECT_EQ(list, c.vertices);
        }
        for (std::size_t k = 0; k < c.vertices.size(); ++k)
            EXPECT_EQ(std::memcmp(&clearance[0][k], &clearance[1][k], sizeof(double)), 0)
                << "entry " << k << ": " << clearance[0][k] << " against " << clearance[1][k];
    }
    const int quick = mutRefineVisiblePoints(c.origin, n, c.x.data(), c.y.data(), &m[0], distances[0].data(),
                                             cosines[0].data(), sines[0].data(), vertices[0].data());
    const int plain = mutRefineVisiblePointsPlain(c.origin, n, c.x.data(), c.y.data(), &m[1], distances[1].data(),
                                                  cosines[1].data(), sines[1].data(), vertices[1].data());
    EXPECT_EQ(quick, plain);
    EXPECT_EQ(m[0], m[1]);
    if (m[0] != m[1])
        return false;
    for (int k = 0; k < m[0]; ++k) {
        EXPECT_EQ(vertices[0][k], vertices[1][k]) << "entry " << k;
        EXPECT_EQ(std::memcmp(&distances[0][k], &distances[1][k], sizeof(double)), 0) << "entry " << k;
        EXPECT_EQ(cosines[0][k], cosines[1][k]) << "entry " << k;
        EXPECT_EQ(sines[0][k], sines[1][k]) << "entry " << k;
    }
    return m[0] < static_cast<int>(c.vertices.size());
}

// Every other vertex in loop order from the one after the origin, a few
// hidden (negated) when asked.
std::vector<int> refineCompareList(int n, int origin, unsigned* seed, bool hide)
{
    std::vector<int> list;
    for (int step = 1; step < n; ++step) {
        const int v = (origin - 1 + step) % n + 1;
        *seed = *seed * 1103515245u + 12345u;
        const bool hidden = hide && step > 1 && step < n - 1 && (*seed >> 16) % 10 == 0;
        list.push_back(hidden ? -v : v);
    }
    return list;
}

TEST(RefineVisiblePoints, TheQuickClearanceLoopAnswersAsThePlainOne)
{
    // Random stars, combs whose teeth put vertices on and near the lines of
    // sight, and loops with vertices bunched at the origin's foot, at three
    // scales and away from the origin of the plane.
    const double pi = std::acos(-1.0);
    unsigned seed = 2024u;
    auto uniform = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xffffu) / 65535.0;
    };
    int cases = 0, pruned = 0;
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (int n : {5, 9, 24, 61, 130, 257}) {
            for (int kind = 0; kind < 3; ++kind) {
                RefineCompareCase c;
                c.x.assign(static_cast<std::size_t>(n) + 1, 0.0);
                c.y.assign(static_cast<std::size_t>(n) + 1, 0.0);
                for (int k = 1; k <= n; ++k) {
                    const double a = 2.0 * pi * (k - 1) / n;
                    double r = 1.0;
                    if (kind == 0)
                        r = 0.2 + 0.8 * uniform();
                    else if (kind == 1)
                        r = k % 2 == 0 ? 0.5 : 1.0;  // a comb: every other vertex sunk
                    else
                        r = k % 3 == 0 ? 0.999 : 1.0;  // vertices a hair inside the hull
                    c.x[k] = scale * (7.0 + r * std::cos(a));
                    c.y[k] = scale * (-3.0 + r * std::sin(a));
                }
                if (kind == 1 && n >= 9) {
                    // Vertices exactly on a line of sight from vertex 1.
                    c.x[3] = 0.5 * (c.x[1] + c.x[5]);
                    c.y[3] = 0.5 * (c.y[1] + c.y[5]);
                }
                for (int origin : {1, 2, n / 2 + 1, n}) {
                    for (bool hide : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "scale " << scale << " n " << n << " kind " << kind
                                                        << " origin " << origin << " hide " << hide);
                        c.origin = origin;
                        c.vertices = refineCompareList(n, origin, &seed, hide);
                        pruned += refineBothWays(c) ? 1 : 0;
                        ++cases;
                    }
                }
            }
        }
    }
    EXPECT_EQ(cases, 432);
    EXPECT_GT(pruned, 100);
}

TEST(RefineVisiblePoints, TheQuickClearanceLoopAnswersAsThePlainOneAtItsEdges)
{
    // A foot a subnormal distance past the origin (its parameter underflows
    // on a long line), feet at the ends, coordinates that are not finite,
    // repeated vertices and huge ones.
    auto square = [](double side) {
        RefineCompareCase c;
        const double corner[5][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& p : corner) {
            c.x.push_back(side * p[0]);
            c.y.push_back(side * p[1]);
        }
        return c;
    };
    std::vector<RefineCompareCase> table;
    for (double side : {1.0, 1e-6, 1e6, 1e10, 1e150}) {
        for (double nudge : {4.9e-324, 1e-310, 1e-300, 0.0, -4.9e-324}) {
            // The line of sight 1 -> 3 along the u axis; vertices 4 and 5 just
            // above the origin, their feet nudged past it; 4's mean edge
            // length below the line's length, so that it counts.
            RefineCompareCase c;
            const double corner[7][2] = {{0, 0},           {0, 0},          {0, -1}, {1, 0},
                                         {nudge, 0.01}, {nudge, 0.02}, {-1, 0}};
            for (const auto& p : corner) {
                c.x.push_back(p[0] == nudge ? nudge : side * p[0]);
                c.y.push_back(side * p[1]);
            }
            // Clear lines of sight enough that a pruned entry stays out.
            for (int k = 0; k < 8; ++k) {
                c.x.push_back(-side * (1.0 + 0.5 * k));
                c.y.push_back(-side * (2.0 + 0.25 * k * k));
            }
            c.vertices = {2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6};
            c.origin = 1;
            table.push_back(c);
        }
    }
    {
        RefineCompareCase c = square(1.0);
        c.x.push_back(std::numeric_limits<double>::quiet_NaN());
        c.y.push_back(0.5);
        c.x.push_back(0.5);
        c.y.push_back(std::numeric_limits<double>::infinity());
        c.vertices = {2, 3, 4, 5, 6};
        table.push_back(c);
    }
    {
        RefineCompareCase c = square(1e300);  // lengths overflow
        c.x.push_back(1e300);
        c.y.push_back(1e-300);
        c.vertices = {2, 3, 4, 5};
        table.push_back(c);
    }
    {
        RefineCompareCase c = square(1.0);  // repeated vertices and entries
        c.x.push_back(1.0);
        c.y.push_back(0.0);
        c.x.push_back(0.5);
        c.y.push_back(0.0);
        c.vertices = {2, 5, 3, 3, 6, 4, 99, -4, 0, 5};
        table.push_back(c);
    }
    for (std::size_t k = 0; k < table.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "case " << k);
        refineBothWays(table[k]);
    }
}

// Loops of up to 1500 points, where long stretches of runs lie off a line of
// sight: wavy rings, long thin strips with their origin at one end, and a
// vertex that is not finite, compared with the plain loop.
TEST(RefineVisiblePoints, TheQuickClearanceLoopAnswersAsThePlainOneOnLongLoops)
{
    const double pi = std::acos(-1.0);
    int cases = 0, pruned = 0;
    for (int n : {63, 64, 65, 129, 700, 1500}) {
        for (int kind = 0; kind < 3; ++kind) {
            RefineCompareCase c;
            c.x.assign(static_cast<std::size_t>(n) + 1, 0.0);
            c.y.assign(static_cast<std::size_t>(n) + 1, 0.0);
            for (int k = 1; k <= n; ++k) {
                const double a = 2.0 * pi * (k - 1) / n;
                if (kind == 1) {  // a strip 100 long and 1 wide
                    c.x[k] = 50.0 + 50.0 * std::cos(a);
                    c.y[k] = 0.5 * std::sin(a);
                } else {
                    const double r = 1.0 + 0.05 * std::sin(17.0 * a) + (k % 5 == 0 ? -0.2 : 0.0);
                    c.x[k] = 3.0 + r * std::cos(a);
                    c.y[k] = -2.0 + r * std::sin(a);
                }
            }
            if (kind == 2)
                c.x[n / 3 + 1] = std::numeric_limits<double>::quiet_NaN();
            for (int origin : {1, n / 4 + 1, n / 2 + 1, n}) {
                SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind << " origin " << origin);
                c.origin = origin;
                unsigned seed = 7u * static_cast<unsigned>(n + origin);
                c.vertices = refineCompareList(n, origin, &seed, true);
                pruned += refineBothWays(c) ? 1 : 0;
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 72);
    EXPECT_GT(pruned, 20);
}

// Runs far off a line of sight against the score so far: rings and strips
// at scales where the plain distances are far below, near and far above
// the mean edge lengths (the score is a ratio of the two), vertices at
// exactly the distance of an earlier one, and lines of sight in every
// direction.  Compared with the plain loop, which scans every vertex.
TEST(RefineVisiblePoints, RunsFarFromTheLineAnswerAsThePlainLoop)
{
    const double pi = std::acos(-1.0);
    int cases = 0, pruned = 0;
    for (double scale : {1e-6, 1e-2, 1.0, 30.0, 1e6}) {
        for (int n : {80, 200, 640}) {
            for (int kind = 0; kind < 3; ++kind) {
                RefineCompareCase c;
                c.x.assign(static_cast<std::size_t>(n) + 1, 0.0);
                c.y.assign(static_cast<std::size_t>(n) + 1, 0.0);
                for (int k = 1; k <= n; ++k) {
                    const double a = 2.0 * pi * (k - 1) / n;
                    double px = std::cos(a), py = std::sin(a);
                    if (kind == 1) {  // a strip 20 long and 1 wide, rounded ends
                        px *= 10.0;
                        py *= 0.5;
                    } else if (kind == 2) {  // a comb: every fourth vertex sunk halfway
                        const double r = k % 4 == 0 ? 0.5 : 1.0;
                        px *= r;
                        py *= r;
                    }
                    c.x[k] = scale * (px - 4.0);
                    c.y[k] = scale * (py + 2.5);
                }
                if (kind == 2) {
                    // Two vertices mirrored about the line from vertex 1 to
                    // the opposite one: the same distance, in two runs.
                    const int o = n / 2 + 1;
                    const double mx = 0.5 * (c.x[1] + c.x[o]), my = 0.5 * (c.y[1] + c.y[o]);
                    c.x[n / 4 + 1] = mx;
                    c.y[n / 4 + 1] = my + 0.25 * scale;
                    c.x[3 * n / 4 + 1] = mx;
                    c.y[3 * n / 4 + 1] = my - 0.25 * scale;
                }
                for (int origin : {1, 7, n / 3 + 1, n / 2 + 1, n}) {
                    SCOPED_TRACE(testing::Message() << "scale " << scale << " n " << n << " kind " << kind
                                                    << " origin " << origin);
                    c.origin = origin;
                    unsigned seed = 11u * static_cast<unsigned>(n + origin + kind);
                    c.vertices = refineCompareList(n, origin, &seed, origin == 7);
                    pruned += refineBothWays(c) ? 1 : 0;
                    ++cases;
                }
            }
        }
    }
    EXPECT_EQ(cases, 225);
    EXPECT_GT(pruned, 30);
}

}  // namespace
