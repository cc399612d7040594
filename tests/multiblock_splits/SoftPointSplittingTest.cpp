// The boundary edges of the decomposed faces are split again at their soft
// points (the split vertices on them).
#include <gtest/gtest.h>

#include "CUtilMeshEdge.h"
#include "DecompositionFixture.h"
#include "qorSplitEdges.h"

namespace {

class SoftPointSplitting : public DecompositionFixture {
protected:
    static int split(IMeshFace* face)
    {
        IMeshFace* faces[1] = {face};
        return multiblockSplitEdgesAtSoftPoints(1, faces);
    }
};

TEST_F(SoftPointSplitting, EverySoftPointOfABoundaryEdgeEndsASubEdge)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshEdge* bottom = edgeThrough(face, 5.0, 0.0);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(boundaryVertex(face, 3.0, 0.0), nullptr);
    EXPECT_EQ(split(face), 0);
    EXPECT_EQ(bottom->queryNumSubEdges(), 2);
    // A soft point added later: the old pieces go, the edge is split anew.
    ASSERT_NE(boundaryVertex(face, 7.0, 0.0), nullptr);
    EXPECT_EQ(split(face), 0);
    EXPECT_EQ(bottom->queryNumSubEdges(), 3);
    EXPECT_EQ(split(face), 0) << "a second run changes nothing";
    EXPECT_EQ(bottom->queryNumSubEdges(), 3);
    IMeshEdge* top = edgeThrough(face, 5.0, 10.0);
    ASSERT_NE(top, nullptr);
    EXPECT_LE(top->queryNumSubEdges(), 1) << "no soft point, no split";
}

TEST_F(SoftPointSplitting, EdgesSizedByTheHostAndSkippedFacesStayAsTheyAre)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshEdge* bottom = edgeThrough(face, 5.0, 0.0);
    IMeshEdge* left = edgeThrough(face, 0.0, 5.0);
    ASSERT_TRUE(bottom && left);
    attributes.edgeWeldRows[bottom->queryAppId()];
    ASSERT_NE(boundaryVertex(face, 3.0, 0.0), nullptr);
    ASSERT_NE(boundaryVertex(face, 0.0, 4.0), nullptr);
    EXPECT_EQ(split(face), 0);
    EXPECT_LE(bottom->queryNumSubEdges(), 1) << "a weld-row edge keeps its pieces";
    EXPECT_EQ(left->queryNumSubEdges(), 2);

    restart();
    face = square();
    ASSERT_NE(face, nullptr);
    face->setFlatteningResult(1, 0.1);  // flattened poorly: skipped
    bottom = edgeThrough(face, 5.0, 0.0);
    ASSERT_NE(boundaryVertex(face, 3.0, 0.0), nullptr);
    EXPECT_EQ(split(face), 0);
    EXPECT_LE(bottom->queryNumSubEdges(), 1);
    EXPECT_EQ(multiblockSplitEdgesAtSoftPoints(0, nullptr), 0);
}

}  // namespace
