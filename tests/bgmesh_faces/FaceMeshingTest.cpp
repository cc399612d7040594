// Faces of the reference host triangulated in their parameter planes by the
// background mesher: boundary nodes with their parameter points per face,
// the triangulator's switches, interior nodes mapped back through the
// face's triangle map, holes, seam chains, and the faces that must fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BGFaceFixture.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorBGFaceMeshing.h"

namespace {

using qorhost::ReferenceGeometry;

constexpr double kBGFacePi = 3.14159265358979323846;
constexpr double kBGTwentyDegrees = 20.0 * kBGFacePi / 180.0;

// What one meshed face looks like in its parameter plane.
struct BGFacePlane {
    std::map<int, qorBGUV> uv;                 // every node of its triangles
    std::vector<std::array<int, 3>> triangles;  // node ids
    double area = 0.0;                          // sum of signed (u,v) areas
    double smallestArea = 0.0;
};

double bgTwiceArea(const qorBGUV& a, const qorBGUV& b, const qorBGUV& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Smallest corner angle of a (u,v) triangle, radians.
double bgSmallestAngle(const qorBGUV& a, const qorBGUV& b, const qorBGUV& c)
{
    const qorBGUV* p[3] = {&a, &b, &c};
    double smallest = kBGFacePi;
    for (int k = 0; k < 3; ++k) {
        const qorBGUV& o = *p[k];
        const qorBGUV& x = *p[(k + 1) % 3];
        const qorBGUV& y = *p[(k + 2) % 3];
        const double ux = x[0] - o[0], uy = x[1] - o[1], vx = y[0] - o[0], vy = y[1] - o[1];
        const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
        smallest = std::min(smallest, std::acos(std::max(-1.0, std::min(1.0, cosine))));
    }
    return smallest;
}

// The face's triangles with the parameter points that the face mesh reads
// back: boundary nodes from the face record, interior nodes their own.
BGFacePlane bgPlaneOf(const BGFaceStageMesher& m, int faceId)
{
    BGFacePlane plane;
    std::vector<int> nodeIds, triangleIds;
    std::vector<std::array<int, 3>> triangles;
    std::vector<qorBGUV> uvs;
    EXPECT_TRUE(m.getFaceMesh(faceId, nodeIds, triangleIds, &triangles, &uvs, nullptr));
    for (size_t i = 0; i < nodeIds.size(); ++i)
        plane.uv[nodeIds[i]] = uvs[i];
    plane.triangles = triangles;
    plane.smallestArea = 1e300;
    for (const std::array<int, 3>& t : triangles) {
        const double a = bgTwiceArea(plane.uv.at(t[0]), plane.uv.at(t[1]), plane.uv.at(t[2])) / 2.0;
        plane.area += a;
        plane.smallestArea = std::min(plane.smallestArea, a);
    }
    return plane;
}

// Every node of the face mesh sits where the face's triangle map puts its
// parameter point.
void bgExpectNodesOnTheirFace(const BGFaceStageMesher& m, int faceId, ITriangleMap* map, double tolerance)
{
    std::vector<int> nodeIds, triangleIds;
    std::vector<qorBGUV> uvs;
    std::vector<qorBGPoint> points;
    ASSERT_TRUE(m.getFaceMesh(faceId, nodeIds, triangleIds, nullptr, &uvs, &points));
    for (size_t i = 0; i < nodeIds.size(); ++i) {
        double at[3] = {0.0, 0.0, 0.0};
        map->Interpolate2d(uvs[i][0], uvs[i][1], 1, at, 0);
        const double d = std::hypot(std::hypot(at[0] - points[i][0], at[1] - points[i][1]), at[2] - points[i][2]);
        EXPECT_LT(d, tolerance) << "face " << faceId << " node " << nodeIds[i];
    }
}

// The sides of the face's triangles that only one triangle has.
std::set<std::pair<int, int>> bgOpenSides(const BGFacePlane& plane)
{
    std::map<std::pair<int, int>, int> uses;
    for (const std::array<int, 3>& t : plane.triangles)
        for (int k = 0; k < 3; ++k)
            ++uses[std::minmax(t[k], t[(k + 1) % 3])];
    std::set<std::pair<int, int>> open;
    for (const auto& u : uses)
        if (u.second == 1)
            open.insert(u.first);
    return open;
}

bool bgHasSide(const BGFacePlane& plane, int a, int b)
{
    for (const std::array<int, 3>& t : plane.triangles)
        for (int k = 0; k < 3; ++k)
            if (std::minmax(t[k], t[(k + 1) % 3]) == std::minmax(a, b))
                return true;
    return false;
}

}  // namespace

TEST(BGFaceSwitches, SwitchTextFollowsTheOptions)
{
    const double pi = kBGFacePi;
    struct Case {
        const char* name;
        bool interior;
        double angle, size, uvArea, area;
        const char* text;
    } cases[] = {
        {"interior nodes off", false, kBGTwentyDegrees, 0.5, 6.0, 6.0, "YYpzB"},
        {"angle and area", true, kBGTwentyDegrees, 0.5, 6.0, 6.0, "q20.000000000000a0.125000000000YYpzB"},
        {"angle 0: area only", true, 0.0, 0.5, 6.0, 6.0, "a0.125000000000YYpzB"},
        {"size 0: angle only", true, pi / 6.0, 0.0, 6.0, 6.0, "q30.000000000000YYpzB"},
        {"parameters twice the model's", true, 0.0, 0.5, 12.0, 6.0, "a0.500000000000YYpzB"},
        {"parameters a tenth of the model's", true, 0.0, 1.0, 1.0, 10.0, "a0.005000000000YYpzB"},
        {"negative angle", true, -0.1, 0.0, 1.0, 1.0, "YYpzB"},
        {"sizes that are not numbers", true, std::nan(""), std::nan(""), 1.0, 1.0, "YYpzB"},
        {"an unbounded area limit", true, 0.0, 1e200, 1.0, 1.0, "YYpzB"},
        {"a model area of 0", true, 0.0, 0.5, 1.0, 0.0, "YYpzB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qorBGTriangulatorSwitches(c.interior, c.angle, c.size, c.uvArea, c.area), c.text);
    }
}

class BGFaceMeshing : public BGFaceTest {};

// The box's six faces: every face triangulated counter-clockwise over its
// whole parameter area, its nodes placed on the face, interior triangles
// above the minimum angle, and no face meshed twice.
TEST_F(BGFaceMeshing, BoxFacesCoverTheirParameterAreaWithNodesOnTheFace)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::boxVolume());
    BGFaceStageMesher m;
    prepare(m, ids, true, kBGTwentyDegrees);
    ASSERT_TRUE(m.meshFaces());
    for (size_t f = 0; f < ids.size(); ++f) {
        SCOPED_TRACE(ids[f]);
        ITriangleMap* map = faces[f]->getTriangleMap();
        double uvArea = 0.0;
        map->Compute2DArea(&uvArea);
        int interior = 0, triangles = 0;
        ASSERT_TRUE(m.getFaceMeshCounts(ids[f], &interior, &triangles));
        EXPECT_GT(interior, 0);
        const BGFacePlane plane = bgPlaneOf(m, ids[f]);
        EXPECT_EQ(plane.triangles.size(), static_cast<size_t>(triangles));
        EXPECT_NEAR(plane.area, uvArea, 1e-9 * uvArea);
        EXPECT_GT(plane.smallestArea, 0.0);
        bgExpectNodesOnTheirFace(m, ids[f], map, 1e-9);
        // Interior nodes: kind 5, made for this face, placed through the map.
        for (int n : m.m_faceNodes.at(ids[f])) {
            const qorBGNode& node = m.getNodes().at(n);
            EXPECT_EQ(node.kind, QOR_BG_FACE_NODE);
            EXPECT_EQ(node.sourceId, ids[f]);
            EXPECT_EQ(node.faceId, -1);
        }
        // Open sides are boundary segments: both ends are boundary nodes.
        const std::set<std::pair<int, int>> open = bgOpenSides(plane);
        std::set<int> boundary;
        for (const auto& s : open) {
            EXPECT_NE(m.getNodes().at(s.first).kind, QOR_BG_FACE_NODE);
            EXPECT_NE(m.getNodes().at(s.second).kind, QOR_BG_FACE_NODE);
            boundary.insert(s.first);
            boundary.insert(s.second);
        }
        // The triangulator's angle bound holds away from the boundary.
        for (const std::array<int, 3>& t : plane.triangles) {
            if (open.count(std::minmax(t[0], t[1])) || open.count(std::minmax(t[1], t[2])) ||
                open.count(std::minmax(t[2], t[0])))
                continue;
            EXPECT_GE(bgSmallestAngle(plane.uv.at(t[0]), plane.uv.at(t[1]), plane.uv.at(t[2])),
                      kBGTwentyDegrees - 1e-9);
        }
        for (const qorBGTriangle* tri : {&m.getTriangles().at(m.m_faceTriangles.at(ids[f]).front())}) {
            EXPECT_EQ(tri->kind, QOR_BG_FACE_NODE);
            EXPECT_EQ(tri->faceId, ids[f]);
        }
        // Meshed once only.
        const int nodesBefore = static_cast<int>(m.getNodes().size());
        EXPECT_FALSE(m.meshFace(ids[f]));
        EXPECT_EQ(static_cast<int>(m.getNodes().size()), nodesBefore);
    }
}

// Without interior nodes the triangulation uses the boundary nodes only:
// a face bounded by n nodes gets n - 2 triangles and no interior node.
TEST_F(BGFaceMeshing, WithoutInteriorNodesOnlyBoundaryNodesAreTriangulated)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::boxVolume());
    BGFaceStageMesher m;
    prepare(m, ids, false, kBGTwentyDegrees);
    ASSERT_TRUE(m.meshFaces());
    for (int id : ids) {
        SCOPED_TRACE(id);
        int interior = -1, triangles = 0;
        ASSERT_TRUE(m.getFaceMeshCounts(id, &interior, &triangles));
        EXPECT_EQ(interior, 0);
        std::vector<int> vertices, edges;
        ASSERT_TRUE(m.getFaceBoundaryIds(id, vertices, edges));
        size_t boundary = vertices.size();
        for (int e : edges)
            boundary += m.m_edgeNodes.at(e).size();
        EXPECT_EQ(static_cast<size_t>(triangles), boundary - 2);
        EXPECT_GT(bgPlaneOf(m, id).smallestArea, 0.0);
    }
}

// The plate with a circular hole: two polygons, the hole outside every
// triangle.  With and without interior nodes, at three scales (the
// library's own loading of the host's faces takes seconds from 1e3 up).
TEST_F(BGFaceMeshing, PlateWithAHoleLeavesTheHoleEmpty)
{
    struct Case {
        bool interior;
        double scale;
    } cases[] = {{false, 1.0}, {true, 1.0}, {true, 1e-4}, {true, 1e2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SCOPED_TRACE(c.interior);
        TearDown();
        const std::vector<int> ids = loadModel(ReferenceGeometry::plateWithCircularHole().scaled(c.scale));
        BGFaceStageMesher m;
        ASSERT_TRUE(m.loadFaces(ids));
        ASSERT_TRUE(m.meshEdges(0.5 * c.scale, 0.05 * c.scale, 0.3, 1.2, false, -1.0, c.interior, kBGTwentyDegrees,
                                false));
        ASSERT_TRUE(m.meshFaces());
        const BGFacePlane plane = bgPlaneOf(m, ids[0]);
        EXPECT_GT(plane.smallestArea, 0.0);
        // The area between the square and the hole's polygon of edge nodes.
        std::vector<int> chain;
        const qorBGFaceMesh& rec = m.record(ids[0]);
        int circle = 0;
        for (const auto& e : rec.m_edges)
            if (e.second.startVertexId == e.second.endVertexId)
                circle = e.first;
        ASSERT_NE(circle, 0);
        ASSERT_TRUE(m.getEdgeNodeChain(circle, ids[0], chain));
        double hole = 0.0;
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            const qorBGUV& a = plane.uv.at(chain[i]);
            const qorBGUV& b = plane.uv.at(chain[i + 1]);
            hole += (a[0] * b[1] - b[0] * a[1]) / 2.0;
        }
        const double square = 100.0 * c.scale * c.scale;
        EXPECT_NEAR(plane.area, square - std::fabs(hole), 1e-9 * square);
        if (!c.interior)
            EXPECT_TRUE(m.m_faceNodes.at(ids[0]).empty());
        else
            EXPECT_FALSE(m.m_faceNodes.at(ids[0]).empty());
        bgExpectNodesOnTheirFace(m, ids[0], faces[0]->getTriangleMap(), 1e-9 * c.scale);
    }
}

// A cylinder side whose seam sides share nodes, laid on an annulus: the
// loop is cut into the two circles, the seam is a chain of constrained
// segments between them, and the side is covered between the circles.
TEST_F(BGFaceMeshing, SharedSeamBecomesAConstrainedChainAcrossTheAnnulus)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::cylinderSide());
    shareSeamNodes(faces[0], true);
    for (bool interior : {false, true}) {
        SCOPED_TRACE(interior);
        BGFaceStageMesher m;
        prepare(m, ids, interior, kBGTwentyDegrees);
        ASSERT_TRUE(m.meshFaces());
        const qorBGFaceMesh& rec = m.record(ids[0]);
        const std::vector<int> seams = rec.getSharedSeamEdges();
        ASSERT_EQ(seams.size(), 1u);
        std::vector<int> chain;
        ASSERT_TRUE(m.getEdgeNodeChain(seams[0], ids[0], chain));
        ASSERT_GE(chain.size(), 3u);
        const BGFacePlane plane = bgPlaneOf(m, ids[0]);
        EXPECT_GT(plane.smallestArea, 0.0);
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            EXPECT_TRUE(bgHasSide(plane, chain[i], chain[i + 1])) << i;
        // Every seam segment has a triangle on each side: the seam is no
        // boundary of the triangulation.
        const std::set<std::pair<int, int>> open = bgOpenSides(plane);
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            EXPECT_FALSE(open.count(std::minmax(chain[i], chain[i + 1])));
        // Covered between the two boundary polygons: the parameter area of
        // the triangles is the outer polygon's less the inner one's.
        std::vector<double> circles;
        for (const auto& e : rec.m_edges) {
            if (e.second.status != 0)
                continue;
            std::vector<int> circle;
            ASSERT_TRUE(m.getEdgeNodeChain(e.first, ids[0], circle));
            double a = 0.0;
            for (size_t i = 0; i + 1 < circle.size(); ++i) {
                const qorBGUV& p = plane.uv.at(circle[i]);
                const qorBGUV& q = plane.uv.at(circle[i + 1]);
                a += (p[0] * q[1] - q[0] * p[1]) / 2.0;
            }
            circles.push_back(std::fabs(a));
        }
        ASSERT_EQ(circles.size(), 2u);
        const double outer = std::max(circles[0], circles[1]), inner = std::min(circles[0], circles[1]);
        EXPECT_NEAR(plane.area, outer - inner, 1e-9 * outer);
        bgExpectNodesOnTheirFace(m, ids[0], faces[0]->getTriangleMap(), 1e-6);
    }
}

// A clockwise or flat parameter plane fails the face before any polygon:
// no triangle, no interior node, nothing recorded for the face.
TEST_F(BGFaceMeshing, ClockwiseOrZeroAreaParameterPlaneFails)
{
    for (int flat = 0; flat < 2; ++flat) {
        SCOPED_TRACE(flat);
        TearDown();
        const std::vector<int> ids = loadModel(ReferenceGeometry::unitSquare());
        if (flat)
            collapseParameters(faces[0]);
        else
            mirrorParameters(faces[0]);
        BGFaceStageMesher m;
        prepare(m, ids, true, kBGTwentyDegrees);
        ASSERT_TRUE(m.createFaceBoundaryNodes(ids[0]));
        const size_t nodes = m.getNodes().size();
        EXPECT_FALSE(m.meshFace(ids[0]));
        EXPECT_FALSE(m.meshFaces());
        EXPECT_EQ(m.getNodes().size(), nodes);
        EXPECT_TRUE(m.getTriangles().empty());
        EXPECT_FALSE(m.getFaceMeshCounts(ids[0]));
    }
}

// Vertex nodes: one per vertex, made once, at the vertex's node.
TEST_F(BGFaceMeshing, VertexNodesAreMadeOnceAtTheVertex)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::boxVolume());
    BGFaceStageMesher m;
    ASSERT_TRUE(m.loadFaces(ids));
    const int v = m.getVertexIds().front();
    ASSERT_TRUE(m.createVertexNode(v));
    const int node = m.getVertexNode(v);
    ASSERT_EQ(node, 1);
    const qorBGNode& rec = m.getNodes().at(node);
    EXPECT_EQ(rec.kind, QOR_BG_VERTEX_NODE);
    EXPECT_EQ(rec.sourceId, v);
    EXPECT_EQ(rec.faceId, -1);
    EXPECT_EQ(rec.uv, (qorBGUV{0.0, 0.0}));
    double xyz[3] = {0.0, 0.0, 0.0};
    CFeWorkSpace::getInstance()->findMeshVertex(v)->queryNode()->queryCoordinates(xyz);
    EXPECT_EQ(rec.point, (qorBGPoint{xyz[0], xyz[1], xyz[2]}));
    ASSERT_TRUE(m.createVertexNode(v));
    EXPECT_EQ(m.getNodes().size(), 1u);
    // Unknown vertices, and a negative id that is no break vertex.
    EXPECT_FALSE(m.createVertexNode(m.getVertexIds().back() + 1000));
    EXPECT_FALSE(m.createVertexNode(-7));
    EXPECT_EQ(m.getNodes().size(), 1u);
}

namespace {

// Two planar faces on either side of one polyline edge with three sharp
// corners, (0,0) (1.5,0) (2,1) (2.5,0) (4,0): a 4 x 4 square above it, a
// 4 x 2 rectangle below it that walks it backwards.
ReferenceGeometry bgNotchedFaces()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(4, 0, 0), c = g.addVertex(4, 4, 0), d = g.addVertex(0, 4, 0),
              e = g.addVertex(0, -2, 0), f = g.addVertex(4, -2, 0);
    const int notch = g.addPolyline(a, b, {{1.5, 0, 0}, {2, 1, 0}, {2.5, 0, 0}});
    const int bc = g.addLine(b, c, 4), cd = g.addLine(c, d, 4), da = g.addLine(d, a, 4);
    const int ef = g.addLine(e, f, 4), fb = g.addLine(f, b, 2), ae = g.addLine(a, e, 2);
    g.addPlanarFace({{{notch, 1}, {bc, 1}, {cd, 1}, {da, 1}}});
    g.addPlanarFace({{{ef, 1}, {fb, 1}, {notch, -1}, {ae, 1}}});
    return g;
}

}  // namespace

// An edge split at its corners into sub-edges: both faces that use it get
// its break vertex nodes between the sub-edges' nodes, walked forwards by
// one face and backwards by the other, and are covered exactly.
TEST_F(BGFaceMeshing, EdgeSplitAtCornersBoundsBothFaces)
{
    const std::vector<int> ids = loadModel(bgNotchedFaces());
    BGFaceStageMesher m;
    ASSERT_TRUE(m.loadFaces(ids));
    ASSERT_TRUE(m.meshEdges(0.5, 0.05, 0.3, 1.2, true, 0.6, true, kBGTwentyDegrees, false));
    ASSERT_EQ(m.m_edgeSubEdges.size(), 1u);
    const int edge = m.m_edgeSubEdges.begin()->first;
    const std::vector<int> subs = m.m_edgeSubEdges.begin()->second;
    ASSERT_EQ(subs.size(), 4u);
    ASSERT_TRUE(m.meshFaces());

    // The chain along the edge: its vertices, the break vertices between
    // the sub-edges, the sub-edges' nodes.
    std::vector<int> chain;
    ASSERT_TRUE(m.getEdgeNodeChain(edge, ids[0], chain));
    std::vector<int> breaks;
    for (int n : chain)
        if (m.getNodes().at(n).kind == QOR_BG_VERTEX_NODE && m.getNodes().at(n).sourceId < 0)
            breaks.push_back(m.getNodes().at(n).sourceId);
    EXPECT_EQ(breaks, (std::vector<int>{-1, -2, -3}));

    const double areas[2] = {15.5, 8.5};
    for (size_t f = 0; f < ids.size(); ++f) {
        SCOPED_TRACE(f);
        const BGFacePlane plane = bgPlaneOf(m, ids[f]);
        EXPECT_NEAR(plane.area, areas[f], 1e-9);
        EXPECT_GT(plane.smallestArea, 0.0);
        // The chain is boundary on both faces.
        const std::set<std::pair<int, int>> open = bgOpenSides(plane);
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            EXPECT_TRUE(open.count(std::minmax(chain[i], chain[i + 1]))) << i;
        bgExpectNodesOnTheirFace(m, ids[f], faces[f]->getTriangleMap(), 1e-9);
    }
}

// A cylinder side cut open along its seam (statuses 1 and 3): the second
// side's nodes are copies of the first side's at the same points, the seam
// vertices have nodes of their own, and the face's one polygon runs along
// both sides and covers the whole unrolled side.
TEST_F(BGFaceMeshing, CutSeamIsOnePolygonAlongBothSides)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::cylinderSide());
    BGFaceStageMesher m;
    prepare(m, ids, true, kBGTwentyDegrees);
    const qorBGFaceMesh& rec = m.record(ids[0]);
    const std::vector<int> seconds = rec.getSeamSecondSides(false);
    ASSERT_EQ(seconds.size(), 1u);
    int first = 0, orientation = 0;
    ASSERT_TRUE(rec.getSeamPartner(seconds[0], first, orientation));
    ASSERT_EQ(rec.getEdgeStatus(first), 1);
    ASSERT_EQ(rec.getSeamVertexIds(), (std::vector<int>{-2, -1}));
    ASSERT_TRUE(m.meshFaces());

    // Copies: same points as the first side's nodes, in the same order,
    // made for this face.
    const std::vector<int>& own = m.m_edgeNodes.at(first);
    const std::vector<int>& copies = m.m_edgeNodes.at(seconds[0]);
    ASSERT_EQ(copies.size(), own.size());
    ASSERT_FALSE(own.empty());
    for (size_t i = 0; i < own.size(); ++i) {
        const qorBGNode& c = m.getNodes().at(copies[i]);
        EXPECT_EQ(c.point, m.getNodes().at(orientation > 0 ? own[i] : own[own.size() - 1 - i]).point);
        EXPECT_EQ(c.faceId, ids[0]);
        EXPECT_EQ(c.sourceId, first);
    }
    for (int v : {-2, -1})
        EXPECT_EQ(m.getNodes().at(m.getVertexNode(v)).faceId, ids[0]);

    // The two sides sit at u = 0 and u = 2 pi r on the face.
    qorBGUV a{}, b{};
    ASSERT_TRUE(rec.getNodeUV(own[0], a));
    ASSERT_TRUE(rec.getNodeUV(copies[orientation > 0 ? 0 : copies.size() - 1], b));
    const double seamGap = std::fabs(rec.getEdgeUVs(seconds[0]).front()[0] - rec.getEdgeUVs(first).front()[0]);
    EXPECT_GT(seamGap, 6.0);
    EXPECT_NEAR(std::fabs(a[0] - b[0]), seamGap, 1e-9);
    EXPECT_NEAR(a[1], b[1], 1e-9);

    double uvArea = 0.0;
    faces[0]->getTriangleMap()->Compute2DArea(&uvArea);
    const BGFacePlane plane = bgPlaneOf(m, ids[0]);
    EXPECT_GT(plane.smallestArea, 0.0);
    EXPECT_NEAR(plane.area, uvArea, 1e-9 * uvArea);
    bgExpectNodesOnTheirFace(m, ids[0], faces[0]->getTriangleMap(), 1e-9);
}

// Polygons that touch or cross in the parameter plane fail the face before
// triangulation: the plate with a square hole, one vertex node given a
// parameter point of the test's choosing first (the first value stays).
TEST_F(BGFaceMeshing, PolygonsThatTouchOrCrossFailTheFace)
{
    // Each case moves the loop's first vertex to centre + f (corner - centre),
    // the centre being that of the plate, (5, 5).
    struct Case {
        const char* name;
        int loop;  // 0 outer, 1 hole
        double f;
        bool meshes;
    } cases[] = {
        {"untouched", 1, 1.0, true},
        {"hole corner moved towards the outer side", 1, 1.5, true},
        {"hole corner on the outer side", 1, 2.5, false},
        {"hole corner beyond the outer side", 1, 3.0, false},
        {"outer corner moved outwards", 0, 1.1, true},
        {"outer corner across the plate", 0, -1.2, false},
        {"outer corner onto the hole's corner", 0, 0.4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        const std::vector<int> ids = loadModel(ReferenceGeometry::squarePlateWithSquareHole());
        BGFaceStageMesher m;
        prepare(m, ids, true, kBGTwentyDegrees);
        ASSERT_TRUE(m.createFaceBoundaryNodes(ids[0]));
        std::vector<std::vector<int>> starts;
        std::vector<std::vector<qorBGEdgeUse>> uses;
        ASSERT_TRUE(m.getFaceLoops(ids[0], starts, uses));
        ASSERT_EQ(starts.size(), 2u);
        // The hole is the loop of the smaller square.
        const qorBGFaceMesh& rec = m.record(ids[0]);
        const qorBGUV& at0 = rec.getEdgeUVs(uses[0][0].edgeId).front();  // either end will do
        const size_t hole = std::max(std::fabs(at0[0] - 5.0), std::fabs(at0[1] - 5.0)) < 3.0 ? 0 : 1;
        const size_t loop = c.loop == 1 ? hole : 1 - hole;
        const int node = m.getVertexNode(starts[loop][0]);
        // The corner's own parameter point: where the loop's first use
        // starts on its edge.
        const qorBGEdgeUse& use = uses[loop][0];
        const std::vector<qorBGUV>& along = rec.getEdgeUVs(use.edgeId);
        const qorBGUV corner = use.sense >= 1 ? along.front() : along.back();
        const qorBGUV moved{5.0 + c.f * (corner[0] - 5.0), 5.0 + c.f * (corner[1] - 5.0)};
        m.record(ids[0]).setNodeUV(node, moved);
        const size_t nodes = m.getNodes().size();
        EXPECT_EQ(m.meshFace(ids[0]), c.meshes);
        EXPECT_EQ(m.getFaceMeshCounts(ids[0]), c.meshes);
        if (!c.meshes) {
            EXPECT_EQ(m.getNodes().size(), nodes);
            EXPECT_TRUE(m.getTriangles().empty());
        }
    }
}
