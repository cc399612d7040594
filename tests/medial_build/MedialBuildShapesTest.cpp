// The medial axis build on whole faces: strips, rings, discs, junctions and
// folds, each from an orphan triangulation of its boundary nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../host/ReportCaptureTestBase.h"
#include "AMedialObject.h"
#include "MedialBuildShapes.h"

namespace {

using medialshapes::Triangulation;

// Builds medial axes from small boundary-node triangulations and compares the resulting edges,
// vertices and segments with values worked out by hand. Most tests pass a shape through buildAxis,
// which makes the map, runs the build and copies the three lists out; a few keep the AMedialObject
// to build twice, prune or survive bad nodes. The build answers 0 on success and 1 on failure, and
// the lists are meaningful after a 0. An edge may run either way, so checks first find its
// starting end or use sums that do not depend on it. The fold tests also read the captured report
// channel.
struct BuiltAxis {
    // The build answers 0 or 1, so -1 cannot be mistaken for an answer.
    int result = -1;
    MedialEdgeList edges;
    MedialVertexList vertices;
    MedialEdgeList segments;
};

// The axis is read by the tests after the map and the medial object are gone, so the records must
// not point into either of them.
BuiltAxis buildAxis(const Triangulation& shape, double tolerance)
{
    // The medial object receives the bare pointer; declaring the map first keeps it alive until
    // the medial object is destroyed.
    auto map = shape.map();
    AMedialObject medial(map.get(), tolerance);
    BuiltAxis axis;
    axis.result = medial.compute2DMedialObject();
    // The lists are fetched after a failed build too, which lets a test check that a failure
    // leaves them empty.
    medial.getMedialEdges(axis.edges);
    medial.getMedialVertices(axis.vertices);
    medial.getMedialSegments(axis.segments);
    return axis;
}

// In these tests type 0 joins two junctions, 1 a junction and a corner, 2 two corners, and 3 is a
// closed loop.
int countOfType(const MedialEdgeList& edges, int type)
{
    int n = 0;
    for (const MedialEdgeRecord& edge : edges)
        n += edge.m_nType == type ? 1 : 0;
    return n;
}

// Kind 0 is a junction, 1 a corner, and 2 the vertex on which a closed loop starts and ends.
int countOfKind(const MedialVertexList& vertices, int kind)
{
    int n = 0;
    for (const MedialVertexRecord& vertex : vertices)
        n += vertex.m_nType == kind ? 1 : 0;
    return n;
}

TEST(MedialBuildShapes, StripGivesOneCornerToCornerEdgeThroughTheSquareCentres)
{
    const BuiltAxis axis = buildAxis(medialshapes::strip(4), 1e-5);
    ASSERT_EQ(0, axis.result);
    ASSERT_EQ(1u, axis.edges.size());
    const MedialEdgeRecord& edge = axis.edges[0];
    EXPECT_EQ(2, edge.m_nType);
    EXPECT_NEAR(3.0, edge.m_dLength, 1e-12);
    ASSERT_EQ(4, edge.queryNumPoints());
    ASSERT_NE(nullptr, edge.m_pdUV);
    ASSERT_NE(nullptr, edge.m_pdXYZ);
    // From one end to the other, whichever end the edge starts at.
    const bool fromLeft = edge.m_pdUV[0] < 2.0;
    // Run from the right, point 0 is compared with k = 3, that is u = 3.5, and point 3 with k = 0,
    // that is u = 0.5.
    for (int i = 0; i < 4; ++i) {
        const int k = fromLeft ? i : 3 - i;
        EXPECT_NEAR(0.5 + k, edge.m_pdUV[2 * i], 1e-12) << i;
        EXPECT_NEAR(0.5, edge.m_pdUV[2 * i + 1], 1e-12) << i;
        // The value on an edge point is a width, twice the circumradius: a half unit square has
        // its diagonal as diameter, sqrt(2).
        EXPECT_NEAR(std::sqrt(2.0), edge.m_zPointValues[static_cast<size_t>(i)], 1e-12) << i;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(0.0, edge.m_pdXYZ[3 * i + c]);
    }
    ASSERT_EQ(2u, axis.vertices.size());
    for (const MedialVertexRecord& vertex : axis.vertices) {
        EXPECT_EQ(1, vertex.m_nType);
        // The strip's corners are right angles, so neither end is flagged as obtuse.
        EXPECT_EQ(0, vertex.m_bIsObtuseCorner);
        EXPECT_NEAR(std::sqrt(2.0), vertex.m_dWidth, 1e-12);
        ASSERT_EQ(1u, vertex.m_zEdgeIds.size());
        EXPECT_EQ(edge.m_nId, vertex.m_zEdgeIds[0]);
        EXPECT_TRUE(vertex.m_zJJEdgeIds.empty());
    }
    // The edge starts at one vertex and ends at the other.
    EXPECT_EQ(1, axis.vertices[0].m_zEdgeEndsHere[0] + axis.vertices[1].m_zEdgeEndsHere[0]);
    // Eight triangles share seven interior sides. The four diagonals join coincident circumcentres
    // and give no segment; the three upright sides between squares give one each.
    EXPECT_EQ(3u, axis.segments.size());
}

TEST(MedialBuildShapes, StripKeepsItsAxisAtLargeAndSmallScales)
{
    for (double scale : {1e-4, 1e4}) {
        // The tolerance is a length in the units of the shape, so it grows with the scale; a fixed
        // 1e-5 would be a tenth of the square's side at scale 1e-4.
        const BuiltAxis axis = buildAxis(medialshapes::strip(4, scale), 1e-5 * scale);
        ASSERT_EQ(0, axis.result) << scale;
        ASSERT_EQ(1u, axis.edges.size()) << scale;
        EXPECT_EQ(2, axis.edges[0].m_nType) << scale;
        EXPECT_NEAR(3.0 * scale, axis.edges[0].m_dLength, 1e-9 * scale) << scale;
        EXPECT_EQ(2, countOfKind(axis.vertices, 1)) << scale;
    }
}

// No triangle of the ring is a corner or a junction, so the loop has no natural end and gets a
// single vertex of kind 2 to start from.
TEST(MedialBuildShapes, RingGivesOneClosedEdgeAroundTheHole)
{
    const BuiltAxis axis = buildAxis(medialshapes::ring(16), 1e-5);
    ASSERT_EQ(0, axis.result);
    ASSERT_EQ(1u, axis.vertices.size());
    EXPECT_EQ(2, axis.vertices[0].m_nType);
    ASSERT_EQ(1u, axis.edges.size());
    const MedialEdgeRecord& edge = axis.edges[0];
    EXPECT_EQ(3, edge.m_nType);
    const int n = edge.queryNumPoints();
    // The two triangles of each quadrilateral share a circumcentre, so the 16 quadrilaterals give
    // 16 distinct points around the hole.
    ASSERT_GE(n, 16);
    // A circumcentre is equally far from radius 1 and radius 2 nodes, which puts it at 1.5 /
    // cos(pi / 16), about 1.53; the checks ask for one common radius between the polygons.
    const double radius = std::hypot(edge.m_pdUV[0], edge.m_pdUV[1]);
    EXPECT_GT(radius, 1.0);
    EXPECT_LT(radius, 2.0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(radius, std::hypot(edge.m_pdUV[2 * i], edge.m_pdUV[2 * i + 1]), 1e-9) << i;
    // The loop closes on its vertex.
    EXPECT_EQ(edge.m_pdUV[0], edge.m_pdUV[2 * (n - 1)]);
    EXPECT_EQ(edge.m_pdUV[1], edge.m_pdUV[2 * (n - 1) + 1]);
    // Both ends of the loop meet here, yet the vertex lists the edge once.
    ASSERT_EQ(1u, axis.vertices[0].m_zEdgeIds.size());
    EXPECT_EQ(edge.m_nId, axis.vertices[0].m_zEdgeIds[0]);
}

TEST(MedialBuildShapes, FacesWithoutAMedialSegmentFail)
{
    // A regular polygon: every medial point lies at its centre.
    EXPECT_EQ(1, buildAxis(medialshapes::disc(16), 1e-5).result);
    // A single triangle has no interior edge.
    Triangulation single;
    // C++ leaves the order of the three node calls open. Each returned number still belongs to its
    // own coordinates, so the triangle stays counter-clockwise either way.
    single.triangle(single.node(0, 0), single.node(1, 0), single.node(0, 1));
    EXPECT_EQ(1, buildAxis(single, 1e-5).result);
    // A node inside the face.
    Triangulation inner;
    const int a = inner.node(0, 0), b = inner.node(2, 0), c = inner.node(2, 2), d = inner.node(0, 2);
    const int m = inner.node(1, 1);
    inner.triangle(a, b, m);
    inner.triangle(b, c, m);
    inner.triangle(c, d, m);
    inner.triangle(d, a, m);
    // The circumcentres (1, 0), (2, 1), (1, 2) and (0, 1) are distinct, so unlike the disc this
    // shape does not fail for coincident points.
    const BuiltAxis interior = buildAxis(inner, 1e-5);
    EXPECT_EQ(1, interior.result);
    EXPECT_TRUE(interior.edges.empty());
    EXPECT_TRUE(interior.segments.empty());
}

TEST(MedialBuildShapes, BuildWithoutAMapOrASecondBuildAnswersOne)
{
    AMedialObject orphan(nullptr, 1e-5);
    EXPECT_EQ(1, orphan.compute2DMedialObject());

    auto map = medialshapes::strip(4).map();
    AMedialObject medial(map.get(), 1e-5);
    ASSERT_EQ(0, medial.compute2DMedialObject());
    // A second call is refused without touching the finished axis, so a caller must not read this
    // 1 as the loss of the first result.
    EXPECT_EQ(1, medial.compute2DMedialObject());
    // The first result stays.
    EXPECT_EQ(1, medial.queryNumMedialEdges());
    EXPECT_EQ(2, medial.queryNumMedialVertices());
    EXPECT_EQ(3, medial.queryNumMedialSegments());
}

TEST(MedialBuildShapes, JunctionWithThreeSpikesGivesThreeJunctionToCornerEdges)
{
    const BuiltAxis axis = buildAxis(medialshapes::threeSpikes(), 1e-5);
    ASSERT_EQ(0, axis.result);
    EXPECT_EQ(3u, axis.edges.size());
    EXPECT_EQ(3, countOfType(axis.edges, 1));
    ASSERT_EQ(4u, axis.vertices.size());
    EXPECT_EQ(3, countOfKind(axis.vertices, 1));
    ASSERT_EQ(1, countOfKind(axis.vertices, 0));
    for (const MedialVertexRecord& vertex : axis.vertices) {
        // The middle triangle has three interior sides and ends three edges; a spike has one
        // interior side and ends one.
        EXPECT_EQ(vertex.m_nType == 0 ? 3u : 1u, vertex.m_zEdgeIds.size());
        // A junction without junction-junction edges lists none.
        EXPECT_TRUE(vertex.m_zJJEdgeIds.empty());
    }
}

// GoogleTest wants one fixture class per suite, so the tests that read the report need a suite
// name apart from the plain TEST ones.
class MedialBuildFold : public ReportCaptureTestBase {};

TEST_F(MedialBuildFold, FoldedJunctionEdgeIsReportedAndTheBuildSucceeds)
{
    const BuiltAxis axis = buildAxis(medialshapes::foldedBar(), 1e-5);
    ASSERT_EQ(0, axis.result);
    // One edge runs along the bar between the junctions, and four lead from the junctions into the
    // spikes.
    EXPECT_EQ(1, countOfType(axis.edges, 0));
    EXPECT_EQ(4, countOfType(axis.edges, 1));
    EXPECT_EQ(2, countOfKind(axis.vertices, 0));
    EXPECT_EQ(4, countOfKind(axis.vertices, 1));
    for (const MedialVertexRecord& vertex : axis.vertices)
        EXPECT_EQ(vertex.m_nType == 0 ? 1u : 0u, vertex.m_zJJEdgeIds.size());
    const std::string report = channel1();
    // 7 is the default face id of Triangulation::map. The blank before the line break is part of
    // the text searched for.
    const std::string line = "Face Id 7 has fold on medial edge \n";
    const size_t at = report.find(line);
    ASSERT_NE(std::string::npos, at) << report;
    // Searching on from the next character shows that one folded edge is reported once, not once
    // per backward step or per end.
    EXPECT_EQ(std::string::npos, report.find(line, at + 1));
}

TEST_F(MedialBuildFold, StraightJunctionEdgeIsNoFold)
{
    // The same forks joined by an evenly split bar.
    Triangulation plain;
    const int q = plain.node(0, 0), b1 = plain.node(1, 0), b2 = plain.node(2, 0), b3 = plain.node(3, 0);
    const int q2 = plain.node(4, 0), s3 = plain.node(6, -1), p2 = plain.node(5, 0.5), s4 = plain.node(6, 2);
    const int r2 = plain.node(4, 1), t3 = plain.node(3, 1), t2 = plain.node(2, 1), t1 = plain.node(1, 1);
    const int r = plain.node(0, 1), s2 = plain.node(-2, 2), p = plain.node(-1, 0.5), s1 = plain.node(-2, -1);
    plain.triangle(p, q, r);
    plain.triangle(p, s1, q);
    plain.triangle(r, s2, p);
    const int bottom[5] = {q, b1, b2, b3, q2}, top[5] = {r, t1, t2, t3, r2};
    // Each unit square is split in two with its circumcentres at the square's centre, so u runs
    // 0.5, 1.5, 2.5, 3.5 between the junctions at -0.375 and 4.375 and never turns back.
    for (int i = 0; i < 4; ++i) {
        plain.triangle(bottom[i], bottom[i + 1], top[i]);
        plain.triangle(bottom[i + 1], top[i + 1], top[i]);
    }
    plain.triangle(q2, p2, r2);
    plain.triangle(q2, s3, p2);
    plain.triangle(p2, s4, r2);
    const BuiltAxis axis = buildAxis(plain, 1e-5);
    ASSERT_EQ(0, axis.result);
    EXPECT_EQ(1, countOfType(axis.edges, 0));
    EXPECT_EQ(std::string::npos, channel1().find("has fold"));
}

TEST(MedialBuildShapes, PrunedJunctionVerticesFlagWhereTheirJunctionEdgeEnds)
{
    auto map = medialshapes::foldedBar().map();
    AMedialObject medial(map.get(), 1e-5);
    ASSERT_EQ(0, medial.compute2DMedialObject());
    // Pruning is set after the build and changes what the getters hand out: of five edges and six
    // vertices, the junction-junction edge and its two junctions remain.
    medial.setPruned(true);
    MedialEdgeList edges;
    MedialVertexList vertices;
    ASSERT_EQ(1, medial.getMedialEdges(edges));
    ASSERT_EQ(2, medial.getMedialVertices(vertices));
    const MedialEdgeRecord& edge = edges[0];
    EXPECT_EQ(0, edge.m_nType);
    // One point for each triangle on the way: junction 0, the five bar triangles 3 to 7, and
    // junction 8.
    ASSERT_EQ(7, edge.queryNumPoints());
    // From the left junction, forward, back and forward along the bar.
    const double us[7] = {-0.375, 1.0, 0.5, 2.5, 8.0 * 0.3333, 3.5, 4.375};
    // The step from 1.0 to 0.5 is the fold. The value 8.0 * 0.3333 is the centroid of the bar
    // triangle with u = 3, 4 and 1, which is flat against its boundary side; the other points are
    // circumcentres.
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(us[i], edge.m_pdUV[2 * i], 1e-12) << i;
    int ends = 0;
    for (const MedialVertexRecord& vertex : vertices) {
        EXPECT_EQ(0, vertex.m_nType);
        ASSERT_EQ((std::vector<int32_t>{edge.m_nId}), vertex.m_zJJEdgeIds);
        ASSERT_EQ(1u, vertex.m_zJJEdgeEndsHere.size());
        ends += vertex.m_zJJEdgeEndsHere[0];
        // The edge starts at the left junction (triangle 0) and ends at the
        // right one (triangle 8).
        EXPECT_EQ(vertex.m_nId == 8 ? 1 : 0, vertex.m_zJJEdgeEndsHere[0]) << vertex.m_nId;
    }
    EXPECT_EQ(1, ends);
}

TEST(MedialBuildShapes, CoincidentChainOfTwoAndAHalfTolerancesGivesTwoSegments)
{
    // Tolerance 2 on a 1 x 6 strip: every interior edge joins coincident
    // points; the chain between the end squares is 5 long.
    const BuiltAxis axis = buildAxis(medialshapes::strip(6), 2.0);
    ASSERT_EQ(0, axis.result);
    ASSERT_EQ(2u, axis.segments.size());
    ASSERT_EQ(1u, axis.edges.size());
    const MedialEdgeRecord& edge = axis.edges[0];
    EXPECT_EQ(2, edge.m_nType);
    ASSERT_EQ(3, edge.queryNumPoints());
    const bool fromLeft = edge.m_pdUV[0] < 3.0;
    // The cut at 2.5 leaves segments of 2 and 3. Another cut at 4.5 would leave a piece of 1,
    // shorter than the tolerance. The middle point is expected at 2.5, not 3.5, whichever way the
    // edge runs.
    const double expected[3] = {0.5, 2.5, 5.5};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[fromLeft ? i : 2 - i], edge.m_pdUV[2 * i], 1e-12) << i;
    EXPECT_NEAR(5.0, edge.m_dLength, 1e-12);
}

TEST(MedialBuildShapes, FlatTriangleAgainstTheBoundaryTakesItsCentroid)
{
    // Two ears: the lower one is flat along its long boundary side.
    Triangulation quad;
    const int a = quad.node(0, 0), b = quad.node(4, 0), c = quad.node(3, 1), d = quad.node(1, 1);
    quad.triangle(a, b, c);
    quad.triangle(a, c, d);
    const BuiltAxis axis = buildAxis(quad, 1e-5);
    ASSERT_EQ(0, axis.result);
    ASSERT_EQ(1u, axis.segments.size());
    const MedialEdgeRecord& segment = axis.segments[0];
    ASSERT_NE(nullptr, segment.m_pdUV);
    ASSERT_EQ(2u, segment.m_zPointValues.size());
    // The trapezoid's two triangles share their circumcircle: the upper one
    // keeps the circumcentre (2, -1), the flat one takes its centroid with
    // the factor 0.3333 and half its smallest height as radius.
    const int flat = segment.m_pdUV[1] > 0.0 ? 0 : 1;
    // The v values 0.3333 and -1 differ in sign, which tells the two ends apart. The corners (0,
    // 0), (4, 0) and (3, 1) sum to 7 in u and 1 in v.
    EXPECT_DOUBLE_EQ(7.0 * 0.3333, segment.m_pdUV[2 * flat]);
    EXPECT_DOUBLE_EQ(1.0 * 0.3333, segment.m_pdUV[2 * flat + 1]);
    // The triangle has area 2 and longest side 4, so its smallest height is 2 * 2 / 4 = 1 and half
    // of it is 0.5. Segments carry radii, while edges carry widths.
    EXPECT_NEAR(0.5, segment.m_zPointValues[static_cast<size_t>(flat)], 1e-12);
    EXPECT_NEAR(2.0, segment.m_pdUV[2 * (1 - flat)], 1e-12);
    EXPECT_NEAR(-1.0, segment.m_pdUV[2 * (1 - flat) + 1], 1e-12);
    EXPECT_NEAR(std::sqrt(5.0), segment.m_zPointValues[static_cast<size_t>(1 - flat)], 1e-12);
    ASSERT_EQ(1u, axis.edges.size());
    EXPECT_EQ(2, axis.edges[0].m_nType);
    // Widths: the flat triangle's height, the other's circumdiameter.
    const double w0 = axis.edges[0].m_zPointValues[0], w1 = axis.edges[0].m_zPointValues[1];
    // The sum holds for either direction of the edge: 2 * 0.5 for the flat triangle and 2 *
    // sqrt(5) for the other.
    EXPECT_NEAR(1.0 + 2.0 * std::sqrt(5.0), w0 + w1, 1e-12);
}

TEST(MedialBuildShapes, EarAtAnObtuseCornerIsFlagged)
{
    const double pi = std::acos(-1.0);
    for (double degrees : {120.0, 130.0}) {
        Triangulation shape;
        const double a = degrees * pi / 180.0;
        const int corner = shape.node(0, 0), first = shape.node(1, 0);
        // The last node lies at unit distance from the corner, turned by the tested angle, so the
        // ear at the origin opens by exactly that many degrees; the angle at the far tip is acute.
        const int tip = shape.node(0.2, 2.5), last = shape.node(std::cos(a), std::sin(a));
        shape.triangle(corner, first, last);
        shape.triangle(first, tip, last);
        const BuiltAxis axis = buildAxis(shape, 1e-5);
        ASSERT_EQ(0, axis.result) << degrees;
        ASSERT_EQ(2u, axis.vertices.size()) << degrees;
        int flagged = 0;
        for (const MedialVertexRecord& vertex : axis.vertices)
            flagged += vertex.m_bIsObtuseCorner;
        // 127 merely separates the two cases here: 120 degrees must stay unflagged and 130 must be
        // flagged at one vertex.
        EXPECT_EQ(degrees > 127.0 ? 1 : 0, flagged) << degrees;
    }
}

TEST(MedialBuildShapes, ToleranceOfZeroOrBelowKeepsEveryDistinctPoint)
{
    // Orphan objects keep such tolerances: zero-length segments join the
    // triangles that share a circumcentre, and the strip's axis stays.
    for (double tolerance : {0.0, -1.0}) {
        const BuiltAxis axis = buildAxis(medialshapes::strip(4), tolerance);
        ASSERT_EQ(0, axis.result) << tolerance;
        ASSERT_EQ(1u, axis.edges.size()) << tolerance;
        EXPECT_EQ(2, axis.edges[0].m_nType) << tolerance;
        // The zero-length segments across the diagonals add nothing, so the length is still the
        // three unit steps between square centres.
        EXPECT_NEAR(3.0, axis.edges[0].m_dLength, 1e-12) << tolerance;
    }
    // A tolerance that is no number joins nothing.
    EXPECT_EQ(1, buildAxis(medialshapes::strip(4), std::nan("")).result);
}

TEST(MedialBuildShapes, MapWithoutTrianglesFails)
{
    Triangulation unknownNode = medialshapes::strip(2);
    // Entry 4 is the second node of the second triangle. A strip of length 2 has nodes 0 to 5, so
    // 99 names none, and this one bad entry fails the whole build.
    unknownNode.triangles[4] = 99;
    EXPECT_EQ(1, buildAxis(unknownNode, 1e-5).result);
    EXPECT_EQ(1, buildAxis(Triangulation(), 1e-5).result);
}

TEST(MedialBuildShapes, NonFiniteNodesDoNotBreakTheBuild)
{
    Triangulation shape = medialshapes::strip(4);
    // Entry 4 is the u of node 2, the middle of the bottom side, which three of the eight
    // triangles use; map() copies it into the xyz coordinates as well.
    shape.uv[4] = std::nan("");
    auto map = shape.map();
    AMedialObject medial(map.get(), 1e-5);
    const int result = medial.compute2DMedialObject();
    // Either answer is accepted: the test asks that the build returns with one of its two codes,
    // not which axis it finds.
    EXPECT_TRUE(result == 0 || result == 1) << result;
}

}  // namespace
