// The free-map mesher's per-face operations on a real face of the reference
// host: the loop's points, a side between two corners, vertices found at
// points, the vertices' points and parameters, the corners a sweep wall
// takes from its edges, the run's sweep face size, and whether a map run
// leaves anything to map.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorFaceEntityLists.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qorSurfaceMapMesher.h"

namespace {

using FM = qorSurfaceFreeMapMesher;

class FreeMapFaceOperations : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    IMeshFace* start(double scale)
    {
        stop();
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.defaultFaceSize = 0.25 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale), options);
        if (m_pzRun->init() != 0)
            return nullptr;
        m_bStarted = true;
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_pzRun->faceIds().front(), 0, 0);
        if (face == nullptr || qorFaceLists::loops(face).size() != 1)
            return nullptr;
        prepareOperationsFace(face);
        m_pzLoop = qorFaceLists::loops(face).front();
        const int n = m_pzLoop->queryNumEdges();
        m_zEdges.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
        m_zSenses.assign(m_zEdges.size(), 1);
        if (n != 4 || m_pzLoop->getEdgesAndSenses(m_zEdges.data(), m_zSenses.data()) != n)
            return nullptr;
        m_zStarts.clear();
        for (size_t i = 0; i < m_zEdges.size(); ++i)
            m_zStarts.push_back(m_zEdges[i]->queryFirstVertex(m_zSenses[i]));
        return face;
    }

    // The face's facets and triangle map, as the meshing road loads them.
    static void prepareOperationsFace(IMeshFace* face)
    {
        std::vector<IMeshFace*> taken{face};
        CUtilMeshFace::qorFlattening(taken);
        face->prepareForMeshing();
    }

    void stop()
    {
        if (m_bStarted)
            qorEnd();
        m_bStarted = false;
        m_pzRun.reset();
    }

    static std::array<double, 3> operationsPointOf(IMeshVertex* vertex)
    {
        std::array<double, 3> p{};
        if (INode* node = vertex->queryNode())
            node->queryCoordinates(p.data());
        else
            vertex->queryCoordinates(p.data());
        return p;
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
    IMeshLoop* m_pzLoop = nullptr;
    std::vector<IMeshEdge*> m_zEdges;
    std::vector<int> m_zSenses;
    std::vector<IMeshVertex*> m_zStarts;
};

// The loop's points hold its four vertices in loop order, each at its
// point; a face of no loop answers 1.
TEST_F(FreeMapFaceOperations, TheLoopPointsHoldTheVerticesAtTheirPoints)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = start(scale);
        ASSERT_NE(face, nullptr);
        FM::LoopPointLists points;
        ASSERT_EQ(FM::collectLoopPoints(face, points), 0);
        ASSERT_EQ(points.vertexCount, 4);
        ASSERT_GE(points.pointCount, 4);
        ASSERT_GE(points.vertexIndices.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(points.vertices[static_cast<size_t>(i)], m_zStarts[static_cast<size_t>(i)]);
            const int p = points.vertexIndices[static_cast<size_t>(i)];
            ASSERT_GE(p, 0);
            ASSERT_LT(p, points.pointCount);
            const std::array<double, 3> at = operationsPointOf(m_zStarts[static_cast<size_t>(i)]);
            EXPECT_NEAR(points.x[static_cast<size_t>(p)], at[0], 1e-9 * scale);
            EXPECT_NEAR(points.y[static_cast<size_t>(p)], at[1], 1e-9 * scale);
            EXPECT_TRUE(std::isfinite(points.u[static_cast<size_t>(p)]) &&
                        std::isfinite(points.v[static_cast<size_t>(p)]));
        }
        // The quarter annulus turns through four right angles (measured
        // against the chords of its arcs' first facets).
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(points.angles[static_cast<size_t>(i)], 90.0, 8.0);
    }
    FM::LoopPointLists none;
    EXPECT_EQ(FM::collectLoopPoints(nullptr, none), 1);
    EXPECT_EQ(none.pointCount, 0);
}

// A side runs over the uses from one corner to the next, wrapping past the
// loop's end, and records both corners; no side between a corner and
// itself, from a vertex off the loop, or without corners.
TEST_F(FreeMapFaceOperations, ASideRunsFromOneCornerToTheNext)
{
    IMeshFace* face = start(1.0);
    ASSERT_NE(face, nullptr);
    struct Case {
        int from, to, edges;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{0, 2, 2}, Case{3, 1, 2}, Case{1, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        ISuperMeshEdge* side = FM::createSide(face, m_pzLoop, m_zStarts[static_cast<size_t>(c.from)],
                                              m_zStarts[static_cast<size_t>(c.to)], 4, m_zEdges.data(),
                                              m_zStarts.data());
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->queryNumEdges(), c.edges);
        std::vector<IMeshEdge*> edges(static_cast<size_t>(c.edges), nullptr);
        ASSERT_EQ(side->getEdges(edges.data()), c.edges);
        for (int k = 0; k < c.edges; ++k)
            EXPECT_EQ(edges[static_cast<size_t>(k)], m_zEdges[static_cast<size_t>((c.from + k) % 4)]);
        IMeshVertex* ends[2] = {nullptr, nullptr};
        side->getEndVertices(ends);
        EXPECT_EQ(ends[0], m_zStarts[static_cast<size_t>(c.from)]);
        EXPECT_EQ(ends[1], m_zStarts[static_cast<size_t>(c.to)]);
    }
    IMeshVertex* a = m_zStarts[0];
    EXPECT_EQ(FM::createSide(face, m_pzLoop, a, a, 4, m_zEdges.data(), m_zStarts.data()), nullptr);
    EXPECT_EQ(FM::createSide(face, m_pzLoop, a, nullptr, 4, m_zEdges.data(), m_zStarts.data()), nullptr);
    EXPECT_EQ(FM::createSide(face, m_pzLoop, a, m_zStarts[1], 0, m_zEdges.data(), m_zStarts.data()), nullptr);
    EXPECT_EQ(FM::createSide(nullptr, m_pzLoop, a, m_zStarts[1], 4, m_zEdges.data(), m_zStarts.data()), nullptr);
}

// Points at the face's vertices find them, each vertex once; a point off
// the face, NaN, or more points than room answer 17.
TEST_F(FreeMapFaceOperations, PointsFindTheVerticesAtThem)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = start(scale);
        ASSERT_NE(face, nullptr);
        double xs[4], ys[4], zs[4];
        for (int i = 0; i < 4; ++i) {
            const std::array<double, 3> p = operationsPointOf(m_zStarts[static_cast<size_t>(3 - i)]);
            xs[i] = p[0];
            ys[i] = p[1];
            zs[i] = p[2];
        }
        IMeshVertex* found[4] = {nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(FM::matchPointsToVertices(face, 4, found, 4, xs, ys, zs), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(found[i], m_zStarts[static_cast<size_t>(3 - i)]);
        // Off by a hundredth of the part: no vertex.
        double off[4] = {xs[0] + 0.01 * scale, xs[1], xs[2], xs[3]};
        EXPECT_EQ(FM::matchPointsToVertices(face, 4, found, 4, off, ys, zs), 17);
        // The same point twice: its vertex is taken once.
        double twice[2] = {xs[0], xs[0]}, twiceY[2] = {ys[0], ys[0]}, twiceZ[2] = {zs[0], zs[0]};
        EXPECT_EQ(FM::matchPointsToVertices(face, 4, found, 2, twice, twiceY, twiceZ), 17);
        double nan[1] = {std::numeric_limits<double>::quiet_NaN()};
        EXPECT_EQ(FM::matchPointsToVertices(face, 4, found, 1, nan, ys, zs), 17);
        EXPECT_EQ(FM::matchPointsToVertices(face, 2, found, 4, xs, ys, zs), 17);
    }
}

// The vertices' points are their nodes' and their parameters those the
// loop points give them; a face that is no sweep wall takes no corners
// from its edges.
TEST_F(FreeMapFaceOperations, VertexPointsAndWallCorners)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = start(scale);
        ASSERT_NE(face, nullptr);
        double x[4], y[4], z[4], u[4], v[4];
        ASSERT_EQ(FM::queryVertexPoints(face, 4, m_zStarts.data(), x, y, z, u, v), 0);
        FM::LoopPointLists points;
        ASSERT_EQ(FM::collectLoopPoints(face, points), 0);
        double extentU = 0.0;
        for (int i = 0; i < 4; ++i)
            extentU = std::max(extentU, std::fabs(u[i] - u[0]) + std::fabs(v[i] - v[0]));
        ASSERT_GT(extentU, 0.0);
        for (int i = 0; i < 4; ++i) {
            const std::array<double, 3> p = operationsPointOf(m_zStarts[static_cast<size_t>(i)]);
            EXPECT_DOUBLE_EQ(x[i], p[0]);
            EXPECT_DOUBLE_EQ(y[i], p[1]);
            EXPECT_DOUBLE_EQ(z[i], p[2]);
            const size_t at = static_cast<size_t>(points.vertexIndices[static_cast<size_t>(i)]);
            EXPECT_NEAR(u[i], points.u[at], 1e-6 * extentU);
            EXPECT_NEAR(v[i], points.v[at], 1e-6 * extentU);
        }
        EXPECT_EQ(FM::queryVertexPoints(nullptr, 4, m_zStarts.data(), x, y, z, u, v), 96);
        IMeshVertex* records[4];
        double at[12];
        EXPECT_EQ(FM::findCornerEdgePoints(face, 4, records, at, u, v), 1);
        EXPECT_EQ(FM::findCornerEdgePoints(nullptr, 4, records, at, u, v), 1);
    }
}

// The run's sweep face size is the first unfrozen face's element size in
// hex-sweep meshing, else nothing is stored.
TEST_F(FreeMapFaceOperations, TheSweepFaceSizeIsTheFirstFacesInHexSweepMeshing)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        IMeshFace* face = start(scale);
        ASSERT_NE(face, nullptr);
        double size = 0.0;
        face->queryElementSize(&size);
        ASSERT_GT(size, 0.0);
        qorRunState::setFreeMapFaceSize(0.0);
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        ASSERT_NE(tools, nullptr);
        tools->setMeshingMode(3);
        IMeshFace* faces[2] = {face, face};
        EXPECT_EQ(FM::setSweepFaceSize(2, faces), 0.0);
        EXPECT_EQ(qorRunState::getFreeMapFaceSize(), 0.0);
        tools->setMeshingMode(5);
        EXPECT_EQ(FM::setSweepFaceSize(0, faces), 0.0);
        EXPECT_DOUBLE_EQ(FM::setSweepFaceSize(2, faces), size);
        EXPECT_DOUBLE_EQ(qorRunState::getFreeMapFaceSize(), size);
        IMeshFace* nullFirst[2] = {nullptr, face};
        qorRunState::setFreeMapFaceSize(0.0);
        EXPECT_DOUBLE_EQ(FM::setSweepFaceSize(2, nullFirst), size);
        tools->setMeshingMode(3);
        qorRunState::setFreeMapFaceSize(0.0);
    }
}

// A map run leaves something to map when a face can be mapped, failed its
// assignment, is frozen or meshed; always in hex-sweep meshing.
TEST_F(FreeMapFaceOperations, AMapRunHasMappedFacesOnceAFaceIsAssignedOrMeshed)
{
    IMeshFace* face = start(1.0);
    ASSERT_NE(face, nullptr);
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    tools->setMeshingMode(3);
    IMeshFace* faces[1] = {face};
    face->setMeshType(0);
    EXPECT_FALSE(qorSurfaceMapMesher::hasMappedFaces(1, faces));
    EXPECT_FALSE(qorSurfaceMapMesher::hasMappedFaces(0, nullptr));
    for (int status : {4, 5}) {
        face->setMeshType(status);
        EXPECT_TRUE(qorSurfaceMapMesher::hasMappedFaces(1, faces)) << status;
    }
    face->setMeshType(0);
    tools->setMeshingMode(5);
    EXPECT_TRUE(qorSurfaceMapMesher::hasMappedFaces(1, faces));
    tools->setMeshingMode(3);
    int id = m_pzRun->faceIds().front();
    ASSERT_EQ(qorMeshFaces(1, &id), 0);
    face = CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0);
    ASSERT_NE(face, nullptr);
    faces[0] = face;
    face->setMeshType(0);
    EXPECT_TRUE(qorSurfaceMapMesher::hasMappedFaces(1, faces));
}

// A triangle of straight sides has no side to collapse against: the
// three-sided pick leaves the result as it was (1); a loop that is not of
// three vertices is left alone (0).
TEST_F(FreeMapFaceOperations, AStraightTriangleKeepsItsThreeSidedResult)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        stop();
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.defaultFaceSize = 0.25 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(
            qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {2.0, 0.0}, {0.5, 1.5}}, 4).scaled(scale), options);
        ASSERT_EQ(m_pzRun->init(), 0);
        m_bStarted = true;
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_pzRun->faceIds().front(), 0, 0);
        ASSERT_NE(face, nullptr);
        prepareOperationsFace(face);
        FM::LoopPointLists points;
        ASSERT_EQ(FM::collectLoopPoints(face, points), 0);
        ASSERT_EQ(points.vertexCount, 3);
        int result[4] = {1, 2, 0, 1};
        EXPECT_EQ(FM::pickThreeSidedCorners(face, 3, points.vertices.data(), result), 1);
        EXPECT_EQ(result[0], 1);
        EXPECT_EQ(result[1], 2);
        EXPECT_EQ(result[2], 0);
        EXPECT_EQ(result[3], 1);
        EXPECT_EQ(FM::pickThreeSidedCorners(face, 4, points.vertices.data(), result), 0);
        EXPECT_EQ(FM::pickThreeSidedCorners(nullptr, 3, points.vertices.data(), result), 0);
        EXPECT_EQ(result[0], 1);
    }
}

}  // namespace
