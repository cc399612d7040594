/*
 * Builds small boundary models with ready-made facets and answers a host's geometry queries from
 * them. Construction goes bottom up: a vertex creates a node, an edge reuses its end vertices'
 * nodes and adds interior ones, and a face takes its rim nodes from its edges, so neighbouring
 * faces share facet points. Ids are vector positions plus a base, so entries must not be removed
 * or reordered. install() binds the answer methods to the host's hooks through a pointer to the
 * model. The lie tables bend single answers while the stored model stays intact.
 */
#include "ReferenceGeometry.h"

#include <unordered_map>

#include <algorithm>
#include <map>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "ReferenceHost.h"

namespace qorhost {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Answered as the radius of edges that are not arcs, so a caller gets a large finite number
// instead of an infinity.
constexpr double kStraightRadius = 1e30;

Point3 sub(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point3 add(const Point3& a, const Point3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Point3 scale(const Point3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point3 cross(const Point3& a, const Point3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Point3& a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back unchanged instead of being divided by its zero length, so callers can't
// count on length 1 for degenerate input.
Point3 unit(const Point3& a)
{
    const double n = norm(a);
    return n > 0.0 ? scale(a, 1.0 / n) : a;
}

// Rotation of v about the unit axis k by angle a (Rodrigues).
Point3 rotate(const Point3& v, const Point3& k, double a)
{
    // k must have length 1, or the result is stretched. For v = (1, 0, 0), k = (0, 0, 1) and a
    // quarter turn, c is 0 and s is 1, which leaves cross(k, v) = (0, 1, 0): positive angles turn
    // counter-clockwise seen from the tip of k.
    const double c = std::cos(a), s = std::sin(a);
    return add(add(scale(v, c), scale(cross(k, v), s)), scale(k, dot(k, v) * (1.0 - c)));
}

using UV = std::array<double, 2>;

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a. (0, 0), (1, 0), (0, 1) gives 1. The crossing and ear tests below all rest on this sign.
double cross2(const UV& o, const UV& a, const UV& b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Shoelace sum over the closed polygon, positive when it runs counter-clockwise. The modulo joins
// the last corner to the first; the unit square sums to 2 and so answers 1.
double signedArea(const std::vector<int>& poly, const std::vector<UV>& uv)
{
    double s = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const UV& a = uv[poly[i]];
        const UV& b = uv[poly[(i + 1) % poly.size()]];
        s += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * s;
}

// Segments pq and rs share a point (touching included).
bool segmentsMeet(const UV& p, const UV& q, const UV& r, const UV& s)
{
    // An absolute tolerance on cross products, not on distances, so its effect depends on the size
    // of the model.
    const double eps = 1e-12;
    const double d1 = cross2(r, s, p), d2 = cross2(r, s, q);
    const double d3 = cross2(p, q, r), d4 = cross2(p, q, s);
    // A proper crossing: p and q lie strictly on opposite sides of rs, and r and s strictly on
    // opposite sides of pq.
    if (((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
        ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps)))
        return true;
    // Catches what the strict test lets through: an end lying on the other segment, or collinear
    // overlap. The point must be on the line (d near zero) and also inside the segment's bounding
    // box, since a point on the line's extension doesn't touch.
    auto onSegment = [eps](const UV& a, const UV& b, const UV& c, double d) {
        return std::fabs(d) <= eps && std::min(a[0], b[0]) - eps <= c[0] &&
               c[0] <= std::max(a[0], b[0]) + eps && std::min(a[1], b[1]) - eps <= c[1] &&
               c[1] <= std::max(a[1], b[1]) + eps;
    };
    return onSegment(r, s, p, d1) || onSegment(r, s, q, d2) || onSegment(p, q, r, d3) ||
           onSegment(p, q, s, d4);
}

// Even-odd test with a ray towards larger u: each side crossed flips the answer. A polygon without
// corners answers false, because the loop never runs.
bool pointInPolygon(const UV& p, const std::vector<int>& poly, const std::vector<UV>& uv)
{
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const UV& a = uv[poly[i]];
        const UV& b = uv[poly[j]];
        // Comparing with a strict > at both ends makes a corner at the ray's height count for just
        // one of two sides passing through it. It also skips horizontal sides, so the division
        // below never has a zero divisor.
        if ((a[1] > p[1]) != (b[1] > p[1]) &&
            p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside;
}

// Smallest corner angle in radians, used to rank ears. The atan2 of the absolute cross product and
// the dot product stays well behaved for needle triangles, where an arccosine would lose digits. A
// right isosceles triangle answers pi / 4.
double minAngle(const UV& a, const UV& b, const UV& c)
{
    auto angle = [](const UV& o, const UV& p, const UV& q) {
        const double ux = p[0] - o[0], uy = p[1] - o[1], vx = q[0] - o[0], vy = q[1] - o[1];
        return std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy);
    };
    return std::min({angle(a, b, c), angle(b, c, a), angle(c, a, b)});
}

// Joins each hole to the outer polygon by a bridge to its nearest visible
// vertex, giving one weakly simple polygon.
std::vector<int> bridgeHoles(std::vector<int> outer, std::vector<std::vector<int>> holes,
                             const std::vector<UV>& uv)
{
    // The hole's corner with the largest u, the one its bridge starts from; a hole must therefore
    // have at least one node.
    auto maxU = [&uv](const std::vector<int>& h) {
        return std::max_element(h.begin(), h.end(),
                                [&uv](int a, int b) { return uv[a][0] < uv[b][0]; });
    };
    // Holes further right are merged first. By the time a hole is handled, those to its right are
    // already part of the outer polygon and offer their corners as bridge ends.
    std::sort(holes.begin(), holes.end(), [&](const std::vector<int>& a, const std::vector<int>& b) {
        return uv[*maxU(a)][0] > uv[*maxU(b)][0];
    });
    for (size_t h = 0; h < holes.size(); ++h) {
        const std::vector<int>& hole = holes[h];
        const size_t m = static_cast<size_t>(maxU(hole) - hole.begin());
        const UV& M = uv[hole[m]];
        std::vector<size_t> order(outer.size());
        std::iota(order.begin(), order.end(), 0);
        // Squared distance is enough here, because it is only compared.
        auto dist = [&](size_t k) {
            const UV& p = uv[outer[k]];
            return (p[0] - M[0]) * (p[0] - M[0]) + (p[1] - M[1]) * (p[1] - M[1]);
        };
        // Nearest corners are tried first; the stable sort keeps polygon order among equally
        // distant ones, so the facets come out the same on each run.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return dist(a) < dist(b); });
        // Tells whether the bridge from M to V touches a side of poly. Sides ending at V or M are
        // passed over, as they share an end with the bridge and would always report contact.
        auto blocked = [&](const UV& V, int vNode, const std::vector<int>& poly) {
            for (size_t i = 0; i < poly.size(); ++i) {
                const int a = poly[i], b = poly[(i + 1) % poly.size()];
                if (a == vNode || b == vNode || a == hole[m] || b == hole[m])
                    continue;
                if (segmentsMeet(M, V, uv[a], uv[b]))
                    return true;
            }
            return false;
        };
        // If no corner passes the tests, the nearest one is used anyway, so the hole is always
        // merged.
        size_t chosen = order.front();
        for (size_t k : order) {
            const int vNode = outer[k];
            const UV& V = uv[vNode];
            bool ok = !blocked(V, vNode, outer);
            // Starts at h, not h + 1: the bridge must not cut the hole it starts from either.
            // Holes before h are already contained in outer.
            for (size_t g = h; ok && g < holes.size(); ++g)
                ok = !blocked(V, vNode, holes[g]);
            // The side tests ignore sides at M and V, so a bridge running through the inside of a
            // hole could slip past them. Its midpoint lying in a hole gives that away.
            const UV mid{0.5 * (M[0] + V[0]), 0.5 * (M[1] + V[1])};
            for (size_t g = h; ok && g < holes.size(); ++g)
                ok = !pointInPolygon(mid, holes[g], uv);
            if (ok) {
                chosen = k;
                break;
            }
        }
        // The bridge is walked out and back: outer up to the chosen corner, the hole once round
        // from m back to m, then outer again from the chosen corner. Both bridge ends appear
        // twice, so 4 outer and 4 hole nodes give 10 entries. This needs the outer
        // counter-clockwise and the hole clockwise, so that the material stays on the left
        // throughout.
        std::vector<int> merged(outer.begin(), outer.begin() + static_cast<long>(chosen) + 1);
        for (size_t i = 0; i <= hole.size(); ++i)
            merged.push_back(hole[(m + i) % hole.size()]);
        merged.insert(merged.end(), outer.begin() + static_cast<long>(chosen), outer.end());
        outer.swap(merged);
    }
    return outer;
}

// Ear clipping of a counter-clockwise polygon; each step cuts the ear with
// the largest smallest angle.
std::vector<std::array<int, 3>> clipEars(std::vector<int> poly, const std::vector<UV>& uv)
{
    std::vector<std::array<int, 3>> tris;
    // The area floor is meant for a polygon about 1 across; a smaller one
    // scales it down with its extent squared (larger ones keep it as is).
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    // The bounding box gives the extent that the area floor is scaled with.
    for (int p : poly)
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::min(lo[a], uv[p][a]);
            hi[a] = std::max(hi[a], uv[p][a]);
        }
    const double extent = poly.empty() ? 1.0 : std::max(hi[0] - lo[0], hi[1] - lo[1]);
    // An extent of 0.1 lowers the floor to 1e-14, while an extent of 10 keeps 1e-12. Without the
    // scaling, ears of a very small model would count as flat and never be cut.
    const double areaFloor = 1e-12 * std::min(1.0, extent > 0.0 ? extent * extent : 1.0);
    while (poly.size() > 3) {
        const size_t n = poly.size();
        long best = -1;
        double bestQuality = -1.0;
        // Every corner is judged afresh at each step, since a cut changes the angles at its two
        // neighbours. This costs about the cube of the node count, which suits small models.
        for (size_t i = 0; i < n; ++i) {
            const int a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
            const UV &A = uv[a], &B = uv[b], &C = uv[c];
            // Skips reflex and straight corners. Facet points in the middle of a straight edge are
            // straight corners, so they can only become part of an ear cut at another corner.
            if (cross2(A, B, C) <= areaFloor)
                continue;
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                const int p = poly[j];
                // Compared by node, not by position: bridge ends occur twice in the polygon, and
                // the second occurrence must not block an ear that uses the first.
                if (p == a || p == b || p == c)
                    continue;
                const UV& P = uv[p];
                // Nodes on the rim of the ear block it as well, by the small margin. Cutting past
                // such a node would leave it sitting on a facet side.
                if (cross2(A, B, P) >= -areaFloor && cross2(B, C, P) >= -areaFloor &&
                    cross2(C, A, P) >= -areaFloor)
                    empty = false;
            }
            if (!empty)
                continue;
            const double q = minAngle(A, B, C);
            if (q > bestQuality) {
                bestQuality = q;
                best = static_cast<long>(i);
            }
        }
        if (best < 0)
            break;  // not a simple polygon; leave the rest open
        const size_t i = static_cast<size_t>(best);
        // The ear keeps the polygon's order, so every facet is counter-clockwise in (u, v).
        // Removing the tip then leaves a polygon with one corner fewer.
        tris.push_back({poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n]});
        poly.erase(poly.begin() + best);
    }
    // The last three corners form a facet only when they are not flat. A polygon of n entries that
    // is clipped to the end gives n - 2 facets.
    if (poly.size() == 3 && cross2(uv[poly[0]], uv[poly[1]], uv[poly[2]]) > areaFloor)
        tris.push_back({poly[0], poly[1], poly[2]});
    return tris;
}

}  // namespace

// Stores the point and answers its id. Ids start at 1, because the size is read after the push:
// the first node is 1 and sits at index 0, which node() undoes. Zero is thus never a valid node.
int ReferenceGeometry::newNode(const Point3& p)
{
    m_zNodes.push_back(p);
    return static_cast<int>(m_zNodes.size());
}

// The vertex gets its facet node here, once. Edges ending in it take over that node id, and this
// is what makes the facets of adjoining edges and faces meet in common nodes.
int ReferenceGeometry::addVertex(double x, double y, double z)
{
    Vertex v;
    v.id = 101 + static_cast<int>(m_zVertices.size());
    v.p = {x, y, z};
    v.node = newNode(v.p);
    m_zVertices.push_back(v);
    return v.id;
}

// Splits the straight line into equal segments, at least one. Both vertex ids must exist, as they
// are looked up without a check. From (0, 0, 0) to (2, 0, 0) in 4 segments the points are at x =
// 0, 0.5, 1, 1.5 and 2.
int ReferenceGeometry::addLine(int v0, int v1, int segments)
{
    Edge e;
    e.id = 201 + static_cast<int>(m_zEdges.size());
    e.v[0] = v0;
    e.v[1] = v1;
    e.segments = std::max(1, segments);
    const Point3 a = vertex(v0)->p, b = vertex(v1)->p;
    for (int i = 0; i <= e.segments; ++i) {
        const double t = static_cast<double>(i) / e.segments;
        const Point3 p = add(a, scale(sub(b, a), t));
        e.points.push_back(p);
        // Only interior points get new nodes; the ends reuse those of the vertices. Four segments
        // therefore add three nodes.
        e.nodes.push_back(i == 0 ? vertex(v0)->node : i == e.segments ? vertex(v1)->node : newNode(p));
    }
    m_zEdges.push_back(e);
    return e.id;
}

// Turns the start vertex about the centre by t times the sweep. The end vertex plays no part, so
// the sweep must really lead to it. It needs e.normal at unit length, which addArc sees to.
Point3 ReferenceGeometry::arcPoint(const Edge& e, double t) const
{
    return add(e.centre, rotate(sub(vertex(e.v[0])->p, e.centre), e.normal, t * e.sweep));
}

// A full circle is given by the same vertex twice and a sweep of 2 pi. The radius is measured from
// v0, and a negative sweep runs clockwise about the normal.
int ReferenceGeometry::addArc(int v0, int v1, const Point3& centre, const Point3& normal,
                              double sweep, int segments)
{
    Edge e;
    e.id = 201 + static_cast<int>(m_zEdges.size());
    e.v[0] = v0;
    e.v[1] = v1;
    e.arc = true;
    e.centre = centre;
    e.normal = unit(normal);
    e.sweep = sweep;
    e.radius = norm(sub(vertex(v0)->p, centre));
    e.segments = std::max(1, segments);
    for (int i = 0; i <= e.segments; ++i) {
        // The last point is copied from the end vertex rather than computed, so rounding in the
        // rotation can't leave a gap between the edge and its vertex, or in a closed circle.
        const Point3 p = i == e.segments ? vertex(v1)->p
                                         : arcPoint(e, static_cast<double>(i) / e.segments);
        e.points.push_back(p);
        e.nodes.push_back(i == 0 ? vertex(v0)->node : i == e.segments ? vertex(v1)->node : newNode(p));
    }
    m_zEdges.push_back(e);
    return e.id;
}

namespace {

double polylineLength(const std::vector<Point3>& points)
{
    double length = 0.0;
    for (size_t i = 1; i < points.size(); ++i)
        length += norm(sub(points[i], points[i - 1]));
    return length;
}

// The point at the arc-length fraction t of the polyline.
Point3 polylinePoint(const std::vector<Point3>& points, double t)
{
    // The clamp keeps parameters outside 0 to 1 on the end points. For points at x = 0, 1 and 3
    // and t = 0.5, 1.5 is left to walk: the first segment uses up 1, the second is entered by 0.5
    // of its 2, and the answer is x = 1.5.
    double left = std::clamp(t, 0.0, 1.0) * polylineLength(points);
    for (size_t i = 1; i < points.size(); ++i) {
        const double segment = norm(sub(points[i], points[i - 1]));
        // Segments of zero length are stepped over, as the division by their length would fail.
        if (left <= segment && segment > 0.0)
            return add(points[i - 1], scale(sub(points[i], points[i - 1]), left / segment));
        left -= segment;
    }
    // Reached when rounding leaves a little length over after the last segment, or when the whole
    // polyline has no length.
    return points.back();
}

// The arc-length fraction of the polyline's point nearest q.
double polylineParameter(const std::vector<Point3>& points, const Point3& q)
{
    // Projects q onto every segment and keeps the closest foot point. For points at x = 0, 1 and 3
    // and q = (2, 1, 0), the second segment wins at s = 0.5, so the foot is 1 + 0.5 * 2 = 2 along
    // a length of 3, or about 0.667.
    const double total = polylineLength(points);
    double best = -1.0, bestAt = 0.0, walked = 0.0;
    for (size_t i = 1; i < points.size(); ++i) {
        const Point3 d = sub(points[i], points[i - 1]);
        const double segment = norm(d);
        double s = segment > 0.0 ? dot(sub(q, points[i - 1]), d) / (segment * segment) : 0.0;
        // Keeps the foot within the segment; past an end, the end point itself is the nearest.
        s = std::clamp(s, 0.0, 1.0);
        const double distance = norm(sub(q, add(points[i - 1], scale(d, s))));
        // The strict comparison keeps the earlier of two equally near points, so a closed polyline
        // answers 0, not 1, at its joint.
        if (best < 0.0 || distance < best) {
            best = distance;
            bestAt = walked + s * segment;
        }
        walked += segment;
    }
    return total > 0.0 ? bestAt / total : 0.0;
}

}  // namespace

// Takes the given points as the exact curve, not as samples of a smoother one: length, position
// and parameter queries all follow the chords. An empty list gives a single segment. Interior
// points always get new nodes, even where they repeat an existing position.
int ReferenceGeometry::addPolyline(int v0, int v1, const std::vector<Point3>& interior)
{
    Edge e;
    e.id = 201 + static_cast<int>(m_zEdges.size());
    e.v[0] = v0;
    e.v[1] = v1;
    e.polyline = true;
    e.segments = static_cast<int>(interior.size()) + 1;
    e.points.push_back(vertex(v0)->p);
    e.nodes.push_back(vertex(v0)->node);
    for (const Point3& p : interior) {
        e.points.push_back(p);
        e.nodes.push_back(newNode(p));
    }
    e.points.push_back(vertex(v1)->p);
    e.nodes.push_back(vertex(v1)->node);
    m_zEdges.push_back(e);
    return e.id;
}

// Assigns into the same object, so hooks already installed from this model stay valid and answer
// with the scaled sizes from then on.
void ReferenceGeometry::scaleBy(double factor) { *this = scaled(factor); }

// Makes a face from loops of edge uses, each a pair of edge id and sense (1 along the edge, -1
// against it). The first loop is the outer rim and must be there; any others are holes. Successive
// uses must join end to end, since the facets are built from the chained edge nodes.
int ReferenceGeometry::addPlanarFace(const std::vector<LoopSpec>& loops)
{
    Face f;
    f.id = 301 + static_cast<int>(m_zFaces.size());
    for (const LoopSpec& spec : loops) {
        Loop l;
        // Loop ids come from one running counter for the whole model, so no two faces share one.
        l.id = m_iNextLoopId++;
        for (const EdgeUse& use : spec) {
            l.edges.push_back(use.first);
            l.senses.push_back(use.second);
        }
        f.loops.push_back(l);
    }
    tessellatePlanar(f);
    m_zFaces.push_back(f);
    return f.id;
}

// Chains the edge nodes into cycles, lays a plane through the outer one, flattens all nodes into
// that plane's (u, v), and then bridges and ear-clips the result. It adds no nodes of its own:
// facets of a planar face use only the facet points of its edges.
void ReferenceGeometry::tessellatePlanar(Face& f) const
{
    // Each loop as a cycle of node ids (the last facet point of each edge
    // use is the first of the next).
    std::vector<std::vector<int>> cycles;
    for (const Loop& l : f.loops) {
        std::vector<int> cycle;
        for (size_t i = 0; i < l.edges.size(); ++i) {
            const Edge* e = edge(l.edges[i]);
            std::vector<int> nodes = e->nodes;
            if (l.senses[i] < 0)
                std::reverse(nodes.begin(), nodes.end());
            cycle.insert(cycle.end(), nodes.begin(), nodes.end() - 1);
        }
        cycles.push_back(cycle);
    }
    // Plane frame from the outer loop: Newell normal, first side as u axis.
    Point3 n{0, 0, 0};
    const std::vector<int>& outer = cycles.front();
    for (size_t i = 0; i < outer.size(); ++i) {
        const Point3& a = *node(outer[i]);
        const Point3& b = *node(outer[(i + 1) % outer.size()]);
        // Summing the cross products round the loop gives twice the area times the normal. Concave
        // corners cancel out properly, which a normal taken from three corners would not
        // guarantee.
        n = add(n, cross(a, b));
    }
    n = unit(n);
    f.origin = *node(outer[0]);
    // The first two nodes of the outer loop must differ in position, or the u axis has no
    // direction.
    f.axis1 = unit(sub(*node(outer[1]), f.origin));
    // Already of unit length, because n and axis1 are perpendicular unit vectors. Seen along this
    // frame, the outer loop runs counter-clockwise.
    f.axis2 = cross(n, f.axis1);

    std::vector<UV> uv;
    std::vector<std::vector<int>> local;  // cycles as positions into the face's nodes
    for (const std::vector<int>& cycle : cycles) {
        std::vector<int> positions;
        for (int id : cycle) {
            // A node met again, as in a slit or where a hole touches the rim, is listed once, and
            // both visits refer to the same position. The search is linear in the face's nodes.
            auto it = std::find(f.nodes.begin(), f.nodes.end(), id);
            if (it == f.nodes.end()) {
                const Point3 p = *node(id);
                const Point3 d = sub(p, f.origin);
                f.nodes.push_back(id);
                f.xyz.push_back(p);
                f.uv.push_back({dot(d, f.axis1), dot(d, f.axis2)});
                f.normals.push_back(n);
                // uv mirrors f.uv entry by entry, so positions in local index both.
                uv.push_back(f.uv.back());
                it = f.nodes.end() - 1;
            }
            positions.push_back(static_cast<int>(it - f.nodes.begin()));
        }
        local.push_back(positions);
    }
    // bridgeHoles and clipEars need the outer cycle counter-clockwise and the holes clockwise.
    // Only these working copies are turned round; the senses stored in f.loops stay as the caller
    // gave them.
    if (signedArea(local[0], uv) < 0.0)
        std::reverse(local[0].begin(), local[0].end());
    std::vector<std::vector<int>> holes(local.begin() + 1, local.end());
    for (std::vector<int>& h : holes)
        if (signedArea(h, uv) > 0.0)
            std::reverse(h.begin(), h.end());
    // Clipping works on positions in the face's node list; here they are turned back into model
    // node ids.
    for (const std::array<int, 3>& t : clipEars(bridgeHoles(local[0], holes, uv), uv))
        f.facets.push_back({f.nodes[t[0]], f.nodes[t[1]], f.nodes[t[2]]});
}

// A cylinder is the revolved side with equal radii. bottomArc may name an existing circle to build
// upon; 0 makes a new one.
int ReferenceGeometry::addCylinderSide(double cx, double cy, double z0, double radius,
                                       double height, int around, int up, bool closedTessellation,
                                       int bottomArc)
{
    return addRevolvedSide(cx, cy, z0, radius, radius, height, around, up, closedTessellation, bottomArc);
}

int ReferenceGeometry::addConeSide(double cx, double cy, double z0, double bottomRadius, double topRadius,
                                   double height, int around, int up, int bottomArc)
{
    return addRevolvedSide(cx, cy, z0, bottomRadius, topRadius, height, around, up, false, bottomArc);
}

// Shared builder of cylinder and cone sides about an axis parallel to z. It makes the two rim
// circles and one seam line, then a grid of nodes that uses the edges' nodes on the rims and the
// seam. With 16 segments round and 4 up, the open form lists 17 * 5 = 85 nodes and the closed form
// 16 * 5 = 80; both have 128 facets.
int ReferenceGeometry::addRevolvedSide(double cx, double cy, double z0, double bottomRadius, double topRadius,
                                       double height, int around, int up, bool closedTessellation, int bottomArc)
{
    around = std::max(3, around);
    up = std::max(1, up);
    // This pointer leads into m_zEdges, which may move once addArc or addLine grows it. It is
    // followed only before that; afterwards it serves just as the sign that a rim was given.
    const Edge* rim = bottomArc != 0 ? edge(bottomArc) : nullptr;
    // A reused circle dictates the number of segments round, so that the grid's bottom ring can
    // take over its nodes one for one.
    if (rim != nullptr)
        around = static_cast<int>(rim->nodes.size()) - 1;
    const int vb = rim != nullptr ? rim->v[0] : addVertex(cx + bottomRadius, cy, z0);
    const int vt = addVertex(cx + topRadius, cy, z0 + height);
    const int bottom = rim != nullptr ? bottomArc : addArc(vb, vb, {cx, cy, z0}, {0, 0, 1}, 2.0 * kPi, around);
    const int top = addArc(vt, vt, {cx, cy, z0 + height}, {0, 0, 1}, 2.0 * kPi, around);
    const int seam = addLine(vb, vt, up);
    // Change of radius per unit of height. Radii 2 at the bottom and 1 at the top over a height of
    // 2 give -0.5, a mean radius of 1.5 and a lean of about 0.894; the normal's z part is then
    // about +0.447, tipping upward.
    const double slope = height != 0.0 ? (topRadius - bottomRadius) / height : 0.0;
    const double radius = 0.5 * (bottomRadius + topRadius);
    // The outward normal leans against the change of radius.
    const double lean = 1.0 / std::sqrt(1.0 + slope * slope);

    Face f;
    f.id = 301 + static_cast<int>(m_zFaces.size());
    f.cylinder = true;
    f.origin = {cx, cy, z0};
    f.axis1 = {1, 0, 0};
    f.axis2 = {0, 0, 1};
    f.radius = radius;
    f.slope = slope;
    Loop l;
    l.id = m_iNextLoopId++;
    // Bottom circle, up the seam, back round the top, down the seam. The seam is used twice with
    // opposite senses, which is how one loop can bound the whole unrolled side. Other methods rely
    // on this order: index 1 is the seam and index 2 the top circle.
    l.edges = {bottom, seam, top, seam};
    l.senses = {1, 1, -1, -1};
    f.loops.push_back(l);

    // Grid nodes: ring j (0 bottom .. up top), angle i (0 .. around).  The
    // seam is cut open: column 0 (u = 0) holds the seam edge's nodes, column
    // `around` (u = 2 pi radius) the same points again under their own ids,
    // so that the facets along the seam are not folded in (u, v).
    std::vector<std::vector<int>> grid(static_cast<size_t>(up) + 1,
                                       std::vector<int>(static_cast<size_t>(around) + 1));
    // Taken only after the last edge has been added, as adding another could move them. The grid
    // loop adds nodes, which live in a different vector.
    const Edge& eb = *edge(bottom);
    const Edge& et = *edge(top);
    const Edge& es = *edge(seam);
    for (int j = 0; j <= up; ++j) {
        for (int i = 0; i <= around; ++i) {
            const double a = 2.0 * kPi * i / around;
            const double z = z0 + height * j / up;
            const double r = bottomRadius + (topRadius - bottomRadius) * j / up;
            int id;
            if (i == around && closedTessellation) {
                // The facets close around the seam: its points are listed once.
                grid[static_cast<size_t>(j)][static_cast<size_t>(i)] = grid[static_cast<size_t>(j)][0];
                continue;
            }
            // This test stands before the rim tests on purpose: the circles' last node is the seam
            // vertex again, and using it would close the cut.
            if (i == around) {
                const Point3 seamPoint = *node(grid[static_cast<size_t>(j)][0]);
                id = newNode(seamPoint);
            } else if (j == 0)
                id = eb.nodes[static_cast<size_t>(i)];
            else if (j == up)
                id = et.nodes[static_cast<size_t>(i)];
            else if (i == 0)
                id = es.nodes[static_cast<size_t>(j)];
            else
                id = newNode({cx + r * std::cos(a), cy + r * std::sin(a), z});
            grid[static_cast<size_t>(j)][static_cast<size_t>(i)] = id;
            f.nodes.push_back(id);
            f.xyz.push_back(*node(id));
            // The u coordinate is arc length at the mean radius, so on a cylinder of radius 1 a
            // quarter turn is u = 1.571. On a cone it is true only halfway up.
            f.uv.push_back({radius * a, z - z0});
            f.normals.push_back({lean * std::cos(a), lean * std::sin(a), -lean * slope});
        }
    }
    // Each grid cell is cut along the diagonal from a to c. Both facets run counter-clockwise seen
    // from outside, in agreement with the outward normals.
    for (int j = 0; j < up; ++j) {
        for (int i = 0; i < around; ++i) {
            const int i1 = i + 1;
            const int a = grid[j][i], b = grid[j][i1], c = grid[j + 1][i1], d = grid[j + 1][i];
            f.facets.push_back({a, b, c});
            f.facets.push_back({a, c, d});
        }
    }
    m_zFaces.push_back(f);
    return f.id;
}

// Part of a cylinder side between the angles a0 and a1, on four new vertices and four new edges.
// Bottom and top arcs both run from a0 to a1 and both lines run upward, which is the layout
// addCylinderPatchOnEdges expects. To join patches along common edges, call that method directly.
int ReferenceGeometry::addCylinderPatch(double cx, double cy, double z0, double radius, double height, double a0,
                                        double a1, int around, int up)
{
    around = std::max(1, around);
    up = std::max(1, up);
    auto at = [&](double a, double z) { return Point3{cx + radius * std::cos(a), cy + radius * std::sin(a), z}; };
    const Point3 p00 = at(a0, z0), p10 = at(a1, z0), p11 = at(a1, z0 + height), p01 = at(a0, z0 + height);
    const int v00 = addVertex(p00[0], p00[1], p00[2]), v10 = addVertex(p10[0], p10[1], p10[2]);
    const int v11 = addVertex(p11[0], p11[1], p11[2]), v01 = addVertex(p01[0], p01[1], p01[2]);
    const int bottom = addArc(v00, v10, {cx, cy, z0}, {0, 0, 1}, a1 - a0, around);
    const int right = addLine(v10, v11, up);
    const int top = addArc(v01, v11, {cx, cy, z0 + height}, {0, 0, 1}, a1 - a0, around);
    const int left = addLine(v00, v01, up);
    return addCylinderPatchOnEdges(bottom, right, top, left, cx, cy, z0, radius, height, a0, a1);
}

// Builds the patch on existing edges, so that neighbours can share them. Bottom and top must run
// from a0 to a1, left and right upward, and opposite edges must have equal segment counts: the
// grid size is read from bottom and right alone, and the other two are indexed with it unchecked.
int ReferenceGeometry::addCylinderPatchOnEdges(int bottom, int right, int top, int left, double cx, double cy,
                                               double z0, double radius, double height, double a0, double a1)
{
    auto at = [&](double a, double z) { return Point3{cx + radius * std::cos(a), cy + radius * std::sin(a), z}; };
    const int around = static_cast<int>(edge(bottom)->nodes.size()) - 1;
    const int up = static_cast<int>(edge(right)->nodes.size()) - 1;
    Face f;
    f.id = 301 + static_cast<int>(m_zFaces.size());
    f.cylinder = true;
    f.origin = {cx, cy, z0};
    f.axis1 = {std::cos(a0), std::sin(a0), 0};
    f.axis2 = {0, 0, 1};
    f.radius = radius;
    Loop l;
    l.id = m_iNextLoopId++;
    l.edges = {bottom, right, top, left};
    // Top and left are walked against their direction, which closes the loop counter-clockwise
    // seen from outside.
    l.senses = {1, 1, -1, -1};
    f.loops.push_back(l);

    // Grid nodes: ring j (0 bottom .. up top), column i (0 at a0 .. around).
    const Edge& eb = *edge(bottom);
    const Edge& et = *edge(top);
    const Edge& er = *edge(right);
    const Edge& el = *edge(left);
    std::vector<std::vector<int>> grid(static_cast<size_t>(up) + 1, std::vector<int>(static_cast<size_t>(around) + 1));
    for (int j = 0; j <= up; ++j) {
        for (int i = 0; i <= around; ++i) {
            const double a = a0 + (a1 - a0) * i / around;
            const double z = z0 + height * j / up;
            int id;
            // Corner nodes are taken from the bottom and top arcs. The side lines hold the same
            // ids there because they end in the same vertices, so the order of these tests doesn't
            // matter for the corners.
            if (j == 0)
                id = eb.nodes[static_cast<size_t>(i)];
            else if (j == up)
                id = et.nodes[static_cast<size_t>(i)];
            else if (i == 0)
                id = el.nodes[static_cast<size_t>(j)];
            else if (i == around)
                id = er.nodes[static_cast<size_t>(j)];
            else
                id = newNode(at(a, z));
            grid[static_cast<size_t>(j)][static_cast<size_t>(i)] = id;
            f.nodes.push_back(id);
            f.xyz.push_back(*node(id));
            // Here u starts at 0 at the angle a0, so two patches sharing a line generally give its
            // nodes different (u, v).
            f.uv.push_back({radius * (a - a0), z - z0});
            f.normals.push_back({std::cos(a), std::sin(a), 0.0});
        }
    }
    for (int j = 0; j < up; ++j) {
        for (int i = 0; i < around; ++i) {
            const int a = grid[j][i], b = grid[j][i + 1], c = grid[j + 1][i + 1], d = grid[j + 1][i];
            f.facets.push_back({a, b, c});
            f.facets.push_back({a, c, d});
        }
    }
    m_zFaces.push_back(f);
    return f.id;
}

// Builds the ordinary side and then lets its loop come down a second line in place of the seam
// used backwards. Both lines join the same two vertices, but they are separate edges with interior
// nodes of their own. Only the loop changes; the facets stay as addCylinderSide made them.
int ReferenceGeometry::addCylinderSideWithCutSeam(double cx, double cy, double z0, double radius,
                                                  double height, int around, int up)
{
    const int faceId = addCylinderSide(cx, cy, z0, radius, height, around, up);
    const size_t faceIndex = m_zFaces.size() - 1;
    // A copy, not a reference: addLine below may move the edges in memory.
    const Edge seam = *edge(m_zFaces[faceIndex].loops.front().edges[1]);
    const int second = addLine(seam.v[1], seam.v[0], up);
    Loop& loop = m_zFaces[faceIndex].loops.front();
    loop.edges[3] = second;
    // The second line was made from the top vertex to the bottom one, so it is walked forward
    // where the seam was walked backward.
    loop.senses[3] = 1;
    return faceId;
}

// Face ids are stored as given, in order and unchecked. The faces need not close the volume, which
// the open box models make use of.
int ReferenceGeometry::addVolume(const std::vector<int>& faces)
{
    Volume v;
    v.id = 401 + static_cast<int>(m_zVolumes.size());
    v.faces = faces;
    m_zVolumes.push_back(v);
    return v.id;
}

// Turns an id into a position by taking off the base of its kind; unknown ids answer null. The
// pointer leads into a growing vector, so don't hold it across a call that adds a vertex. The
// lookups for edges, faces, volumes and nodes work alike.
const ReferenceGeometry::Vertex* ReferenceGeometry::vertex(int id) const
{
    // Checked before the subtraction: an id near the smallest int would overflow.
    if (id < 101)
        return nullptr;
    const size_t i = static_cast<size_t>(id - 101);
    return i < m_zVertices.size() ? &m_zVertices[i] : nullptr;
}

const ReferenceGeometry::Edge* ReferenceGeometry::edge(int id) const
{
    // Checked before the subtraction: an id near the smallest int would overflow.
    if (id < 201)
        return nullptr;
    const size_t i = static_cast<size_t>(id - 201);
    return i < m_zEdges.size() ? &m_zEdges[i] : nullptr;
}

const ReferenceGeometry::Face* ReferenceGeometry::face(int id) const
{
    // Checked before the subtraction: an id near the smallest int would overflow.
    if (id < 301)
        return nullptr;
    const size_t i = static_cast<size_t>(id - 301);
    return i < m_zFaces.size() ? &m_zFaces[i] : nullptr;
}

const ReferenceGeometry::Volume* ReferenceGeometry::volume(int id) const
{
    // Checked before the subtraction: an id near the smallest int would overflow.
    if (id < 401)
        return nullptr;
    const size_t i = static_cast<size_t>(id - 401);
    return i < m_zVolumes.size() ? &m_zVolumes[i] : nullptr;
}

// Node ids start at 1, so 0 and negative ids answer null. Each new node may move the stored
// points, which ends the life of pointers handed out earlier.
const Point3* ReferenceGeometry::node(int nodeId) const
{
    if (nodeId < 1)
        return nullptr;
    const size_t i = static_cast<size_t>(nodeId - 1);
    return i < m_zNodes.size() ? &m_zNodes[i] : nullptr;
}

// ---- vertex answers

int ReferenceGeometry::vertexUserId(int id) const
{
    // User ids are the host ids moved by a fixed offset, so a test can tell if the two were mixed
    // up. Unknown ids answer 0.
    return vertex(id) ? id + kUserIdOffset : 0;
}

// An entry in vertexUnwritten leaves the caller's buffer untouched, as do an unknown id and a null
// pointer. An entry in vertexAt answers another position; the vertex itself and its facet node
// keep theirs.
void ReferenceGeometry::vertexCoordinates(int id, double* xyz) const
{
    const Vertex* v = vertex(id);
    if (!v || !xyz || pointLies.vertexUnwritten.count(id) != 0)
        return;
    const auto lie = pointLies.vertexAt.find(id);
    const Point3& p = lie != pointLies.vertexAt.end() ? lie->second : v->p;
    std::copy(p.begin(), p.end(), xyz);
}

// ---- edge answers

int ReferenceGeometry::edgeUserId(int id) const { return edge(id) ? id + kUserIdOffset : 0; }

// Answers 0 when done and -1 on a bad id or null buffer. A closed edge, such as a full circle,
// gives the same vertex twice.
int ReferenceGeometry::edgeEndVertices(int id, int* vertexIds) const
{
    const Edge* e = edge(id);
    if (!e || !vertexIds)
        return -1;
    vertexIds[0] = e->v[0];
    vertexIds[1] = e->v[1];
    return 0;
}

// Length of the true curve for arcs, not of its chords; -1 for an unknown edge.
double ReferenceGeometry::edgeLength(int id) const
{
    const Edge* e = edge(id);
    if (!e)
        return -1.0;
    const auto lie = edgeLies.find(id);
    if (lie != edgeLies.end() && !lie->second.lengths.empty()) {
        const std::vector<double>& answers = lie->second.lengths;
        // Listed answers are given in turn and start over at the end: {3, 5} yields 3, 5, 3 and so
        // on. The counter moves on even though the method is const, so the number of earlier calls
        // matters.
        return answers[lie->second.lengthAnswers++ % answers.size()];
    }
    if (e->arc)
        return e->radius * std::fabs(e->sweep);
    if (e->polyline)
        return polylineLength(e->points);
    return norm(sub(e->points.back(), e->points.front()));
}

// Evaluates the edge at a parameter from 0 to 1. Lines and arcs simply continue beyond that range,
// whereas polylines stop at their ends.
int ReferenceGeometry::edgePointAtParameter(int id, double t, double* xyz) const
{
    const Edge* e = edge(id);
    if (!e || !xyz)
        return -1;
    const auto lie = edgeLies.find(id);
    // The failing range is open: a parameter exactly at failFrom or failTo still gets a point.
    if (lie != edgeLies.end() &&
        (lie->second.pointFails || (t > lie->second.failFrom && t < lie->second.failTo)))
        return -1;
    const Point3 p = e->arc        ? arcPoint(*e, t)
                     : e->polyline ? polylinePoint(e->points, t)
                                   : add(e->points.front(), scale(sub(e->points.back(), e->points.front()), t));
    std::copy(p.begin(), p.end(), xyz);
    // Spoils just the x coordinate and still reports success, so the caller has to notice the bad
    // number by itself.
    if (lie != edgeLies.end() && lie->second.pointNaN)
        xyz[0] = std::nan("");
    return 0;
}

// The reverse of edgePointAtParameter, clamped to 0 to 1. Points off the curve are accepted: they
// are projected on a line, taken by their angle on an arc, and matched to the nearest spot on a
// polyline.
int ReferenceGeometry::edgeParameterAtPoint(int id, const double* xyz, double* t) const
{
    const Edge* e = edge(id);
    if (!e || !xyz || !t)
        return -1;
    const Point3 q{xyz[0], xyz[1], xyz[2]};
    double s;
    if (e->polyline) {
        s = polylineParameter(e->points, q);
    } else if (e->arc) {
        const Point3 r0 = sub(e->points.front(), e->centre);
        const Point3 d = sub(q, e->centre);
        // Signed angle from the start direction about the normal, between -pi and pi. The next
        // steps shift it to the side the sweep turns to. On a full circle, a point a quarter turn
        // before the start gives -pi / 2, becomes 3 pi / 2, and answers 0.75.
        double a = std::atan2(dot(e->normal, cross(r0, d)), dot(r0, d));
        if (e->sweep >= 0.0 && a < 0.0)
            a += 2.0 * kPi;
        if (e->sweep < 0.0 && a > 0.0)
            a -= 2.0 * kPi;
        s = a / e->sweep;
    } else {
        const Point3 ab = sub(e->points.back(), e->points.front());
        // Projection on the line through both ends, which must not coincide. The distance of q
        // from the line drops out.
        s = dot(sub(q, e->points.front()), ab) / dot(ab, ab);
    }
    *t = std::clamp(s, 0.0, 1.0);
    return 0;
}

// The vector points from the curve to the arc's centre with length 1 / radius: the difference has
// length radius, so it is divided by the radius squared. A radius of 2 gives length 0.5. Lines and
// polylines answer zero.
int ReferenceGeometry::edgeCurvatureVector(int id, double t, double* vector) const
{
    const Edge* e = edge(id);
    if (!e || !vector)
        return -1;
    Point3 k{0, 0, 0};
    if (e->arc)
        k = scale(sub(e->centre, arcPoint(*e, t)), 1.0 / (e->radius * e->radius));
    std::copy(k.begin(), k.end(), vector);
    return 0;
}

// The parameter is ignored, as the radius is the same all along an arc or a line.
int ReferenceGeometry::edgeRadiusOfCurvature(int id, double, double* radius) const
{
    const Edge* e = edge(id);
    if (!e || !radius)
        return -1;
    *radius = e->arc ? e->radius : kStraightRadius;
    return 0;
}

// A lie changes only the announced count. edgeFacetPoints still writes and answers the real
// number, so the two can be made to disagree.
int ReferenceGeometry::edgeNumFacetPoints(int id) const
{
    const Edge* e = edge(id);
    return e ? lies.numFacetPoints.value_or(static_cast<int>(e->points.size())) : -1;
}

// Writes the points in edge order from the first vertex to the last; either output may be null.
int ReferenceGeometry::edgeFacetPoints(int id, int* ids, double* xyz) const
{
    const Edge* e = edge(id);
    if (!e)
        return -1;
    for (size_t i = 0; i < e->points.size(); ++i) {
        if (ids)
            ids[i] = e->nodes[i];
        if (xyz) {
            // Keyed by node id, so a replaced point shared by several edges is replaced in each
            // one's answer, while faceFacetNodes keeps a table of its own.
            const auto lie = pointLies.edgeFacetPointAt.find(e->nodes[i]);
            const Point3& p = lie != pointLies.edgeFacetPointAt.end() ? lie->second : e->points[i];
            std::copy(p.begin(), p.end(), xyz + 3 * i);
        }
    }
    return static_cast<int>(e->points.size());
}

// Parameters must match what edgePointAtParameter understands. Polylines therefore go by walked
// length: points at x = 0, 1 and 3 give 0, 1/3 and 1. Lines and arcs are divided evenly, as they
// were when built.
int ReferenceGeometry::edgeFacetParameters(int id, double* t) const
{
    const Edge* e = edge(id);
    if (!e || !t)
        return -1;
    if (e->polyline) {
        const double total = polylineLength(e->points);
        double walked = 0.0;
        for (size_t i = 0; i < e->points.size(); ++i) {
            if (i > 0)
                walked += norm(sub(e->points[i], e->points[i - 1]));
            t[i] = total > 0.0 ? walked / total : 0.0;
        }
        return static_cast<int>(e->points.size());
    }
    for (int i = 0; i <= e->segments; ++i)
        t[i] = static_cast<double>(i) / e->segments;
    return e->segments + 1;
}

int ReferenceGeometry::edgeFacetRadii(int id, double* radii) const
{
    const Edge* e = edge(id);
    if (!e || !radii)
        return -1;
    for (int i = 0; i <= e->segments; ++i)
        radii[i] = e->arc ? e->radius : kStraightRadius;
    return e->segments + 1;
}

// The largest distance between an arc and its chords, found at the middle of a segment. For radius
// 2 and a full circle in 24 segments the half angle is 7.5 degrees, which gives about 0.017. Lines
// and polylines coincide with their facets and answer 0.
double ReferenceGeometry::edgeFacetTolerance(int id) const
{
    const Edge* e = edge(id);
    if (!e || !e->arc)
        return 0.0;
    return e->radius * (1.0 - std::cos(std::fabs(e->sweep) / (2.0 * e->segments)));
}

// 1 for an arc and 0 for anything else, so a polyline is not told apart from a line here.
int ReferenceGeometry::edgeType(int id) const
{
    const Edge* e = edge(id);
    return e ? (e->arc ? 1 : 0) : -1;
}

// ---- face answers

int ReferenceGeometry::faceUserId(int id) const { return face(id) ? id + kUserIdOffset : 0; }

bool ReferenceGeometry::facePeriodic(int id) const
{
    const Face* f = face(id);
    return f && (f->cylinder || f->periodic);
}

// The count can be overridden by a lie without touching the ids that faceLoopIds writes. An
// unknown face answers -1, lie or no lie.
int ReferenceGeometry::faceNumLoops(int id) const
{
    const Face* f = face(id);
    return f ? lies.numLoops.value_or(static_cast<int>(f->loops.size())) : -1;
}

// The edge a loop lie leaves out of the face's loop answers (0: none).
int ReferenceGeometry::droppedLoopEdge(int faceId) const
{
    const auto lie = loopLies.find(faceId);
    return lie != loopLies.end() ? lie->second.droppedEdge : 0;
}

// Writes the ids in loop order, outer loop first. With an unknownLoopId set, the first id is
// swapped for it, so the host's next question about that loop finds no match; 0 there means no
// swap.
int ReferenceGeometry::faceLoopIds(int id, int* loopIds) const
{
    const Face* f = face(id);
    if (!f || !loopIds)
        return -1;
    for (size_t i = 0; i < f->loops.size(); ++i)
        loopIds[i] = f->loops[i].id;
    const auto lie = loopLies.find(id);
    if (lie != loopLies.end() && lie->second.unknownLoopId != 0 && !f->loops.empty())
        loopIds[0] = lie->second.unknownLoopId;
    return static_cast<int>(f->loops.size());
}

// Counts edge uses, not distinct edges, so a cylinder side answers 4. Dropping its seam takes out
// both uses and leaves 2. The value 0 for nothing dropped matches no edge, because edge ids start
// at 201. An unknown face or loop answers 0.
int ReferenceGeometry::faceLoopEdgeCount(int id, int loopId) const
{
    const int dropped = droppedLoopEdge(id);
    if (const Face* f = face(id))
        for (const Loop& l : f->loops)
            if (l.id == loopId)
                return lies.loopEdgeCount.value_or(
                    static_cast<int>(l.edges.size() - std::count(l.edges.begin(), l.edges.end(), dropped)));
    return 0;
}

// Writes the uses in walking order with their senses, closing the gap where an edge is dropped, so
// n runs behind i from there on. Unlike the count, an unknown face or loop answers -1 here.
int ReferenceGeometry::faceLoopEdges(int id, int loopId, int* edgeIds, int* senses) const
{
    const int dropped = droppedLoopEdge(id);
    if (const Face* f = face(id)) {
        for (const Loop& l : f->loops) {
            if (l.id != loopId)
                continue;
            int n = 0;
            for (size_t i = 0; i < l.edges.size(); ++i) {
                if (l.edges[i] == dropped)
                    continue;
                if (edgeIds)
                    edgeIds[n] = l.edges[i];
                if (senses)
                    senses[n] = l.senses[i];
                ++n;
            }
            return lies.loopEdgesAnswer.value_or(n);
        }
    }
    return -1;
}

// Sum over all loops, with the same treatment of dropped edges as the count for a single loop, so
// the buffer sized from it fits faceAllLoopEdges.
int ReferenceGeometry::faceNumLoopEdges(int id) const
{
    const Face* f = face(id);
    if (!f)
        return -1;
    const int dropped = droppedLoopEdge(id);
    int n = 0;
    for (const Loop& l : f->loops)
        n += static_cast<int>(l.edges.size() - std::count(l.edges.begin(), l.edges.end(), dropped));
    return lies.numLoopEdges.value_or(n);
}

// Runs through the loops one after another without marking where each ends. An edge used twice,
// such as a seam, is written twice.
int ReferenceGeometry::faceAllLoopEdges(int id, int* edgeIds) const
{
    const Face* f = face(id);
    if (!f || !edgeIds)
        return -1;
    const int dropped = droppedLoopEdge(id);
    int n = 0;
    for (const Loop& l : f->loops)
        for (int e : l.edges)
            if (e != dropped)
                edgeIds[n++] = e;
    return n;
}

// Every known face answers the same type, curved or not.
int ReferenceGeometry::faceSurfaceType(int id) const { return face(id) ? 1 : -1; }

// Unknown faces answer 0 here, not -1 as in the loop queries.
int ReferenceGeometry::faceNumFacetNodes(int id) const
{
    const Face* f = face(id);
    return f ? lies.numFacetNodes.value_or(static_cast<int>(f->nodes.size())) : 0;
}

// Fills parallel arrays in the face's node order, the order that the labels of faceFacetMesh refer
// to. Each output may be null. With withholdParameters set, the uv buffer is left untouched even
// if one is passed.
int ReferenceGeometry::faceFacetNodes(int id, int* ids, double* xyz, double* uv,
                                      double* vectors) const
{
    const Face* f = face(id);
    if (!f)
        return -1;
    for (size_t i = 0; i < f->nodes.size(); ++i) {
        if (ids)
            ids[i] = f->nodes[i];
        if (xyz) {
            // Replaced by node id and only in this answer; the normals and (u, v) of the node stay
            // true.
            const auto lie = pointLies.facetNodeAt.find(f->nodes[i]);
            const Point3& p = lie != pointLies.facetNodeAt.end() ? lie->second : f->xyz[i];
            std::copy(p.begin(), p.end(), xyz + 3 * i);
        }
        if (uv && !withholdParameters)
            std::copy(f->uv[i].begin(), f->uv[i].end(), uv + 2 * i);
        if (vectors)
            std::copy(f->normals[i].begin(), f->normals[i].end(), vectors + 3 * i);
    }
    return static_cast<int>(f->nodes.size());
}

int ReferenceGeometry::faceNumFacets(int id) const
{
    const Face* f = face(id);
    return f ? lies.numFacets.value_or(static_cast<int>(f->facets.size())) : 0;
}

// Three node ids per facet. These are model node ids, not positions in the face's node list.
int ReferenceGeometry::faceFacets(int id, int* facets) const
{
    const Face* f = face(id);
    if (!f || !facets)
        return -1;
    for (size_t i = 0; i < f->facets.size(); ++i)
        std::copy(f->facets[i].begin(), f->facets[i].end(), facets + 3 * i);
    return static_cast<int>(f->facets.size());
}

// One call for corners, labels and normals, each optional. facets receives node ids, and labels
// the matching positions in the node list, counted from 0: with the nodes 5, 9, 7, a facet 9, 7, 5
// gets the labels 1, 2, 0.
int ReferenceGeometry::faceFacetMesh(int id, int* facets, int* labels, int* normalCount,
                                     double* normals) const
{
    const Face* f = face(id);
    if (!f)
        return -1;
    if (normalCount)
        *normalCount = lies.numFacetNodes.value_or(static_cast<int>(f->normals.size()));
    if (normals)
        for (size_t i = 0; i < f->normals.size(); ++i)
            std::copy(f->normals[i].begin(), f->normals[i].end(), normals + 3 * i);
    // Filled only if labels are asked for. Every facet corner must be in the face's node list, as
    // at() throws otherwise.
    std::unordered_map<int, int> position;
    if (labels)
        for (size_t i = 0; i < f->nodes.size(); ++i)
            position.emplace(f->nodes[i], static_cast<int>(i));
    for (size_t i = 0; i < f->facets.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            if (facets)
                facets[3 * i + k] = f->facets[i][k];
            if (labels)
                labels[3 * i + k] = position.at(f->facets[i][k]);
        }
    }
    return lies.numFacets.value_or(static_cast<int>(f->facets.size()));
}

// Works out principal curvatures and directions at each facet node from the stored normals. On a
// revolved side the surface bends around the axis and is straight along the side, so k1 belongs to
// the direction d1 around and k2 is zero. Planar faces get zeros and their two axes.
int ReferenceGeometry::faceFacetNodeCurvatures(int id, int* ids, double* a, double* b, double* k1,
                                               double* k2, double* d1, double* d2) const
{
    const Face* f = face(id);
    if (!f)
        return 0;
    for (size_t i = 0; i < f->nodes.size(); ++i) {
        const Point3 radial = f->normals[i];
        // Around the axis, and along the side (up the cone's slope).
        const double lean = 1.0 / std::sqrt(1.0 + f->slope * f->slope);
        const double across = std::hypot(radial[0], radial[1]);
        // The outward direction with its z part taken off and brought back to unit length, since a
        // cone's normal leans. A normal parallel to the axis falls back to the x direction.
        const Point3 round = across > 0.0 ? Point3{radial[0] / across, radial[1] / across, 0.0} : Point3{1, 0, 0};
        const Point3 tangent = f->cylinder ? Point3{-round[1], round[0], 0.0} : f->axis1;
        // Points up the side and is perpendicular to both the normal and the tangent. With slope 0
        // it is simply the z direction.
        const Point3 second =
            f->cylinder ? Point3{lean * f->slope * round[0], lean * f->slope * round[1], lean} : f->axis2;
        // A cone's curvature around its axis falls with the distance of the
        // node from the axis.
        const double fromAxis = std::hypot(f->xyz[i][0] - f->origin[0], f->xyz[i][1] - f->origin[1]);
        // On a cone the bend is the lean divided by the distance from the axis: with slope -0.5 at
        // a distance of 1.5 it is 0.894 / 1.5, about 0.596. A cylinder has the same 1 / radius
        // everywhere.
        const double bend = f->slope != 0.0 && fromAxis > 0.0 ? lean / fromAxis
                            : f->radius > 0.0                 ? 1.0 / f->radius
                                                              : 0.0;
        // The curvature answer numbers the facet nodes from 0: one below
        // their facet node ids.
        if (ids)
            ids[i] = f->nodes[i] - 1;
        if (a)
            a[i] = 0.0;
        if (b)
            b[i] = 0.0;
        if (k1)
            k1[i] = f->cylinder ? bend : 0.0;
        if (k2)
            k2[i] = 0.0;
        if (d1)
            std::copy(tangent.begin(), tangent.end(), d1 + 3 * i);
        if (d2)
            std::copy(second.begin(), second.end(), d2 + 3 * i);
    }
    return static_cast<int>(f->nodes.size());
}

// Sums the flat facets from the model's own nodes, so replaced points have no effect. On curved
// faces it stays below the true area: the cylinder of radius 1 and height 2 with 16 segments gives
// about 12.49 instead of 12.57.
double ReferenceGeometry::facetArea(int id) const
{
    const Face* f = face(id);
    if (!f)
        return 0.0;
    double area = 0.0;
    for (const std::array<int, 3>& t : f->facets)
        area += 0.5 * norm(cross(sub(*node(t[1]), *node(t[0])), sub(*node(t[2]), *node(t[0]))));
    return area;
}

// ---- volume answers

int ReferenceGeometry::volumeUserId(int id) const { return volume(id) ? id + kUserIdOffset : 0; }

// A lie alters this number only; volumeFaceIds keeps writing the full list.
int ReferenceGeometry::volumeNumFaces(int id) const
{
    const Volume* v = volume(id);
    return v ? lies.numFaces.value_or(static_cast<int>(v->faces.size())) : -1;
}

// Copies the face ids in the order given to addVolume. The caller's buffer must hold all of them,
// whatever count was announced.
int ReferenceGeometry::volumeFaceIds(int id, int* faceIds) const
{
    const Volume* v = volume(id);
    if (!v || !faceIds)
        return -1;
    std::copy(v->faces.begin(), v->faces.end(), faceIds);
    return static_cast<int>(v->faces.size());
}

// ---- installing into a host

void ReferenceGeometry::install(ReferenceHost& host) const
{
    // Every hook keeps this pointer and asks the model at call time. The model must therefore
    // outlive the host's use and stay where it is, and a lie set after installing takes effect at
    // once.
    const ReferenceGeometry* g = this;
    host.vertex.on_queryUserId = [g](int id) { return g->vertexUserId(id); };
    host.vertex.on_queryCoordinates = [g](int id, double* xyz) { g->vertexCoordinates(id, xyz); };

    HostEdgeSupport& e = host.edge;
    e.on_queryUserId = [g](int id) { return g->edgeUserId(id); };
    e.on_queryEndVertices = [g](int id, int* v) { return g->edgeEndVertices(id, v); };
    e.on_queryLength = [g](int id) { return g->edgeLength(id); };
    e.on_queryPointAtParameter = [g](int id, double t, double* p) {
        return g->edgePointAtParameter(id, t, p);
    };
    e.on_queryParameterAtPoint = [g](int id, const double* p, double* t) {
        return g->edgeParameterAtPoint(id, p, t);
    };
    e.on_queryCurvatureVector = [g](int id, double t, double* v) {
        return g->edgeCurvatureVector(id, t, v);
    };
    e.on_queryRadiusOfCurvature = [g](int id, double t, double* r) {
        return g->edgeRadiusOfCurvature(id, t, r);
    };
    e.on_queryNumFacetPoints = [g](int id) { return g->edgeNumFacetPoints(id); };
    e.on_queryFacetPoints = [g](int id, int* ids, double* xyz) {
        return g->edgeFacetPoints(id, ids, xyz);
    };
    e.on_queryFacetParameters = [g](int id, double* t) { return g->edgeFacetParameters(id, t); };
    e.on_queryFacetRadii = [g](int id, double* r) { return g->edgeFacetRadii(id, r); };
    e.on_queryFacetTolerance = [g](int id) { return g->edgeFacetTolerance(id); };
    e.on_queryEdgeType = [g](int id) { return g->edgeType(id); };
    // Known edges answer 0 for mark and indicator, unknown ones -1; the model stores neither.
    e.on_queryMark = [g](int id) { return g->edge(id) ? 0 : -1; };
    e.on_queryIndicator = [g](int id, int) { return g->edge(id) ? 0 : -1; };

    HostFaceSupport& f = host.face;
    f.on_queryUserId = [g](int id) { return g->faceUserId(id); };
    f.on_isPeriodic = [g](int id) { return g->facePeriodic(id); };
    f.on_isFillet = [](int) { return false; };
    f.on_queryNumLoops = [g](int id) { return g->faceNumLoops(id); };
    f.on_queryLoopIds = [g](int id, int* loops) { return g->faceLoopIds(id, loops); };
    f.on_queryLoopEdgeCount = [g](int id, int loop) { return g->faceLoopEdgeCount(id, loop); };
    f.on_queryLoopEdges = [g](int id, int loop, int* edges, int* senses) {
        return g->faceLoopEdges(id, loop, edges, senses);
    };
    f.on_queryNumLoopEdges = [g](int id) { return g->faceNumLoopEdges(id); };
    f.on_queryAllLoopEdges = [g](int id, int* edges) { return g->faceAllLoopEdges(id, edges); };
    f.on_querySurfaceType = [g](int id) { return g->faceSurfaceType(id); };
    f.on_hasFacets = [g](int id) { return g->face(id) != nullptr; };
    // Answers false while parameters are withheld, in step with faceFacetNodes, which then leaves
    // the uv buffer alone.
    f.on_hasFacetParameters = [g](int id) { return g->face(id) != nullptr && !g->withholdParameters; };
    f.on_queryNumFacetNodes = [g](int id) { return g->faceNumFacetNodes(id); };
    f.on_queryFacetNodes = [g](int id, int* ids, double* xyz, double* uv, double* v) {
        return g->faceFacetNodes(id, ids, xyz, uv, v);
    };
    f.on_queryNumFacets = [g](int id) { return g->faceNumFacets(id); };
    f.on_queryFacets = [g](int id, int* facets) { return g->faceFacets(id, facets); };
    // The last argument of the hook is not used: the answer is the same whatever is passed.
    f.on_queryFacetMesh = [g](int id, int* facets, int* labels, int* count, double* normals, int) {
        return g->faceFacetMesh(id, facets, labels, count, normals);
    };
    f.on_queryFacetNodeCurvatures = [g](int id, int* ids, double* a, double* b, double* k1,
                                        double* k2, double* d1, double* d2) {
        return g->faceFacetNodeCurvatures(id, ids, a, b, k1, k2, d1, d2);
    };

    host.volume.on_queryUserId = [g](int id) { return g->volumeUserId(id); };
    host.volume.on_queryNumFaces = [g](int id) { return g->volumeNumFaces(id); };
    host.volume.on_queryFaceIds = [g](int id, int* faces) { return g->volumeFaceIds(id, faces); };
}

// ---- prepared models

namespace {

// The loop through the given vertices along the straight edges between
// consecutive ones (the edge is found in either direction).
ReferenceGeometry::LoopSpec lineLoop(const ReferenceGeometry& g, const std::vector<int>& cycle)
{
    // The edges must exist before this is called: a pair of vertices without a straight edge adds
    // nothing to the loop and so leaves a gap in it. Arcs are passed over even when they join the
    // right vertices.
    ReferenceGeometry::LoopSpec loop;
    for (size_t i = 0; i < cycle.size(); ++i) {
        const int a = cycle[i], b = cycle[(i + 1) % cycle.size()];
        for (const ReferenceGeometry::Edge& e : g.edges()) {
            if (e.arc)
                continue;
            // The first match ends the search, so of two lines between the same vertices the one
            // made earlier is used.
            if (e.v[0] == a && e.v[1] == b) {
                loop.push_back({e.id, 1});
                break;
            }
            if (e.v[0] == b && e.v[1] == a) {
                loop.push_back({e.id, -1});
                break;
            }
        }
    }
    return loop;
}

// A closed polygon of straight edges through new vertices; answers the
// vertex ids.
std::vector<int> polygon(ReferenceGeometry& g, const std::vector<std::array<double, 2>>& xy,
                         int segments)
{
    // All vertices come first, then the edges in the same order, the last one leading back to the
    // first vertex. For n corners this gives n edges of equal segment count in the plane z = 0.
    std::vector<int> v;
    for (const auto& p : xy)
        v.push_back(g.addVertex(p[0], p[1], 0.0));
    for (size_t i = 0; i < v.size(); ++i)
        g.addLine(v[i], v[(i + 1) % v.size()], segments);
    return v;
}

}  // namespace

ReferenceGeometry ReferenceGeometry::unitSquare()
{
    ReferenceGeometry g;
    const std::vector<int> v = polygon(g, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    g.addPlanarFace({lineLoop(g, v)});
    return g;
}

// Three rectangles meeting in the edge e01: one in the plane z = 0, one standing above it and one
// hanging below it in y = 0. The shared edge is walked with the senses 1, -1 and 1, so it has more
// neighbours than an ordinary surface allows.
ReferenceGeometry ReferenceGeometry::threeFacesOnOneLine()
{
    ReferenceGeometry g;
    const int v0 = g.addVertex(0, 0, 0), v1 = g.addVertex(2, 0, 0), v2 = g.addVertex(2, 3, 0),
              v3 = g.addVertex(0, 3, 0), v4 = g.addVertex(2, 0, 1), v5 = g.addVertex(0, 0, 1),
              v6 = g.addVertex(2, 0, -1), v7 = g.addVertex(0, 0, -1);
    const int e01 = g.addLine(v0, v1, 1), e12 = g.addLine(v1, v2, 1), e23 = g.addLine(v2, v3, 1),
              e30 = g.addLine(v3, v0, 1), e14 = g.addLine(v1, v4, 1), e45 = g.addLine(v4, v5, 1),
              e50 = g.addLine(v5, v0, 1), e16 = g.addLine(v1, v6, 1), e67 = g.addLine(v6, v7, 1),
              e70 = g.addLine(v7, v0, 1);
    g.addPlanarFace({{{e01, 1}, {e12, 1}, {e23, 1}, {e30, 1}}});
    g.addPlanarFace({{{e01, -1}, {e50, -1}, {e45, -1}, {e14, -1}}});
    g.addPlanarFace({{{e01, 1}, {e16, 1}, {e67, 1}, {e70, 1}}});
    return g;
}

// The rim has 20 facet points and the hole 8. Bridged together they form a polygon of 30 entries,
// which yields up to 28 facets.
ReferenceGeometry ReferenceGeometry::squarePlateWithSquareHole()
{
    ReferenceGeometry g;
    const std::vector<int> outer = polygon(g, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5);
    // The hole's edges run counter-clockwise; the loop walks them clockwise.
    const std::vector<int> hole = polygon(g, {{3, 3}, {7, 3}, {7, 7}, {3, 7}}, 2);
    g.addPlanarFace({lineLoop(g, outer), lineLoop(g, {hole[0], hole[3], hole[2], hole[1]})});
    return g;
}

// Copies of the plate with a hole, 20 apart and 10 wide, so they never touch or share an edge. A
// count of 0 gives an empty model.
ReferenceGeometry ReferenceGeometry::squarePlatesWithSquareHoles(int count)
{
    ReferenceGeometry g;
    for (int k = 0; k < count; ++k) {
        const double x = 20.0 * k;
        const std::vector<int> outer = polygon(g, {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}}, 5);
        const std::vector<int> hole = polygon(g, {{x + 3, 3}, {x + 7, 3}, {x + 7, 7}, {x + 3, 7}}, 2);
        g.addPlanarFace({lineLoop(g, outer), lineLoop(g, {hole[0], hole[3], hole[2], hole[1]})});
    }
    return g;
}

// The square is added after the plate, so the ids of the plate's vertices, edges and face are the
// same as in the model without it.
ReferenceGeometry ReferenceGeometry::squarePlateWithSquareHoleAndSquare()
{
    ReferenceGeometry g = squarePlateWithSquareHole();
    const std::vector<int> square = polygon(g, {{12, 0}, {14, 0}, {14, 2}, {12, 2}}, 2);
    g.addPlanarFace({lineLoop(g, square)});
    return g;
}

ReferenceGeometry ReferenceGeometry::plateWithCircularHole()
{
    ReferenceGeometry g;
    const std::vector<int> outer = polygon(g, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5);
    const int v = g.addVertex(7, 5, 0);
    // A closed circle of radius 2 that starts and ends in the vertex (7, 5). It runs
    // counter-clockwise, so the hole's loop uses it with the sense -1.
    const int circle = g.addArc(v, v, {5, 5, 0}, {0, 0, 1}, 2.0 * kPi, 24);
    g.addPlanarFace({lineLoop(g, outer), {{circle, -1}}});
    return g;
}

ReferenceGeometry ReferenceGeometry::hexagonalPlateWithCircularHole()
{
    ReferenceGeometry g;
    std::vector<std::array<double, 2>> corners;
    // Corners lie on a circle of radius 5 about (5, 5), 60 degrees apart and counter-clockwise,
    // which also makes each side 5 long.
    for (int k = 0; k < 6; ++k)
        corners.push_back({5.0 + 5.0 * std::cos(k * kPi / 3.0), 5.0 + 5.0 * std::sin(k * kPi / 3.0)});
    const std::vector<int> outer = polygon(g, corners, 5);
    const int v = g.addVertex(7, 5, 0);
    const int circle = g.addArc(v, v, {5, 5, 0}, {0, 0, 1}, 2.0 * kPi, 24);
    g.addPlanarFace({lineLoop(g, outer), {{circle, -1}}});
    return g;
}

// Two full circles about (5, 5), of radius 5 and 2. Neither loop has a corner: each consists of
// one closed edge with one vertex.
ReferenceGeometry ReferenceGeometry::fullAnnulus()
{
    ReferenceGeometry g;
    const int a = g.addVertex(10, 5, 0);
    const int outer = g.addArc(a, a, {5, 5, 0}, {0, 0, 1}, 2.0 * kPi, 40);
    const int b = g.addVertex(7, 5, 0);
    const int hole = g.addArc(b, b, {5, 5, 0}, {0, 0, 1}, 2.0 * kPi, 24);
    g.addPlanarFace({{{outer, 1}}, {{hole, -1}}});
    return g;
}

ReferenceGeometry ReferenceGeometry::roundDisc()
{
    ReferenceGeometry g;
    const int a = g.addVertex(10, 5, 0);
    const int circle = g.addArc(a, a, {5, 5, 0}, {0, 0, 1}, 2.0 * kPi, 40);
    g.addPlanarFace({{{circle, 1}}});
    return g;
}

// Two lines of length 10 joined by half circles of radius 1. The right arc goes from (10, 0)
// through (11, 1) to (10, 2), so all four edges are walked forward.
ReferenceGeometry ReferenceGeometry::roundEndedSlot()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(10, 0, 0);
    const int c = g.addVertex(10, 2, 0);
    const int d = g.addVertex(0, 2, 0);
    const int bottom = g.addLine(a, b, 20);
    const int right = g.addArc(b, c, {10, 1, 0}, {0, 0, 1}, kPi, 12);
    const int top = g.addLine(c, d, 20);
    const int left = g.addArc(d, a, {0, 1, 0}, {0, 0, 1}, kPi, 12);
    g.addPlanarFace({{{bottom, 1}, {right, 1}, {top, 1}, {left, 1}}});
    return g;
}

// A 4 long middle part between half circles of radius 4, with a hole of radius 1.5 about the
// centre (6, 4).
ReferenceGeometry ReferenceGeometry::stadiumWithCircularHole()
{
    ReferenceGeometry g;
    const int a = g.addVertex(4, 0, 0);
    const int b = g.addVertex(8, 0, 0);
    const int c = g.addVertex(8, 8, 0);
    const int d = g.addVertex(4, 8, 0);
    const int bottom = g.addLine(a, b, 8);
    const int right = g.addArc(b, c, {8, 4, 0}, {0, 0, 1}, kPi, 24);
    const int top = g.addLine(c, d, 8);
    const int left = g.addArc(d, a, {4, 4, 0}, {0, 0, 1}, kPi, 24);
    const int v = g.addVertex(7.5, 4, 0);
    const int hole = g.addArc(v, v, {6, 4, 0}, {0, 0, 1}, 2.0 * kPi, 24);
    g.addPlanarFace({{{bottom, 1}, {right, 1}, {top, 1}, {left, 1}}, {{hole, -1}}});
    return g;
}

ReferenceGeometry ReferenceGeometry::plateWithTwentyHoles()
{
    ReferenceGeometry g;
    const std::vector<int> outer = polygon(g, {{0, 0}, {25, 0}, {25, 20}, {0, 20}}, 10);
    std::vector<LoopSpec> loops{lineLoop(g, outer)};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) {
            // Holes of radius 1 stand 5 apart in 5 columns and 4 rows. With 16 nodes per hole and
            // 40 on the rim, the bridged polygon has 40 + 20 * 18 = 400 entries.
            const double cx = 2.5 + 5.0 * i, cy = 2.5 + 5.0 * j;
            const int v = g.addVertex(cx + 1.0, cy, 0);
            loops.push_back({{g.addArc(v, v, {cx, cy, 0}, {0, 0, 1}, 2.0 * kPi, 16), -1}});
        }
    g.addPlanarFace(loops);
    return g;
}

// The corner at (1, 1) is reflex, so this is the smallest of the prepared polygons with a concave
// rim.
ReferenceGeometry ReferenceGeometry::lShapedPlate()
{
    ReferenceGeometry g;
    const std::vector<int> v = polygon(g, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2);
    g.addPlanarFace({lineLoop(g, v)});
    return g;
}

ReferenceGeometry ReferenceGeometry::plateWithTwoSquareHoles()
{
    ReferenceGeometry g;
    const std::vector<int> outer = polygon(g, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 5);
    std::vector<LoopSpec> loops{lineLoop(g, outer)};
    for (double x : {3.0, 13.0}) {
        const std::vector<int> hole = polygon(g, {{x, 3}, {x + 4, 3}, {x + 4, 7}, {x, 7}}, 2);
        loops.push_back(lineLoop(g, {hole[0], hole[3], hole[2], hole[1]}));
    }
    g.addPlanarFace(loops);
    return g;
}

// The inner arc is made from the x axis to the y axis like the outer one, so both run the same way
// round; the loop has to walk it backwards to close.
ReferenceGeometry ReferenceGeometry::quarterAnnulus()
{
    ReferenceGeometry g;
    const int a = g.addVertex(1, 0, 0);
    const int b = g.addVertex(2, 0, 0);
    const int c = g.addVertex(0, 2, 0);
    const int d = g.addVertex(0, 1, 0);
    const int bottom = g.addLine(a, b, 2);
    const int outer = g.addArc(b, c, {0, 0, 0}, {0, 0, 1}, 0.5 * kPi, 12);
    const int side = g.addLine(c, d, 2);
    const int inner = g.addArc(a, d, {0, 0, 0}, {0, 0, 1}, 0.5 * kPi, 8);
    g.addPlanarFace({{{bottom, 1}, {outer, 1}, {side, 1}, {inner, -1}}});
    return g;
}

// Scales everything that is a length: points, centres, radii and (u, v). Directions, sweeps and
// the slope are ratios or angles and stay as they are. The stored points of edges and faces are
// copies of the nodes, so each copy has to be scaled too. Values in the lie tables are carried
// over unscaled.
ReferenceGeometry ReferenceGeometry::scaled(double factor) const
{
    ReferenceGeometry g = *this;
    auto times = [factor](Point3& p) {
        for (double& x : p)
            x *= factor;
    };
    for (Vertex& v : g.m_zVertices)
        times(v.p);
    for (Point3& p : g.m_zNodes)
        times(p);
    for (Edge& e : g.m_zEdges) {
        times(e.centre);
        e.radius *= factor;
        for (Point3& p : e.points)
            times(p);
    }
    for (Face& f : g.m_zFaces) {
        times(f.origin);
        f.radius *= factor;
        for (Point3& p : f.xyz)
            times(p);
        for (std::array<double, 2>& uv : f.uv) {
            uv[0] *= factor;
            uv[1] *= factor;
        }
    }
    return g;
}

// Changes (u, v) alone, which breaks the agreement between parameters and lengths on purpose of
// the caller's test; positions, edges and facets stay the same.
ReferenceGeometry ReferenceGeometry::withParametersScaled(double factor) const
{
    ReferenceGeometry g = *this;
    for (Face& f : g.m_zFaces)
        for (std::array<double, 2>& uv : f.uv) {
            uv[0] *= factor;
            uv[1] *= factor;
        }
    return g;
}

ReferenceGeometry ReferenceGeometry::planarPolygon(const std::vector<std::array<double, 2>>& corners, int segments)
{
    ReferenceGeometry g;
    const std::vector<int> v = polygon(g, corners, segments);
    g.addPlanarFace({lineLoop(g, v)});
    return g;
}

// Two 2 x 2 squares that meet only in the point c = (2, 2). The single loop passes c twice, so its
// 32 entries name 31 different nodes.
ReferenceGeometry ReferenceGeometry::touchingLoopPlate()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(2, 0, 0), c = g.addVertex(2, 2, 0), d = g.addVertex(4, 2, 0);
    const int e = g.addVertex(4, 4, 0), f = g.addVertex(2, 4, 0), h = g.addVertex(0, 2, 0);
    const int ab = g.addLine(a, b, 4), bc = g.addLine(b, c, 4), cd = g.addLine(c, d, 4), de = g.addLine(d, e, 4);
    const int ef = g.addLine(e, f, 4), fc = g.addLine(f, c, 4), ch = g.addLine(c, h, 4), ha = g.addLine(h, a, 4);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {de, 1}, {ef, 1}, {fc, 1}, {ch, 1}, {ha, 1}}});
    return g;
}

// The edge de is walked down and straight back up, cutting a slit from the middle of the top side
// to (2, 2). Its nodes lie on both sides of the slit without being doubled: 28 loop entries name
// 24 nodes.
ReferenceGeometry ReferenceGeometry::slitSquare()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(4, 0, 0), c = g.addVertex(4, 4, 0), d = g.addVertex(2, 4, 0);
    const int e = g.addVertex(2, 2, 0), f = g.addVertex(0, 4, 0);
    const int ab = g.addLine(a, b, 4), bc = g.addLine(b, c, 4), cd = g.addLine(c, d, 4), de = g.addLine(d, e, 4);
    const int df = g.addLine(d, f, 4), fa = g.addLine(f, a, 4);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {de, 1}, {de, -1}, {df, 1}, {fa, 1}}});
    return g;
}

// A diamond-shaped hole, walked clockwise, that touches the rim in the vertex b. Both loops pass
// b, yet the face lists it once: 20 rim nodes and 16 hole nodes make 35.
ReferenceGeometry ReferenceGeometry::touchingHoleSquare()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(2, 0, 0), c = g.addVertex(4, 0, 0), d = g.addVertex(4, 4, 0);
    const int e = g.addVertex(0, 4, 0), p = g.addVertex(3, 1, 0), q = g.addVertex(2, 2, 0), r = g.addVertex(1, 1, 0);
    const int ab = g.addLine(a, b, 4), bc = g.addLine(b, c, 4), cd = g.addLine(c, d, 4), de = g.addLine(d, e, 4);
    const int ea = g.addLine(e, a, 4);
    const int br = g.addLine(b, r, 4), rq = g.addLine(r, q, 4), qp = g.addLine(q, p, 4), pb = g.addLine(p, b, 4);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {de, 1}, {ea, 1}}, {{br, 1}, {rq, 1}, {qp, 1}, {pb, 1}}});
    return g;
}

// Both faces use the edge be, the first forward and the second backward, so they share its 5 nodes
// and have the same orientation.
ReferenceGeometry ReferenceGeometry::rectanglesOnACommonEdge()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(2, 0, 0), e = g.addVertex(2, 1, 0), f = g.addVertex(0, 1, 0);
    const int c = g.addVertex(4, 0, 0), d = g.addVertex(4, 1, 0);
    const int ab = g.addLine(a, b, 4), be = g.addLine(b, e, 4), ef = g.addLine(e, f, 4), fa = g.addLine(f, a, 4);
    const int bc = g.addLine(b, c, 4), cd = g.addLine(c, d, 4), de = g.addLine(d, e, 4);
    g.addPlanarFace({{{ab, 1}, {be, 1}, {ef, 1}, {fa, 1}}});
    g.addPlanarFace({{{bc, 1}, {cd, 1}, {de, 1}, {be, -1}}});
    return g;
}

// Builds several planar faces from one list of points, each face a cycle of indices into it
// counted from 0. An index out of range throws. Faces that name the same two neighbouring points
// share the edge between them.
ReferenceGeometry ReferenceGeometry::planarFaceSet(const std::vector<std::array<double, 2>>& points,
                                                   const std::vector<std::vector<int>>& faces, int segments)
{
    ReferenceGeometry g;
    std::vector<int> v;
    for (const auto& p : points)
        v.push_back(g.addVertex(p[0], p[1], 0.0));
    std::map<std::pair<int, int>, int> lines;
    for (const std::vector<int>& cycle : faces) {
        LoopSpec loop;
        for (size_t i = 0; i < cycle.size(); ++i) {
            const int a = cycle[i], b = cycle[(i + 1) % cycle.size()];
            // Ordering the pair makes the key the same from either side. For the faces {0, 1, 2}
            // and {2, 1, 3}, both look up (1, 2).
            const auto key = std::minmax(a, b);
            auto found = lines.find(key);
            if (found == lines.end())
                found = lines.emplace(key, g.addLine(v.at(static_cast<size_t>(a)), v.at(static_cast<size_t>(b)), segments)).first;
            // Whoever met the edge first fixed its direction. In that example it was made from 1
            // to 2, so the first face uses it with sense 1 and the second with -1.
            const Edge* e = g.edge(found->second);
            loop.push_back({found->second, e->v[0] == v.at(static_cast<size_t>(a)) ? 1 : -1});
        }
        g.addPlanarFace({loop});
    }
    return g;
}

// Squares stand 2 apart with a gap of 1, so nothing is shared: each face has 4 vertices and 4
// edges of its own.
ReferenceGeometry ReferenceGeometry::separateUnitSquares(int count, int segments)
{
    ReferenceGeometry g;
    for (int k = 0; k < count; ++k) {
        const double x = 2.0 * k;
        const int a = g.addVertex(x, 0, 0);
        const int b = g.addVertex(x + 1, 0, 0);
        const int c = g.addVertex(x + 1, 1, 0);
        const int d = g.addVertex(x, 1, 0);
        const int ab = g.addLine(a, b, segments);
        const int bc = g.addLine(b, c, segments);
        const int cd = g.addLine(c, d, segments);
        const int da = g.addLine(d, a, segments);
        g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}});
    }
    return g;
}

ReferenceGeometry ReferenceGeometry::weldRowSquare()
{
    return planarPolygon({{0, 0}, {12, 0}, {12, 12}, {0, 12}}, 6);
}

ReferenceGeometry ReferenceGeometry::cylinderSide()
{
    ReferenceGeometry g;
    g.addCylinderSide(0, 0, 0, 1.0, 2.0, 16, 4);
    return g;
}

ReferenceGeometry ReferenceGeometry::coneSide(double bottomRadius, double topRadius, double height)
{
    ReferenceGeometry g;
    g.addConeSide(0, 0, 0, bottomRadius, topRadius, height, 32, 4);
    return g;
}

// Each side after the first is built on the top circle of the one below, so the two share that
// edge, its vertex and its nodes. A count below 1 still gives one side.
ReferenceGeometry ReferenceGeometry::stackedCylinderSides(int count)
{
    ReferenceGeometry g;
    int rim = 0;
    for (int k = 0; k < std::max(count, 1); ++k) {
        g.addCylinderSide(0, 0, 2.0 * k, 1.0, 2.0, 16, 4, false, rim);
        // Index 2 of the loop is the top circle, by the order addRevolvedSide lays down.
        rim = g.faces().back().loops.front().edges[2];
    }
    return g;
}

ReferenceGeometry ReferenceGeometry::cylinderSideClosedFacets()
{
    ReferenceGeometry g;
    g.addCylinderSide(0, 0, 0, 1.0, 2.0, 16, 4, true);
    return g;
}

// A closed cylinder whose side is split into two halves, so no face has a seam. The rim is made as
// two half arcs at each end, and the two side lines are shared by both halves.
ReferenceGeometry ReferenceGeometry::cylinderVolume()
{
    ReferenceGeometry g;
    const double radius = 1.0, height = 2.0;
    const int around = 8, up = 4;
    const int b0 = g.addVertex(radius, 0, 0), bpi = g.addVertex(-radius, 0, 0);
    const int t0 = g.addVertex(radius, 0, height), tpi = g.addVertex(-radius, 0, height);
    const int bottom1 = g.addArc(b0, bpi, {0, 0, 0}, {0, 0, 1}, kPi, around);
    const int bottom2 = g.addArc(bpi, b0, {0, 0, 0}, {0, 0, 1}, kPi, around);
    const int top1 = g.addArc(t0, tpi, {0, 0, height}, {0, 0, 1}, kPi, around);
    const int top2 = g.addArc(tpi, t0, {0, 0, height}, {0, 0, 1}, kPi, around);
    const int side0 = g.addLine(b0, t0, up);
    const int sidePi = g.addLine(bpi, tpi, up);
    std::vector<int> faces;
    // The first half has side0 at its start and sidePi at its end; for the second half they swap
    // places. Passing them in the wrong order would tie the grid to nodes on the opposite side.
    faces.push_back(g.addCylinderPatchOnEdges(bottom1, sidePi, top1, side0, 0, 0, 0, radius, height, 0.0, kPi));
    faces.push_back(g.addCylinderPatchOnEdges(bottom2, side0, top2, sidePi, 0, 0, 0, radius, height, kPi, 2.0 * kPi));
    // The discs, counter-clockwise seen from outside.
    faces.push_back(g.addPlanarFace({{{bottom2, -1}, {bottom1, -1}}}));
    faces.push_back(g.addPlanarFace({{{top1, 1}, {top2, 1}}}));
    g.addVolume(faces);
    return g;
}

// A 2 x 3 x 4 box whose edges carry 2, 3 and 4 segments, so every edge segment is 1 long. The
// corner v[i][j][k] lies at the far end of x, y or z where its index is 1.
ReferenceGeometry ReferenceGeometry::boxVolume()
{
    ReferenceGeometry g;
    const double a = 2, b = 3, c = 4;
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i * a, j * b, k * c);
    // All 12 edges are made before the faces, because lineLoop only finds existing ones.
    // Neighbouring faces then pick up the same edge with opposite senses.
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[0][j][k], v[1][j][k], 2);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[i][0][k], v[i][1][k], 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[i][j][0], v[i][j][1], 4);
    // Each face counter-clockwise seen from outside.
    const std::vector<std::vector<int>> cycles = {
        {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]},  // z = 0
        {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},  // z = c
        {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]},  // y = 0
        {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},  // y = b
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]},  // x = 0
        {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},  // x = a
    };
    std::vector<int> faces;
    for (const std::vector<int>& cycle : cycles)
        faces.push_back(g.addPlanarFace({lineLoop(g, cycle)}));
    g.addVolume(faces);
    return g;
}

// The flags follow the order of the cycles below: bottom, top, then the four walls together.
ReferenceGeometry ReferenceGeometry::boxVolumeWith(bool source, bool target, bool walls)
{
    return boxVolumeWithFaces({source, target, walls, walls, walls, walls});
}

// The box with chosen faces left out. All 8 vertices and 12 edges are made either way, so their
// ids don't depend on the choice, while face ids count only the faces that were built. With all
// six chosen, the result equals boxVolume.
ReferenceGeometry ReferenceGeometry::boxVolumeWithFaces(const std::array<bool, 6>& chosen)
{
    ReferenceGeometry g;
    const double a = 2, b = 3, c = 4;
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i * a, j * b, k * c);
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[0][j][k], v[1][j][k], 2);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[i][0][k], v[i][1][k], 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[i][j][0], v[i][j][1], 4);
    // Each face counter-clockwise seen from outside, as in boxVolume.
    const std::vector<std::vector<int>> cycles = {
        {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]},  // z = 0
        {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},  // z = c
        {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]},  // y = 0
        {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},  // y = b
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]},  // x = 0
        {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},  // x = a
    };
    std::vector<int> faces;
    for (size_t i = 0; i < cycles.size(); ++i)
        if (chosen[i])
            faces.push_back(g.addPlanarFace({lineLoop(g, cycles[i])}));
    g.addVolume(faces);
    return g;
}

// The box without its wall at x = a, with the corner at (a, 0, c) moved by lean along x. That
// corner stays in the planes of the top and the y = 0 side, but would pull the left-out wall out
// of its plane.
ReferenceGeometry ReferenceGeometry::leaningBoxWithoutWall(double lean)
{
    ReferenceGeometry g;
    const double a = 2, b = 3, c = 4;
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i * a + (i == 1 && j == 0 && k == 1 ? lean : 0.0), j * b, k * c);
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[0][j][k], v[1][j][k], 2);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[i][0][k], v[i][1][k], 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[i][j][0], v[i][j][1], 4);
    // The cycles of boxVolumeWithFaces; each stays in one plane.
    const std::vector<std::vector<int>> cycles = {
        {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]},  // z = 0
        {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},  // z = c
        {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]},  // y = 0
        {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},  // y = b
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]},  // x = 0
    };
    std::vector<int> faces;
    for (const std::vector<int>& cycle : cycles)
        faces.push_back(g.addPlanarFace({lineLoop(g, cycle)}));
    g.addVolume(faces);
    return g;
}

// Flattens a face into plain arrays: 3 coordinates and 2 parameters per node, 3 corners per facet.
// The corners are node ids, to be looked up in ids, not positions.
FaceArrays arraysOf(const ReferenceGeometry::Face& f)
{
    FaceArrays a;
    a.ids = f.nodes;
    for (const auto& p : f.xyz)
        a.xyz.insert(a.xyz.end(), p.begin(), p.end());
    for (const auto& p : f.uv)
        a.uv.insert(a.uv.end(), p.begin(), p.end());
    for (const auto& t : f.facets)
        a.tris.insert(a.tris.end(), t.begin(), t.end());
    return a;
}

}  // namespace qorhost

namespace qorhost {

// A parallelogram spanned by the sides a and b, with a regular grid of nodes inside, unlike
// addPlanarFace, which uses rim nodes only. For (u, v) to be true plane coordinates, a and b must
// be perpendicular, because each is measured along its own axis.
int ReferenceGeometry::addPlanarGridFace(const Point3& origin, const Point3& a, const Point3& b, int nu, int nv)
{
    // At least two cells each way, so that there is always an interior node.
    nu = std::max(2, nu);
    nv = std::max(2, nv);
    const int v00 = addVertex(origin[0], origin[1], origin[2]);
    const Point3 pa = add(origin, a), pab = add(pa, b), pb = add(origin, b);
    const int v10 = addVertex(pa[0], pa[1], pa[2]);
    const int v11 = addVertex(pab[0], pab[1], pab[2]);
    const int v01 = addVertex(pb[0], pb[1], pb[2]);
    const int e0 = addLine(v00, v10, nu);
    const int e1 = addLine(v10, v11, nv);
    const int e2 = addLine(v11, v01, nu);
    const int e3 = addLine(v01, v00, nv);

    Face f;
    f.id = 301 + static_cast<int>(m_zFaces.size());
    f.origin = origin;
    f.axis1 = unit(a);
    f.axis2 = unit(b);
    const Point3 n = unit(cross(a, b));
    Loop l;
    l.id = m_iNextLoopId++;
    // The four edges are made head to tail round the face, so all are walked forward.
    l.edges = {e0, e1, e2, e3};
    l.senses = {1, 1, 1, 1};
    f.loops.push_back(l);

    const size_t cols = static_cast<size_t>(nu) + 1, rows = static_cast<size_t>(nv) + 1;
    std::vector<int> grid(cols * rows);
    for (size_t j = 0; j < rows; ++j) {
        for (size_t i = 0; i < cols; ++i) {
            int id;
            // The third and fourth edges run against the grid's directions, hence their reversed
            // indices. In corners two edges would fit; they hold the same node there.
            if (j == 0)
                id = edge(e0)->nodes[i];
            else if (i == cols - 1)
                id = edge(e1)->nodes[j];
            else if (j == rows - 1)
                id = edge(e2)->nodes[cols - 1 - i];
            else if (i == 0)
                id = edge(e3)->nodes[rows - 1 - j];
            else {
                // Shifted by at most a quarter cell, so the cells stay convex.
                const double s = (static_cast<double>(i) + 0.25 * std::sin(1.7 * i + 2.3 * j)) / nu;
                // The shift is computed, not random, so each run gives the same grid. With 8 by 6
                // cells, the node (1, 1) lands at s = 0.101 and t = 0.142 instead of 0.125 and
                // 0.167.
                const double t = (static_cast<double>(j) + 0.25 * std::cos(0.9 * i + 1.3 * j)) / nv;
                id = newNode(add(origin, add(scale(a, s), scale(b, t))));
            }
            grid[j * cols + i] = id;
            const Point3 p = *node(id);
            const Point3 d = sub(p, origin);
            f.nodes.push_back(id);
            f.xyz.push_back(p);
            f.uv.push_back({dot(d, f.axis1), dot(d, f.axis2)});
            f.normals.push_back(n);
        }
    }
    for (size_t j = 0; j + 1 < rows; ++j) {
        for (size_t i = 0; i + 1 < cols; ++i) {
            const int p00 = grid[j * cols + i], p10 = grid[j * cols + i + 1];
            const int p11 = grid[(j + 1) * cols + i + 1], p01 = grid[(j + 1) * cols + i];
            // The diagonal alternates like a chessboard, so the facets have no common slant. Both
            // ways keep the corners counter-clockwise about the normal.
            if ((i + j) % 2 == 0) {
                f.facets.push_back({p00, p10, p11});
                f.facets.push_back({p00, p11, p01});
            } else {
                f.facets.push_back({p00, p10, p01});
                f.facets.push_back({p10, p11, p01});
            }
        }
    }
    m_zFaces.push_back(f);
    return f.id;
}

// A sheet whose section bends up by angle with radius r1 and back by the same angle with radius
// r2, drawn out along y by width. For radii 2 and 1 and 60 degrees, the section goes from (0, 0)
// over (1.732, 1) to (2.598, 1.5) in x and z, and is level at both ends.
int ReferenceGeometry::addSCurveSheet(double r1, double r2, double angle, double width, int segments, int rows)
{
    segments = std::max(1, segments);
    rows = std::max(1, rows);
    const double s = std::sin(angle), c = std::cos(angle);
    // Section points: start, the joint of the arcs, the end.
    const Point3 p0{0, 0, 0}, p1{r1 * s, 0, r1 * (1 - c)}, p2{(r1 + r2) * s, 0, (r1 + r2) * (1 - c)};
    // The first centre lies above the sheet and the second below. Both lie on one line with the
    // joint, so the arcs meet without a kink. That is also why the arcs turn about opposite
    // normals.
    const Point3 c1{0, 0, r1}, c2{p1[0] + r2 * s, 0, p1[2] - r2 * c};
    const Point3 up{0, width, 0};
    const int a0 = addVertex(p0[0], p0[1], p0[2]), a1 = addVertex(p1[0], p1[1], p1[2]);
    const int a2 = addVertex(p2[0], p2[1], p2[2]);
    const int b0 = addVertex(p0[0], width, p0[2]), b1 = addVertex(p1[0], width, p1[2]);
    const int b2 = addVertex(p2[0], width, p2[2]);
    const int arcA1 = addArc(a0, a1, c1, {0, -1, 0}, angle, segments);
    const int arcA2 = addArc(a1, a2, c2, {0, 1, 0}, angle, segments);
    const int arcB1 = addArc(b0, b1, add(c1, up), {0, -1, 0}, angle, segments);
    const int arcB2 = addArc(b1, b2, add(c2, up), {0, 1, 0}, angle, segments);
    const int end0 = addLine(a0, b0, rows);
    const int end2 = addLine(a2, b2, rows);

    Face f;
    f.id = 301 + static_cast<int>(m_zFaces.size());
    f.origin = p0;
    f.axis1 = {1, 0, 0};
    f.axis2 = {0, 1, 0};
    Loop l;
    l.id = m_iNextLoopId++;
    // Along the section at y = 0, up the far end, back along the section at full width, and down
    // the start.
    l.edges = {arcA1, arcA2, end2, arcB2, arcB1, end0};
    l.senses = {1, 1, 1, -1, -1, -1};
    f.loops.push_back(l);

    // Column i runs along the section (0 .. 2 segments), row j along y.
    // Every row takes its section points from the edges at y = 0, so all
    // nodes of a column lie on one ruling line.
    const size_t cols = 2 * static_cast<size_t>(segments) + 1, nrows = static_cast<size_t>(rows) + 1;
    const size_t seg = static_cast<size_t>(segments);
    // The joint column belongs to both arcs; it is read from the first, whose last point is the
    // shared vertex.
    auto sectionPoint = [&](size_t i) {
        return i <= seg ? edge(arcA1)->points[i] : edge(arcA2)->points[i - seg];
    };
    std::vector<int> grid(cols * nrows);
    for (size_t j = 0; j < nrows; ++j) {
        const double y = width * static_cast<double>(j) / rows;
        for (size_t i = 0; i < cols; ++i) {
            int id;
            if (j == 0)
                id = i <= seg ? edge(arcA1)->nodes[i] : edge(arcA2)->nodes[i - seg];
            else if (j == nrows - 1)
                id = i <= seg ? edge(arcB1)->nodes[i] : edge(arcB2)->nodes[i - seg];
            else if (i == 0)
                id = edge(end0)->nodes[j];
            else if (i == cols - 1)
                id = edge(end2)->nodes[j];
            else {
                const Point3 q = sectionPoint(i);
                id = newNode({q[0], y, q[2]});
            }
            grid[j * cols + i] = id;
            // Tangent angle of the section and arc length along it.
            const double t = i <= seg ? angle * static_cast<double>(i) / segments
                                      : angle * (1.0 - static_cast<double>(i - seg) / segments);
            // u is the length walked along the section, so the sheet unrolls without distortion.
            // With radii 2 and 1, 60 degrees and 6 segments, the joint column has u = 2.094 and
            // the last one 3.142.
            const double u = i <= seg ? r1 * angle * static_cast<double>(i) / segments
                                      : r1 * angle + r2 * angle * static_cast<double>(i - seg) / segments;
            f.nodes.push_back(id);
            f.xyz.push_back(*node(id));
            f.uv.push_back({u, y});
            // Perpendicular to the section's tangent (cos t, sin t) and always on the upper side,
            // also where the bend changes direction. The facets below run counter-clockwise about
            // it.
            f.normals.push_back({-std::sin(t), 0.0, std::cos(t)});
        }
    }
    for (size_t j = 0; j + 1 < nrows; ++j) {
        for (size_t i = 0; i + 1 < cols; ++i) {
            const int p00 = grid[j * cols + i], p10 = grid[j * cols + i + 1];
            const int p11 = grid[(j + 1) * cols + i + 1], p01 = grid[(j + 1) * cols + i];
            f.facets.push_back({p00, p10, p11});
            f.facets.push_back({p00, p11, p01});
        }
    }
    m_zFaces.push_back(f);
    return f.id;
}

// A 4 x 3 plate in a tilted plane away from the origin, with cells about 0.5 wide. No coordinate
// is constant on it.
ReferenceGeometry ReferenceGeometry::planarGridPlate()
{
    ReferenceGeometry g;
    // Axes (1, 1, 0) / sqrt 2 and (-1, 1, 2) / sqrt 6, scaled to 4 and 3.
    const double s2 = std::sqrt(2.0), s6 = std::sqrt(6.0);
    g.addPlanarGridFace({1, 2, 3}, {4 / s2, 4 / s2, 0}, {-3 / s6, 3 / s6, 6 / s6}, 8, 6);
    return g;
}

ReferenceGeometry ReferenceGeometry::sCurveSheet()
{
    ReferenceGeometry g;
    g.addSCurveSheet(2.0, 1.0, kPi / 3.0, 3.0, 6, 5);
    return g;
}

// Copies and moves go member by member. Hooks installed from one model keep pointing to that
// object, so a copy or a moved-to model has to be installed again to be the one that answers.
ReferenceGeometry::ReferenceGeometry() = default;
ReferenceGeometry::ReferenceGeometry(const ReferenceGeometry&) = default;
ReferenceGeometry::ReferenceGeometry(ReferenceGeometry&&) noexcept = default;
ReferenceGeometry& ReferenceGeometry::operator=(const ReferenceGeometry&) = default;
ReferenceGeometry& ReferenceGeometry::operator=(ReferenceGeometry&&) noexcept = default;
ReferenceGeometry::~ReferenceGeometry() = default;

}  // namespace qorhost
