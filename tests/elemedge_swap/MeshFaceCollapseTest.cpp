// Collapse and planar swap on a face mesh whose nodes lie on the vertices,
// edges and inside of the face: the geometry decides what may merge.
#include <string>
#include <vector>

#include "CUtilElementEdge.h"
#include "SwapFixture.h"
#include "TriangleMeshTestBase.h"
#include "qorNodeLocation.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;

// The unit square (vertices 0..3 at its corners, edges from corner k to k+1)
// with node P on the bottom edge and node Q on the right edge:
// triangles (P, v1, Q), (P, Q, v2), (v0, P, v2), (v0, v2, v3).
enum { V0, V1, V2, V3, P, Q };

Mesh squareWithEdgeNodes()
{
    Mesh m;
    m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    const int face = m.model.faces().front().id;
    const auto& vertices = m.model.vertices();
    const qorhost::Point3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k)
        m.addNode(corners[k], Mesh::On::Vertex, vertices[static_cast<size_t>(k)].id, {face});
    const auto& loop = m.model.face(face)->loops.front();
    m.addNode({0.5, 0, 0}, Mesh::On::Edge, loop.edges[0], {face});
    m.addNode({1, 0.5, 0}, Mesh::On::Edge, loop.edges[1], {face});
    m.addTria(face, P, V1, Q);
    m.addTria(face, P, Q, V2);
    m.addTria(face, V0, P, V2);
    m.addTria(face, V0, V2, V3);
    return m;
}

}  // namespace

class MeshFaceCollapseTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    void TearDown() override
    {
        ReportCaptureTest::TearDown();
        CFemFactory::deleteInstance();
    }
};

TEST_F(MeshFaceCollapseTest, GeometryRefusesMergingAcrossVerticesAndEdges)
{
    ASSERT_TRUE(build(squareWithEdgeNodes()));
    struct Case {
        int a, b;
        const char* reason;
    };
    const Case cases[] = {
        {V0, V2, "nodes associated to different geometrical vertices"},
        {P, Q, "nodes associated to different geometrical edges"},
        {P, V2, "vertex does not bound the edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        IElementEdge* edge = edgeBetween(c.a, c.b);
        ASSERT_NE(edge, nullptr);
        std::vector<IElementEdge*> out;
        EXPECT_EQ(CUtilElementEdge::collapseElementEdge(edge, node(c.a), out), 1);
        EXPECT_TRUE(out.empty());
        INode* ends[2] = {};
        edge->getEndNodes(ends);
        const std::string line = " \t .... element Edge Nodes : " + std::to_string(ends[0]->queryId()) + ", " +
                                 std::to_string(ends[1]->queryId()) + " - NOT COLLAPSIBLE - " + c.reason + " \n\n";
        EXPECT_NE(channel1().find(line), std::string::npos);
    }
    EXPECT_EQ(face(mesh.model.faces().front().id)->queryNumElements(), 4);
}

TEST_F(MeshFaceCollapseTest, PlanarSwapNeedsAnOppositeNodeInsideTheFace)
{
    ASSERT_TRUE(build(squareWithEdgeNodes()));
    IMeshFace* square = face(mesh.model.faces().front().id);
    // Opposite nodes v1 and v2 (vertices), then P (edge) and v3 (vertex).
    EXPECT_FALSE(CUtilElementEdge::isSwapAcceptableIn2D(edgeBetween(P, Q), square));
    EXPECT_FALSE(CUtilElementEdge::isSwapAcceptableIn2D(edgeBetween(V0, V2), square));
}

TEST_F(MeshFaceCollapseTest, SwapOnAFaceMakesTheNewTrianglesOnIt)
{
    // Two thin triangles inside the square along a long diagonal A-B.
    Mesh m = squareWithEdgeNodes();
    m.trias.clear();
    const int id = m.model.faces().front().id;
    const int A = m.addNode({0.2, 0.5, 0}, Mesh::On::Face, id, {id});
    const int B = m.addNode({0.8, 0.5, 0}, Mesh::On::Face, id, {id});
    const int C = m.addNode({0.5, 0.6, 0}, Mesh::On::Face, id, {id});
    const int D = m.addNode({0.5, 0.4, 0}, Mesh::On::Face, id, {id});
    m.addTria(id, A, B, C);
    m.addTria(id, B, A, D);
    ASSERT_TRUE(build(m));
    IMeshFace* square = face(id);
    IElement* created[2] = {};
    std::vector<IElement*> removed;
    ASSERT_EQ(CUtilElementEdge::swapElementEdge3D(edgeBetween(A, B), square, created, removed, false), 0);
    ASSERT_NE(created[0], nullptr);
    ASSERT_NE(created[1], nullptr);
    EXPECT_EQ(created[0]->queryOwner(), dynamic_cast<IMeshGeometry*>(square));
    EXPECT_EQ(created[1]->queryOwner(), dynamic_cast<IMeshGeometry*>(square));
    std::vector<IElement*> onFace;
    square->getElementVector(onFace);
    EXPECT_EQ(onFace, (std::vector<IElement*>{created[0], created[1]}));
    EXPECT_EQ(edgeBetween(A, B), nullptr);
    EXPECT_NE(edgeBetween(C, D), nullptr);
}

TEST_F(MeshFaceCollapseTest, BridgingSwapRefusesAnEdgeWhoseEndsBothSitOnTheSeam)
{
    ASSERT_TRUE(build(Mesh::periodicCylinderSide(6)));
    IMeshFace* side = face(mesh.model.faces().front().id);
    // Column 0 lies on the seam: its bottom and middle nodes both have clones.
    IElementEdge* seamEdge = edgeBetween(0, 6);
    ASSERT_NE(seamEdge, nullptr);
    ASSERT_NE(node(0)->querySlaveScarNode(), nullptr);
    ASSERT_NE(node(6)->querySlaveScarNode(), nullptr);
    ASSERT_EQ(countElementsOfElementEdge(seamEdge), 2);
    EXPECT_EQ(CUtilElementEdge::stableSwapBridgingEdge(side, seamEdge, 0), 1);
    EXPECT_EQ(countElementsOfElementEdge(edgeBetween(0, 6)), 2);
    EXPECT_EQ(side->queryNumElements(), 24);
}
