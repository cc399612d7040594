// The sample mesh kept as the face's background triangle map, and the
// narrow-face test over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <cmath>
#include <vector>

#include "C2DCMUMeshGen.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "MeshGeometryTestBase.h"
#include "PlanarFaceHarness.h"
#include "SamplerTestSupport.h"
#include "SurfaceSizeControl.h"
#include "qorOptionCache.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

class SamplerStoreTest : public MeshGeometryTestBase {
protected:
    static constexpr double kEdgeSize = 2.0;

    // The plate with a square hole, its edges meshed, triangulated by the
    // Delaunay generator with refinement (interior nodes).
    IMeshFace* triangulatedPlate(C2DCMUMeshGen& generator, double faceSize, bool refine = true)
    {
        ReferenceGeometry plate = qorhost::referencePlate(qorhost::ReferencePlate::SquareHole);
        const int faceId = plate.faces()[0].id;
        qorhost::setFaceEdgeSize(attributes, plate, faceId, kEdgeSize);
        // Fine hole edges next to coarse outer ones: the triangulator's
        // quality refinement adds interior nodes.
        if (refine)
            for (int edge : plate.face(faceId)->loops[1].edges)
                attributes.edgeMeshControls[edge] = {5, 0.25};
        use(std::move(plate));
        host.meshFace.on_queryElementSize = [faceSize](int, double* size) {
            *size = faceSize;
            return 0;
        };
        EXPECT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        qorhost::PlanarFace loops;
        EXPECT_TRUE(qorhost::planarLoopsOf(factory(), model, faceId, kEdgeSize, loops));
        EXPECT_EQ(qorhost::handInPlanarFace(generator, loops, kEdgeSize), 0);
        if (refine)
            generator.setQualityMode(2);
        EXPECT_EQ(generator.Generate(), 0);
        IMeshFace* face = factory().getMeshSurface(faceId, 0, 0);
        face->load();
        return face;
    }
};

// Triangulator faces keep the sample mesh without the size set-up: the map
// has the generated nodes and triangles, the boundary nodes at their own
// points, the interior ones at (u, v, 0) without a space strategy, and
// every interior node's size is the size control's value there.
TEST_F(SamplerStoreTest, TriangulatorSampleBecomesTheBackgroundMap)
{
    C2DCMUMeshGen generator;
    IMeshFace* face = triangulatedPlate(generator, 2.0);
    ASSERT_NE(face, nullptr);
    face->set2DMesherType(2);
    int nodes = 0;
    int elements = 0;
    generator.queryMeshCount(0, &nodes);
    generator.queryMeshCount(1, &elements);
    const GeneratorNodeMap* nodeMap = generator.queryNodeMap();
    ASSERT_NE(nodeMap, nullptr);
    ASSERT_GT(nodes, static_cast<int>(nodeMap->size())) << "the triangulator added no interior node";

    TestSampler sampler;
    EXPECT_EQ(sampler.store2DMesh(face, &generator, nullptr), 0);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map, face->getLoadedTriangleMap());
    EXPECT_EQ(map->GetNumNodes(), nodes);
    EXPECT_EQ(map->GetNumTriangles(), elements);

    for (const auto& [position, node] : *nodeMap) {
        double point[3];
        map->GetNodeCoords(position, point);
        const std::array<double, 3> expected = node->queryCoordinates();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(point[k], expected[k], 1e-12) << position;
    }
    const int interiorFrom = static_cast<int>(nodeMap->size());
    std::vector<double> values(static_cast<size_t>(face->getSizeControl()->queryNumPoints()), 0.0);
    ASSERT_EQ(static_cast<int>(values.size()), nodes);
    face->getSizeControl()->getSizes(nodes, values.data());
    for (int j = interiorFrom; j < nodes; ++j) {
        double uv[2];
        double point[3];
        map->GetNodeParam(j, uv);
        map->GetNodeCoords(j, point);
        EXPECT_DOUBLE_EQ(point[0], uv[0]) << j;
        EXPECT_DOUBLE_EQ(point[1], uv[1]) << j;
        EXPECT_DOUBLE_EQ(point[2], 0.0) << j;
        double size = 0.0;
        map->GetNodeValues(j, 2, &size);
        EXPECT_GT(size, 0.0) << j;
        EXPECT_DOUBLE_EQ(size, values[static_cast<size_t>(j)]) << j;
    }
}

// Other generators' samples get the map's starting sizes: a boundary node
// the mean length of its two boundary segments, an interior node the size
// control's value there.
TEST_F(SamplerStoreTest, SampleSizesStartFromTheBoundarySegments)
{
    C2DCMUMeshGen generator;
    IMeshFace* face = triangulatedPlate(generator, 2.0);
    ASSERT_NE(face, nullptr);
    face->set2DMesherType(0);
    const GeneratorNodeMap* nodeMap = generator.queryNodeMap();
    ASSERT_NE(nodeMap, nullptr);
    TestSampler sampler;
    EXPECT_EQ(sampler.store2DMesh(face, &generator, nullptr), 0);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    const int nodes = map->GetNumNodes();
    const int boundary = static_cast<int>(nodeMap->size());

    // Boundary segments: the triangle sides that only one triangle has.
    std::map<std::pair<int, int>, int> sides;
    for (int t = 0; t < map->GetNumTriangles(); ++t) {
        int c[3];
        map->GetTriangle(t, c);
        for (int k = 0; k < 3; ++k)
            ++sides[std::minmax(c[k], c[(k + 1) % 3])];
    }
    std::vector<double> sums(static_cast<size_t>(nodes), 0.0);
    for (const auto& [side, count] : sides) {
        if (count != 1)
            continue;
        double a[2];
        double b[2];
        map->GetNodeParam(side.first, a);
        map->GetNodeParam(side.second, b);
        const double length = std::hypot(a[0] - b[0], a[1] - b[1]);
        sums[static_cast<size_t>(side.first)] += 0.5 * length;
        sums[static_cast<size_t>(side.second)] += 0.5 * length;
    }
    for (int j = 0; j < boundary; ++j) {
        double size = 0.0;
        map->GetNodeValues(j, 2, &size);
        EXPECT_NEAR(size, sums[static_cast<size_t>(j)], 1e-9) << j;
    }
    std::vector<double> values(static_cast<size_t>(nodes), 0.0);
    face->getSizeControl()->getSizes(nodes, values.data());
    for (int j = boundary; j < nodes; ++j) {
        double size = 0.0;
        map->GetNodeValues(j, 2, &size);
        EXPECT_DOUBLE_EQ(size, values[static_cast<size_t>(j)]) << j;
    }
}

// Without a face or generator nothing is done; an empty mesh gives no map.
TEST_F(SamplerStoreTest, MissingInputs)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    TestSampler sampler;
    C2DCMUMeshGen empty;
    EXPECT_EQ(sampler.store2DMesh(nullptr, &empty, nullptr), 0);
    EXPECT_EQ(sampler.store2DMesh(face, nullptr, nullptr), 0);

    // A generator with nothing generated gives an empty map: 97, reported.
    ASSERT_NE(empty.queryNodeMap(), nullptr);
    EXPECT_EQ(sampler.store2DMesh(face, &empty, nullptr), 97);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 97);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, face->queryAppId());
    EXPECT_EQ(face->getTriangleMap(), nullptr);
}

// The narrow test compares the boundary triangles' largest height with the
// face element size (a map of boundary nodes only: every triangle with one
// boundary side counts), and answers false under size-control options 0
// and 4.
TEST_F(SamplerStoreTest, NarrowFaceTest)
{
    for (const auto& [faceSize, narrow] : {std::pair{100.0, 1}, std::pair{0.05, 0}}) {
        restart();
        C2DCMUMeshGen generator;
        IMeshFace* face = triangulatedPlate(generator, faceSize, false);
        face->set2DMesherType(2);
        TestSampler sampler;
        ASSERT_EQ(sampler.store2DMesh(face, &generator, nullptr), 0);
        ASSERT_NE(face->getTriangleMap(), nullptr);
        qorOptionCache::overrideSizeControlOption(1);
        EXPECT_EQ(sampler.isNarrowerThanElementSize(face), narrow) << faceSize;
        for (int option : {0, 4}) {
            qorOptionCache::overrideSizeControlOption(option);
            EXPECT_EQ(sampler.isNarrowerThanElementSize(face), 0) << option;
        }
        EXPECT_EQ(sampler.isNarrowerThanElementSize(nullptr), 0);
    }
}
