// Searches over a tessellation: inside and distance tests, box subsets,
// normals and centroids.  The search tree is an AABB tree of the triangles
// with exact predicates; it is the only user of CGAL in this layer.
#include "CaeUtils_Tesselation.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace TYX::CaeUtils {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Triangle = Kernel::Triangle_3;
using Ray = Kernel::Ray_3;
using TriangleList = std::vector<Triangle>;
using Primitive = CGAL::AABB_triangle_primitive<Kernel, TriangleList::const_iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;

// Reads three doubles with no null test of its own. Queries and corners pass through it because a
// NaN or an infinity would give the geometric predicates no meaningful sign.
bool finite3(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Directions of the rays of the inside test, tried in turn until a ray
// meets no triangle at an edge, a corner or in its plane.
constexpr double kRayDirections[][3] = {
    {0.5773502691896258, 0.6123724356957945, 0.5400617248673217},
    {-0.3711728692286342, 0.8124037677534137, -0.4498945398127731},
    {0.7946544722917661, -0.2809003488003385, -0.5381275219081245},
    {-0.6035533905932737, -0.5257311121191336, 0.5995434319880456},
    {0.1305261922200516, -0.9238795325112867, 0.3596232037869828},
    {-0.8910065241883678, 0.2334453638559054, 0.3894183423086505},
    {0.4539904997395468, 0.4539904997395468, -0.7668926447349546},
    {-0.2079116908177593, -0.4067366430758002, -0.8895003066305616},
};

}  // namespace

// Entry i of triangles and entry i of original describe the same triangle, so the two lists must
// grow together. The tree's primitives are iterators into triangles, so that list must not be
// reallocated once the tree is filled.
struct Tesselation::SearchTree {
    TriangleList triangles;      // the triangles with area and finite corners
    std::vector<int> original;   // their indices in the tessellation
    Tree tree;
};

// Built on the first query and then reused, with m_pzTree as the cache even though the method is
// const. Code that changes nodes or triangles must reset m_pzTree, as ReduceToBoundingBox does, or
// later queries answer for the old surface.
const Tesselation::SearchTree& Tesselation::searchTree() const
{
    if (m_pzTree)
        return *m_pzTree;
    auto pzTree = std::make_shared<SearchTree>();
    const int nodes = GetNumNodes();
    const int count = GetNumTriangles();
    pzTree->triangles.reserve(static_cast<size_t>(count));
    pzTree->original.reserve(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t) {
        Point corner[3];
        bool valid = true;
        // Stops at the first bad corner, leaving the later ones unset; the validity test further
        // down short-circuits before the collinearity test could read them.
        for (int k = 0; k < 3 && valid; ++k) {
            const int index = m_aiTriangles[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
            valid = index >= 0 && index < nodes && finite3(&m_adCoordinates[3 * static_cast<size_t>(index)]);
            if (valid) {
                const double* p = &m_adCoordinates[3 * static_cast<size_t>(index)];
                corner[k] = Point(p[0], p[1], p[2]);
            }
        }
        // A triangle without area bounds nothing and has no plane to cross.
        if (!valid || CGAL::collinear(corner[0], corner[1], corner[2]))
            continue;
        // These two appends form one step. If triangles 0 and 2 are kept and 1 is dropped,
        // original becomes {0, 2}, so position 1 in the tree leads back to triangle 2.
        pzTree->triangles.emplace_back(corner[0], corner[1], corner[2]);
        pzTree->original.push_back(t);
    }
    // Runs only after the list is complete, since a later append could invalidate the iterators
    // the tree holds. With no usable triangle the tree stays empty, which is why callers test
    // triangles.empty() before asking for a distance.
    if (!pzTree->triangles.empty()) {
        pzTree->tree.insert(pzTree->triangles.cbegin(), pzTree->triangles.cend());
        pzTree->tree.build();
        pzTree->tree.accelerate_distance_queries();
    }
    // Stored last, so an exception during the build leaves the cache empty instead of half filled.
    m_pzTree = pzTree;
    return *m_pzTree;
}

// Translates triangles given by node id into triangles given by node position, then builds the
// tessellation from those. All accepted nodes are kept, including ones no triangle uses.
Tesselation Tesselation::FromNodeIds(const std::vector<double>& coordinates, const std::vector<int>& triangles,
                                     const std::vector<int>& nodeIds)
{
    // The shorter of the two lists decides; surplus ids or coordinates are ignored.
    const size_t nodes = std::min(nodeIds.size(), coordinates.size() / 3);
    std::unordered_map<int, int> zIndex;
    zIndex.reserve(nodes);
    // emplace keeps the first entry for a repeated id: with ids {10, 20, 10}, id 10 leads to node
    // 0, and node 2 stays in the coordinates without being referenced.
    for (size_t i = 0; i < nodes; ++i)
        zIndex.emplace(nodeIds[i], static_cast<int>(i));
    std::vector<int> zTriangles;
    zTriangles.reserve(triangles.size() - triangles.size() % 3);
    // Steps over whole triples only, so with 8 entries the last two are ignored, matching the
    // rounded size reserved above.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int corner[3];
        bool known = true;
        for (size_t k = 0; k < 3 && known; ++k) {
            const auto it = zIndex.find(triangles[t + k]);
            known = it != zIndex.end();
            if (known)
                corner[k] = it->second;
        }
        // A triangle with even one unknown id is dropped whole, so triangle numbers in the result
        // can be lower than in the input.
        if (known)
            zTriangles.insert(zTriangles.end(), corner, corner + 3);
    }
    std::vector<double> zCoordinates(coordinates.begin(),
                                     coordinates.begin() + static_cast<std::ptrdiff_t>(3 * nodes));
    return Tesselation(zCoordinates, zTriangles);
}

// Accepts points within tolerance of the surface first, on either side of it, and decides the rest
// by counting ray crossings. The count is meaningful only when the surface is closed. Null or
// non-finite points and surfaces without usable triangles give false.
bool Tesselation::IsInside(const double point[3], double tolerance) const
{
    if (point == nullptr || !finite3(point))
        return false;
    const SearchTree& zSearch = searchTree();
    if (zSearch.triangles.empty())
        return false;
    const Point p(point[0], point[1], point[2]);
    // A zero, negative or NaN tolerance skips this test, leaving only points exactly on the
    // surface to be accepted as boundary points further down.
    if (tolerance > 0.0 && zSearch.tree.squared_distance(p) <= tolerance * tolerance)
        return true;

    // Parity of the crossings of a ray from the point; a ray that meets a
    // triangle at an edge, a corner or in its plane is replaced by the next.
    // One buffer per thread: the test runs once per candidate point.
    thread_local std::vector<Tree::Primitive_id> zHits;
    bool bInside = false;
    for (const double* d : kRayDirections) {
        // The same rounded q defines the ray and the orientation tests below, so both refer to
        // exactly the same line.
        const Point q(point[0] + d[0], point[1] + d[1], point[2] + d[2]);
        const Ray ray(p, q);
        // The buffer outlives the call and the search appends to it, so hits of the previous ray
        // or query would otherwise be counted again.
        zHits.clear();
        zSearch.tree.all_intersected_primitives(ray, std::back_inserter(zHits));
        bool bDegenerate = false;
        int iCrossings = 0;
        for (const Tree::Primitive_id& id : zHits) {
            const Triangle& t = *id;
            // The ray starts at p, so a triangle containing p is among its hits. Being coplanar
            // alone is not enough, because p may lie in the triangle's plane but outside its
            // sides.
            const CGAL::Orientation side = CGAL::orientation(t[0], t[1], t[2], p);
            if (side == CGAL::COPLANAR && t.has_on(p))
                return true;  // on the surface
            // Each sign tells on which side of the line pq one triangle side passes. Three equal,
            // non-zero signs mean the line goes through the interior; a zero means it touches the
            // line of a side, where a neighbouring triangle could be counted too.
            const CGAL::Orientation o1 = CGAL::orientation(p, q, t[0], t[1]);
            const CGAL::Orientation o2 = CGAL::orientation(p, q, t[1], t[2]);
            const CGAL::Orientation o3 = CGAL::orientation(p, q, t[2], t[0]);
            if (side == CGAL::COPLANAR || o1 == CGAL::COPLANAR || o2 == CGAL::COPLANAR || o3 == CGAL::COPLANAR ||
                o1 != o2 || o2 != o3) {
                bDegenerate = true;
                break;
            }
            ++iCrossings;
        }
        // Each clean crossing switches between inside and outside: 1 or 3 crossings put the point
        // inside, 0 or 2 outside.
        bInside = (iCrossings % 2) == 1;
        if (!bDegenerate)
            break;
    }
    return bInside;
}

// Compares squared distances and so needs no root. The negated comparison rejects NaN along with
// negative distances, while an infinite distance is accepted and holds for any surface with usable
// triangles.
bool Tesselation::IsWithinDistance(const double point[3], double distance) const
{
    if (point == nullptr || !finite3(point) || !(distance >= 0.0))
        return false;
    const SearchTree& zSearch = searchTree();
    if (zSearch.triangles.empty())
        return false;
    const Point p(point[0], point[1], point[2]);
    return zSearch.tree.squared_distance(p) <= distance * distance;
}

// Writes distance only when it returns true, so the caller's value survives a miss. Unlike
// IsWithinDistance, an infinite limit is refused.
bool Tesselation::TruncatedDistance(const double point[3], double truncation, double& distance) const
{
    if (point == nullptr || !finite3(point) || !(truncation >= 0.0) || !std::isfinite(truncation))
        return false;
    const SearchTree& zSearch = searchTree();
    if (zSearch.triangles.empty())
        return false;
    const Point p(point[0], point[1], point[2]);
    const double dSquared = CGAL::to_double(zSearch.tree.squared_distance(p));
    // The limit itself counts as a hit: with truncation 2, a squared distance of 4 passes and
    // yields 2, while 4.41 is refused.
    if (dSquared > truncation * truncation)
        return false;
    distance = std::sqrt(dSquared);
    return true;
}

// Keeps whole every triangle that touches the box, without cutting it, so the result can reach
// beyond the box. Triangles without area are not in the search tree and therefore never appear in
// the subset.
Tesselation Tesselation::CreateSubset(const double boxMin[3], const double boxMax[3]) const
{
    const SearchTree& zSearch = searchTree();
    if (zSearch.triangles.empty() || !finite3(boxMin) || !finite3(boxMax))
        return Tesselation();
    // Sorting each axis lets the two corners be given in any order.
    const CGAL::Bbox_3 box(std::min(boxMin[0], boxMax[0]), std::min(boxMin[1], boxMax[1]),
                           std::min(boxMin[2], boxMax[2]), std::max(boxMin[0], boxMax[0]),
                           std::max(boxMin[1], boxMax[1]), std::max(boxMin[2], boxMax[2]));
    std::vector<Tree::Primitive_id> zHits;
    zSearch.tree.all_intersected_primitives(box, std::back_inserter(zHits));
    std::vector<int> zChosen;
    zChosen.reserve(zHits.size());
    // The iterator difference is the position in the search list; original turns it into the index
    // used by m_aiTriangles.
    for (const Tree::Primitive_id& id : zHits)
        zChosen.push_back(zSearch.original[static_cast<size_t>(id - zSearch.triangles.cbegin())]);
    // Hits arrive in tree order; sorting restores the triangle order of the source.
    std::sort(zChosen.begin(), zChosen.end());

    // Nodes keep their original order among those the chosen triangles use.
    std::vector<int> zNewIndex(static_cast<size_t>(GetNumNodes()), -1);
    // Marks used nodes with 0 for now; the real numbers follow in the next pass. The indices need
    // no check, as searchTree admitted only triangles with valid corners.
    for (int t : zChosen)
        for (int k = 0; k < 3; ++k)
            zNewIndex[static_cast<size_t>(m_aiTriangles[3 * static_cast<size_t>(t) + static_cast<size_t>(k)])] = 0;
    std::vector<double> zCoordinates;
    int iNodes = 0;
    for (size_t i = 0; i < zNewIndex.size(); ++i) {
        if (zNewIndex[i] < 0)
            continue;
        // Numbers rise with the old index: used nodes 2, 5 and 7 become 0, 1 and 2.
        zNewIndex[i] = iNodes++;
        zCoordinates.insert(zCoordinates.end(), &m_adCoordinates[3 * i], &m_adCoordinates[3 * i] + 3);
    }
    std::vector<int> zTriangles;
    zTriangles.reserve(3 * zChosen.size());
    for (int t : zChosen)
        for (int k = 0; k < 3; ++k)
            zTriangles.push_back(
                zNewIndex[static_cast<size_t>(m_aiTriangles[3 * static_cast<size_t>(t) + static_cast<size_t>(k)])]);
    return Tesselation(zCoordinates, zTriangles);
}

namespace {

// The corners of triangle t, false when one is not a node of the list.
bool corners(const std::vector<double>& xyz, const std::vector<int>& triangles, size_t t, const double* c[3])
{
    const size_t nodes = xyz.size() / 3;
    for (size_t k = 0; k < 3; ++k) {
        const int index = triangles[3 * t + k];
        if (index < 0 || static_cast<size_t>(index) >= nodes)
            return false;
        // Points into xyz instead of copying, so the pointers hold only while that vector is not
        // resized. On a false return some entries may be unset.
        c[k] = &xyz[3 * static_cast<size_t>(index)];
    }
    return true;
}

// Twice the area vector of a triangle (the cross product of two sides).
void areaVector(const double* const c[3], double n[3])
{
    // Corners (0,0,0), (2,0,0), (0,2,0) give n = (0,0,4), twice the area 2. Swapping two corners
    // flips the sign, so the direction follows the corner order.
    const double u[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
    const double v[3] = {c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
}

// Zero or non-finite lengths yield the zero vector, so callers never receive a division by zero.
void normalise(double* n)
{
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0.0 && std::isfinite(length)) {
        n[0] /= length;
        n[1] /= length;
        n[2] /= length;
    } else {
        n[0] = n[1] = n[2] = 0.0;
    }
}

}  // namespace

void Tesselation::ComputeFacetNormals(std::vector<double>& normals) const
{
    const size_t count = static_cast<size_t>(GetNumTriangles());
    // Filled with zeros up front so that a skipped triangle keeps its slot and entry 3 * t still
    // belongs to triangle t.
    normals.assign(3 * count, 0.0);
    for (size_t t = 0; t < count; ++t) {
        const double* c[3];
        if (!corners(m_adCoordinates, m_aiTriangles, t, c))
            continue;
        areaVector(c, &normals[3 * t]);
        normalise(&normals[3 * t]);
    }
}

// Averages the three corners. A triangle with an invalid index reports the origin, which can't be
// told apart from a true centroid there.
void Tesselation::ComputeFacetCentroids(std::vector<double>& centroids) const
{
    const size_t count = static_cast<size_t>(GetNumTriangles());
    centroids.assign(3 * count, 0.0);
    for (size_t t = 0; t < count; ++t) {
        const double* c[3];
        if (!corners(m_adCoordinates, m_aiTriangles, t, c))
            continue;
        for (int a = 0; a < 3; ++a)
            centroids[3 * t + static_cast<size_t>(a)] = (c[0][a] + c[1][a] + c[2][a]) / 3.0;
    }
}

// Sums the unnormalised area vectors of the triangles around each node and scales at the end, so
// larger triangles weigh more: one of area 3 counts three times as much as one of area 1.
void Tesselation::ComputeNodeNormals(std::vector<double>& normals) const
{
    const size_t nodes = static_cast<size_t>(GetNumNodes());
    normals.assign(3 * nodes, 0.0);
    for (size_t t = 0; t < static_cast<size_t>(GetNumTriangles()); ++t) {
        const double* c[3];
        if (!corners(m_adCoordinates, m_aiTriangles, t, c))
            continue;
        double n[3];
        areaVector(c, n);
        // One non-finite triangle would otherwise spoil the sums of all three of its nodes, and
        // with them the share of sound neighbours.
        if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2]))
            continue;
        for (size_t k = 0; k < 3; ++k) {
            double* target = &normals[3 * static_cast<size_t>(m_aiTriangles[3 * t + k])];
            target[0] += n[0];
            target[1] += n[1];
            target[2] += n[2];
        }
    }
    // Nodes without triangles, or whose contributions cancel out, end with a zero normal.
    for (size_t i = 0; i < nodes; ++i)
        normalise(&normals[3 * i]);
}

}  // namespace TYX::CaeUtils

namespace TYX::CaeUtils {

// Returns -1.0, which no squared distance can be, when there is no answer; closest is then left
// unwritten.
double Tesselation::SquaredDistanceWithClosestPoint(const double point[3], double closest[3]) const
{
    if (point == nullptr || closest == nullptr || !finite3(point))
        return -1.0;
    const SearchTree& zSearch = searchTree();
    if (zSearch.triangles.empty())
        return -1.0;
    const Point p(point[0], point[1], point[2]);
    const Point q = zSearch.tree.closest_point(p);
    closest[0] = q.x();
    closest[1] = q.y();
    closest[2] = q.z();
    // Measured to the point handed back, so the returned value and closest agree.
    return CGAL::to_double(CGAL::squared_distance(p, q));
}

}  // namespace TYX::CaeUtils

#include "CaeUtils_Segment.h"

namespace TYX::CaeUtils {

// Uses the tree to collect candidates near the segment, then tests them one by one and stops at
// the first within reach.
bool Tesselation::IsSegmentWithinDistance(const double a[3], const double b[3], double distance) const
{
    if (a == nullptr || b == nullptr || !finite3(a) || !finite3(b) || !(distance >= 0.0) || !std::isfinite(distance))
        return false;
    const SearchTree& zSearch = searchTree();
    if (zSearch.triangles.empty())
        return false;
    // Any triangle within distance has a point in this grown box, so none is missed. The reverse
    // doesn't hold: for a segment from (0,0,0) to (4,0,0) and distance 1, a triangle near
    // (4.9,0.9,0.9) can be a candidate although that point is about 1.56 away.
    const CGAL::Bbox_3 box(std::min(a[0], b[0]) - distance, std::min(a[1], b[1]) - distance,
                           std::min(a[2], b[2]) - distance, std::max(a[0], b[0]) + distance,
                           std::max(a[1], b[1]) + distance, std::max(a[2], b[2]) + distance);
    std::vector<Tree::Primitive_id> zHits;
    zSearch.tree.all_intersected_primitives(box, std::back_inserter(zHits));
    const Point pa(a[0], a[1], a[2]);
    const Point pb(b[0], b[1], b[2]);
    const double d2 = distance * distance;
    const typeSegment3 zSegment(a, b);
    for (const Tree::Primitive_id& id : zHits) {
        // The crossing needs its own test: a long segment can pierce the middle of a large
        // triangle while both ends and all sides are farther off than distance. It is skipped when
        // the ends coincide, where the end tests already decide.
        const Triangle& t = *id;
        // The nearest points of a segment and a triangle: a crossing, an end
        // of the segment against the triangle, or the segment against a side.
        if (!(pa == pb) && CGAL::do_intersect(Kernel::Segment_3(pa, pb), t))
            return true;
        if (CGAL::to_double(CGAL::squared_distance(pa, t)) <= d2 ||
            CGAL::to_double(CGAL::squared_distance(pb, t)) <= d2)
            return true;
        // Covers a segment passing just outside the triangle, where the nearest points lie along a
        // side and between the segment's ends.
        for (int k = 0; k < 3; ++k) {
            const Point& p = t.vertex(k);
            const Point& q = t.vertex((k + 1) % 3);
            const double p3[3] = {p.x(), p.y(), p.z()};
            const double q3[3] = {q.x(), q.y(), q.z()};
            const double dSide = zSegment.LineDistance(typeSegment3(p3, q3));
            if (dSide * dSide <= d2)
                return true;
        }
    }
    return false;
}

}  // namespace TYX::CaeUtils
