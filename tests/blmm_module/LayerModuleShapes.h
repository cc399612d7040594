// Closed skin meshes for driving the layer module: a box meshed on a grid
// (triangles or quadrilaterals) and a faceted cylinder, with their edges.
#ifndef LAYER_MODULE_SHAPES_H
#define LAYER_MODULE_SHAPES_H

#include "cmu_triangulate.h"

#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <map>
#include <vector>

namespace layer_shapes {

struct Skin {
    struct Node {
        std::int64_t id;
        double x, y, z;
    };
    struct Element {
        std::int64_t face;
        int corners;
        std::array<std::int64_t, 4> nodes;
    };
    struct Segment {
        std::int64_t edge, a, b;
    };
    std::vector<Node> nodes;
    std::vector<Element> elements;
    std::vector<Segment> segments;
    std::vector<std::int64_t> vertexNodes;  // nodes the host keeps
    std::vector<std::int64_t> faces;

    const Node* find(std::int64_t id) const
    {
        for (const Node& n : nodes)
            if (n.id == id)
                return &n;
        return nullptr;
    }
};

// Box [0,a]x[0,b]x[0,c] with n intervals along every side.  Faces 1..6:
// 1 z=0 (bottom), 2 z=c (top), 3 y=0, 4 y=b, 5 x=0, 6 x=a.  Edges 1..12.
// Elements are oriented outward; `quads` keeps the grid's quadrilaterals,
// otherwise each is split into two triangles.  Node ids start at firstId.
inline Skin MakeBox(double a, double b, double c, int n, bool quads, std::int64_t firstId = 1)
{
    Skin s;
    std::map<std::array<int, 3>, std::int64_t> ids;
    auto node = [&](int i, int j, int k) {
        auto it = ids.find({i, j, k});
        if (it != ids.end())
            return it->second;
        const std::int64_t id = firstId + static_cast<std::int64_t>(s.nodes.size());
        s.nodes.push_back({id, a * i / n, b * j / n, c * k / n});
        ids[{i, j, k}] = id;
        const int onSide = (i == 0 || i == n) + (j == 0 || j == n) + (k == 0 || k == n);
        if (onSide == 3)
            s.vertexNodes.push_back(id);
        return id;
    };
    // face: fixed axis, fixed value (0 or n), outward sign; the two running
    // axes are chosen so (u, v, outward) is right-handed.
    struct FaceDef {
        std::int64_t id;
        int axis, value, u, v;
    };
    const FaceDef defs[6] = {{1, 2, 0, 1, 0}, {2, 2, n, 0, 1}, {3, 1, 0, 0, 2},
                             {4, 1, n, 2, 0}, {5, 0, 0, 2, 1}, {6, 0, n, 1, 2}};
    for (const FaceDef& f : defs) {
        s.faces.push_back(f.id);
        for (int p = 0; p < n; ++p)
            for (int q = 0; q < n; ++q) {
                std::array<std::int64_t, 4> c4;
                const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
                for (int m = 0; m < 4; ++m) {
                    int g[3];
                    g[f.axis] = f.value;
                    g[f.u] = p + du[m];
                    g[f.v] = q + dv[m];
                    c4[m] = node(g[0], g[1], g[2]);
                }
                if (quads) {
                    s.elements.push_back({f.id, 4, c4});
                } else {
                    s.elements.push_back({f.id, 3, {c4[0], c4[1], c4[2], 0}});
                    s.elements.push_back({f.id, 3, {c4[0], c4[2], c4[3], 0}});
                }
            }
    }
    // Edges: along each axis, at the four combinations of the other two.
    std::int64_t edge = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
        for (int v1 : {0, n})
            for (int v2 : {0, n}) {
                for (int t = 0; t < n; ++t) {
                    int g0[3], g1[3];
                    g0[axis] = t;
                    g1[axis] = t + 1;
                    g0[o1] = g1[o1] = v1;
                    g0[o2] = g1[o2] = v2;
                    s.segments.push_back({edge, node(g0[0], g0[1], g0[2]), node(g1[0], g1[1], g1[2])});
                }
                ++edge;
            }
    }
    return s;
}

// Cylinder of radius r and height h around the z axis, `around` segments
// round and `up` along; faces: 1 the side from angle 0 to pi, 2 the other
// half, 3 the bottom disc, 4 the top disc (fans from a centre node).  Edges:
// 1 bottom circle half 1, 2 bottom half 2, 3 top half 1, 4 top half 2,
// 5 and 6 the two seams.  Vertex nodes: the four seam ends.
inline Skin MakeCylinder(double r, double h, int around, int up, std::int64_t firstId = 1)
{
    Skin s;
    const double pi = std::acos(-1.0);
    std::int64_t next = firstId;
    std::vector<std::vector<std::int64_t>> ring(up + 1, std::vector<std::int64_t>(around));
    for (int k = 0; k <= up; ++k)
        for (int i = 0; i < around; ++i) {
            const double t = 2 * pi * i / around;
            s.nodes.push_back({next, r * std::cos(t), r * std::sin(t), h * k / up});
            ring[k][i] = next++;
        }
    const std::int64_t bottomCentre = next++, topCentre = next++;
    s.nodes.push_back({bottomCentre, 0, 0, 0});
    s.nodes.push_back({topCentre, 0, 0, h});
    const int half = around / 2;
    s.faces = {1, 2, 3, 4};
    for (int k = 0; k < up; ++k)
        for (int i = 0; i < around; ++i) {
            const int j = (i + 1) % around;
            const std::int64_t face = i < half ? 1 : 2;
            s.elements.push_back({face, 3, {ring[k][i], ring[k][j], ring[k + 1][j], 0}});
            s.elements.push_back({face, 3, {ring[k][i], ring[k + 1][j], ring[k + 1][i], 0}});
        }
    for (int i = 0; i < around; ++i) {
        const int j = (i + 1) % around;
        s.elements.push_back({3, 3, {bottomCentre, ring[0][j], ring[0][i], 0}});
        s.elements.push_back({4, 3, {topCentre, ring[up][i], ring[up][j], 0}});
    }
    for (int i = 0; i < around; ++i) {
        const int j = (i + 1) % around;
        const std::int64_t e = i < half ? 1 : 2;
        s.segments.push_back({e, ring[0][i], ring[0][j]});
        s.segments.push_back({e + 2, ring[up][i], ring[up][j]});
    }
    for (int k = 0; k < up; ++k) {
        s.segments.push_back({5, ring[k][0], ring[k + 1][0]});
        s.segments.push_back({6, ring[k][half], ring[k + 1][half]});
    }
    s.vertexNodes = {ring[0][0], ring[up][0], ring[0][half], ring[up][half]};
    return s;
}

// Straight prism over a simple counter-clockwise polygon, height h: every
// polygon side split into `split` segments, `up` intervals in height.
// Faces: 1..k the sides (side i from corner i to corner i+1), k+1 the
// bottom, k+2 the top (both triangulated over their boundary nodes).
// Edges: 100+i vertical at corner i, 200+i bottom of side i, 300+i top.
inline Skin MakePrism(const std::vector<std::array<double, 2>>& polygon, double h, int split, int up)
{
    Skin s;
    const int k = static_cast<int>(polygon.size());
    const int ringSize = k * split;
    std::vector<std::array<double, 2>> ring;
    for (int i = 0; i < k; ++i) {
        const auto& a = polygon[i];
        const auto& b = polygon[(i + 1) % k];
        for (int j = 0; j < split; ++j) {
            const double t = static_cast<double>(j) / split;
            ring.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
        }
    }
    std::vector<std::vector<std::int64_t>> id(up + 1, std::vector<std::int64_t>(ringSize));
    std::int64_t next = 1;
    for (int l = 0; l <= up; ++l)
        for (int r = 0; r < ringSize; ++r) {
            s.nodes.push_back({next, ring[r][0], ring[r][1], h * l / up});
            id[l][r] = next++;
        }
    for (int i = 0; i < k; ++i) {
        s.faces.push_back(i + 1);
        s.vertexNodes.push_back(id[0][i * split]);
        s.vertexNodes.push_back(id[up][i * split]);
        for (int j = 0; j < split; ++j) {
            const int r = i * split + j, q = (r + 1) % ringSize;
            for (int l = 0; l < up; ++l) {
                s.elements.push_back({i + 1, 3, {id[l][r], id[l][q], id[l + 1][q], 0}});
                s.elements.push_back({i + 1, 3, {id[l][r], id[l + 1][q], id[l + 1][r], 0}});
            }
            s.segments.push_back({200 + i, id[0][r], id[0][q]});
            s.segments.push_back({300 + i, id[up][r], id[up][q]});
        }
        for (int l = 0; l < up; ++l)
            s.segments.push_back({100 + i, id[l][i * split], id[l + 1][i * split]});
    }
    // Caps: the ring triangulated as a polygon.
    TriangulatorRecord in, out;
    std::memset(&in, 0, sizeof in);
    std::memset(&out, 0, sizeof out);
    std::vector<double> xy;
    std::vector<std::int64_t> segs;
    for (int r = 0; r < ringSize; ++r) {
        xy.push_back(ring[r][0]);
        xy.push_back(ring[r][1]);
        segs.push_back(r);
        segs.push_back((r + 1) % ringSize);
    }
    in.pointList = xy.data();
    in.numberOfPoints = ringSize;
    in.segmentList = segs.data();
    in.numberOfSegments = ringSize;
    char switches[] = "pzQYPB";
    if (cmu_triangulate(switches, &in, &out, nullptr) == 0) {
        for (std::int64_t t = 0; t < out.numberOfTriangles; ++t) {
            const std::int64_t* c = out.triangleList + 3 * t;
            s.elements.push_back({k + 1, 3, {id[0][c[0]], id[0][c[2]], id[0][c[1]], 0}});
            s.elements.push_back({k + 2, 3, {id[up][c[0]], id[up][c[1]], id[up][c[2]], 0}});
        }
    }
    tri_free(out.pointList);
    tri_free(out.triangleList);
    tri_free(out.segmentList);
    tri_free(out.pointMarkerList);
    tri_free(out.segmentMarkerList);
    s.faces.push_back(k + 1);
    s.faces.push_back(k + 2);
    return s;
}

}  // namespace layer_shapes

#endif
