// The mesh toolkit's remesher on a torus (R = 3, r = 1), to about 5 x 10^4
// triangles, from a fine and from a coarse tessellation: time, triangles per
// second and the radius-ratio statistics of the output (2 x inradius /
// circumradius, 1 for an equilateral triangle).  Run by hand:
//   build/bench/qor_bench_pxb_remesh [target size, default 0.074]
#include "PxbDispatchTables.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

typedef std::array<double, 3> P3;

// An indexed triangle mesh: each face holds three positions in points, and run hands those same
// positions to the toolkit as vertex ids.
struct Surface {
    std::vector<P3> points;
    std::vector<std::array<unsigned, 3>> faces;
};

// Lays around x tube vertices on a grid of the two angles, with vertex (i, j) at index i * tube +
// j, and cuts each grid cell into two triangles; 600 x 200 gives 120000 points and 240000 faces.
Surface torus(int around, int tube)
{
    Surface s;
    const double R = 3.0, r = 1.0, pi = 3.14159265358979323846;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            // Both angles stop one step short of 2 pi, so the seams carry no duplicate vertices.
            const double u = 2.0 * pi * i / around, v = 2.0 * pi * j / tube;
            s.points.push_back({(R + r * std::cos(v)) * std::cos(u), (R + r * std::cos(v)) * std::sin(u), r * std::sin(v)});
        }
    // The remainders join the last row and column to the first, which closes the surface: with
    // around = 600, id(600, j) equals id(0, j).
    auto id = [&](int i, int j) { return unsigned((i % around) * tube + (j % tube)); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            // Both triangles of a cell wind the same way, with normals pointing out of the tube;
            // reordering the corners of just one would break the consistent orientation.
            s.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            s.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    return s;
}

// Takes the area from the side lengths by Heron's formula. Sides 3, 4 and 5 give s = 6, area 6,
// inradius 1, circumradius 2.5 and a ratio of 0.8.
double radiusRatio(const P3& a, const P3& b, const P3& c)
{
    auto dist = [](const P3& p, const P3& q) {
        return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    };
    const double la = dist(b, c), lb = dist(c, a), lc = dist(a, b);
    const double s = 0.5 * (la + lb + lc);
    const double area2 = s * (s - la) * (s - lb) * (s - lc);
    // Collinear corners give zero here and rounding can push a sliver below it, so this avoids a
    // negative square root and a division by zero.
    if (area2 <= 0.0)
        return 0.0;
    const double area = std::sqrt(area2);
    const double inradius = area / s, circumradius = la * lb * lc / (4.0 * area);
    return 2.0 * inradius / circumradius;
}

// The status of the remesher is printed, not acted on: whatever the output mesh holds is still
// measured.
void run(const PxbDispatchTables* t, const char* label, const Surface& in, double size)
{
    const PxbSurfaceMeshFunctions* m = t->surfaceMesh;
    const PxbSettingsFunctions* st = t->settings;
    const PxbSurfaceMeshHandle input = m->create(nullptr), output = m->create(nullptr);
    const PxbNode root = st->create();
    for (std::size_t i = 0; i < in.points.size(); ++i)
        m->edits->createVertex(input, unsigned(i), in.points[i].data(), 0);
    for (std::size_t i = 0; i < in.faces.size(); ++i)
        m->edits->createFace(input, unsigned(i), in.faces[i].data(), 1);
    m->commit(input);
    // All three options sit under this group; the second scales with the target, 0.0074 for a size
    // of 0.074, while the third stays fixed.
    const PxbNode sizeGroup = st->group(st->group(st->group(root, 17), 36), 10);
    st->setDouble(st->option(sizeGroup, 39), size);
    st->setDouble(st->option(sizeGroup, 19), 0.1 * size);
    st->setDouble(st->option(st->group(sizeGroup, 34), 28), 18.0);

    const PxbOperationHandle op = t->remesher->create(root, input, output);
    // Only execute is timed; filling the input, the settings and reading the result stay outside.
    const auto start = std::chrono::steady_clock::now();
    const int status = t->remesher->execute(op);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const PxbSurfaceMeshQueries* q = m->queries;
    // Vertex ids are taken to run from 0 to the count minus one, because faces index this array
    // directly.
    std::vector<P3> points(q->numVertices(output));
    for (unsigned id = 0; id < points.size(); ++id) {
        unsigned tag = 0;
        q->getVertex(output, id, points[id].data(), &tag);
    }
    std::vector<double> ratios;
    const unsigned numFaces = q->numFaces(output);
    // Face ids may have gaps, so the loop goes up to the largest id and skips those getFace
    // rejects. An empty output never asks for a largest id.
    for (unsigned id = 0; numFaces > 0 && id <= q->maxFaceId(output); ++id) {
        unsigned v[3], tag = 0;
        if (q->getFace(output, id, 3, 0, v, &tag))
            ratios.push_back(radiusRatio(points[v[0]], points[v[1]], points[v[2]]));
    }
    std::sort(ratios.begin(), ratios.end());
    double mean = 0.0;
    std::size_t below05 = 0, below03 = 0;
    for (double r : ratios) {
        mean += r;
        below05 += r < 0.5;
        below03 += r < 0.3;
    }
    const std::size_t n = ratios.size();
    std::printf("%-28s status %d  input %zu -> output %zu triangles in %.3f s (%.0f output triangles/s)\n", label,
                status, in.faces.size(), n, seconds, n / std::max(seconds, 1e-9));
    // The percentiles are plain positions in the sorted list: 50000 triangles read entry 500 for
    // 1%, and fewer than 100 read the minimum.
    if (n > 0)
        std::printf("%-28s radius ratio: min %.3f  1%% %.3f  median %.3f  mean %.3f  < 0.5: %.2f%%  < 0.3: %.2f%%\n", "",
                    ratios.front(), ratios[n / 100], ratios[n / 2], mean / double(n), 100.0 * below05 / double(n),
                    100.0 * below03 / double(n));
    // The operation was created from the settings and both meshes, so it is destroyed before them.
    t->remesher->destroy(op);
    st->destroy(root);
    m->destroy(input);
    m->destroy(output);
}

}  // namespace

int main(int argc, char** argv)
{
    const double size = argc > 1 ? std::atof(argv[1]) : 0.074;
    // RTLD_NOW resolves the library's functions at load, so an undefined one fails here with a
    // message instead of in the middle of a run.
    void* library = dlopen(QOR_BENCH_PXBTOOLKIT_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", QOR_BENCH_PXBTOOLKIT_PATH, dlerror());
        return 1;
    }
    auto getter = reinterpret_cast<PxbGetDispatchTablesFunction>(dlsym(library, "PxbGetDispatchTables"));
    const PxbDispatchTables* t = getter ? getter() : nullptr;
    if (t == nullptr)
        return 1;
    std::printf("%s, target size %g (about 5 x 10^4 triangles at 0.074)\n", t->getVersion(), size);
    // This input's edges are at most about 0.05 long, below the default target; the 60 x 20 one
    // has edges of about 0.2 to 0.5, above it.
    run(t, "torus, fine input (coarsen)", torus(600, 200), size);
    run(t, "torus, coarse input (refine)", torus(60, 20), size);
    return 0;
}
