// A planar mesh unpacked into a cleaner mesh with a quadrilateral cleaning
// tool working on it, and small record builders for test meshes.
#ifndef QOR_TEST_CLEANER_FIXTURE_H
#define QOR_TEST_CLEANER_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"
#include "fmucwrap.h"

namespace qorhost {

inline planarNodeRecord nodeRecord(int id, double u, double v)
{
    planarNodeRecord r;
    r.id = id;
    r.u = u;
    r.v = v;
    return r;
}

inline planarElementRecord quadRecord(int a, int b, int c, int d)
{
    planarElementRecord r;
    r.nodeCount = 4;
    r.nodes[0] = a;
    r.nodes[1] = b;
    r.nodes[2] = c;
    r.nodes[3] = d;
    return r;
}

// A fan of v quadrilaterals around node 1 at the origin.  Ring position k
// (2v of them, an even count of six or more) is node 2 + k at k * 180 / v
// degrees; the edge neighbours of node 1 (even k) are joined to it, the
// corners opposite it (odd k) are not.  Each ring node gets as many spokes
// out to a surrounding loop as its wanted edge count needs (three edges for
// an even node and two for an odd one come from the fan itself); an even
// node without spokes (three edges) shares the quad of its two neighbours,
// whose spokes then end in one loop node.  Consecutive spokes of one ring
// node are joined through a loop node between them (a "filler", two
// edges).  Loop nodes are numbered from 100 up in the order made; elements
// come as the fan's quads, then per ring position its filler quads and the
// quad to the next ring node, numbered from 1.
struct QuadFanShape {
    std::vector<int> valence;           // wanted edge count of each ring node
    std::map<int, double> radius;       // ring position -> distance from the centre (0: the default)
    double cornerRadius = 0;            // default distance of odd positions; 0: 1 / cos(180 / v)
    std::map<int, double> spokeRadius;  // ring position -> radius of its spoke ends (0: on the loop)
    double loopRadius = 3.0;
    double spreadDegrees = 10.0;        // angle between consecutive spoke ends of one ring node
    int spikeFillersOf = -1;            // ring position whose fillers stick out to radius 4.2
    // Odd positions whose outer quad with the ring node before it is split
    // into two triangles, the diagonal ending at the odd node (counted in
    // its wanted edges).
    std::set<int> triangleAt;
    // A ring position without spokes whose shared quad is split into two
    // triangles along the diagonal away from it (not counted in wanted
    // edges).
    int splitBareAt = -1;
    bool tagLoop = true;  // loop nodes carry the planar boundary tag
    // Ring angles as k times the rounded angle step instead of k * 180 / v
    // rounded once (the two differ in the last bit for some k).
    bool stepAngles = false;
    // One more layer of quads outside the loop, so that the loop nodes are
    // interior nodes.
    bool extruded = false;
};

inline PlanarMesh quadFan(const QuadFanShape& shape)
{
    const double pi = std::acos(-1.0);
    const int n = static_cast<int>(shape.valence.size());
    const int v = n / 2;
    EXPECT_TRUE(n >= 6 && n % 2 == 0) << n << " ring nodes";
    auto lookup = [](const std::map<int, double>& m, int k) {
        const auto it = m.find(k);
        return it == m.end() ? 0.0 : it->second;
    };
    const double corner = shape.cornerRadius > 0 ? shape.cornerRadius : 1.0 / std::cos(pi / v);
    auto ringAngle = [&](int k) { return shape.stepAngles ? k * (pi / v) : k * pi / v; };
    PlanarMesh p;
    p.nodes.push_back(nodeRecord(1, 0, 0));
    std::vector<int> spokes(n);
    for (int k = 0; k < n; ++k) {
        spokes[k] = shape.valence[k] - (k % 2 == 0 ? 3 : 2) - (shape.triangleAt.count(k) ? 1 : 0);
        EXPECT_GE(spokes[k], 0) << "ring position " << k;
        double r = lookup(shape.radius, k);
        if (r == 0)
            r = k % 2 == 1 ? corner : (spokes[k] == 0 ? 0.85 : 1.0);
        const double t = ringAngle(k);
        p.nodes.push_back(nodeRecord(2 + k, r * std::cos(t), r * std::sin(t)));
    }
    for (int i = 0; i < v; ++i)
        p.elements.push_back(quadRecord(1, 2 + 2 * i, 3 + 2 * i, 2 + (2 * i + 2) % n));
    struct LoopNode {
        double angle;
        int id;
        std::size_t record;
    };
    std::vector<LoopNode> loop;
    int nextId = 100;
    auto outer = [&](double t, double r) {
        planarNodeRecord node = nodeRecord(nextId, r * std::cos(t), r * std::sin(t));
        if (shape.tagLoop)
            node.tag = kPlanarBoundaryTag;
        loop.push_back({t, nextId, p.nodes.size()});
        p.nodes.push_back(node);
        return nextId++;
    };
    const double R = shape.loopRadius, spread = shape.spreadDegrees * pi / 180;
    std::vector<std::vector<int>> ends(n), fillers(n);
    // Start at a ring node with spokes, after another one when there is one;
    // otherwise the first spoke made is shared again by the last node.
    int k0 = 0;
    while (k0 < n && !(spokes[k0] > 0 && spokes[(k0 + n - 1) % n] > 0))
        ++k0;
    if (k0 == n) {
        k0 = 0;
        while (k0 < n && spokes[k0] == 0)
            ++k0;
    }
    EXPECT_LT(k0, n);
    int shared = 0, wrapFirst = 0;
    for (int m = 0; m < n; ++m) {
        const int k = (k0 + m) % n;
        const int s = spokes[k];
        const double t = ringAngle(k);
        const bool nextBare = spokes[(k + 1) % n] == 0;
        const double spokeR = lookup(shape.spokeRadius, k) > 0 ? lookup(shape.spokeRadius, k) : R;
        for (int j = 0; j < s; ++j) {
            int id;
            if (j == 0 && shared) {
                id = shared;
                shared = 0;
            } else if (j == 0 && m == 0 && spokes[(k + n - 1) % n] == 0) {
                id = wrapFirst = outer(t - pi / v, R);
            } else if (j == s - 1 && nextBare && wrapFirst && (k + 2) % n == k0) {
                id = wrapFirst;
            } else if (j == s - 1 && nextBare) {
                id = outer(t + pi / v, R);
            } else {
                id = outer(t + (j - (s - 1) / 2.0) * spread, spokeR);
            }
            if (j == s - 1 && nextBare)
                shared = id;
            if (j > 0)
                fillers[k].push_back(outer(t + (j - 0.5 - (s - 1) / 2.0) * spread, k == shape.spikeFillersOf ? 4.2 : R));
            ends[k].push_back(id);
        }
    }
    auto triangle = [&](int a, int b, int c) {
        planarElementRecord t;
        t.nodeCount = 3;
        t.nodes[0] = a;
        t.nodes[1] = b;
        t.nodes[2] = c;
        p.elements.push_back(t);
    };
    for (int k = 0; k < n; ++k) {
        for (std::size_t j = 1; j < ends[k].size(); ++j)
            p.elements.push_back(quadRecord(2 + k, ends[k][j - 1], fillers[k][j - 1], ends[k][j]));
        if (spokes[k] == 0)
            continue;
        const int k1 = (k + 1) % n;
        if (spokes[k1] > 0) {
            if (shape.triangleAt.count(k1)) {
                triangle(2 + k, ends[k].back(), 2 + k1);
                triangle(ends[k].back(), ends[k1].front(), 2 + k1);
            } else {
                p.elements.push_back(quadRecord(2 + k, ends[k].back(), ends[k1].front(), 2 + k1));
            }
            continue;
        }
        const int k2 = (k + 2) % n;
        EXPECT_EQ(ends[k].back(), ends[k2].front());
        if (k1 == shape.splitBareAt) {
            triangle(2 + k, ends[k].back(), 2 + k2);
            triangle(2 + k2, 2 + k1, 2 + k);
        } else {
            p.elements.push_back(quadRecord(2 + k, ends[k].back(), 2 + k2, 2 + k1));
        }
    }
    if (shape.extruded) {
        auto turn = [&](double t) {
            const double a = std::remainder(t, 2 * pi);
            return a + 2 * pi * (a < 0);
        };
        std::sort(loop.begin(), loop.end(),
                  [&](const LoopNode& a, const LoopNode& b) { return turn(a.angle) < turn(b.angle); });
        std::vector<int> out;
        for (const LoopNode& l : loop) {
            const double r = std::hypot(p.nodes[l.record].u, p.nodes[l.record].v) + 1.5;
            p.nodes.push_back(nodeRecord(nextId, r * std::cos(l.angle), r * std::sin(l.angle)));
            out.push_back(nextId++);
        }
        const std::size_t c = loop.size();
        for (std::size_t i = 0; i < c; ++i)
            p.elements.push_back(quadRecord(loop[i].id, out[i], out[(i + 1) % c], loop[(i + 1) % c].id));
    }
    for (std::size_t i = 0; i < p.elements.size(); ++i)
        p.elements[i].id = static_cast<int>(i) + 1;
    return p;
}

// A planar mesh unpacked into a cleaner mesh with a tool working on it.
struct CleanerFixture {
    PlanarMesh planar;
    PlanarLoops loops;
    std::vector<planarNodeRecord> interior;
    fmuCleanMesh mesh;
    QuadCleanTool tool;

    explicit CleanerFixture(PlanarMesh m) : planar(std::move(m))
    {
        EXPECT_TRUE(qorhost::planarBoundaryLoops(planar, loops, interior));
        EXPECT_EQ(unpackCleanerMesh(mesh, loops.count(), loops.data(), interior, planar.elements), 0);
        tool.mesh = &mesh;
        tool.normal = fmuVector(0, 0, 1);
        tool.showSteps = 0;
    }
    nodClass* node(int id)
    {
        for (nodClass* n : mesh.nodes)
            if (n && n->id == id)
                return n;
        for (fmuChain* chain : mesh.loops)
            for (nodClass* n : *chain)
                if (n && n->id == id)
                    return n;
        return nullptr;
    }
    unsigned liveQuads() const
    {
        unsigned c = 0;
        for (const elmQClass* q : mesh.quads)
            c += q ? 1 : 0;
        return c;
    }
    unsigned liveEdges() const
    {
        unsigned c = 0;
        for (const fmuEdge* e : mesh.edges)
            c += e ? 1 : 0;
        return c;
    }
    unsigned liveNodes() const
    {
        unsigned c = 0;
        for (const nodClass* n : mesh.nodes)
            c += n ? 1 : 0;
        return c;
    }
    std::string check() { return qorhost::checkCleanerMesh(mesh, loops.count(), loops.data()); }
};

// Whether the nodes with the two ids are joined by an edge.
inline bool hasEdge(CleanerFixture& m, int a, int b)
{
    return m.node(a) && m.node(b) && m.node(a)->findEdgeTo(m.node(b)) != nullptr;
}

}  // namespace qorhost

#endif
