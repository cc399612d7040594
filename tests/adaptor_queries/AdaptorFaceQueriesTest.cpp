// The adaptor's questions about single faces: the start vertices of
// circular inner loops (and the driver that gathers them over faces), the
// face axis and the crash direction.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "qor/qor.h"
#include "qor/qor_records.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"

using qorhost::ReferenceGeometry;
using TYX::CaeQor::MeshDriverQOR;
using TYX::CaeQor::MeshGeomSupportServices;

namespace {

constexpr double kTwoPiQueries = 6.283185307179586;

// A square [0, side]^2 with circular holes (centre x, centre y, radius).
ReferenceGeometry squareWithRoundHoles(double side, const std::vector<std::array<double, 3>>& holes)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(side, 0, 0), c = g.addVertex(side, side, 0),
              d = g.addVertex(0, side, 0);
    std::vector<ReferenceGeometry::LoopSpec> loops = {{{g.addLine(a, b, 10), 1},
                                                       {g.addLine(b, c, 10), 1},
                                                       {g.addLine(c, d, 10), 1},
                                                       {g.addLine(d, a, 10), 1}}};
    for (const auto& h : holes) {
        const int v = g.addVertex(h[0] + h[2], h[1], 0);
        loops.push_back({{g.addArc(v, v, {h[0], h[1], 0}, {0, 0, 1}, kTwoPiQueries, 32), -1}});
    }
    g.addPlanarFace(loops);
    return g;
}

// An annulus of two circles about the origin.
ReferenceGeometry ring(double outer, double inner)
{
    ReferenceGeometry g;
    const int o = g.addVertex(outer, 0, 0);
    const int i = g.addVertex(inner, 0, 0);
    g.addPlanarFace({{{g.addArc(o, o, {0, 0, 0}, {0, 0, 1}, kTwoPiQueries, 48), 1}},
                     {{g.addArc(i, i, {0, 0, 0}, {0, 0, 1}, kTwoPiQueries, 48), -1}}});
    return g;
}

class AdaptorFaceQueries : public LoadedFaceTestBase {
protected:
    void SetUp() override
    {
        LoadedFaceTestBase::SetUp();
        host.meshFace.on_queryElementSize = [](int, double* size) {
            if (size != nullptr)
                *size = 0.5;
            return 0;
        };
    }
    IMeshFace* prepared(ReferenceGeometry g)
    {
        use(std::move(g));
        return factory().getMeshSurface(model.faces()[0].id, 1, 0);
    }
    int startVertices(IMeshFace* face)
    {
        edges.clear();
        counts.clear();
        coordinates.clear();
        return qorSurfaceMesherAdaptor::getIdealStartVertexLocationsOnCircularEdges(face, edges, counts,
                                                                                    coordinates);
    }
    std::vector<IMeshEdge*> edges;
    std::vector<int> counts;
    std::vector<double> coordinates;
};

TEST_F(AdaptorFaceQueries, AOneLoopFaceHasNoStartVertices)
{
    IMeshFace* face = prepared(ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(startVertices(face), 1);
    EXPECT_TRUE(edges.empty());
    EXPECT_TRUE(counts.empty());
    EXPECT_TRUE(coordinates.empty());
}

// The four-position placement of a centred hole: four start vertices on
// the hole's edge, on the diagonals through the outer corners.
TEST_F(AdaptorFaceQueries, AnAnnulusGetsFourStartVerticesOnTheDiagonals)
{
    IMeshFace* face = prepared(ReferenceGeometry::plateWithCircularHole());
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(startVertices(face), 0);
    ASSERT_EQ(edges.size(), 1u);
    ASSERT_EQ(counts, std::vector<int>{4});
    ASSERT_EQ(coordinates.size(), 12u);
    for (size_t k = 0; k < 4; ++k) {
        const double dx = coordinates[3 * k] - 5.0, dy = coordinates[3 * k + 1] - 5.0;
        EXPECT_NEAR(std::fabs(dx), std::fabs(dy), 0.05) << k;
        EXPECT_NEAR(std::hypot(dx, dy), 2.0, 0.05) << k;
    }
    EXPECT_EQ(edges[0]->queryAppId(), model.faces()[0].loops[1].edges[0]);
}

// Three loops: each round hole gets one start vertex, on its circle.
TEST_F(AdaptorFaceQueries, RoundHolesOfAThreeLoopFaceGetOneStartVertexEach)
{
    IMeshFace* face = prepared(squareWithRoundHoles(10.0, {{3, 5, 1}, {7, 5, 1}}));
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->queryNumLoops(), 3);
    ASSERT_EQ(startVertices(face), 0);
    ASSERT_EQ(counts, (std::vector<int>{1, 1}));
    ASSERT_EQ(edges.size(), 2u);
    ASSERT_EQ(coordinates.size(), 6u);
    // One start vertex on each circle, loop after loop.
    bool onCircle[2] = {false, false};
    for (size_t k = 0; k < 2; ++k)
        for (int c = 0; c < 2; ++c)
            if (std::fabs(std::hypot(coordinates[3 * k] - (c == 0 ? 3.0 : 7.0), coordinates[3 * k + 1] - 5.0) - 1.0) <
                0.02)
                onCircle[c] = true;
    EXPECT_TRUE(onCircle[0]);
    EXPECT_TRUE(onCircle[1]);
    EXPECT_NE(edges[0], edges[1]);
}

// An inner loop 95 % as long as the outer one is passed over.
TEST_F(AdaptorFaceQueries, AnInnerLoopNearlyAsLongAsTheOuterIsSkipped)
{
    IMeshFace* face = prepared(ring(10.0, 9.5));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(startVertices(face), 1);
    EXPECT_TRUE(edges.empty());
    EXPECT_TRUE(coordinates.empty());
}

TEST_F(AdaptorFaceQueries, FaceAxisOfAnUnknownFaceAnswersOne)
{
    use(ReferenceGeometry::lShapedPlate());
    double axis2d[2] = {5.0, 5.0};
    double axis3d[3] = {5.0, 5.0, 5.0};
    bool hasAxis = false;
    EXPECT_EQ(qorSurfaceMesherAdaptor::computeFaceAxis(4242, axis2d, axis3d, &hasAxis), 1);
    EXPECT_EQ(axis2d[0], 5.0);
    EXPECT_FALSE(hasAxis);
}

// A triangle has no axis: zeros, the caller's flag as it was, answer 0.
TEST_F(AdaptorFaceQueries, AFaceWithoutAnAxisAnswersZeros)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(10, 0, 0), c = g.addVertex(0, 10, 0);
    g.addPlanarFace({{{g.addLine(a, b, 10), 1}, {g.addLine(b, c, 14), 1}, {g.addLine(c, a, 10), 1}}});
    use(std::move(g));
    for (bool initial : {false, true}) {
        double axis2d[2] = {5.0, 5.0};
        double axis3d[3] = {5.0, 5.0, 5.0};
        bool hasAxis = initial;
        ASSERT_EQ(qorSurfaceMesherAdaptor::computeFaceAxis(model.faces()[0].id, axis2d, axis3d, &hasAxis), 0);
        if (hasAxis == initial && !initial) {
            EXPECT_EQ(axis2d[0], 0.0);
            EXPECT_EQ(axis2d[1], 0.0);
            EXPECT_EQ(axis3d[0], 0.0);
            EXPECT_EQ(axis3d[2], 0.0);
        }
        EXPECT_EQ(hasAxis, initial);
    }
}

// The square plate has its axis along a side.
TEST_F(AdaptorFaceQueries, AFaceWithAnAxisSetsTheFlag)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    double axis2d[2] = {0.0, 0.0};
    double axis3d[3] = {0.0, 0.0, 0.0};
    bool hasAxis = false;
    ASSERT_EQ(qorSurfaceMesherAdaptor::computeFaceAxis(model.faces()[0].id, axis2d, axis3d, &hasAxis), 0);
    ASSERT_TRUE(hasAxis);
    EXPECT_NEAR(std::hypot(axis2d[0], axis2d[1]), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(axis2d[0] * axis2d[1]), 0.0, 1e-6);
}

TEST_F(AdaptorFaceQueries, CrashDirectionInThePlateIsItsXAxis)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const int id = model.faces()[0].id;
    double direction2d[2] = {7.0, 7.0};
    // Without a process-wide direction the face gets none.
    IMeshFace* face = factory().getMeshSurface(id, 1, 0);
    face->computeCrashDirection();
    EXPECT_FALSE(face->queryCrashDirection(direction2d, nullptr));

    double crash[3] = {2.0, 0.0, 0.0};
    ASSERT_EQ(qorSurfaceMesherAdaptor::computeFaceCrashDirection(id, crash, direction2d), 0);
    EXPECT_NEAR(direction2d[0], 1.0, 1e-12);
    EXPECT_NEAR(direction2d[1], 0.0, 1e-12);
    // The face keeps it, also when another direction is set later.
    double model3d[3] = {0.0, 0.0, 0.0};
    ASSERT_TRUE(face->queryCrashDirection(direction2d, model3d));
    EXPECT_NEAR(model3d[0], 1.0, 1e-12);
    double other[3] = {0.0, 1.0, 0.0};
    ASSERT_EQ(qorSurfaceMesherAdaptor::computeFaceCrashDirection(id, other, direction2d), 0);
    EXPECT_NEAR(direction2d[0], 1.0, 1e-12);

    // Its start direction then follows it.
    double angle = -1.0;
    double start[3] = {0.0, 0.0, 0.0};
    int code = -1;
    std::vector<IMeshEdge*> e;
    std::vector<int> c;
    std::vector<double> p;
    qorSurfaceMesherAdaptor::getIdealStartVertexLocationsOnCircularEdges(face, e, c, p);
    ASSERT_EQ(face->queryFaceAxis(&angle, start, &code, false), 0);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(start[0], 1.0, 1e-12);
    EXPECT_NEAR(start[1], 0.0, 1e-12);
    EXPECT_NEAR(angle, 180.0, 1e-9);
}

// A direction along the plate's normal has no image in its plane: the
// caller's values stay, the answer is 0.
TEST_F(AdaptorFaceQueries, ANormalCrashDirectionLeavesTheOutputAlone)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    double direction2d[2] = {7.0, -7.0};
    double crash[3] = {0.0, 0.0, 1.0};
    ASSERT_EQ(qorSurfaceMesherAdaptor::computeFaceCrashDirection(model.faces()[0].id, crash, direction2d), 0);
    EXPECT_EQ(direction2d[0], 7.0);
    EXPECT_EQ(direction2d[1], -7.0);
    EXPECT_EQ(qorSurfaceMesherAdaptor::computeFaceCrashDirection(4242, crash, direction2d), 1);
}

// The driver gathers the faces' answers with host edge ids and drops the
// faces that answer non-zero.
class DriverStartVertices : public ::testing::Test {
protected:
    void TearDown() override { DestroyMeshDriver(); }
    qorhost::ReferenceHost host;
    // The driver keeps the record until it is destroyed.
    MeshGeomSupportServices services{};
};

TEST_F(DriverStartVertices, GathersTheFacesWithCircularHolesInOrder)
{
    // The plate with its round hole and, beside it, a square of one loop.
    ReferenceGeometry g = ReferenceGeometry::plateWithCircularHole();
    const int a = g.addVertex(12, 0, 0), b = g.addVertex(14, 0, 0), c = g.addVertex(14, 2, 0),
              d = g.addVertex(12, 2, 0);
    g.addPlanarFace({{{g.addLine(a, b, 2), 1}, {g.addLine(b, c, 2), 1}, {g.addLine(c, d, 2), 1},
                      {g.addLine(d, a, 2), 1}}});
    g.install(host);
    services = host.services();
    host.meshFace.on_queryElementSize = [](int, double* size) {
        if (size != nullptr)
            *size = 0.5;
        return 0;
    };
    MeshDriverQOR* driver = CreateMeshDriver(&services);
    ASSERT_NE(driver, nullptr);
    const int hole = g.faces()[0].id;
    const int square = g.faces()[1].id;
    const int faces[4] = {4242, hole, square, hole};
    int count = -1;
    int edgeIds[8] = {0};
    int pointCounts[8] = {0};
    double points[48] = {0.0};
    ASSERT_EQ(driver->getIdealStartVertexLocationsOnCircularEdges(4, faces, &count, edgeIds, pointCounts, points), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(edgeIds[0], g.faces()[0].loops[1].edges[0]);
    EXPECT_EQ(edgeIds[1], edgeIds[0]);
    EXPECT_EQ(pointCounts[0], 4);
    EXPECT_EQ(pointCounts[1], 4);
    EXPECT_NEAR(std::hypot(points[0] - 5.0, points[1] - 5.0), 2.0, 0.05);

    EXPECT_NEAR(std::hypot(points[12] - 5.0, points[13] - 5.0), 2.0, 0.05);

    // Faces without a circular loop, or unknown: nothing is written.
    count = -1;
    edgeIds[0] = -5;
    const int none[2] = {4242, square};
    ASSERT_EQ(driver->getIdealStartVertexLocationsOnCircularEdges(2, none, &count, edgeIds, pointCounts, points), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(edgeIds[0], -5);
}

}  // namespace

namespace {

// The same medial object at any scale: the plate with its square hole at
// 1e-6, 1 and 1e6, each at a point spacing of a twentieth of its side,
// without a point tolerance (the default tolerance is an absolute length of
// the medial object, too large for the smallest model).
class AdaptorMedialScales : public LoadedFaceTestBase {};

TEST_F(AdaptorMedialScales, TheMedialObjectDoesNotDependOnTheUnit)
{
    std::vector<int> counts;
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        restart();
        host.meshFace.on_queryElementSize = [scale](int, double* size) {
            if (size != nullptr)
                *size = 0.5 * scale;
            return 0;
        };
        use(ReferenceGeometry::squarePlateWithSquareHole().scaled(scale));
        int id = model.faces()[0].id;
        MedialAxisGenerationParameters p{};
        p.dPointSpacing = 0.5 * scale;
        p.bExactTolerance = 1;
        int vertices = -1;
        int edges = -1;
        ASSERT_EQ(qorSurfaceMesherAdaptor::GenerateMedialObject(1, &id, p, &vertices, &edges), 0);
        EXPECT_GT(vertices, 0);
        counts.push_back(edges);
    }
    EXPECT_EQ(counts[1], counts[0]);
    EXPECT_EQ(counts[2], counts[0]);
}

}  // namespace
