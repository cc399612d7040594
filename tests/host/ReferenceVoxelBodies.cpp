/*
 * Builds triangle meshes for a box, a sphere and a flat sheet, and keeps them as bodies that a
 * voxelizer support reaches through callbacks. A mesh is a flat list of coordinates, three per
 * node, and of zero-based corner indices, three per facet. Bodies enter a scene through add;
 * install then points the support at the scene, whose values are read when asked for.
 */
#include "ReferenceVoxelBodies.h"

#include <cmath>
#include <map>
#include <utility>

namespace qorhost {

Tessellation makeBoxTessellation(const double lo[3], double lx, double ly, double lz)
{
    Tessellation t;
    const double d[3] = {lx, ly, lz};
    for (int v = 0; v < 8; ++v)
        for (int a = 0; a < 3; ++a)
            t.m_zNodes.push_back(lo[a] + (((v >> a) & 1) ? d[a] : 0.0));
    // Corner v = x + 2y + 4z; each face as two triangles turned outward.
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // The quad 0, 2, 3, 1 becomes 0, 2, 3 and 0, 3, 1. Both halves keep its turning sense, so all
    // 12 facets face outward.
    for (const auto& f : kFaces) {
        const int tri[6] = {f[0], f[1], f[2], f[0], f[2], f[3]};
        t.m_zFacets.insert(t.m_zFacets.end(), tri, tri + 6);
    }
    return t;
}

// Each level cuts a triangle into four, so 4 levels turn 8 facets into 2048 on 1026 nodes. The
// work is done on the unit sphere; centre and radius enter at the end.
Tessellation makeSphereTessellation(const double centre[3], double radius, int levels)
{
    std::vector<double> p = {1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1};
    std::vector<int> f = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    for (int l = 0; l < levels; ++l) {
        std::map<std::pair<int, int>, int> mids;
        auto mid = [&](int a, int b) {
            // Neighbouring triangles walk their shared edge in opposite directions; the sorted
            // pair gives both the same midpoint, which keeps the mesh closed.
            const std::pair<int, int> key(std::min(a, b), std::max(a, b));
            const auto found = mids.find(key);
            if (found != mids.end())
                return found->second;
            double m[3];
            double len = 0.0;
            for (int c = 0; c < 3; ++c) {
                m[c] = 0.5 * (p[3 * a + c] + p[3 * b + c]);
                len += m[c] * m[c];
            }
            len = std::sqrt(len);
            const int id = static_cast<int>(p.size() / 3);
            for (int c = 0; c < 3; ++c)
                p.push_back(m[c] / len);
            mids.emplace(key, id);
            return id;
        };
        std::vector<int> g;
        for (size_t t = 0; t < f.size(); t += 3) {
            const int a = f[t], b = f[t + 1], c = f[t + 2];
            const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            const int tri[12] = {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca};
            g.insert(g.end(), tri, tri + 12);
        }
        f.swap(g);
    }
    Tessellation t;
    for (size_t i = 0; i < p.size(); ++i)
        t.m_zNodes.push_back(centre[i % 3] + radius * p[i]);
    t.m_zFacets.assign(f.begin(), f.end());
    return t;
}

Tessellation makeSquareSheet(double x0, double y0, double z0, double side)
{
    Tessellation t;
    const double pts[12] = {x0, y0, z0, x0 + side, y0, z0, x0 + side, y0 + side, z0, x0, y0 + side, z0};
    t.m_zNodes.assign(pts, pts + 12);
    t.m_zFacets = {0, 1, 2, 0, 2, 3};
    return t;
}

// The reference stays valid as more bodies are added, because the vector holds pointers and its
// growth moves no body.
HostVoxelBody& HostVoxelScene::add(Tessellation tessellation, double elementSize)
{
    bodies.push_back(std::make_unique<HostVoxelBody>());
    bodies.back()->tessellation = std::move(tessellation);
    bodies.back()->elementSize = elementSize;
    return *bodies.back();
}

HostVoxelScene HostVoxelScene::boxAndSphere()
{
    HostVoxelScene scene;
    const double origin[3] = {0.0, 0.0, 0.0};
    scene.add(makeBoxTessellation(origin, 2.0, 3.0, 4.0), 0.25);
    const double centre[3] = {5.0, 1.5, 2.0};
    scene.add(makeSphereTessellation(centre, 1.0, 4), 0.25);
    return scene;
}

// The callbacks capture this scene's address, so install it once it is in its final place; a scene
// moved afterwards is not followed.
void HostVoxelScene::install(HostVoxelizerSupport& support)
{
    support.on_queryOuterVolume = [this]() { return outer; };
    support.on_queryBackgroundElementSize = [this]() { return background; };
    support.on_queryNumberOfBodies = [this]() { return static_cast<unsigned>(bodies.size()); };
    support.on_queryBody = [this](unsigned i) -> IVoxelizerBody* {
        return i < bodies.size() ? bodies[i].get() : nullptr;
    };
    support.on_queryFlags = [this]() { return flags; };
}

}  // namespace qorhost
