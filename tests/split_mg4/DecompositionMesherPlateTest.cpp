// The decomposition mesher on whole plates: the L-shaped plate and the
// square plate with a square hole joined into one loop, as quadrilaterals
// and as triangles, and the same region at very small and very large scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DecompositionMesher.h"
#include "SplitRegionArrays.h"
#include "qorJoinFaceLoops.h"

using qorhost::SplitRegion;
using qorhost::SplitRegionTestBase;

namespace {

// Meshes whole plates with qor_mg4 and audits the result against facts known beforehand: area,
// boundary ring, element kind and Euler number. A region is built first, then ringOf copies its
// boundary ids, loadRegion hands it to the shared ctx, meshPlate runs the mesher, and
// expectSplitMesh compares the stored mesh with the copied ring. The ring has to be taken before
// meshing because the mesher gets the region's count and arrays by pointer. Since ctx keeps its
// elements, a test that meshes more than once calls clearMesh in between.
class DecompositionPlateTest : public SplitRegionTestBase {
protected:
    // Success needs both results checked: beyond the depth limit, for instance, the mesher returns
    // 0 and reports 132 only through the error slot.
    int meshPlate(SplitRegion& r, int* error)
    {
        return qor_mg4(&ctx, &r.n, r.u.data(), r.v.data(), r.size.data(), r.segLength.data(), r.cosAngle.data(),
                       r.sinAngle.data(), r.nodeId.data(), error);
    }
    // Region arrays are 1-based, so the ids sit in entries 1 to n and entry 0 is skipped.
    static std::vector<int> ringOf(const SplitRegion& r)
    {
        return std::vector<int>(r.nodeId.begin() + 1, r.nodeId.begin() + 1 + r.n);
    }
    // The sides are cut before scaling, so the number of boundary points is the same at every
    // scale.
    static SplitRegion lPlate(double scale)
    {
        SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.5, 0.5);
        r.scale(scale);
        return r;
    }
    // Outer 10 x 10 square and the 4 x 4 hole at (3, 3), both at spacing 1,
    // joined by the loop joiner into one loop; its bridge nodes are new
    // boundary nodes.
    SplitRegion holePlate(double elementSize, int kind)
    {
        const auto outer = qorhost::subdividedPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {10, 10, 10, 10});
        const auto hole = qorhost::subdividedPoints({{3, 3}, {7, 3}, {7, 7}, {3, 7}}, {4, 4, 4, 4});
        std::vector<int> ids;
        std::vector<double> u, v, sizes;
        for (const auto& p : outer) {
            // The size is read before the push, so ids start at 1. The hole loop below carries on
            // from there: 1 to 40 outside, 41 to 56 around the hole.
            ids.push_back(static_cast<int>(ids.size()) + 1);
            u.push_back(p.first);
            v.push_back(p.second);
            sizes.push_back(elementSize);
        }
        const int outerEnd = static_cast<int>(ids.size());
        for (const auto& p : hole) {
            ids.push_back(static_cast<int>(ids.size()) + 1);
            u.push_back(p.first);
            v.push_back(p.second);
            sizes.push_back(elementSize);
        }
        // Each entry is the running point count at the end of a loop, here 40 and 56.
        const int ends[2] = {outerEnd, static_cast<int>(ids.size())};
        JoinRequest request;
        request.elementSize = elementSize;
        request.elementKind = kind;
        request.lineLoopStart = 2;
        int maxNodeId = 0, status = -1, outCount = 0, newCount = 0, positionCount = 0;
        // This capacity is passed along with the output arrays. It must exceed the 56 input
        // points, because the joined loop also holds the bridge, which is walked twice.
        const int room = 200;
        std::vector<int> outIds(room), newIds(room), positions(room);
        std::vector<double> outU(room), outV(room), outSizes(room), newU(room), newV(room), newSizes(room);
        EXPECT_EQ(joinFaceLoops(&request, 2, ends, ids.data(), u.data(), v.data(), nullptr, sizes.data(), &maxNodeId,
                                room, &outCount, outIds.data(), outU.data(), outV.data(), outSizes.data(), room,
                                &newCount, newIds.data(), room, &positionCount, positions.data(), newU.data(),
                                newV.data(), newSizes.data(), nullptr, &status),
                  0);
        EXPECT_EQ(status, 0);
        // Only the first outCount entries were filled by the joiner; the rest of the 200 must not
        // become boundary points.
        SplitRegion r(std::vector<double>(outU.begin(), outU.begin() + outCount),
                      std::vector<double>(outV.begin(), outV.begin() + outCount),
                      std::vector<double>(outSizes.begin(), outSizes.begin() + outCount));
        // The joiner's ids have to replace the region's own: both passes along the bridge must
        // name the same nodes, or the mesh would stay open along it. The source is 0-based and
        // nodeId 1-based, hence k + 1.
        for (int k = 0; k < outCount; ++k)
            r.nodeId[static_cast<std::size_t>(k + 1)] = outIds[static_cast<std::size_t>(k)];
        return r;
    }
};

// A shape of 4 asks for quadrilaterals and 3 for triangles; scale multiplies the coordinates of
// the unit plate.
struct PlateCase {
    const char* name;
    int shape;
    double scale;
};

class LPlateTest : public DecompositionPlateTest {
protected:
    void run(const PlateCase& c)
    {
        SCOPED_TRACE(c.name);
        ctx.clearMesh();
        SplitRegion r = lPlate(c.scale);
        // The outline is 8 long, and 8 / 0.5 gives 16 points.
        ASSERT_EQ(r.n, 16);
        const std::vector<int> ring = ringOf(r);
        loadRegion(r, c.shape, 0, 0.5 * c.scale);
        // Starting from -1 shows that the mesher really wrote the 0, since an empty region leaves
        // the slot untouched.
        int error = -1;
        EXPECT_EQ(meshPlate(r, &error), 0);
        EXPECT_EQ(error, 0);
        const qorhost::SplitMeshAudit m = qorhost::expectSplitMesh(ctx, ring);
        // The tolerance scales with the area. At 1e-4 the plate covers only 3e-8, so a fixed 1e-9
        // would let an error of 3 percent pass.
        EXPECT_NEAR(m.areaSum, 3.0 * c.scale * c.scale, 1e-9 * c.scale * c.scale);
        if (c.shape == 4)
            EXPECT_EQ(m.triangles, 0);
        else
            EXPECT_EQ(m.quads, 0);
        const int faces = m.quads + m.triangles;
        EXPECT_GT(faces, 0);
        // Euler's formula without the outer face gives 1 for a region without holes. Twelve 0.5
        // cells, for example, have 21 vertices and 32 edges: 21 - 32 + 12 = 1.
        EXPECT_EQ(m.vertices - m.edges + faces, 1);
        EXPECT_EQ(ctx.recursionDepth, 0);
        // The mesh follows the asked size 0.5: node sizes and edge lengths.
        double edgeSum = 0.0;
        int edgeCount = 0;
        for (const Mesh2DElement& e : ctx.elements)
            for (int k = 0; k < e.nodeCount; ++k) {
                const Mesh2DNode& p = node(e.nodes[k]);
                const Mesh2DNode& q = node(e.nodes[(k + 1) % e.nodeCount]);
                // Edges are summed element by element, so an inner edge counts twice and a
                // boundary edge once.
                edgeSum += std::hypot(p.u - q.u, p.v - q.v);
                ++edgeCount;
            }
        // With no elements the divisor becomes 1 and the mean 0, which fails the lower bound
        // instead of dividing by zero.
        const double meanEdge = edgeSum / std::max(edgeCount, 1) / c.scale;
        EXPECT_GT(meanEdge, 0.35);
        EXPECT_LT(meanEdge, 0.75);
        for (const Mesh2DNode& p : ctx.nodes)
            if (p.tag == 0)
                EXPECT_NEAR(p.size / c.scale, 0.5, 0.05) << p.id;
        // New nodes numbered from baseNodeId + 1 without gaps.
        std::vector<int> fresh;
        for (const Mesh2DNode& p : ctx.nodes)
            if (p.tag == 0)
                fresh.push_back(p.id);
        // Sorting makes the check independent of storage order. A repeated id fails just as a gap
        // does.
        std::sort(fresh.begin(), fresh.end());
        for (std::size_t k = 0; k < fresh.size(); ++k)
            EXPECT_EQ(fresh[k], ctx.baseNodeId + 1 + static_cast<int>(k));
    }
};

TEST_F(LPlateTest, Quadrilaterals)
{
    const PlateCase cases[] = {
        {"quadrilaterals", 4, 1.0},
        {"quadrilaterals at 1e-4", 4, 1e-4},
        {"quadrilaterals at 1e4", 4, 1e4},
    };
    for (const PlateCase& c : cases)
        run(c);
}

class HolePlateTest : public DecompositionPlateTest {
protected:
    void run(int shape)
    {
        SplitRegion r = holePlate(1.0, shape);
        const std::vector<int> ring = ringOf(r);
        // 100 less 16 for the hole; the bridge adds nothing, as its two passes cancel.
        EXPECT_NEAR(r.area(), 84.0, 1e-9);
        loadRegion(r, shape, 0, 1.0);
        int error = -1;
        EXPECT_EQ(meshPlate(r, &error), 0);
        EXPECT_EQ(error, 0);
        const qorhost::SplitMeshAudit m = qorhost::expectSplitMesh(ctx, ring);
        EXPECT_NEAR(m.areaSum, 84.0, 1e-9);
        if (shape == 4)
            EXPECT_EQ(m.triangles, 0);
        else
            EXPECT_EQ(m.quads, 0);
        // The bridge walked twice lies inside the mesh: one hole.
        EXPECT_EQ(m.vertices - m.edges + m.quads + m.triangles, 0);
        for (const Mesh2DNode& p : ctx.nodes)
            if (p.tag == 0)
                EXPECT_GT(p.id, ctx.baseNodeId);
    }
};

TEST_F(HolePlateTest, Quadrilaterals) { run(4); }

TEST_F(LPlateTest, Triangles)
{
    const PlateCase cases[] = {
        {"triangles", 3, 1.0},
        {"triangles at 1e-4", 3, 1e-4},
        {"triangles at 1e4", 3, 1e4},
    };
    for (const PlateCase& c : cases)
        run(c);
}

TEST_F(HolePlateTest, Triangles) { run(3); }

class AttackRegionTest : public DecompositionPlateTest {
protected:
    // Meshes the region; a region given up must say so in the slot, a
    // region meshed must be meshed right.
    void meshOrFail(SplitRegion& r, int shape, double area, const char* name)
    {
        SCOPED_TRACE(name);
        const std::vector<int> ring = ringOf(r);
        loadRegion(r, shape, 0, r.size[1]);
        int error = -1;
        const int result = meshPlate(r, &error);
        EXPECT_EQ(ctx.recursionDepth, 0);
        // A nonzero result must match the slot, but a zero result proves nothing about it, so the
        // slot is checked separately below.
        if (result != 0)
            EXPECT_EQ(error, result);
        // Every attack region here can be meshed.
        EXPECT_EQ(error, 0);
        // The expectation above does not stop the test, so this keeps a failed region from being
        // audited as a mesh.
        if (error == 0) {
            const qorhost::SplitMeshAudit m = qorhost::expectSplitMesh(ctx, ring);
            // Relative for areas above 1, absolute below, as for the strip of area 0.1.
            EXPECT_NEAR(m.areaSum, area, 1e-9 * std::max(1.0, area));
        }
    }
};

TEST_F(AttackRegionTest, SlitIntoASquareMeshesAroundIt)
{
    // 4 x 4 square with a crack from (2, 0) up to (2, 2): both lips carry
    // their own nodes, the tip is a cusp.
    SplitRegion r({0, 1, 2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0},
                  {0, 0, 0, 1, 2, 1, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 3, 2, 1}, {1.0});
    meshOrFail(r, 4, 16.0, "slit");
    // The crack lies on the grid line u = 2, so 16 unit cells fill the square without crossing it.
    EXPECT_EQ(ctx.elements.size(), 16u);
    ctx.clearMesh();
    SplitRegion t({0, 1, 2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0},
                  {0, 0, 0, 1, 2, 1, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 3, 2, 1}, {1.0});
    meshOrFail(t, 3, 16.0, "slit as triangles");
    EXPECT_FALSE(ctx.elements.empty());
}

TEST_F(AttackRegionTest, SliversAndShortEdges)
{
    {
        // A 10 x 0.01 strip at unit spacing along its length.
        const SplitRegion strip = qorhost::subdividedPolygon({{0, 0}, {10, 0}, {10, 0.01}, {0, 0.01}}, 1.0, 1.0);
        // Each run works on its own copy, because meshing may change the region passed in.
        SplitRegion r = strip;
        meshOrFail(r, 4, 0.1, "strip");
        EXPECT_EQ(ctx.elements.size(), 10u);
        ctx.clearMesh();
        SplitRegion t = strip;
        meshOrFail(t, 3, 0.1, "strip as triangles");
    }
    {
        // An L-plate with one boundary point nudged 1e-9 off its side.
        ctx.clearMesh();
        SplitRegion r = lPlate(1.0);
        // Entry 2 is the second boundary point, (0.5, 0), moved slightly into the plate. The
        // expected area is taken after the nudge.
        r.v[2] += 1e-9;
        meshOrFail(r, 4, r.area(), "nudged");
        EXPECT_FALSE(ctx.elements.empty());
    }
}

TEST_F(AttackRegionTest, FineLPlateMeshes)
{
    for (int shape : {4, 3}) {
        ctx.clearMesh();
        SplitRegion r = qorhost::subdividedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.05, 0.05);
        // The area 3 divided by 0.05 x 0.05 gives the 1200 cells expected below. Equilateral
        // triangles of that side would number about 2770, so 2000 is a loose lower bound.
        meshOrFail(r, shape, 3.0, shape == 4 ? "fine quadrilaterals" : "fine triangles");
        // 160 boundary points: quadrilaterals fill the grid of 0.05 cells.
        if (shape == 4)
            EXPECT_EQ(ctx.elements.size(), 1200u);
        else
            EXPECT_GT(ctx.elements.size(), 2000u);
    }
}

}  // namespace
