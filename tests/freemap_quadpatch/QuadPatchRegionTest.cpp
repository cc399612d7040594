// Regions meshed through the quad-patch mesher: the dimple mesher into the
// planar meshing context and the free-map patch step into a FreeMapContext,
// their refusals and clean-up, and the per-face attempt number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FreeMapContext.h"
#include "Mesh2DContext.h"
#include "PlanarRegionData.h"
#include "QorTriangleMap.h"
#include "QuadPatchRegion.h"
#include "ReportCaptureTestBase.h"
#include "SM_alloc.h"
#include "qorRunState.h"

namespace {

constexpr double kRegionPi = 3.14159265358979323846;

// A loop of the planar context: ids, u, v.
struct RegionLoop {
    std::vector<int> ids;
    std::vector<double> u;
    std::vector<double> v;
};

RegionLoop regionCircle(int n, double radius, int firstId, bool clockwise = false)
{
    RegionLoop loop;
    for (int k = 0; k < n; ++k) {
        const double a = (clockwise ? -1.0 : 1.0) * 2.0 * kRegionPi * k / n;
        loop.ids.push_back(firstId + k);
        loop.u.push_back(radius * std::cos(a));
        loop.v.push_back(radius * std::sin(a));
    }
    return loop;
}

RegionLoop regionPoints(std::vector<std::pair<double, double>> points, int firstId)
{
    RegionLoop loop;
    for (const auto& p : points) {
        loop.ids.push_back(firstId + static_cast<int>(loop.ids.size()));
        loop.u.push_back(p.first);
        loop.v.push_back(p.second);
    }
    return loop;
}

double regionArea(const std::vector<double>& u, const std::vector<double>& v)
{
    double a = 0.0;
    for (size_t k = 0; k < u.size(); ++k) {
        const size_t j = (k + 1) % u.size();
        a += u[k] * v[j] - u[j] * v[k];
    }
    return 0.5 * a;
}

class QuadPatchRegionTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        initMesh2DContext(&ctx);
        qorRunState::setMapMeshAttempt(1);
    }
    void TearDown() override
    {
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        ReportCaptureTestBase::TearDown();
    }

    // Loads the loop as boundary nodes; the context numbers after lastId.
    PlanarRegionData load(const RegionLoop& loop, int lastId)
    {
        const std::vector<double> sizes(loop.ids.size(), 1.0);
        ctx.loadBoundaryNodes(static_cast<int>(loop.ids.size()), loop.ids.data(), loop.u.data(), loop.v.data(),
                              sizes.data());
        ctx.lastNodeId = lastId;
        PlanarRegionData region;
        region.outerNodeCount = static_cast<int>(loop.ids.size());
        region.faceId = 77;
        region.outerNodeIds = loop.ids.data();
        region.outerU = loop.u.data();
        region.outerV = loop.v.data();
        region.elementSize = 1.0;
        region.secondSize = 1.0;
        region.nextNodeId = lastId + 1;
        return region;
    }

    // Every element refers to indexed nodes, runs counter-clockwise without
    // a turned corner, and the areas add up to the loop's.
    void expectTiling(const RegionLoop& loop)
    {
        double area = 0.0;
        for (const Mesh2DElement& e : ctx.elements) {
            double pu[4];
            double pv[4];
            for (int i = 0; i < e.nodeCount; ++i) {
                int id = e.nodes[i];
                ASSERT_EQ(ctx.nodeAccess(1, &id, nullptr, &pu[i], &pv[i], nullptr), 0) << "node " << id;
            }
            for (int i = 0; i < e.nodeCount; ++i) {
                const int p = (i + e.nodeCount - 1) % e.nodeCount;
                const int q = (i + 1) % e.nodeCount;
                EXPECT_GT((pu[i] - pu[p]) * (pv[q] - pv[p]) - (pv[i] - pv[p]) * (pu[q] - pu[p]), 0.0);
            }
            area += regionArea(std::vector<double>(pu, pu + e.nodeCount), std::vector<double>(pv, pv + e.nodeCount));
        }
        const double expected = std::fabs(regionArea(loop.u, loop.v));
        EXPECT_NEAR(area, expected, 1e-9 * expected);
    }

    Mesh2DContext ctx;
};

// ---- Dimple ---------------------------------------------------------------

TEST_F(QuadPatchRegionTest, ThreeAndFourNodeLoopsAreTheirOwnElement)
{
    // The loop itself, in loop order, whatever its direction or shape: the
    // mesher is not asked (a clockwise or flat loop would be refused there).
    const struct {
        std::vector<std::pair<double, double>> points;
        int nodeCount;
    } cases[] = {
        {{{0, 0}, {1, 0}, {0, 1}}, 3},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 4},  // clockwise
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 4},  // flat
    };
    for (const auto& c : cases) {
        ctx.clearMesh();
        const RegionLoop loop = regionPoints(c.points, 11);
        PlanarRegionData region = load(loop, 14);
        ASSERT_TRUE(meshDimpleRegion(&region, &ctx));
        ASSERT_EQ(ctx.elements.size(), 1u);
        EXPECT_EQ(ctx.elements[0].nodeCount, c.nodeCount);
        for (int i = 0; i < c.nodeCount; ++i)
            EXPECT_EQ(ctx.elements[0].nodes[i], 11 + i);
        EXPECT_EQ(ctx.nodes.size(), loop.ids.size());
        EXPECT_EQ(region.nextNodeId, 15);
    }
}

TEST_F(QuadPatchRegionTest, RefusedDimpleLeavesBoundaryOnlyAndLogs)
{
    enum Kind { NoMapMesh, InnerLoop, TwoNodes, Clockwise, Flat };
    for (Kind kind : {NoMapMesh, InnerLoop, TwoNodes, Clockwise, Flat}) {
        SCOPED_TRACE(kind);
        ctx.clearMesh();
        qorRunState::setMapMeshAttempt(kind == NoMapMesh ? 0 : 1);
        RegionLoop loop = regionCircle(12, 3.0, 1, kind == Clockwise);
        if (kind == Flat)
            loop = regionPoints({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {1, 0}}, 1);
        PlanarRegionData region = load(loop, 12);
        if (kind == InnerLoop)
            region.innerLoopCount = 1;
        if (kind == TwoNodes)
            region.outerNodeCount = 2;
        // Something of an earlier attempt: an interior node and an element.
        int id = 0;
        int tag = 0;
        double u = 0.1;
        double v = 0.2;
        double size = 1.0;
        ASSERT_EQ(ctx.nodeAccess(0, &id, &tag, &u, &v, &size), 0);
        ASSERT_EQ(ctx.addTriangle(&loop.ids[0], &loop.ids[1], &id), 0);

        EXPECT_FALSE(meshDimpleRegion(&region, &ctx));
        EXPECT_EQ(ctx.nodes.size(), loop.ids.size());
        for (const Mesh2DNode& node : ctx.nodes)
            EXPECT_EQ(node.tag, 7);
        EXPECT_TRUE(ctx.elements.empty());
    }
    const std::string log = channel1();
    size_t count = 0;
    for (size_t at = log.find("Face 77 - Throwing error from qor_dimple\n"); at != std::string::npos;
         at = log.find("Face 77 - Throwing error from qor_dimple\n", at + 1))
        ++count;
    EXPECT_EQ(count, 5u);
}

TEST_F(QuadPatchRegionTest, FailureCleanUpKeepsTheNodeIndexRight)
{
    // Boundary 1, 2, an interior node 5 between them and 3, 4: after the
    // clean-up node 3 sits where node 5 was, and the index must say so.
    const int first[2] = {1, 2};
    const int second[2] = {3, 4};
    const double u1[2] = {0.0, 1.0}, v1[2] = {0.0, 0.0};
    const double u2[2] = {1.0, 0.0}, v2[2] = {1.0, 1.0};
    const double sizes[2] = {1.0, 1.0};
    ctx.loadBoundaryNodes(2, first, u1, v1, sizes);
    int id = 5;
    int tag = 0;
    double u = 0.5;
    double v = 0.5;
    double size = 1.0;
    ASSERT_EQ(ctx.nodeAccess(0, &id, &tag, &u, &v, &size), 0);
    ctx.loadBoundaryNodes(2, second, u2, v2, sizes);
    const int tri[3] = {1, 2, 5};
    ASSERT_EQ(ctx.addTriangle(&tri[0], &tri[1], &tri[2]), 0);

    reportDimpleFailure(&ctx, 9);
    ASSERT_EQ(ctx.nodes.size(), 4u);
    EXPECT_TRUE(ctx.elements.empty());
    const double expected[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 1; k <= 4; ++k) {
        int query = k;
        double qu = -1.0;
        double qv = -1.0;
        ASSERT_EQ(ctx.nodeAccess(1, &query, nullptr, &qu, &qv, nullptr), 0);
        EXPECT_EQ(qu, expected[k - 1][0]) << k;
        EXPECT_EQ(qv, expected[k - 1][1]) << k;
    }
    int gone = 5;
    EXPECT_EQ(ctx.nodeAccess(1, &gone, nullptr, &u, &v, nullptr), 1);
    EXPECT_NE(channel1().find("Face 9 - Throwing error from qor_dimple\n"), std::string::npos);
}

TEST_F(QuadPatchRegionTest, RingCountFromTheCircleOfEqualArea)
{
    const struct {
        int n;
        double r, h, s;
        int rings;
    } cases[] = {
        {12, 10.0, 1.0, 1.0, 2},  // L from 10 down to 5, 5 / 2
        {13, 10.0, 1.0, 1.0, 1},  // L down to 4, odd: 4 / 2 - 1
        {6, 10.0, 1.0, 1.0, 9},   // n <= 8: L = 11 down to 10, L - 1
        {8, 1.0, 1.0, 1.0, 0},    // L = 1 drops to 0
        {12, 10.0, 1.0, std::nan(""), 0},
        {12, 10.0, -1.0, -1.0, 0},
        {0, 10.0, 1.0, 1.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dimpleRingCount(c.n, c.r, c.h, c.s), c.rings) << c.n << " " << c.r << " " << c.s;
}

TEST_F(QuadPatchRegionTest, TwelveNodeDimpleGetsTwoRings)
{
    // Area 100 pi: r = 10, and with s = h = 1 the mesher is asked for two
    // rings: two bands of 12 quadrilaterals and a 3 x 3 core.
    const double radius = std::sqrt(100.0 * kRegionPi / 3.0);
    const RegionLoop loop = regionCircle(12, radius, 1);
    ASSERT_NEAR(regionArea(loop.u, loop.v), 100.0 * kRegionPi, 1e-9);
    PlanarRegionData region = load(loop, 12);
    ASSERT_TRUE(meshDimpleRegion(&region, &ctx));
    EXPECT_EQ(ctx.elements.size(), 33u);
    for (const Mesh2DElement& e : ctx.elements)
        EXPECT_EQ(e.nodeCount, 4);
    ASSERT_EQ(ctx.nodes.size(), 12u + 28u);
    // New nodes numbered on from the context, without gaps, interior.
    for (size_t k = 12; k < ctx.nodes.size(); ++k) {
        EXPECT_EQ(ctx.nodes[k].id, static_cast<int>(k) + 1);
        EXPECT_EQ(ctx.nodes[k].tag, 0);
        EXPECT_LT(std::hypot(ctx.nodes[k].u, ctx.nodes[k].v), radius);
    }
    EXPECT_EQ(ctx.lastNodeId, 40);
    EXPECT_EQ(region.nextNodeId, 41);
    expectTiling(loop);
}

TEST_F(QuadPatchRegionTest, DimpleShapesAndSizes)
{
    // Odd and even loops, small and large, far from the origin and at
    // scales 1e-4 and 1e4; sizes that lie (0) still give a valid mesh.
    const struct {
        int n;
        double radius;
        double s;
    } cases[] = {{5, 1.0, 0.3}, {7, 1.0, 0.3}, {9, 2.0, 0.5}, {11, 1e-4, 2e-5}, {20, 1e4, 1e3}, {16, 3.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " nodes, radius " << c.radius);
        ctx.clearMesh();
        RegionLoop loop = regionCircle(c.n, c.radius, 1);
        for (double& u : loop.u)
            u += 5.0 * c.radius;
        PlanarRegionData region = load(loop, c.n);
        region.elementSize = c.s;
        region.secondSize = c.s;
        ASSERT_TRUE(meshDimpleRegion(&region, &ctx));
        expectTiling(loop);
        int triangles = 0;
        for (const Mesh2DElement& e : ctx.elements)
            triangles += e.nodeCount == 3 ? 1 : 0;
        EXPECT_EQ(triangles, c.n % 2);
        EXPECT_EQ(region.nextNodeId, ctx.lastNodeId + 1);
    }
}

TEST_F(QuadPatchRegionTest, DimpleNodesFollowTheContextNumbering)
{
    // The region's next id lags behind the context: the elements still
    // refer to the ids the context gave, and the region's id moves on by
    // the number of new nodes.
    const RegionLoop loop = regionCircle(10, 2.0, 1);
    PlanarRegionData region = load(loop, 40);
    region.nextNodeId = 11;
    ASSERT_TRUE(meshDimpleRegion(&region, &ctx));
    const int created = static_cast<int>(ctx.nodes.size()) - 10;
    ASSERT_GT(created, 0);
    EXPECT_EQ(ctx.nodes[10].id, 41);
    EXPECT_EQ(region.nextNodeId, 11 + created);
    expectTiling(loop);
}

// ---- Free-map patch step ---------------------------------------------------

// A FreeMapContext filled as the classification leaves it for the patch
// step; its arrays are released with it.
class PatchRecord {
public:
    PatchRecord(const RegionLoop& loop, const std::vector<int>& cornerIds)
    {
        const int n = static_cast<int>(loop.ids.size());
        fmc.dimension = 2;
        fmc.elementKind = 4;
        fmc.boundaryCount = n;
        fmc.boundaryIds = alloc<int>(2 * n);
        fmc.boundaryU = alloc<double>(2 * n);
        fmc.boundaryV = alloc<double>(2 * n);
        fmc.savedBoundaryU = alloc<double>(2 * n);
        fmc.savedBoundaryV = alloc<double>(2 * n);
        for (int k = 0; k < n; ++k) {
            fmc.boundaryIds[k] = loop.ids[static_cast<size_t>(k)];
            fmc.boundaryU[k] = fmc.savedBoundaryU[k] = loop.u[static_cast<size_t>(k)];
            fmc.boundaryV[k] = fmc.savedBoundaryV[k] = loop.v[static_cast<size_t>(k)];
        }
        fmc.cornerCount = static_cast<int>(cornerIds.size());
        for (size_t j = 0; j < cornerIds.size(); ++j)
            fmc.cornerIds[j] = cornerIds[j];
        fmc.nextNodeId = 1000;
        fmc.quadPatchSwitch = 1;
    }
    ~PatchRecord()
    {
        for (void* p : {static_cast<void*>(fmc.boundaryIds), static_cast<void*>(fmc.boundaryU),
                        static_cast<void*>(fmc.boundaryV), static_cast<void*>(fmc.boundaryW),
                        static_cast<void*>(fmc.savedBoundaryU), static_cast<void*>(fmc.savedBoundaryV),
                        static_cast<void*>(fmc.nodeIds), static_cast<void*>(fmc.nodeU),
                        static_cast<void*>(fmc.nodeV), static_cast<void*>(fmc.nodeW),
                        static_cast<void*>(fmc.elementNumbers), static_cast<void*>(fmc.elementNodes)})
            SM_free(p);
    }
    PatchRecord(const PatchRecord&) = delete;
    PatchRecord& operator=(const PatchRecord&) = delete;

    template <class T>
    static T* alloc(int count)
    {
        return static_cast<T*>(SM_alloc(static_cast<size_t>(count) * sizeof(T)));
    }

    // (u, v) of every id of the result: boundary and new nodes.
    std::map<int, std::pair<double, double>> points() const
    {
        std::map<int, std::pair<double, double>> out;
        for (int k = 0; k < fmc.boundaryCount; ++k)
            out[fmc.boundaryIds[k]] = {fmc.boundaryU[k], fmc.boundaryV[k]};
        for (int k = 0; k < fmc.nodeCount; ++k)
            out[fmc.nodeIds[k]] = {fmc.nodeU[k], fmc.nodeV[k]};
        return out;
    }

    // Element numbers 1, 2, ...; four ids each, all known; counter-clockwise
    // without a turned corner; areas adding up to the loop's.  Answers the
    // number of triangles.
    int expectTiling(const RegionLoop& loop) const
    {
        const auto at = points();
        double area = 0.0;
        int triangles = 0;
        for (int e = 0; e < fmc.elementCount; ++e) {
            EXPECT_EQ(fmc.elementNumbers[e], e + 1);
            const int* c = &fmc.elementNodes[4 * e];
            const int count = c[2] == c[3] ? 3 : 4;
            triangles += count == 3 ? 1 : 0;
            std::vector<double> pu, pv;
            for (int i = 0; i < count; ++i) {
                const auto found = at.find(c[i]);
                EXPECT_NE(found, at.end()) << "id " << c[i];
                if (found == at.end())
                    return triangles;
                pu.push_back(found->second.first);
                pv.push_back(found->second.second);
            }
            for (int i = 0; i < count; ++i) {
                const int p = (i + count - 1) % count;
                const int q = (i + 1) % count;
                EXPECT_GT((pu[i] - pu[p]) * (pv[q] - pv[p]) - (pv[i] - pv[p]) * (pu[q] - pu[p]), 0.0)
                    << "element " << e;
            }
            area += regionArea(pu, pv);
        }
        const double expected = std::fabs(regionArea(loop.u, loop.v));
        EXPECT_NEAR(area, expected, 1e-9 * expected);
        return triangles;
    }

    FreeMapContext fmc;
};

// Sides of m, n, m, n intervals along a rectangle, ids from firstId.
RegionLoop regionRectangle(double w, double h, int m, int n, int firstId)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < m; ++i)
        points.push_back({w * i / m, 0.0});
    for (int j = 0; j < n; ++j)
        points.push_back({w, h * j / n});
    for (int i = m; i > 0; --i)
        points.push_back({w * i / m, h});
    for (int j = n; j > 0; --j)
        points.push_back({0.0, h * j / n});
    return regionPoints(points, firstId);
}

TEST_F(QuadPatchRegionTest, PatchOfFourEqualSidesIsTheGrid)
{
    const RegionLoop loop = regionRectangle(4.0, 4.0, 4, 4, 101);
    PatchRecord record(loop, {101, 105, 109, 113});
    // Asked for triangles, the result still holds four ids per element and
    // says so, so that its reader does not take it three at a time.
    record.fmc.elementKind = 3;
    int nodes = -1;
    int elements = -1;
    ASSERT_TRUE(quadPatchMeshFreeMapRegion(&record.fmc, &nodes, &elements));
    EXPECT_EQ(record.fmc.elementKind, 4);
    EXPECT_EQ(nodes, 9);
    EXPECT_EQ(elements, 16);
    EXPECT_EQ(record.fmc.nodeCount, 9);
    EXPECT_EQ(record.fmc.elementCount, 16);
    EXPECT_EQ(record.fmc.nextNodeId, 1009);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(record.fmc.nodeIds[k], 1000 + k);
        EXPECT_EQ(record.fmc.nodeW[k], 0.0);
    }
    EXPECT_EQ(record.expectTiling(loop), 0);
}

TEST_F(QuadPatchRegionTest, PatchTurnsTheBoundaryToTheFirstCorner)
{
    // The loop starts two nodes after corner 0: ids, working and saved
    // coordinates turn together, and the mesh is the same grid.
    RegionLoop loop = regionRectangle(4.0, 4.0, 4, 4, 101);
    RegionLoop turned;
    for (size_t k = 0; k < loop.ids.size(); ++k) {
        const size_t from = (k + 2) % loop.ids.size();
        turned.ids.push_back(loop.ids[from]);
        turned.u.push_back(loop.u[from]);
        turned.v.push_back(loop.v[from]);
    }
    PatchRecord record(turned, {101, 105, 109, 113});
    int nodes = 0;
    int elements = 0;
    ASSERT_TRUE(quadPatchMeshFreeMapRegion(&record.fmc, &nodes, &elements));
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(record.fmc.boundaryIds[k], 101 + k);
        EXPECT_EQ(record.fmc.boundaryU[k], loop.u[static_cast<size_t>(k)]);
        EXPECT_EQ(record.fmc.boundaryV[k], loop.v[static_cast<size_t>(k)]);
        EXPECT_EQ(record.fmc.savedBoundaryU[k], loop.u[static_cast<size_t>(k)]);
        EXPECT_EQ(record.fmc.savedBoundaryV[k], loop.v[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(nodes, 9);
    EXPECT_EQ(elements, 16);
    EXPECT_EQ(record.expectTiling(loop), 0);
}

TEST_F(QuadPatchRegionTest, PatchOfUnequalAndManySides)
{
    // Sides 5, 4, 3, 4 of a trapezoid; six sides of a hexagon-like loop.
    std::vector<std::pair<double, double>> points;
    const double corners[4][2] = {{0, 0}, {5, 0}, {4, 4}, {1, 4}};
    const int counts[4] = {5, 4, 3, 4};
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < counts[s]; ++i) {
            const double t = static_cast<double>(i) / counts[s];
            points.push_back({corners[s][0] + t * (corners[(s + 1) % 4][0] - corners[s][0]),
                              corners[s][1] + t * (corners[(s + 1) % 4][1] - corners[s][1])});
        }
    const RegionLoop trapezoid = regionPoints(points, 1);
    const RegionLoop round = regionCircle(18, 2.0, 1);
    const RegionLoop square = regionRectangle(2.0, 2.0, 2, 2, 1);
    // A corner named twice makes a side of no interval; still a tiling.
    const struct {
        const RegionLoop* loop;
        std::vector<int> corners;
    } cases[] = {{&trapezoid, {1, 6, 10, 13}}, {&round, {1, 4, 7, 10, 13, 16}}, {&square, {1, 1, 5, 7}}};
    for (const auto& c : cases) {
        PatchRecord record(*c.loop, c.corners);
        int nodes = 0;
        int elements = 0;
        ASSERT_TRUE(quadPatchMeshFreeMapRegion(&record.fmc, &nodes, &elements));
        EXPECT_GT(nodes, 0);
        EXPECT_EQ(record.fmc.nextNodeId, 1000 + nodes);
        EXPECT_EQ(record.expectTiling(*c.loop), 0);
    }
}

TEST_F(QuadPatchRegionTest, PatchRefusals)
{
    const RegionLoop loop = regionRectangle(2.0, 2.0, 2, 2, 1);
    enum Kind { NoMapMesh, ThreeD, MissingCorner, CornersOutOfOrder };
    for (Kind kind : {NoMapMesh, ThreeD, MissingCorner, CornersOutOfOrder}) {
        SCOPED_TRACE(kind);
        std::vector<int> corners = {1, 3, 5, 7};
        if (kind == MissingCorner)
            corners[2] = 99;
        if (kind == CornersOutOfOrder)
            corners = {1, 5, 3, 7};
        PatchRecord record(loop, corners);
        qorRunState::setMapMeshAttempt(kind == NoMapMesh ? 0 : 1);
        if (kind == ThreeD)
            record.fmc.dimension = 3;
        int nodes = -7;
        int elements = -7;
        EXPECT_FALSE(quadPatchMeshFreeMapRegion(&record.fmc, &nodes, &elements));
        const bool untouched = kind == NoMapMesh || kind == ThreeD;
        EXPECT_EQ(nodes, untouched ? -7 : 0);
        EXPECT_EQ(elements, untouched ? -7 : 0);
        EXPECT_EQ(record.fmc.nodeIds, nullptr);
        EXPECT_EQ(record.fmc.elementNodes, nullptr);
        EXPECT_EQ(record.fmc.nextNodeId, 1000);
    }
}

TEST_F(QuadPatchRegionTest, PatchIntoOccupiedArraysRaisesMinusTwo)
{
    const RegionLoop loop = regionRectangle(2.0, 2.0, 2, 2, 1);
    PatchRecord record(loop, {1, 3, 5, 7});
    record.fmc.nodeU = PatchRecord::alloc<double>(4);
    int nodes = 0;
    int elements = 0;
    try {
        quadPatchMeshFreeMapRegion(&record.fmc, &nodes, &elements);
        ADD_FAILURE() << "no exception";
    } catch (int code) {
        EXPECT_EQ(code, -2);
    }
}

TEST_F(QuadPatchRegionTest, PatchOutOfMemoryPassesTheErrorOn)
{
    // The first record array cannot be had: 28 passes through and the
    // mesher is released on the way (a leak check sees it otherwise).
    const RegionLoop loop = regionRectangle(2.0, 2.0, 2, 2, 1);
    PatchRecord record(loop, {1, 3, 5, 7});
    int nodes = 0;
    int elements = 0;
    SM_test_fail_allocation_after(1);
    try {
        quadPatchMeshFreeMapRegion(&record.fmc, &nodes, &elements);
        ADD_FAILURE() << "no exception";
    } catch (qor_TeGeneralErrorType code) {
        EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(record.fmc.nodeIds, nullptr);
}

// A stadium-like loop: straight bottom, top and left sides of 6 intervals,
// the right side a half circle of 6.  The grid's corner cells at the two
// right corners turn by 165 degrees there.
RegionLoop regionHalfStadium(int firstId)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 6; ++i)
        points.push_back({i * 1.0, 0.0});
    for (int j = 0; j < 6; ++j) {
        const double a = -0.5 * kRegionPi + kRegionPi * j / 6.0;
        points.push_back({6.0 + 3.0 * std::cos(a), 3.0 + 3.0 * std::sin(a)});
    }
    for (int i = 6; i > 0; --i)
        points.push_back({i * 1.0, 6.0});
    for (int j = 6; j > 0; --j)
        points.push_back({0.0, j * 1.0});
    return regionPoints(points, firstId);
}

TEST_F(QuadPatchRegionTest, FlatCornersSplitIntoTrianglesUpToTwo)
{
    const RegionLoop stadium = regionHalfStadium(1);
    {
        PatchRecord record(stadium, {1, 7, 13, 19});
        int nodes = 0;
        int elements = 0;
        ASSERT_TRUE(quadPatchMeshFreeMapRegion(&record.fmc, &nodes, &elements));
        EXPECT_EQ(elements, 36 + 2);
        EXPECT_EQ(record.expectTiling(stadium), 4);
        // The triangles run from the flat corners (ids 7 and 13).
        std::set<int> tips;
        for (int e = 0; e < record.fmc.elementCount; ++e) {
            const int* c = &record.fmc.elementNodes[4 * e];
            if (c[2] == c[3])
                tips.insert(c[0]);
        }
        EXPECT_EQ(tips, (std::set<int>{7, 13}));
    }
    {
        // A round loop of four equal sides: four flat corner cells.
        const RegionLoop round = regionCircle(40, 5.0, 1);
        PatchRecord record(round, {1, 11, 21, 31});
        int nodes = -1;
        int elements = -1;
        EXPECT_FALSE(quadPatchMeshFreeMapRegion(&record.fmc, &nodes, &elements));
        EXPECT_EQ(nodes, 0);
        EXPECT_EQ(elements, 0);
        // The new nodes stay in the record; no element was stored.
        EXPECT_GT(record.fmc.nodeCount, 0);
        EXPECT_NE(record.fmc.nodeIds, nullptr);
        EXPECT_EQ(record.fmc.elementNodes, nullptr);
        EXPECT_EQ(record.fmc.elementCount, 0);
    }
}

TEST_F(QuadPatchRegionTest, AttemptCountsRepeatsOfTheSameFace)
{
    const int triangles[6] = {0, 1, 2, 0, 2, 3};
    const double params[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const double coords[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    QorTriangleMap map(41, true, 2, 4, triangles, params, coords, nullptr);
    const RegionLoop loop = regionRectangle(2.0, 2.0, 2, 2, 1);
    const auto run = [&]() {
        PatchRecord record(loop, {1, 3, 5, 7});
        record.fmc.triangleMap = &map;
        int nodes = 0;
        int elements = 0;
        EXPECT_TRUE(quadPatchMeshFreeMapRegion(&record.fmc, &nodes, &elements));
        int key = -1;
        int attempt = -1;
        quadPatchAttemptState(&key, &attempt);
        return std::make_pair(key, attempt);
    };
    EXPECT_EQ(run(), std::make_pair(41, 0));
    EXPECT_EQ(run(), std::make_pair(41, 1));
    EXPECT_EQ(run(), std::make_pair(41, 2));
    map.SetFaceId(42);
    EXPECT_EQ(run(), std::make_pair(42, 0));
    map.SetFaceId(41);
    EXPECT_EQ(run(), std::make_pair(41, 0));
    EXPECT_EQ(run(), std::make_pair(41, 1));
}

}  // namespace
