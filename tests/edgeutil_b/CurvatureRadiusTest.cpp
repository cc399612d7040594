/*
 * Checks how CUtilMeshEdge measures the curvature radius of edges and super edges, and how it
 * locates tessellation points on a face. Tests fill in tessellation points, lengths, point ids or
 * curvatures by hand, mostly from a circle of radius 5 or a straight line, so the expected radius
 * is known beforehand. For super edges the members are first joined into one polyline by point
 * ids, and a radius is then taken from the whole. The fixture installs the host services and a
 * fresh report directory before each test, because the flat-spot cases also check the text on
 * channel 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CUtilMeshEdge.h"
#include "ReferenceHost.h"
#include "WalkDoubles.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"
#include "TriangleMapAdapter.h"

using namespace walks;

namespace {

const double kPi = std::acos(-1.0);

// Spreads n points evenly over the angle, both ends included, hence the division by n - 1. It
// needs n of at least 2, as one point would divide zero by zero. With n = 9 and a quarter turn the
// step is pi/16.
std::vector<Point> arc(double radius, int n, double angle)
{
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        const double t = angle * i / (n - 1);
        points.push_back({radius * std::cos(t), radius * std::sin(t), 0.0});
    }
    return points;
}

// The spacing is 1, so n points span a length of n - 1: line(5) runs from x = 0 to x = 4.
std::vector<Point> line(int n)
{
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
        points.push_back({static_cast<double>(i), 0.0, 0.0});
    return points;
}

class CurvatureRadiusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override
    {
        // The log is reset while the services are still installed, and both are undone so that the
        // next test starts with neither.
        qorLogReset();
        qorServices::clear();
    }
    std::string channel1()
    {
        qorLogClose(1);
        return qortest::readWholeFile(m_zDir / "QOR_MESH_SUMMARY.txt");
    }

    std::filesystem::path m_zDir;
    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
    // Shared end vertices. As fixture members they outlive the edges that tests build on their
    // addresses.
    Vertex a{1}, b{2}, c{3};
};

}  // namespace

TEST_F(CurvatureRadiusTest, StraightFivePointsCountAsStraight)
{
    Edge edge(7, &a, &b);
    edge.tess = line(5);
    edge.length = 4.0;
    // Preset to a value the measure does not give, so the zeros checked below show that the range
    // was written.
    double range[2] = {-1.0, -1.0};
    // All three interior points are flat spots; only two points would remain,
    // so nothing is dropped, and the flat length 3 is over half of 4.
    EXPECT_EQ(CUtilMeshEdge::computeFacetCurvatureRadius(&edge, range), 1e30);
    EXPECT_EQ(range[0], 0.0);
    EXPECT_EQ(range[1], 0.0);
    EXPECT_EQ(channel1().find("flat spots"), std::string::npos);
}

TEST_F(CurvatureRadiusTest, QuarterCircleOfRadiusFive)
{
    Edge edge(7, &a, &b);
    edge.tess = arc(5.0, 9, kPi / 2);
    edge.length = 5.0 * kPi / 2;
    double range[2] = {0.0, 0.0};
    EXPECT_NEAR(CUtilMeshEdge::computeFacetCurvatureRadius(&edge, range), 5.0, 1e-6);
    EXPECT_NEAR(range[0], 5.0, 1e-6);
    EXPECT_NEAR(range[1], 5.0, 1e-6);
    EXPECT_EQ(channel1().find("flat spots"), std::string::npos);
}

TEST_F(CurvatureRadiusTest, FlatSpotsAreDroppedAndLogged)
{
    Edge edge(7, &a, &b);
    std::vector<Point> points = arc(5.0, 11, kPi / 2);
    // Points 4 and 5 on the chord from point 3 to point 6: two flat spots.
    for (int k = 0; k < 3; ++k) {
        points[4][k] = points[3][k] + (points[6][k] - points[3][k]) / 3.0;
        points[5][k] = points[3][k] + 2.0 * (points[6][k] - points[3][k]) / 3.0;
    }
    edge.tess = points;
    // The length stays that of the true arc, about 7.854, although the polyline now cuts a corner
    // between points 3 and 6.
    edge.length = 5.0 * kPi / 2;
    double range[2] = {0.0, 0.0};
    const double radius = CUtilMeshEdge::computeFacetCurvatureRadius(&edge, range);
    EXPECT_GT(radius, 4.0);
    EXPECT_LT(radius, 6.0);
    // The two values are the smallest and largest radius, and the result has to lie between them.
    EXPECT_LE(range[0], radius);
    EXPECT_GE(range[1], radius);
    const std::string text = channel1();
    EXPECT_NE(text.find("  .... Mesh Edge  Id 7 arc length : "), std::string::npos) << text;
    // Of the 11 points, the two moved onto the chord are dropped, which leaves 11 - 2 = 9.
    EXPECT_NE(text.find("# facet points = 11; # flat spots found = 2; # outliers found = 0; keeping 9 active Facet "
                        "Points\n"),
              std::string::npos)
        << text;
}

TEST_F(CurvatureRadiusTest, TwoPointsAreStraightWithoutTouchingTheRange)
{
    Edge edge(7, &a, &b);
    edge.tess = line(2);
    // An unusual preset, so that a write of 0.0, as in the five-point case, would be noticed.
    double range[2] = {-3.0, -3.0};
    EXPECT_EQ(CUtilMeshEdge::computeFacetCurvatureRadius(&edge, range), 1e30);
    EXPECT_EQ(range[0], -3.0);
    EXPECT_EQ(range[1], -3.0);
}

TEST_F(CurvatureRadiusTest, MeanRadiusOfAStraightEdgeMeasuresNothing)
{
    Edge edge(7, &a, &b);
    edge.tess = line(4);
    edge.curvatures = {1e30, 1e30, 1e30, 1e30};
    double range[2] = {-1.0, -1.0};
    // This measure answers 0.0 for a straight edge, where the facet measure answers 1e30. Callers
    // must not treat the two results alike.
    EXPECT_EQ(CUtilMeshEdge::meanCurvatureRadius(&edge, range), 0.0);
    EXPECT_EQ(range[0], 1e30);
    EXPECT_EQ(range[1], 1e30);

    // Segment means 2, 1 and 0: the last one counts for nothing.
    edge.curvatures = {2.0, 2.0, 1e30, 1e30};
    // A value of 1e30 enters a segment mean as 0, so the middle segment gives (2 + 0) / 2 = 1. The
    // result is (2 + 1) / 2 = 1.5 over the two segments that count. The range still reports the
    // 1e30 itself.
    EXPECT_DOUBLE_EQ(CUtilMeshEdge::meanCurvatureRadius(&edge, range), 1.5);
    EXPECT_EQ(range[0], 2.0);
    EXPECT_EQ(range[1], 1e30);
}

TEST_F(CurvatureRadiusTest, SuperEdgePolylineJoinsItsMembers)
{
    // The first member is stored against the chain: the polyline is turned
    // round when the second member is seen.
    Edge first(1, &b, &a), second(2, &b, &c);
    first.tess = {{1, 0, 0}, {0.5, 0, 0}, {0, 0, 0}};
    first.tessIds = {21, 20, 10};
    second.tess = {{1, 0, 0}, {2, 0, 0}};
    second.tessIds = {21, 30};
    SuperEdge side;
    side.members = {&first, &second};
    side.senses = {-1, 1};
    // Room for four points: 3 + 2 stored points, less the shared point 21, which is kept once.
    // Each takes three coordinates.
    double points[12] = {};
    int ids[4] = {};
    EXPECT_EQ(CUtilMeshEdge::buildSuperEdgePolyline(&side, points, ids), 0);
    EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{10, 20, 21, 30}));
    EXPECT_EQ(points[0], 0.0);
    // Index 9 is the x of the fourth point, the far end of the second member.
    EXPECT_EQ(points[9], 2.0);

    side.senses = {1, 1};  // taken as stored first, then reversed for the second member
    EXPECT_EQ(CUtilMeshEdge::buildSuperEdgePolyline(&side, points, ids), 0);
    EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{10, 20, 21, 30}));
}

TEST_F(CurvatureRadiusTest, MembersThatDoNotJoinMeasureNothing)
{
    Edge first(1, &a, &b), apart(2, &b, &c);
    first.tess = arc(5.0, 5, kPi / 4);
    first.tessIds = {1, 2, 3, 4, 5};
    apart.tess = arc(5.0, 5, kPi / 4);
    // Both members have the same coordinates and start at (5, 0, 0), so joining by position would
    // succeed. The ids have none in common, and that is what makes the join fail.
    apart.tessIds = {11, 12, 13, 14, 15};
    SuperEdge side;
    side.members = {&first, &apart};
    side.senses = {1, 1};
    double points[27] = {};
    int ids[9] = {};
    EXPECT_EQ(CUtilMeshEdge::buildSuperEdgePolyline(&side, points, ids), 1);
    double range[2] = {0.0, 0.0};
    EXPECT_EQ(CUtilMeshEdge::computeSuperEdgeFacetCurvatureRadius(&side, range), 0.0);
    // Clearing this flag sends the next call to the mean radius instead of the facet measure; a
    // failed join must give 0.0 there too.
    side.allMasters = false;
    EXPECT_EQ(CUtilMeshEdge::computeSuperEdgeCurvatureRadius(&side, range), 0.0);
}

TEST_F(CurvatureRadiusTest, SuperEdgeOfAQuarterCircleInTwoMembers)
{
    std::vector<Point> points = arc(5.0, 9, kPi / 2);
    Edge first(1, &a, &b), second(2, &b, &c);
    first.tess.assign(points.begin(), points.begin() + 5);
    first.tessIds = {0, 1, 2, 3, 4};
    // Starts again at point 4, the last one of the first member. Both copies carry id 4, which
    // lets the two members join into nine points.
    second.tess.assign(points.begin() + 4, points.end());
    second.tessIds = {4, 5, 6, 7, 8};
    SuperEdge side;
    side.members = {&first, &second};
    side.senses = {1, 1};
    side.length = 5.0 * kPi / 2;
    double range[2] = {0.0, 0.0};
    EXPECT_NEAR(CUtilMeshEdge::computeSuperEdgeCurvatureRadius(&side, range), 5.0, 1e-6);  // facet measure
    EXPECT_NEAR(range[0], 5.0, 1e-6);
    side.allMasters = false;
    EXPECT_NEAR(CUtilMeshEdge::computeSuperEdgeCurvatureRadius(&side, range), 5.0, 1e-6);  // mean radius
    EXPECT_NEAR(range[1], 5.0, 1e-6);
}

namespace {

// A triangle map whose point lookup is steered by code: a negative value answers normally, 0
// throws an exception that carries no error code, and a positive value throws an Error with that
// code.
struct ThrowingMap : qorhost::TriangleMapAdapter {
    int GetNumNodes() override { return 0; }
    int GetNumTriangles() override { return 0; }
    int FindNodes3d(int, const double*, int*) override { return 0; }
    int GetNodeNormals(int, int*, const double***) override { return 1; }
    void GetNodeIds(int, std::vector<int>&) override {}
    void GetNodeParam(int, double*) override {}
    int FindTriangle3d(const double* point) override
    {
        if (code == 0)
            throw std::runtime_error("no code");
        if (code > 0)
            throw TYX::CaeQor::Error(code);
        // The answer is the whole part of x plus 100, so points at x = 0, 1 and 2 give 100, 101
        // and 102. The offset sets these apart from the zeros the array starts with.
        return static_cast<int>(point[0]) + 100;
    }
    int code = -1;
};

}  // namespace

TEST_F(CurvatureRadiusTest, TessellationPointsLocatedOnTheFace)
{
    Edge edge(7, &a, &b);
    Face face(3);
    // Larger than the three points used, so the check further down copies only the first three
    // entries.
    int triangles[5] = {};
    EXPECT_EQ(CUtilMeshEdge::locateTessPointsOnFace(&edge, &face, triangles), 1);  // no points
    edge.tess = line(3);
    EXPECT_EQ(CUtilMeshEdge::locateTessPointsOnFace(&edge, &face, triangles), 1);  // no triangle map
    ThrowingMap map;
    face.map = &map;
    EXPECT_EQ(CUtilMeshEdge::locateTessPointsOnFace(&edge, &face, triangles), 0);
    EXPECT_EQ(std::vector<int>(triangles, triangles + 3), (std::vector<int>{100, 101, 102}));
    // A code thrown by the map comes back unchanged as the return value, so 3 here differs from
    // the general failure 1.
    map.code = 3;
    EXPECT_EQ(CUtilMeshEdge::locateTessPointsOnFace(&edge, &face, triangles), 3);
    map.code = 0;  // a failure without a code is still a failure
    EXPECT_EQ(CUtilMeshEdge::locateTessPointsOnFace(&edge, &face, triangles), 1);
}
