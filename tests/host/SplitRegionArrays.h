// Test tools for the split-line decomposition meshers: a planar region in
// the seven 1-based region arrays (u, v, size, segLength, cosAngle, sinAngle,
// nodeId; element 0 unused, spare room after the last point for points a
// mesher adds), built from a counter-clockwise polygon, its loading into a
// Mesh2DContext, and an audit of the triangles and quadrilaterals a mesher
// stored there.  Header-only: it needs the library's internal planar records.
#ifndef QOR_TEST_SPLIT_REGION_ARRAYS_H
#define QOR_TEST_SPLIT_REGION_ARRAYS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "SM_alloc.h"
#include "qorPaveParams.h"

namespace qorhost {

struct SplitRegion {
    int n = 0;
    std::vector<double> u, v, size, segLength, cosAngle, sinAngle;
    std::vector<int> nodeId;

    static constexpr int kSpare = 16;

    SplitRegion() = default;
    // Points given 0-based; one size everywhere or one per point; ids
    // firstId, firstId + 1, ... unless ids given; `spare` free slots after
    // the last point.
    SplitRegion(const std::vector<double>& pu, const std::vector<double>& pv, const std::vector<double>& sizes,
                int firstId = 1, const std::vector<int>& ids = {}, int spare = kSpare)
    {
        n = static_cast<int>(pu.size());
        const std::size_t count = static_cast<std::size_t>(n + 1 + spare);
        u.assign(count, 0.0);
        v.assign(count, 0.0);
        size.assign(count, 0.0);
        segLength.assign(count, 0.0);
        cosAngle.assign(count, 0.0);
        sinAngle.assign(count, 0.0);
        nodeId.assign(count, 0);
        for (int i = 1; i <= n; ++i) {
            u[i] = pu[i - 1];
            v[i] = pv[i - 1];
            size[i] = sizes.size() == 1 ? sizes[0] : sizes[i - 1];
            nodeId[i] = ids.empty() ? firstId + i - 1 : ids[i - 1];
        }
        computeCorners();
    }
    SplitRegion(const std::vector<std::pair<double, double>>& points, const std::vector<double>& sizes,
                int firstId = 1, int spare = kSpare)
        : SplitRegion(coordinates(points, true), coordinates(points, false), sizes, firstId, {}, spare)
    {
    }

    static std::vector<double> coordinates(const std::vector<std::pair<double, double>>& points, bool first)
    {
        std::vector<double> c;
        c.reserve(points.size());
        for (const auto& p : points)
            c.push_back(first ? p.first : p.second);
        return c;
    }

    // The ids of the points in loop order.
    std::vector<int> loopIds() const { return std::vector<int>(nodeId.begin() + 1, nodeId.begin() + 1 + n); }

    // Segment lengths (from the predecessor) and interior-angle cosines and
    // sines (sine negative at a reflex point).
    void computeCorners()
    {
        for (int i = 1; i <= n; ++i) {
            const int p = i > 1 ? i - 1 : n, q = i < n ? i + 1 : 1;
            segLength[i] = std::hypot(u[i] - u[p], v[i] - v[p]);
            const double bu = u[p] - u[i], bv = v[p] - v[i];
            const double fu = u[q] - u[i], fv = v[q] - v[i];
            const double product = std::hypot(bu, bv) * std::hypot(fu, fv);
            cosAngle[i] = product > 0.0 ? (fu * bu + fv * bv) / product : 1.0;
            sinAngle[i] = product > 0.0 ? (fu * bv - fv * bu) / product : 0.0;
            if (std::fabs(sinAngle[i]) < 1e-14)
                sinAngle[i] = 0.0;
        }
    }

    // Scales the coordinates, segment lengths and sizes.
    void scale(double factor)
    {
        for (int i = 1; i <= n; ++i) {
            u[i] *= factor;
            v[i] *= factor;
            size[i] *= factor;
            segLength[i] *= factor;
        }
    }

    double area() const
    {
        double twice = 0.0;
        for (int i = 1; i <= n; ++i) {
            const int q = i < n ? i + 1 : 1;
            twice += u[i] * v[q] - u[q] * v[i];
        }
        return 0.5 * twice;
    }

    double* U() { return u.data(); }
    double* V() { return v.data(); }
    double* S() { return size.data(); }
    double* L() { return segLength.data(); }
    double* C() { return cosAngle.data(); }
    double* Sn() { return sinAngle.data(); }
    int* I() { return nodeId.data(); }
};

// Points evenly spaced along the sides of a polygon: corners[i] to
// corners[i + 1] gets counts[i] segments.
inline std::vector<std::pair<double, double>> subdividedPoints(const std::vector<std::pair<double, double>>& corners,
                                                               const std::vector<int>& counts)
{
    std::vector<std::pair<double, double>> points;
    const std::size_t k = corners.size();
    for (std::size_t i = 0; i < k; ++i) {
        const auto a = corners[i], b = corners[(i + 1) % k];
        for (int j = 0; j < counts[i]; ++j) {
            const double t = static_cast<double>(j) / counts[i];
            points.emplace_back(a.first + t * (b.first - a.first), a.second + t * (b.second - a.second));
        }
    }
    return points;
}

// Segments per side when every side is cut into equal segments of at most h.
inline std::vector<int> sideCounts(const std::vector<std::pair<double, double>>& corners, double h)
{
    std::vector<int> counts;
    const std::size_t k = corners.size();
    for (std::size_t i = 0; i < k; ++i) {
        const auto a = corners[i], b = corners[(i + 1) % k];
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        counts.push_back(std::max(1, static_cast<int>(std::ceil(length / h - 1e-9))));
    }
    return counts;
}

// A polygon with its sides cut into equal segments of at most h.
inline SplitRegion subdividedPolygon(const std::vector<std::pair<double, double>>& corners, double h,
                                     double size, int firstId = 1)
{
    return SplitRegion(subdividedPoints(corners, sideCounts(corners, h)), {size}, firstId);
}

// A polygon with counts[i] equal segments on the side from corners[i].
inline SplitRegion subdividedPolygon(const std::vector<std::pair<double, double>>& corners,
                                     const std::vector<int>& counts, double size, int firstId = 1)
{
    return SplitRegion(subdividedPoints(corners, counts), {size}, firstId);
}

// Loads the region's points as the boundary nodes of the context (first
// position of a repeated id only); new nodes are numbered above the largest
// id.  shape 3 or 4 first sets the context up for a face of that element
// shape with allowTriangles; shape 0 keeps the face set up so far.
inline void loadSplitRegion(Mesh2DContext& context, const SplitRegion& r, int shape = 0, int allowTriangles = 0)
{
    if (shape != 0) {
        context.elementShape = shape;
        context.requestedShape = shape;
        context.setupFace(0, 0.0, 0.0, 0.0, 0);
        context.allowTriangles = allowTriangles;
    }
    std::vector<int> ids;
    std::vector<double> pu, pv, ps;
    std::set<int> seen;
    int largest = 0;
    for (int i = 1; i <= r.n; ++i) {
        largest = std::max(largest, r.nodeId[i]);
        if (!seen.insert(r.nodeId[i]).second)
            continue;
        ids.push_back(r.nodeId[i]);
        pu.push_back(r.u[i]);
        pv.push_back(r.v[i]);
        ps.push_back(r.size[i]);
    }
    context.baseNodeId = largest;
    context.lastNodeId = largest;
    context.loadBoundaryNodes(static_cast<int>(ids.size()), ids.data(), pu.data(), pv.data(), ps.data());
}

// Whether the open segments ab and cd cross properly.
inline bool splitSegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                               double dy)
{
    auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const double d1 = orient(ax, ay, bx, by, cx, cy), d2 = orient(ax, ay, bx, by, dx, dy);
    const double d3 = orient(cx, cy, dx, dy, ax, ay), d4 = orient(cx, cy, dx, dy, bx, by);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether the chord between points a and b (1-based) of the region stays
// inside it: it crosses no side and its midpoint lies inside.
inline bool splitChordInside(const SplitRegion& r, int a, int b)
{
    const double ax = r.u[a], ay = r.v[a], bx = r.u[b], by = r.v[b];
    for (int i = 1; i <= r.n; ++i) {
        const int q = i < r.n ? i + 1 : 1;
        if (splitSegmentsCross(ax, ay, bx, by, r.u[i], r.v[i], r.u[q], r.v[q]))
            return false;
    }
    const double mx = 0.5 * (ax + bx), my = 0.5 * (ay + by);
    bool inside = false;
    for (int i = 1; i <= r.n; ++i) {
        const int q = i < r.n ? i + 1 : 1;
        if ((r.v[i] > my) != (r.v[q] > my)) {
            const double x = r.u[i] + (my - r.v[i]) / (r.v[q] - r.v[i]) * (r.u[q] - r.u[i]);
            if (x > mx)
                inside = !inside;
        }
    }
    return inside;
}

// The elements stored in a context checked against the boundary loop they
// fill.
struct SplitMeshAudit {
    int triangles = 0;
    int quads = 0;
    int otherElements = 0;        // neither 3 nor 4 nodes
    int repeatedNodes = 0;        // elements naming a node twice
    int nonPositive = 0;          // elements of area <= 0
    int missingNodes = 0;         // elements with a node not in the context
    double areaSum = 0.0;
    int vertices = 0, edges = 0;  // distinct nodes used and distinct edges
    int boundaryEdges = 0;        // loop segments walked once
    int innerEdgesNotTwice = 0;   // edges off the boundary not in exactly two elements
    int boundaryEdgesNotOnce = 0; // boundary sides not in exactly one element, loop segments in none
    int edgesInMoreThanTwo = 0;
    int newNodes = 0;             // nodes numbered above baseNodeId
    int newIdsNotAbove = 0;       // nodes off the loop or tagged interior numbered up to baseNodeId
    int interiorWithoutSize = 0;  // interior nodes without a positive size
    double minLengthRatio = 1e300, maxLengthRatio = 0.0;  // edge length over the mean size of its ends
    std::string describe() const
    {
        return "triangles " + std::to_string(triangles) + ", quads " + std::to_string(quads) + ", others " +
               std::to_string(otherElements) + ", repeated nodes " + std::to_string(repeatedNodes) +
               ", non-positive " + std::to_string(nonPositive) + ", missing nodes " +
               std::to_string(missingNodes) + ", area " + std::to_string(areaSum) + ", V " +
               std::to_string(vertices) + ", E " + std::to_string(edges) + ", inner not twice " +
               std::to_string(innerEdgesNotTwice) + ", boundary not once " + std::to_string(boundaryEdgesNotOnce) +
               ", new ids not above " + std::to_string(newIdsNotAbove) + ", interior without size " +
               std::to_string(interiorWithoutSize) + ", length ratio " + std::to_string(minLengthRatio) + " .. " +
               std::to_string(maxLengthRatio);
    }
};

// boundaryIds: the loop the mesh fills, in loop order (as given, before any
// mesher changed it).  A segment walked once lies in exactly one element; a
// segment walked twice (the bridge of a joined loop) is an inner edge.
inline SplitMeshAudit auditSplitMesh(const Mesh2DContext& context, const std::vector<int>& boundaryIds)
{
    SplitMeshAudit audit;
    std::map<int, const Mesh2DNode*> nodes;
    for (const Mesh2DNode& node : context.nodes)
        nodes.emplace(node.id, &node);
    std::map<std::pair<int, int>, int> edgeUse;
    std::set<int> used;
    for (const Mesh2DElement& e : context.elements) {
        if (e.nodeCount != 3 && e.nodeCount != 4) {
            ++audit.otherElements;
            continue;
        }
        ++(e.nodeCount == 4 ? audit.quads : audit.triangles);
        const int count = e.nodeCount;
        const Mesh2DNode* p[4] = {nullptr, nullptr, nullptr, nullptr};
        bool complete = true;
        if (std::set<int>(e.nodes, e.nodes + count).size() != static_cast<std::size_t>(count))
            ++audit.repeatedNodes;
        for (int k = 0; k < count; ++k) {
            auto it = nodes.find(e.nodes[k]);
            p[k] = it == nodes.end() ? nullptr : it->second;
            if (p[k] == nullptr)
                complete = false;
            used.insert(e.nodes[k]);
            const int a = e.nodes[k], b = e.nodes[(k + 1) % count];
            ++edgeUse[{std::min(a, b), std::max(a, b)}];
        }
        if (!complete) {
            ++audit.missingNodes;
            continue;
        }
        double twice = 0.0;
        for (int k = 0; k < count; ++k) {
            const Mesh2DNode* a = p[k];
            const Mesh2DNode* b = p[(k + 1) % count];
            twice += a->u * b->v - b->u * a->v;
            const double mean = 0.5 * (a->size + b->size);
            if (mean > 0.0) {
                const double ratio = std::hypot(b->u - a->u, b->v - a->v) / mean;
                audit.minLengthRatio = std::min(audit.minLengthRatio, ratio);
                audit.maxLengthRatio = std::max(audit.maxLengthRatio, ratio);
            }
        }
        const double area = count == 3 ? 0.5 * ((p[1]->u - p[0]->u) * (p[2]->v - p[0]->v) -
                                                (p[2]->u - p[0]->u) * (p[1]->v - p[0]->v))
                                       : 0.5 * twice;
        if (!(area > 0.0))
            ++audit.nonPositive;
        audit.areaSum += area;
    }
    std::map<std::pair<int, int>, int> walks;
    const std::size_t loop = boundaryIds.size();
    for (std::size_t k = 0; k < loop; ++k) {
        const int a = boundaryIds[k], b = boundaryIds[(k + 1) % loop];
        ++walks[{std::min(a, b), std::max(a, b)}];
    }
    for (const auto& [edge, count] : edgeUse) {
        if (count > 2)
            ++audit.edgesInMoreThanTwo;
        auto it = walks.find(edge);
        if (it != walks.end() && it->second == 1) {
            if (count != 1)
                ++audit.boundaryEdgesNotOnce;
        } else if (count != 2) {
            ++audit.innerEdgesNotTwice;
        }
    }
    for (const auto& [edge, count] : walks) {
        if (count == 1)
            ++audit.boundaryEdges;
        if (edgeUse.count(edge) == 0)
            ++audit.boundaryEdgesNotOnce;
    }
    const std::set<int> onLoop(boundaryIds.begin(), boundaryIds.end());
    for (const Mesh2DNode& node : context.nodes) {
        if (node.id > context.baseNodeId)
            ++audit.newNodes;
        else if (node.tag == 0 || onLoop.count(node.id) == 0)
            ++audit.newIdsNotAbove;
        if (node.tag == 0 && !(node.size > 0.0))
            ++audit.interiorWithoutSize;
    }
    audit.vertices = static_cast<int>(used.size());
    audit.edges = static_cast<int>(edgeUse.size());
    return audit;
}

inline SplitMeshAudit auditSplitMesh(const Mesh2DContext& context, const SplitRegion& boundary)
{
    return auditSplitMesh(context, boundary.loopIds());
}

// Expects a conforming mesh of the loop: every element a triangle or a
// quadrilateral of positive area with known, distinct nodes, each loop
// segment in exactly one element, every other edge in exactly two, new
// nodes numbered above baseNodeId (and, with checkSizes, interior nodes
// sized).
inline SplitMeshAudit expectSplitMesh(const Mesh2DContext& context, const std::vector<int>& boundaryIds,
                                      bool checkSizes = true)
{
    const SplitMeshAudit audit = auditSplitMesh(context, boundaryIds);
    EXPECT_EQ(audit.otherElements, 0) << audit.describe();
    EXPECT_EQ(audit.missingNodes, 0) << audit.describe();
    EXPECT_EQ(audit.repeatedNodes, 0) << audit.describe();
    EXPECT_EQ(audit.nonPositive, 0) << audit.describe();
    EXPECT_EQ(audit.boundaryEdgesNotOnce, 0) << audit.describe();
    EXPECT_EQ(audit.innerEdgesNotTwice, 0) << audit.describe();
    EXPECT_EQ(audit.newIdsNotAbove, 0) << audit.describe();
    if (checkSizes) {
        EXPECT_EQ(audit.interiorWithoutSize, 0) << audit.describe();
    }
    return audit;
}

// Also expects the mesh to fill the region exactly (areas add up, V - E + F
// = 1) and, with quadsOnly, no triangle.
inline SplitMeshAudit expectSplitMeshFills(const Mesh2DContext& context, const SplitRegion& region, bool quadsOnly)
{
    const SplitMeshAudit audit = expectSplitMesh(context, region.loopIds(), false);
    const double expected = region.area();
    EXPECT_NEAR(audit.areaSum, expected, 1e-9 * std::fabs(expected) + 1e-300);
    EXPECT_EQ(audit.vertices - audit.edges + audit.triangles + audit.quads, 1) << audit.describe();
    if (quadsOnly) {
        EXPECT_EQ(audit.triangles, 0) << audit.describe();
    }
    return audit;
}

// A test holding one Mesh2DContext for a region loaded the way the planar
// drivers hand it to the decomposition mesher: boundary nodes stored first,
// corner values from computeLoopAngles.
class SplitRegionTestBase : public ReferenceHostTestBase {
protected:
    Mesh2DContext ctx;

    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        qorPaveParams::clear();
        initMesh2DContext(&ctx);
    }
    void TearDown() override
    {
        SM_test_fail_allocation_after(0);
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        qorPaveParams::clear();
        ReferenceHostTestBase::TearDown();
    }

    // Face set-up for the shape, then the region's boundary nodes and corner
    // values; new nodes are numbered from baseNodeId + 1 (the largest id).
    void loadRegion(SplitRegion& r, int shape, int allowTriangles = 0, double elementSize = 1.0)
    {
        loadSplitRegion(ctx, r, shape, allowTriangles);
        ctx.elementSize = elementSize;
        computeAngles(r);
    }
    // Segment lengths and corner values without the loop triangulation.
    void computeAngles(SplitRegion& r)
    {
        const int allow = ctx.allowTriangles;
        ctx.allowTriangles = 0;
        int result = 0;
        std::vector<double> w(r.size);
        ctx.computeLoopAngles(&r.n, r.u.data() + 1, r.v.data() + 1, w.data() + 1, r.segLength.data() + 1,
                              r.cosAngle.data() + 1, r.sinAngle.data() + 1, r.nodeId.data() + 1, &result);
        ctx.allowTriangles = allow;
    }

    // Signed area of an element from the context's nodes.
    double elementArea(const Mesh2DElement& e) const
    {
        double a = 0.0;
        for (int k = 0; k < e.nodeCount; ++k) {
            const Mesh2DNode& p = node(e.nodes[k]);
            const Mesh2DNode& q = node(e.nodes[(k + 1) % e.nodeCount]);
            a += p.u * q.v - q.u * p.v;
        }
        return 0.5 * a;
    }
    const Mesh2DNode& node(int id) const
    {
        auto it = ctx.nodeIndex.find(id);
        static const Mesh2DNode missing{};
        if (it == ctx.nodeIndex.end()) {
            ADD_FAILURE() << "node " << id << " is not in the context";
            return missing;
        }
        return ctx.nodes[static_cast<std::size_t>(it->second)];
    }
};

}  // namespace qorhost

#endif
