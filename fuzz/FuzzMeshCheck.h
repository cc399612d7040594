// The checks a host makes of a mesh the library handed back: read through
// the flat queries and held against the model the host really has.  An
// edge mesh: at least two nodes, all finite, on the edge's curve, from its
// start vertex to its end vertex in order along the curve.  A face mesh:
// finite nodes on the face's surface and inside its box, triangles and
// quadrilaterals of positive area about the face's normal, every node used,
// the loops' edge meshes taken over node for node (each edge-mesh segment
// an element side as often as the loops use the edge, no element side used
// more than twice, none used once off the edge meshes), and, on a plane,
// the elements covering what the edge meshes enclose.
//
// Distances are allowed a thousandth of the model's extent, plus the chord
// sag of the host's facets (a node placed on a facet is not wrong).
#ifndef QOR_FUZZ_MESH_CHECK_H
#define QOR_FUZZ_MESH_CHECK_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ReferenceGeometry.h"
#include "qor/qor.h"

namespace fuzzcheck {

using qorhost::Point3;
using qorhost::ReferenceGeometry;

inline Point3 sub(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Point3 add(const Point3& a, const Point3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Point3 scale(const Point3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Point3 cross(const Point3& a, const Point3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Point3& a) { return std::sqrt(dot(a, a)); }
inline Point3 unit(const Point3& a)
{
    const double n = norm(a);
    return n > 0.0 ? scale(a, 1.0 / n) : a;
}
inline bool finite(const Point3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The diagonal of the model's box.
inline double extentOf(const ReferenceGeometry& g)
{
    Point3 lo{HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    auto grow = [&](const Point3& p) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    };
    for (const auto& v : g.vertices())
        grow(v.p);
    for (const auto& e : g.edges())
        for (const Point3& p : e.points)
            grow(p);
    for (const auto& f : g.faces())
        for (const Point3& p : f.xyz)
            grow(p);
    return lo[0] <= hi[0] ? std::max(norm(sub(hi, lo)), 1e-300) : 1.0;
}

inline double segmentDistance(const Point3& a, const Point3& b, const Point3& p)
{
    const Point3 ab = sub(b, a);
    const double len2 = dot(ab, ab);
    const double t = len2 > 0.0 ? std::clamp(dot(sub(p, a), ab) / len2, 0.0, 1.0) : 0.0;
    return norm(sub(p, add(a, scale(ab, t))));
}

// How far a facet chord of the edge may lie from its curve.
inline double edgeSag(const ReferenceGeometry::Edge& e)
{
    if (!e.arc)
        return 0.0;
    return e.radius * (1.0 - std::cos(std::fabs(e.sweep) / (2.0 * std::max(1, e.segments))));
}

// Where p lies along the edge (0 at its start, 1 at its end) and how far
// from the curve.
struct CurvePlace {
    double t = 0.0;
    double distance = 0.0;
};

inline CurvePlace placeOnEdge(const ReferenceGeometry& g, const ReferenceGeometry::Edge& e, const Point3& p)
{
    CurvePlace place;
    if (e.arc) {
        const Point3 n = unit(e.normal);
        const Point3 v = sub(p, e.centre);
        const double h = dot(v, n);
        const Point3 w = sub(v, scale(n, h));
        const Point3 a0 = sub(g.vertex(e.v[0])->p, e.centre);
        double angle = std::atan2(dot(cross(a0, w), n), dot(a0, w));  // (-pi, pi]
        const double sweep = std::fabs(e.sweep);
        if (e.sweep < 0.0)
            angle = -angle;
        if (angle < 0.0)
            angle += 2.0 * M_PI;
        const double slack = 1e-9;
        if (angle > sweep + slack && angle < 2.0 * M_PI - slack) {
            // Past the arc's ends: as far as the nearer end.
            const Point3 start = add(e.centre, a0);
            const Point3 end = g.vertex(e.v[1])->p;
            place.distance = std::min(norm(sub(p, start)), norm(sub(p, end)));
            place.t = angle - sweep < 2.0 * M_PI - angle ? 1.0 : 0.0;
        } else {
            if (angle >= 2.0 * M_PI - slack)
                angle = 0.0;
            place.distance = std::hypot(h, norm(w) - e.radius);
            place.t = sweep > 0.0 ? angle / sweep : 0.0;
        }
        return place;
    }
    // A line or a polyline: the nearest point of its facet segments.
    const std::vector<Point3>& pts = e.points;
    double total = 0.0, along = 0.0, best = HUGE_VAL;
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const Point3 ab = sub(pts[k + 1], pts[k]);
        const double len = norm(ab);
        const double s = len > 0.0 ? std::clamp(dot(sub(p, pts[k]), ab) / (len * len), 0.0, 1.0) : 0.0;
        const double d = norm(sub(p, add(pts[k], scale(ab, s))));
        if (d < best) {
            best = d;
            along = total + s * len;
        }
        total += len;
    }
    place.distance = best;
    place.t = total > 0.0 ? along / total : 0.0;
    return place;
}

// The edge mesh as the queries give it, start to end; ids without sign.
struct Chain {
    std::vector<int> ids;
    std::vector<Point3> points;
};

inline Chain readChain(int edgeId)
{
    Chain c;
    const int n = qorQueryNumEdgeNodes(edgeId);
    if (n <= 0)
        return c;
    std::vector<int> ids(static_cast<size_t>(n) + 1, 0), extra(static_cast<size_t>(n) + 1, 0);
    std::vector<double> xyz(3 * (static_cast<size_t>(n) + 1), 0.0);
    const int got = std::min(n, qorQueryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data()));
    for (int k = 0; k < got; ++k) {
        c.ids.push_back(std::abs(ids[static_cast<size_t>(k)]));
        c.points.push_back({xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]});
    }
    return c;
}

inline std::string where(const char* what, int id)
{
    return std::string(what) + " " + std::to_string(id);
}

// Empty when the edge's mesh is sound; otherwise what is wrong.  With
// `shapeKnown` false (the host's facets of the edge lied by a finite
// amount, so the library may follow them) only the nodes' finiteness and
// count are checked.
inline std::string checkEdgeMesh(const ReferenceGeometry& g, int edgeId, bool shapeKnown)
{
    const ReferenceGeometry::Edge* e = g.edge(edgeId);
    if (e == nullptr)
        return {};
    const Chain c = readChain(edgeId);
    const std::string name = where("edge", edgeId);
    if (c.ids.size() < 2)
        return name + ": a mesh of fewer than two nodes";
    if (c.ids.size() == 2 && c.ids.front() == c.ids.back())
        return name + ": one element from a node to itself";
    for (const Point3& p : c.points)
        if (!finite(p))
            return name + ": a node that is not finite";
    if (!shapeKnown)
        return {};
    const double extent = extentOf(g);
    const double tol = 1e-3 * extent + edgeSag(*e);
    const Point3& start = g.vertex(e->v[0])->p;
    const Point3& end = g.vertex(e->v[1])->p;
    char text[160];
    if (norm(sub(c.points.front(), start)) > tol || norm(sub(c.points.back(), end)) > tol) {
        std::snprintf(text, sizeof text, ": ends at (%g %g %g) and (%g %g %g), not at its vertices", c.points.front()[0],
                      c.points.front()[1], c.points.front()[2], c.points.back()[0], c.points.back()[1],
                      c.points.back()[2]);
        return name + text;
    }
    double last = 0.0;
    for (size_t k = 0; k < c.points.size(); ++k) {
        const CurvePlace place = placeOnEdge(g, *e, c.points[k]);
        if (place.distance > tol) {
            std::snprintf(text, sizeof text, ": node %d is %g off the curve", c.ids[k], place.distance);
            return name + text;
        }
        if (k > 0 && norm(sub(c.points[k], c.points[k - 1])) <= 1e-12 * extent)
        {
            std::snprintf(text, sizeof text, ": nodes %d and %d (%zu and %zu of %zu) in one place", c.ids[k - 1],
                          c.ids[k], k - 1, k, c.ids.size());
            return name + text;
        }
        if (k > 0 && k + 1 < c.points.size() && c.ids[k] == c.ids.front())
            return name + ": a node twice";
        if (k == 0 || k + 1 == c.points.size())
            continue;
        if (place.t <= last - 1e-9) {
            std::snprintf(text, sizeof text, ": node %d goes back along the curve", c.ids[k]);
            return name + text;
        }
        last = place.t;
    }
    return {};
}

struct FaceShape {
    Point3 lo{}, hi{};
    double sag = 0.0;  // how far its facets lie from its surface
};

inline FaceShape shapeOf(const ReferenceGeometry& g, const ReferenceGeometry::Face& f)
{
    FaceShape s;
    s.lo = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    s.hi = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Point3& p : f.xyz)
        for (int k = 0; k < 3; ++k) {
            s.lo[k] = std::min(s.lo[k], p[k]);
            s.hi[k] = std::max(s.hi[k], p[k]);
        }
    for (const auto& loop : f.loops)
        for (int edgeId : loop.edges)
            if (const auto* e = g.edge(edgeId))
                s.sag = std::max(s.sag, edgeSag(*e));
    if (f.cylinder) {
        const Point3 axis = unit(f.axis2);
        std::map<int, Point3> at;
        for (size_t i = 0; i < f.nodes.size() && i < f.xyz.size(); ++i)
            at[f.nodes[i]] = f.xyz[i];
        for (const auto& t : f.facets)
            for (int k = 0; k < 3; ++k) {
                const Point3 m = scale(add(at[t[k]], at[t[(k + 1) % 3]]), 0.5);
                const Point3 v = sub(m, f.origin);
                s.sag = std::max(s.sag, f.radius - norm(sub(v, scale(axis, dot(v, axis)))));
            }
    }
    return s;
}

// The face's normal at p (unit): a plane's, or a cylinder's outward one.
inline Point3 normalAt(const ReferenceGeometry::Face& f, const Point3& p)
{
    if (!f.cylinder)
        return unit(cross(f.axis1, f.axis2));
    const Point3 axis = unit(f.axis2);
    const Point3 v = sub(p, f.origin);
    return unit(sub(v, scale(axis, dot(v, axis))));
}

inline double distanceToFace(const ReferenceGeometry::Face& f, const FaceShape& s, const Point3& p)
{
    double off = 0.0;
    if (f.cylinder) {
        const Point3 axis = unit(f.axis2);
        const Point3 v = sub(p, f.origin);
        off = std::fabs(norm(sub(v, scale(axis, dot(v, axis)))) - f.radius);
    } else {
        off = std::fabs(dot(sub(p, f.origin), normalAt(f, p)));
    }
    for (int k = 0; k < 3; ++k)
        off = std::max({off, s.lo[k] - p[k], p[k] - s.hi[k]});
    return off;
}

// Empty when the face's mesh is sound; otherwise what is wrong.  With
// `shapeKnown` false (the host's facets of the face or of one of its edges
// lied by a finite amount) the distances to the surface and the covered
// area are not checked.
inline std::string checkFaceMesh(const ReferenceGeometry& g, int faceId, bool shapeKnown)
{
    const ReferenceGeometry::Face* f = g.face(faceId);
    if (f == nullptr)
        return {};
    const std::string name = where("face", faceId);
    const double extent = extentOf(g);
    const FaceShape shape = shapeOf(g, *f);
    const double tol = 1e-3 * extent + shape.sag;
    char text[200];

    // Nodes, boundary nodes included.
    const int numNodes = qorQueryNumFaceNodes(faceId);
    if (numNodes < 3)
        return name + ": elements without nodes";
    std::vector<int> nodeIds(static_cast<size_t>(numNodes) + 1, 0);
    std::vector<double> xyz(3 * nodeIds.size(), 0.0), uv(2 * nodeIds.size(), 0.0);
    if (qorQueryFaceNodes(faceId, nodeIds.data(), xyz.data(), uv.data()) != numNodes)
        return name + ": the node count and the fetch disagree";
    std::map<int, Point3> nodes;
    for (int i = 0; i < numNodes; ++i) {
        const Point3 p{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        const int id = std::abs(nodeIds[static_cast<size_t>(i)]);
        if (!finite(p))
            return name + ": node " + std::to_string(id) + " is not finite";
        if (shapeKnown && distanceToFace(*f, shape, p) > tol) {
            std::snprintf(text, sizeof text, ": node %d at (%g %g %g) is %g off the face", id, p[0], p[1], p[2],
                          distanceToFace(*f, shape, p));
            return name + text;
        }
        nodes[id] = p;
    }

    // Elements.
    const int numElements = qorQueryNumFaceElements(faceId);
    std::vector<int> elementIds(static_cast<size_t>(std::max(numElements, 0)) + 1, 0);
    std::vector<int> counts(elementIds.size(), 0), rows(8 * elementIds.size(), 0);
    if (qorQueryFaceElements(faceId, elementIds.data(), counts.data(), rows.data()) != numElements)
        return name + ": the element count and the fetch disagree";
    using Side = std::pair<int, int>;
    auto sideOf = [](int a, int b) { return a < b ? Side(a, b) : Side(b, a); };
    std::map<Side, int> sides;
    std::map<int, int> uses;
    bool quadratic = false;
    double area = 0.0;
    const double tinyArea = 1e-14 * extent * extent;
    for (int e = 0; e < numElements; ++e) {
        const int n = counts[static_cast<size_t>(e)];
        int corners = 0;
        if (n == 3 || n == 6)
            corners = 3;
        else if (n == 4 || n == 8)
            corners = 4;
        else
            return name + ": an element of " + std::to_string(n) + " nodes";
        quadratic = quadratic || n > corners;
        std::array<int, 8> ids{};
        std::array<Point3, 4> p{};
        for (int k = 0; k < n; ++k) {
            ids[static_cast<size_t>(k)] = std::abs(rows[8 * static_cast<size_t>(e) + static_cast<size_t>(k)]);
            const auto it = nodes.find(ids[static_cast<size_t>(k)]);
            if (it == nodes.end())
                return name + ": element " + std::to_string(elementIds[static_cast<size_t>(e)]) +
                       " uses a node the face does not list";
            ++uses[ids[static_cast<size_t>(k)]];
            if (k < corners)
                p[static_cast<size_t>(k)] = it->second;
        }
        Point3 centre{0.0, 0.0, 0.0};
        for (int k = 0; k < corners; ++k)
            centre = add(centre, scale(p[static_cast<size_t>(k)], 1.0 / corners));
        const Point3 normal = normalAt(*f, centre);
        auto twice = [&](int a, int b, int c) {
            return dot(cross(sub(p[static_cast<size_t>(b)], p[static_cast<size_t>(a)]),
                             sub(p[static_cast<size_t>(c)], p[static_cast<size_t>(a)])),
                       normal);
        };
        bool proper = false;
        double twiceArea = 0.0;
        if (corners == 3) {
            twiceArea = twice(0, 1, 2);
            proper = twiceArea > 2.0 * tinyArea;
        } else {
            twiceArea = twice(0, 1, 2) + twice(0, 2, 3);
            const bool first = twice(0, 1, 2) > tinyArea && twice(0, 2, 3) > tinyArea;
            const bool second = twice(0, 1, 3) > tinyArea && twice(1, 2, 3) > tinyArea;
            proper = first || second;
        }
        if (!proper) {
            std::snprintf(text, sizeof text, ": element %d has area %g about the face's normal",
                          elementIds[static_cast<size_t>(e)], 0.5 * twiceArea);
            return name + text;
        }
        area += 0.5 * twiceArea;
        for (int k = 0; k < corners; ++k)
            ++sides[sideOf(ids[static_cast<size_t>(k)], ids[static_cast<size_t>((k + 1) % corners)])];
    }
    if (numElements <= 0)
        return name + ": no elements";
    for (const auto& [id, p] : nodes)
        if (uses.find(id) == uses.end())
            return name + ": node " + std::to_string(id) + " is used by no element";

    // The loops' edge meshes.
    std::map<Side, int> asked;
    double enclosed = 0.0;
    const Point3 planeNormal = normalAt(*f, f->origin);
    for (const auto& loop : f->loops)
        for (size_t i = 0; i < loop.edges.size(); ++i) {
            Chain c = readChain(loop.edges[i]);
            if (c.ids.size() < 2)
                return name + ": its " + where("edge", loop.edges[i]) + " has no mesh";
            for (size_t k = 0; k < c.ids.size(); ++k) {
                const auto it = nodes.find(c.ids[k]);
                if (it == nodes.end() || uses.find(c.ids[k]) == uses.end())
                    return name + ": node " + std::to_string(c.ids[k]) + " of its " +
                           where("edge", loop.edges[i]) + " is used by no element";
                if (norm(sub(it->second, c.points[k])) > 1e-9 * extent)
                    return name + ": node " + std::to_string(c.ids[k]) + " is in two places";
            }
            if (loop.senses[i] < 0) {
                std::reverse(c.ids.begin(), c.ids.end());
                std::reverse(c.points.begin(), c.points.end());
            }
            for (size_t k = 0; k + 1 < c.ids.size(); ++k) {
                ++asked[sideOf(c.ids[k], c.ids[k + 1])];
                enclosed += 0.5 * dot(cross(sub(c.points[k], f->origin), sub(c.points[k + 1], f->origin)), planeNormal);
            }
        }
    if (!quadratic) {
        for (const auto& [side, count] : asked) {
            const auto it = sides.find(side);
            const int used = it == sides.end() ? 0 : it->second;
            if (used != count) {
                std::snprintf(text, sizeof text, ": the edge-mesh segment %d-%d is an element side %d times, not %d",
                              side.first, side.second, used, count);
                return name + text;
            }
        }
        for (const auto& [side, count] : sides) {
            if (count > 2)
                return name + ": an element side of " + std::to_string(count) + " elements";
            if (count == 1 && asked.find(side) == asked.end()) {
                std::snprintf(text, sizeof text, ": the element side %d-%d is open and on no edge mesh", side.first,
                              side.second);
                return name + text;
            }
        }
    }
    if (shapeKnown && !f->cylinder && std::fabs(area - enclosed) > 1e-6 * std::fabs(enclosed) + tinyArea) {
        std::snprintf(text, sizeof text, ": the elements cover %g of the %g its edge meshes enclose", area, enclosed);
        return name + text;
    }
    return {};
}

}  // namespace fuzzcheck

#endif
