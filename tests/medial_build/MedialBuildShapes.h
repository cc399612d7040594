// Planar triangulations of boundary nodes only, as a medial axis build takes
// them, and a triangle map over each.
#ifndef QOR_TEST_MEDIAL_BUILD_SHAPES_H
#define QOR_TEST_MEDIAL_BUILD_SHAPES_H

#include <cmath>
#include <memory>
#include <vector>

#include "QorTriangleMap.h"

namespace medialshapes {

struct Triangulation {
    std::vector<double> uv;     // 2 per node
    std::vector<int> triangles;  // 3 per triangle, counter-clockwise

    int node(double u, double v)
    {
        uv.push_back(u);
        uv.push_back(v);
        return static_cast<int>(uv.size() / 2) - 1;
    }
    void triangle(int a, int b, int c)
    {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    }
    int numNodes() const { return static_cast<int>(uv.size() / 2); }
    int numTriangles() const { return static_cast<int>(triangles.size() / 3); }

    std::unique_ptr<QorTriangleMap> map(int faceId = 7) const
    {
        std::vector<double> xyz;
        for (size_t i = 0; i < uv.size(); i += 2) {
            xyz.push_back(uv[i]);
            xyz.push_back(uv[i + 1]);
            xyz.push_back(0.0);
        }
        return std::make_unique<QorTriangleMap>(faceId, true, numTriangles(), numNodes(), triangles.data(),
                                                uv.data(), xyz.data(), nullptr);
    }
};

// A length x 1 strip, nodes at unit spacing on both long sides; each unit
// square is split along its rising diagonal (scaled by scale).
inline Triangulation strip(int length, double scale = 1.0)
{
    Triangulation t;
    std::vector<int> bottom, top;
    for (int i = 0; i <= length; ++i)
        bottom.push_back(t.node(i * scale, 0.0));
    for (int i = length; i >= 0; --i)
        top.push_back(t.node(i * scale, scale));
    auto topAt = [&](int i) { return top[static_cast<size_t>(length - i)]; };
    for (int i = 0; i < length; ++i) {
        t.triangle(bottom[static_cast<size_t>(i)], bottom[static_cast<size_t>(i) + 1], topAt(i + 1));
        t.triangle(bottom[static_cast<size_t>(i)], topAt(i + 1), topAt(i));
    }
    return t;
}

// Two concentric regular polygons (radii 1 and 2) with nodes at the same
// angles; each quadrilateral between them is split in two.
inline Triangulation ring(int sides)
{
    Triangulation t;
    const double pi = std::acos(-1.0);
    std::vector<int> outer, inner;
    for (int k = 0; k < sides; ++k) {
        const double a = 2.0 * pi * k / sides;
        outer.push_back(t.node(2.0 * std::cos(a), 2.0 * std::sin(a)));
    }
    for (int k = 0; k < sides; ++k) {
        const double a = 2.0 * pi * k / sides;
        inner.push_back(t.node(std::cos(a), std::sin(a)));
    }
    for (int k = 0; k < sides; ++k) {
        const size_t a = static_cast<size_t>(k), b = static_cast<size_t>((k + 1) % sides);
        t.triangle(outer[a], outer[b], inner[b]);
        t.triangle(outer[a], inner[b], inner[a]);
    }
    return t;
}

// A regular polygon of unit radius, fanned from its first node.
inline Triangulation disc(int sides)
{
    Triangulation t;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < sides; ++k) {
        const double a = 2.0 * pi * k / sides;
        t.node(std::cos(a), std::sin(a));
    }
    for (int k = 1; k + 1 < sides; ++k)
        t.triangle(0, k, k + 1);
    return t;
}

// A triangle with a spike on each side: one junction, three corners.
inline Triangulation threeSpikes()
{
    Triangulation t;
    const double h = std::sqrt(3.0);
    const int a = t.node(0.0, 0.0);
    const int sab = t.node(1.0, -2.0);
    const int b = t.node(2.0, 0.0);
    const int sbc = t.node(1.5 + 2.0 * h / 2.0, h / 2.0 + 1.0);
    const int c = t.node(1.0, h);
    const int sca = t.node(0.5 - 2.0 * h / 2.0, h / 2.0 + 1.0);
    t.triangle(a, b, c);
    t.triangle(a, sab, b);
    t.triangle(b, sbc, c);
    t.triangle(c, sca, a);
    return t;
}

// A bar between two forks: a junction at each end of the bar, two spikes at
// each junction.  The bar's triangulation makes its medial points run
// forward, back and forward again.
inline Triangulation foldedBar()
{
    Triangulation t;
    const int q = t.node(0.0, 0.0);
    const int b1 = t.node(2.0, 0.0);
    const int b2 = t.node(3.0, 0.0);
    const int q2 = t.node(4.0, 0.0);
    const int s3 = t.node(6.0, -1.0);
    const int p2 = t.node(5.0, 0.5);
    const int s4 = t.node(6.0, 2.0);
    const int r2 = t.node(4.0, 1.0);
    const int t1 = t.node(1.0, 1.0);
    const int r = t.node(0.0, 1.0);
    const int s2 = t.node(-2.0, 2.0);
    const int p = t.node(-1.0, 0.5);
    const int s1 = t.node(-2.0, -1.0);
    t.triangle(p, q, r);     // left junction
    t.triangle(p, s1, q);    // lower left spike
    t.triangle(r, s2, p);    // upper left spike
    t.triangle(q, b1, r);    // the bar
    t.triangle(b1, t1, r);
    t.triangle(b1, b2, t1);
    t.triangle(b2, r2, t1);
    t.triangle(b2, q2, r2);
    t.triangle(q2, p2, r2);  // right junction
    t.triangle(q2, s3, p2);  // lower right spike
    t.triangle(p2, s4, r2);  // upper right spike
    return t;
}

}  // namespace medialshapes

#endif
