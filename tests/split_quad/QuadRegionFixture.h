// Regions in the 1-based region arrays of the decomposition mesher, a
// Mesh2DContext holding their boundary nodes, and the checks of the mesh a
// sub-mesher leaves in the context.
#ifndef QOR_TEST_QUAD_REGION_FIXTURE_H
#define QOR_TEST_QUAD_REGION_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Mesh2DContext.h"
#include "mutAngles.h"

// Each array has n + 1 slots, with slot 0 left at zero and point k at index k. The lengths and
// angles are derived from u and v, so call computeAngles again after moving a point.
struct QuadTestRegion {
    int n = 0;
    std::vector<double> u, v, size, segLength, cosAngle, sinAngle;
    std::vector<int> nodeId;

    // Points in counter-clockwise order, ids firstId.., one size everywhere
    // (or one per point).
    QuadTestRegion(const std::vector<std::pair<double, double>>& points, const std::vector<double>& sizes,
                   int firstId = 1)
    {
        n = static_cast<int>(points.size());
        const auto slots = static_cast<std::size_t>(n) + 1;
        u.assign(slots, 0.0);
        v.assign(slots, 0.0);
        size.assign(slots, 0.0);
        segLength.assign(slots, 0.0);
        cosAngle.assign(slots, 0.0);
        sinAngle.assign(slots, 0.0);
        nodeId.assign(slots, 0);
        for (int k = 1; k <= n; ++k) {
            u[k] = points[k - 1].first;
            v[k] = points[k - 1].second;
            // The list must hold either a single size or at least one per point, since other
            // lengths would be read past their end.
            size[k] = sizes.size() == 1 ? sizes[0] : sizes[k - 1];
            // Ids are consecutive: four points with firstId 10 become 10, 11, 12 and 13.
            nodeId[k] = firstId + k - 1;
        }
        // This has to wait until the loop is done, as point 1 needs the coordinates of point n.
        computeAngles();
    }

    void computeAngles()
    {
        for (int k = 1; k <= n; ++k) {
            // The neighbours wrap round the loop: with n = 4, point 1 lies between 4 and 2, and
            // point 4 between 3 and 1. segLength[k] is the segment arriving from p, not the one
            // leaving for q.
            const int p = k == 1 ? n : k - 1;
            const int q = k == n ? 1 : k + 1;
            segLength[k] = std::hypot(u[k] - u[p], v[k] - v[p]);
            cosAngle[k] = mutCosAngleAtVertex2D(&u[p], &v[p], &u[k], &v[k], &u[q], &v[q]);
            sinAngle[k] = mutSinAngleBetweenSegments2D(&u[p], &v[p], &u[k], &v[k], &u[q], &v[q]);
        }
    }

    double area() const
    {
        // Sums the cross products of consecutive points and halves the result. The unit square
        // gives 0 + 1 + 1 + 0 = 2, so an area of 1; clockwise points would give a negative area.
        double a = 0.0;
        for (int k = 1; k <= n; ++k) {
            const int q = k == n ? 1 : k + 1;
            a += u[k] * v[q] - u[q] * v[k];
        }
        return 0.5 * a;
    }

    // Loads the points as the boundary nodes of a fresh quadrilateral face.
    void load(Mesh2DContext& context, int allowTriangles) const
    {
        // Replacing the context drops its earlier mesh and options, so a test must set its own
        // options after loading.
        context = Mesh2DContext();
        context.elementShape = 4;
        context.requestedShape = 4;
        context.setupFace(0, 0.0, 0.0, 0.0, 0);
        context.allowTriangles = allowTriangles;
        // The copies leave out slot 0, so that the first element handed over is point 1.
        std::vector<int> ids(nodeId.begin() + 1, nodeId.end());
        std::vector<double> pu(u.begin() + 1, u.end()), pv(v.begin() + 1, v.end());
        std::vector<double> ps(size.begin() + 1, size.end());
        context.loadBoundaryNodes(n, ids.data(), pu.data(), pv.data(), ps.data());
        int highest = 0;
        for (int id : ids)
            highest = std::max(highest, id);
        // The highest id is searched for because firstId can shift the ids away from 1..n. The
        // mesh checks treat a larger id as a new node.
        context.baseNodeId = highest;
        context.lastNodeId = highest;
    }
};

// Points evenly spaced along the sides of a polygon: corners[i] to
// corners[i + 1] gets counts[i] segments.
inline std::vector<std::pair<double, double>> subdividedPolygon(const std::vector<std::pair<double, double>>& corners,
                                                                const std::vector<int>& counts)
{
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        // j stops before counts[i] because the end corner is the first point of the next side;
        // including it would duplicate each corner. Side (0, 0) to (3, 0) with 6 segments yields u
        // = 0, 0.5, up to 2.5. A count of 0 drops the side's starting corner too.
        for (int j = 0; j < counts[i]; ++j) {
            const double t = static_cast<double>(j) / counts[i];
            points.emplace_back(a.first + t * (b.first - a.first), a.second + t * (b.second - a.second));
        }
    }
    return points;
}

struct QuadMeshSummary {
    int triangles = 0;
    int quads = 0;
    int newNodes = 0;
};

inline QuadMeshSummary summarizeMesh(const Mesh2DContext& context)
{
    QuadMeshSummary s;
    for (const Mesh2DElement& e : context.elements)
        (e.nodeCount == 4 ? s.quads : s.triangles)++;
    for (const Mesh2DNode& node : context.nodes)
        if (node.id > context.baseNodeId)
            ++s.newNodes;
    return s;
}

// Checks that the elements of the context mesh the region exactly: every
// element has positive area and distinct nodes, the areas add up to the
// region's, every inner edge is shared by two elements, the boundary edges
// are the region's segments, V - E + F = 1, new nodes have ids above
// baseNodeId.
inline void expectConformingMesh(const Mesh2DContext& context, const QuadTestRegion& region, bool quadsOnly)
{
    std::map<int, std::pair<double, double>> where;
    for (const Mesh2DNode& node : context.nodes)
        where[node.id] = {node.u, node.v};
    std::map<std::pair<int, int>, int> edges;
    double total = 0.0;
    std::set<int> used;
    for (const Mesh2DElement& e : context.elements) {
        // This assertion leaves only this function when it fails, and it guards the node loops
        // below against a bad count.
        ASSERT_TRUE(e.nodeCount == 3 || e.nodeCount == 4);
        if (quadsOnly) {
            EXPECT_EQ(e.nodeCount, 4) << "element " << e.id;
        }
        std::set<int> distinct(e.nodes, e.nodes + e.nodeCount);
        EXPECT_EQ(static_cast<int>(distinct.size()), e.nodeCount) << "element " << e.id;
        double a = 0.0;
        for (int i = 0; i < e.nodeCount; ++i) {
            const int p = e.nodes[i];
            const int q = e.nodes[(i + 1) % e.nodeCount];
            // Checked before the lookups below, because operator[] would silently insert an
            // unknown node at (0, 0).
            ASSERT_TRUE(where.count(p) == 1 && where.count(q) == 1) << "unknown node in element " << e.id;
            a += where[p].first * where[q].second - where[q].first * where[p].second;
            // The smaller id goes first, so two neighbours that run along the same edge in
            // opposite directions count for one key.
            edges[{std::min(p, q), std::max(p, q)}]++;
            used.insert(p);
        }
        a *= 0.5;
        EXPECT_GT(a, 0.0) << "element " << e.id;
        total += a;
    }
    const double expected = region.area();
    // The tolerance follows the region's area: 6e-9 for an area of 6, and 6e-17 for the same shape
    // scaled by 1e-4.
    EXPECT_NEAR(total, expected, 1e-9 * std::fabs(expected) + 1e-300);
    std::set<std::pair<int, int>> boundary;
    for (int k = 1; k <= region.n; ++k) {
        const int p = region.nodeId[k];
        const int q = region.nodeId[k == region.n ? 1 : k + 1];
        boundary.insert({std::min(p, q), std::max(p, q)});
    }
    for (const auto& [edge, count] : edges) {
        if (boundary.count(edge) != 0) {
            EXPECT_EQ(count, 1) << "boundary edge " << edge.first << "-" << edge.second;
        } else {
            EXPECT_EQ(count, 2) << "inner edge " << edge.first << "-" << edge.second;
        }
    }
    // The loop above sees only edges that occur in elements, so a boundary segment without an
    // element needs this second pass.
    for (const auto& edge : boundary)
        EXPECT_EQ(edges.count(edge), 1u) << "boundary segment " << edge.first << "-" << edge.second << " not meshed";
    const long vertices = static_cast<long>(used.size());
    const long edgeCount = static_cast<long>(edges.size());
    const long faces = static_cast<long>(context.elements.size());
    // One quadrilateral gives 4 - 4 + 1 = 1, and two sharing an edge give 6 - 7 + 2 = 1. A hole or
    // a detached piece changes the sum.
    EXPECT_EQ(vertices - edgeCount + faces, 1);
    for (const Mesh2DNode& node : context.nodes) {
        bool onBoundary = false;
        for (int k = 1; k <= region.n && !onBoundary; ++k)
            onBoundary = region.nodeId[k] == node.id;
        if (!onBoundary) {
            EXPECT_GT(node.id, context.baseNodeId);
        }
    }
}

#endif
