// The reference triangle meshes as the library holds them after building:
// element counts, shared element edges, owners and the seam clones.
#include <gtest/gtest.h>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "TriangleMeshTestBase.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;

class TriangleMeshFixture : public TriangleMeshTestBase {
protected:
    // A null edge gives -1, so a missing edge fails the count checks without being read as an edge
    // with no triangles. The buffer has room for eight elements; the meshes here put at most three
    // on one edge.
    static int elementsOf(IElementEdge* e)
    {
        IElement* out[8] = {};
        return e ? queryElementsOfElementEdge(e, out) : -1;
    }
};

TEST_F(TriangleMeshFixture, FanOfSixSharesItsSpokes)
{
    for (bool onVertices : {true, false}) {
        SCOPED_TRACE(onVertices);
        // The edge count below covers the whole workspace, so the second variant starts from a
        // restart and again expects 12: six spokes plus six rim edges.
        if (!onVertices)
            restart();
        ASSERT_TRUE(build(Mesh::fanOfSix(onVertices)));
        ASSERT_EQ(trias.size(), 6u);
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementEdgeCount(), 12);
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(elementsOf(edgeBetween(0, k)), 2) << k;
            // The modulo closes the rim: k = 6 gives the edge from node 6 back to node 1.
            EXPECT_EQ(elementsOf(edgeBetween(k, k % 6 + 1)), 1) << k;
        }
        IMeshGeometry* f = geometryOf(face(301));
        for (IElement* t : trias)
            EXPECT_EQ(t->queryOwner(), geometryOf(f));
        EXPECT_EQ(node(1)->queryGeometry()->queryDimension(), onVertices ? 0 : 2);
        double uv[2] = {-1.0, -1.0};
        ASSERT_TRUE(node(0)->findStoredParametricLocation(f, uv));
    }
}

TEST_F(TriangleMeshFixture, CylinderSideClosesOverItsSeamThroughTheClones)
{
    ASSERT_TRUE(build(Mesh::periodicCylinderSide(6)));
    // Three rings of six nodes bound two rows of six cells, and two triangles per cell make 24.
    ASSERT_EQ(trias.size(), 24u);
    // 18 nodes: 6 * 3 * 2 cells -> edges: 3 rows of 6 rings + 2 * 6 uprights + 2 * 6 diagonals.
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementEdgeCount(), 18 + 12 + 12);
    for (int j = 0; j < 3; ++j) {
        // Nodes 0, 6 and 12 start the three rings; their clones follow the 18 ring nodes as 18, 19
        // and 20.
        INode* master = node(j * 6);
        INode* clone = node(18 + j);
        EXPECT_EQ(master->querySlaveScarNode(), clone);
        EXPECT_EQ(clone->queryMasterScarNode(), master);
        EXPECT_EQ(clone->queryGeometry(), master->queryGeometry());
        // The triangles are connected through the master, so the clone has no element edges and
        // serves to hold the second location, at u = 2 pi.
        EXPECT_EQ(clone->queryNumElementEdges(), 0);
        double uv[2] = {-1.0, -1.0};
        ASSERT_TRUE(clone->findStoredParametricLocation(geometryOf(face(301)), uv));
        EXPECT_NEAR(uv[0], 6.283185307179586, 1e-12);
    }
    // The seam's element edges carry a triangle from either side.
    EXPECT_EQ(elementsOf(edgeBetween(0, 6)), 2);
    EXPECT_EQ(elementsOf(edgeBetween(6, 12)), 2);
    EXPECT_EQ(node(6)->queryGeometry(), geometryOf(edge(203)));
    IMeshEdge* seam = edge(203);
    EXPECT_TRUE(seam->hasSlaveEdge());
}

TEST_F(TriangleMeshFixture, ThreeFacesMeetOnOneElementEdge)
{
    ASSERT_TRUE(build(Mesh::threeFacesOnOneEdge()));
    ASSERT_EQ(trias.size(), 3u);
    IElementEdge* shared = edgeBetween(0, 1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(elementsOf(shared), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(tria(k)->queryOwner(), geometryOf(face(301 + k)));
    EXPECT_EQ(node(0)->queryGeometry(), geometryOf(vertex(101)));
}

}  // namespace
