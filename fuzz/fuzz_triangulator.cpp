// The triangulator layer with points, segments, hole points and switch
// texts made from the input.  A run ends in one of the layer's error codes,
// with the output record untouched, or in a valid triangulation: indices in
// range, input points kept, no inverted triangle, no input segment crossed
// by a triangle (a segment is an edge, split into pieces along it, or lies
// outside every triangle), and no hole point inside a triangle.
//
// In loop mode (a last byte asks for it) the points make closed loops
// instead of the segments read: the first loop the outer boundary, the
// others holes, each loop's points in order of angle round their mean, a
// hole point at each hole's mean.  When the loops are simple, apart, the
// holes inside the outer loop and their points inside them, the triangles
// must also cover the domain: their areas add up to the outer loop's area
// less the holes', to what rounding allows.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "FuzzBytes.h"
#include "cmu_triangulate.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "triangulator fault: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what)
{
    if (!ok)
        fault(what);
}

// Releases every array of a record.
void release(TriangulatorRecord& r)
{
    for (void* p : {static_cast<void*>(r.pointList), static_cast<void*>(r.pointAttributeList),
                    static_cast<void*>(r.pointMarkerList), static_cast<void*>(r.triangleList),
                    static_cast<void*>(r.triangleAttributeList), static_cast<void*>(r.triangleAreaList),
                    static_cast<void*>(r.neighborList), static_cast<void*>(r.segmentList),
                    static_cast<void*>(r.segmentMarkerList), static_cast<void*>(r.holeList),
                    static_cast<void*>(r.regionList), static_cast<void*>(r.edgeList),
                    static_cast<void*>(r.edgeMarkerList), static_cast<void*>(r.normalList)})
        tri_free(p);
    r = TriangulatorRecord{};
}

bool untouched(const TriangulatorRecord& r)
{
    const TriangulatorRecord zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

Point pointAt(const std::vector<double>& xy, int64_t i)
{
    return Point(xy[static_cast<std::size_t>(2 * i)], xy[static_cast<std::size_t>(2 * i + 1)]);
}

// True when the closed segments pq and rs meet.
bool segmentsMeet(const Point& p, const Point& q, const Point& r, const Point& s)
{
    return CGAL::do_intersect(Kernel::Segment_2(p, q), Kernel::Segment_2(r, s));
}

// Exact: p strictly inside the loop (on its boundary counts as outside).
bool insideLoop(const std::vector<double>& xy, const std::vector<int64_t>& loop, const Point& p)
{
    bool inside = false;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        Point a = pointAt(xy, loop[i]), b = pointAt(xy, loop[(i + 1) % loop.size()]);
        if (CGAL::orientation(a, b, p) == CGAL::COLLINEAR && CGAL::collinear_are_ordered_along_line(a, p, b))
            return false;
        if ((a.y() > p.y()) != (b.y() > p.y())) {
            if (a.y() > b.y())
                std::swap(a, b);
            if (CGAL::orientation(a, b, p) == CGAL::LEFT_TURN)
                inside = !inside;
        }
    }
    return inside;
}

// Input made from the bytes.
struct Input {
    std::string switches;
    std::vector<double> points;  // x, y
    std::vector<int64_t> segments;
    std::vector<double> holes;
    bool zeroBased = false;
    bool graph = false;
    bool quality = false;
    double area = 0.0;  // the area bound asked, 0 when none
    // Loop mode: the loops as point indices (from 0), outer first; the
    // domain's area is known when `domain` is set.
    std::vector<std::vector<int64_t>> loops;
    bool domain = false;
};

// Loop mode: the points in `count` loops (the outer one gets what the
// others leave, at least 3), each ordered by angle round its mean; the
// segments read are replaced by the loops' sides and the hole points by the
// holes' means.  The domain is known when the loops are simple and apart,
// every hole lies inside the outer loop and outside the other holes, and
// each hole's mean lies inside it.
void makeLoops(Input& input, int count, FuzzBytes& in)
{
    const auto n = static_cast<int64_t>(input.points.size() / 2);
    for (double c : input.points)
        if (!std::isfinite(c))
            return;
    std::vector<int64_t> sizes;
    int64_t left = n;
    for (int k = 1; k < count; ++k) {
        const int64_t size = 3 + in.below(10);
        if (left - size < 3)
            break;
        sizes.push_back(size);
        left -= size;
    }
    if (left < 3)
        return;
    sizes.insert(sizes.begin(), left);

    input.loops.clear();
    std::vector<Point> means;
    int64_t next = 0;
    for (const int64_t size : sizes) {
        std::vector<int64_t> loop;
        double mx = 0.0, my = 0.0;
        for (int64_t i = next; i < next + size; ++i) {
            loop.push_back(i);
            mx += input.points[static_cast<std::size_t>(2 * i)] / static_cast<double>(size);
            my += input.points[static_cast<std::size_t>(2 * i + 1)] / static_cast<double>(size);
        }
        next += size;
        auto angle = [&](int64_t i) {
            return std::atan2(input.points[static_cast<std::size_t>(2 * i + 1)] - my,
                              input.points[static_cast<std::size_t>(2 * i)] - mx);
        };
        std::stable_sort(loop.begin(), loop.end(), [&](int64_t a, int64_t b) { return angle(a) < angle(b); });
        input.loops.push_back(std::move(loop));
        means.emplace_back(mx, my);
    }

    const int64_t base = input.zeroBased ? 0 : 1;
    input.segments.clear();
    for (const auto& loop : input.loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            input.segments.push_back(loop[i] + base);
            input.segments.push_back(loop[(i + 1) % loop.size()] + base);
        }
    input.holes.clear();
    for (std::size_t h = 1; h < means.size(); ++h) {
        input.holes.push_back(means[h].x());
        input.holes.push_back(means[h].y());
    }

    // Every pair of sides meets only where neighbours share their corner.
    const std::vector<double>& xy = input.points;
    std::vector<std::pair<int64_t, int64_t>> sides;
    std::vector<std::size_t> loopOf;
    for (std::size_t l = 0; l < input.loops.size(); ++l)
        for (std::size_t i = 0; i < input.loops[l].size(); ++i) {
            sides.emplace_back(input.loops[l][i], input.loops[l][(i + 1) % input.loops[l].size()]);
            loopOf.push_back(l);
        }
    for (std::size_t i = 0; i < sides.size(); ++i)
        for (std::size_t j = i + 1; j < sides.size(); ++j) {
            const Point a = pointAt(xy, sides[i].first), b = pointAt(xy, sides[i].second);
            const Point c = pointAt(xy, sides[j].first), d = pointAt(xy, sides[j].second);
            if (a == b || c == d)
                return;
            const bool neighbours = loopOf[i] == loopOf[j] && (sides[i].second == sides[j].first || sides[j].second == sides[i].first);
            if (!neighbours) {
                if (segmentsMeet(a, b, c, d))
                    return;
                continue;
            }
            // Neighbours share one corner and must not fold back on each other.
            const Point& shared = sides[i].second == sides[j].first ? b : a;
            const Point& p = sides[i].second == sides[j].first ? a : b;
            const Point& q = sides[i].second == sides[j].first ? d : c;
            if (CGAL::orientation(p, shared, q) == CGAL::COLLINEAR && !CGAL::collinear_are_ordered_along_line(p, shared, q))
                return;
        }
    for (std::size_t h = 1; h < input.loops.size(); ++h) {
        if (!insideLoop(xy, input.loops[h], means[h]))
            return;
        if (!insideLoop(xy, input.loops[0], pointAt(xy, input.loops[h][0])))
            return;
        for (std::size_t o = 1; o < input.loops.size(); ++o)
            if (o != h && insideLoop(xy, input.loops[o], pointAt(xy, input.loops[h][0])))
                return;
    }
    input.domain = true;
}

// Coordinates: mostly a small lattice (duplicates and collinear points
// come often), scaled and shifted as a whole; sometimes any double.
double coordinate(FuzzBytes& in, double scale, double shift)
{
    const uint8_t kind = in.byte();
    if (kind < 200)
        return shift + scale * static_cast<double>(kind % 16);
    if (kind < 230)
        return shift + scale * in.within(0.0, 15.0);
    return in.real();
}

Input readInput(FuzzBytes& in)
{
    Input input;
    static const double kScales[] = {1.0, 1e-9, 1e9, 1e-150, 1e150, 0.1, 3.0};
    const double scale = kScales[in.below(7)];
    const double shift = in.flag() ? 0.0 : scale * in.within(-1e3, 1e3);

    const int numPoints = in.below(48);
    for (int i = 0; i < numPoints; ++i) {
        input.points.push_back(coordinate(in, scale, shift));
        input.points.push_back(coordinate(in, scale, shift));
    }
    const uint8_t flags = in.byte();
    input.zeroBased = (flags & 1) != 0;
    input.graph = (flags & 2) != 0;
    input.quality = (flags & 4) != 0;
    const bool useArea = (flags & 8) != 0;
    const int base = input.zeroBased ? 0 : 1;
    const int numSegments = in.below(48);
    for (int i = 0; i < numSegments; ++i)
        for (int k = 0; k < 2; ++k) {
            const uint8_t kind = in.byte();
            if (kind < 240 || numPoints == 0)
                input.segments.push_back(base + kind % std::max(numPoints, 1));
            else
                input.segments.push_back(static_cast<int64_t>(in.u64()));
        }
    const int numHoles = in.below(4);
    for (int i = 0; i < numHoles; ++i) {
        input.holes.push_back(coordinate(in, scale, shift));
        input.holes.push_back(coordinate(in, scale, shift));
    }

    if (input.graph)
        input.switches += 'p';
    if (input.zeroBased)
        input.switches += 'z';
    if (input.quality) {
        input.switches += 'q';
        // Bounds up to 34 degrees settle; above, refinement must give up
        // with its own code rather than run on.
        if (in.flag()) {
            char number[32];
            std::snprintf(number, sizeof number, "%.3g", in.within(0.0, 40.0));
            input.switches += number;
        }
    }
    if (useArea) {
        // An area bound no smaller than the points' box over 2000: enough
        // to refine, never so many points that a run takes long.
        double lo[2] = {0.0, 0.0}, hi[2] = {0.0, 0.0};
        bool first = true;
        for (size_t i = 0; i + 1 < input.points.size(); i += 2) {
            const double x = input.points[i], y = input.points[i + 1];
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            if (first) {
                lo[0] = hi[0] = x;
                lo[1] = hi[1] = y;
                first = false;
            }
            lo[0] = std::min(lo[0], x);
            lo[1] = std::min(lo[1], y);
            hi[0] = std::max(hi[0], x);
            hi[1] = std::max(hi[1], y);
        }
        const double box = std::max((hi[0] - lo[0]) * (hi[1] - lo[1]), (15.0 * scale) * (15.0 * scale));
        input.area = box / in.within(1.0, 2000.0);
        char number[48];
        std::snprintf(number, sizeof number, "a%.17g", input.area);
        input.switches += number;
    }
    static const char kOthers[] = "YBPQVYx";
    const int extra = in.below(3);
    for (int i = 0; i < extra; ++i)
        input.switches += kOthers[in.below(7)];

    const uint8_t loops = in.byte();
    if ((loops & 1) != 0)
        makeLoops(input, 1 + (loops >> 1) % 4, in);
    return input;
}

Point pointOf(const TriangulatorRecord& r, int64_t i)
{
    return Point(r.pointList[2 * i], r.pointList[2 * i + 1]);
}

// True when the closed segment ab meets the open triangle pqr (counter-
// clockwise): no line among the triangle's sides and ab separates them.
bool crossesTriangle(const Point& a, const Point& b, const Point& p, const Point& q, const Point& r)
{
    const Point corners[3] = {p, q, r};
    for (int k = 0; k < 3; ++k) {
        const Point& u = corners[k];
        const Point& v = corners[(k + 1) % 3];
        if (CGAL::orientation(u, v, a) != CGAL::LEFT_TURN && CGAL::orientation(u, v, b) != CGAL::LEFT_TURN)
            return false;
    }
    if (a == b)
        return true;
    int left = 0, right = 0;
    for (const Point& c : corners) {
        const CGAL::Orientation o = CGAL::orientation(a, b, c);
        left += o == CGAL::LEFT_TURN;
        right += o == CGAL::RIGHT_TURN;
    }
    return left > 0 && right > 0;
}

// Twice the signed area of the triangle abc, from coordinates divided by
// the power of two `unit` (so that no product overflows), and a bound on its
// rounding error.
double twiceArea(const Point& a, const Point& b, const Point& c, int unit, double& error)
{
    const double ax = std::ldexp(a.x(), -unit), ay = std::ldexp(a.y(), -unit);
    const double ux = std::ldexp(b.x(), -unit) - ax, uy = std::ldexp(b.y(), -unit) - ay;
    const double vx = std::ldexp(c.x(), -unit) - ax, vy = std::ldexp(c.y(), -unit) - ay;
    // Each difference is off by up to one rounding of the largest
    // coordinate (1 after scaling), each product by one more rounding.
    constexpr double eps = std::numeric_limits<double>::epsilon();
    error += 4 * eps * (std::fabs(ux) + std::fabs(uy) + std::fabs(vx) + std::fabs(vy)) +
             4 * eps * (std::fabs(ux * vy) + std::fabs(uy * vx));
    return ux * vy - uy * vx;
}

// The domain: no hole point strictly inside a triangle (once the graph has a
// segment, the hole points are used), and in loop mode with a known domain
// the triangles' areas add up to the outer loop's less the holes'.
void checkDomain(const Input& input, const TriangulatorRecord& in, const TriangulatorRecord& out)
{
    const int64_t base = input.zeroBased ? 0 : 1;
    bool hasSegment = false;
    for (int64_t s = 0; s < in.numberOfSegments && !hasSegment; ++s)
        hasSegment = pointOf(in, in.segmentList[2 * s] - base) != pointOf(in, in.segmentList[2 * s + 1] - base);
    if (!hasSegment)
        return;
    for (int64_t h = 0; h < in.numberOfHoles; ++h) {
        const double x = in.holeList[2 * h], y = in.holeList[2 * h + 1];
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        const Point seed(x, y);
        for (int64_t t = 0; t < out.numberOfTriangles; ++t) {
            const int64_t* v = out.triangleList + 3 * t;
            const Point a = pointOf(out, v[0] - base), b = pointOf(out, v[1] - base), c = pointOf(out, v[2] - base);
            if (CGAL::orientation(a, b, seed) == CGAL::LEFT_TURN && CGAL::orientation(b, c, seed) == CGAL::LEFT_TURN &&
                CGAL::orientation(c, a, seed) == CGAL::LEFT_TURN)
                fault("a hole point inside a triangle");
        }
    }
    if (!input.domain)
        return;

    // Areas in units of the largest coordinate.
    double largest = 0.0;
    for (int64_t i = 0; i < 2 * out.numberOfPoints; ++i)
        largest = std::max(largest, std::fabs(out.pointList[i]));
    if (!(largest > 0.0))
        return;
    const int unit = std::ilogb(largest) + 1;
    double error = 0.0;
    double domain = 0.0;
    for (std::size_t l = 0; l < input.loops.size(); ++l) {
        const auto& loop = input.loops[l];
        double twice = 0.0;
        const Point origin = pointAt(input.points, loop[0]);
        for (std::size_t i = 1; i + 1 < loop.size(); ++i)
            twice += twiceArea(origin, pointAt(input.points, loop[i]), pointAt(input.points, loop[i + 1]), unit, error);
        domain += l == 0 ? std::fabs(twice) : -std::fabs(twice);
    }
    double covered = 0.0;
    for (int64_t t = 0; t < out.numberOfTriangles; ++t) {
        const int64_t* v = out.triangleList + 3 * t;
        covered += twiceArea(pointOf(out, v[0] - base), pointOf(out, v[1] - base), pointOf(out, v[2] - base), unit, error);
    }
    // A point added on a segment may lie a rounding off its line, on the
    // domain's side (off the line of the piece it splits, which may itself
    // lie off by the roundings of earlier splits): the domain loses slivers
    // along the segments a few dozen roundings wide at most.
    double boundary = 0.0;
    for (int64_t s = 0; s < in.numberOfSegments; ++s) {
        const Point a = pointOf(in, in.segmentList[2 * s] - base), b = pointOf(in, in.segmentList[2 * s + 1] - base);
        boundary += std::hypot(std::ldexp(b.x() - a.x(), -unit), std::ldexp(b.y() - a.y(), -unit));
    }
    error += 256 * std::numeric_limits<double>::epsilon() * boundary;
    if (std::getenv("QOR_FUZZ_VERBOSE"))
        std::fprintf(stderr, "domain %.17g, covered %.17g, allowed error %.3g (in units of 2^%d squared)\n", 0.5 * domain,
                     0.5 * covered, 0.5 * error, unit);
    if (!(std::fabs(covered - domain) <= error + 1e-12 * std::fabs(domain)))
        fault("the triangles do not cover the domain");
}

void checkTriangulation(const Input& input, const TriangulatorRecord& in, const TriangulatorRecord& out)
{
    const int64_t base = input.zeroBased ? 0 : 1;
    const int64_t numIn = in.numberOfPoints;
    check(out.numberOfPoints >= numIn, "fewer output points than input points");
    check(out.pointList != nullptr, "no output points");
    for (int64_t i = 0; i < 2 * numIn; ++i)
        check(out.pointList[i] == in.pointList[i], "an input point moved");
    for (int64_t i = 0; i < 2 * out.numberOfPoints; ++i)
        check(std::isfinite(out.pointList[i]), "an output point is not finite");
    check(out.numberOfTriangles >= 0, "negative triangle count");
    check(out.numberOfTriangles == 0 || out.triangleList != nullptr, "triangles without a list");
    const int64_t corners = out.numberOfCorners == 0 ? 3 : out.numberOfCorners;
    check(corners == 3, "triangles without three corners");
    for (int64_t t = 0; t < out.numberOfTriangles; ++t) {
        int64_t v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = out.triangleList[3 * t + k] - base;
            check(v[k] >= 0 && v[k] < out.numberOfPoints, "a triangle corner out of range");
        }
        check(CGAL::orientation(pointOf(out, v[0]), pointOf(out, v[1]), pointOf(out, v[2])) == CGAL::LEFT_TURN,
              "an inverted or flat triangle");
    }
    for (int64_t s = 0; s < out.numberOfSegments; ++s)
        for (int k = 0; k < 2; ++k) {
            const int64_t v = out.segmentList[2 * s + k] - base;
            check(v >= 0 && v < out.numberOfPoints, "an output segment end out of range");
        }

    if (!input.graph)
        return;
    checkDomain(input, in, out);

    // Segments are respected: no triangle's interior meets an input
    // segment (only with the graph switch; a degenerate segment is a point).
    if (out.numberOfTriangles > 20000)
        return;
    for (int64_t s = 0; s < in.numberOfSegments; ++s) {
        const Point a = pointOf(in, in.segmentList[2 * s] - base);
        const Point b = pointOf(in, in.segmentList[2 * s + 1] - base);
        if (a == b)
            continue;
        for (int64_t t = 0; t < out.numberOfTriangles; ++t) {
            const int64_t* v = out.triangleList + 3 * t;
            if (crossesTriangle(a, b, pointOf(out, v[0] - base), pointOf(out, v[1] - base), pointOf(out, v[2] - base))) {
                if (std::getenv("QOR_FUZZ_VERBOSE"))
                    std::fprintf(stderr, "segment %lld crosses triangle %lld (%lld %lld %lld)\n", static_cast<long long>(s),
                                 static_cast<long long>(t), static_cast<long long>(v[0] - base),
                                 static_cast<long long>(v[1] - base), static_cast<long long>(v[2] - base));
                fault("an input segment crosses a triangle");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes bytes(data, size);
    Input input = readInput(bytes);

    TriangulatorRecord in{};
    in.numberOfPoints = static_cast<int64_t>(input.points.size() / 2);
    in.pointList = input.points.empty() ? nullptr : input.points.data();
    in.numberOfSegments = static_cast<int64_t>(input.segments.size() / 2);
    in.segmentList = input.segments.empty() ? nullptr : input.segments.data();
    in.numberOfHoles = static_cast<int64_t>(input.holes.size() / 2);
    in.holeList = input.holes.empty() ? nullptr : input.holes.data();

    if (std::getenv("QOR_FUZZ_VERBOSE")) {
        std::fprintf(stderr, "switches \"%s\"\n", input.switches.c_str());
        for (size_t i = 0; i + 1 < input.points.size(); i += 2)
            std::fprintf(stderr, "point %zu: %.17g %.17g\n", i / 2, input.points[i], input.points[i + 1]);
        for (size_t i = 0; i + 1 < input.segments.size(); i += 2)
            std::fprintf(stderr, "segment %lld %lld\n", static_cast<long long>(input.segments[i]),
                         static_cast<long long>(input.segments[i + 1]));
        for (size_t i = 0; i + 1 < input.holes.size(); i += 2)
            std::fprintf(stderr, "hole %.17g %.17g\n", input.holes[i], input.holes[i + 1]);
    }
    TriangulatorRecord out{};
    const int code = cmu_triangulate(input.switches.c_str(), &in, &out, nullptr);
    if (std::getenv("QOR_FUZZ_VERBOSE"))
        std::fprintf(stderr, "answer %d, %lld points, %lld triangles\n", code,
                     static_cast<long long>(out.numberOfPoints), static_cast<long long>(out.numberOfTriangles));
    if (code != 0) {
        check(code == TRI_ERROR_FAILED || code == TRI_ERROR_NO_MEMORY || code == TRI_ERROR_CROSSING_SEGMENTS ||
                  code == TRI_ERROR_BAD_INPUT,
              "an answer that is not one of the layer's codes");
        check(untouched(out), "the output record was written on failure");
        return 0;
    }

    // A valid input was accepted: check what it claims.
    bool valid = in.numberOfPoints >= 3;
    for (double c : input.points)
        valid = valid && std::isfinite(c);
    valid = valid && input.switches.find('x') == std::string::npos;
    check(valid, "a malformed input was accepted");
    checkTriangulation(input, in, out);
    release(out);
    return 0;
}
