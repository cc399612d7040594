// Self-intersection test of an envelope: triangles that share no node must
// not meet.  Triangles are bucketed on a uniform grid; each pair is tested
// once, in the cell that holds the low corner of their boxes' overlap.
#include "BLMM_VolumeLayers.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <cmath>

namespace blmm {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// Axis-aligned bounds, used for one triangle and for the whole envelope.
struct Box {
    double lo[3], hi[3];
};

}  // namespace

// Answers true at the first crossing pair, and also when a corner has no position.
bool SurfaceSelfIntersects(const std::vector<FaceMesh>& faces,
                           const std::unordered_map<Tag, std::array<double, 3>>& positions)
{
    std::vector<std::array<Tag, 3>> tris;
    for (const FaceMesh& f : faces) {
        tris.insert(tris.end(), f.triangles.begin(), f.triangles.end());
        for (const auto& q : f.quads) {
            // Quadrilaterals are split along the diagonal from corner 0 to corner 2, the same
            // split EnclosedVolume uses.
            tris.push_back({q[0], q[1], q[2]});
            tris.push_back({q[0], q[2], q[3]});
        }
    }
    const size_t n = tris.size();
    if (n < 2)
        return false;
    std::vector<Kernel::Triangle_3> shapes;
    std::vector<Box> boxes(n);
    shapes.reserve(n);
    // Starts inside out, so the first triangle sets all the bounds.
    Box all{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
    double size = 0.0;
    for (size_t t = 0; t < n; ++t) {
        Kernel::Point_3 p[3];
        for (int i = 0; i < 3; ++i) {
            auto it = positions.find(tris[t][i]);
            // A triangle that cannot be placed cannot be cleared either; the caller then refuses
            // the layers.
            if (it == positions.end())
                return true;
            const std::array<double, 3>& c = it->second;
            p[i] = Kernel::Point_3(c[0], c[1], c[2]);
        }
        shapes.emplace_back(p[0], p[1], p[2]);
        for (int d = 0; d < 3; ++d) {
            boxes[t].lo[d] = std::min({p[0][d], p[1][d], p[2][d]});
            boxes[t].hi[d] = std::max({p[0][d], p[1][d], p[2][d]});
            all.lo[d] = std::min(all.lo[d], boxes[t].lo[d]);
            all.hi[d] = std::max(all.hi[d], boxes[t].hi[d]);
            size = std::max(size, boxes[t].hi[d] - boxes[t].lo[d]);
        }
    }
    // Cells about the size of the largest triangle, at most ~64 per axis.
    double cell = size;
    // With triangles of size 2 in an envelope 640 long, the cell becomes 10 rather than 2.
    for (int d = 0; d < 3; ++d)
        cell = std::max(cell, (all.hi[d] - all.lo[d]) / 64.0);
    // Without any extent there is no cell size to divide by.
    if (!(cell > 0))
        return false;
    auto index = [&](double v, int d) { return static_cast<long>(std::floor((v - all.lo[d]) / cell)); };
    std::unordered_map<long long, std::vector<int>> grid;
    // Indices run from 0 to about 64, below the factor 131, so different cells get different keys:
    // (1, 2, 3) gives (131 + 2) * 131 + 3 = 17426.
    auto key = [](long i, long j, long k) { return (static_cast<long long>(i) * 131 + j) * 131 + k; };
    // A triangle is entered in every cell its box touches, so two overlapping boxes have at least
    // one cell in common.
    for (size_t t = 0; t < n; ++t)
        for (long i = index(boxes[t].lo[0], 0); i <= index(boxes[t].hi[0], 0); ++i)
            for (long j = index(boxes[t].lo[1], 1); j <= index(boxes[t].hi[1], 1); ++j)
                for (long k = index(boxes[t].lo[2], 2); k <= index(boxes[t].hi[2], 2); ++k)
                    grid[key(i, j, k)].push_back(static_cast<int>(t));
    for (const auto& [cellKey, members] : grid) {
        for (size_t a = 0; a < members.size(); ++a)
            for (size_t b = a + 1; b < members.size(); ++b) {
                const int s = members[a], t = members[b];
                double lo[3];
                bool overlap = true;
                for (int d = 0; d < 3; ++d) {
                    lo[d] = std::max(boxes[s].lo[d], boxes[t].lo[d]);
                    if (lo[d] > std::min(boxes[s].hi[d], boxes[t].hi[d]))
                        overlap = false;
                }
                // Both boxes were entered in the cell of this corner, so skipping the pair in the
                // other cells loses nothing.
                if (!overlap || key(index(lo[0], 0), index(lo[1], 1), index(lo[2], 2)) != cellKey)
                    continue;
                bool shared = false;
                for (Tag u : tris[s])
                    for (Tag v : tris[t])
                        shared = shared || u == v;
                // Triangles with a common node would be reported as meeting there, hence the check
                // before the exact test.
                if (!shared && CGAL::do_intersect(shapes[s], shapes[t]))
                    return true;
            }
    }
    return false;
}

}  // namespace blmm
