// The quad-patch mesher of platform/quadpatch as its callers drive it:
// boundary points first and unchanged, new points after, four indices per
// element, every element counter-clockwise and not degenerate, the elements
// tiling the loop exactly (areas and shared sides), sizes near the
// boundary's spacing, and refusals for input that describes no loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "quadpatch/QuadPatch_Mesher.h"

using TYX::CaeQor::QuadPatch::IMesher;
using TYX::CaeQor::QuadPatch::MesherFactory;
using TYX::CaeQor::QuadPatch::Geom::SmootherPrinciple;
using TYX::CaeQor::QuadPatch::Geom::SmootherPrincipleWeights;

namespace {

constexpr double kQpPi = 3.14159265358979323846;

// A copy of the mesher's output that outlives the mesher. Points start with the boundary, so an
// element index below the loop's point count names a boundary point. A triangle is stored as four
// indices with the last one repeated.
struct QpResult {
    bool meshed = false;
    std::vector<double> points;      // (u, v) per point
    std::vector<uint64_t> elements;  // four per element
    std::vector<uint64_t> newPoints;
    uint64_t third = 0;
    uint64_t fourth = 0;
};

// A loop: points in order, split into sides.
struct QpLoop {
    // Intervals per side. They add up to the number of points, because a side owns its first
    // corner and leaves its last one to the following side.
    std::vector<int> intervals;
    std::vector<double> points;  // (u, v) per boundary point
    int count() const { return static_cast<int>(points.size() / 2); }
};

// n points on a circle, one side.
QpLoop qpCircle(int n, double radius, double cu = 0.0, double cv = 0.0)
{
    QpLoop loop;
    loop.intervals = {n};
    for (int k = 0; k < n; ++k) {
        // k stops at n - 1, so the first point is not repeated at the end; the loop closes
        // implicitly. Growing angles make it counter-clockwise.
        const double a = 2.0 * kQpPi * k / n;
        loop.points.push_back(cu + radius * std::cos(a));
        loop.points.push_back(cv + radius * std::sin(a));
    }
    return loop;
}

// A rectangle of width w and height h with m intervals along u and n along
// v, counter-clockwise from (x0, y0), four sides.
QpLoop qpRectangle(double x0, double y0, double w, double h, int m, int n)
{
    QpLoop loop;
    // The order is bottom, right, top, left. Each loop below leaves out its end corner, so 4 x 4
    // intervals give 16 points and no corner appears twice.
    loop.intervals = {m, n, m, n};
    for (int i = 0; i < m; ++i)
        loop.points.insert(loop.points.end(), {x0 + w * i / m, y0});
    for (int j = 0; j < n; ++j)
        loop.points.insert(loop.points.end(), {x0 + w, y0 + h * j / n});
    // The top runs from right to left and stops at i = 1; the corner at x0 is the first point of
    // the left side.
    for (int i = m; i > 0; --i)
        loop.points.insert(loop.points.end(), {x0 + w * i / m, y0 + h});
    for (int j = n; j > 0; --j)
        loop.points.insert(loop.points.end(), {x0, y0 + h * j / n});
    return loop;
}

// The same loop run the other way, keeping point 0 first.
QpLoop qpReversed(const QpLoop& loop)
{
    QpLoop out;
    // Running backwards from point 0 meets the last side first, so the interval counts are
    // reversed along with the points.
    out.intervals.assign(loop.intervals.rbegin(), loop.intervals.rend());
    const int n = loop.count();
    for (int k = 0; k < n; ++k) {
        // The modulo keeps point 0 in front: k = 0 gives 0, k = 1 gives n - 1, and the last k
        // gives 1.
        const int from = (n - k) % n;
        out.points.push_back(loop.points[2 * from]);
        out.points.push_back(loop.points[2 * from + 1]);
    }
    return out;
}

// A polygon by its corners, every side one interval.
QpLoop qpPolygon(std::vector<std::pair<double, double>> corners)
{
    QpLoop loop;
    for (const auto& c : corners) {
        loop.points.push_back(c.first);
        loop.points.push_back(c.second);
        loop.intervals.push_back(1);
    }
    return loop;
}

SmootherPrincipleWeights qpFreeMapWeights()
{
    SmootherPrincipleWeights w;
    // Everything is switched off first so that the four principles set below are the ones that
    // count, whatever values the constructor gives.
    w.TurnOffAll();
    w[SmootherPrinciple::Sides] = 10.0;
    w[SmootherPrinciple::Uniformity] = 0.3;
    w[SmootherPrinciple::Shape] = 1.0;
    w[SmootherPrinciple::RightAngle] = 1.0;
    return w;
}

QpResult qpRead(IMesher* mesher, bool meshed)
{
    QpResult r;
    r.meshed = meshed;
    uint64_t points = 0, elements = 0, newPoints = 0;
    // Reading takes two calls: the counts first, to size the caller's buffers, then the data.
    // third and fourth get buffers as well, though just their counts are kept for checking.
    mesher->getResultCounts(&points, &elements, &r.third, &r.fourth, &newPoints);
    r.points.resize(2 * points);
    r.elements.resize(4 * elements);
    r.newPoints.resize(newPoints);
    std::vector<uint64_t> third(r.third), fourth(r.fourth);
    // The argument order differs from getResultCounts: elements come first here and points last.
    // The index arrays share one type, so swapping them would compile without complaint.
    mesher->getResults(r.elements.data(), third.data(), fourth.data(), r.newPoints.data(), r.points.data());
    return r;
}

// meshPatch with the given side values (1 each when empty).
QpResult qpPatch(const QpLoop& loop, std::vector<int> sideValues = {},
                 const SmootherPrincipleWeights& weights = qpFreeMapWeights())
{
    if (sideValues.empty())
        sideValues.assign(loop.intervals.size(), 1);
    IMesher* mesher = MesherFactory::Create(static_cast<int>(loop.intervals.size()), loop.intervals.data(),
                                            sideValues.data(), loop.points.data(), true, 7, 0);
    // gtest's ASSERT macros need a void function, so a null mesher is reported with EXPECT and
    // left through an early return.
    EXPECT_NE(mesher, nullptr);
    if (mesher == nullptr)
        return {};
    mesher->setSmootherWeights(weights);
    const bool meshed = mesher->meshPatch();
    // The results are copied out before Delete, after which the mesher must not be used.
    QpResult r = qpRead(mesher, meshed);
    MesherFactory::Delete(mesher);
    return r;
}

// The dimple's two passes: one side, rings as side value, the loop closed
// by its first point again.
QpResult qpDisc(const QpLoop& loop, int rings, bool smallRegion)
{
    // Unlike in qpPatch, the array passed here has n + 1 points, the last equal to the first. The
    // interval count stays n, so both forms describe the same loop.
    std::vector<double> closed = loop.points;
    closed.push_back(loop.points[0]);
    closed.push_back(loop.points[1]);
    const int n = loop.count();
    IMesher* mesher = MesherFactory::Create(1, &n, &rings, closed.data(), true, 3, 0);
    EXPECT_NE(mesher, nullptr);
    if (mesher == nullptr)
        return {};
    SmootherPrincipleWeights w;
    w.TurnOffAll();
    w[SmootherPrinciple::Sides] = 1.0;
    // The Shape weight depends on the ring count: 10 from two rings on, otherwise 5.
    w[SmootherPrinciple::Shape] = rings >= 2 ? 10.0 : 5.0;
    mesher->setSmootherWeights(w);
    // The second pass builds on the first, so it runs only when the first succeeded; the && keeps
    // that order.
    const bool meshed = mesher->meshFirstPass(smallRegion) && mesher->meshSecondPass();
    QpResult r = qpRead(mesher, meshed);
    MesherFactory::Delete(mesher);
    return r;
}

// Twice the signed area of triangle a, b, c, positive when the three run counter-clockwise. For
// (0,0), (1,0), (0,1) it is 1.
double qpCross(const QpResult& r, uint64_t a, uint64_t b, uint64_t c)
{
    const double* p = r.points.data();
    return (p[2 * b] - p[2 * a]) * (p[2 * c + 1] - p[2 * a + 1]) - (p[2 * b + 1] - p[2 * a + 1]) * (p[2 * c] - p[2 * a]);
}

// The shoelace formula: half the sum of cross products of consecutive points, closing from the
// last point to the first. The sign gives the direction, negative for a clockwise loop.
double qpLoopArea(const QpLoop& loop)
{
    double a = 0.0;
    const int n = loop.count();
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        a += loop.points[2 * k] * loop.points[2 * j + 1] - loop.points[2 * j] * loop.points[2 * k + 1];
    }
    return 0.5 * a;
}

struct QpStats {
    int quads = 0;
    int triangles = 0;
    // Infinity and zero are the neutral starts for a minimum and a maximum, so the first measured
    // side replaces both.
    double shortest = std::numeric_limits<double>::infinity();
    double longest = 0.0;
};

// Everything the contract promises of a successful mesh.
QpStats qpCheckMesh(const QpLoop& loop, const QpResult& r)
{
    QpStats stats;
    const uint64_t n = static_cast<uint64_t>(loop.count());
    const uint64_t total = r.points.size() / 2;
    EXPECT_TRUE(r.meshed);
    if (!r.meshed)
        return stats;
    EXPECT_GE(total, n);
    EXPECT_EQ(r.third, 0u);
    EXPECT_EQ(r.fourth, 0u);
    // Boundary points first, bit for bit; new points after, in order.
    for (uint64_t k = 0; k < 2 * std::min(n, total); ++k)
        EXPECT_EQ(r.points[k], loop.points[k]) << "boundary value " << k;
    // Subtracting min(n, total) instead of n keeps the unsigned difference from wrapping to a huge
    // number when a faulty result has fewer points than the boundary.
    EXPECT_EQ(r.newPoints.size(), total - std::min(n, total));
    for (uint64_t j = 0; j < r.newPoints.size(); ++j)
        EXPECT_EQ(r.newPoints[j], n + j);
    for (double x : r.points)
        EXPECT_TRUE(std::isfinite(x));

    double area = 0.0;
    // Counts how many elements use each side. The smaller index goes first in the key, because two
    // neighbouring elements run along their common side in opposite directions.
    std::map<std::pair<uint64_t, uint64_t>, int> sideUse;
    const auto side = [&](uint64_t a, uint64_t b) {
        ++sideUse[{std::min(a, b), std::max(a, b)}];
        const double len =
            std::hypot(r.points[2 * b] - r.points[2 * a], r.points[2 * b + 1] - r.points[2 * a + 1]);
        stats.shortest = std::min(stats.shortest, len);
        stats.longest = std::max(stats.longest, len);
    };
    const uint64_t elements = r.elements.size() / 4;
    EXPECT_GT(elements, 0u);
    for (uint64_t e = 0; e < elements; ++e) {
        const uint64_t* c = &r.elements[4 * e];
        bool inside = true;
        for (int i = 0; i < 4; ++i)
            inside = inside && c[i] < total;
        EXPECT_TRUE(inside) << "element " << e;
        // An index out of range would make qpCross read past the point array, so the check ends
        // here rather than going on to the next element.
        if (!inside)
            return stats;
        // The repeated last index marks a triangle. Just its three real sides are recorded; the
        // one from c[2] to c[3] has length zero and would spoil stats.shortest.
        if (c[2] == c[3]) {
            ++stats.triangles;
            EXPECT_GT(qpCross(r, c[0], c[1], c[2]), 0.0) << "triangle " << e;
            area += 0.5 * qpCross(r, c[0], c[1], c[2]);
            side(c[0], c[1]);
            side(c[1], c[2]);
            side(c[2], c[0]);
        } else {
            // Each corner is tested with its neighbours before and after it. Four positive cross
            // products mean a strictly convex quad that runs counter-clockwise.
            ++stats.quads;
            for (int i = 0; i < 4; ++i)
                EXPECT_GT(qpCross(r, c[(i + 3) % 4], c[i], c[(i + 1) % 4]), 0.0) << "quad " << e << " corner " << i;
            // The quad is split along the diagonal from c[0] to c[2], and the two triangle areas
            // are added.
            area += 0.5 * (qpCross(r, c[0], c[1], c[2]) + qpCross(r, c[0], c[2], c[3]));
            for (int i = 0; i < 4; ++i)
                side(c[i], c[(i + 1) % 4]);
        }
    }
    // The absolute value is needed because a clockwise loop has negative area while the elements
    // are counter-clockwise. The tolerance scales with the area; a 4 x 4 square allows 1.6e-8.
    const double expected = std::fabs(qpLoopArea(loop));
    EXPECT_NEAR(area, expected, 1e-9 * expected);
    // Conforming: a boundary segment belongs to one element, any other side
    // to two.
    for (uint64_t k = 0; k < n; ++k) {
        // Looking up a segment that no element uses inserts a count of 0, so a gap at the boundary
        // fails the comparison with 1.
        const uint64_t a = k;
        const uint64_t b = (k + 1) % n;
        const std::pair<uint64_t, uint64_t> key(std::min(a, b), std::max(a, b));
        EXPECT_EQ(sideUse[key], 1) << "boundary segment " << k;
    }
    for (const auto& [key, uses] : sideUse) {
        // Neighbouring indices, or the closing pair 0 and n - 1, form a boundary segment. With n =
        // 16, side 0-15 is on the boundary, but 0-5 is a chord through the inside and must be
        // shared by two elements.
        const bool boundary = key.first < n && key.second < n &&
                              (key.second - key.first == 1 || (key.first == 0 && key.second == n - 1));
        if (!boundary) {
            EXPECT_EQ(uses, 2) << "side " << key.first << "-" << key.second;
        }
    }
    return stats;
}

// The mean boundary spacing, closing segment included. Tests express their limits on element side
// lengths as multiples of it, which makes them independent of the region's size.
double qpMeanSegment(const QpLoop& loop)
{
    double sum = 0.0;
    const int n = loop.count();
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        sum += std::hypot(loop.points[2 * j] - loop.points[2 * k], loop.points[2 * j + 1] - loop.points[2 * k + 1]);
    }
    return sum / n;
}

}  // namespace

TEST(QuadPatchMesher, SquareIsTheGridBetweenItsCorners)
{
    const QpLoop square = qpRectangle(0.0, 0.0, 4.0, 4.0, 4, 4);
    // The default weights are kept here, and the lattice is expected to stay exact to 1e-12 with
    // them; the free-map weights further down may move points.
    SmootherPrincipleWeights none;
    const QpResult plain = qpPatch(square, {}, none);
    const QpStats stats = qpCheckMesh(square, plain);
    EXPECT_EQ(stats.quads, 16);
    EXPECT_EQ(stats.triangles, 0);
    ASSERT_EQ(plain.newPoints.size(), 9u);
    // The interior lattice, row by row from the first side.
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            // New points follow the 16 boundary points, three to a row. For i = 2, j = 3 the index
            // is 16 + 6 + 1 = 23, and the point must lie at (2, 3).
            const uint64_t k = 16 + static_cast<uint64_t>((j - 1) * 3 + (i - 1));
            EXPECT_NEAR(plain.points[2 * k], i, 1e-12);
            EXPECT_NEAR(plain.points[2 * k + 1], j, 1e-12);
        }
    // Smoothed with the free-map weights the grid stays a good grid.
    const QpResult smoothed = qpPatch(square);
    const QpStats s2 = qpCheckMesh(square, smoothed);
    EXPECT_EQ(s2.quads, 16);
    // The original spacing is 1, so smoothing may change a side by up to 30 percent.
    EXPECT_GT(s2.shortest, 0.7);
    EXPECT_LT(s2.longest, 1.3);
}

TEST(QuadPatchMesher, LongRectangleAndScales)
{
    // The same shape at scales 1e-4 and 1e4 exposes tolerances that are absolute rather than
    // relative. The 1 x 5 and 30 x 1 cases have a single row of cells and therefore no interior
    // point.
    const struct {
        double scale;
        int m, n;
    } cases[] = {{1.0, 20, 2}, {1e-4, 20, 2}, {1e4, 20, 2}, {1.0, 1, 5}, {1.0, 30, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " " << c.m << " x " << c.n);
        // The rectangle lies away from the origin, so its coordinates are not simply proportional
        // to its size.
        const QpLoop rect = qpRectangle(3.0 * c.scale, -2.0 * c.scale, 10.0 * c.scale, 1.0 * c.scale, c.m, c.n);
        const QpResult r = qpPatch(rect);
        const QpStats stats = qpCheckMesh(rect, r);
        EXPECT_EQ(stats.quads, c.m * c.n);
        EXPECT_EQ(stats.triangles, 0);
    }
}

TEST(QuadPatchMesher, ClockwiseLoopGivesCounterClockwiseElements)
{
    const QpLoop loops[] = {qpReversed(qpRectangle(0.0, 0.0, 6.0, 3.0, 6, 3)), qpReversed(qpCircle(14, 5.0))};
    for (const QpLoop& loop : loops) {
        // Confirms that the input really runs clockwise; otherwise the rest would pass without
        // testing the turn.
        ASSERT_LT(qpLoopArea(loop), 0.0);
        const QpResult patch = qpPatch(loop);
        // The check asks for two things at once: the boundary points keep their clockwise order in
        // the result, while the elements are counter-clockwise.
        qpCheckMesh(loop, patch);
        const QpResult disc = qpDisc(loop, 1, false);
        qpCheckMesh(loop, disc);
    }
}

TEST(QuadPatchMesher, DiscOfRingsAndCore)
{
    // n = 12 with two rings: two bands of 12 and a 3 x 3 core.
    const QpLoop circle = qpCircle(12, 10.0);
    const QpResult r = qpDisc(circle, 2, false);
    const QpStats stats = qpCheckMesh(circle, r);
    EXPECT_EQ(stats.quads, 24 + 9);
    EXPECT_EQ(stats.triangles, 0);
    // Both bands end on a new ring of 12 points, which gives 24, and the 3 x 3 core has 2 x 2
    // points inside. The outermost ring is the boundary itself and adds none.
    EXPECT_EQ(r.newPoints.size(), 24u + 4u);
    const double b = qpMeanSegment(circle);
    // Twelve points at radius 10 have a spacing of about 5.18, so sides must lie between roughly
    // 1.29 and 7.76.
    EXPECT_GT(stats.shortest, 0.25 * b);
    EXPECT_LT(stats.longest, 1.5 * b);

    // The side value is the number of rings: each adds a band of n quads.
    for (int rings = 0; rings <= 3; ++rings) {
        SCOPED_TRACE(rings);
        const QpLoop c24 = qpCircle(24, 3.0, 100.0, -50.0);
        const QpResult d = qpDisc(c24, rings, false);
        const QpStats s = qpCheckMesh(c24, d);
        // The core takes a quarter of the 24 boundary points per side, which gives 6 x 6. No rings
        // leave 36 quads and three rings give 72 + 36 = 108.
        EXPECT_EQ(s.quads, 24 * rings + 36);  // 6 x 6 core
    }
}

TEST(QuadPatchMesher, OddLoopsGetExactlyOneTriangle)
{
    // Counting element sides gives 4 * quads + 3 * triangles = 2 * inner sides + n. For odd n the
    // number of triangles must be odd, so one is the least possible.
    const struct {
        int n;
        int rings;
        bool small;
    } cases[] = {{5, 0, true}, {7, 0, true}, {7, 1, true}, {9, 0, false}, {13, 2, false}, {31, 1, false},
                 {5, 0, false}, {3, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " rings " << c.rings << " small " << c.small);
        const QpLoop circle = qpCircle(c.n, 2.0, 1.0, 1.0);
        const QpResult r = qpDisc(circle, c.rings, c.small);
        const QpStats stats = qpCheckMesh(circle, r);
        EXPECT_EQ(stats.triangles, 1);
    }
}

TEST(QuadPatchMesher, UnequalAndManySidedRegions)
{
    // A trapezoid of sides 5, 4, 3, 4 (as a free-map region of unequal
    // sides would come), a hexagon of six sides, a triangle of three.
    QpLoop trapezoid;
    trapezoid.intervals = {5, 4, 3, 4};
    const double corners[4][2] = {{0, 0}, {5, 0}, {4, 4}, {1, 4}};
    for (int s = 0; s < 4; ++s) {
        const int m = trapezoid.intervals[static_cast<size_t>(s)];
        for (int i = 0; i < m; ++i) {
            // t runs from 0 to (m - 1) / m, so the end corner is left to the next side, as in
            // qpRectangle.
            const double t = static_cast<double>(i) / m;
            trapezoid.points.push_back(corners[s][0] + t * (corners[(s + 1) % 4][0] - corners[s][0]));
            trapezoid.points.push_back(corners[s][1] + t * (corners[(s + 1) % 4][1] - corners[s][1]));
        }
    }
    QpLoop hexagon = qpCircle(18, 4.0);
    // The points stay on the circle; just the split into sides changes, making every third point a
    // corner.
    hexagon.intervals = {3, 3, 3, 3, 3, 3};
    QpLoop tri = qpCircle(15, 4.0);
    tri.intervals = {5, 5, 5};
    for (const QpLoop* loop : {&trapezoid, &hexagon, &tri}) {
        for (int value : {1, 0}) {
            SCOPED_TRACE(testing::Message() << loop->count() << " points, side value " << value);
            const QpResult r = qpPatch(*loop, std::vector<int>(loop->intervals.size(), value));
            const QpStats stats = qpCheckMesh(*loop, r);
            // The parity rule again: 16 and 18 points need no triangle, and 15 points need one.
            EXPECT_EQ(stats.triangles, loop->count() % 2);
            const double b = qpMeanSegment(*loop);
            // These limits are wider than the disc's, since unequal side counts force some
            // elements to stretch or shrink.
            EXPECT_LT(stats.longest, 3.0 * b);
            EXPECT_GT(stats.shortest, 0.1 * b);
        }
    }
}

TEST(QuadPatchMesher, SetSideValuesChangesTheRings)
{
    const QpLoop circle = qpCircle(16, 1.0);
    const int n = 16;
    const int one = 1;
    IMesher* mesher = MesherFactory::Create(1, &n, &one, circle.points.data(), true, 1, 0);
    ASSERT_NE(mesher, nullptr);
    ASSERT_TRUE(mesher->meshPatch());
    // Read before the second mesh, because the mesher holds one current result and the next run
    // replaces it.
    const QpResult first = qpRead(mesher, true);
    const int zero = 0;
    // The same mesher is used again: new side values take effect at the next meshPatch without
    // creating another one.
    mesher->setSideValues(&zero);
    ASSERT_TRUE(mesher->meshPatch());
    const QpResult second = qpRead(mesher, true);
    MesherFactory::Delete(mesher);
    qpCheckMesh(circle, first);
    qpCheckMesh(circle, second);
    // Going from one ring to none removes a single band, which has one quad for each of the 16
    // boundary segments.
    EXPECT_EQ(first.elements.size() / 4, second.elements.size() / 4 + 16);
}

TEST(QuadPatchMesher, InputThatDescribesNoLoopIsRefused)
{
    const QpLoop square = qpRectangle(0.0, 0.0, 1.0, 1.0, 2, 2);
    const int values[4] = {1, 1, 1, 1};
    // The sum is still 4, a believable point count, so the entries have to be checked one by one
    // and not just their total.
    const int negative[4] = {2, -2, 2, 2};
    // Two sides of one interval give two points, too few to enclose an area.
    const int two[2] = {1, 1};
    std::vector<double> nan = square.points;
    // Index 5 is the v of the third point, so the search for bad values has to go past the first
    // point and look at both coordinates.
    nan[5] = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> inf = square.points;
    inf[0] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(MesherFactory::Create(0, square.intervals.data(), values, square.points.data(), true, 0, 0), nullptr);
    EXPECT_EQ(MesherFactory::Create(-3, square.intervals.data(), values, square.points.data(), true, 0, 0), nullptr);
    EXPECT_EQ(MesherFactory::Create(4, nullptr, values, square.points.data(), true, 0, 0), nullptr);
    EXPECT_EQ(MesherFactory::Create(4, square.intervals.data(), values, nullptr, true, 0, 0), nullptr);
    EXPECT_EQ(MesherFactory::Create(4, negative, values, square.points.data(), true, 0, 0), nullptr);
    EXPECT_EQ(MesherFactory::Create(2, two, values, square.points.data(), true, 0, 0), nullptr);
    EXPECT_EQ(MesherFactory::Create(4, square.intervals.data(), values, nan.data(), true, 0, 0), nullptr);
    EXPECT_EQ(MesherFactory::Create(4, square.intervals.data(), values, inf.data(), true, 0, 0), nullptr);
    MesherFactory::Delete(nullptr);

    // Loops of no area: every point on a line, or points repeated.
    const QpLoop flat = qpPolygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {1, 0}});
    const QpLoop point = qpPolygon({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    for (const QpLoop* loop : {&flat, &point}) {
        // Missing side values are accepted, in contrast to missing intervals or points. Create
        // also accepts a loop without area; the refusal comes from the meshing calls.
        IMesher* mesher = MesherFactory::Create(static_cast<int>(loop->intervals.size()), loop->intervals.data(),
                                                nullptr, loop->points.data(), true, 0, 0);
        ASSERT_NE(mesher, nullptr);
        // Starting from 9 shows that the zeros are written by the call and were not there before.
        uint64_t counts[5] = {9, 9, 9, 9, 9};
        mesher->getResultCounts(&counts[0], &counts[1], &counts[2], &counts[3], &counts[4]);
        for (uint64_t c : counts)
            EXPECT_EQ(c, 0u);  // nothing before a mesh
        EXPECT_FALSE(mesher->meshSecondPass());  // no first pass yet
        EXPECT_FALSE(mesher->meshPatch());
        EXPECT_FALSE(mesher->meshFirstPass(true));
        // A first pass that failed does not open the way for the second one.
        EXPECT_FALSE(mesher->meshSecondPass());
        // Failed attempts must not leave a partial result behind, so the counts are still zero.
        mesher->getResultCounts(&counts[0], &counts[1], &counts[2], &counts[3], &counts[4]);
        for (uint64_t c : counts)
            EXPECT_EQ(c, 0u);
        MesherFactory::Delete(mesher);
    }
}

TEST(QuadPatchMesher, NeverAnInvalidMesh)
{
    // Loops that are not star-shaped from their centroid, slivers and huge
    // ring requests: either a valid tiling or false, never a turned element.
    QpLoop slit = qpPolygon({{0, 0}, {4, 0}, {4, 4}, {2.05, 4}, {2.05, 0.5}, {1.95, 0.5}, {1.95, 4}, {0, 4}});
    QpLoop ell = qpPolygon({{0, 0}, {6, 0}, {6, 1}, {1, 1}, {1, 6}, {0, 6}});
    QpLoop sliver = qpPolygon({{0, 0}, {10, 0}, {10, 1e-3}, {0, 1e-3}});
    QpLoop wide = qpCircle(40, 1.0);
    for (QpLoop* loop : {&slit, &ell, &sliver, &wide}) {
        // A billion rings can neither be stored nor counted safely in 32 bits once multiplied by
        // the points per ring, so the request has to be limited before it is used.
        for (int rings : {0, 1, 1000000000}) {
            SCOPED_TRACE(testing::Message() << loop->count() << " points, rings " << rings);
            const QpResult r = qpPatch(*loop, std::vector<int>(loop->intervals.size(), rings));
            // Both outcomes are allowed for these shapes. A reported success must pass the
            // complete mesh check, and a refusal must come with no elements.
            if (r.meshed)
                qpCheckMesh(*loop, r);
            else
                EXPECT_TRUE(r.elements.empty());
        }
    }
    // The round loop must mesh whatever the ring request.
    EXPECT_TRUE(qpPatch(wide, {1000000000}).meshed);
}

TEST(QuadPatchMesher, FourthWeightIsKept)
{
    SmootherPrincipleWeights w;
    w.TurnOffAll();
    w[SmootherPrinciple::RightAngle] = 1.0;
    EXPECT_EQ(w[SmootherPrinciple::RightAngle], 1.0);
    // A last index of 3 means the weights are numbered 0 to 3, so there is room for the fourth.
    EXPECT_EQ(w.GetLastIndex(), 3);
    const QpLoop square = qpRectangle(0.0, 0.0, 2.0, 2.0, 3, 3);
    // With RightAngle as the sole active weight nothing else guides the smoothing, and the mesh
    // must still be valid.
    const QpResult r = qpPatch(square, {}, w);
    qpCheckMesh(square, r);
}
