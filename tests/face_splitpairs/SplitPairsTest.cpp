// Corner and contour split pairs of a face: which faces the corner search
// leaves alone, that it always leaves the face without its mesh, that the
// contour pairs change nothing when they cannot run and link the vertices of
// the split lines when they can; the split-partner test of two vertices.
#include <gtest/gtest.h>

#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "LoadedFaceTestBase.h"
#include "qorVertexHelpers.h"

using qorhost::ReferenceGeometry;

namespace {

class SplitPairs : public LoadedFaceTestBase {
protected:
    // A node inside every edge of the face, as edge meshing leaves them.
    void meshEdges(IMeshFace* face)
    {
        for (IMeshEdge* edge : edgesOfFace(face))
            edgeNode(edge, 0.5);
    }
    static int edgeNodeCount(IMeshFace* face)
    {
        int n = 0;
        for (IMeshEdge* edge : edgesOfFace(face))
            n += edge->queryNumOwnNodes();
        return n;
    }
    // Output list as the decomposition sizes it, with a sentinel behind.
    std::vector<IMeshVertex*> outputFor(IMeshFace* face)
    {
        return std::vector<IMeshVertex*>(static_cast<size_t>(countVerticesOfFace(face)) + 1, nullptr);
    }
    void expectCornerSearch(IMeshFace* face, int expected);
};

// The corner search on the face: its answer, nothing output, and the
// face's boundary mesh deleted whatever the answer.
void SplitPairs::expectCornerSearch(IMeshFace* face, int expected)
{
    ASSERT_NE(face, nullptr);
    meshEdges(face);
    ASSERT_GT(edgeNodeCount(face), 0);
    std::vector<IMeshVertex*> out = outputFor(face);
    int count = -1;
    EXPECT_EQ(CUtilMeshFace::createCornerSplitPairs(face, &count, out.data()), expected);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out.front(), nullptr);
    EXPECT_EQ(edgeNodeCount(face), 0);
}

// Faces of two loops and faces without a facet triangle map are not
// searched: 0 and nothing output.
TEST_F(SplitPairs, CornerSearchLeavesAFaceOfTwoLoopsAlone)
{
    expectCornerSearch(loadedFace(ReferenceGeometry::squarePlateWithSquareHole()), 0);
}

TEST_F(SplitPairs, CornerSearchLeavesAFaceWithoutTriangleMapAlone)
{
    expectCornerSearch(faceOf(ReferenceGeometry::unitSquare()), 0);
}

// A single-loop face is discretised first and then searched: the L-plate's
// inner corner gives one split pair.
TEST_F(SplitPairs, CornerSearchOfASingleLoopFaceGoesPastTheDiscretisation)
{
    IMeshFace* face = loadedFace(ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    meshEdges(face);
    std::vector<IMeshVertex*> out = outputFor(face);
    int count = -1;
    EXPECT_EQ(CUtilMeshFace::createCornerSplitPairs(face, &count, out.data()), 0);
    EXPECT_EQ(count, 1);
    EXPECT_NE(out.front(), nullptr);
}

TEST_F(SplitPairs, CornerSearchRefusesMissingArguments)
{
    IMeshFace* face = loadedFace(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    std::vector<IMeshVertex*> out = outputFor(face);
    int count = -1;
    EXPECT_EQ(CUtilMeshFace::createCornerSplitPairs(nullptr, &count, out.data()), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CUtilMeshFace::createCornerSplitPairs(face, nullptr, out.data()), 1);
    EXPECT_EQ(CUtilMeshFace::createContourSplitPairs(face, &count, nullptr), 1);
    EXPECT_EQ(CUtilMeshFace::addContourSplitVertices(nullptr), 1);
}

// The contour pairs run once the sampler mesher is there: the face takes
// scale 1.0 for the search.  On the L-plate before edge meshing the face has
// no boundary node, so the pair the concave corner gives finds no room in
// the output list: 1, nothing output, and the face's split-vertex list stays
// as it was.
TEST_F(SplitPairs, ContourPairsWithoutRoomOutputNothing)
{
    IMeshFace* face = loadedFace(ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->setSizeScale(0.5), 0);
    const std::vector<IMeshVertex*> corners = verticesOf(face);
    ASSERT_FALSE(corners.empty());
    face->addSplitEdge(corners.front());

    std::vector<IMeshVertex*> out(static_cast<size_t>(std::max(face->queryNumBoundaryNodes(), 0)) + 1, nullptr);
    int count = -1;
    ASSERT_EQ(face->queryNumBoundaryNodes(), 0);
    EXPECT_EQ(CUtilMeshFace::createContourSplitPairs(face, &count, out.data()), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CUtilMeshFace::addContourSplitVertices(face), 1);

    EXPECT_DOUBLE_EQ(face->querySizeScale(), 1.0);
    ASSERT_EQ(face->queryNumSplitEdges(), 1);
    IMeshVertex* listed = nullptr;
    face->getSplitEdges(&listed);
    EXPECT_EQ(listed, corners.front());
}

// With its edges meshed (a node inside each side) the L-plate's contour has
// 12 nodes: the split by visibility gives the one line from the reflex
// corner (1, 1) to the node in the middle of the left side, (0, 1).  The
// corner is output and the two vertices become split partners.
TEST_F(SplitPairs, ContourPairsOfTheLPlateAfterEdgeMeshing)
{
    IMeshFace* face = loadedFace(ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    vertexNodes(face);
    meshEdges(face);
    for (IMeshEdge* edge : edgesOfFace(face))
        edge->setIntervalMark(2);
    ASSERT_EQ(face->queryNumBoundaryNodes(), 12);
    std::vector<IMeshVertex*> out(13, nullptr);
    int count = -1;
    ASSERT_EQ(CUtilMeshFace::createContourSplitPairs(face, &count, out.data()), 0);
    ASSERT_EQ(count, 1);
    ASSERT_NE(out[0], nullptr);
    EXPECT_EQ(out[1], nullptr);
    double p[3] = {0.0, 0.0, 0.0};
    out[0]->queryCoordinates(p);
    EXPECT_NEAR(p[0], 1.0, 1e-9);
    EXPECT_NEAR(p[1], 1.0, 1e-9);
    ASSERT_EQ(out[0]->queryNumPartnerVertices(), 1);
    IMeshVertex* partner = nullptr;
    out[0]->getPartnerVertices(&partner);
    ASSERT_NE(partner, nullptr);
    partner->queryCoordinates(p);
    EXPECT_NEAR(p[0], 0.0, 1e-9);
    EXPECT_NEAR(p[1], 1.0, 1e-9);
    EXPECT_TRUE(isEdgeOnFace(partner, out[0]));
}

// Two vertices are split partners when either lists the other; the linked
// list does not count.
TEST_F(SplitPairs, SplitPartnersInEitherDirection)
{
    IMeshFace* face = loadedFace(ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshVertex*> v = verticesOf(face);
    ASSERT_EQ(v.size(), 4u);

    v[0]->addPartnerVertex(v[1]);
    v[2]->addLinkedVertex(v[3]);
    EXPECT_TRUE(isEdgeOnFace(v[0], v[1]));
    EXPECT_TRUE(isEdgeOnFace(v[1], v[0]));
    EXPECT_FALSE(isEdgeOnFace(v[0], v[2]));
    EXPECT_FALSE(isEdgeOnFace(v[2], v[3]));
    EXPECT_FALSE(isEdgeOnFace(v[0], nullptr));
    EXPECT_FALSE(isEdgeOnFace(nullptr, v[1]));
}

}  // namespace
