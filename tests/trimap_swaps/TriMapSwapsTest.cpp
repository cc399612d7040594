// Curvature filtering, edge swaps and curvature output of the curvature
// triangle map, and the size gradation of the triangle map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "QorTriMapSizeControl.h"
#include "QorTriangleMap.h"
#include "ReportCaptureTestBase.h"
#include "SM_alloc.h"
#include "qorDebugResults.h"
#include "qorOptionCache.h"
#include "MeshFaceAdapter.h"

namespace {

constexpr int kFaceId = 42;

// A face of the workspace that answers only its ids and element size.
class SizedFace : public qorhost::MeshFaceAdapter {
public:
    SizedFace(int appId, double size) : m_iAppId(appId), m_dSize(size) {}
    int queryId() const override { return m_iAppId; }
    int queryAppId() const override { return m_iAppId; }
    int queryElementSize(double* size) override
    {
        *size = m_dSize;
        return 0;
    }

private:
    int m_iAppId;
    double m_dSize;
};

// Node arrays of a small map: (u, v), (x, y, z), unit normals and triangles.
struct Mesh {
    std::vector<double> uv, xyz, normals;
    std::vector<int> tris;
    int addNode(double u, double v, double z = 0.0)
    {
        uv.insert(uv.end(), {u, v});
        xyz.insert(xyz.end(), {u, v, z});
        normals.insert(normals.end(), {0.0, 0.0, 1.0});
        return static_cast<int>(uv.size() / 2) - 1;
    }
    void addTriangle(int a, int b, int c) { tris.insert(tris.end(), {a, b, c}); }
    int numNodes() const { return static_cast<int>(uv.size() / 2); }
    int numTriangles() const { return static_cast<int>(tris.size() / 3); }
};

// nx by ny nodes at integer (u, v), node i + nx * j, squares cut from
// lower left to upper right.
Mesh grid(int nx, int ny)
{
    Mesh m;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            m.addNode(i, j);
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            const int p = i + nx * j;
            m.addTriangle(p, p + 1, p + 1 + nx);
            m.addTriangle(p, p + 1 + nx, p + nx);
        }
    return m;
}

// The quadrilateral a, b, x, y (nodes 0 to 3) cut along a-b: t1 = (a, b, x)
// and t2 = (b, a, y), both counter-clockwise when x lies left of a->b.
Mesh quad(const double a[3], const double b[3], const double x[3], const double y[3])
{
    Mesh m;
    for (const double* p : {a, b, x, y}) {
        m.addNode(p[0], p[1], p[2]);
    }
    m.addTriangle(0, 1, 2);
    m.addTriangle(1, 0, 3);
    return m;
}

// Opens the protected fields the tests set or read.
template <class Base>
struct Open : Base {
    explicit Open(const Mesh& m, int faceId = kFaceId)
        : QorTriangleMap(faceId, true, m.numTriangles(), m.numNodes(), m.tris.data(), m.uv.data(), m.xyz.data(),
                         m.normals.data()),
          Base(faceId, true, m.numTriangles(), m.numNodes(), m.tris.data(), m.uv.data(), m.xyz.data(),
               m.normals.data())
    {
    }
    using Base::boundaryNodes;
    using Base::numBoundaryNodes;
    using Base::numNodes;
    using Base::size3d;
    using Base::triangle2DAngles;
    using Base::triangles;

    // Replaces the boundary node list (the front starts there).
    void setBoundary(const std::vector<int>& nodes)
    {
        SM_free(boundaryNodes);
        boundaryNodes = static_cast<int*>(SM_alloc(std::max<size_t>(nodes.size(), 1) * sizeof(int)));
        std::copy(nodes.begin(), nodes.end(), boundaryNodes);
        numBoundaryNodes = static_cast<int>(nodes.size());
    }
    std::vector<int> tri(int t)
    {
        int out[3];
        this->GetTriangle(t, out);
        return {out[0], out[1], out[2]};
    }
    // Signed parameter-plane area of triangle t.
    double area2d(int t)
    {
        const int* c = triangles + 3 * t;
        const double* p = this->paramCoords;
        return 0.5 * ((p[2 * c[1]] - p[2 * c[0]]) * (p[2 * c[2] + 1] - p[2 * c[0] + 1]) -
                      (p[2 * c[2]] - p[2 * c[0]]) * (p[2 * c[1] + 1] - p[2 * c[0] + 1]));
    }
};

struct OpenCurvatureMap : Open<QorTriMapSizeControl> {
    // The most derived class constructs the shared map.
    explicit OpenCurvatureMap(const Mesh& m)
        : QorTriangleMap(kFaceId, true, m.numTriangles(), m.numNodes(), m.tris.data(), m.uv.data(), m.xyz.data(),
                         m.normals.data()),
          Open<QorTriMapSizeControl>(m)
    {
    }
    using QorTriMapSizeControl::minRadius;
    void setRadii(const std::vector<double>& radii)
    {
        SM_free(minRadius);
        minRadius = static_cast<double*>(SM_alloc(radii.size() * sizeof(double)));
        std::copy(radii.begin(), radii.end(), minRadius);
    }
    std::vector<double> radii() const { return std::vector<double>(minRadius, minRadius + numNodes); }
};

using OpenPlainMap = Open<QorTriangleMap>;

// Explicit specialisation of the constructor is not needed for the plain
// map: its virtual base is itself.
template <>
Open<QorTriangleMap>::Open(const Mesh& m, int faceId)
    : QorTriangleMap(faceId, true, m.numTriangles(), m.numNodes(), m.tris.data(), m.uv.data(), m.xyz.data(),
                     m.normals.data())
{
}

class TriMapSwapsTest : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void TearDown() override
    {
        CAppWorkSpace::deleteInstance();
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }
    // Files a face of the given element size under kFaceId (after the maps
    // are built: construction asks the filed face about its geometry).
    void fileFace(double size)
    {
        if (face)
            return;
        face = std::make_unique<SizedFace>(kFaceId, size);
        ASSERT_TRUE(CAppWorkSpace::getInstance()->addMeshFace(face.get()));
    }
    void unfileFace()
    {
        CAppWorkSpace::getInstance()->clear();
        face.reset();
    }
    std::unique_ptr<SizedFace> face;
};

// A fan of eight boundary nodes around an interior centre that has index 0,
// so the boundary nodes are not the first indices.
Mesh centreFirstFan()
{
    Mesh m;
    m.addNode(0, 0);
    const double ring[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (const auto& p : ring)
        m.addNode(p[0], p[1]);
    for (int k = 1; k <= 8; ++k)
        m.addTriangle(0, k, k % 8 + 1);
    return m;
}

// ------------------------------------------------------------- filtering

TEST_F(TriMapSwapsTest, FilterCurvatureLowersTowardsNeighboursButNeverRaises)
{
    struct Case {
        double centre, ring, last;  // last: the ring node with the highest index
    };
    for (const Case& c : {Case{10.0, 1.0, 1e30}, Case{1.0, 5.0, 5.0}, Case{100.0, 100.0, 100.0}}) {
        unfileFace();
        OpenCurvatureMap map(centreFirstFan());
        fileFace(10.0);  // radii above 30 are capped
        ASSERT_EQ(map.GetNumBoundaryNodes(), 8);
        std::vector<double> radii(9, c.ring);
        radii[0] = c.centre;
        radii[8] = c.last;
        map.setRadii(radii);
        EXPECT_EQ(map.FilterCurvature(), 0);

        const std::vector<double> out = map.radii();
        const double ring = std::min(c.ring, 30.0), last = std::min(c.last, 30.0);
        // The boundary nodes keep their (capped) radii, wherever they are numbered.
        for (int k = 1; k < 8; ++k)
            EXPECT_DOUBLE_EQ(out[static_cast<size_t>(k)], ring) << k;
        EXPECT_DOUBLE_EQ(out[8], last);
        // The centre: flat map, so every edge weighs 1; lowered at most ten times.
        double expected = std::min(c.centre, 30.0);
        for (int pass = 0; pass < 10; ++pass) {
            const double mean = (expected + 7 * ring + last) / 9.0;
            if (expected <= mean)
                break;
            expected = mean;
        }
        EXPECT_NEAR(out[0], expected, 1e-12) << c.centre;
        EXPECT_LE(out[0], std::min(c.centre, 30.0));
    }
}

TEST_F(TriMapSwapsTest, FilterCurvatureOfAnAllBoundaryMapChangesNothing)
{
    OpenCurvatureMap map(grid(3, 2));
    fileFace(1.0);
    ASSERT_EQ(map.GetNumBoundaryNodes(), map.GetNumNodes());
    const std::vector<double> radii = {1e30, 2.0, 5.0, 1e30, 0.5, 7.0};
    map.setRadii(radii);
    EXPECT_EQ(map.FilterCurvature(), 0);
    EXPECT_EQ(map.radii(), radii);
}

TEST_F(TriMapSwapsTest, FilterCurvatureWithoutTheFaceLeavesRadiiUncapped)
{
    // No face in the workspace: no face size to cap with.
    OpenCurvatureMap map(centreFirstFan());
    std::vector<double> radii(9, 1e30);
    map.setRadii(radii);
    EXPECT_EQ(map.FilterCurvature(), 0);
    for (size_t i = 0; i < radii.size(); ++i)
        EXPECT_DOUBLE_EQ(map.radii()[i], 1e30) << i;
}

// ------------------------------------------------------------- swaps

// A long diagonal a-b across a kite: swapping to x-y raises the smallest
// angle from atan(1/2) to 2 atan(1/2).
const double kA[3] = {0, 0, 0}, kB[3] = {4, 0, 0}, kX[3] = {2, 1, 0}, kY[3] = {2, -1, 0};

TEST_F(TriMapSwapsTest, SwapEdgesRewritesAConvexPairKeepingOrientation)
{
    OpenCurvatureMap map(quad(kA, kB, kX, kY));
    const int e = map.GetEdgeIndex(0, 1);
    ASSERT_LT(e, map.GetNumEdges());
    const double atanHalf = std::atan(0.5) * 180.0 / M_PI;
    EXPECT_NEAR(map.swapAngleRatio(2, e), atanHalf / (90.0 - atanHalf), 1e-9);
    EXPECT_DOUBLE_EQ(map.swapAngleRatio(7, e), 1.0);

    map.Compute2DInteriorAngles();
    std::vector<char> flags(2, 0);
    EXPECT_EQ(map.swapEdges(2, e, 0.999, flags.data()), 0);
    EXPECT_EQ(flags, std::vector<char>({1, 1}));
    // x = 2 < y = 3: t1 = (x, y, b), t2 = (y, x, a).
    EXPECT_EQ(map.tri(0), std::vector<int>({2, 3, 1}));
    EXPECT_EQ(map.tri(1), std::vector<int>({3, 2, 0}));
    for (int t = 0; t < 2; ++t) {
        EXPECT_GT(map.area2d(t), 0.0) << t;
        double angles[3];
        map.GetTriangle2DAngles(t, angles);
        EXPECT_NEAR(angles[0] + angles[1] + angles[2], 180.0, 1e-9);
        EXPECT_NEAR(std::min({angles[0], angles[1], angles[2]}), 2.0 * atanHalf, 1e-9);
    }
}

TEST_F(TriMapSwapsTest, SwapEdgesRefusals)
{
    // The quadrilateral's diagonals do not cross: not convex.
    const double far[3] = {10, -1, 0};
    const double square[4][3] = {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}};
    struct Case {
        const char* name;
        Mesh mesh;
        double limit;
        bool flagged;
    };
    const Case cases[] = {
        {"not convex", quad(kA, kB, kX, far), 0.999, false},
        {"no better angle (square)", quad(square[0], square[1], square[2], square[3]), 0.999, false},
        {"limit below the ratio", quad(kA, kB, kX, kY), 0.4, false},
        {"flagged triangle", quad(kA, kB, kX, kY), 0.999, true},
    };
    for (const Case& c : cases) {
        OpenCurvatureMap map(c.mesh);
        const int e = map.GetEdgeIndex(0, 1);
        std::vector<char> flags = {static_cast<char>(c.flagged ? 1 : 0), 0};
        EXPECT_EQ(map.swapEdges(2, e, c.limit, flags.data()), 1) << c.name;
        EXPECT_EQ(map.tri(0), std::vector<int>({0, 1, 2})) << c.name;
        EXPECT_EQ(map.tri(1), std::vector<int>({1, 0, 3})) << c.name;
    }
    // A boundary edge has one triangle.
    OpenCurvatureMap map(quad(kA, kB, kX, kY));
    EXPECT_EQ(map.swapEdges(2, map.GetEdgeIndex(0, 2), 0.999, nullptr), 1);
}

TEST_F(TriMapSwapsTest, MinStretchSwapOnlyWhenItImprovesTheWorstTriangle)
{
    {
        OpenCurvatureMap map(quad(kA, kB, kX, kY));
        const int e = map.GetEdgeIndex(0, 1);
        EXPECT_TRUE(map.swapImprovesStretch(e));
        std::vector<char> flags(2, 0);
        EXPECT_EQ(map.minStretchSwapEdges(e, flags.data()), 0);
        EXPECT_EQ(map.tri(0), std::vector<int>({2, 3, 1}));
        EXPECT_EQ(flags, std::vector<char>({1, 1}));
        // Flagged now: refused.
        EXPECT_EQ(map.minStretchSwapEdges(e, flags.data()), 97);
    }
    // The kite's short diagonal is already the better one.
    OpenCurvatureMap map(quad(kX, kY, kB, kA));
    const int e = map.GetEdgeIndex(0, 1);
    EXPECT_FALSE(map.swapImprovesStretch(e));
    EXPECT_EQ(map.minStretchSwapEdges(e, nullptr), 97);
    EXPECT_EQ(map.tri(0), std::vector<int>({0, 1, 2}));
}

TEST_F(TriMapSwapsTest, SwapPassesRemoveSliversAndRebuildTheTopology)
{
    // A sliver pair: the diagonal a-b is ten times the quadrilateral's width.
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, x[3] = {5, 0.5, 0}, y[3] = {5, -0.5, 0};
    for (int pass3d = 0; pass3d < 2; ++pass3d) {
        OpenCurvatureMap map(quad(a, b, x, y));
        ASSERT_TRUE(map.IsEdge(0, 1));
        EXPECT_EQ(pass3d ? map.SwapPoorTriangles3d() : map.SwapSmallAngles2d(), 0);
        EXPECT_FALSE(map.IsEdge(0, 1)) << pass3d;
        EXPECT_TRUE(map.IsEdge(2, 3)) << pass3d;
        EXPECT_EQ(map.GetNumEdges(), 5);
        EXPECT_GT(map.area2d(0), 0.0);
        EXPECT_GT(map.area2d(1), 0.0);
        if (!pass3d) {
            EXPECT_EQ(map.triangle2DAngles, nullptr);
        }
    }
    // A good grid is left alone.
    OpenCurvatureMap map(grid(4, 4));
    std::vector<std::vector<int>> before;
    for (int t = 0; t < map.GetNumTriangles(); ++t)
        before.push_back(map.tri(t));
    EXPECT_EQ(map.SwapSmallAngles2d(), 0);
    EXPECT_EQ(map.SwapPoorTriangles3d(), 0);
    for (int t = 0; t < map.GetNumTriangles(); ++t)
        EXPECT_EQ(map.tri(t), before[static_cast<size_t>(t)]) << t;
}

TEST_F(TriMapSwapsTest, MinimiseDeviationFollowsTheReferenceSurface)
{
    // Kite a, b, x, y with x and y raised; the reference surface is cut
    // along x-y, so the map's diagonal a-b deviates from it and x-y does not.
    const double a[3] = {0, 0, 0}, b[3] = {3, 0, 0}, x[3] = {1, 1, 1}, y[3] = {1, -1, 1};
    Mesh reference;
    for (const double* p : {a, b, x, y})
        reference.addNode(p[0], p[1], p[2]);
    reference.addTriangle(0, 3, 2);
    reference.addTriangle(2, 3, 1);
    OpenPlainMap surface(reference);

    OpenCurvatureMap map(quad(a, b, x, y));
    EXPECT_EQ(map.MinimiseDeviation(nullptr), 1);
    EXPECT_TRUE(map.IsEdge(0, 1));
    EXPECT_EQ(map.MinimiseDeviation(&surface), 0);
    EXPECT_FALSE(map.IsEdge(0, 1));
    EXPECT_TRUE(map.IsEdge(2, 3));
    // Now it follows the surface: nothing more to do.
    EXPECT_EQ(map.MinimiseDeviation(&surface), 0);
    EXPECT_TRUE(map.IsEdge(2, 3));
}

// ------------------------------------------------------------- output

TEST_F(TriMapSwapsTest, WriteFieldDataWritesTheCurvatureFields)
{
    OpenCurvatureMap map(grid(2, 2));
    map.setRadii({1.5, 2.5, 3.5, 4.5});
    map.WriteFieldData(1, "radius", 3, 1);
    const std::string unv = qortest::readWholeFile(qorDebugFilePath("radius.unv"));
    const size_t result = unv.find("Minimum  Radius Curvature");
    ASSERT_NE(result, std::string::npos);
    EXPECT_NE(unv.find("3.50000e+00", result), std::string::npos);

    map.WriteFieldData(1, "odd", 3, 6);
    EXPECT_NE(channel1().find("QorTriangleMap::WriteFieldData: Unsupported field type 6\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(qorDebugFilePath("odd.unv")));
    EXPECT_FALSE(std::filesystem::exists(qorDebugFilePath("odd")));
}

// ------------------------------------------------------------- gradation

TEST_F(TriMapSwapsTest, GradationRefusesBadSettingsWithoutChange)
{
    struct Case {
        double beta, target;
    };
    for (const Case& c : {Case{0.9, 2.0}, Case{1.5, -1.0}}) {
        qorOptionCache::setBetaShockCorrectionThreshold(c.beta);
        OpenPlainMap map(grid(4, 4));
        map.SetTargetSize(c.target);
        const std::vector<double> sizes(16, 0.7);
        map.size3d = sizes;
        EXPECT_FALSE(map.PropagateSizeGradation()) << c.beta;
        EXPECT_EQ(map.size3d, sizes);
    }
}

TEST_F(TriMapSwapsTest, GradationKeepsAnAllBoundaryMap)
{
    qorOptionCache::setBetaShockCorrectionThreshold(1.2);
    OpenPlainMap map(grid(3, 2));
    map.SetTargetSize(5.0);
    const std::vector<double> sizes = {1, 2, 3, 4, 5, 6};
    map.size3d = sizes;
    EXPECT_TRUE(map.PropagateSizeGradation());
    EXPECT_EQ(map.size3d, sizes);
}

TEST_F(TriMapSwapsTest, GradationWithTargetEqualToTheBoundaryGivesTheTargetEverywhere)
{
    qorOptionCache::setBetaShockCorrectionThreshold(1.3);
    OpenPlainMap map(grid(6, 5));
    map.SetTargetSize(2.5);
    map.size3d.assign(30, 0.1);
    for (int k = 0; k < map.numBoundaryNodes; ++k)
        map.size3d[static_cast<size_t>(map.boundaryNodes[k])] = 2.5;
    EXPECT_TRUE(map.PropagateSizeGradation());
    for (size_t i = 0; i < 30; ++i)
        EXPECT_DOUBLE_EQ(map.size3d[i], 2.5) << i;
}

TEST_F(TriMapSwapsTest, GradationGrowsAlongAStripUpToTheTarget)
{
    // Two rows of eleven nodes; the front starts at the left end, size 1.
    qorOptionCache::setBetaShockCorrectionThreshold(1.5);
    OpenPlainMap map(grid(11, 2));
    map.setBoundary({0, 11});
    map.SetTargetSize(3.0);
    map.size3d.assign(22, 1.0);
    EXPECT_TRUE(map.PropagateSizeGradation());
    for (int i = 0; i < 11; ++i) {
        const double expected = std::min(1.0 + 0.5 * i, 3.0);
        EXPECT_NEAR(map.size3d[static_cast<size_t>(i)], expected, 1e-12) << i;
        EXPECT_NEAR(map.size3d[static_cast<size_t>(i + 11)], expected, 1e-12) << i;
    }
    // Falling sizes: from 5 down to the target 2.
    map.setBoundary({0, 11});
    map.SetTargetSize(2.0);
    map.size3d.assign(22, 5.0);
    EXPECT_TRUE(map.PropagateSizeGradation());
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(map.size3d[static_cast<size_t>(i)], std::max(5.0 - 0.5 * i, 2.0), 1e-12) << i;
}

TEST_F(TriMapSwapsTest, GradationSeedsTheNeighboursOfALoneBoundaryNode)
{
    struct Case {
        double size, target, expected;
    };
    qorOptionCache::setBetaShockCorrectionThreshold(1.2);
    for (const Case& c : {Case{1.0, 2.0, 1.2}, Case{3.0, 2.0, 2.8}, Case{1.0, 1.1, 1.1}, Case{2.0, 2.0, 2.0}}) {
        OpenPlainMap map(centreFirstFan());
        map.setBoundary({0});
        map.SetTargetSize(c.target);
        map.size3d.assign(9, c.size);
        EXPECT_TRUE(map.PropagateSizeGradation());
        EXPECT_DOUBLE_EQ(map.size3d[0], c.size);
        for (int k : {1, 3, 5, 7})  // the ring nodes at distance 1
            EXPECT_NEAR(map.size3d[static_cast<size_t>(k)], c.expected, 1e-12) << c.size << " " << k;
    }
}

TEST_F(TriMapSwapsTest, GradationLeavesUnreachedNodesAtTheirSize)
{
    // Two separate squares; the front starts only in the first.
    Mesh m = grid(2, 2);
    const int base = m.numNodes();
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            m.addNode(5 + i, j);
    m.addTriangle(base, base + 1, base + 3);
    m.addTriangle(base, base + 3, base + 2);
    qorOptionCache::setBetaShockCorrectionThreshold(1.5);
    OpenPlainMap map(m);
    map.setBoundary({0, 2});
    map.SetTargetSize(4.0);
    map.size3d = {1, 9, 1, 9, 7, 7, 7, 7};
    EXPECT_TRUE(map.PropagateSizeGradation());
    EXPECT_NEAR(map.size3d[1], 1.5, 1e-12);
    EXPECT_NEAR(map.size3d[3], 1.5, 1e-12);
    for (size_t i = 4; i < 8; ++i)
        EXPECT_EQ(map.size3d[i], 7.0) << i;
}

}  // namespace
