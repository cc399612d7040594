// Projection of points onto a mesh edge's tessellation: several points in
// order (projectPoint) and one point (projectPointOnEdge).
#include <cmath>
#include <vector>

#include "../meshgeometry/MeshGeometryFixture.h"
#include "CMeshEdge.h"
#include "CMeshEdgeProjectPoint.h"

using qorhost::ReferenceGeometry;

namespace {

class EdgeProjectionTest : public MeshGeometryTest {
protected:
    CMeshEdge* edgeOf(ReferenceGeometry g, int id)
    {
        use(std::move(g));
        return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(id));
    }
    // (0,0,0) to (10,0,0) in four facet segments.
    CMeshEdge* line()
    {
        ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0), b = g.addVertex(10, 0, 0);
        return edgeOf(std::move(g), g.addLine(a, b, 4));
    }
    // A quarter circle of radius 1 about the origin, (1,0,0) to (0,1,0).
    CMeshEdge* quarterArc()
    {
        ReferenceGeometry g;
        const int a = g.addVertex(1, 0, 0), b = g.addVertex(0, 1, 0);
        return edgeOf(std::move(g), g.addArc(a, b, {0, 0, 0}, {0, 0, 1}, M_PI / 2, 8));
    }
    static std::vector<double> tessellation(CMeshEdge* edge)
    {
        std::vector<double> xyz(3 * static_cast<size_t>(edge->queryNumTessPoints()));
        std::vector<int> ids(xyz.size() / 3);
        edge->getTessPoints(ids.data(), xyz.data());
        return xyz;
    }
    static double distance(const double* a, const double* b)
    {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }
};

TEST_F(EdgeProjectionTest, PointsOnAStraightEdgeGetTheirArcLengthParameter)
{
    CMeshEdge* edge = line();
    ASSERT_NE(edge, nullptr);
    const double in[3][3] = {{2.5, 1.0, 0.0}, {6.0, 0.0, -2.0}, {9.0, 0.5, 0.0}};
    double closest[3][3], t[3], dist[3];
    edge->projectPoint(3, in, closest, t, dist);
    const double expectT[3] = {0.25, 0.6, 0.9};
    const double expectDist[3] = {1.0, 2.0, 0.5};
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(t[j], expectT[j], 1e-12) << j;
        EXPECT_NEAR(dist[j], expectDist[j], 1e-12) << j;
        EXPECT_NEAR(closest[j][0], in[j][0], 1e-12) << j;
        EXPECT_NEAR(closest[j][1], 0.0, 1e-12) << j;
        EXPECT_NEAR(closest[j][2], 0.0, 1e-12) << j;
    }
    double c[3], tt = -1.0, d = -1.0;
    EXPECT_EQ(edge->projectPointOnEdge(in[0], c, &tt, &d, false), 5);
    EXPECT_NEAR(tt, 0.25, 1e-12);
    EXPECT_NEAR(d, 1.0, 1e-12);
}

TEST_F(EdgeProjectionTest, BadCallsThrowTheWarnings)
{
    CMeshEdge* edge = line();
    const double in[1][3] = {{1.0, 0.0, 0.0}};
    double closest[1][3], t[1], dist[1];
    auto warning = [&](auto call) {
        try {
            call();
        } catch (CMeshEdge_ProjectPoint_Warnings w) {
            return static_cast<int>(w);
        }
        return 0;
    };
    EXPECT_EQ(warning([&] { edge->projectPoint(0, in, closest, t, dist); }), 1);
    EXPECT_EQ(warning([&] { edge->projectPoint(1, nullptr, closest, t, dist); }), 2);
    EXPECT_EQ(warning([&] { edge->projectPoint(1, in, closest, t, nullptr); }), 2);
}

TEST_F(EdgeProjectionTest, DegenerateEdgeGivesParameterZeroAndTheDistanceToItsFirstPoint)
{
    ReferenceGeometry g;
    const int a = g.addVertex(1, 1, 1), b = g.addVertex(1, 1, 1);
    CMeshEdge* edge = edgeOf(std::move(g), g.addLine(a, b, 2));
    ASSERT_NE(edge, nullptr);
    ASSERT_LT(edge->queryLength(), 1e-15);
    const double in[2][3] = {{1.0, 1.0, 4.0}, {4.0, 5.0, 1.0}};
    double closest[2][3], t[2] = {-1, -1}, dist[2];
    edge->projectPoint(2, in, closest, t, dist);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_EQ(t[1], 0.0);
    EXPECT_DOUBLE_EQ(dist[0], 3.0);
    EXPECT_DOUBLE_EQ(dist[1], 5.0);
    EXPECT_EQ(closest[1][0], 1.0);
    double c[3], tt = -1.0, d = -1.0;
    edge->projectPointOnEdge(in[1], c, &tt, &d, true);
    EXPECT_EQ(tt, 0.0);
    EXPECT_DOUBLE_EQ(d, 5.0);
}

TEST_F(EdgeProjectionTest, PointEquidistantFromBothEndsWithoutHitsGetsTheEnd)
{
    CMeshEdge* edge = quarterArc();
    const std::vector<double> tess = tessellation(edge);
    const double* last = tess.data() + tess.size() - 3;
    // Behind the centre, on the bisector: no segment's foot lies on it.
    const double in[1][3] = {{-5.0, -5.0, 0.0}};
    ASSERT_DOUBLE_EQ(distance(in[0], tess.data()), distance(in[0], last));
    double closest[1][3], t[1], dist[1];
    edge->projectPoint(1, in, closest, t, dist);
    EXPECT_EQ(t[0], 1.0);
    EXPECT_DOUBLE_EQ(dist[0], distance(in[0], last));
    EXPECT_EQ(closest[0][1], last[1]);
    double c[3], tt = -1.0, d = -1.0;
    edge->projectPointOnEdge(in[0], c, &tt, &d, false);
    EXPECT_EQ(tt, 1.0);
    EXPECT_EQ(c[1], last[1]);
}

// Below the arc's start, a point has a foot behind the first segment and one
// on the last segment; as the first of the points the nearer foot behind the
// start wins, as the last one only the segment foot counts.
TEST_F(EdgeProjectionTest, FirstPointTakesTheStartWhenItsFootBehindTheStartIsNearer)
{
    CMeshEdge* edge = quarterArc();
    const std::vector<double> tess = tessellation(edge);
    const double* p0 = tess.data();
    const double* p1 = tess.data() + 3;
    const double in[2][3] = {{-0.1, -0.995, 0.0}, {-0.1, -0.995, 0.0}};
    // Distance to the line of the first segment.
    const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
    const double cross = std::fabs((in[0][0] - p0[0]) * dy - (in[0][1] - p0[1]) * dx);
    const double toLine = cross / std::hypot(dx, dy);
    double closest[2][3], t[2], dist[2];
    edge->projectPoint(2, in, closest, t, dist);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_NEAR(dist[0], toLine, 1e-12);
    EXPECT_LT(dist[0], distance(in[0], p0));  // the foot, not the first point
    EXPECT_LT(closest[0][1], 0.0);
    EXPECT_GT(t[1], 0.9);
    EXPECT_GT(dist[1], dist[0]);
}

TEST_F(EdgeProjectionTest, WithVerticesATessellationPointNearerThanAnyFootWins)
{
    CMeshEdge* edge = quarterArc();
    const std::vector<double> tess = tessellation(edge);
    // Outside the arc, radially out from its fourth tessellation point: no
    // segment foot lies there, only the tessellation point is near.
    const double* p4 = tess.data() + 12;
    const double in[3] = {p4[0] * 1.5, p4[1] * 1.5, 0.0};
    double c[3], t = -1.0, d = -1.0;
    edge->projectPointOnEdge(in, c, &t, &d, true);
    EXPECT_DOUBLE_EQ(c[0], p4[0]);
    EXPECT_DOUBLE_EQ(c[1], p4[1]);
    EXPECT_NEAR(d, 0.5, 1e-12);
    // Four of eight equal chords along the edge length.
    EXPECT_NEAR(t, 4.0 * distance(tess.data(), tess.data() + 3) / edge->queryLength(), 1e-12);
    edge->projectPointOnEdge(in, c, &t, &d, false);
    EXPECT_GT(d, 0.5);
}

TEST_F(EdgeProjectionTest, HostHardPointCountIsAskedOnce)
{
    CMeshEdge* edge = line();
    host.meshEdge.on_queryNumHardPoints = [](int) { return 2; };
    host.meshEdge.clearCalls();
    EXPECT_EQ(edge->queryNumHostHardPoints(), 2);
    EXPECT_EQ(edge->queryNumHostHardPoints(), 2);
    EXPECT_EQ(host.meshEdge.calls("queryNumHardPoints"), 1);
}

}  // namespace
