// Planar point location on a large triangle map.
//
// A grid of 283 x 283 unit squares cut into two triangles each (about
// 160 k triangles) with a square hole of 80 x 80 squares in its middle.
// Four sets of queries, each timed:
//   path     points along a path inside the map, each walk starting at the
//            previous answer (what interpolation along a boundary does);
//   scatter  points spread over the map, each walk starting at triangle 0;
//   hole     points in the hole;
//   outside  points beyond the map, near and far.
// Each line reads
//   <set> <queries> queries, <microseconds> us per query, <found> found
#include <chrono>
#include <cstdio>
#include <vector>

#include "QorTriangleMap.h"

namespace {

constexpr int kSquares = 283;
constexpr int kHoleFrom = 101, kHoleTo = 181;

struct Grid {
    std::vector<int> tris;
    std::vector<double> uv, xyz;
    Grid()
    {
        for (int j = 0; j <= kSquares; ++j)
            for (int i = 0; i <= kSquares; ++i) {
                uv.insert(uv.end(), {double(i), double(j)});
                xyz.insert(xyz.end(), {double(i), double(j), 0.0});
            }
        auto node = [](int i, int j) { return j * (kSquares + 1) + i; };
        for (int j = 0; j < kSquares; ++j)
            for (int i = 0; i < kSquares; ++i) {
                if (i >= kHoleFrom && i < kHoleTo && j >= kHoleFrom && j < kHoleTo)
                    continue;
                tris.insert(tris.end(), {node(i, j), node(i + 1, j), node(i + 1, j + 1)});
                tris.insert(tris.end(), {node(i, j), node(i + 1, j + 1), node(i, j + 1)});
            }
    }
};

struct Random {
    unsigned state = 2024;
    double next()
    {
        state = state * 1103515245u + 12345u;
        return double((state >> 8) & 0xffff) / 65535.0;
    }
};

template <class Point>
void timeSet(const char* name, QorTriangleMap& map, int count, bool fromLast, Point point)
{
    int found = 0;
    int last = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < count; ++k) {
        double u = 0.0, v = 0.0;
        point(k, u, v);
        const int t = map.FindTriangle(u, v, fromLast ? last : 0, true);
        if (t >= 0) {
            ++found;
            last = t;
        }
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / count;
    std::printf("%-8s %6d queries, %10.2f us per query, %6d found\n", name, count, us, found);
}

}  // namespace

int main()
{
    const Grid g;
    const int numTriangles = static_cast<int>(g.tris.size() / 3);
    const int numNodes = static_cast<int>(g.uv.size() / 2);
    QorTriangleMap map(1, true, numTriangles, numNodes, g.tris.data(), g.uv.data(), g.xyz.data(), nullptr);
    std::printf("%d triangles, %d nodes\n", map.GetNumTriangles(), map.GetNumNodes());
    Random r;
    timeSet("path", map, 20000, true, [](int k, double& u, double& v) {
        u = 0.5 + 0.01 * k;
        v = 50.3 + 0.002 * k;
    });
    timeSet("scatter", map, 2000, false, [&r](int, double& u, double& v) {
        do {
            u = kSquares * r.next();
            v = kSquares * r.next();
        } while (u > kHoleFrom && u < kHoleTo && v > kHoleFrom && v < kHoleTo);
    });
    timeSet("hole", map, 200, false, [&r](int, double& u, double& v) {
        u = kHoleFrom + 1 + (kHoleTo - kHoleFrom - 2) * r.next();
        v = kHoleFrom + 1 + (kHoleTo - kHoleFrom - 2) * r.next();
    });
    timeSet("outside", map, 200, false, [&r](int k, double& u, double& v) {
        const double d = k % 2 ? 0.5 : 1000.0;
        u = -d - r.next();
        v = kSquares * r.next();
    });
    return 0;
}
