// Small shells for the volumizer mesh tests, given as a host gives them
// (node ids from 1, coordinates, triangles and quadrilaterals by node id),
// and checks of a mesh's elements: how they use their edges and the volume
// they enclose.
#ifndef QOR_TEST_VOL_MESH_SHELLS_H
#define QOR_TEST_VOL_MESH_SHELLS_H

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "KWZRuvVolMesh.h"

namespace volshell {

struct Shell {
    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<int> triangles;
    std::vector<int> quadrilaterals;

    // Adds a node and returns its id.
    int node(double x, double y, double z)
    {
        ids.push_back(static_cast<int>(ids.size()) + 1);
        xyz.insert(xyz.end(), {x, y, z});
        return ids.back();
    }
    void tri(int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); }
    void quad(int a, int b, int c, int d) { quadrilaterals.insert(quadrilaterals.end(), {a, b, c, d}); }

    std::unique_ptr<KWZRuvVolMesh> build() const
    {
        return KWZRuvVolMeshFromArrays(static_cast<int>(ids.size()), ids.data(), xyz.data(),
                                       static_cast<int>(triangles.size() / 3), triangles.data(),
                                       static_cast<int>(quadrilaterals.size() / 4), quadrilaterals.data());
    }
};

// The surface of the tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1), faces
// outward; the face (1,0,0), (0,1,0), (0,0,1) is left out when open.
inline Shell tetrahedron(bool open, const std::vector<double>& shift = {0.0, 0.0, 0.0})
{
    Shell s;
    const int o = s.node(shift[0], shift[1], shift[2]);
    const int x = s.node(shift[0] + 1, shift[1], shift[2]);
    const int y = s.node(shift[0], shift[1] + 1, shift[2]);
    const int z = s.node(shift[0], shift[1], shift[2] + 1);
    s.tri(o, y, x);
    s.tri(o, x, z);
    s.tri(o, z, y);
    if (!open)
        s.tri(x, y, z);
    return s;
}

// The unit cube's surface of quadrilaterals, faces outward, in the order
// bottom, top, front, back, left, right; the faces named are left out.
// A face named in reversed is given with the opposite node order.
inline Shell cube(const std::vector<int>& leftOut = {}, const std::vector<int>& reversed = {})
{
    Shell s;
    int v[2][2][2];
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                v[x][y][z] = s.node(x, y, z);
    const int faces[6][4] = {
        {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]}, {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},
        {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]}, {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]}, {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]}};
    for (int f = 0; f < 6; ++f) {
        bool skip = false;
        bool flip = false;
        for (int l : leftOut)
            skip = skip || l == f;
        for (int r : reversed)
            flip = flip || r == f;
        if (skip)
            continue;
        if (flip)
            s.quad(faces[f][3], faces[f][2], faces[f][1], faces[f][0]);
        else
            s.quad(faces[f][0], faces[f][1], faces[f][2], faces[f][3]);
    }
    return s;
}

// A hexagonal box of height 1 over the unit hexagon, open at the top: six
// side quadrilaterals (the first reversed when asked) and six bottom
// triangles about the bottom centre, faces outward.
inline Shell hexagonalBox(bool reverseFirstSide = false)
{
    Shell s;
    int bottom[6];
    int top[6];
    for (int i = 0; i < 6; ++i) {
        const double a = i * std::numbers::pi / 3.0;
        bottom[i] = s.node(std::cos(a), std::sin(a), 0.0);
        top[i] = s.node(std::cos(a), std::sin(a), 1.0);
    }
    const int centre = s.node(0.0, 0.0, 0.0);
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        if (i == 0 && reverseFirstSide)
            s.quad(top[i], top[j], bottom[j], bottom[i]);
        else
            s.quad(bottom[i], bottom[j], top[j], top[i]);
        s.tri(centre, bottom[j], bottom[i]);
    }
    return s;
}

// The octahedron with corners at +-1 on the axes, faces outward; the two
// faces (+x, +y, +z) and (-x, -y, +z), which meet only at +z, left out when
// asked.
inline Shell octahedron(bool twoHolesAtTop)
{
    Shell s;
    const int px = s.node(1, 0, 0), nx = s.node(-1, 0, 0);
    const int py = s.node(0, 1, 0), ny = s.node(0, -1, 0);
    const int pz = s.node(0, 0, 1), nz = s.node(0, 0, -1);
    for (int sx : {1, -1})
        for (int sy : {1, -1})
            for (int sz : {1, -1}) {
                if (twoHolesAtTop && sz == 1 && sx == sy)
                    continue;
                const int a = sx > 0 ? px : nx;
                const int b = sy > 0 ? py : ny;
                const int c = sz > 0 ? pz : nz;
                if (sx * sy * sz > 0)
                    s.tri(a, b, c);
                else
                    s.tri(a, c, b);
            }
    return s;
}

// Three triangles on the edge from (0,0,0) to (s,0,0), with apexes one away
// in +y, -y and +z; the edge is non-manifold.  Extra elements can be added.
inline Shell threeFins(double s)
{
    Shell sh;
    const int a = sh.node(0, 0, 0);
    const int b = sh.node(s, 0, 0);
    sh.tri(a, b, sh.node(s / 2, 1, 0));
    sh.tri(a, b, sh.node(s / 2, -1, 0));
    sh.tri(a, b, sh.node(s / 2, 0, 1));
    return sh;
}

// Directed uses of every element edge: how many undirected node pairs are
// not used exactly once in each direction.
inline int badEdgeUses(const KWZElementList& elements)
{
    std::map<std::pair<int, int>, int> uses;
    for (const KWZElementPtr& e : elements) {
        const std::size_t n = e->nodes.size();
        for (std::size_t k = 0; k < n; ++k)
            ++uses[{e->nodes[k]->serial, e->nodes[(k + 1) % n]->serial}];
    }
    int bad = 0;
    for (const auto& entry : uses) {
        const auto back = uses.find({entry.first.second, entry.first.first});
        if (entry.second != 1 || back == uses.end() || back->second != 1)
            ++bad;
    }
    return bad;
}

// The signed volume the elements enclose (outward order gives a positive value).
inline double enclosedVolume(const KWZElementList& elements)
{
    double v = 0.0;
    for (const KWZElementPtr& e : elements)
        for (std::size_t k = 1; k + 1 < e->nodes.size(); ++k)
            v += KWZVecDot(e->nodes[0]->Position(),
                           KWZVecCross(e->nodes[k]->Position(), e->nodes[k + 1]->Position())) /
                 6.0;
    return v;
}

}  // namespace volshell

#endif
