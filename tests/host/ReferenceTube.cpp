// The reference host's tube: two annuli and two cylinder sides, each face
// running over a seam edge twice.
#include <algorithm>
#include <cmath>
#include <utility>

#include "ReferenceGeometry.h"

namespace qorhost {

namespace {

constexpr double kTubePi = 3.14159265358979323846;

}  // namespace

// Builds a flat ring face between two full circles as a grid, taking the nodes its three edges
// already have and making new ones elsewhere. The segment count comes from the outer circle and is
// used for the inner one too, so both must match; the seam must run from the inner to the outer
// circle and have at least one segment.
int ReferenceGeometry::addSeamedAnnulus(int outerArc, int innerArc, int seam, double z, bool facingUp)
{
    const Edge eo = *edge(outerArc);
    const Edge ei = *edge(innerArc);
    const Edge es = *edge(seam);
    const int around = static_cast<int>(eo.nodes.size()) - 1;
    const int across = static_cast<int>(es.nodes.size()) - 1;
    const double inner = ei.radius, outer = eo.radius;
    const double mean = 0.5 * (inner + outer);
    const Point3 centre = eo.centre;

    Face f;
    f.id = 301 + static_cast<int>(m_zFaces.size());
    f.periodic = true;
    f.origin = {centre[0], centre[1], z};
    f.axis1 = {1, 0, 0};
    f.axis2 = {0, 1, 0};
    Loop l;
    l.id = m_iNextLoopId++;
    // Facing up, the boundary is one closed walk: outer circle forwards, seam inwards, inner
    // circle backwards, seam outwards. Facing down walks it the other way, and in both cases the
    // seam's two uses have opposite senses.
    if (facingUp) {
        l.edges = {outerArc, seam, innerArc, seam};
        l.senses = {1, -1, -1, 1};
    } else {
        l.edges = {seam, innerArc, seam, outerArc};
        l.senses = {-1, 1, 1, -1};
    }
    f.loops.push_back(l);

    // Grid nodes: ring j (0 inner .. across outer) along the seam, angle i
    // (0 .. around); column `around` repeats the seam's points under ids of
    // its own.
    std::vector<std::vector<int>> grid(static_cast<size_t>(across) + 1,
                                       std::vector<int>(static_cast<size_t>(around) + 1));
    for (int j = 0; j <= across; ++j) {
        const double r = inner + (outer - inner) * j / across;
        for (int i = 0; i <= around; ++i) {
            const double a = 2.0 * kTubePi * i / around;
            int id;
            // This test comes first so that the last column gets ids of its own on the two circles
            // as well; column 0 of the row is already filled by then. At i = 0 on a circle the
            // arc's node is taken, not the seam's.
            if (i == around)
                id = newNode(*node(grid[static_cast<size_t>(j)][0]));
            else if (j == 0)
                id = ei.nodes[static_cast<size_t>(i)];
            else if (j == across)
                id = eo.nodes[static_cast<size_t>(i)];
            else if (i == 0)
                id = es.nodes[static_cast<size_t>(j)];
            else
                id = newNode({centre[0] + r * std::cos(a), centre[1] + r * std::sin(a), z});
            grid[static_cast<size_t>(j)][static_cast<size_t>(i)] = id;
            f.nodes.push_back(id);
            f.xyz.push_back(*node(id));
            // The mean radius turns the angle into a length: radii 1 and 2 give 0 to 3 pi. The
            // order of the pair changes with the facing so that u cross v points along the normal.
            f.uv.push_back(facingUp ? std::array<double, 2>{r, mean * a} : std::array<double, 2>{mean * a, r});
            f.normals.push_back({0.0, 0.0, facingUp ? 1.0 : -1.0});
        }
    }
    for (int j = 0; j < across; ++j) {
        for (int i = 0; i < around; ++i) {
            const int a = grid[j][i], b = grid[j][i + 1], c = grid[j + 1][i + 1], d = grid[j + 1][i];
            // (angle, radius) turns clockwise about +z.
            if (facingUp) {
                f.facets.push_back({a, c, b});
                f.facets.push_back({a, d, c});
            } else {
                f.facets.push_back({a, b, c});
                f.facets.push_back({a, c, d});
            }
        }
    }
    m_zFaces.push_back(f);
    return f.id;
}

// Joins the faces by sharing edges: the bottom circles are made first and handed to the cylinder
// sides, and the top circles are then read from the sides' loops to bound the upper annulus. The
// lower annulus faces down and the upper one up, so both point out of the volume.
ReferenceGeometry ReferenceGeometry::tubeVolume(double inner, double outer, double height, int around, int across,
                                                int up)
{
    ReferenceGeometry g;
    const int vi = g.addVertex(inner, 0, 0), vo = g.addVertex(outer, 0, 0);
    const int bottomOuter = g.addArc(vo, vo, {0, 0, 0}, {0, 0, 1}, 2.0 * kTubePi, around);
    const int bottomInner = g.addArc(vi, vi, {0, 0, 0}, {0, 0, 1}, 2.0 * kTubePi, around);
    const int bottomSeam = g.addLine(vi, vo, across);
    const int source = g.addSeamedAnnulus(bottomOuter, bottomInner, bottomSeam, 0.0, false);
    const int outerSide = g.addCylinderSide(0, 0, 0, outer, height, around, up, false, bottomOuter);
    const int innerSide = g.addCylinderSide(0, 0, 0, inner, height, around, up, false, bottomInner);
    {
        // The inner side faces the axis: its loop, facets and (u, v) turn.
        Face& f = g.m_zFaces.back();
        Loop& l = f.loops.front();
        // Reversing the order and negating the senses walks the same boundary backwards; {bottom,
        // seam, top, seam} becomes {seam, top, seam, bottom}.
        std::reverse(l.edges.begin(), l.edges.end());
        std::reverse(l.senses.begin(), l.senses.end());
        for (int& s : l.senses)
            s = -s;
        // Swapping two corners turns each facet to agree with the normals negated below.
        for (std::array<int, 3>& t : f.facets)
            std::swap(t[1], t[2]);
        for (Point3& n : f.normals)
            n = {-n[0], -n[1], -n[2]};
        for (std::array<double, 2>& p : f.uv)
            std::swap(p[0], p[1]);
    }
    // The sides' loops are {bottom, seam, top, seam}, the inner one reversed.
    const int topOuter = g.face(outerSide)->loops.front().edges[2];
    // The top circle is at index 1 here, not 2, because this loop was reversed above.
    const int topInner = g.face(innerSide)->loops.front().edges[1];
    const int ti = g.edge(topInner)->v[0], to = g.edge(topOuter)->v[0];
    // The line runs from the inner to the outer vertex because addSeamedAnnulus takes seam node j
    // for ring j, counted from the inner circle.
    const int topSeam = g.addLine(ti, to, across);
    const int target = g.addSeamedAnnulus(topOuter, topInner, topSeam, height, true);
    g.addVolume({source, outerSide, innerSide, target});
    return g;
}

}  // namespace qorhost
