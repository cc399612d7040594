// Random polygons with holes: every property of the triangulator's output,
// checked with exact orientation and in-circle predicates.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "TriangulatorFixture.h"

using trifix::Graph;
using trifix::Pt;
using trifix::Result;

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using KPoint = Kernel::Point_2;

constexpr double kPi = 3.14159265358979323846;

KPoint kp(Pt p)
{
    return KPoint(p.x, p.y);
}

// A star-shaped outer polygon around the origin and up to three star-shaped
// holes near its middle, sides cut into pieces, all scaled and shifted, the
// points in random order.  Loops are kept as corner lists for the checks.
struct RandomDomain {
    Graph graph;
    std::vector<std::vector<Pt>> loops;  // loops[0] outer, then the holes
    double area = 0.0;                   // outer area minus the holes'
};

double loopArea(const std::vector<Pt>& loop)
{
    double a = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Pt p = loop[i], q = loop[(i + 1) % loop.size()];
        a += p.x * q.y - p.y * q.x;
    }
    return 0.5 * a;
}

std::vector<Pt> starLoop(std::mt19937_64& rng, int corners, Pt centre, double rLo, double rHi)
{
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), radius(rLo, rHi);
    std::vector<Pt> loop;
    for (int k = 0; k < corners; ++k) {
        const double a = 2 * kPi * (k + jitter(rng)) / corners;
        const double r = radius(rng);
        loop.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return loop;
}

RandomDomain randomDomain(std::mt19937_64& rng)
{
    std::uniform_int_distribution<int> outerCorners(6, 30), holeCorners(4, 12), holeCount(0, 3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double scale = std::pow(10.0, 6.0 * unit(rng) - 3.0);
    const Pt shift{scale * (4 * unit(rng) - 2), scale * (4 * unit(rng) - 2)};

    // The outer loop holds the disc of radius 0.45; the holes stay within it.
    std::vector<std::vector<Pt>> loops{starLoop(rng, outerCorners(rng), {0, 0}, 0.7, 1.0)};
    std::vector<Pt> centres;
    const int holes = holeCount(rng);
    for (int tries = 0; static_cast<int>(centres.size()) < holes && tries < 100; ++tries) {
        const double a = 2 * kPi * unit(rng), r = 0.3 * unit(rng);
        const Pt c{r * std::cos(a), r * std::sin(a)};
        bool apart = true;
        for (const Pt& o : centres)
            apart = apart && std::hypot(c.x - o.x, c.y - o.y) > 0.27;
        if (!apart)
            continue;
        centres.push_back(c);
        loops.push_back(starLoop(rng, holeCorners(rng), c, 0.06, 0.12));
    }

    RandomDomain d;
    for (auto& loop : loops)
        for (Pt& p : loop)
            p = {scale * p.x + shift.x, scale * p.y + shift.y};
    std::vector<Pt> points;
    std::vector<std::pair<int64_t, int64_t>> segments;
    for (const auto& loop : loops) {
        const double spacing = scale * (0.04 + 0.2 * unit(rng));
        Graph piece;
        piece.addLoop(loop, spacing);
        const auto first = static_cast<int64_t>(points.size());
        points.insert(points.end(), piece.points.begin(), piece.points.end());
        for (const auto& [a, b] : piece.segments)
            segments.emplace_back(a + first, b + first);
    }
    for (std::size_t h = 0; h < centres.size(); ++h)
        d.graph.holes.push_back({scale * centres[h].x + shift.x, scale * centres[h].y + shift.y});

    // Random point order.
    std::vector<int64_t> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int64_t>(i);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<int64_t> where(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        d.graph.points.push_back(points[static_cast<std::size_t>(order[i])]);
        where[static_cast<std::size_t>(order[i])] = static_cast<int64_t>(i);
    }
    for (const auto& [a, b] : segments)
        d.graph.segments.emplace_back(where[static_cast<std::size_t>(a)], where[static_cast<std::size_t>(b)]);

    d.area = std::fabs(loopArea(loops[0]));
    for (std::size_t h = 1; h < loops.size(); ++h)
        d.area -= std::fabs(loopArea(loops[h]));
    d.loops = std::move(loops);
    return d;
}

// Exact: p strictly inside the polygon (on its boundary counts as outside).
bool insideLoop(const std::vector<Pt>& loop, Pt p)
{
    bool inside = false;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        Pt a = loop[i], b = loop[(i + 1) % loop.size()];
        const auto side = CGAL::orientation(kp(a), kp(b), kp(p));
        if (side == CGAL::COLLINEAR && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
            std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y))
            return false;
        if ((a.y > p.y) != (b.y > p.y)) {
            // The edge crosses the horizontal through p: right of p when p
            // lies left of the upward edge.
            if (a.y > b.y)
                std::swap(a, b);
            if (CGAL::orientation(kp(a), kp(b), kp(p)) == CGAL::LEFT_TURN)
                inside = !inside;
        }
    }
    return inside;
}

bool insideDomain(const RandomDomain& d, Pt p)
{
    if (!insideLoop(d.loops[0], p))
        return false;
    for (std::size_t h = 1; h < d.loops.size(); ++h)
        if (insideLoop(d.loops[h], p))
            return false;
    return true;
}

// A triangle the refinement may leave as it is: the centre of its
// circumcircle lies outside the domain (or within a hair of its boundary),
// or on or inside the diametral circle of a segment, where no point may be
// added without splitting the segment.
bool exempt(const Result& r, int64_t t, const RandomDomain& d, double scale)
{
    const Pt a = r.point(r.corner(t, 0)), b = r.point(r.corner(t, 1)), c = r.point(r.corner(t, 2));
    const long double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const long double den = 2 * (bx * cy - by * cx);
    const long double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const Pt o{static_cast<double>(a.x + (cy * b2 - by * c2) / den), static_cast<double>(a.y + (bx * c2 - cx * b2) / den)};
    const double hair = 1e-9 * scale;
    for (const auto& [i, j] : d.graph.segments) {
        const Pt p = d.graph.points[static_cast<std::size_t>(i)], q = d.graph.points[static_cast<std::size_t>(j)];
        const double mx = 0.5 * (p.x + q.x), my = 0.5 * (p.y + q.y);
        const double half = 0.5 * std::hypot(q.x - p.x, q.y - p.y);
        if (std::hypot(o.x - mx, o.y - my) <= half + hair)
            return true;
        // Distance from o to the segment.
        const double len2 = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        double s = ((o.x - p.x) * (q.x - p.x) + (o.y - p.y) * (q.y - p.y)) / len2;
        s = std::clamp(s, 0.0, 1.0);
        if (std::hypot(o.x - p.x - s * (q.x - p.x), o.y - p.y - s * (q.y - p.y)) <= hair)
            return true;
    }
    return !insideDomain(d, o);
}

struct Edge {
    int64_t lo, hi, triangle;
    int corner;  // the corner opposite the edge
};

// True when input segment s holds x in its closed span, within a rounding
// error of its line.
bool segmentHolds(const Graph& g, std::size_t s, Pt x, double hair)
{
    const Pt p = g.points[static_cast<std::size_t>(g.segments[s].first)];
    const Pt q = g.points[static_cast<std::size_t>(g.segments[s].second)];
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    const double along = ((x.x - p.x) * (q.x - p.x) + (x.y - p.y) * (q.y - p.y)) / len;
    const double off = ((q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x)) / len;
    return std::fabs(off) <= hair && along >= -hair && along <= len + hair;
}

// The first input segment that holds x; -1 when none does.
int64_t segmentHolding(const Graph& g, Pt x, double hair)
{
    for (std::size_t s = 0; s < g.segments.size(); ++s)
        if (segmentHolds(g, s, x, hair))
            return static_cast<int64_t>(s);
    return -1;
}

void checkSegmentsKept(const Graph& g, const Result& r, const std::vector<std::pair<int64_t, int64_t>>& boundary,
                       const std::vector<std::pair<int64_t, int64_t>>& segments);

// Checks every property of one run's output: input points first and in order
// (bit for bit), triangles counter-clockwise, each mesh edge shared by at most
// two triangles, holes empty and the domain covered, the constrained Delaunay
// property, and the angle and area bounds away from exempt triangles.
// With segments kept (split false) the mesh's boundary edges are exactly the
// input segments (no input point lies on another's segment here) and no
// point lies on a segment; otherwise the boundary edges are pieces of the
// input segments that add up to each, every point added on them lies on the
// segment's line or inside the domain, and every triangle meets the area
// bound.
void checkRun(const RandomDomain& d, const Result& r, double angle, double areaBound, bool split = false)
{
    const Graph& g = d.graph;
    const auto n = static_cast<int64_t>(g.points.size());
    const int64_t base = 0;
    ASSERT_GE(r.out.numberOfPoints, n);
    for (int64_t i = 0; i < n; ++i) {
        const Pt p = r.point(i);
        ASSERT_EQ(std::memcmp(&p.x, &g.points[static_cast<std::size_t>(i)].x, sizeof(double)), 0) << i;
        ASSERT_EQ(std::memcmp(&p.y, &g.points[static_cast<std::size_t>(i)].y, sizeof(double)), 0) << i;
    }
    ASSERT_GT(r.out.numberOfTriangles, 0);
    const int64_t nt = r.out.numberOfTriangles;

    std::vector<Edge> edges;
    edges.reserve(static_cast<std::size_t>(3 * nt));
    double covered = 0.0;
    for (int64_t t = 0; t < nt; ++t) {
        int64_t v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = r.corner(t, k) - base;
            ASSERT_GE(v[k], 0);
            ASSERT_LT(v[k], r.out.numberOfPoints);
        }
        const Pt a = r.point(v[0]), b = r.point(v[1]), c = r.point(v[2]);
        ASSERT_EQ(CGAL::orientation(kp(a), kp(b), kp(c)), CGAL::LEFT_TURN) << "triangle " << t;
        covered += 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        // The triangle's centroid lies in the domain; no hole seed in it.
        const Pt centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        EXPECT_TRUE(insideDomain(d, centroid)) << "triangle " << t;
        for (const Pt& h : g.holes)
            EXPECT_FALSE(CGAL::orientation(kp(a), kp(b), kp(h)) != CGAL::RIGHT_TURN &&
                         CGAL::orientation(kp(b), kp(c), kp(h)) != CGAL::RIGHT_TURN &&
                         CGAL::orientation(kp(c), kp(a), kp(h)) != CGAL::RIGHT_TURN)
                << "hole seed in triangle " << t;
        for (int k = 0; k < 3; ++k) {
            const int64_t p = v[(k + 1) % 3], q = v[(k + 2) % 3];
            edges.push_back({std::min(p, q), std::max(p, q), t, k});
        }
    }
    EXPECT_NEAR(covered, d.area, 1e-9 * std::fabs(d.area));

    std::vector<std::pair<int64_t, int64_t>> segments;
    for (const auto& [a, b] : g.segments)
        segments.emplace_back(std::min(a, b), std::max(a, b));
    std::sort(segments.begin(), segments.end());
    auto isSegment = [&](int64_t a, int64_t b) { return std::binary_search(segments.begin(), segments.end(), std::make_pair(a, b)); };

    std::sort(edges.begin(), edges.end(),
              [](const Edge& x, const Edge& y) { return std::tie(x.lo, x.hi) < std::tie(y.lo, y.hi); });
    std::vector<std::pair<int64_t, int64_t>> boundary;
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i;
        while (j < edges.size() && edges[j].lo == edges[i].lo && edges[j].hi == edges[i].hi)
            ++j;
        ASSERT_LE(j - i, 2u) << "edge shared by more than two triangles";
        if (j - i == 1) {
            boundary.emplace_back(edges[i].lo, edges[i].hi);
        } else if (!isSegment(edges[i].lo, edges[i].hi)) {
            // Constrained Delaunay: neither opposite corner inside the other
            // triangle's circumcircle.
            const Edge& e = edges[i];
            const Edge& f = edges[i + 1];
            const Pt a = r.point(r.corner(e.triangle, 0) - base), b = r.point(r.corner(e.triangle, 1) - base),
                     c = r.point(r.corner(e.triangle, 2) - base);
            const Pt opposite = r.point(r.corner(f.triangle, f.corner) - base);
            EXPECT_NE(CGAL::side_of_oriented_circle(kp(a), kp(b), kp(c), kp(opposite)), CGAL::ON_POSITIVE_SIDE)
                << "edge " << e.lo << "-" << e.hi << " is not locally Delaunay";
        }
        i = j;
    }
    double scale = 0.0;
    for (const Pt& p : d.loops[0])
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});

    if (split) {
        // Pieces of the input segments, adding up to each one's length.
        std::vector<double> covered(g.segments.size(), 0.0);
        const double hair = 1e-12 * scale;
        for (const auto& [a, b] : boundary) {
            const Pt p = r.point(a), q = r.point(b);
            const int64_t s = segmentHolding(g, Pt{0.5 * (p.x + q.x), 0.5 * (p.y + q.y)}, hair);
            ASSERT_GE(s, 0) << "boundary edge " << a << "-" << b << " off every segment";
            EXPECT_TRUE(segmentHolds(g, static_cast<std::size_t>(s), p, hair)) << "point " << a;
            EXPECT_TRUE(segmentHolds(g, static_cast<std::size_t>(s), q, hair)) << "point " << b;
            covered[static_cast<std::size_t>(s)] += std::hypot(q.x - p.x, q.y - p.y);
            for (const int64_t k : {a, b}) {
                if (k < n)
                    continue;
                const Pt x = r.point(k);
                const Pt e = g.points[static_cast<std::size_t>(g.segments[static_cast<std::size_t>(s)].first)];
                const Pt f = g.points[static_cast<std::size_t>(g.segments[static_cast<std::size_t>(s)].second)];
                // The domain's side of the segment: a point just beside its
                // middle tells.
                const Pt beside{0.5 * (e.x + f.x) - 1e-6 * (f.y - e.y), 0.5 * (e.y + f.y) + 1e-6 * (f.x - e.x)};
                const CGAL::Orientation inward = insideDomain(d, beside) ? CGAL::LEFT_TURN : CGAL::RIGHT_TURN;
                const CGAL::Orientation side = CGAL::orientation(kp(e), kp(f), kp(x));
                EXPECT_TRUE(side == CGAL::COLLINEAR || side == inward) << "point " << k << " added outside the domain";
            }
        }
        for (std::size_t s = 0; s < g.segments.size(); ++s) {
            const Pt p = g.points[static_cast<std::size_t>(g.segments[s].first)];
            const Pt q = g.points[static_cast<std::size_t>(g.segments[s].second)];
            EXPECT_NEAR(covered[s], std::hypot(q.x - p.x, q.y - p.y), 1e-9 * scale) << "segment " << s;
        }
        if (r.out.segmentList) {
            std::vector<std::pair<int64_t, int64_t>> out;
            for (int64_t s = 0; s < r.out.numberOfSegments; ++s) {
                const int64_t a = r.out.segmentList[2 * s] - base, b = r.out.segmentList[2 * s + 1] - base;
                out.emplace_back(std::min(a, b), std::max(a, b));
            }
            std::sort(out.begin(), out.end());
            EXPECT_EQ(out, boundary);
        }
    } else {
        checkSegmentsKept(g, r, boundary, segments);
    }

    int bounded = 0;
    for (int64_t t = 0; t < nt; ++t) {
        const bool angleMet = angle <= 0.0 || r.minAngle(t) >= angle - 1e-9;
        const bool areaMet = areaBound <= 0.0 || r.area(t) <= areaBound * (1 + 1e-9);
        if (angleMet && areaMet) {
            ++bounded;
            continue;
        }
        if (split) {
            EXPECT_TRUE(areaMet) << "triangle " << t << " area " << r.area(t) << " bound " << areaBound;
        }
        EXPECT_TRUE(exempt(r, t, d, scale)) << "triangle " << t << " angle " << r.minAngle(t) << " area "
                                            << r.area(t) << " bound " << areaBound;
    }
    EXPECT_GT(bounded, 0);
}

// With segments kept: the mesh's boundary edges are the input segments, no
// output point lies on one other than at its ends, and the output segments
// (without P) are the input ones.
void checkSegmentsKept(const Graph& g, const Result& r, const std::vector<std::pair<int64_t, int64_t>>& boundary,
                       const std::vector<std::pair<int64_t, int64_t>>& segments)
{
    const auto n = static_cast<int64_t>(g.points.size());
    const int64_t base = 0;
    EXPECT_EQ(boundary, segments) << "mesh boundary differs from the input segments";

    // No output point on a segment other than its ends.
    for (const auto& [i, j] : segments) {
        const Pt p = r.point(i), q = r.point(j);
        for (int64_t k = n; k < r.out.numberOfPoints; ++k) {
            const Pt x = r.point(k);
            if (x.x < std::min(p.x, q.x) || x.x > std::max(p.x, q.x) || x.y < std::min(p.y, q.y) ||
                x.y > std::max(p.y, q.y))
                continue;
            EXPECT_NE(CGAL::orientation(kp(p), kp(q), kp(x)), CGAL::COLLINEAR) << "point " << k << " on a segment";
        }
    }

    // The output segments (without P) are the input ones.
    if (r.out.segmentList) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (int64_t s = 0; s < r.out.numberOfSegments; ++s) {
            const int64_t a = r.out.segmentList[2 * s] - base, b = r.out.segmentList[2 * s + 1] - base;
            out.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out, segments);
    }
}

}  // namespace

// Fixed seeds; each case's switches, angle and area bound come from its seed.
TEST(TriangulatorProperties, RandomPolygonsWithHolesKeepEveryProperty)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937_64 rng(seed);
        const RandomDomain d = randomDomain(rng);
        std::uniform_int_distribution<int> pick(0, 5);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const int kind = pick(rng);
        const double angle = kind == 0 ? 0.0 : (kind == 1 ? 20.0 : 15.0 + 15.0 * unit(rng));
        const double areaBound = (kind >= 3) ? d.area / (200.0 + 3000.0 * unit(rng)) : 0.0;
        const bool zeroBased = unit(rng) < 0.7;
        std::string switches = "p";
        if (zeroBased)
            switches += "z";
        if (kind == 1)
            switches += "q";
        else if (kind >= 2 && kind != 5) {
            char text[32];
            std::snprintf(text, sizeof text, "q%.17g", angle);
            switches += text;
        }
        if (areaBound > 0.0) {
            char text[40];
            std::snprintf(text, sizeof text, "a%.17g", areaBound);
            switches += text;
        }
        if (unit(rng) < 0.5)
            switches += "YY";
        switches += "BQ";
        SCOPED_TRACE("seed " + std::to_string(seed) + " switches " + switches);
        // Without z the segments' point numbers start at 1.
        Graph input = d.graph;
        if (!zeroBased)
            for (auto& [a, b] : input.segments) {
                ++a;
                ++b;
            }
        Result r;
        ASSERT_EQ(r.run(switches.c_str(), input), 0);
        if (!zeroBased) {
            // Back to numbers from 0 for the checks.
            for (int64_t i = 0; i < 3 * r.out.numberOfTriangles; ++i)
                ASSERT_GE(r.out.triangleList[i]--, 1);
            for (int64_t i = 0; i < 2 * r.out.numberOfSegments; ++i)
                ASSERT_GE(r.out.segmentList[i]--, 1);
        }
        checkRun(d, r, kind == 5 ? 0.0 : angle, areaBound, switches.find('Y') == std::string::npos);
        if (HasFatalFailure())
            return;
    }
}

// Without Y segments are split where triangles next to them need it: every
// triangle meets the area bound, next to segments too.
TEST(TriangulatorProperties, SplitSegmentsLetEveryTriangleMeetTheAreaBound)
{
    for (unsigned seed = 201; seed <= 260; ++seed) {
        std::mt19937_64 rng(seed);
        const RandomDomain d = randomDomain(rng);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double angle = seed % 3 == 0 ? 0.0 : 20.0 + 10.0 * unit(rng);
        const double areaBound = d.area / (100.0 + 3000.0 * unit(rng));
        char text[96];
        if (angle > 0.0)
            std::snprintf(text, sizeof text, "pzq%.17ga%.17gBQ", angle, areaBound);
        else
            std::snprintf(text, sizeof text, "pza%.17gBQ", areaBound);
        SCOPED_TRACE("seed " + std::to_string(seed) + " switches " + text);
        Result r;
        ASSERT_EQ(r.run(text, d.graph), 0);
        checkRun(d, r, angle, areaBound, true);
        if (HasFatalFailure())
            return;
    }
}

// Without refinement the output is the constrained Delaunay triangulation of
// the graph: every edge that is not a segment is locally Delaunay (checked
// inside checkRun for every edge), and no point is added.
TEST(TriangulatorProperties, PlainTriangulationIsConstrainedDelaunay)
{
    for (unsigned seed = 101; seed <= 130; ++seed) {
        std::mt19937_64 rng(seed);
        const RandomDomain d = randomDomain(rng);
        SCOPED_TRACE("seed " + std::to_string(seed));
        Result r;
        ASSERT_EQ(r.run("pzQ", d.graph), 0);
        EXPECT_EQ(r.out.numberOfPoints, static_cast<int64_t>(d.graph.points.size()));
        checkRun(d, r, 0.0, 0.0);
        if (HasFatalFailure())
            return;
    }

    // Points alone: the Delaunay triangulation of their convex hull.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Graph g;
    for (int i = 0; i < 2000; ++i)
        g.points.push_back({unit(rng), unit(rng)});
    Result r;
    ASSERT_EQ(r.run("zQ", g), 0);
    ASSERT_EQ(r.out.numberOfPoints, 2000);
    std::vector<Edge> edges;
    for (int64_t t = 0; t < r.out.numberOfTriangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const int64_t p = r.corner(t, (k + 1) % 3), q = r.corner(t, (k + 2) % 3);
            edges.push_back({std::min(p, q), std::max(p, q), t, k});
        }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& x, const Edge& y) { return std::tie(x.lo, x.hi) < std::tie(y.lo, y.hi); });
    int hull = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i + 1 < edges.size() && edges[i].lo == edges[i + 1].lo && edges[i].hi == edges[i + 1].hi) {
            const Edge& e = edges[i];
            const Edge& f = edges[i + 1];
            const Pt a = r.point(r.corner(e.triangle, 0)), b = r.point(r.corner(e.triangle, 1)),
                     c = r.point(r.corner(e.triangle, 2));
            EXPECT_NE(CGAL::side_of_oriented_circle(kp(a), kp(b), kp(c), kp(r.point(r.corner(f.triangle, f.corner)))),
                      CGAL::ON_POSITIVE_SIDE);
            ++i;
        } else {
            ++hull;
        }
    }
    // Euler: 2n - 2 - h triangles for h hull edges.
    EXPECT_EQ(r.out.numberOfTriangles, 2 * 2000 - 2 - hull);
}

// The area bound holds next to segments: without Y the sides are split
// wherever a triangle next to them is too large, on their lines or inside
// the domain, never across them.  With Y the exemption stays: a square of
// four corners remains two triangles of area 0.5.
TEST(TriangulatorProperties, AreaBoundHoldsNextToSegmentsUnlessYKeepsThem)
{
    Graph square;
    square.addLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0);
    Graph slanted;  // sides off the axes: their middles round off the lines
    slanted.addLoop({{0.1, 0.0}, {3.1, 1.0}, {2.1, 4.0}, {-0.9, 3.0}}, 10.0);
    const Graph holed = trifix::squareWithHole(1.0);
    struct Case {
        const char* switches;
        const Graph* graph;
        double area, bound;
    } cases[] = {
        {"pzqa0.001", &square, 1.0, 0.001},       {"pza0.001", &square, 1.0, 0.001},
        {"pzq30a0.01BQ", &slanted, 10.0, 0.01},   {"pza0.003", &slanted, 10.0, 0.003},
        {"pzq25a0.05BQ", &holed, 96.0, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        const Graph& g = *c.graph;
        Result r;
        ASSERT_EQ(r.run(c.switches, g), 0);
        EXPECT_NEAR(r.totalArea(), c.area, 1e-9 * c.area);
        EXPECT_GT(r.out.numberOfTriangles, static_cast<int64_t>(c.area / c.bound));
        for (std::size_t i = 0; i < g.points.size(); ++i) {
            EXPECT_EQ(r.point(static_cast<int64_t>(i)).x, g.points[i].x);
            EXPECT_EQ(r.point(static_cast<int64_t>(i)).y, g.points[i].y);
        }
        for (int64_t t = 0; t < r.out.numberOfTriangles; ++t) {
            EXPECT_LE(r.area(t), c.bound * (1 + 1e-9)) << "triangle " << t;
            EXPECT_EQ(CGAL::orientation(kp(r.point(r.corner(t, 0))), kp(r.point(r.corner(t, 1))),
                                        kp(r.point(r.corner(t, 2)))),
                      CGAL::LEFT_TURN);
        }
        // No point outside the outer loop (the first four sides, counter-
        // clockwise) or inside the hole (clockwise sides after them).
        for (int64_t k = 0; k < r.out.numberOfPoints; ++k)
            for (const auto& [a, b] : g.segments) {
                const CGAL::Orientation side = CGAL::orientation(kp(g.points[static_cast<std::size_t>(a)]),
                                                                 kp(g.points[static_cast<std::size_t>(b)]),
                                                                 kp(r.point(k)));
                const Pt p = g.points[static_cast<std::size_t>(a)], q = g.points[static_cast<std::size_t>(b)];
                const Pt x = r.point(k);
                // Only points beside the segment's span can be across it.
                const double along = (x.x - p.x) * (q.x - p.x) + (x.y - p.y) * (q.y - p.y);
                const double len2 = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
                const double off = std::fabs((q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x));
                if (along > 0.0 && along < len2 && off < 0.5 * len2) {
                    EXPECT_NE(side, CGAL::RIGHT_TURN) << "point " << k << " across a segment";
                }
            }
        // The output segments (without P) are pieces along the input ones.
        if (r.out.segmentList) {
            double length = 0.0;
            for (int64_t s = 0; s < r.out.numberOfSegments; ++s) {
                const Pt p = r.point(r.out.segmentList[2 * s]), q = r.point(r.out.segmentList[2 * s + 1]);
                length += std::hypot(q.x - p.x, q.y - p.y);
                EXPECT_GE(segmentHolding(g, Pt{0.5 * (p.x + q.x), 0.5 * (p.y + q.y)}, 1e-12), 0) << "segment " << s;
            }
            double perimeter = 0.0;
            for (const auto& [a, b] : g.segments)
                perimeter += std::hypot(g.points[static_cast<std::size_t>(b)].x - g.points[static_cast<std::size_t>(a)].x,
                                        g.points[static_cast<std::size_t>(b)].y - g.points[static_cast<std::size_t>(a)].y);
            EXPECT_NEAR(length, perimeter, 1e-9 * perimeter);
        }
    }

    // With Y no point goes on a segment, and the two triangles stay.
    for (const char* switches : {"pzqYa0.001", "pzYYa0.001"}) {
        SCOPED_TRACE(switches);
        Result r;
        ASSERT_EQ(r.run(switches, square), 0);
        EXPECT_EQ(r.out.numberOfTriangles, 2);
        EXPECT_EQ(r.out.numberOfPoints, 4);
        EXPECT_NEAR(r.area(0), 0.5, 1e-15);
    }
}
