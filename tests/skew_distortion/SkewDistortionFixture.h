// Flat record meshes for skew and distortion smoothing: unit grids of
// quadrilaterals (optionally shifted or split into triangles), a report
// channel capture, the reference host's options (minimum element length 0,
// angle thresholds off) and measures computed independently of the library.
#ifndef QOR_TEST_SKEW_DISTORTION_FIXTURE_H
#define QOR_TEST_SKEW_DISTORTION_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ReportCaptureTestBase.h"
#include "qorSkewDistortion.h"

namespace skew_test {

struct Mesh {
    std::vector<SmoothNodeRecord> nodes;
    std::vector<SmoothElementRecord> elements;
};

inline double distance(const SmoothNodeRecord& a, const SmoothNodeRecord& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A side x side grid of unit squares; node (i, j) has id j * (side + 1) + i + 1
// and boundary nodes get `boundaryKind`.  Shifted: each interior node (i, j)
// moves by 0.15 (((7i + 3j) mod 5) - 2, ((3i + 5j) mod 5) - 2).  Triangles:
// each square is cut along its diagonal from (i, j) to (i + 1, j + 1).
// Element ids run from 1 in the order squares are made (along x, then y).
inline Mesh grid(int side, bool shifted, int boundaryKind, bool triangles = false)
{
    Mesh m;
    auto id = [side](int i, int j) { return j * (side + 1) + i + 1; };
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            SmoothNodeRecord r;
            r.id = id(i, j);
            const bool boundary = i == 0 || j == 0 || i == side || j == side;
            r.kind = boundary ? boundaryKind : 0;
            r.x = i;
            r.y = j;
            if (shifted && !boundary) {
                r.x += 0.15 * (((7 * i + 3 * j) % 5) - 2);
                r.y += 0.15 * (((3 * i + 5 * j) % 5) - 2);
            }
            r.link = reinterpret_cast<void*>(static_cast<intptr_t>(1000 + r.id));
            m.nodes.push_back(r);
        }
    int next = 1;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            if (triangles) {
                m.elements.push_back({next, 3, {a, b, c, 0}, 40 + next});
                ++next;
                m.elements.push_back({next, 3, {a, c, d, 0}, 40 + next});
                ++next;
            } else {
                m.elements.push_back({next, 4, {a, b, c, d}, 40 + next});
                ++next;
            }
        }
    return m;
}

inline const SmoothNodeRecord* findNode(const std::vector<SmoothNodeRecord>& nodes, int id)
{
    for (const SmoothNodeRecord& r : nodes)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Shape quality of the triangle (a, b, c): 2 sqrt(3) |cross| / sum of the
// squared sides; negative when the triangle turns clockwise in the plane.
inline double triangleShape(const SmoothNodeRecord& a, const SmoothNodeRecord& b, const SmoothNodeRecord& c)
{
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double area2 = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    const double s = distance(a, b) * distance(a, b) + distance(b, c) * distance(b, c) +
                     distance(c, a) * distance(c, a);
    return (w[2] < 0 ? -1.0 : 1.0) * 2.0 * std::sqrt(3.0) * area2 / s;
}

// Distortion of a quadrilateral lying in a plane z = const: the four
// corner-triangle shapes sorted, q1 q2 / (q3 q4), -1 when a corner is
// reflex.
inline double distortion(const Mesh& m, const SmoothElementRecord& e, const std::vector<SmoothNodeRecord>& nodes)
{
    (void)m;
    std::array<double, 4> q{};
    for (int k = 0; k < 4; ++k) {
        const auto* prev = findNode(nodes, e.nodes[(k + 3) % 4]);
        const auto* cur = findNode(nodes, e.nodes[k]);
        const auto* next = findNode(nodes, e.nodes[(k + 1) % 4]);
        q[static_cast<size_t>(k)] = triangleShape(*prev, *cur, *next);
        if (q[static_cast<size_t>(k)] < 0)
            return -1.0;
    }
    std::sort(q.begin(), q.end());
    return q[0] * q[1] / (q[2] * q[3]);
}

inline double smallestDistortion(const Mesh& m, const std::vector<SmoothNodeRecord>& nodes)
{
    double smallest = 2.0;
    for (const SmoothElementRecord& e : m.elements)
        smallest = std::min(smallest, distortion(m, e, nodes));
    return smallest;
}

inline int countBelow(const Mesh& m, const std::vector<SmoothNodeRecord>& nodes, double threshold)
{
    int n = 0;
    for (const SmoothElementRecord& e : m.elements)
        n += distortion(m, e, nodes) < threshold ? 1 : 0;
    return n;
}

class SkewDistortionTest : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest::SetUp();
        host.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 0.0; };
    }

    // A minimum element length the options answer.
    void setMinimumLength(double mel)
    {
        host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [mel] { return mel; };
    }

    int run(const Mesh& m, double threshold, double cap, int passes, bool skewMode, bool trianglesExcluded)
    {
        nodesOut.clear();
        elementsOut.clear();
        return skewDistortionSmooth(threshold, cap, passes, m.nodes, m.elements, nodesOut, elementsOut, skewMode,
                                    trianglesExcluded);
    }

    // What channel 1 received after the banner of its first opening.
    std::string report()
    {
        const std::string text = channel1();
        const std::string end = "###\n" + std::string(59, '=') + "\n";
        const size_t at = text.find(end);
        return at == std::string::npos ? text : text.substr(at + end.size());
    }

    // The number after "<label> =" in the report, or -1.
    static int countAfter(const std::string& text, const std::string& label)
    {
        const size_t at = text.find(label);
        if (at == std::string::npos)
            return -1;
        const size_t eq = text.find('=', at + label.size());
        return eq == std::string::npos ? -1 : std::atoi(text.c_str() + eq + 1);
    }

    static std::string rule() { return std::string(71, '=') + "\n"; }

    std::vector<SmoothNodeRecord> nodesOut;
    std::vector<SmoothElementRecord> elementsOut;
};

// Hand-made smoothing tables for the per-element step and its guard.
class SmoothTables {
public:
    void node(int id, int kind, double x, double y, double z = 0.0)
    {
        const double p[3] = {x, y, z};
        nodes[id] = std::make_unique<nodesmooth>(id, kind, p);
    }
    // Adds the element and registers it with its nodes.
    const ElementRecord& element(int id, std::vector<int> ids)
    {
        ElementRecord e;
        e.id = id;
        e.count = static_cast<int>(ids.size());
        for (size_t k = 0; k < ids.size(); ++k) {
            e.nodes[k] = ids[k];
            nodes.at(ids[k])->addElement(id);
        }
        elements[id] = e;
        return elements[id];
    }
    std::array<double, 3> position(int id) const
    {
        std::array<double, 3> p{};
        nodes.at(id)->getPosition(p.data());
        return p;
    }
    void move(int id, double x, double y, double z = 0.0)
    {
        const double p[3] = {x, y, z};
        nodes.at(id)->setPosition(p);
    }
    // Unit normals at the initial positions of every element (all +z for
    // counter-clockwise elements in the plane).
    void flatReferenceNormals()
    {
        for (const auto& [id, e] : elements)
            for (int k = 0; k < 4; ++k)
                normals[id][static_cast<size_t>(k)] = {0.0, 0.0, 1.0};
    }

    SmoothNodeMap nodes;
    SmoothElementMap elements;
    ReferenceNormalTable normals;
};

}  // namespace skew_test

#endif
