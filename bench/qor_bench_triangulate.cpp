// Speed of the triangulator layer against CGAL's own Delaunay_mesher_2.
//
// Meshes a 2 x 1 rectangle with a round hole of radius 0.2 in its middle,
// with area bounds chosen for about 0.5 M and 2 M triangles: once with
// cmu_triangulate under a 20 degree angle bound and the area bound (without
// Y, so that it splits segments as CGAL's mesher does), once with CGAL's
// mesher under its own default criteria (Delaunay_mesh_size_criteria_2: a
// shape bound of 0.125, about 20.7 degrees, and a longest-edge bound S
// chosen so that a triangle within S is within the area bound, S^2 =
// 4 A / sqrt 3).  Each mesh is measured against every bound: the triangles
// over the area bound, under 20 degrees, with a side over S and under
// CGAL's shape bound.  Each run happens in a child process, so that its
// peak memory (getrusage of the child) is its own; times are the child's
// CPU time, so that other load on the machine does not count.  Prints
// triangles per second and their ratio beside those counts, and ends with
// the line
//   speedup <r1> at 0.5M, <r2> at 2M, growth <g>
// where g is our time at 2 M over 4 x our time at 0.5 M (the sizes are those
// asked, divided by the optional scale argument).  Each figure is the
// fastest of three runs.
#include "cmu_triangulate.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinAngle = 20.0;

struct Domain {
    std::vector<double> points;    // x, y per point
    std::vector<int64_t> segments; // 0-based pairs
    double hole[2] = {1.0, 0.5};
};

// Boundary points spaced about like the triangles the area bound asks for,
// so that neither mesher has to refine the boundary much.
Domain makeDomain(double areaBound)
{
    const double spacing = 1.5 * std::sqrt(areaBound);
    Domain d;
    auto loop = [&](const std::vector<std::pair<double, double>>& pts) {
        const int64_t first = static_cast<int64_t>(d.points.size() / 2);
        const int64_t n = static_cast<int64_t>(pts.size());
        for (const auto& [x, y] : pts) {
            d.points.push_back(x);
            d.points.push_back(y);
        }
        for (int64_t i = 0; i < n; ++i) {
            d.segments.push_back(first + i);
            d.segments.push_back(first + (i + 1) % n);
        }
    };
    std::vector<std::pair<double, double>> outer;
    const double corners[5][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}};
    for (int c = 0; c < 4; ++c) {
        const double len = std::hypot(corners[c + 1][0] - corners[c][0], corners[c + 1][1] - corners[c][1]);
        const int pieces = std::max(1, static_cast<int>(std::lround(len / spacing)));
        for (int k = 0; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            outer.emplace_back(corners[c][0] + t * (corners[c + 1][0] - corners[c][0]),
                               corners[c][1] + t * (corners[c + 1][1] - corners[c][1]));
        }
    }
    loop(outer);
    std::vector<std::pair<double, double>> hole;
    const int pieces = std::max(8, static_cast<int>(std::lround(2 * kPi * 0.2 / spacing)));
    for (int k = 0; k < pieces; ++k) {
        const double a = 2 * kPi * k / pieces;
        hole.emplace_back(1.0 + 0.2 * std::cos(a), 0.5 + 0.2 * std::sin(a));
    }
    loop(hole);
    return d;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Outcome {
    int code = 0;
    double seconds = 0.0;
    double triangles = 0.0;
    double minAngle = 180.0;
    double maxAreaRatio = 0.0;
    double peakMegabytes = 0.0;
    // Triangles over each bound: the area bound, the 20 degree angle bound,
    // CGAL's longest-edge bound S and its shape bound.
    double overArea = 0.0, underAngle = 0.0, overEdge = 0.0, underShape = 0.0;
};

// CGAL's default shape bound: the squared sine of the smallest angle.
constexpr double kCgalShapeBound = 0.125;

// The longest-edge bound whose triangles all lie within the area bound.
double edgeBoundFor(double areaBound)
{
    return std::sqrt(4.0 * areaBound / std::sqrt(3.0));
}

double smallestAngle(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double p[3][2] = {{ax, ay}, {bx, by}, {cx, cy}};
    double smallest = 180.0;
    for (int k = 0; k < 3; ++k) {
        const double* a = p[k];
        const double* b = p[(k + 1) % 3];
        const double* c = p[(k + 2) % 3];
        const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
        smallest = std::min(smallest, std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180.0 / kPi);
    }
    return smallest;
}

double triangleArea(double ax, double ay, double bx, double by, double cx, double cy)
{
    return 0.5 * std::fabs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax));
}

// Adds one triangle to the outcome's figures.
void measure(Outcome& o, double areaBound, double ax, double ay, double bx, double by, double cx, double cy)
{
    const double angle = smallestAngle(ax, ay, bx, by, cx, cy);
    const double area = triangleArea(ax, ay, bx, by, cx, cy);
    const double sides[3] = {std::hypot(bx - ax, by - ay), std::hypot(cx - bx, cy - by), std::hypot(ax - cx, ay - cy)};
    const double sine = std::sin(angle * kPi / 180.0);
    o.triangles += 1.0;
    o.minAngle = std::min(o.minAngle, angle);
    o.maxAreaRatio = std::max(o.maxAreaRatio, area / areaBound);
    o.overArea += area > areaBound ? 1.0 : 0.0;
    o.underAngle += angle < kMinAngle ? 1.0 : 0.0;
    o.overEdge += *std::max_element(sides, sides + 3) > edgeBoundFor(areaBound) ? 1.0 : 0.0;
    o.underShape += sine * sine < kCgalShapeBound ? 1.0 : 0.0;
}

Outcome runLayer(const Domain& d, double areaBound)
{
    TriangulatorRecord in{};
    in.pointList = const_cast<double*>(d.points.data());
    in.numberOfPoints = static_cast<int64_t>(d.points.size() / 2);
    in.segmentList = const_cast<int64_t*>(d.segments.data());
    in.numberOfSegments = static_cast<int64_t>(d.segments.size() / 2);
    in.holeList = const_cast<double*>(d.hole);
    in.numberOfHoles = 1;
    TriangulatorRecord out{};
    char switches[64];
    std::snprintf(switches, sizeof switches, "pzq%ga%.17gBPQ", kMinAngle, areaBound);
    const double start = cpuSeconds();
    Outcome o;
    o.code = cmu_triangulate(switches, &in, &out, nullptr);
    o.seconds = cpuSeconds() - start;
    if (o.code != 0)
        return o;
    for (int64_t t = 0; t < out.numberOfTriangles; ++t) {
        const double* p = out.pointList;
        const int64_t* c = out.triangleList + 3 * t;
        measure(o, areaBound, p[2 * c[0]], p[2 * c[0] + 1], p[2 * c[1]], p[2 * c[1] + 1], p[2 * c[2]], p[2 * c[2] + 1]);
    }
    tri_free(out.pointList);
    tri_free(out.triangleList);
    tri_free(out.segmentList);
    return o;
}

// CGAL's mesher under its own default criteria.
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Tds = CGAL::Triangulation_data_structure_2<CGAL::Delaunay_mesh_vertex_base_2<Kernel>,
                                                 CGAL::Delaunay_mesh_face_base_2<Kernel>>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds>;
using Point = Cdt::Point;
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<Cdt>;

Outcome runCgal(const Domain& d, double areaBound)
{
    const double start = cpuSeconds();
    Cdt cdt;
    std::vector<Cdt::Vertex_handle> handles;
    for (std::size_t i = 0; i < d.points.size() / 2; ++i)
        handles.push_back(cdt.insert(Point(d.points[2 * i], d.points[2 * i + 1])));
    for (std::size_t i = 0; i < d.segments.size() / 2; ++i)
        cdt.insert_constraint(handles[d.segments[2 * i]], handles[d.segments[2 * i + 1]]);
    CGAL::Delaunay_mesher_2<Cdt, Criteria> mesher(cdt, Criteria(kCgalShapeBound, edgeBoundFor(areaBound)));
    std::list<Point> seeds{Point(d.hole[0], d.hole[1])};
    mesher.set_seeds(seeds.begin(), seeds.end(), false);
    mesher.refine_mesh();
    Outcome o;
    o.seconds = cpuSeconds() - start;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        const Point& a = f->vertex(0)->point();
        const Point& b = f->vertex(1)->point();
        const Point& c = f->vertex(2)->point();
        measure(o, areaBound, a.x(), a.y(), b.x(), b.y(), c.x(), c.y());
    }
    return o;
}

// Runs one mesher in a child process; its peak memory is the child's.
template <typename Run>
Outcome onceInChild(Run run)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        close(fds[0]);
        const Outcome o = run();
        const ssize_t written = write(fds[1], &o, sizeof o);
        _exit(written == static_cast<ssize_t>(sizeof o) ? 0 : 1);
    }
    close(fds[1]);
    Outcome o;
    o.code = -1;
    const ssize_t got = read(fds[0], &o, sizeof o);
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (got != static_cast<ssize_t>(sizeof o) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        o = Outcome{};
        o.code = -1;
    }
    o.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return o;
}

// The fastest of a few runs, so that other load on the machine weighs less.
template <typename Run>
Outcome inChild(Run run)
{
    constexpr int kRuns = 3;
    Outcome best = onceInChild(run);
    for (int i = 1; i < kRuns && best.code == 0; ++i) {
        const Outcome o = onceInChild(run);
        if (o.code != 0 || o.seconds < best.seconds)
            best = o;
    }
    return best;
}

void report(const char* name, const Outcome& o)
{
    std::printf("  %-6s %s  %9.0f triangles  %7.2f s  %9.0f triangles/s  min angle %6.3f  max area ratio %6.4f  "
                "peak %7.1f MB\n",
                name, o.code == 0 ? "ok  " : "FAIL", o.triangles, o.seconds, o.triangles / o.seconds, o.minAngle,
                o.maxAreaRatio, o.peakMegabytes);
    std::printf("         over the area bound %.0f, under %g degrees %.0f, side over S %.0f, under the shape bound %.0f\n",
                o.overArea, kMinAngle, o.underAngle, o.overEdge, o.underShape);
}

}  // namespace

int main(int argc, char** argv)
{
    // Area bounds for about 0.5 M and 2 M triangles; an optional first
    // argument multiplies both (e.g. 10 for a quick run at a tenth of the
    // size).
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const double bounds[2] = {6.0e-6 * scale, 1.5e-6 * scale};
    char labels[2][16];
    std::snprintf(labels[0], sizeof labels[0], "%gM", 0.5 / scale);
    std::snprintf(labels[1], sizeof labels[1], "%gM", 2.0 / scale);
    double speedup[2] = {0, 0}, ourTime[2] = {0, 0};
    bool ok = true;
    for (int k = 0; k < 2; ++k) {
        const Domain d = makeDomain(bounds[k]);
        std::printf("%s: area bound %g (layer: q%g), S %g and shape bound %g (cgal), %zu boundary points\n",
                    labels[k], bounds[k], kMinAngle, edgeBoundFor(bounds[k]), kCgalShapeBound, d.points.size() / 2);
        std::fflush(stdout);
        const Outcome ours = inChild([&] { return runLayer(d, bounds[k]); });
        report("layer", ours);
        std::fflush(stdout);
        const Outcome cgal = inChild([&] { return runCgal(d, bounds[k]); });
        report("cgal", cgal);
        ok = ok && ours.code == 0 && cgal.code == 0;
        ourTime[k] = ours.seconds;
        speedup[k] = (ours.triangles / ours.seconds) / (cgal.triangles / cgal.seconds);
        std::printf("  ratio (layer / cgal triangles per second) %.2f; over the area bound: layer %.0f, cgal %.0f; "
                    "under %g degrees: layer %.0f, cgal %.0f\n",
                    speedup[k], ours.overArea, cgal.overArea, kMinAngle, ours.underAngle, cgal.underAngle);
        std::fflush(stdout);
    }
    const double growth = ourTime[1] / (4.0 * ourTime[0]);
    std::printf("speedup %.2f at %s, %.2f at %s, growth %.2f\n", speedup[0], labels[0], speedup[1], labels[1], growth);
    return ok ? 0 : 1;
}
