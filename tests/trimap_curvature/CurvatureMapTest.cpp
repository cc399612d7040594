// The curvature triangle map: construction and its corner fix, node normals,
// angle sums, Voronoi areas, curvatures and the minimum radius of curvature
// from the triangulation or from the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <set>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "QorTriMapSizeControl.h"
#include "ReferenceGeometry.h"
#include "qorOptionCache.h"
#include "SM_alloc.h"
#include "qor_error.h"
#include "MeshFaceAdapter.h"

using qorhost::arraysOf;
using qorhost::FaceArrays;
using qorhost::ReferenceGeometry;

namespace {

constexpr double kFlat = 1e30;

// A curvature map whose fields a test can read and set.  The map's base is
// virtual, so this class constructs it too.
struct OpenCurvMap : QorTriMapSizeControl {
    OpenCurvMap(int faceId, int numTriangles, int numNodes, const int* tris, const double* uv, const double* xyz)
        : QorTriangleMap(faceId, true, numTriangles, numNodes, tris, uv, xyz, nullptr),
          QorTriMapSizeControl(faceId, true, numTriangles, numNodes, tris, uv, xyz, nullptr)
    {
    }
    OpenCurvMap(int faceId, int numNodes, const int* ids, const double* xyz, const double* uv, int numTriangles,
                const int* tris, const int* labels, int numNormals, const double* normals)
        : QorTriangleMap(faceId, true, numNodes, ids, xyz, uv, numTriangles, tris, labels, numNormals, normals),
          QorTriMapSizeControl(faceId, true, numNodes, ids, xyz, uv, numTriangles, tris, labels, numNormals,
                               normals)
    {
    }
    double* radii() { return minRadius; }
    bool onBoundary(int node) const
    {
        return std::find(boundaryNodes, boundaryNodes + numBoundaryNodes, node) != boundaryNodes + numBoundaryNodes;
    }
    const double* voronoi() const { return voronoiArea; }
    const double* angles() const { return angleSum; }
    const double* normal(int node) const { return nodeNormals + 3 * node; }
    std::vector<int> trianglesNow()
    {
        std::vector<int> out(3 * static_cast<size_t>(GetNumTriangles()));
        GetTriangles(GetNumTriangles(), out.data());
        return out;
    }
    void setRadii(const std::vector<double>& r)
    {
        if (minRadius == nullptr)
            minRadius = static_cast<double*>(SM_alloc(r.size() * sizeof(double)));
        std::copy(r.begin(), r.end(), minRadius);
    }
};

// A grid of (nx + 1) x (ny + 1) nodes on z = 0, (u, v) = (x, y), each cell
// cut along the diagonal from its lower left corner.  Node (i, j) is
// j * (nx + 1) + i.  The corners (0, 0) and (nx, ny) have three neighbours,
// the other two corners only two.
struct Grid {
    int nx, ny;
    std::vector<int> tris;
    std::vector<double> uv, xyz;
    Grid(int nx, int ny) : nx(nx), ny(ny)
    {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                uv.insert(uv.end(), {double(i), double(j)});
                xyz.insert(xyz.end(), {double(i), double(j), 0.0});
            }
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
                tris.insert(tris.end(), {a, b, c, a, c, d});
            }
    }
    int node(int i, int j) const { return j * (nx + 1) + i; }
    int numNodes() const { return (nx + 1) * (ny + 1); }
    int numTriangles() const { return 2 * nx * ny; }
    OpenCurvMap make(int faceId = 9) const
    {
        return OpenCurvMap(faceId, numTriangles(), numNodes(), tris.data(), uv.data(), xyz.data());
    }
    // The same grid with node ids i + 1 and one facet normal +z shared by all.
    OpenCurvMap makeWithFacetNormal(int faceId = 9) const
    {
        std::vector<int> ids(static_cast<size_t>(numNodes())), idTris(tris), labels(tris.size(), 0);
        for (int i = 0; i < numNodes(); ++i)
            ids[static_cast<size_t>(i)] = i + 1;
        for (int& t : idTris)
            t += 1;
        const double up[3] = {0, 0, 1};
        return OpenCurvMap(faceId, numNodes(), ids.data(), xyz.data(), uv.data(), numTriangles(), idTris.data(),
                           labels.data(), 1, up);
    }
};

// A map of a reference face with its host normals: one normal per node,
// named by the corner labels.
OpenCurvMap hostNormalMap(const ReferenceGeometry& g, const ReferenceGeometry::Face& f)
{
    const FaceArrays a = arraysOf(f);
    const int n = g.faceNumFacetNodes(f.id);
    std::vector<int> labels(a.tris.size());
    std::vector<double> normals(3 * static_cast<size_t>(n));
    int count = 0;
    g.faceFacetMesh(f.id, nullptr, labels.data(), &count, normals.data());
    return OpenCurvMap(f.id, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                       a.tris.data(), labels.data(), count, normals.data());
}

// The smallest number of triangles any corner node of the two-neighbour
// kind sits in.
int neighboursOf(OpenCurvMap& map, int node)
{
    std::set<int> around;
    const std::vector<int> t = map.trianglesNow();
    for (size_t k = 0; k < t.size(); k += 3)
        if (t[k] == node || t[k + 1] == node || t[k + 2] == node)
            for (int c = 0; c < 3; ++c)
                if (t[k + c] != node)
                    around.insert(t[k + c]);
    return static_cast<int>(around.size());
}

}  // namespace

// ---- construction

TEST(CurvatureMap, ConstructionAtOptionTwoOrBelowLeavesTheTrianglesAlone)
{
    const Grid g(3, 3);
    for (int option : {0, 1, 2}) {
        qorOptionCache::overrideSizeControlOption(option);
        OpenCurvMap map = g.make();
        EXPECT_EQ(map.trianglesNow(), g.tris) << "option " << option;
        EXPECT_EQ(neighboursOf(map, g.node(3, 0)), 2);
    }
}

TEST(CurvatureMap, ConstructionAboveOptionTwoGivesBoundaryCornersASecondTriangle)
{
    const Grid g(3, 3);
    qorOptionCache::overrideSizeControlOption(3);
    OpenCurvMap map = g.make();
    EXPECT_NE(map.trianglesNow(), g.tris);
    EXPECT_EQ(neighboursOf(map, g.node(3, 0)), 3);
    EXPECT_EQ(neighboursOf(map, g.node(0, 3)), 3);
    EXPECT_EQ(map.GetNumTriangles(), g.numTriangles());
}

TEST(CurvatureMap, CornerBoundaryNodesAreThoseWithTwoNeighboursInBoundaryOrder)
{
    const Grid g(3, 2);
    OpenCurvMap map = g.make();
    std::vector<std::vector<int>> neighbours(static_cast<size_t>(g.numNodes()));
    for (int t = 0; t < g.numTriangles(); ++t)
        for (int k = 0; k < 3; ++k) {
            auto& list = neighbours[static_cast<size_t>(g.tris[3 * t + k])];
            for (int c = 1; c < 3; ++c) {
                const int other = g.tris[3 * t + (k + c) % 3];
                if (std::find(list.begin(), list.end(), other) == list.end())
                    list.push_back(other);
            }
        }
    int count = -1;
    std::vector<int> out(static_cast<size_t>(map.GetNumBoundaryNodes()), -1);
    EXPECT_EQ(map.collectCornerBoundaryNodes(&count, out.data(), neighbours.data()), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::set<int>(out.begin(), out.begin() + 2), (std::set<int>{g.node(3, 0), g.node(0, 2)}));
}

TEST(CurvatureMap, AllBoundaryMapIsLeftUnchanged)
{
    // Two triangles: every node is a boundary node, two have two neighbours.
    const Grid g(1, 1);
    qorOptionCache::overrideSizeControlOption(3);
    OpenCurvMap map = g.make();
    EXPECT_EQ(map.trianglesNow(), g.tris);
    const std::vector<double> radii{1.0, 2.0, 3.0, 4.0};
    map.setRadii(radii);
    EXPECT_EQ(map.SmoothBoundaryMinRadius(), 0);
    EXPECT_EQ(std::vector<double>(map.radii(), map.radii() + 4), radii);
    EXPECT_EQ(map.FilterCurvature(), 0);
    EXPECT_EQ(std::vector<double>(map.radii(), map.radii() + 4), radii);
}

// ---- answers without data

TEST(CurvatureMap, AnswersWithoutDataOrBeforeAnyComputation)
{
    const Grid g(2, 2);
    // Parameters only: no 3-D points, no radius.
    OpenCurvMap flat(9, g.numTriangles(), g.numNodes(), g.tris.data(), g.uv.data(), nullptr);
    EXPECT_EQ(flat.getMinRadiusOfCurvature(4, 0), kFlat);
    EXPECT_EQ(flat.radii(), nullptr);
    EXPECT_EQ(flat.ComputeNormals(), 97);
    EXPECT_EQ(flat.Compute3DAnglesSum(), 97);
    EXPECT_EQ(flat.ComputeVoronoiArea(), 97);
    EXPECT_EQ(flat.getMeanCurvature(4), kFlat);
    EXPECT_EQ(flat.getGaussCurvature(4), kFlat);

    OpenCurvMap map = g.make();
    std::vector<double> sizes(static_cast<size_t>(g.numNodes()), -5.0);
    EXPECT_EQ(map.getSizeField(sizes.data()), 1);
    EXPECT_EQ(sizes[0], -5.0);
    for (size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = 0.5 + static_cast<double>(i);
    EXPECT_EQ(map.setSizeField(sizes.data()), 0);
    std::vector<double> back(sizes.size(), 0.0);
    EXPECT_EQ(map.getSizeField(back.data()), 0);
    EXPECT_EQ(back, sizes);

    EXPECT_EQ(map.GetFieldArray(3), nullptr);
    EXPECT_EQ(map.GetFieldArray(6), nullptr);
    EXPECT_EQ(map.GetFieldArray(5), nullptr);
    EXPECT_NE(map.GetFieldArray(0), nullptr);
    // A node outside the map answers flat.
    EXPECT_EQ(map.getMinRadiusOfCurvature(g.numNodes(), 0), kFlat);
    EXPECT_EQ(map.getMinRadiusOfCurvature(-1, 0), kFlat);
    EXPECT_EQ(map.GetFieldArray(5), map.radii());
}

// ---- discrete geometry

TEST(CurvatureMap, FlatPlateKeepsEveryRadiusFlat)
{
    // A grid with interior nodes, tilted out of the coordinate planes.
    Grid g(4, 3);
    for (size_t k = 0; k < g.xyz.size(); k += 3)
        g.xyz[k + 2] = 0.3 * g.xyz[k] - 0.2 * g.xyz[k + 1];
    OpenCurvMap map = g.make();
    EXPECT_EQ(map.ComputeNormalsAndMinCurvature(), 0);
    const double tilt = std::sqrt(1.0 + 0.09 + 0.04);
    int interior = 0;
    for (int i = 0; i < g.numNodes(); ++i) {
        ASSERT_EQ(map.getMinRadiusOfCurvature(i, 0), kFlat) << "node " << i;
        EXPECT_NEAR(std::fabs(map.normal(i)[2]), 1.0 / tilt, 1e-12);
        if (map.onBoundary(i))
            continue;
        ++interior;
        EXPECT_NEAR(map.getMeanCurvature(i), 0.0, 1e-12) << "node " << i;
        EXPECT_NEAR(map.getGaussCurvature(i), 0.0, 1e-12) << "node " << i;
    }
    EXPECT_GT(interior, 0);
}

TEST(CurvatureMap, DiscreteCylinderHasRadiusOneAndMeanCurvatureOneHalfInside)
{
    const ReferenceGeometry model = ReferenceGeometry::cylinderSide();
    const ReferenceGeometry::Face& f = model.faces()[0];
    const FaceArrays a = arraysOf(f);
    OpenCurvMap map(f.id, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(), a.tris.data(),
                    nullptr, 0, nullptr);
    EXPECT_EQ(map.ComputeNormals(), 0);
    EXPECT_EQ(map.ComputeMinCurvature(), 0);
    std::vector<char> boundary(static_cast<size_t>(a.numNodes()), 0);
    const double* radii = map.radii();
    ASSERT_NE(radii, nullptr);
    int interior = 0;
    for (int i = 0; i < a.numNodes(); ++i) {
        const double* p = &a.xyz[3 * static_cast<size_t>(i)];
        const double* n = map.normal(i);
        // Nodes off the seam and the two circles: radial normals, radius 1.
        const bool seam = std::fabs(p[1]) < 1e-9 && p[0] > 0;
        if (seam || p[2] < 1e-9 || p[2] > 2.0 - 1e-9)
            continue;
        ++interior;
        EXPECT_NEAR(std::fabs(n[0] * p[0] + n[1] * p[1]), 1.0, 1e-9) << "node " << i;
        EXPECT_NEAR(radii[i], 1.0, 1e-9) << "node " << i;
        EXPECT_NEAR(std::fabs(map.getMeanCurvature(i)), 0.5, 0.02) << "node " << i;
        EXPECT_NEAR(map.getGaussCurvature(i), 0.0, 1e-9) << "node " << i;
    }
    EXPECT_GT(interior, 0);
    // Computed once: a second call keeps the array.
    radii = map.radii();
    EXPECT_EQ(map.ComputeMinCurvature(), 0);
    EXPECT_EQ(map.radii(), radii);
}

TEST(CurvatureMap, VoronoiPartsAndAngleSumsOfSingleTriangles)
{
    const double h = std::sqrt(3.0) / 2.0;
    struct Case {
        const char* name;
        std::vector<double> xyz;
        std::vector<double> parts;  // fraction of the area per node
    };
    const std::vector<Case> cases{
        {"equilateral", {0, 0, 0, 1, 0, 0, 0.5, h, 0}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {"obtuse at node 2", {0, 0, 0, 4, 0, 0, 2, 0.5, 0}, {0.25, 0.25, 0.5}},
        // Right angle at node 0 is not obtuse: the Voronoi parts.
        {"right", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0.5, 0.25, 0.25}},
    };
    const std::vector<int> tri{0, 1, 2};
    const std::vector<double> uv{0, 0, 1, 0, 0, 1};
    for (const Case& c : cases) {
        OpenCurvMap map(9, 1, 3, tri.data(), uv.data(), c.xyz.data());
        ASSERT_EQ(map.ComputeVoronoiArea(), 0) << c.name;
        ASSERT_EQ(map.Compute3DAnglesSum(), 0) << c.name;
        const double* p = c.xyz.data();
        const double u[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]}, v[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
        const double area = 0.5 * std::fabs(u[0] * v[1] - u[1] * v[0]);
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(map.voronoi()[k], c.parts[static_cast<size_t>(k)] * area, 1e-12) << c.name << " node " << k;
            sum += map.angles()[k];
        }
        EXPECT_NEAR(sum, 180.0, 1e-9) << c.name;
    }
}

// ---- host normals and host curvature

TEST(CurvatureMap, NodesWithSeveralFacetNormalsTakeTheirAngleWeightedMean)
{
    // A roof: two triangles meeting at the ridge 0-1 with different facet
    // normals; the ridge nodes carry both labels.
    const std::vector<int> ids{1, 2, 3, 4};
    const std::vector<double> xyz{0, 0, 1, 2, 0, 1, 1, 1, 0, 1, -1, 0};
    const std::vector<double> uv{0, 0, 2, 0, 1, 1, 1, -1};
    const std::vector<int> tris{1, 2, 3, 2, 1, 4};
    const std::vector<int> labels{0, 0, 0, 1, 1, 1};
    const double s = 1.0 / std::sqrt(2.0);
    const std::vector<double> normals{0, s, s, 0, -s, s};
    OpenCurvMap map(9, 4, ids.data(), xyz.data(), uv.data(), 2, tris.data(), labels.data(), 2, normals.data());
    ASSERT_EQ(map.ComputeNormals(), 0);
    // Single-label nodes take their facet normal, the ridge nodes the mean.
    EXPECT_NEAR(map.normal(2)[1], s, 1e-12);
    EXPECT_NEAR(map.normal(3)[1], -s, 1e-12);
    for (int node : {0, 1}) {
        EXPECT_NEAR(map.normal(node)[0], 0.0, 1e-12);
        EXPECT_NEAR(map.normal(node)[1], 0.0, 1e-12);
        EXPECT_NEAR(map.normal(node)[2], 1.0, 1e-12);
    }
}

TEST(CurvatureMap, SmoothBoundaryRadiiComeFromSmoothNeighbours)
{
    const Grid g(3, 3);
    OpenCurvMap map = g.makeWithFacetNormal();
    std::vector<double> radii(static_cast<size_t>(g.numNodes()), kFlat);
    radii[static_cast<size_t>(g.node(1, 1))] = 2.0;
    radii[static_cast<size_t>(g.node(2, 2))] = 5.0;
    radii[static_cast<size_t>(g.node(2, 1))] = 7.0;
    map.setRadii(radii);
    ASSERT_EQ(map.SmoothBoundaryMinRadius(), 0);
    const double* r = map.radii();
    // Side nodes take their smallest smooth interior neighbour.
    EXPECT_EQ(r[g.node(1, 0)], 2.0);
    EXPECT_EQ(r[g.node(0, 1)], 2.0);
    EXPECT_EQ(r[g.node(2, 0)], 7.0);
    EXPECT_EQ(r[g.node(3, 1)], 7.0);
    EXPECT_EQ(r[g.node(3, 2)], 5.0);
    EXPECT_EQ(r[g.node(2, 3)], 5.0);
    // Corners take any smooth neighbour: (3, 0) has only the sides (2, 0)
    // and (3, 1), which it reads in the second pass; (0, 3) has only flat
    // ones.
    EXPECT_EQ(r[g.node(0, 0)], 2.0);
    EXPECT_EQ(r[g.node(3, 3)], 5.0);
    EXPECT_EQ(r[g.node(3, 0)], 7.0);
    EXPECT_EQ(r[g.node(0, 3)], kFlat);
    // Interior nodes keep theirs.
    EXPECT_EQ(r[g.node(2, 1)], 7.0);

    // Without facet normals no node is smooth: nothing changes.
    OpenCurvMap plain = g.make();
    plain.setRadii(radii);
    ASSERT_EQ(plain.SmoothBoundaryMinRadius(), 0);
    EXPECT_EQ(std::vector<double>(plain.radii(), plain.radii() + g.numNodes()), radii);
}

TEST(CurvatureMap, RadiiAreInterpolatedFromAnotherMap)
{
    const Grid g(3, 3);
    OpenCurvMap source = g.make();
    std::vector<double> radii(static_cast<size_t>(g.numNodes()));
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i)
            radii[static_cast<size_t>(g.node(i, j))] = 1.0 + i + 10.0 * j;
    source.setRadii(radii);
    // A finer grid over the same square.
    Grid fine(6, 6);
    for (double& c : fine.uv)
        c *= 0.5;
    OpenCurvMap target = fine.make();
    ASSERT_EQ(target.interpolateCurvature(&source), 0);
    for (int j = 0; j <= 6; ++j)
        for (int i = 0; i <= 6; ++i)
            EXPECT_NEAR(target.getMinRadiusOfCurvature(fine.node(i, j), 0), 1.0 + 0.5 * i + 5.0 * j, 1e-9);
    EXPECT_EQ(target.interpolateCurvature(&target), 97);
    EXPECT_EQ(target.interpolateCurvature(nullptr), 97);
}

namespace {

// The mesh face the workspace files for a reference face: its id, its
// geometry face and a load-time map.
struct FaceStandIn : qorhost::MeshFaceAdapter {
    int id;
    IFace* geometry;
    ITriangleMap* loaded = nullptr;
    FaceStandIn(int id, IFace* geometry) : id(id), geometry(geometry) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    IFace* queryGeomFace() override { return geometry; }
    ITriangleMap* getLoadedTriangleMap() override { return loaded; }
};

class HostCurvature : public MeshGeometryTestBase {
protected:
    void TearDown() override
    {
        CAppWorkSpace::getInstance()->clear();
        MeshGeometryTestBase::TearDown();
    }
    const ReferenceGeometry::Face& fileFace(ReferenceGeometry g)
    {
        use(std::move(g));
        const ReferenceGeometry::Face& f = model.faces()[0];
        standIn = std::make_unique<FaceStandIn>(f.id, geometry().createSurface(f.id));
        CAppWorkSpace::getInstance()->addMeshFace(standIn.get());
        return f;
    }
    std::unique_ptr<FaceStandIn> standIn;
};

}  // namespace

TEST_F(HostCurvature, PrincipalCurvaturesGiveTheRadius)
{
    const ReferenceGeometry::Face& f = fileFace(ReferenceGeometry::cylinderSide());
    OpenCurvMap map = hostNormalMap(model, f);
    EXPECT_EQ(map.ComputeNormalsAndMinCurvature(), 0);
    for (int i = 0; i < map.GetNumNodes(); ++i)
        ASSERT_EQ(map.getMinRadiusOfCurvature(i, 0), 1.0) << "node " << i;
    EXPECT_EQ(map.getAppCurvatureData(), map.GetNumNodes());
}

TEST_F(HostCurvature, PrincipalCurvaturesBelowOneThousandthAreFlat)
{
    const ReferenceGeometry::Face& f = fileFace(ReferenceGeometry::plateWithCircularHole());
    OpenCurvMap map = hostNormalMap(model, f);
    EXPECT_EQ(map.ComputeNormalsAndMinCurvature(), 0);
    for (int i = 0; i < map.GetNumNodes(); ++i)
        ASSERT_EQ(map.getMinRadiusOfCurvature(i, 0), kFlat) << "node " << i;
}

TEST_F(HostCurvature, AnIdTheMapDoesNotHoldEndsTheHostAnswer)
{
    // The same cylinder under other node ids: the host's ids name no node.
    const ReferenceGeometry::Face& f = fileFace(ReferenceGeometry::cylinderSide());
    FaceArrays a = arraysOf(f);
    for (int& id : a.ids)
        id += 1000;
    for (int& id : a.tris)
        id += 1000;
    OpenCurvMap map(f.id, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(), a.tris.data(),
                    nullptr, 0, nullptr);
    const std::vector<double> radii(static_cast<size_t>(a.numNodes()), 3.0);
    map.setRadii(radii);
    EXPECT_EQ(map.getAppCurvatureData(), 0);
    EXPECT_EQ(std::vector<double>(map.radii(), map.radii() + a.numNodes()), radii);
}
