// The face axis: principal direction of the outer loop, fill of its
// rectangle, straight and curved share, and the usable-axis answer.
#include <cmath>

#include "FaceAxisFixture.h"
#include "IMeshLoop.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kPiFaceAxis = 3.14159265358979323846;

struct AxisResult {
    bool noAxis = false;
    double angle = -1.0;
    double direction[3] = {-1, -1, -1};
    double axis3D[3] = {-1, -1, -1};
    int code = -7;
};

AxisResult axisOf(IMeshFace* face, int compute = 1)
{
    AxisResult r;
    r.noAxis =
        CUtilMeshFace::computeFaceAxis(face, 3, 7, 0.225, compute, 2.25, &r.angle, r.direction, r.axis3D, &r.code);
    return r;
}

// A right isosceles triangle with a vertex in the middle of its hypotenuse:
// four cluster points, and its rectangle holds twice its area.
ReferenceGeometry halfSquare()
{
    return ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {2, 2}, {0, 4}}, 4);
}

}  // namespace

// The long rectangle fills its rectangle and is straight: a usable axis
// along its long side for every host kind; the clusters are cleared again.
TEST_F(FaceShapeTest, LongRectangleHasAnAxisWhateverItsHostKind)
{
    for (int kind : {-1, 0, 1, 2, 7}) {
        SCOPED_TRACE(kind);
        restart();
        if (kind >= 0)
            setHostFaceKind(kind);
        IMeshFace* face = faceOf(longRectangle());
        ASSERT_NE(face, nullptr);
        const AxisResult r = axisOf(face);
        EXPECT_FALSE(r.noAxis);
        EXPECT_EQ(r.code, 1);
        EXPECT_NEAR(r.angle, 180.0, 1e-9);
        EXPECT_NEAR(std::fabs(r.direction[0]), 1.0, 1e-12);
        EXPECT_NEAR(r.direction[1], 0.0, 1e-12);
        // The facets lie in z = 0 with u along x: the 3-D axis follows.
        EXPECT_NEAR(std::fabs(r.axis3D[0]), 1.0, 1e-9);
        EXPECT_NEAR(r.axis3D[1], 0.0, 1e-9);
        EXPECT_NEAR(r.axis3D[2], 0.0, 1e-9);
        EXPECT_EQ(countFaceLoopPointClusterNodes(face), 0);
    }
}

// Three corners only (cluster points at the vertices of a face without
// curved edges): no direction, so no usable axis, code 1.
TEST_F(FaceShapeTest, FewerThanFourClusterPointsHaveNoAxis)
{
    IMeshFace* face = faceOf(ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {0, 3}}, 4));
    ASSERT_NE(face, nullptr);
    const AxisResult r = axisOf(face);
    EXPECT_TRUE(r.noAxis);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(countFaceLoopPointClusterNodes(face), 0);
}

// Box over area 2: usable under the threshold 6 of host kinds 0 and 1, not
// under 1.8 of the other kinds.
TEST_F(FaceShapeTest, HostKindSetsTheFillThreshold)
{
    struct Case {
        int kind;
        bool noAxis;
    };
    for (const Case c : {Case{1, false}, Case{0, false}, Case{2, true}, Case{5, true}}) {
        SCOPED_TRACE(c.kind);
        restart();
        setHostFaceKind(c.kind);
        IMeshFace* face = faceOf(halfSquare());
        ASSERT_NE(face, nullptr);
        double angle = 0.0, box = 0.0, polygon = 0.0, curvature = 0.0;
        double direction[3] = {0, 0, 0};
        int code = 0;
        buildFaceLoopPointClusters(face, 1e6);
        ASSERT_EQ(CUtilMeshFace::computePrincipalDirection(face, 3, 2.25, &angle, &box, &polygon, &curvature,
                                                           direction, &code, nullptr),
                  0);
        clearFaceLoopPointClusters(face);
        EXPECT_NEAR(box / polygon, 2.0, 1e-9);
        EXPECT_EQ(curvature, 1.0);
        EXPECT_EQ(axisOf(face).noAxis, c.noAxis);
    }
}

// A lens of two arcs of radius 40: curvature index 1000 / 40 = 25, so the
// threshold drops to 1.25 and its box-over-area of about 1.5 has no axis.
TEST_F(FaceShapeTest, TightlyCurvedLoopHasALowThreshold)
{
    IMeshFace* face = faceOf(qorhost::lensFace(40.0, kPiFaceAxis / 6.0, 12));
    ASSERT_NE(face, nullptr);
    double angle = 0.0, box = 0.0, polygon = 0.0, curvature = 0.0;
    double direction[3] = {0, 0, 0};
    buildFaceLoopPointClusters(face, 2.0);
    ASSERT_EQ(CUtilMeshFace::computePrincipalDirection(face, 3, 2.25, &angle, &box, &polygon, &curvature, direction,
                                                       nullptr, nullptr),
              0);
    clearFaceLoopPointClusters(face);
    EXPECT_NEAR(curvature, 25.0, 0.5);
    EXPECT_GT(box / polygon, 1.25);
    EXPECT_LT(box / polygon, 1.75);
    EXPECT_TRUE(axisOf(face).noAxis);
}

// compute 0: the preparations run, the answer is false and nothing is
// written; the clusters are cleared.
TEST_F(FaceShapeTest, ComputeZeroLeavesTheOutputs)
{
    IMeshFace* face = faceOf(ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {0, 3}}, 4));
    ASSERT_NE(face, nullptr);
    const AxisResult r = axisOf(face, 0);
    EXPECT_FALSE(r.noAxis);
    EXPECT_EQ(r.angle, -1.0);
    EXPECT_EQ(r.direction[0], -1.0);
    EXPECT_EQ(r.axis3D[0], -1.0);
    EXPECT_EQ(r.code, -7);
    EXPECT_EQ(countFaceLoopPointClusterNodes(face), 0);
}

// A failure inside the analysis never reports a usable axis.
TEST_F(FaceShapeTest, FailureInsideAnswersNoAxis)
{
    host.meshFace.on_queryShapeCode = [](int, int*) -> bool { throw 17; };
    IMeshFace* face = faceOf(longRectangle());
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(axisOf(face).noAxis);
    EXPECT_EQ(countFaceLoopPointClusterNodes(face), 0);
}

// In host patch mode a face without direction goes on with code 0.
TEST_F(FaceShapeTest, HostPatchModeGoesOnWithoutDirection)
{
    qorRunState::setHostPatchMode(1);
    IMeshFace* face = faceOf(ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {0, 3}}, 4));
    ASSERT_NE(face, nullptr);
    const AxisResult r = axisOf(face);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.noAxis);
}

// The straight share of the outer loop: 1 for 29 cluster points or fewer;
// a 10 x 1 rectangle clustered at 0.25 is straight nearly all along.
TEST_F(FaceShapeTest, StraightRunsOfTheOuterLoop)
{
    IMeshFace* face = faceOf(longRectangle());
    ASSERT_NE(face, nullptr);
    double fraction = -1.0;
    buildFaceLoopPointClusters(face, 1e6);
    EXPECT_FALSE(CUtilMeshFace::measureStraightRuns(face, 3, 7, 0.18, &fraction));
    EXPECT_EQ(fraction, 1.0);
    clearFaceLoopPointClusters(face);

    buildFaceLoopPointClusters(face, 0.25);
    EXPECT_TRUE(CUtilMeshFace::measureStraightRuns(face, 3, 7, 0.18, &fraction));
    EXPECT_GT(fraction, 0.9);
    EXPECT_LE(fraction, 1.0);
    clearFaceLoopPointClusters(face);
}

// Rotated box: a unit square turned by 45 degrees measured at 45 degrees
// is its own box; at 0 degrees its box is twice its area.
TEST_F(FaceShapeTest, RotatedBoxArea)
{
    const double h = std::sqrt(0.5);
    const int ids[4] = {1, 2, 3, 4};
    const double u[4] = {0, h, 0, -h};
    const double v[4] = {0, h, 2 * h, h};
    double box = 0.0, polygon = 0.0;
    CUtilMeshFace::computeRotatedBoxArea(4, ids, u, v, 45.0, &box, &polygon);
    EXPECT_NEAR(box, 1.0, 1e-12);
    EXPECT_NEAR(polygon, 1.0, 1e-12);
    CUtilMeshFace::computeRotatedBoxArea(4, ids, u, v, 180.0, &box, &polygon);
    EXPECT_NEAR(box, 2.0, 1e-12);
    EXPECT_NEAR(polygon, 1.0, 1e-12);
}

// Loop areas: the plate with a hole is the plate's area less the hole's;
// without a facet triangle map the mean interior size is 0, without sizes
// at the vertices 1e20.
TEST_F(FaceShapeTest, LoopAreasAndMeanInteriorSize)
{
    IMeshFace* face = faceOf(qorhost::plateWithPolygonHoles({{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                                             {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}}, 4));
    ASSERT_NE(face, nullptr);
    EXPECT_NEAR(CUtilMeshFace::computeLoopsSignedArea2D(face), 96.0, 1e-9);
    EXPECT_EQ(CUtilMeshFace::meanInteriorNodeSize(face, false, 0), 1e20);
    ITriangleMap* map = face->getLoadedTriangleMap();
    face->setLoadedTriangleMap(nullptr);
    EXPECT_EQ(CUtilMeshFace::meanInteriorNodeSize(face, false, 0), 0.0);
    double axis[3] = {7, 7, 7};
    const double direction[3] = {1, 0, 0};
    EXPECT_EQ(CUtilMeshFace::computeAxis3D(face, direction, axis), 1);
    EXPECT_EQ(axis[0], 0.0);
    face->setLoadedTriangleMap(map);
}

// A loop filling half its rectangle with a local mesh direction 25 degrees
// off the loop's own: the local direction takes over (code 3) and the
// threshold is capped at 1.6, so the half square has no axis.
TEST_F(FaceShapeTest, LocalMeshDirectionTakesOverAPoorlyFillingLoop)
{
    IMeshFace* face = faceOf(halfSquare());
    ASSERT_NE(face, nullptr);
    const double turn = 25.0 * kPiFaceAxis / 180.0;
    const double global[3] = {std::cos(turn), std::sin(turn), 0.0};
    qorOptionCache::setGlobalMeshDirection(global);
    face->computeMeshDirection();
    double local[2] = {0, 0}, local3D[3] = {0, 0, 0};
    ASSERT_TRUE(face->queryMeshDirection(local, local3D));

    const AxisResult r = axisOf(face);
    EXPECT_TRUE(r.noAxis);
    EXPECT_EQ(r.code, 3);
    EXPECT_NEAR(r.angle, 25.0, 1e-6);
    EXPECT_NEAR(r.direction[0], std::cos(turn), 1e-9);
    EXPECT_NEAR(r.direction[1], std::sin(turn), 1e-9);
    // The run's preset direction is the face's local one.
    double seed[2] = {0, 0};
    ASSERT_TRUE(qorRunState::getSeedPoint2D(seed[0], seed[1]));
    EXPECT_NEAR(seed[0], local[0], 1e-12);
}
