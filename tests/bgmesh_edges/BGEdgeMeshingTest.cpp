// The background mesher's edge stage on reference-host faces: splitting at
// sharp corners, splines and sizings per (sub-)edge, sizes matched across
// vertices, and the interior nodes of each (sub-)edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BGEdgeFixture.h"
#include "CaeQor_BGMesh_PolylineUtilities.h"

namespace {

struct EdgeMeshingOptions {
    double elementSize = 0.5;
    double minLength = 0.05;
    double angle = 0.3;
    double growth = 1.2;
    bool smooth = true;
    double discontinuity = 0.5;  // about 29 degrees
};

// A face whose first edge is a staircase polyline from (0,0) to (6,2) with
// two right-angle corners, at (3,0) (point 3) and (3,2) (point 5); straight
// edges close it through (6,5) and (0,5).
qorhost::ReferenceGeometry edgeMeshingStaircase(int& staircase)
{
    qorhost::ReferenceGeometry g;
    const int v0 = g.addVertex(0, 0, 0);
    const int v1 = g.addVertex(6, 2, 0);
    const int v2 = g.addVertex(6, 5, 0);
    const int v3 = g.addVertex(0, 5, 0);
    staircase = g.addPolyline(v0, v1, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {4, 2, 0}, {5, 2, 0}});
    const int e2 = g.addLine(v1, v2, 3);
    const int e3 = g.addLine(v2, v3, 6);
    const int e4 = g.addLine(v3, v0, 5);
    g.addPlanarFace({{{staircase, 1}, {e2, 1}, {e3, 1}, {e4, 1}}});
    return g;
}

// A disc of radius 1 about the origin in z = 0 bounded by one closed
// circle edge of 16 facet segments.
qorhost::ReferenceGeometry edgeMeshingDisc(int& circle)
{
    qorhost::ReferenceGeometry g;
    const int v = g.addVertex(1, 0, 0);
    circle = g.addArc(v, v, {0, 0, 0}, {0, 0, 1}, 2.0 * M_PI, 16);
    g.addPlanarFace({{{circle, 1}}});
    return g;
}

// A half disc of radius 2: the diameter from (-2,0) to (2,0), then the arc
// back over the top in six 30-degree facet segments.
qorhost::ReferenceGeometry edgeMeshingHalfDisc(int& arc)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(-2, 0, 0);
    const int b = g.addVertex(2, 0, 0);
    const int line = g.addLine(a, b, 4);
    arc = g.addArc(b, a, {0, 0, 0}, {0, 0, 1}, M_PI, 6);
    g.addPlanarFace({{{line, 1}, {arc, 1}}});
    return g;
}

double edgeMeshingDistance(const qorBGPoint& a, const qorBGPoint& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Distance from p to the segment ab.
double edgeMeshingSegmentDistance(const qorBGPoint& p, const qorBGPoint& a, const qorBGPoint& b)
{
    double ab[3], ap[3];
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ap[k] = p[k] - a[k];
    }
    const double len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    const double t = std::clamp((ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / len2, 0.0, 1.0);
    const qorBGPoint q{a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]};
    return edgeMeshingDistance(p, q);
}

}  // namespace

class BGEdgeMeshing : public BGEdgeStageTest {
protected:
    // Loads the model's faces into the mesher and meshes the edges.
    bool loadAndMeshEdges(qorhost::ReferenceGeometry geometry, const EdgeMeshingOptions& o)
    {
        const std::vector<int> faces = loadModel(std::move(geometry));
        EXPECT_FALSE(faces.empty());
        EXPECT_TRUE(mesher.loadFaces(faces));
        return mesher.meshEdges(o.elementSize, o.minLength, o.angle, o.growth, o.smooth, o.discontinuity, true,
                                0.35, false);
    }

    // The points of the interior nodes of a (sub-)edge, in order.
    std::vector<qorBGPoint> nodePoints(int edgeId) const
    {
        std::vector<qorBGPoint> out;
        for (int id : mesher.getEdgeNodes().at(edgeId))
            out.push_back(mesher.getNodes().at(id).point);
        return out;
    }
};

TEST_F(BGEdgeMeshing, TwoSharpCornersGiveThreeSubEdges)
{
    int hostStaircase = 0;
    ASSERT_TRUE(loadAndMeshEdges(edgeMeshingStaircase(hostStaircase), EdgeMeshingOptions()));
    const int e = meshEdgeId(hostStaircase);
    ASSERT_NE(e, 0);
    const std::pair<int, int> ends = mesher.queryEdgeEndVertices(e);

    // Only the staircase is split; ids: break vertex -1, sub-edge -1, break
    // vertex -2, sub-edge -2, sub-edge -3.
    ASSERT_EQ(mesher.getEdgeSubEdges().size(), 1u);
    EXPECT_EQ(mesher.getEdgeSubEdges().at(e), (std::vector<int>{-1, -2, -3}));
    ASSERT_EQ(mesher.getBreakVertices().size(), 2u);
    const qorBGBreakVertex& b1 = mesher.getBreakVertices().at(-1);
    const qorBGBreakVertex& b2 = mesher.getBreakVertices().at(-2);
    EXPECT_EQ(b1.parentEdgeId, e);
    EXPECT_EQ(b1.pointIndex, 3);
    EXPECT_EQ(b2.pointIndex, 5);
    EXPECT_EQ(mesher.m_nextBreakVertexId, -3);
    EXPECT_EQ(mesher.m_nextSubEdgeId, -4);

    struct SubEdgeCase {
        int id, first, last, start, end;
    };
    const SubEdgeCase subs[] = {{-1, 0, 3, ends.first, -1}, {-2, 3, 5, -1, -2}, {-3, 5, 8, -2, ends.second}};
    for (const SubEdgeCase& c : subs) {
        const qorBGSubEdge& s = mesher.getSubEdges().at(c.id);
        EXPECT_EQ(s.parentEdgeId, e);
        EXPECT_EQ(s.firstIndex, c.first) << c.id;
        EXPECT_EQ(s.lastIndex, c.last) << c.id;
        EXPECT_EQ(mesher.queryEdgeEndVertices(c.id), std::make_pair(c.start, c.end)) << c.id;
        // Each piece has its own spline and sizing; the split edge has none.
        EXPECT_EQ(mesher.getEdgeSplines().count(c.id), 1u) << c.id;
        EXPECT_EQ(mesher.getEdgeSizings().count(c.id), 1u) << c.id;
    }
    EXPECT_EQ(mesher.getEdgeSplines().count(e), 0u);
    EXPECT_EQ(mesher.getEdgeSizings().count(e), 0u);

    // The middle piece is the slice (3,0) (3,1) (3,2) of the parent's
    // polyline, with the parent's tessellation ids.
    std::vector<qorBGPoint> parentPoints, points;
    std::vector<int> parentIds, ids;
    ASSERT_TRUE(mesher.getEdgePolyline(e, parentPoints, parentIds));
    ASSERT_EQ(parentPoints.size(), 9u);
    ASSERT_TRUE(mesher.getEdgePolyline(-2, points, ids));
    EXPECT_EQ(points, std::vector<qorBGPoint>(parentPoints.begin() + 3, parentPoints.begin() + 6));
    EXPECT_EQ(ids, std::vector<int>(parentIds.begin() + 3, parentIds.begin() + 6));
    EXPECT_TRUE(mesher.getSubEdges().at(-2).getPolyline(points, ids));
    EXPECT_EQ(points, std::vector<qorBGPoint>(parentPoints.begin() + 3, parentPoints.begin() + 6));
    EXPECT_DOUBLE_EQ(mesher.queryEdgeLength(-2), 2.0);

    // The break vertices sit on the corners.
    qorBGPoint corner{};
    int tessId = 0;
    ASSERT_TRUE(b1.getPoint(corner, tessId));
    EXPECT_EQ(corner, (qorBGPoint{3.0, 0.0, 0.0}));
    EXPECT_EQ(tessId, parentIds[3]);
    ASSERT_TRUE(b2.getPoint(corner, tessId));
    EXPECT_EQ(corner, (qorBGPoint{3.0, 2.0, 0.0}));
    const qorBGBreakVertex outside{-9, e, 9};
    EXPECT_FALSE(outside.getPoint(corner, tessId));
}

TEST_F(BGEdgeMeshing, NegativeDiscontinuityAngleSplitsNothing)
{
    int hostStaircase = 0;
    EdgeMeshingOptions o;
    o.discontinuity = -1.0;
    ASSERT_TRUE(loadAndMeshEdges(edgeMeshingStaircase(hostStaircase), o));
    EXPECT_TRUE(mesher.getEdgeSubEdges().empty());
    EXPECT_TRUE(mesher.getSubEdges().empty());
    EXPECT_TRUE(mesher.getBreakVertices().empty());
    EXPECT_FALSE(mesher.splitEdgesAtDiscontinuities());
    const int e = meshEdgeId(hostStaircase);
    EXPECT_EQ(mesher.getEdgeSizings().count(e), 1u);
    // Every edge of the face has a spline and a sizing.
    EXPECT_EQ(mesher.getEdgeSplines().size(), 4u);
    EXPECT_EQ(mesher.getEdgeSizings().size(), 4u);
    EXPECT_TRUE(mesher.meshEdgeNodes(e));
}

TEST_F(BGEdgeMeshing, EdgeNodesOncePerSubEdge)
{
    int hostStaircase = 0;
    ASSERT_TRUE(loadAndMeshEdges(edgeMeshingStaircase(hostStaircase), EdgeMeshingOptions()));
    const int e = meshEdgeId(hostStaircase);
    EXPECT_FALSE(mesher.meshEdgeNodes(e));
    EXPECT_FALSE(mesher.getEdgeNodeCount(e));

    int nextNode = 1;
    for (int sub : {-1, -2, -3}) {
        ASSERT_TRUE(mesher.meshEdgeNodes(sub)) << sub;
        int count = -1;
        ASSERT_TRUE(mesher.getEdgeNodeCount(sub, &count));
        const std::vector<int>& nodes = mesher.getEdgeNodes().at(sub);
        EXPECT_EQ(count, static_cast<int>(nodes.size()));
        ASSERT_FALSE(nodes.empty()) << sub;
        double previous = 0.0;
        for (int id : nodes) {
            // Ids count up from 1 across (sub-)edges.
            EXPECT_EQ(id, nextNode++);
            const qorBGNode& node = mesher.getNodes().at(id);
            EXPECT_EQ(node.kind, QOR_BG_EDGE_NODE);
            EXPECT_EQ(node.sourceId, sub);
            EXPECT_EQ(node.faceId, -1);
            EXPECT_EQ(node.uv[1], 0.0);
            EXPECT_GT(node.uv[0], previous);
            EXPECT_LT(node.uv[0], 1.0);
            previous = node.uv[0];
        }
        // A second call changes nothing.
        EXPECT_FALSE(mesher.meshEdgeNodes(sub)) << sub;
        EXPECT_EQ(mesher.getEdgeNodes().at(sub), nodes);
    }
    // The middle piece is straight: its nodes lie on x = 3 between y = 0
    // and y = 2, at about the element size apart (four elements).
    const std::vector<qorBGPoint> middle = nodePoints(-2);
    ASSERT_EQ(middle.size(), 3u);
    for (size_t i = 0; i < middle.size(); ++i) {
        EXPECT_NEAR(middle[i][0], 3.0, 1e-12);
        EXPECT_NEAR(middle[i][1], 0.5 * static_cast<double>(i + 1), 1e-6);
    }
    EXPECT_EQ(mesher.m_nextNodeId, nextNode);
}

TEST_F(BGEdgeMeshing, ClosedEdgeGetsThreeElementsAtLeast)
{
    struct Case {
        double elementSize;
        int interiorNodes;
    };
    // The circle's length is 2 pi: an element size of 100 asks for one
    // element, pi for two, 0.5 for thirteen.
    const Case cases[] = {{100.0, 2}, {M_PI, 2}, {0.5, 12}};
    for (const Case& c : cases) {
        restart();
        mesher = BGEdgeTestMesher();
        int hostCircle = 0;
        EdgeMeshingOptions o;
        o.elementSize = c.elementSize;
        o.angle = 10.0;  // no curvature refinement
        ASSERT_TRUE(loadAndMeshEdges(edgeMeshingDisc(hostCircle), o));
        const int e = meshEdgeId(hostCircle);
        const std::pair<int, int> ends = mesher.queryEdgeEndVertices(e);
        EXPECT_EQ(ends.first, ends.second);
        // The closed polyline gives a closed spline.
        ASSERT_EQ(mesher.getEdgeSplines().count(e), 1u);
        EXPECT_TRUE(mesher.getEdgeSplines().at(e).isClosed());
        ASSERT_TRUE(mesher.meshEdgeNodes(e));
        const std::vector<qorBGPoint> nodes = nodePoints(e);
        ASSERT_EQ(static_cast<int>(nodes.size()), c.interiorNodes) << c.elementSize;
        // Spread evenly around the circle.
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_NEAR(std::hypot(nodes[i][0], nodes[i][1]), 1.0, 1e-3);
            double angle = std::atan2(nodes[i][1], nodes[i][0]);
            if (angle < 0.0)
                angle += 2.0 * M_PI;
            EXPECT_NEAR(angle, 2.0 * M_PI * static_cast<double>(i + 1) / (nodes.size() + 1), 0.02)
                << c.elementSize << " node " << i;
        }
    }
}

TEST_F(BGEdgeMeshing, SizesMatchWhereEdgesMeet)
{
    // A quadrilateral whose right side is 0.06 long (below twice the minimum
    // length): its one element of 0.06 meets the bottom and the top, whose
    // own size is 0.5.  After the edge stage both end at 0.06 there and grow
    // away from it no faster than the growth rate allows.
    EdgeMeshingOptions o;
    ASSERT_TRUE(loadAndMeshEdges(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {5, 0}, {5, 0.06}, {0, 2}}, 5), o));
    const double beta = 2.0 * (o.growth - 1.0) / (o.growth + 1.0);
    const int bottom = meshEdgeId(201);
    const int right = meshEdgeId(202);
    const int top = meshEdgeId(203);
    ASSERT_NE(bottom, 0);
    ASSERT_NE(right, 0);
    ASSERT_NE(top, 0);
    const qorBGEdgeSizing& small = mesher.getEdgeSizings().at(right);
    EXPECT_NEAR(small.queryStartSize(), 0.06, 1e-12);
    EXPECT_NEAR(small.queryEndSize(), 0.06, 1e-12);

    struct Side {
        int edge;
        bool smallAtEnd;  // the right side is at the edge's end
    };
    for (const Side& side : {Side{bottom, true}, Side{top, false}}) {
        const qorBGEdgeSizing& s = mesher.getEdgeSizings().at(side.edge);
        const std::vector<double>& t = s.getPositions();
        const std::vector<double>& size = s.getSizes();
        EXPECT_NEAR(side.smallAtEnd ? s.queryEndSize() : s.queryStartSize(), 0.06, 1e-12) << side.edge;
        EXPECT_NEAR(side.smallAtEnd ? s.queryStartSize() : s.queryEndSize(), 0.5, 1e-12) << side.edge;
        for (size_t i = 0; i + 1 < size.size(); ++i)
            EXPECT_LE(std::abs(size[i + 1] - size[i]), beta * (t[i + 1] - t[i]) + 1e-12) << side.edge << " " << i;

        // The nodes follow: elements grow from about 0.06 at the small side
        // by no more than the growth rate (with room for the placement).
        ASSERT_TRUE(mesher.meshEdgeNodes(side.edge));
        std::vector<qorBGPoint> chain;
        std::vector<int> tessIds;
        std::vector<qorBGPoint> polyline;
        ASSERT_TRUE(mesher.getEdgePolyline(side.edge, polyline, tessIds));
        chain.push_back(polyline.front());
        for (const qorBGPoint& p : nodePoints(side.edge))
            chain.push_back(p);
        chain.push_back(polyline.back());
        if (!side.smallAtEnd)
            std::reverse(chain.begin(), chain.end());
        std::vector<double> lengths;
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            lengths.push_back(edgeMeshingDistance(chain[i], chain[i + 1]));
        EXPECT_NEAR(lengths.back(), 0.06, 0.015) << side.edge;
        EXPECT_NEAR(lengths.front(), 0.5, 0.1) << side.edge;
        for (size_t i = 0; i + 1 < lengths.size(); ++i)
            EXPECT_LE(lengths[i] / lengths[i + 1], o.growth * 1.1) << side.edge << " element " << i;
    }
}

TEST_F(BGEdgeMeshing, NodesOnTheSplineOrOnThePolyline)
{
    // The arc's facet chords sag up to 2 (1 - cos 15 deg) = 0.068 below the
    // circle of radius 2.
    for (bool smooth : {true, false}) {
        restart();
        mesher = BGEdgeTestMesher();
        int hostArc = 0;
        EdgeMeshingOptions o;
        o.elementSize = 0.25;
        o.smooth = smooth;
        o.discontinuity = 1.0;  // the facet points turn by 30 degrees: no corners
        ASSERT_TRUE(loadAndMeshEdges(edgeMeshingHalfDisc(hostArc), o));
        const int e = meshEdgeId(hostArc);
        ASSERT_TRUE(mesher.meshEdgeNodes(e));
        std::vector<qorBGPoint> polyline;
        std::vector<int> tessIds;
        ASSERT_TRUE(mesher.getEdgePolyline(e, polyline, tessIds));
        const std::vector<qorBGPoint> nodes = nodePoints(e);
        ASSERT_GT(nodes.size(), 20u);
        double worstRadius = 0.0, worstInnerRadius = 0.0, worstPolyline = 0.0;
        for (const qorBGPoint& p : nodes) {
            worstRadius = std::max(worstRadius, std::abs(std::hypot(p[0], p[1]) - 2.0));
            const double angle = std::atan2(p[1], p[0]);
            if (angle > M_PI / 6.0 && angle < 5.0 * M_PI / 6.0)
                worstInnerRadius = std::max(worstInnerRadius, std::abs(std::hypot(p[0], p[1]) - 2.0));
            double nearest = 1e300;
            for (size_t i = 0; i + 1 < polyline.size(); ++i)
                nearest = std::min(nearest, edgeMeshingSegmentDistance(p, polyline[i], polyline[i + 1]));
            worstPolyline = std::max(worstPolyline, nearest);
        }
        if (smooth) {
            // Close to the circle away from the natural ends (the end
            // segments have no curvature at the ends).
            EXPECT_LT(worstInnerRadius, 0.005);
            EXPECT_LT(worstRadius, 0.03);
            EXPECT_GT(worstPolyline, 0.02);
        } else {
            EXPECT_LT(worstPolyline, 1e-12);
            EXPECT_GT(worstRadius, 0.03);
        }
        // The length the nodes are spread over is the spline's or the
        // polyline's.
        const double chords = 6.0 * 2.0 * 2.0 * std::sin(M_PI / 12.0);
        if (smooth)
            EXPECT_GT(mesher.queryEdgeLength(e), chords + 0.01);
        else
            EXPECT_NEAR(mesher.queryEdgeLength(e), chords, 1e-12);
    }
}

TEST_F(BGEdgeMeshing, EdgeWithoutSizingUsesTheElementSize)
{
    // Without sizings (the edge stage run only up to the splines), an edge
    // takes round(L / element size) elements spread evenly.
    use(qorhost::ReferenceGeometry::boxVolume());
    std::vector<int> faces;
    for (const qorhost::ReferenceGeometry::Face& f : model.faces()) {
        IMeshFace* face = factory().getMeshSurface(f.id, 0, 0);
        ASSERT_NE(face, nullptr);
        face->load();
        faces.push_back(face->queryId());
    }
    ASSERT_TRUE(mesher.loadFaces(faces));
    mesher.m_elementSize = 0.7;
    mesher.m_minElementLength = 0.05;
    mesher.m_edgeDisconAngleThreshold = 0.5;
    mesher.m_smoothNodeInterpolation = false;
    EXPECT_TRUE(mesher.splitEdgesAtDiscontinuities());
    EXPECT_TRUE(mesher.buildEdgeSplines());
    ASSERT_EQ(mesher.getEdgeIds().size(), 12u);
    for (int e : mesher.getEdgeIds()) {
        const double length = mesher.queryEdgeLength(e);
        ASSERT_TRUE(mesher.meshEdgeNodes(e)) << e;
        const int elements = static_cast<int>(std::lround(length / 0.7));
        const std::vector<int>& nodes = mesher.getEdgeNodes().at(e);
        ASSERT_EQ(static_cast<int>(nodes.size()), elements - 1) << "length " << length;
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_NEAR(mesher.getNodes().at(nodes[i]).uv[0], static_cast<double>(i + 1) / elements, 1e-12);
    }
}

TEST_F(BGEdgeMeshing, QueriesOnAnUnknownId)
{
    int hostStaircase = 0;
    ASSERT_TRUE(loadAndMeshEdges(edgeMeshingStaircase(hostStaircase), EdgeMeshingOptions()));
    std::vector<qorBGPoint> points;
    std::vector<int> ids;
    qorBGPoint p{};
    for (int id : {-77, 9999}) {
        EXPECT_FALSE(mesher.getEdgePolyline(id, points, ids)) << id;
        EXPECT_EQ(mesher.queryEdgeLength(id), -1.0) << id;
        EXPECT_FALSE(mesher.locateOnEdge(id, 0.5, p)) << id;
        std::vector<double> lengths, fractions;
        EXPECT_FALSE(mesher.sampleEdgeUniform(id, 3, points, lengths, fractions)) << id;
    }
    // A sub-edge record whose slice leaves its parent's polyline.
    const int e = meshEdgeId(hostStaircase);
    const qorBGSubEdge outside{-50, e, 6, 12, 0, 0};
    EXPECT_FALSE(outside.getPolyline(points, ids));
    const qorBGSubEdge onePoint{-51, e, 4, 4, 0, 0};
    EXPECT_FALSE(onePoint.getPolyline(points, ids));
}

TEST_F(BGEdgeMeshing, NodesWhereTheSplineCannotBeEvaluatedGoOnThePolyline)
{
    // A polyline that turns back sharply twice: its spline overshoots, and
    // the arc-length inversion fails at some lengths.  No splitting.
    const qorBGPoint p0{0.21427041292412463, -0.27802082234811287, 0.0};
    const qorBGPoint p1{-8.931745539546857, -5.0733423400140198, 0.0};
    const qorBGPoint p2{5.1185305462458031, 2.5499349031662644, 0.0};
    const qorBGPoint p3{4.96051089397614, 9.7539257034215976, 0.0};
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(p0[0], p0[1], 0.0);
    const int b = g.addVertex(p3[0], p3[1], 0.0);
    const int zigzag = g.addPolyline(a, b, {{p1[0], p1[1], 0.0}, {p2[0], p2[1], 0.0}});
    const int back = g.addLine(b, a, 4);
    g.addPlanarFace({{{zigzag, 1}, {back, 1}}});
    use(std::move(g));
    ASSERT_NE(factory().getMeshSurface(model.faces()[0].id, 0, 0), nullptr);
    const int e = meshEdgeId(zigzag);
    ASSERT_NE(e, 0);
    mesher.m_edgeIds = {e};
    ASSERT_TRUE(mesher.meshEdges(0.02, 0.01, 0.3, 1.2, true, -1.0, true, 0.35, false));
    ASSERT_EQ(mesher.getEdgeSplines().count(e), 1u);
    ASSERT_TRUE(mesher.meshEdgeNodes(e));

    const qorBGPolylineSpline& spline = mesher.getEdgeSplines().at(e);
    const std::vector<qorBGPoint> polyline{p0, p1, p2, p3};
    int onPolyline = 0;
    for (int id : mesher.getEdgeNodes().at(e)) {
        const qorBGNode& node = mesher.getNodes().at(id);
        const double f = node.uv[0];
        qorBGPoint expected{};
        int segment = 0;
        double t = 0.0;
        if (!spline.evaluateAtLength(f * spline.queryLength(), expected, segment, t)) {
            ++onPolyline;
            ASSERT_TRUE(interpolatePolylineAtFractions(4, polyline.data(), 1, &f, &expected));
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(node.point[k], expected[k], 1e-9) << "node " << id;
    }
    EXPECT_GT(onPolyline, 0);
}

TEST_F(BGEdgeMeshing, SameEdgeMeshAtEveryScale)
{
    // The staircase face and every length of the options scaled together:
    // the same split, the same node counts, the same fractions.
    std::vector<std::vector<double>> reference;
    for (double scale : {1.0, 1e-4, 1e4}) {
        restart();
        mesher = BGEdgeTestMesher();
        int hostStaircase = 0;
        EdgeMeshingOptions o;
        o.elementSize *= scale;
        o.minLength *= scale;
        ASSERT_TRUE(loadAndMeshEdges(edgeMeshingStaircase(hostStaircase).scaled(scale), o)) << scale;
        ASSERT_EQ(mesher.getEdgeSubEdges().at(meshEdgeId(hostStaircase)), (std::vector<int>{-1, -2, -3})) << scale;
        std::vector<std::vector<double>> fractions;
        std::vector<int> pieces{-1, -2, -3};
        for (int e : mesher.getEdgeIds())
            if (mesher.getEdgeSubEdges().count(e) == 0)
                pieces.push_back(e);
        for (int id : pieces) {
            ASSERT_TRUE(mesher.meshEdgeNodes(id)) << scale << " " << id;
            std::vector<double> f;
            for (int node : mesher.getEdgeNodes().at(id))
                f.push_back(mesher.getNodes().at(node).uv[0]);
            fractions.push_back(f);
        }
        if (reference.empty()) {
            reference = fractions;
            continue;
        }
        ASSERT_EQ(fractions.size(), reference.size());
        for (size_t i = 0; i < fractions.size(); ++i) {
            ASSERT_EQ(fractions[i].size(), reference[i].size()) << "scale " << scale << " piece " << i;
            for (size_t k = 0; k < fractions[i].size(); ++k)
                EXPECT_NEAR(fractions[i][k], reference[i][k], 1e-9) << "scale " << scale << " piece " << i;
        }
    }
}

TEST_F(BGEdgeMeshing, OptionsWithoutSizesGiveUpInsteadOfFloodingNodes)
{
    struct Case {
        const char* name;
        double elementSize, minLength;
    };
    // No size at all would ask for billions of nodes per edge; sizes that
    // are not numbers for none.  Either way the edge stage ends, and every
    // edge either has a bounded node list or none.
    const Case cases[] = {{"zero sizes", 0.0, 0.0}, {"no number", std::nan(""), std::nan("")},
                          {"zero element size", 0.0, 0.05}};
    for (const Case& c : cases) {
        restart();
        mesher = BGEdgeTestMesher();
        int hostStaircase = 0;
        EdgeMeshingOptions o;
        o.elementSize = c.elementSize;
        o.minLength = c.minLength;
        loadAndMeshEdges(edgeMeshingStaircase(hostStaircase), o);
        for (int e : mesher.getEdgeIds()) {
            if (mesher.meshEdgeNodes(e))
                EXPECT_LE(mesher.getEdgeNodes().at(e).size(), 10000u) << c.name;
        }
    }
}
