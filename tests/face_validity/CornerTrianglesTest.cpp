// Duplicate corner triangles swapped away, and the edge meshes of faces whose
// meshing failed.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "FaceValidityFixture.h"

namespace {

// The unit square (vertices 101..104 at its corners, nodes 0..3 on them) with
// the corner triangle (0, 1, 3) and its neighbour (3, 1, 4) across the
// diagonal from node 1 to node 3.  Node 4 lies inside at `point`, with
// (u, v) `uv`.
qorhost::ReferenceTriangleMesh cornerPair(const qorhost::Point3& point, const std::array<double, 2>& uv,
                                          bool apexOnCorner2)
{
    qorhost::ReferenceTriangleMesh m;
    m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    const int face = m.model.faces().front().id;
    const qorhost::Point3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k)
        m.addNode(corners[k], qorhost::ReferenceTriangleMesh::On::Vertex, m.model.vertices()[static_cast<size_t>(k)].id,
                  {face});
    const int apex = m.addNode(point, qorhost::ReferenceTriangleMesh::On::Face, face, {face});
    m.nodes[static_cast<size_t>(apex)].uv = {{face, uv}};
    m.addTria(face, 0, 1, 3);
    m.addTria(face, 3, 1, apexOnCorner2 ? 2 : apex);
    return m;
}

}  // namespace

class CornerTrianglesTest : public FaceMeshTest {
protected:
    std::string keyNodes(int a, int b)
    {
        INode* ends[2] = {};
        edgeBetween(a, b)->getEndNodes(ends);
        return std::to_string(ends[0]->queryLabel()) + "  " + std::to_string(ends[1]->queryLabel());
    }
};

TEST_F(CornerTrianglesTest, AFoldedBackNeighbourIsSwappedAway)
{
    // In space the neighbour folds back over the corner triangle; in (u, v)
    // the two make a convex quadrilateral whose other diagonal is taken.
    ASSERT_TRUE(build(cornerPair({0.3, 0.3, 0.0}, {0.8, 0.8}, false)));
    IMeshFace* f = theFace();
    IElement* neighbourBefore = tria(1);
    const std::string keys = keyNodes(1, 3);
    IElement* neighbour = nullptr;
    EXPECT_EQ(CUtilMeshFace::removeDuplicateCornerTriangle(f, tria(0), &neighbour), 0);
    EXPECT_EQ(neighbour, neighbourBefore);
    EXPECT_TRUE(has(channel1(), "CUtilMeshFace::removeDuplicateCornerTriangle : Bridging element edge to swap with Key "
                                "nodes  " + keys + "  \n"));
    EXPECT_EQ(f->queryNumElements(), 2);
    EXPECT_EQ(edgeBetween(1, 3), nullptr);
    EXPECT_NE(edgeBetween(0, 4), nullptr);
}

TEST_F(CornerTrianglesTest, ACoplanarNeighbourIsRefused)
{
    ASSERT_TRUE(build(cornerPair({0.8, 0.8, 0.0}, {0.8, 0.8}, true)));
    IMeshFace* f = theFace();
    const std::string keys = keyNodes(1, 3);
    IElement* neighbour = tria(1);
    EXPECT_EQ(CUtilMeshFace::removeDuplicateCornerTriangle(f, tria(0), &neighbour), 1);
    EXPECT_EQ(neighbour, nullptr);
    const std::string line = "  FAILED Dup. Elem. Id " + std::to_string(tria(0)->queryId()) + " Face " +
                             std::to_string(f->queryAppId()) + " : Bridging element edge to swap with Key nodes  " +
                             keys + " has (adj. tris) dUnitNormalsDotProduct = 1 \n";
    EXPECT_TRUE(has(channel1(), line));
    EXPECT_EQ(f->queryNumElements(), 2);
    EXPECT_NE(edgeBetween(1, 3), nullptr);
}

TEST_F(CornerTrianglesTest, ASwapRefusedInTheParameterPlaneLeavesBothTriangles)
{
    // Folded back in space; in (u, v) the apex lies beyond corner 3, where
    // the quadrilateral of the two triangles turns inwards: no swap.
    ASSERT_TRUE(build(cornerPair({0.3, 0.3, 0.0}, {-0.2, 1.5}, false)));
    IMeshFace* f = theFace();
    IElement* neighbour = tria(1);
    EXPECT_EQ(CUtilMeshFace::removeDuplicateCornerTriangle(f, tria(0), &neighbour), 1);
    EXPECT_EQ(neighbour, nullptr);
    EXPECT_TRUE(has(channel1(), "  : Face " + std::to_string(f->queryAppId()) +
                                    " has remaing bridging element edges at duplicate corner tris to swap \n"));
    EXPECT_EQ(f->queryNumElements(), 2);
    EXPECT_NE(edgeBetween(1, 3), nullptr);
}

TEST_F(CornerTrianglesTest, OnlyCornerTrianglesAreOffered)
{
    struct Case {
        const char* name;
        std::function<Mesh()> mesh;
        int boundary, interior;
    };
    const Case cases[] = {
        // The third edge's other triangles belong to other faces.
        {"edge shared with other faces", [] { return Mesh::threeFacesOnOneEdge(); }, 3, 0},
        // A triangle of a fan has one boundary edge and two interior ones.
        {"fan triangle", [] { return Mesh::fanOfSix(true); }, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_TRUE(build(c.mesh()));
        IElement* neighbour = tria(0);
        EXPECT_EQ(CUtilMeshFace::removeDuplicateCornerTriangle(theFace(), tria(0), &neighbour), 1);
        EXPECT_EQ(neighbour, nullptr);
        const std::string line = "  FAILED Dup. Elem. ID " + std::to_string(tria(0)->queryId()) +
                                 " IS NOT a corner triangle - nBdryEdges (2) = " + std::to_string(c.boundary) +
                                 " nInteriorEdge (1) = " + std::to_string(c.interior) + " \n";
        EXPECT_TRUE(has(channel1(), line));
    }
}

TEST_F(CornerTrianglesTest, EdgeMeshesOfFailedFacesAreCleared)
{
    for (bool anyFailed : {true, false}) {
        SCOPED_TRACE(anyFailed ? "face 302 failed" : "no face failed");
        restart();
        // The three faces around one edge, without triangles, with a node in
        // the middle of every edge.
        Mesh m = Mesh::threeFacesOnOneEdge();
        m.trias.clear();
        std::map<int, int> middleOf;  // edge host id -> node index
        for (const auto& e : m.model.edges()) {
            const auto& a = m.model.vertex(e.v[0])->p;
            const auto& b = m.model.vertex(e.v[1])->p;
            middleOf[e.id] = m.addNode({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2},
                                       Mesh::On::Edge, e.id, {});
        }
        ASSERT_TRUE(build(m));
        std::vector<IMeshFace*> faces;
        for (const auto& f : model.faces())
            faces.push_back(face(f.id));
        const int failedFace = model.faces()[1].id;
        if (anyFailed)
            face(failedFace)->setMeshState(1);
        std::map<int, int> ids;
        for (const auto& [edge, index] : middleOf)
            ids[edge] = node(index)->queryId();

        EXPECT_EQ(CUtilMeshFace::resetEdgesOfFailedFaces(static_cast<int>(faces.size()), faces.data()), 0);
        const auto& failedEdges = model.face(failedFace)->loops.front().edges;
        for (const auto& [edge, id] : ids) {
            SCOPED_TRACE(edge);
            const bool cleared = anyFailed && std::find(failedEdges.begin(), failedEdges.end(), edge) != failedEdges.end();
            EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(id) == nullptr, cleared);
        }
    }
}
