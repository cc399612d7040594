// Skins for the tetrahedral run tests (boxes with their faces split into
// grids of triangles, outward or inward facing) and checks of a result.
#ifndef QOR_TETRA_DRIVER_FIXTURES_H
#define QOR_TETRA_DRIVER_FIXTURES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "qorTetraDriver.h"
#include "qor_InpMesh_Tria.h"

namespace tetfix {

struct Skin {
    std::vector<double> xyz;
    std::vector<int> triangles;  // node ids = indices unless ids are given
    int nodeCount() const { return static_cast<int>(xyz.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// Adds the skin of the box [lo, hi] with `n` divisions per edge; `inward`
// turns the triangles (a void's shell).
inline void addBox(Skin& s, std::array<double, 3> lo, std::array<double, 3> hi, int n, bool inward = false)
{
    std::map<std::array<int, 3>, int> index;
    auto node = [&](int i, int j, int k) {
        std::array<int, 3> key{i, j, k};
        auto it = index.find(key);
        if (it != index.end())
            return it->second;
        const int id = s.nodeCount();
        s.xyz.push_back(lo[0] + (hi[0] - lo[0]) * i / n);
        s.xyz.push_back(lo[1] + (hi[1] - lo[1]) * j / n);
        s.xyz.push_back(lo[2] + (hi[2] - lo[2]) * k / n);
        index.emplace(key, id);
        return id;
    };
    // Each face: axis a fixed at 0 or n, the other two (b, c) running.
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side) {
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            for (int u = 0; u < n; ++u)
                for (int v = 0; v < n; ++v) {
                    auto at = [&](int du, int dv) {
                        int ijk[3];
                        ijk[a] = side * n;
                        ijk[b] = u + du;
                        ijk[c] = v + dv;
                        return node(ijk[0], ijk[1], ijk[2]);
                    };
                    int q[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
                    // Outward normal: +a on side 1, -a on side 0 (b x c = a).
                    const bool flip = (side == 0) != inward;
                    int t1[3] = {q[0], q[1], q[2]}, t2[3] = {q[0], q[2], q[3]};
                    if (flip) {
                        std::swap(t1[1], t1[2]);
                        std::swap(t2[1], t2[2]);
                    }
                    s.triangles.insert(s.triangles.end(), t1, t1 + 3);
                    s.triangles.insert(s.triangles.end(), t2, t2 + 3);
                }
        }
}

inline void fill(qor_InpMesh_Tria& record, const Skin& s, const std::vector<double>& hardPoints = {},
                 const std::vector<double>& hardSizes = {})
{
    fillShellToVolumeBuffers(record, s.nodeCount(), s.triangleCount(), nullptr, nullptr, s.xyz.data(),
                             s.triangles.data(), static_cast<int>(hardPoints.size() / 3),
                             hardPoints.empty() ? nullptr : hardPoints.data(),
                             hardSizes.empty() ? nullptr : hardSizes.data(), nullptr, 0);
}

inline double tetVolume(const qorTetMeshTempObject& r, int t)
{
    const int* v = &r.tetVertices[4 * t];
    const double* p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = &r.coordinates[3 * v[k]];
    double a[3], b[3], c[3];
    for (int d = 0; d < 3; ++d) {
        a[d] = p[1][d] - p[0][d];
        b[d] = p[2][d] - p[0][d];
        c[d] = p[3][d] - p[0][d];
    }
    return (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) /
           6.0;
}

struct MeshCheck {
    double volume = 0.0;
    double smallestVolume = 1e300;
    int skinFacesNotOnce = 0;   // skin triangles not a face of exactly one tetrahedron
    int innerFacesNotTwice = 0; // other faces not shared by exactly two
    int movedSkinNodes = 0;
};

inline MeshCheck check(const qorTetMeshTempObject& r, const Skin& s)
{
    MeshCheck m;
    std::map<std::array<int, 3>, int> faces;
    for (int t = 0; t < r.tetCount; ++t) {
        const double v = tetVolume(r, t);
        m.volume += v;
        m.smallestVolume = std::min(m.smallestVolume, v);
        const int* q = &r.tetVertices[4 * t];
        static const int f[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
        for (auto& face : f) {
            std::array<int, 3> key{q[face[0]], q[face[1]], q[face[2]]};
            std::sort(key.begin(), key.end());
            ++faces[key];
        }
    }
    std::map<std::array<int, 3>, int> skin;
    for (int t = 0; t < s.triangleCount(); ++t) {
        std::array<int, 3> key{s.triangles[3 * t], s.triangles[3 * t + 1], s.triangles[3 * t + 2]};
        std::sort(key.begin(), key.end());
        skin[key] = 1;
        auto it = faces.find(key);
        if (it == faces.end() || it->second != 1)
            ++m.skinFacesNotOnce;
    }
    for (const auto& [key, count] : faces)
        if (!skin.count(key) && count != 2)
            ++m.innerFacesNotTwice;
    for (int i = 0; i < s.nodeCount() && i < r.vertexCount; ++i)
        for (int d = 0; d < 3; ++d)
            if (r.coordinates[3 * i + d] != s.xyz[3 * i + d])
                ++m.movedSkinNodes;
    return m;
}

}  // namespace tetfix

#endif
