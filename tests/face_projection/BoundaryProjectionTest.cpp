// Boundary nodes placed in a face's parameter plane: vertex nodes at the
// map's boundary points, edge nodes interpolated along the flattened
// tessellation, the faces that are left alone, the failures, the re-projection
// of a poorly flattened face through the edges' curves, and the two copies of
// a seam vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FacadeFromFacets.h"
#include "IElement.h"
#include "ISpaceStrategy.h"
#include "LoadedFaceTestBase.h"
#include "SpaceStrategyAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kPi = 3.14159265358979323846;

using BoundaryProjection = LoadedFaceTestBase;

// Every node of the flattened plate keeps its planar distance to every other:
// vertex nodes, edge nodes inside segments and edge nodes on tessellation
// points (t = 0.5 on the hole's two-segment edges).
TEST_F(BoundaryProjection, NodesOfTheFlattenedPlateKeepTheirPlanarDistances)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    std::vector<INode*> nodes = vertexNodes(face);
    ASSERT_EQ(nodes.size(), 8u);
    for (IMeshEdge* edge : edgesOfFace(face))
        for (double t : {0.0, 0.13, 0.5, 0.77})
            nodes.push_back(edgeNode(edge, t));

    ASSERT_EQ(face->projectBoundaryNodes(false), 0);
    std::vector<std::array<double, 2>> uv(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        ASSERT_TRUE(uvOf(nodes[i], face, uv[i].data())) << "node " << i;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::array<double, 3> p = nodes[i]->queryCoordinates();
        for (size_t j = i + 1; j < nodes.size(); ++j) {
            const std::array<double, 3> q = nodes[j]->queryCoordinates();
            const double d3 = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
            const double d2 = std::hypot(uv[i][0] - uv[j][0], uv[i][1] - uv[j][1]);
            EXPECT_NEAR(d2, d3, 1e-9) << i << "-" << j;
        }
    }
}

// A node whose parameter equals a tessellation parameter starts the next
// segment: it lands on the map's point itself, exactly.
TEST_F(BoundaryProjection, NodesAtTessellationParametersTakeTheMapPoints)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    IMeshEdge* edge = edgesOfFace(face).at(0);
    const int T = edge->queryNumTessPoints();
    ASSERT_EQ(T, 6);
    std::vector<int> ids(static_cast<size_t>(T));
    std::vector<double> points(3 * static_cast<size_t>(T)), par(static_cast<size_t>(T));
    edge->getTessPoints(ids.data(), points.data());
    edge->getTessParameters(par.data());
    std::vector<INode*> nodes;
    for (int k = 0; k + 1 < T; ++k)
        nodes.push_back(edgeNode(edge, par[static_cast<size_t>(k)]));

    ASSERT_EQ(face->projectBoundaryNodes(true), 0);
    ITriangleMap* map = face->getLoadedTriangleMap();
    for (int k = 0; k + 1 < T; ++k) {
        int found[21] = {0};
        ASSERT_EQ(map->FindNodes3d(ids[static_cast<size_t>(k)], &points[3 * static_cast<size_t>(k)], found), 1);
        double expected[2] = {0.0, 0.0}, got[2] = {0.0, 0.0};
        map->GetNodeParam(found[0], expected);
        ASSERT_TRUE(uvOf(nodes[static_cast<size_t>(k)], face, got));
        EXPECT_EQ(got[0], expected[0]) << "point " << k;
        EXPECT_EQ(got[1], expected[1]) << "point " << k;
    }
}

TEST_F(BoundaryProjection, ANodePastTheLastParameterFailsWithAFatalReport)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    edgeNode(edgesOfFace(face).at(1), 1.25);

    EXPECT_EQ(face->projectBoundaryNodes(true), -1);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 129);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 1);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, face->queryAppId());
}

// A map that does not hold the edge's tessellation (here one made from the
// face lifted by 1 with other node ids) gives the edge node no place: the
// projection fails and says so, it does not end as a success with stale
// positions.
TEST_F(BoundaryProjection, ASegmentEndTheMapCannotLocateFailsWithAFatalReport)
{
    AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    ReferenceGeometry::Face lifted = model.faces()[0];
    for (auto& p : lifted.xyz)
        p[2] += 1.0;
    for (int& id : lifted.nodes)
        id += 100000;
    for (auto& facet : lifted.facets)
        for (int& id : facet)
            id += 100000;
    ITriangleMap* map = qorhost::facadeFromFacets(lifted, lifted.id);
    face->setTriangleMap(map);
    face->setLoadedTriangleMap(map);
    INode* node = edgeNode(edgesOfFace(face).at(0), 0.3);

    EXPECT_EQ(face->projectBoundaryNodes(true), -1);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 129);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, face->queryAppId());
    double uv[2] = {0.0, 0.0};
    EXPECT_FALSE(uvOf(node, face, uv));
}

TEST_F(BoundaryProjection, AMeshedFaceIsLeftAloneUnlessForced)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    const std::vector<INode*> nodes = vertexNodes(face);
    INode* tria[3] = {face->createNode(1, 1, 0), face->createNode(2, 1, 0), face->createNode(1, 2, 0)};
    ASSERT_NE(face->addTria(tria, false), nullptr);
    ASSERT_TRUE(face->isMeshed());
    double uv[2] = {0.0, 0.0};

    EXPECT_EQ(face->projectBoundaryNodes(false), 0);
    for (INode* node : nodes)
        EXPECT_FALSE(uvOf(node, face, uv));
    EXPECT_EQ(face->projectBoundaryNodes(true), 0);
    for (INode* node : nodes)
        EXPECT_TRUE(uvOf(node, face, uv));
}

// A face without its loaded map, or whose flattening failed, answers 1 and
// moves nothing; a node-loop face (method 5) takes the node-loop branch,
// which without a space strategy answers 0 and moves nothing either.
TEST_F(BoundaryProjection, FacesWithoutAUsableMapMoveNoNode)
{
    const struct Case {
        const char* name;
        bool load;
        bool failed;
        int method;
        int result;
    } cases[] = {
        {"not loaded", false, false, 2, 1},
        {"not loaded, node-loop method", false, false, 5, 1},
        {"flattening failed", true, true, 2, 1},
        {"flattening failed, node-loop method", true, true, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        AMeshSurface* face = c.load ? loadedFace(ReferenceGeometry::squarePlateWithSquareHole())
                                    : faceOf(ReferenceGeometry::squarePlateWithSquareHole());
        ASSERT_NE(face, nullptr);
        std::vector<INode*> nodes = vertexNodes(face);
        for (IMeshEdge* edge : edgesOfFace(face))
            nodes.push_back(edgeNode(edge, 0.5));
        if (c.failed)
            face->setMeshState(14);
        face->setMeshingMethod(c.method);

        EXPECT_EQ(face->projectBoundaryNodes(true), c.result);
        double uv[2] = {0.0, 0.0};
        for (INode* node : nodes)
            EXPECT_FALSE(uvOf(node, face, uv));
    }
}

// A flattening scored above 0.8 re-projects the edge nodes through the
// edges' own curves on the face; 0.8 itself does not.  The map here
// stretches the plate along x (u = x + x^2 / 20), so that the two placements
// differ: along the tessellation a node at t = 0.3 of the bottom edge lies
// half way between the points at x = 2 and x = 4 (u = 3.5); along the
// edge's curve it lies at 0.3 of the curve's length (u = 4.5).
TEST_F(BoundaryProjection, OnlyAScoreAboveEightTenthsReprojectsThroughTheCurves)
{
    const struct Case {
        double score;
        double u;
    } cases[] = {{0.8, 3.5}, {0.80001, 4.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        restart();
        AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
        ASSERT_NE(face, nullptr);
        ReferenceGeometry::Face stretched = model.faces()[0];
        for (size_t i = 0; i < stretched.xyz.size(); ++i)
            stretched.uv[i] = {stretched.xyz[i][0] + stretched.xyz[i][0] * stretched.xyz[i][0] / 20.0,
                               stretched.xyz[i][1]};
        ITriangleMap* map = qorhost::facadeFromFacets(stretched, stretched.id);
        face->setTriangleMap(map);
        face->setLoadedTriangleMap(map);
        face->setFlatteningResult(3, c.score);
        IMeshEdge* bottom = nullptr;
        for (IMeshEdge* edge : edgesOfFace(face)) {
            double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
            edge->queryPointAtParameter(0.0, a);
            edge->queryPointAtParameter(1.0, b);
            if (a[0] == 0.0 && a[1] == 0.0 && b[0] == 10.0 && b[1] == 0.0)
                bottom = edge;
        }
        ASSERT_NE(bottom, nullptr);
        INode* node = edgeNode(bottom, 0.3);

        EXPECT_EQ(face->projectBoundaryNodes(true), 0);
        double uv[2] = {0.0, 0.0};
        ASSERT_TRUE(uvOf(node, face, uv));
        EXPECT_NEAR(uv[0], c.u, 1e-9);
        EXPECT_NEAR(uv[1], 0.0, 1e-9);
    }
}

// On the unrolled cylinder a seam vertex sits at two boundary points, one on
// each side of the cut: its node takes one copy and the node's clone the
// other, the unrolled circumference (16 chords) apart.
TEST_F(BoundaryProjection, TheSeamVertexNodeAndItsCloneTakeTheTwoCopies)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::cylinderSide());
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->queryStateBits() & 0x200u, 0u);
    std::vector<std::pair<INode*, INode*>> pairs;
    for (IMeshVertex* vertex : verticesOf(face)) {
        INode* node = vertex->createNode(nullptr);
        pairs.emplace_back(node, vertex->createCloneNode());
    }
    ASSERT_EQ(pairs.size(), 2u);

    ASSERT_EQ(face->projectBoundaryNodes(true), 0);
    for (const auto& [node, clone] : pairs) {
        ASSERT_NE(clone, nullptr);
        double a[2] = {0.0, 0.0}, b[2] = {0.0, 0.0};
        ASSERT_TRUE(uvOf(node, face, a));
        ASSERT_TRUE(uvOf(clone, face, b));
        EXPECT_NEAR(std::fabs(a[0] - b[0]), 32.0 * std::sin(kPi / 16.0), 1e-9);
        EXPECT_NEAR(a[1], b[1], 1e-9);
    }
}

// A node-loop face (meshing method 5) gives the nodes of its loops the (u,v)
// of its space strategy.
struct ShiftingStrategy : qorhost::SpaceStrategyAdapter {
    int mapToPlane(double x, double y, double /*z*/, double* u, double* v) override
    {
        *u = x + 100.0;
        *v = 2.0 * y;
        return 0;
    }
};

TEST_F(BoundaryProjection, ANodeLoopFaceTakesTheSpaceStrategysParameters)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    std::vector<INode*> nodes = vertexNodes(face);
    for (IMeshEdge* edge : edgesOfFace(face))
        nodes.push_back(edgeNode(edge, 0.5));
    face->setMeshingMethod(5);
    face->setSpaceStrategy(new ShiftingStrategy);

    ASSERT_EQ(face->projectBoundaryNodes(true), 0);
    for (INode* node : nodes) {
        const std::array<double, 3> p = node->queryCoordinates();
        double uv[2] = {0.0, 0.0};
        ASSERT_TRUE(uvOf(node, face, uv));
        EXPECT_EQ(uv[0], p[0] + 100.0);
        EXPECT_EQ(uv[1], 2.0 * p[1]);
    }
}

}  // namespace
