// The remesh core on CGAL's isotropic remeshing (Polygon Mesh Processing).
//
// A patch is the set of faces of one tag.  Every patch is remeshed towards its
// own size in one surface mesh, so patch borders stay conforming: the edges
// between patches, boundary and non-manifold edges, input feature edges and
// sharp edges inside a patch are constrained (split and collapsed only along
// themselves), and tagged vertices, polyline corners and the vertices of
// frozen patches never move.  New vertices are projected onto the input faces
// of their own patch.
#include "PxbRemeshCore.h"

#include <CGAL/AABB_segment_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/remesh.h>
#include <CGAL/Polygon_mesh_processing/tangential_relaxation.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace pxb {
namespace remesh {

namespace {

// This kernel answers predicates such as orientation and do_intersect exactly, but rounds the
// points it constructs (midpoints, centroids, split points). Tests that compare constructed points
// with a line or a plane therefore need a tolerance.
typedef CGAL::Exact_predicates_inexact_constructions_kernel K;
typedef K::Point_3 Point;
typedef K::Vector_3 Vector;
typedef K::Triangle_3 Triangle;
typedef K::Segment_3 Segment;
typedef CGAL::Surface_mesh<Point> Mesh;
typedef Mesh::Vertex_index VertexIndex;
typedef Mesh::Face_index FaceIndex;
typedef Mesh::Edge_index EdgeIndex;
typedef Mesh::Halfedge_index HalfedgeIndex;
namespace PMP = CGAL::Polygon_mesh_processing;

// The tree primitives refer to triangles and segments by iterator, so the vectors behind a tree
// must be complete before it is built and must neither grow nor die while it is queried.
typedef std::vector<Triangle>::const_iterator TriangleIterator;
typedef CGAL::AABB_triangle_primitive<K, TriangleIterator> TrianglePrimitive;
typedef CGAL::AABB_tree<CGAL::AABB_traits<K, TrianglePrimitive>> TriangleTree;
typedef std::vector<Segment>::const_iterator SegmentIterator;
typedef CGAL::AABB_segment_primitive<K, SegmentIterator> SegmentPrimitive;
typedef CGAL::AABB_tree<CGAL::AABB_traits<K, SegmentPrimitive>> SegmentTree;

constexpr double kPi = 3.14159265358979323846;
// Marks a missing vertex, face or output number; indices are 32 bits wide so that two of them fit
// into one edge key.
constexpr uint32_t kNoIndex = 0xffffffffu;
// A polyline vertex where the line turns by more than this is a corner.
constexpr double kCornerTurnDegrees = 30.0;
// Most intersections recorded on an output.
constexpr std::size_t kMaxIntersections = 1000;

// Undirected key with the smaller index in the high half: (7, 3) and (3, 7) both give 3 << 32 | 7.
// Code below takes the ends back out with a shift and a mask, and then relies on the first end
// being the smaller.
inline uint64_t edgeKey(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

inline Point toPoint(const double p[3]) { return Point(p[0], p[1], p[2]); }

// Corners are positions in the input vertex vector, not the ids of the store; the tag names the
// patch.
struct Tri {
    uint32_t v[3];
    unsigned tag;
};

// How each undirected input edge is used.
struct EdgeUse {
    // Counts all faces on the edge, while face and forward keep just the first two. A count of
    // three or more therefore marks a non-manifold edge whose further faces are not listed here.
    uint32_t count = 0;
    uint32_t face[2] = {kNoIndex, kNoIndex};
    bool forward[2] = {false, false};  // traversed from the smaller vertex index
    bool special = false;              // constrained for the remesher
    int featureTag = -1;               // tag of the input feature edge here
    // Zero for an ordinary edge inside a patch. Elsewhere values are only compared for equality,
    // to see whether a line goes on unchanged through a vertex.
    uint64_t kind = 0;                 // what kind of line the edge belongs to
};

// Undirected edges, sorted by key, with their uses.
struct EdgeTable {
    // Parallel to uses and ascending, which the binary search in find needs.
    std::vector<uint64_t> keys;
    std::vector<EdgeUse> uses;

    // Returns null for a pair that is no face side. The pointer's offset from uses.data() is the
    // edge's position, and callers use it to index other per-edge arrays, so uses must not grow
    // after it is filled.
    EdgeUse* find(uint64_t key)
    {
        auto it = std::lower_bound(keys.begin(), keys.end(), key);
        return it != keys.end() && *it == key ? &uses[std::size_t(it - keys.begin())] : nullptr;
    }
};

// The settings that hold for one tag once the controls are applied. The size bounds are clamped
// from below by minimumSize, and pointsAroundCircle of 0 switches the curvature bound off.
struct Patch {
    double size = 0.0;
    double minimumSize = 0.0;
    double pointsAroundCircle = 0.0;
    bool frozen = false;
};

// Writes the tags in ascending order and stops after ten: twelve tags 1 to 12 read "1 2 3 4 5 6 7
// 8 9 10 ...". This keeps messages short on models with many faces.
std::string tagList(const std::set<int>& tags)
{
    std::string text;
    std::size_t n = 0;
    for (int t : tags) {
        if (n++ == 10) {
            text += " ...";
            break;
        }
        text += (text.empty() ? "" : " ") + std::to_string(t);
    }
    return text;
}

double angleBetween(const Vector& a, const Vector& b)
{
    const double la = std::sqrt(a.squared_length()), lb = std::sqrt(b.squared_length());
    // A zero vector has no direction. Answering 0 means that a face without area is not taken for
    // a sharp fold and adds no curvature.
    if (la <= 0.0 || lb <= 0.0)
        return 0.0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN, so
    // it is clamped first.
    const double c = std::max(-1.0, std::min(1.0, (a * b) / (la * lb)));
    return std::acos(c);
}

// Orientation visitor: remembers where duplicated points come from and which
// polygons the soup orienter reversed.
struct SoupVisitor : public PMP::Default_orientation_visitor {
    // Both pointers must be set before the orienter runs. Being pointers, they let a copy of the
    // visitor still write into the caller's vectors.
    std::vector<std::pair<std::size_t, std::size_t>>* duplicates = nullptr;
    std::vector<char>* reversed = nullptr;
    void duplicated_vertex(std::size_t from, std::size_t to) { duplicates->emplace_back(from, to); }
    // Toggled rather than set, so a polygon that is reversed twice counts as unchanged.
    void polygon_orientation_reversed(std::size_t polygon) { (*reversed)[polygon] ^= 1; }
};

// Projects a vertex onto the input faces of its own patch.
struct PatchProjector {
    // The projector holds only references to the mesh and the trees, so it follows the mesh as it
    // changes, and both must outlive it.
    const Mesh* mesh;
    Mesh::Property_map<FaceIndex, unsigned> tags;
    const std::map<unsigned, std::unique_ptr<TriangleTree>>* trees;

    Point operator()(VertexIndex v) const
    {
        const Point& p = mesh->point(v);
        // The first real face around the vertex decides the patch; border halfedges carry the null
        // face and are skipped. On a line between two patches this picks one of them.
        for (HalfedgeIndex h : CGAL::halfedges_around_target(mesh->halfedge(v), *mesh)) {
            const FaceIndex f = mesh->face(h);
            if (f == Mesh::null_face())
                continue;
            // Frozen patches get no tree, so a vertex whose first face is frozen keeps its
            // position.
            auto it = trees->find(tags[f]);
            if (it == trees->end() || !it->second)
                return p;
            return it->second->closest_point(p);
        }
        return p;
    }
};

// Finds intersecting pairs of output triangles (faces sharing a corner or an
// edge count only when they cross away from it or fold onto each other).
void findIntersections(const std::vector<OutputVertex>& vertices, const std::vector<OutputFace>& faces,
                       std::vector<Intersection>& found, std::set<int>& tags)
{
    // The box carries its face index because the sweep may reorder the boxes, after which their
    // place in the vector says nothing about the face.
    typedef CGAL::Box_intersection_d::Box_with_info_d<double, 3, std::size_t> Box;
    std::vector<Triangle> triangles;
    std::vector<Box> boxes;
    triangles.reserve(faces.size());
    boxes.reserve(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const OutputFace& f = faces[i];
        triangles.emplace_back(toPoint(vertices[f.vertexIds[0]].xyz), toPoint(vertices[f.vertexIds[1]].xyz),
                               toPoint(vertices[f.vertexIds[2]].xyz));
        boxes.emplace_back(triangles.back().bbox(), i);
    }
    auto record = [&](std::size_t a, int k, std::size_t b, const Point& p) {
        // The cap also stops the collection of tags, so on a badly tangled mesh the reported tags
        // are those of the recorded intersections only.
        if (found.size() >= kMaxIntersections)
            return;
        // The edge is coded as three times the triangle plus the side: side 2 of triangle 5 gives
        // 17, and 17 / 3 and 17 % 3 give them back. The last value is the triangle that the edge
        // runs into.
        found.push_back({{p.x(), p.y(), p.z()}, unsigned(3 * a + unsigned(k)), unsigned(b)});
        tags.insert(int(faces[a].tag));
        tags.insert(int(faces[b].tag));
    };
    // An edge of triangle a that crosses triangle b, with a crossing point.
    auto edgeCrossing = [&](std::size_t a, std::size_t b, const std::array<bool, 3>& skipCorner, int& edge,
                            Point& where) {
        for (int k = 0; k < 3; ++k) {
            if (skipCorner[k] && skipCorner[(k + 1) % 3])
                continue;  // the shared edge itself
            const Segment s(triangles[a].vertex(k), triangles[a].vertex((k + 1) % 3));
            if (!CGAL::do_intersect(s, triangles[b]))
                continue;
            // A segment from a shared corner touches b there: not a crossing
            // unless it runs into b's inside.
            if (skipCorner[k] || skipCorner[(k + 1) % 3]) {
                // Just one end of the side is shared at this point, so the other end alone tells
                // whether the side leaves the plane of b.
                const Point& shared = skipCorner[k] ? s.source() : s.target();
                const Point& other = skipCorner[k] ? s.target() : s.source();
                const Triangle& t = triangles[b];
                if (CGAL::orientation(t.vertex(0), t.vertex(1), t.vertex(2), other) != CGAL::COPLANAR)
                    continue;  // leaves b's plane at the shared corner
                // Coplanar: crosses when it enters the triangle (checked on a point near the corner).
                const Point near = shared + 1e-6 * (other - shared);
                if (!CGAL::do_intersect(near, t))
                    continue;
            }
            edge = k;
            // The intersection is a point when the side pierces b and a segment when it lies in
            // b's plane, in which case the middle of the overlap is taken. The middle of the side
            // is set first as a fallback, so that a location exists in every case.
            auto x = CGAL::intersection(s, triangles[b]);
            where = CGAL::midpoint(s.source(), s.target());
            if (x) {
                if (const Point* p = boost::get<Point>(&*x))
                    where = *p;
                else if (const Segment* q = boost::get<Segment>(&*x))
                    where = CGAL::midpoint(q->source(), q->target());
            }
            return true;
        }
        return false;
    };
    auto test = [&](const Box& ba, const Box& bb) {
        if (found.size() >= kMaxIntersections)
            return;
        // Ordering the pair by face index makes the report independent of which box the sweep
        // hands over first.
        std::size_t a = ba.info(), b = bb.info();
        if (a > b)
            std::swap(a, b);
        const OutputFace& fa = faces[a];
        const OutputFace& fb = faces[b];
        // Corners are matched by output vertex number, not by position. This relies on the output
        // having been welded, since unwelded copies would look like touching strangers.
        std::array<bool, 3> sharedA{false, false, false}, sharedB{false, false, false};
        int numShared = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (fa.vertexIds[i] == fb.vertexIds[j]) {
                    sharedA[i] = sharedB[j] = true;
                    ++numShared;
                }
        // The same three corners means that the triangles cover each other. No side stands out, so
        // side 0 and the centroid are recorded.
        if (numShared == 3) {
            record(a, 0, b, CGAL::centroid(triangles[a]));
            return;
        }
        if (numShared == 2) {
            int ka = 0;
            while (sharedA[ka])
                ++ka;  // a's corner off the shared edge
            int kb = 0;
            while (sharedB[kb])
                ++kb;
            // For corners 1, 2, 3 in a and 2, 1, 4 in b, ka and kb are both 2, and s0 and s1 are 0
            // and 1: the shared edge in the order a walks it.
            const int s0 = (ka + 1) % 3, s1 = (ka + 2) % 3;
            const Point &p = triangles[a].vertex(s0), &q = triangles[a].vertex(s1);
            const Point &r = triangles[a].vertex(ka), &o = triangles[b].vertex(kb);
            // Ordinary neighbours in one plane have their free corners on opposite sides of the
            // shared edge. The same side means that they overlap. Neighbours out of plane meet
            // only along the edge, so they need no further test.
            if (CGAL::orientation(p, q, r, o) == CGAL::COPLANAR &&
                CGAL::coplanar_orientation(p, q, r, o) == CGAL::POSITIVE)
                record(a, s0, b, CGAL::midpoint(p, q));  // folded onto each other
            return;
        }
        // Only pairs without a common corner can be dismissed by the plain triangle test; with one
        // shared corner it would be true for all of them, so those go straight to the side tests.
        if (numShared == 0 && !CGAL::do_intersect(triangles[a], triangles[b]))
            return;
        // Both directions are tried because a small triangle can pierce the middle of a large one:
        // no side of the large one touches the small one, but the sides of the small one cross the
        // large one.
        int edge = 0;
        Point where;
        if (edgeCrossing(a, b, sharedA, edge, where))
            record(a, edge, b, where);
        else if (edgeCrossing(b, a, sharedB, edge, where))
            record(b, edge, a, where);
    };
    // Calls test only for pairs whose bounding boxes meet, which avoids comparing all pairs of
    // triangles.
    CGAL::box_self_intersection_d(boxes.begin(), boxes.end(), test);
}

}  // namespace

// Points on the surface of a volume count as inside, and a box or cylinder with a zero-length axis
// contains nothing.
bool VolumeControl::contains(const double p[3]) const
{
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    switch (kind) {
    case OrientedBox: {
        const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
        for (const auto& axis : axes) {
            const double len2 = dot(axis, axis);
            if (len2 <= 0.0)
                return false;
            // Each axis is a full box edge starting at the origin corner, so t runs from 0 to 1
            // inside. For the axis (2, 0, 0) an offset of 1 along it gives 2 / 4 = 0.5, inside,
            // and an offset of 3 gives 6 / 4 = 1.5, outside.
            const double t = dot(d, axis) / len2;
            if (t < 0.0 || t > 1.0)
                return false;
        }
        return true;
    }
    case Cylinder: {
        const double* a = axisEnds[0];
        const double u[3] = {axisEnds[1][0] - a[0], axisEnds[1][1] - a[1], axisEnds[1][2] - a[2]};
        const double d[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double len2 = dot(u, u);
        if (len2 <= 0.0)
            return false;
        const double t = dot(d, u) / len2;
        if (t < 0.0 || t > 1.0)
            return false;
        // What is left of the offset once its part along the axis is removed, that is, the
        // distance vector from the axis. With ends (0, 0, 0) and (0, 0, 10), the point (1, 0, 5)
        // has t = 0.5 and r = (1, 0, 0). Comparing squares avoids the root.
        const double r[3] = {d[0] - t * u[0], d[1] - t * u[1], d[2] - t * u[2]};
        return dot(r, r) <= radius * radius;
    }
    case Sphere: {
        const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
        return dot(d, d) <= radius * radius;
    }
    }
    return false;
}

// Stops at the first bad value and describes it in message, which stays untouched on success. The
// later code divides by sizes and takes their logarithm, so it depends on them being positive and
// finite.
bool validateOptions(const Options& options, std::string& message)
{
    // Written as a negated comparison so that NaN, for which each comparison is false, counts as
    // bad too.
    auto badSize = [](double s) { return !(s >= 1e-10) || !std::isfinite(s); };
    if (badSize(options.elementSize)) {
        message = "element size is missing or below 1e-10";
        return false;
    }
    // Zero is allowed here and simply sets no lower limit. The value is not looked at when no
    // minimum was given.
    if (options.minimumSizeGiven && !(options.minimumSize >= 0.0 && std::isfinite(options.minimumSize))) {
        message = "minimum element size is negative or not a number";
        return false;
    }
    if (!(options.pointsAroundCircle >= 0.0) || !std::isfinite(options.pointsAroundCircle)) {
        message = "points around a circle must be 0 or more";
        return false;
    }
    for (const SurfaceControl& c : options.surfaceControls) {
        // A negative size means that the control gives none, so it passes; 0 and NaN are refused.
        // A frozen control is let through because its faces are not remeshed to a size.
        if ((c.size >= 0.0 || std::isnan(c.size)) && badSize(c.size) && !c.frozen) {
            message = "surface control size is below 1e-10";
            return false;
        }
        if (std::isnan(c.minimumSize) || std::isnan(c.pointsAroundCircle)) {
            message = "surface control value is not a number";
            return false;
        }
    }
    for (const CurveControl& c : options.curveControls)
        if ((c.size >= 0.0 || std::isnan(c.size)) && badSize(c.size) && !c.frozen) {
            message = "curve control size is below 1e-10";
            return false;
        }
    // A volume control has no size to fall back on, so here a negative, not given, size is an
    // error.
    for (const VolumeControl& v : options.volumeControls)
        if (badSize(v.size)) {
            message = "bounding-volume control size is missing or below 1e-10";
            return false;
        }
    return true;
}

// Checks the input, derives a size for each patch and face, builds a manifold mesh, remeshes it
// group by group and welds the result. Refused input, an interrupt or a failed mesh build returns
// with a status and no output mesh. The two checks at the end set a status but leave the mesh in
// result.
void run(const std::vector<InputVertex>& vertices, const std::vector<InputEdge>& edges,
         const std::vector<InputFace>& faces, const Options& options, InterruptFunction interrupt,
         void* interruptData, Result& result)
{
    result = Result();
    // The callback may be null. It is asked before the work starts, before each size group and
    // after the last pass, so a stop waits until the remeshing call in progress has returned.
    auto interrupted = [&]() { return interrupt != nullptr && interrupt(interruptData); };
    if (!validateOptions(options, result.message)) {
        result.status = StatusInvalidSettings;
        return;
    }
    if (interrupted()) {
        result.status = StatusInterrupted;
        result.message = "interrupted before the remesh started";
        return;
    }

    // Input by position.
    const std::size_t nv = vertices.size();
    // Pairs of id and position, sorted. Searching for (id, 0) lands on the first entry of that id,
    // so if an id came twice the earlier vertex would be used.
    std::vector<std::pair<unsigned, uint32_t>> indexOfId(nv);
    for (std::size_t i = 0; i < nv; ++i)
        indexOfId[i] = {vertices[i].id, uint32_t(i)};
    std::sort(indexOfId.begin(), indexOfId.end());
    auto lookup = [&](unsigned id) {
        auto it = std::lower_bound(indexOfId.begin(), indexOfId.end(), std::make_pair(id, uint32_t(0)));
        return it != indexOfId.end() && it->first == id ? it->second : kNoIndex;
    };
    std::vector<Tri> tris;
    tris.reserve(faces.size());
    for (const InputFace& f : faces) {
        Tri t{{lookup(f.vertexIds[0]), lookup(f.vertexIds[1]), lookup(f.vertexIds[2])}, f.tag};
        if (t.v[0] == kNoIndex || t.v[1] == kNoIndex || t.v[2] == kNoIndex || t.v[0] == t.v[1] ||
            t.v[1] == t.v[2] || t.v[0] == t.v[2])
            continue;  // the store refuses such faces; nothing to remesh
        // From here on a face is known by its position in tris, which differs from its position in
        // the input once a face has been skipped.
        tris.push_back(t);
    }

    // Two faces on the same three vertices.
    {
        // Sorting the three corners inside each entry makes order and orientation irrelevant: (1,
        // 2, 3) and (3, 1, 2) become the same triple. Sorting the entries then brings equal
        // triples side by side.
        std::vector<std::array<uint32_t, 4>> sorted(tris.size());  // three corners, face
        for (uint32_t i = 0; i < tris.size(); ++i) {
            sorted[i] = {tris[i].v[0], tris[i].v[1], tris[i].v[2], i};
            std::sort(sorted[i].begin(), sorted[i].begin() + 3);
        }
        std::sort(sorted.begin(), sorted.end());
        std::set<int> dupTags;
        std::size_t numDup = 0;
        // Each face is compared with the one before it, so three faces on the same vertices count
        // as two duplicates.
        for (std::size_t i = 1; i < sorted.size(); ++i)
            if (std::equal(sorted[i].begin(), sorted[i].begin() + 3, sorted[i - 1].begin())) {
                dupTags.insert(int(tris[sorted[i][3]].tag));
                dupTags.insert(int(tris[sorted[i - 1][3]].tag));
                ++numDup;
            }
        if (numDup > 0) {
            result.status = StatusDuplicatedFacets;
            result.message = std::to_string(numDup) + " duplicated facet(s) in the input, on faces tagged " +
                             tagList(dupTags);
            result.modelIds.assign(dupTags.begin(), dupTags.end());
            return;
        }
    }

    // Edge uses and orientation.
    EdgeTable uses;
    {
        // (key, face << 1 | forward) for every face side, sorted by key.
        std::vector<std::pair<uint64_t, uint64_t>> sides;
        sides.reserve(3 * tris.size());
        for (uint32_t i = 0; i < tris.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                // The low bit tells whether the face walks the edge from its smaller to its larger
                // vertex. Since the face number sits above that bit, sides of one edge sort by
                // face.
                const uint32_t a = tris[i].v[k], b = tris[i].v[(k + 1) % 3];
                sides.emplace_back(edgeKey(a, b), (uint64_t(i) << 1) | (a < b ? 1u : 0u));
            }
        std::sort(sides.begin(), sides.end());
        for (const auto& side : sides) {
            // Sides of one edge are adjacent after the sort, so a change of key starts a new
            // entry, and keys comes out sorted and free of repeats as find requires.
            if (uses.keys.empty() || uses.keys.back() != side.first) {
                uses.keys.push_back(side.first);
                uses.uses.emplace_back();
            }
            EdgeUse& u = uses.uses.back();
            if (u.count < 2) {
                u.face[u.count] = uint32_t(side.second >> 1);
                u.forward[u.count] = (side.second & 1u) != 0;
            }
            ++u.count;
        }
        std::set<int> badTags;
        std::size_t numBad = 0;
        for (const EdgeUse& u : uses.uses) {
            // Two faces of one orientation walk their shared edge in opposite directions: (0, 1,
            // 2) goes from 0 to 1 and (1, 0, 3) from 1 to 0. With (0, 1, 3) as the second face
            // both flags would be true. Edges with three or more faces have no such rule and are
            // not judged.
            if (u.count == 2 && u.forward[0] == u.forward[1]) {
                badTags.insert(int(tris[u.face[0]].tag));
                badTags.insert(int(tris[u.face[1]].tag));
                ++numBad;
            }
        }
        if (numBad > 0) {
            result.status = StatusInconsistentNormals;
            result.message = std::to_string(numBad) +
                             " edge(s) joining faces of opposite orientation, on faces tagged " + tagList(badTags);
            result.modelIds.assign(badTags.begin(), badTags.end());
            return;
        }
    }

    // Patches and their sizes; the last surface control naming a tag wins.
    const double globalMinimum = options.minimumSizeGiven ? options.minimumSize : 0.1 * options.elementSize;
    // One entry for each tag that occurs on a face. Later lookups with the tag of a face therefore
    // find an existing patch.
    std::map<unsigned, Patch> patches;
    for (const Tri& t : tris)
        if (!patches.count(t.tag))
            patches[t.tag] = Patch{options.elementSize, std::min(globalMinimum, options.elementSize),
                                   options.pointsAroundCircle, false};
    for (const SurfaceControl& c : options.surfaceControls)
        for (unsigned tag : c.tags) {
            auto it = patches.find(tag);
            if (it == patches.end())
                continue;
            Patch& p = it->second;
            // Freezing is kept: a later control on the same tag can change the sizes but cannot
            // thaw the patch.
            p.frozen = p.frozen || c.frozen;
            if (c.size > 0.0) {
                p.size = c.size;
                // A control that gives a size without a minimum goes back to the global minimum,
                // and drops one set by an earlier control. The minimum is held at or below the
                // size: with a global minimum of 1, size 2 keeps 1 and size 0.5 gets 0.5.
                p.minimumSize = c.minimumSize > 0.0 ? std::min(c.minimumSize, c.size) : std::min(globalMinimum, c.size);
            } else if (c.minimumSize > 0.0) {
                p.minimumSize = std::min(c.minimumSize, p.size);
            }
            // Negative means not given. Zero is a real value and turns the curvature bound off for
            // this patch.
            if (c.pointsAroundCircle >= 0.0)
                p.pointsAroundCircle = c.pointsAroundCircle;
        }
    // Unlike surface controls, where the last one wins, several sizes on the same curve tag
    // combine to the smallest.
    std::map<unsigned, double> curveSize;
    std::set<unsigned> frozenCurves;
    for (const CurveControl& c : options.curveControls)
        for (unsigned tag : c.tags) {
            if (c.frozen)
                frozenCurves.insert(tag);
            if (c.size > 0.0) {
                auto it = curveSize.find(tag);
                curveSize[tag] = it == curveSize.end() ? c.size : std::min(it->second, c.size);
            }
        }

    // Feature edges, sharp edges and the kinds of constrained lines.
    std::vector<char> fixedVertex(nv, 0);
    for (std::size_t i = 0; i < nv; ++i)
        fixedVertex[i] = vertices[i].tag != 0;
    // Parallel to featureTags: the position of a segment also gives its tag and, later, its size
    // bound.
    std::vector<Segment> featureSegments;
    std::vector<unsigned> featureTags;
    for (const InputEdge& e : edges) {
        const uint32_t a = lookup(e.vertexIds[0]), b = lookup(e.vertexIds[1]);
        if (a == kNoIndex || b == kNoIndex || a == b)
            continue;
        featureSegments.emplace_back(toPoint(vertices[a].xyz), toPoint(vertices[b].xyz));
        featureTags.push_back(e.tag);
        // Both ends of each piece of a frozen curve are held, so the nodes along it keep their
        // places.
        if (frozenCurves.count(e.tag))
            fixedVertex[a] = fixedVertex[b] = 1;
        // A feature edge that is no side of a face has no entry here. It still counts as a
        // segment, but marks no mesh edge as constrained.
        if (EdgeUse* u = uses.find(edgeKey(a, b)))
            u->featureTag = int(e.tag);
    }
    // Not normalised: the length is twice the area of the face, which the sliver test below uses.
    // The angle function divides by the lengths itself.
    std::vector<Vector> faceNormal(tris.size());
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        faceNormal[i] = CGAL::cross_product(toPoint(vertices[t.v[1]].xyz) - toPoint(vertices[t.v[0]].xyz),
                                            toPoint(vertices[t.v[2]].xyz) - toPoint(vertices[t.v[0]].xyz));
        if (patches[t.tag].frozen)
            fixedVertex[t.v[0]] = fixedVertex[t.v[1]] = fixedVertex[t.v[2]] = 1;
    }
    const double sharpRadians = options.sharpEdgeAngle * kPi / 180.0;
    for (EdgeUse& u : uses.uses) {
        const unsigned t0 = tris[u.face[0]].tag;
        const unsigned t1 = u.count > 1 ? tris[u.face[1]].tag : t0;
        // The tests run from strongest to weakest, so a feature tag decides even on a border or a
        // sharp edge. Tags are part of the value: a line that passes from between faces 4 and 5 to
        // between 4 and 6 changes its kind, and the vertex where it does so is held. Taking the
        // smaller tag first makes the two sides interchangeable.
        uint64_t kind = 0;
        if (u.featureTag >= 0)
            kind = (uint64_t(1) << 62) | unsigned(u.featureTag);
        else if (u.count != 2)
            kind = (uint64_t(u.count == 1 ? 2 : 3) << 62) | t0;
        else if (t0 != t1)
            kind = (uint64_t(std::min(t0, t1)) << 32) | std::max(t0, t1) | (uint64_t(1) << 63);
        else if (angleBetween(faceNormal[u.face[0]], faceNormal[u.face[1]]) > sharpRadians)
            kind = (uint64_t(3) << 62) | (uint64_t(1) << 61) | t0;
        u.special = kind != 0;
        u.kind = kind;
    }
    // Corners: where lines meet, change kind or turn sharply; curve curvature elsewhere on lines.
    struct LineVertex {
        // The degree counts all constrained edges at the vertex, but only the first two neighbours
        // are kept. That is enough, since a vertex of any degree other than 2 is fixed without
        // looking at them.
        int degree = 0;
        uint32_t other[2] = {kNoIndex, kNoIndex};
        uint64_t kind[2] = {0, 0};
    };
    std::vector<LineVertex> lineVertex(nv);
    std::vector<double> lineCurvature(nv, 0.0);
    for (std::size_t e = 0; e < uses.keys.size(); ++e) {
        if (!uses.uses[e].special)
            continue;
        const uint32_t a = uint32_t(uses.keys[e] >> 32), b = uint32_t(uses.keys[e] & 0xffffffffu);
        for (int s = 0; s < 2; ++s) {
            LineVertex& lv = lineVertex[s == 0 ? a : b];
            if (lv.degree < 2) {
                lv.other[lv.degree] = s == 0 ? b : a;
                lv.kind[lv.degree] = uses.uses[e].kind;
            }
            ++lv.degree;
        }
    }
    const double cornerRadians = kCornerTurnDegrees * kPi / 180.0;
    for (std::size_t i = 0; i < nv; ++i) {
        const LineVertex& lv = lineVertex[i];
        if (lv.degree == 0)
            continue;
        // Degree 1 is the end of a line and degree 3 or more a junction. Moving or collapsing such
        // a vertex would change how the lines connect.
        if (lv.degree != 2 || lv.kind[0] != lv.kind[1]) {
            fixedVertex[i] = 1;
            continue;
        }
        const Point p = toPoint(vertices[i].xyz);
        // Both vectors point along the walk through the vertex, so a straight line gives a turn of
        // 0. Swapping the two neighbours gives the same angle.
        const Vector in = p - toPoint(vertices[lv.other[0]].xyz);
        const Vector out = toPoint(vertices[lv.other[1]].xyz) - p;
        const double turn = angleBetween(in, out);
        if (turn > cornerRadians) {
            fixedVertex[i] = 1;  // a corner, not a curve
            continue;
        }
        // Over the longer segment: a very short one next to a turn is no tight curve.
        const double length = std::sqrt(std::max(in.squared_length(), out.squared_length()));
        // Turn per length approximates one over the radius. A unit circle of 24 segments turns
        // 0.2618 at each vertex over a chord of 0.2611, which gives about 1.003. Vertices fixed
        // above keep 0, so a corner does not ask for small elements.
        if (length > 0.0)
            lineCurvature[i] = turn / length;
    }

    // Local size bound of each input face from curvature (surface and
    // lines).  Needles and slivers (twice the area below 1e-6 of the longest
    // edge squared) give no surface curvature, and no curvature bound goes
    // below a hundredth of the patch size: a few bad facets cannot make the
    // remesher refine without end.
    std::vector<char> sliver(tris.size(), 0);
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        const Point a = toPoint(vertices[t.v[0]].xyz), b = toPoint(vertices[t.v[1]].xyz),
                    c = toPoint(vertices[t.v[2]].xyz);
        const double longest2 = std::max({CGAL::squared_distance(a, b), CGAL::squared_distance(b, c),
                                          CGAL::squared_distance(c, a)});
        // The normal's length is twice the area, so the limit 1e-6 is applied squared, as 1e-12
        // times the fourth power of the longest edge. The negated test also catches a face shrunk
        // to a point, where 0 > 0 is false.
        sliver[i] = !(faceNormal[i].squared_length() > 1e-12 * longest2 * longest2);
    }
    // Infinity stands for no curvature bound, so taking the minimum with another size leaves that
    // size unchanged.
    std::vector<double> localBound(tris.size(), std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        const Patch& patch = patches[t.tag];
        double curvature = 0.0;
        const Point c = CGAL::centroid(toPoint(vertices[t.v[0]].xyz), toPoint(vertices[t.v[1]].xyz),
                                       toPoint(vertices[t.v[2]].xyz));
        for (int k = 0; k < 3; ++k) {
            // Needs no null check: the table was built from the sides of these same faces.
            const EdgeUse& u = *uses.find(edgeKey(t.v[k], t.v[(k + 1) % 3]));
            // Across a constrained edge the angle between the faces is a crease or a patch change,
            // not curvature of the surface. The bend of the line itself is used instead.
            if (u.special) {
                curvature = std::max({curvature, lineCurvature[t.v[k]], lineCurvature[t.v[(k + 1) % 3]]});
                continue;
            }
            if (u.count != 2 || sliver[i])
                continue;
            const uint32_t g = u.face[0] == i ? u.face[1] : u.face[0];
            if (sliver[g])
                continue;
            const Tri& tg = tris[g];
            const Point cg = CGAL::centroid(toPoint(vertices[tg.v[0]].xyz), toPoint(vertices[tg.v[1]].xyz),
                                            toPoint(vertices[tg.v[2]].xyz));
            const double d = std::sqrt(CGAL::squared_distance(c, cg));
            // The angle between neighbouring normals over the distance of the face centres
            // approximates the curvature across their common edge; the largest over the three
            // sides counts.
            if (d > 0.0)
                curvature = std::max(curvature, angleBetween(faceNormal[i], faceNormal[g]) / d);
        }
        // A circle of radius R has curvature 1 / R and length 2 pi R, so the bound is that length
        // divided by the wanted number of points. With R = 5 and 12 points it is 2 pi / (12 *
        // 0.2), about 2.62; for a patch size of 10 the floor is 0.1.
        if (patch.pointsAroundCircle > 0.0 && curvature > 0.0)
            localBound[i] = std::max(0.01 * patch.size, 2.0 * kPi / (patch.pointsAroundCircle * curvature));
    }

    // Non-manifold edges (three faces or more) are split ahead to their size:
    // their copies in the surface mesh below are then never split or
    // collapsed, so every face along them meets the same nodes.  A face on
    // such an edge is fanned from its centroid.
    std::vector<Point> points;
    // The input vertices come first and in order, so a point index below nv is also an input
    // vertex index. Everything else is appended behind them.
    points.reserve(nv);
    for (const InputVertex& v : vertices)
        points.push_back(toPoint(v.xyz));
    std::vector<std::pair<uint32_t, uint32_t>> splitRange;  // per edge: first extra point, count
    std::vector<uint64_t> splitEdgeKeys;                      // pieces of split edges
    {
        std::vector<double> edgeSize;
        for (std::size_t i = 0; i < tris.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const uint64_t key = edgeKey(tris[i].v[k], tris[i].v[(k + 1) % 3]);
                const EdgeUse* u = uses.find(key);
                if (u->count <= 2)
                    continue;
                // Allocated at the first edge with three or more faces. On a manifold input it
                // stays empty, and so does splitRange, which the fan step below takes as nothing
                // to split.
                if (edgeSize.empty())
                    edgeSize.assign(uses.keys.size(), std::numeric_limits<double>::infinity());
                const std::size_t e = std::size_t(u - uses.uses.data());
                const Patch& patch = patches[tris[i].tag];
                double bound = std::min(patch.size, localBound[i]);
                // The passes below bound a face along a feature line by the
                // line's size too; a copy split finer there than the others
                // would leave them without its nodes.
                if (u->featureTag >= 0) {
                    const auto cs = curveSize.find(unsigned(u->featureTag));
                    if (cs != curveSize.end())
                        bound = std::min(bound, cs->second);
                }
                // Each face offers its own bound, raised to its patch minimum, and the smallest
                // offer wins. The edge is thus cut once for all its faces instead of separately
                // for each.
                edgeSize[e] = std::min(edgeSize[e], std::max(patch.minimumSize, bound));
            }
        if (!edgeSize.empty())
            splitRange.assign(uses.keys.size(), {0u, 0u});
        for (std::size_t e = 0; e < edgeSize.size(); ++e) {
            // Still infinite means that the edge has at most two faces; the remesher handles those
            // itself.
            if (!std::isfinite(edgeSize[e]))
                continue;
            const uint32_t a = uint32_t(uses.keys[e] >> 32), b = uint32_t(uses.keys[e] & 0xffffffffu);
            const Point pa = toPoint(vertices[a].xyz), pb = toPoint(vertices[b].xyz);
            const Point mid = CGAL::midpoint(pa, pb);
            const double pm[3] = {mid.x(), mid.y(), mid.z()};
            double size = edgeSize[e];
            for (const VolumeControl& volume : options.volumeControls)
                if (volume.contains(pm))
                    size = std::min(size, volume.size);
            const double length = std::sqrt(CGAL::squared_distance(pa, pb));
            // The small deduction keeps rounding from adding a piece when the length is a whole
            // multiple of the size. Length 10 with size 3 gives 4 pieces and thus 3 new points, at
            // a quarter, a half and three quarters. The cap of a million pieces limits the growth
            // of points.
            const double pieces = std::ceil(length / size - 1e-9);
            const uint32_t count = pieces > 1.0 ? uint32_t(std::min(pieces, 1e6)) - 1u : 0u;
            // Must be stored before the points are added, as it records the index of the first
            // one. The points run from the smaller end to the larger, because the key was decoded
            // in that order.
            splitRange[e] = {uint32_t(points.size()), count};
            uint32_t previous = a;
            for (uint32_t j = 1; j <= count; ++j) {
                const double t = double(j) / double(count + 1);
                splitEdgeKeys.push_back(edgeKey(previous, uint32_t(points.size())));
                previous = uint32_t(points.size());
                points.push_back(pa + t * (pb - pa));
            }
            if (count > 0)
                splitEdgeKeys.push_back(edgeKey(previous, b));
        }
        // Sorted once all pieces are known, so that the pass that marks constrained edges can use
        // a binary search.
        std::sort(splitEdgeKeys.begin(), splitEdgeKeys.end());
    }
    // Marks the end of the split points. Centroids follow and stay free to move, whereas the split
    // points are fixed below.
    const std::size_t numSplitPoints = points.size();
    std::vector<std::array<std::size_t, 3>> polygons;
    std::vector<uint32_t> polygonTri;
    polygons.reserve(tris.size());
    polygonTri.reserve(tris.size());
    std::vector<std::size_t> loop;
    for (uint32_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        loop.clear();
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = t.v[k], b = t.v[(k + 1) % 3];
            loop.push_back(a);
            if (splitRange.empty())
                continue;
            const std::pair<uint32_t, uint32_t> range =
                splitRange[std::size_t(uses.find(edgeKey(a, b)) - uses.uses.data())];
            // The new points are stored from the smaller vertex towards the larger, so a face that
            // walks the edge the other way reads them backwards. Points 20, 21, 22 appear as 22,
            // 21, 20 there, and both faces use the same nodes.
            for (uint32_t j = 0; j < range.second; ++j)
                loop.push_back(range.first + (a < b ? j : range.second - 1 - j));
        }
        if (loop.size() == 3) {
            polygons.push_back({t.v[0], t.v[1], t.v[2]});
            polygonTri.push_back(i);
            continue;
        }
        const std::size_t centre = points.size();
        points.push_back(CGAL::centroid(toPoint(vertices[t.v[0]].xyz), toPoint(vertices[t.v[1]].xyz),
                                        toPoint(vertices[t.v[2]].xyz)));
        // One triangle for each piece of the outline, in the face's own winding. A face with one
        // side cut by 3 points has an outline of 6 and becomes 6 triangles, all pointing back to
        // the same input face.
        for (std::size_t j = 0; j < loop.size(); ++j) {
            polygons.push_back({loop[j], loop[(j + 1) % loop.size()], centre});
            polygonTri.push_back(i);
        }
    }
    // Points from here on: input vertices, split points, centroids; the
    // orienter below appends copies of non-manifold vertices.
    const std::size_t numOrigins = points.size();
    // Has to wait until the last centroid is added, so that each point with an origin has an
    // entry; centroids get 0 and may move.
    fixedVertex.resize(numOrigins, 0);
    for (std::size_t i = nv; i < numSplitPoints; ++i)
        fixedVertex[i] = 1;

    // The surface mesh: the soup made manifold (non-manifold vertices are
    // duplicated), its orientation kept as given.
    std::vector<std::pair<std::size_t, std::size_t>> duplicates;
    std::vector<char> reversed(polygons.size(), 0);
    {
        SoupVisitor visitor;
        visitor.duplicates = &duplicates;
        visitor.reversed = &reversed;
        // Makes the polygons fit a manifold mesh by appending copies of points where needed, and
        // may reverse polygons on the way. The visitor's records let the code below trace the
        // copies and undo the reversals.
        PMP::orient_polygon_soup(points, polygons, CGAL::parameters::visitor(visitor));
    }
    std::vector<uint32_t> originOf(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        originOf[i] = uint32_t(i < numOrigins ? i : kNoIndex);
    // A copy takes the origin of the point it came from. That shared origin is what finds its
    // edges in the table and joins the copies again in the output.
    for (const auto& d : duplicates)
        if (d.second < originOf.size() && d.first < originOf.size())
            originOf[d.second] = originOf[d.first];
    // Undoes the orienter's choice of side, so that the output faces point the same way as the
    // input faces.
    for (std::size_t i = 0; i < polygons.size(); ++i)
        if (reversed[i])
            std::reverse(polygons[i].begin(), polygons[i].end());

    Mesh mesh;
    mesh.reserve(Mesh::size_type(points.size()), Mesh::size_type(3 * polygons.size() / 2 + 16),
                 Mesh::size_type(polygons.size()));
    // Vertices, edges and faces that the remesher creates start with these default values. An
    // origin of -1 therefore also tells new vertices from those that were there at the start.
    auto tagMap = mesh.add_property_map<FaceIndex, unsigned>("f:tag", 0u).first;
    auto constrainedEdge = mesh.add_property_map<EdgeIndex, bool>("e:constrained", false).first;
    auto constrainedVertex = mesh.add_property_map<VertexIndex, bool>("v:constrained", false).first;
    auto origin = mesh.add_property_map<VertexIndex, int>("v:origin", -1).first;
    // Adding the vertices in point order makes mesh index and point index equal, which the
    // polygons and the duplicate list below rely on.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const VertexIndex v = mesh.add_vertex(points[i]);
        const uint32_t o = originOf[i];
        origin[v] = o == kNoIndex ? -1 : int(o);
        constrainedVertex[v] = o == kNoIndex || fixedVertex[o] || i >= numOrigins;
    }
    // The copies themselves were constrained above, and this holds the vertex they came from. The
    // output writes one position for all of them, so if one moved, faces on the other copies would
    // be pulled along.
    for (const auto& d : duplicates)  // every copy of a split vertex stays where it is
        if (d.first < points.size())
            constrainedVertex[VertexIndex(Mesh::size_type(d.first))] = true;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const FaceIndex f = mesh.add_face(VertexIndex(Mesh::size_type(polygons[i][0])),
                                          VertexIndex(Mesh::size_type(polygons[i][1])),
                                          VertexIndex(Mesh::size_type(polygons[i][2])));
        // The mesh refuses a face that would make it non-manifold. Leaving it out would tear a
        // hole, so the run ends instead.
        if (f == Mesh::null_face()) {
            result.status = StatusInternalError;
            result.message = "the input could not be made into a surface mesh";
            return;
        }
        tagMap[f] = tris[polygonTri[i]].tag;
    }
    for (EdgeIndex e : mesh.edges()) {
        const int a = origin[mesh.vertex(e, 0)], b = origin[mesh.vertex(e, 1)];
        if (a < 0 || b < 0)
            continue;
        // Looking up by origin finds the same entry for each copy of a line. Pieces of split edges
        // are no sides of input faces and are found in splitEdgeKeys; the spokes to a centroid are
        // in neither and stay free.
        const uint64_t key = edgeKey(uint32_t(a), uint32_t(b));
        const EdgeUse* u = uses.find(key);
        if ((u != nullptr && u->special) || std::binary_search(splitEdgeKeys.begin(), splitEdgeKeys.end(), key))
            constrainedEdge[e] = true;
        const HalfedgeIndex h = mesh.halfedge(e);
        // One frozen face beside the edge is enough to constrain it, which includes the border
        // towards a patch that is remeshed.
        for (HalfedgeIndex side : {h, mesh.opposite(h)}) {
            const FaceIndex f = mesh.face(side);
            if (f != Mesh::null_face() && patches[tagMap[f]].frozen)
                constrainedEdge[e] = true;
        }
    }

    // Projection trees and local bounds per patch (input faces of the patch).
    std::map<unsigned, std::vector<Triangle>> patchTriangles;
    // Parallel to patchTriangles: the place of a triangle in a patch's tree leads back to its
    // position in tris, and so to its curvature bound.
    std::map<unsigned, std::vector<uint32_t>> patchTriIndex;
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        if (patches[t.tag].frozen)
            continue;
        patchTriangles[t.tag].emplace_back(toPoint(vertices[t.v[0]].xyz), toPoint(vertices[t.v[1]].xyz),
                                           toPoint(vertices[t.v[2]].xyz));
        patchTriIndex[t.tag].push_back(uint32_t(i));
    }
    std::map<unsigned, std::unique_ptr<TriangleTree>> trees;
    std::set<unsigned> patchesWithLocalBounds;
    // Runs only after all triangles are collected, because the trees keep iterators into these
    // vectors.
    for (auto& entry : patchTriangles) {
        auto tree = std::make_unique<TriangleTree>(entry.second.begin(), entry.second.end());
        tree->accelerate_distance_queries();
        trees[entry.first] = std::move(tree);
        // Remembers the patches where curvature asks for less than the patch size somewhere; the
        // others are spared a nearest-triangle search for each face.
        for (uint32_t i : patchTriIndex[entry.first])
            if (localBound[i] < patches[entry.first].size)
                patchesWithLocalBounds.insert(entry.first);
    }
    // Feature lines: a tree over the input feature edges tells which line a
    // constrained edge of the mesh runs along (its curve size, its tag).
    std::unique_ptr<SegmentTree> segmentTree;
    std::vector<double> segmentBound(featureSegments.size(), std::numeric_limits<double>::infinity());
    for (std::size_t k = 0; k < featureSegments.size(); ++k) {
        auto cs = curveSize.find(featureTags[k]);
        if (cs != curveSize.end())
            segmentBound[k] = cs->second;
    }
    if (!featureSegments.empty()) {
        segmentTree = std::make_unique<SegmentTree>(featureSegments.begin(), featureSegments.end());
        segmentTree->accelerate_distance_queries();
    }
    // The feature segment a constrained edge lies along, or -1.
    auto featureSegmentOf = [&](EdgeIndex e) -> long {
        if (!segmentTree || !constrainedEdge[e])
            return -1;
        const Point &a = mesh.point(mesh.vertex(e, 0)), &b = mesh.point(mesh.vertex(e, 1));
        const double len2 = CGAL::squared_distance(a, b);
        const Point mid = CGAL::midpoint(a, b);
        const auto hit = segmentTree->closest_point_and_primitive(mid);
        // 0.0625 is a quarter squared: the middle of the edge may lie up to a quarter of its
        // length off the line. A coarse edge that cuts across a bend of a curve is thus still
        // recognised.
        if (CGAL::squared_distance(hit.first, mid) > 0.0625 * len2)
            return -1;
        // The ends are held to a millionth of the edge length. Each may lie on any feature
        // segment, so an edge may span several pieces of one curve; the segment nearest its middle
        // gives the tag and size.
        const double tol2 = 1e-12 * len2;
        if (segmentTree->squared_distance(a) > tol2 || segmentTree->squared_distance(b) > tol2)
            return -1;
        return long(hit.second - featureSegments.begin());
    };
    const bool curveBounds = !curveSize.empty() && segmentTree;
    // Takes the smallest of the patch size, the curvature bound, the sizes of curves along its
    // sides and the sizes of volumes around its centre, and then raises it to the patch minimum.
    // With size 10, curvature bound 2.6 and minimum 1 the answer is 2.6; a volume of size 0.5
    // would make it 1, not 0.5.
    auto faceBound = [&](FaceIndex f) {
        const unsigned tag = tagMap[f];
        const Patch& patch = patches[tag];
        double bound = patch.size;
        const HalfedgeIndex h = mesh.halfedge(f);
        const Point c = CGAL::centroid(mesh.point(mesh.source(h)), mesh.point(mesh.target(h)),
                                       mesh.point(mesh.target(mesh.next(h))));
        if (patchesWithLocalBounds.count(tag)) {
            // Curvature was measured on the input faces, which no longer match the mesh once it
            // has been remeshed. The nearest input triangle of the same patch supplies the value.
            const auto hit = trees[tag]->closest_point_and_primitive(c);
            const std::size_t k = std::size_t(hit.second - patchTriangles[tag].begin());
            bound = std::min(bound, localBound[patchTriIndex[tag][k]]);
        }
        if (curveBounds)
            for (HalfedgeIndex he : CGAL::halfedges_around_face(h, mesh)) {
                const long k = featureSegmentOf(mesh.edge(he));
                if (k >= 0)
                    bound = std::min(bound, segmentBound[std::size_t(k)]);
            }
        const double pc[3] = {c.x(), c.y(), c.z()};
        for (const VolumeControl& volume : options.volumeControls)
            if (volume.size < bound && volume.contains(pc))
                bound = volume.size;
        return std::max(bound, patch.minimumSize);
    };

    // Remeshing passes: faces grouped by their size bound (within a factor
    // 1.25), each group remeshed to its smallest bound, coarse groups first.
    // A group's faces are gathered again just before its turn, since the
    // groups remeshed before it change the faces near their borders.
    const PatchProjector projector{&mesh, tagMap, &trees};
    // The group number is the logarithm of the bound to base 1.25, rounded down. Bounds 10 and 11
    // both fall into group 10, which spans about 9.31 to 11.64, while 9 falls into group 9.
    const double groupStep = std::log(1.25);
    std::vector<double> bounds;
    auto boundsByGroup = [&]() {
        std::set<long> keys;
        // Removed faces keep their index until the mesh is compacted, so they count towards the
        // length. A bound of 0 marks a face to leave alone, which covers frozen patches and
        // removed slots.
        bounds.assign(mesh.number_of_faces() + mesh.number_of_removed_faces(), 0.0);
        for (FaceIndex f : mesh.faces()) {
            if (patches[tagMap[f]].frozen)
                continue;
            const double b = faceBound(f);
            bounds[std::size_t(f)] = b;
            keys.insert(long(std::floor(std::log(b) / groupStep)));
        }
        return keys;
    };
    std::vector<FaceIndex> range;
    std::vector<VertexIndex> relaxed, pinned;
    std::vector<char> inRange;
    // At least one pass runs, even with iterations set to 0.
    for (unsigned pass = 0; pass < std::max(1u, options.iterations); ++pass) {
        const std::set<long> keys = boundsByGroup();
        if (keys.empty())
            break;
        bool first = true;
        // The keys are in ascending order, so walking backwards takes the largest sizes first. The
        // list is fixed for the pass; a size that first appears during it is picked up by the next
        // pass.
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            if (interrupted()) {
                result.status = StatusInterrupted;
                result.message = "interrupted by the caller";
                return;
            }
            // The previous group has changed the faces, so the bounds are computed anew and the
            // array grows with the mesh. The first group can use those just made for the key list.
            if (!first)
                boundsByGroup();
            first = false;
            range.clear();
            double target = std::numeric_limits<double>::infinity();
            for (FaceIndex f : mesh.faces()) {
                const double b = bounds[std::size_t(f)];
                if (b <= 0.0 || long(std::floor(std::log(b) / groupStep)) != *key)
                    continue;
                range.push_back(f);
                // The smallest bound in the group is the target, so no face of it is meant to come
                // out coarser than its own bound, and being finer is limited to the factor 1.25.
                target = std::min(target, b);
            }
            if (range.empty())
                continue;
            // Vertices between this group and the rest of the mesh stay for the
            // call (a collapse there would pull a constrained line or a
            // neighbouring group's vertex inside the group); edges there may
            // still be split.
            inRange.assign(bounds.size(), 0);
            for (FaceIndex f : range)
                inRange[std::size_t(f)] = 1;
            // Lists only the vertices constrained for this one call. Those already constrained are
            // skipped above, so releasing the list afterwards does not free a vertex that must
            // stay fixed.
            pinned.clear();
            for (FaceIndex f : range)
                for (VertexIndex v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
                    if (constrainedVertex[v])
                        continue;
                    for (FaceIndex g : CGAL::faces_around_target(mesh.halfedge(v), mesh))
                        if (g != Mesh::null_face() && !inRange[std::size_t(g)]) {
                            constrainedVertex[v] = true;
                            pinned.push_back(v);
                            break;
                        }
                }
            // One iteration at a time, as sizes are looked up again in the next pass. Constrained
            // edges are left open to splitting and collapsing so that borders reach their size
            // too, and relaxation is off because it follows below under stricter rules.
            PMP::isotropic_remeshing(range, target, mesh,
                                     CGAL::parameters::number_of_iterations(1)
                                         .edge_is_constrained_map(constrainedEdge)
                                         .vertex_is_constrained_map(constrainedVertex)
                                         .face_patch_map(tagMap)
                                         .protect_constraints(false)
                                         .collapse_constraints(true)
                                         .relax_constraints(false)
                                         .number_of_relaxation_steps(0)
                                         .projection_functor(projector));
            // Must happen before the next group, which would otherwise find these vertices stuck
            // and could not collapse them.
            for (VertexIndex v : pinned)
                constrainedVertex[v] = false;
        }
        // Tangential relaxation over the remeshed patches, by this library's
        // own constraints (the remesher's relaxation would move a vertex on a
        // constrained line whose faces lie outside the group it remeshes, and
        // ignores constrained vertices), then back onto the input.
        relaxed.clear();
        for (VertexIndex v : mesh.vertices()) {
            if (constrainedVertex[v] || mesh.is_isolated(v))
                continue;
            // A vertex is free only if it lies strictly inside one patch that is not frozen: no
            // border, no constrained edge and no second tag around it. Its projection then has
            // only one possible patch.
            bool free = true;
            for (HalfedgeIndex h : CGAL::halfedges_around_target(v, mesh)) {
                const FaceIndex f = mesh.face(h);
                if (f == Mesh::null_face() || constrainedEdge[mesh.edge(h)] || patches[tagMap[f]].frozen ||
                    tagMap[f] != tagMap[mesh.face(mesh.opposite(h)) == Mesh::null_face() ? f : mesh.face(mesh.opposite(h))]) {
                    free = false;
                    break;
                }
            }
            if (free)
                relaxed.push_back(v);
        }
        if (!relaxed.empty()) {
            PMP::tangential_relaxation(relaxed, mesh,
                                       CGAL::parameters::number_of_iterations(1)
                                           .edge_is_constrained_map(constrainedEdge)
                                           .vertex_is_constrained_map(constrainedVertex)
                                           .relax_constraints(false));
            // Relaxation slides vertices along the tangent plane, which takes them off a curved
            // surface. Projecting afterwards puts them back on the input faces.
            for (VertexIndex v : relaxed)
                mesh.point(v) = projector(v);
        }
    }
    if (interrupted()) {
        result.status = StatusInterrupted;
        result.message = "interrupted by the caller";
        return;
    }

    // Output: vertices welded across split copies (by input vertex, or by
    // position for new vertices on split lines), faces with their tags.
    std::vector<uint32_t> outOf(mesh.number_of_vertices() + mesh.number_of_removed_vertices(), kNoIndex);
    // Indexed by origin rather than by mesh vertex, so the first copy of a point to be written
    // leaves its number here for the others.
    std::vector<uint32_t> outOfOrigin(numOrigins, kNoIndex);
    // A new vertex on a border or a constrained line may have a twin in
    // another copy of a split line: both sit at the same position.  Twins
    // are found by sorting such vertices by position; the first stands for all.
    auto onLine = [&](VertexIndex v) {
        if (mesh.is_border(v, false))
            return true;
        for (HalfedgeIndex h : CGAL::halfedges_around_target(v, mesh))
            if (constrainedEdge[mesh.edge(h)])
                return true;
        return false;
    };
    std::vector<VertexIndex> twinOf(outOf.size(), Mesh::null_vertex());
    {
        std::vector<std::pair<std::array<double, 3>, VertexIndex>> onLines;
        for (VertexIndex v : mesh.vertices())
            if (origin[v] < 0 && !mesh.is_isolated(v) && onLine(v)) {
                const Point& p = mesh.point(v);
                onLines.push_back({{p.x(), p.y(), p.z()}, v});
            }
        std::sort(onLines.begin(), onLines.end());
        // Equality is exact, and a run of equal positions is linked to its first member: for
        // vertices 5, 8 and 9 in one place, 8 and 9 both point to 5. No chain longer than one step
        // arises.
        for (std::size_t i = 1; i < onLines.size(); ++i)
            if (onLines[i].first == onLines[i - 1].first)
                twinOf[std::size_t(onLines[i].second)] = twinOf[std::size_t(onLines[i - 1].second)] == Mesh::null_vertex()
                                                             ? onLines[i - 1].second
                                                             : twinOf[std::size_t(onLines[i - 1].second)];
    }
    // Numbers a vertex when a face first asks for it and returns the stored number afterwards, so
    // unused vertices are left out. It calls itself for a twin, which is why it is a
    // std::function.
    std::function<uint32_t(VertexIndex)> outputVertex = [&](VertexIndex v) -> uint32_t {
        // A reference into outOf, which is not resized from here on, so it stays valid across the
        // inner call.
        uint32_t& slot = outOf[std::size_t(v)];
        if (slot != kNoIndex)
            return slot;
        if (twinOf[std::size_t(v)] != Mesh::null_vertex())
            return slot = outputVertex(twinOf[std::size_t(v)]);
        const Point& p = mesh.point(v);
        const int o = origin[v];
        if (o >= 0 && outOfOrigin[std::size_t(o)] != kNoIndex)
            return slot = outOfOrigin[std::size_t(o)];
        slot = uint32_t(result.vertices.size());
        // Only input vertices carry a tag. Split points and centroids also have an origin, but
        // theirs is nv or more, so they are written with 0.
        const unsigned tag = o >= 0 && std::size_t(o) < nv ? vertices[std::size_t(o)].tag : 0u;
        result.vertices.push_back({{p.x(), p.y(), p.z()}, tag});
        if (o >= 0)
            outOfOrigin[std::size_t(o)] = slot;
        return slot;
    };
    result.faces.reserve(mesh.number_of_faces());
    for (FaceIndex f : mesh.faces()) {
        const HalfedgeIndex h = mesh.halfedge(f);
        // Braces evaluate their parts from left to right, so new vertices are numbered in corner
        // order and the same mesh gives the same numbering.
        OutputFace out{{outputVertex(mesh.source(h)), outputVertex(mesh.target(h)),
                        outputVertex(mesh.target(mesh.next(h)))},
                       tagMap[f]};
        // Welding can give two corners of a thin face the same number, which leaves it without
        // area.
        if (out.vertexIds[0] == out.vertexIds[1] || out.vertexIds[1] == out.vertexIds[2] ||
            out.vertexIds[0] == out.vertexIds[2])
            continue;
        result.faces.push_back(out);
    }
    // Vertices are written through faces, so a tagged vertex that stands alone would otherwise
    // vanish from the output together with its tag.
    for (std::size_t i = 0; i < nv; ++i)  // tagged vertices no face uses
        if (vertices[i].tag != 0 && outOfOrigin[i] == kNoIndex) {
            outOfOrigin[i] = uint32_t(result.vertices.size());
            result.vertices.push_back({{vertices[i].xyz[0], vertices[i].xyz[1], vertices[i].xyz[2]}, vertices[i].tag});
        }

    // Output feature edges: constrained edges lying along an input feature edge.
    if (segmentTree) {
        std::vector<std::pair<uint64_t, unsigned>> lines;  // (vertex pair, tag); copies of split lines twice
        for (EdgeIndex e : mesh.edges()) {
            const VertexIndex va = mesh.vertex(e, 0), vb = mesh.vertex(e, 1);
            // No number means that no face uses the vertex. Numbers are only read here, so this
            // step cannot add vertices.
            if (outOf[std::size_t(va)] == kNoIndex || outOf[std::size_t(vb)] == kNoIndex)
                continue;
            const long k = featureSegmentOf(e);
            if (k < 0)
                continue;
            const uint32_t oa = outOf[std::size_t(va)], ob = outOf[std::size_t(vb)];
            if (oa != ob)
                lines.emplace_back((uint64_t(oa) << 32) | ob, featureTags[std::size_t(k)]);
        }
        // The pairs keep the direction the mesh edge had, so two copies of a line may read (3, 7)
        // and (7, 3). Ordering by the undirected key still puts them side by side, where the loop
        // below keeps just one.
        std::sort(lines.begin(), lines.end(), [](const auto& x, const auto& y) {
            return edgeKey(uint32_t(x.first >> 32), uint32_t(x.first)) < edgeKey(uint32_t(y.first >> 32), uint32_t(y.first));
        });
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const uint32_t a = uint32_t(lines[i].first >> 32), b = uint32_t(lines[i].first);
            if (i > 0 && edgeKey(a, b) == edgeKey(uint32_t(lines[i - 1].first >> 32), uint32_t(lines[i - 1].first)))
                continue;
            result.edges.push_back({{a, b}, lines[i].second});
        }
    }

    // Checks of the output: degenerate triangles, then self-intersections.
    std::set<int> badTags;
    std::size_t numDegenerate = 0;
    for (const OutputFace& f : result.faces) {
        const Point a = toPoint(result.vertices[f.vertexIds[0]].xyz);
        const Point b = toPoint(result.vertices[f.vertexIds[1]].xyz);
        const Point c = toPoint(result.vertices[f.vertexIds[2]].xyz);
        const double longest2 = std::max({CGAL::squared_distance(a, b), CGAL::squared_distance(b, c),
                                          CGAL::squared_distance(c, a)});
        const double area2 = CGAL::cross_product(b - a, c - a).squared_length();
        // The cross product is twice the area, so squared the limit means twice the area at or
        // below 1e-10 of the longest edge squared. The first test catches triangles whose corners
        // all coincide.
        if (!(longest2 > 0.0) || area2 <= 1e-20 * longest2 * longest2) {
            badTags.insert(int(f.tag));
            ++numDegenerate;
        }
    }
    // Returns before the intersection search, whose side test needs triangles that are not flat.
    if (numDegenerate > 0) {
        result.status = StatusInvalidOutputElements;
        result.message = std::to_string(numDegenerate) + " degenerate triangle(s) in the output, on faces tagged " +
                         tagList(badTags);
        result.modelIds.assign(badTags.begin(), badTags.end());
        return;
    }
    // badTags is still empty here, because a degenerate triangle would have ended the run, so the
    // tags listed below come from intersections alone.
    findIntersections(result.vertices, result.faces, result.intersections, badTags);
    if (!result.intersections.empty()) {
        result.status = StatusIntersections;
        // The number is that of recorded intersections, so it does not rise above
        // kMaxIntersections.
        result.message = std::to_string(result.intersections.size()) +
                         " intersection(s) in the output, on faces tagged " + tagList(badTags);
        result.modelIds.assign(badTags.begin(), badTags.end());
    }
}

}  // namespace remesh
}  // namespace pxb
