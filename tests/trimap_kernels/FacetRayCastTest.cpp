// Ray casting against triangle sets: first hit, distance range, misses,
// triangle numbering and agreement with an exhaustive search on larger
// meshes (curved, stacked and flat ones).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "CaeUtils_FacetRayCast.h"

using TYX::CaeUtils::FacetRayCast;

namespace {

// Two unit squares, two triangles each: z = 0 (triangles 0, 1) and z = 1
// (triangles 2, 3).  The squares' diagonal runs from (0, 0) to (1, 1).
const std::vector<double> kSheetPoints = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,
                                          0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
// Three point indices per triangle. The first six entries are the whole lower sheet, so passing a
// count of 2 with this array adds that sheet alone.
const std::vector<int> kSheetTriangles = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};

// Counts are in points and triangles, not array elements: 8 points are 24 coordinates and 4
// triangles are 12 indices.
void makeSheets(FacetRayCast& caster)
{
    caster.SetPoints(8, kSheetPoints.data());
    caster.AddTriangles(4, kSheetTriangles.data());
}

// The expected distance is the ray parameter t in origin + t * direction, not a length. The
// oblique ray from (0.1, 0.1, -1) along (0.5, 0.1, 1) reaches (0.6, 0.2, 0) at t = 1. Both ends of
// the range count as inside it.
TEST(FacetRayCast, FirstHitWithinTheRange)
{
    const double inf = DBL_MAX;
    const struct {
        const char* name;
        double origin[3], direction[3], range[2];
        // When this is false, the distance and triangle columns are placeholders and are not
        // compared with the outputs.
        bool hit;
        double distance;
        // The side of the diagonal decides the number: (0.7, 0.2) has x > y and falls in triangle
        // 0 or 2, while (0.2, 0.7) falls in 1 or 3.
        int triangle;
    } cases[] = {
        {"below, upwards: lower sheet first", {0.7, 0.2, -1}, {0, 0, 1}, {0, inf}, true, 1.0, 0},
        {"range starts past the lower sheet", {0.7, 0.2, -1}, {0, 0, 1}, {1.5, inf}, true, 2.0, 2},
        {"range ends before any sheet", {0.7, 0.2, -1}, {0, 0, 1}, {0, 0.5}, false, 0, 0},
        {"range ends exactly on the lower sheet", {0.7, 0.2, -1}, {0, 0, 1}, {0, 1.0}, true, 1.0, 0},
        {"range starts exactly on the upper sheet", {0.2, 0.7, -1}, {0, 0, 1}, {2.0, 5.0}, true, 2.0, 3},
        {"between the sheets, downwards", {0.2, 0.7, 0.25}, {0, 0, -1}, {0, inf}, true, 0.25, 1},
        {"between the sheets, upwards", {0.2, 0.7, 0.25}, {0, 0, 1}, {0, inf}, true, 0.75, 3},
        {"direction length 2 gives the parameter", {0.7, 0.2, -1}, {0, 0, 2}, {0, inf}, true, 0.5, 0},
        {"origin on a sheet hits at 0", {0.7, 0.2, 0}, {0, 0, 1}, {0, inf}, true, 0.0, 0},
        {"oblique ray", {0.1, 0.1, -1}, {0.5, 0.1, 1}, {0, inf}, true, 1.0, 0},
        {"beside the squares", {2.0, 0.5, -1}, {0, 0, 1}, {0, inf}, false, 0, 0},
        {"away from both sheets", {0.5, 0.2, 2}, {0, 0, 1}, {0, inf}, false, 0, 0},
        {"parallel to the sheets", {-1, 0.5, 0}, {1, 0, 0}, {0, inf}, false, 0, 0},
        {"zero direction", {0.5, 0.2, 0}, {0, 0, 0}, {0, inf}, false, 0, 0},
        {"empty range", {0.7, 0.2, -1}, {0, 0, 1}, {3, 2}, false, 0, 0},
    };
    FacetRayCast caster(8, kSheetPoints.data(), nullptr);
    caster.AddTriangles(4, kSheetTriangles.data());
    for (const auto& c : cases) {
        // The value -7 matches no expected result, so a write during a miss shows up in the checks
        // below.
        double distance = -7.0;
        int triangle = -7;
        const bool hit = caster.FirstIntx(c.origin, c.direction, c.range, 0.0, 0, false, distance, triangle);
        EXPECT_EQ(hit, c.hit) << c.name;
        // Values are compared only if a hit was both expected and reported; a disagreement has
        // already been recorded by the check above.
        if (c.hit && hit) {
            EXPECT_NEAR(distance, c.distance, 1e-12) << c.name;
            EXPECT_EQ(triangle, c.triangle) << c.name;
        } else if (!hit) {
            EXPECT_EQ(distance, -7.0) << c.name;  // outputs untouched on a miss
            EXPECT_EQ(triangle, -7) << c.name;
        }
    }
}

// Even with zero tolerance, a triangle includes its edges and corners. Each origin below lies
// under triangle 0, so where triangle 1 is met at the same t the lower index has to win.
TEST(FacetRayCast, SharedEdgesAndCornersAreHitByTheLowerTriangle)
{
    FacetRayCast caster;
    makeSheets(caster);
    const double range[2] = {0, DBL_MAX};
    const double up[3] = {0, 0, 1};
    // On the diagonal shared by triangles 0 and 1, at the shared corner (0, 0)
    // and on the outer edge x = 1 of triangle 0 alone.
    const double origins[][3] = {{0.5, 0.5, -1}, {0.25, 0.25, -1}, {0, 0, -1}, {1, 0.4, -1}, {1, 1, -1}};
    for (const auto& o : origins) {
        double distance = 0;
        int triangle = -1;
        ASSERT_TRUE(caster.FirstIntx(o, up, range, 0.0, 0, false, distance, triangle)) << o[0] << " " << o[1];
        EXPECT_DOUBLE_EQ(distance, 1.0);
        EXPECT_EQ(triangle, 0);
    }
}

// AllIntxPar returns one ascending parameter per distinct point. The diagonal ray touches two
// triangles on each sheet but yields only two values: from z = -1 at speed 3 it meets z = 0 at 1/3
// and z = 1 at 2/3.
TEST(FacetRayCast, AllHitsInOrderWithinTheRangeOncePerPoint)
{
    const double inf = DBL_MAX;
    const struct {
        const char* name;
        double origin[3], direction[3], range[2];
        std::vector<double> params;
    } cases[] = {
        {"both sheets upwards", {0.7, 0.2, -1}, {0, 0, 1}, {0, inf}, {1.0, 2.0}},
        {"both sheets downwards", {0.7, 0.2, 3}, {0, 0, -2}, {0, inf}, {1.0, 1.5}},
        {"segment ending on the lower sheet", {0.7, 0.2, -1}, {0, 0, 2}, {0, 0.5}, {0.5}},
        {"through the shared diagonal", {0.5, 0.5, -1}, {0, 0, 3}, {0, 1}, {1.0 / 3, 2.0 / 3}},
        {"through a corner of both triangles", {0, 0, -1}, {0, 0, 1}, {0, inf}, {1.0, 2.0}},
        {"beside the squares", {2.0, 0.5, -1}, {0, 0, 1}, {0, inf}, {}},
        {"zero direction", {0.5, 0.2, 0}, {0, 0, 0}, {0, inf}, {}},
        {"empty range", {0.7, 0.2, -1}, {0, 0, 1}, {3, 2}, {}},
    };
    FacetRayCast caster;
    makeSheets(caster);
    for (const auto& c : cases) {
        // The small tolerance makes neighbouring triangles overlap slightly; the hits must still
        // be merged and the counts stay the same.
        for (const double tolerance : {0.0, 1e-6}) {
            // The entry already present shows that results are appended to the vector and not
            // written over it; the returned count covers the new values alone.
            std::vector<double> params = {-5.0};
            const int n = caster.AllIntxPar(c.origin, c.direction, c.range, tolerance, params);
            // These two checks are fatal because the loop below indexes params by the expected
            // size.
            ASSERT_EQ(n, static_cast<int>(c.params.size())) << c.name << " " << tolerance;
            ASSERT_EQ(params.size(), c.params.size() + 1) << c.name;
            EXPECT_EQ(params[0], -5.0) << c.name;
            for (size_t i = 0; i < c.params.size(); ++i)
                EXPECT_NEAR(params[i + 1], c.params[i], 1e-12) << c.name << " " << i;
        }
    }
}

TEST(FacetRayCast, ToleranceWidensTheTriangles)
{
    FacetRayCast caster;
    makeSheets(caster);
    // The ray passes 0.05 outside the edge x = 1, so it misses with tolerance 0 and hits with 0.1.
    // That edge belongs to triangle 0, hence the expected number.
    const double origin[3] = {1.05, 0.5, -1}, up[3] = {0, 0, 1}, range[2] = {0, DBL_MAX};
    double distance = 0;
    int triangle = -1;
    EXPECT_FALSE(caster.FirstIntx(origin, up, range, 0.0, 0, false, distance, triangle));
    EXPECT_TRUE(caster.FirstIntx(origin, up, range, 0.1, 0, false, distance, triangle));
    EXPECT_DOUBLE_EQ(distance, 1.0);
    EXPECT_EQ(triangle, 0);
}

// Numbers follow the order of adding and run on from one AddTriangles call to the next. An
// unusable triangle still takes up its number, so callers can map a result back to their own list.
TEST(FacetRayCast, TrianglesAreNumberedOverAllCallsAndBadOnesAreNeverHit)
{
    FacetRayCast caster;
    const double range[2] = {0, DBL_MAX}, up[3] = {0, 0, 1};
    const double origin[3] = {0.7, 0.2, -1};
    double distance = 0;
    int triangle = -1;
    EXPECT_FALSE(caster.FirstIntx(origin, up, range, 0.0, 0, false, distance, triangle));  // nothing added

    caster.SetPoints(8, kSheetPoints.data());
    // Triangle 0 names a missing point, 1 is collinear (a sliver along an
    // edge), 2 is the upper sheet's; the lower sheet comes second as 3 and 4.
    const int first[9] = {0, 1, 99, 0, 1, 1, 4, 5, 6};
    caster.AddTriangles(3, first);
    EXPECT_TRUE(caster.FirstIntx(origin, up, range, 0.0, 0, false, distance, triangle));
    EXPECT_DOUBLE_EQ(distance, 2.0);
    EXPECT_EQ(triangle, 2);
    // This call comes after a query, so the next query must take the new triangles into account
    // and not just what was there before. The nearer lower sheet then replaces the hit at 2.0.
    caster.AddTriangles(2, kSheetTriangles.data());
    // Three from the first call and two from the second; the two that can never be hit are
    // counted.
    EXPECT_EQ(caster.GetNumTriangles(), 5);
    EXPECT_TRUE(caster.FirstIntx(origin, up, range, 0.0, 0, false, distance, triangle));
    EXPECT_DOUBLE_EQ(distance, 1.0);
    EXPECT_EQ(triangle, 3);

    // New points move the triangles: the lower sheet rises to z = 0.5.
    std::vector<double> raised = kSheetPoints;
    for (int i = 0; i < 4; ++i)
        raised[3 * i + 2] = 0.5;
    // The triangles are kept and refer to the new coordinates by index. From z = -1 the ray now
    // meets the raised sheet at t = 1.5, still ahead of the upper sheet at 2.0.
    caster.SetPoints(8, raised.data());
    EXPECT_TRUE(caster.FirstIntx(origin, up, range, 0.0, 0, false, distance, triangle));
    EXPECT_DOUBLE_EQ(distance, 1.5);
    EXPECT_EQ(triangle, 3);
}

// Exhaustive reference: every triangle tested, nearest t in range, lower
// index on equal t.  Written independently of the caster (plane hit, then
// same-side tests of the three edges).
bool exhaustiveFirstHit(const std::vector<double>& pts, const std::vector<int>& tris, const double o[3],
                        const double d[3], double tMin, double tMax, double& best, int& bestTri)
{
    // While this is false, best is not read, so the caller's initial value has no influence on the
    // search.
    bool found = false;
    for (std::size_t t = 0; t < tris.size() / 3; ++t) {
        const double* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = &pts[3 * static_cast<std::size_t>(tris[3 * t + k])];
        double e1[3], e2[3], n[3];
        for (int a = 0; a < 3; ++a) {
            e1[a] = p[1][a] - p[0][a];
            e2[a] = p[2][a] - p[0][a];
        }
        // Cross product of the two edges, left unnormalised: its length cancels out in the
        // division for tt, and the inside test needs only signs.
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        const double nd = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        // Skips rays parallel to the plane, zero directions and triangles without area, any of
        // which would make the division below meaningless.
        if (std::fabs(nd) < 1e-12)
            continue;
        // Solves n . (o + tt * d - p0) = 0. For triangle 0 of the sheets n is (0, 0, 1), so an
        // origin at z = -1 with direction (0, 0, 1) gives tt = 1 / 1 = 1.
        const double tt = (n[0] * (p[0][0] - o[0]) + n[1] * (p[0][1] - o[1]) + n[2] * (p[0][2] - o[2])) / nd;
        if (tt < tMin || tt > tMax)
            continue;
        const double x[3] = {o[0] + tt * d[0], o[1] + tt * d[1], o[2] + tt * d[2]};
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            const double* a = p[k];
            const double* b = p[(k + 1) % 3];
            const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double ax[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]};
            const double c[3] = {ab[1] * ax[2] - ab[2] * ax[1], ab[2] * ax[0] - ab[0] * ax[2],
                                 ab[0] * ax[1] - ab[1] * ax[0]};
            // The cross product of edge and offset points along n when x is on the inner side.
            // Since n comes from the same corner order, either winding works, and zero keeps
            // points on an edge inside.
            inside = c[0] * n[0] + c[1] * n[1] + c[2] * n[2] >= 0.0;
        }
        // The strict comparison keeps the earlier triangle on equal tt, which gives the lower
        // index.
        if (inside && (!found || tt < best)) {
            found = true;
            best = tt;
            bestTri = static_cast<int>(t);
        }
    }
    return found;
}

// Grid of n x n squares over [0, 1]^2, two triangles each, at height
// height(x, y) + level for every level.
void surfaceMesh(int n, const std::vector<double>& levels, double amplitude, std::vector<double>& pts,
                 std::vector<int>& tris)
{
    for (double level : levels) {
        // Points already in pts, from earlier levels or from the caller, shift the new indices, so
        // several sheets can share one array.
        const int base = static_cast<int>(pts.size() / 3);
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double x = static_cast<double>(i) / n, y = static_cast<double>(j) / n;
                pts.insert(pts.end(), {x, y, level + amplitude * std::sin(3 * x) * std::cos(2 * y)});
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Lower left corner of the square; a + n + 1 is the point above it. With n = 24, i
                // = 0, j = 1 and base 0, a is 25 and the triangles are (25, 26, 51) and (25, 51,
                // 50), sharing the diagonal 25 to 51.
                const int a = base + j * (n + 1) + i;
                tris.insert(tris.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
            }
    }
}

TEST(FacetRayCast, ALargeTriangleMetFirstDoesNotHideANearerHitFurtherAlong)
{
    // A fine flat grid on z = 0 and one large triangle in the plane
    // z = 2x - 1.2 whose box covers every cell.  The ray meets the large
    // triangle's cells first but the grid first (t = 0.5 against 0.5333).
    std::vector<double> pts;
    std::vector<int> tris;
    surfaceMesh(24, {0.0}, 0.0, pts, tris);
    const int base = static_cast<int>(pts.size() / 3);
    pts.insert(pts.end(), {-0.5, -1, -2.2, 1.5, -1, 1.8, 0.5, 3, -0.2});
    // Added last, so its number is the highest one; the checks below tell it from the grid by
    // that.
    tris.insert(tris.end(), {base, base + 1, base + 2});
    FacetRayCast caster(static_cast<int>(pts.size() / 3), pts.data(), nullptr);
    caster.AddTriangles(static_cast<int>(tris.size() / 3), tris.data());
    // The height 0.5 - t reaches the grid at t = 0.5. On the large triangle 0.5 - t = 2 * (0.05 +
    // t) - 1.2, so t = 1.6 / 3.
    const double origin[3] = {0.05, 0.5, 0.5}, direction[3] = {1, 0, -1}, range[2] = {0, DBL_MAX};
    double distance = 0;
    int triangle = -1;
    ASSERT_TRUE(caster.FirstIntx(origin, direction, range, 0.0, 0, false, distance, triangle));
    EXPECT_NEAR(distance, 0.5, 1e-12);
    EXPECT_LT(triangle, static_cast<int>(tris.size() / 3) - 1);  // a grid triangle
    // Past the grid (range from 0.51) the large triangle answers.
    const double later[2] = {0.51, DBL_MAX};
    ASSERT_TRUE(caster.FirstIntx(origin, direction, later, 0.0, 0, false, distance, triangle));
    EXPECT_NEAR(distance, 1.6 / 3.0, 1e-12);
    EXPECT_EQ(triangle, static_cast<int>(tris.size() / 3) - 1);
}

// Fixed-seed generator, so the rays are the same on every run.
struct Lcg {
    std::uint64_t state = 12345;
    double next()
    {
        // Unsigned arithmetic wraps modulo 2^64, which is well defined and the same on all
        // platforms.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 53 bits, which a double holds exactly; dividing by 2^53 gives a value
        // from 0 up to but not including 1.
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

TEST(FacetRayCast, AgreesWithAnExhaustiveSearchOnLargerMeshes)
{
    const struct {
        const char* name;
        std::vector<double> levels;
        double amplitude;
    } meshes[] = {
        {"curved surface", {0.0}, 0.2},
        {"two stacked curved sheets", {0.0, 0.15}, 0.1},
        {"flat surface in the plane z = 0", {0.0}, 0.0},
    };
    for (const auto& m : meshes) {
        std::vector<double> pts;
        std::vector<int> tris;
        surfaceMesh(24, m.levels, m.amplitude, pts, tris);
        FacetRayCast caster(static_cast<int>(pts.size() / 3), pts.data(), nullptr);
        caster.AddTriangles(static_cast<int>(tris.size() / 3), tris.data());
        // Restarted for each mesh. The number of draws depends only on r, so the meshes are tested
        // with identical rays.
        Lcg rng;
        int hits = 0;
        for (int r = 0; r < 600; ++r) {
            const double o[3] = {-0.5 + 2 * rng.next(), -0.5 + 2 * rng.next(), -1 + 2 * rng.next()};
            double d[3] = {rng.next() - 0.5, rng.next() - 0.5, rng.next() - 0.5};
            if (r % 3 != 0) {  // most rays aim at a point over the squares
                const double target[3] = {rng.next(), rng.next(), 0.1 * rng.next()};
                // The target is reached at t = 1 / scale, between about 0.67 and 2, so an upper
                // limit of 1.0 cuts off some of the hits.
                const double scale = 0.5 + rng.next();
                for (int a = 0; a < 3; ++a)
                    d[a] = scale * (target[a] - o[a]);
            }
            // The two limits vary independently: r = 35 gets the range 0.3 to 1.0, r = 5 only the
            // raised start and r = 7 only the lowered end.
            const double tMin = (r % 5 == 0) ? 0.3 : 0.0;
            const double tMax = (r % 7 == 0) ? 1.0 : DBL_MAX;
            const double range[2] = {tMin, tMax};
            double expected = 0, got = 0;
            int expectedTri = -1, gotTri = -1;
            const bool want = exhaustiveFirstHit(pts, tris, o, d, tMin, tMax, expected, expectedTri);
            const bool have = caster.FirstIntx(o, d, range, 0.0, 0, false, got, gotTri);
            ASSERT_EQ(have, want) << m.name << " ray " << r;
            if (want) {
                ++hits;
                EXPECT_NEAR(got, expected, 1e-9) << m.name << " ray " << r;
                // A different triangle only when it is hit at the same point.
                if (gotTri != expectedTri) {
                    double again = 0;
                    int t2 = -1;
                    // A mesh of just the caster's triangle, with pts unchanged so its indices stay
                    // valid. The reference must hit it at the same t, as happens when rounding
                    // picks the other side of a shared edge.
                    std::vector<int> only(tris.begin() + 3 * gotTri, tris.begin() + 3 * gotTri + 3);
                    EXPECT_TRUE(exhaustiveFirstHit(pts, only, o, d, tMin, tMax, again, t2) &&
                                std::fabs(again - expected) < 1e-9)
                        << m.name << " ray " << r;
                }
            }
        }
        EXPECT_GT(hits, 150) << m.name;  // the sample exercises hits as well as misses
    }
}

TEST(FacetRayCast, ConcurrentFirstQueriesAgreeWithSerialOnes)
{
    // The cell grid is built by whichever query comes first; queries from
    // several threads on a fresh caster must see one complete grid.
    std::vector<double> pts;
    std::vector<int> tris;
    surfaceMesh(16, {0.0, 0.2}, 0.1, pts, tris);
    const int np = static_cast<int>(pts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    constexpr int kRays = 200, kThreads = 4;
    // Six values per ray, origin then direction, so the queries can pass pointers to offsets 0 and
    // 3.
    std::vector<double> rays(6 * kRays);
    Lcg rng;
    for (int r = 0; r < kRays; ++r) {
        for (int a = 0; a < 2; ++a)
            rays[6 * r + a] = rng.next();
        rays[6 * r + 2] = -1.0;
        // A sideways drift of at most 0.1 per unit of t tilts the rays slightly while they rise
        // from z = -1.
        rays[6 * r + 3] = 0.2 * (rng.next() - 0.5);
        rays[6 * r + 4] = 0.2 * (rng.next() - 0.5);
        rays[6 * r + 5] = 1.0;
    }
    const double range[2] = {0, DBL_MAX};
    FacetRayCast serial(np, pts.data(), nullptr);
    serial.AddTriangles(nt, tris.data());
    // A miss leaves the output untouched, so -1.0 remains as its mark. Hits have t >= 0 in this
    // range and cannot be confused with it.
    std::vector<double> expected(kRays, -1.0);
    for (int r = 0; r < kRays; ++r) {
        int tri = -1;
        serial.FirstIntx(&rays[6 * r], &rays[6 * r + 3], range, 0.0, 0, false, expected[r], tri);
    }

    // A second caster is needed because the serial one has already answered queries; this one has
    // answered none when the threads start.
    FacetRayCast shared(np, pts.data(), nullptr);
    shared.AddTriangles(nt, tris.data());
    // Sized in full beforehand, with one inner vector per thread, so the threads write to separate
    // elements and nothing is reallocated.
    std::vector<std::vector<double>> got(kThreads, std::vector<double>(kRays, -1.0));
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k)
        threads.emplace_back([&, k] {
            // Each thread starts at ray 0, which makes it likely that their first queries overlap.
            for (int r = 0; r < kRays; ++r) {
                int tri = -1;
                shared.FirstIntx(&rays[6 * r], &rays[6 * r + 3], range, 0.0, 0, false, got[k][r], tri);
            }
        });
    // Joining comes before got is read and before the locals captured by reference go away;
    // destroying a thread that is still joinable would end the program.
    for (auto& t : threads)
        t.join();
    for (int k = 0; k < kThreads; ++k)
        for (int r = 0; r < kRays; ++r)
            EXPECT_EQ(got[k][r], expected[r]) << "thread " << k << " ray " << r;
}

}  // namespace
