// A Mesh2DContext with one planar region loaded the way the planar drivers
// hand it to the decomposition mesher (1-based region arrays, boundary nodes
// stored first, corner values from computeLoopAngles), and checks of the
// mesh the mesher leaves in the context.
#ifndef QOR_TEST_SPLIT_REGION_FIXTURE_H
#define QOR_TEST_SPLIT_REGION_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "SM_alloc.h"
#include "qorPaveParams.h"

// Seven parallel 1-based arrays of one region with spare room.
struct SplitRegion {
    int n = 0;
    std::vector<double> u, v, size, seg, cs, sn;
    std::vector<int> ids;

    SplitRegion() = default;
    SplitRegion(const std::vector<double>& pu, const std::vector<double>& pv, const std::vector<double>& sizes,
                int firstId = 1, int spare = 16)
    {
        n = static_cast<int>(pu.size());
        const std::size_t cap = static_cast<std::size_t>(n + 1 + spare);
        u.assign(cap, 0.0);
        v.assign(cap, 0.0);
        size.assign(cap, 0.0);
        seg.assign(cap, 0.0);
        cs.assign(cap, 0.0);
        sn.assign(cap, 0.0);
        ids.assign(cap, 0);
        for (int k = 0; k < n; ++k) {
            u[k + 1] = pu[k];
            v[k + 1] = pv[k];
            size[k + 1] = sizes.size() == 1 ? sizes[0] : sizes[k];
            ids[k + 1] = firstId + k;
        }
    }
    double area() const
    {
        double a = 0.0;
        for (int k = 1; k <= n; ++k) {
            const int l = k == n ? 1 : k + 1;
            a += u[k] * v[l] - u[l] * v[k];
        }
        return 0.5 * a;
    }
};

// The closed polyline through the corners with every side cut into segments
// of about `spacing` (at least one).
inline void polygonWithSpacing(const std::vector<std::pair<double, double>>& corners, double spacing,
                               std::vector<double>& u, std::vector<double>& v)
{
    u.clear();
    v.clear();
    const std::size_t c = corners.size();
    for (std::size_t i = 0; i < c; ++i) {
        const auto& p = corners[i];
        const auto& q = corners[(i + 1) % c];
        const double length = std::hypot(q.first - p.first, q.second - p.second);
        const int segments = std::max(1, static_cast<int>(std::lround(length / spacing)));
        for (int k = 0; k < segments; ++k) {
            const double t = static_cast<double>(k) / segments;
            u.push_back(p.first + t * (q.first - p.first));
            v.push_back(p.second + t * (q.second - p.second));
        }
    }
}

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
        ctx.elementShape = shape;
        ctx.setupFace(0, 0.0, 0.0, 0.0, 0);
        ctx.allowTriangles = allowTriangles;
        ctx.elementSize = elementSize;
        int largest = 0;
        for (int k = 1; k <= r.n; ++k)
            largest = std::max(largest, r.ids[k]);
        ctx.baseNodeId = largest;
        ctx.lastNodeId = largest;
        ctx.loadBoundaryNodes(r.n, r.ids.data() + 1, r.u.data() + 1, r.v.data() + 1, r.size.data() + 1);
        computeAngles(r);
    }
    // Segment lengths and corner values without the loop triangulation.
    void computeAngles(SplitRegion& r)
    {
        const int allow = ctx.allowTriangles;
        ctx.allowTriangles = 0;
        int result = 0;
        std::vector<double> w(r.size);
        ctx.computeLoopAngles(&r.n, r.u.data() + 1, r.v.data() + 1, w.data() + 1, r.seg.data() + 1,
                              r.cs.data() + 1, r.sn.data() + 1, r.ids.data() + 1, &result);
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

    struct MeshSummary {
        double area = 0.0;
        int quads = 0;
        int triangles = 0;
        int edges = 0;
        int vertices = 0;
        int boundaryEdges = 0;
    };

    // Checks the context's mesh against the boundary loop (ids in loop
    // order): every element positive, each boundary segment in exactly one
    // element, every other edge in exactly two, new node ids above
    // baseNodeId, and sizes of new nodes positive.
    MeshSummary checkMesh(const std::vector<int>& boundaryIds, bool checkSizes = true)
    {
        MeshSummary s;
        std::map<std::pair<int, int>, int> edgeUse;
        std::set<int> used;
        for (const Mesh2DElement& e : ctx.elements) {
            const double a = elementArea(e);
            EXPECT_GT(a, 0.0) << "element " << e.id;
            s.area += a;
            (e.nodeCount == 4 ? s.quads : s.triangles) += 1;
            for (int k = 0; k < e.nodeCount; ++k) {
                const int p = e.nodes[k];
                const int q = e.nodes[(k + 1) % e.nodeCount];
                EXPECT_NE(p, q);
                used.insert(p);
                ++edgeUse[{std::min(p, q), std::max(p, q)}];
            }
        }
        // A segment the loop walks twice (a bridge of a joined loop) is an
        // inner edge of the mesh.
        std::map<std::pair<int, int>, int> boundary;
        for (std::size_t k = 0; k < boundaryIds.size(); ++k) {
            const int p = boundaryIds[k];
            const int q = boundaryIds[(k + 1) % boundaryIds.size()];
            ++boundary[{std::min(p, q), std::max(p, q)}];
        }
        for (const auto& [edge, walks] : boundary) {
            auto it = edgeUse.find(edge);
            EXPECT_TRUE(it != edgeUse.end()) << "boundary segment " << edge.first << "-" << edge.second
                                             << " is in no element";
            if (walks == 1)
                ++s.boundaryEdges;
        }
        for (const auto& [edge, uses] : edgeUse) {
            auto it = boundary.find(edge);
            const int expected = (it != boundary.end() && it->second == 1) ? 1 : 2;
            EXPECT_EQ(uses, expected) << "edge " << edge.first << "-" << edge.second;
        }
        for (const Mesh2DNode& p : ctx.nodes) {
            if (p.tag == 0) {
                EXPECT_GT(p.id, ctx.baseNodeId);
                if (checkSizes)
                    EXPECT_GT(p.size, 0.0) << "node " << p.id;
            }
        }
        s.edges = static_cast<int>(edgeUse.size());
        s.vertices = static_cast<int>(used.size());
        return s;
    }
};

#endif
