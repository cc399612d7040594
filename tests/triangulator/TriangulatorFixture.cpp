/*
 * Flattens graphs of points, segments and hole points into the triangulator's arrays, runs it, and
 * measures the triangles it returns. Each run fills the record that its Result owns, and the area,
 * angle and edge checks then read that record, so they mean something only after a run that
 * succeeded. They use corner numbers directly as indices from 0, so output numbered from 1 has to
 * be shifted down first.
 */
#include "TriangulatorFixture.h"

#include <algorithm>
#include <cmath>

namespace trifix {

// Each side adds its start corner and inner points but not its end, which the next side adds as
// its own start. Numbering begins at the current point count, so several loops can share one
// graph.
void Graph::addLoop(const std::vector<Pt>& corners, double spacing)
{
    const int64_t first = static_cast<int64_t>(points.size());
    for (std::size_t c = 0; c < corners.size(); ++c) {
        const Pt a = corners[c];
        const Pt b = corners[(c + 1) % corners.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // Rounds to the nearest whole number of pieces, so the real spacing can differ from the
        // one asked for. A side of length 3.16 with spacing 10 rounds to 0 and is raised to 1,
        // which keeps the side whole.
        const int pieces = std::max(1, static_cast<int>(std::lround(len / spacing)));
        for (int k = 0; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    const int64_t last = static_cast<int64_t>(points.size()) - 1;
    for (int64_t i = first; i < last; ++i)
        segments.emplace_back(i, i + 1);
    // Closes the loop: the 10 x 10 square at spacing 1 has points 0 to 39, and this adds 39 to 0.
    segments.emplace_back(last, first);
}

Graph squareWithHole(double holeSpacing)
{
    Graph g;
    g.addLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1.0);
    // These corners run clockwise while the outer ones run counter-clockwise, so the domain lies
    // left of every segment.
    g.addLoop({{4, 4}, {4, 6}, {6, 6}, {6, 4}}, holeSpacing);
    g.holes.push_back({5, 5});
    return g;
}

Result::~Result()
{
    tri_free(out.pointList);
    tri_free(out.triangleList);
    tri_free(out.segmentList);
    tri_free(out.pointAttributeList);
    tri_free(out.pointMarkerList);
    tri_free(out.triangleAttributeList);
    tri_free(out.triangleAreaList);
    tri_free(out.neighborList);
    tri_free(out.segmentMarkerList);
    tri_free(out.holeList);
    tri_free(out.regionList);
    tri_free(out.edgeList);
    tri_free(out.edgeMarkerList);
    tri_free(out.normalList);
}

namespace {
struct SizedCall {
    double (*areaBound)(double, double, void*) = nullptr;
    void* data = nullptr;
};
// Carries the callback from runSized into run; being per thread, concurrent runs don't see each
// other's.
thread_local SizedCall t_sizedCall;
}  // namespace

int Result::runSized(const char* switches, const Graph& g, double (*areaBound)(double, double, void*), void* data)
{
    t_sizedCall = {areaBound, data};
    const int code = run(switches, g);
    // Without this reset, a later plain run on the same thread would still take the sized entry
    // point.
    t_sizedCall = {};
    return code;
}

int Result::run(const char* switches, const Graph& g, int (*poll)(void*), void* pollData)
{
    std::vector<double> pts;
    for (const Pt& p : g.points) {
        pts.push_back(p.x);
        pts.push_back(p.y);
    }
    std::vector<int64_t> segs;
    for (const auto& [a, b] : g.segments) {
        segs.push_back(a);
        segs.push_back(b);
    }
    std::vector<double> holes;
    for (const Pt& h : g.holes) {
        holes.push_back(h.x);
        holes.push_back(h.y);
    }
    TriangulatorRecord in{};
    // The record only borrows these arrays, so the vectors must outlive the call and not grow
    // after this point.
    in.pointList = pts.data();
    in.numberOfPoints = static_cast<int64_t>(g.points.size());
    in.segmentList = segs.empty() ? nullptr : segs.data();
    in.numberOfSegments = static_cast<int64_t>(g.segments.size());
    in.holeList = holes.empty() ? nullptr : holes.data();
    in.numberOfHoles = static_cast<int64_t>(g.holes.size());
    // An area bound takes precedence over a poll, which is passed along with it.
    if (t_sizedCall.areaBound != nullptr)
        return cmu_triangulate_sized(switches, &in, &out, nullptr, poll, pollData, t_sizedCall.areaBound,
                                     t_sizedCall.data);
    if (poll != nullptr)
        return cmu_triangulate_polled(switches, &in, &out, nullptr, poll, pollData);
    return cmu_triangulate(switches, &in, &out, nullptr);
}

double Result::area(int64_t t) const
{
    const Pt a = point(corner(t, 0)), b = point(corner(t, 1)), c = point(corner(t, 2));
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Takes atan2 of the cross and dot products at each corner, which handles obtuse angles and needs
// no side lengths. The absolute value makes the winding irrelevant. For (0,0), (1,0), (0,1) the
// corners give 90, 45 and 45, so the result is 45.
double Result::minAngle(int64_t t) const
{
    double smallest = 180.0;
    for (int k = 0; k < 3; ++k) {
        const Pt a = point(corner(t, k)), b = point(corner(t, (k + 1) % 3)),
                 c = point(corner(t, (k + 2) % 3));
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
        const double angle = std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy);
        smallest = std::min(smallest, angle * 180.0 / 3.14159265358979323846);
    }
    return smallest;
}

// The areas are signed, so a clockwise triangle would lower the sum.
double Result::totalArea() const
{
    double sum = 0.0;
    for (int64_t t = 0; t < out.numberOfTriangles; ++t)
        sum += area(t);
    return sum;
}

bool Result::hasEdge(int64_t a, int64_t b) const
{
    for (int64_t t = 0; t < out.numberOfTriangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const int64_t p = corner(t, k), q = corner(t, (k + 1) % 3);
            // Two neighbours with the same winding run along their shared edge in opposite
            // directions, so both orders count.
            if ((p == a && q == b) || (p == b && q == a))
                return true;
        }
    return false;
}

bool refinementExempt(const Result& r, int64_t t, const Graph& g, double lo, double hi,
                      double holeLo, double holeHi)
{
    const Pt a = r.point(r.corner(t, 0)), b = r.point(r.corner(t, 1)), c = r.point(r.corner(t, 2));
    // Four times the signed area, so the triangle must not be degenerate. For (0,0), (1,0), (0,1)
    // it is 2 and the centre comes out at (0.5, 0.5).
    const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    const Pt o{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
               (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
    if (o.x <= lo || o.x >= hi || o.y <= lo || o.y >= hi)
        return true;
    if (o.x >= holeLo && o.x <= holeHi && o.y >= holeLo && o.y <= holeHi)
        return true;
    for (const auto& [i, j] : g.segments) {
        const Pt p = g.points[static_cast<std::size_t>(i)], q = g.points[static_cast<std::size_t>(j)];
        const Pt m{0.5 * (p.x + q.x), 0.5 * (p.y + q.y)};
        const double radius2 = 0.25 * ((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
        // Compares squared distances; the small slack keeps a centre lying on the circle exempt
        // despite rounding.
        if ((o.x - m.x) * (o.x - m.x) + (o.y - m.y) * (o.y - m.y) <= radius2 * (1.0 + 1e-9))
            return true;
    }
    return false;
}

}  // namespace trifix
