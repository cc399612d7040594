// The single-loop split-vertex pass: which faces it treats, what it lists
// and the partner pruning.
#include <gtest/gtest.h>

#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "LoadedFaceTestBase.h"
#include "qorSingleLoopSplitVertices.h"

using qorhost::ReferenceGeometry;

namespace {

class SingleLoopPass : public LoadedFaceTestBase {
protected:
    // The loaded L-plate with a node inside every side, flattened with the
    // given score.
    IMeshFace* lPlate(double quality)
    {
        IMeshFace* face = loadedFace(ReferenceGeometry::lShapedPlate());
        if (face == nullptr)
            return nullptr;
        for (IMeshEdge* edge : edgesOfFace(face))
            edgeNode(edge, 0.5);
        face->setFlatteningResult(1, quality);
        return face;
    }
    static int run(IMeshFace* face)
    {
        IMeshFace* faces[2] = {nullptr, face};
        return multiblockFindSingleLoopSplitVertices(2, faces);
    }
};

TEST_F(SingleLoopPass, FlatteningQualityAtTheThresholdIsTreated)
{
    IMeshFace* face = lPlate(0.3);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(run(face), 0);
    ASSERT_GE(face->queryNumSplitEdges(), 1);
    EXPECT_EQ(face->queryNumLatestSplitEdges(), face->queryNumSplitEdges());
    // Each listed vertex keeps at most one partner, and the face is left
    // without its boundary mesh.
    std::vector<IMeshVertex*> listed(static_cast<size_t>(face->queryNumSplitEdges()), nullptr);
    face->getSplitEdges(listed.data());
    for (IMeshVertex* v : listed)
        EXPECT_LE(v->queryNumPartnerVertices(), 1);
    int nodes = 0;
    for (IMeshEdge* edge : edgesOfFace(face))
        nodes += edge->queryNumOwnNodes();
    EXPECT_EQ(nodes, 0);
}

TEST_F(SingleLoopPass, FlatteningQualityBelowTheThresholdIsSkipped)
{
    IMeshFace* face = lPlate(0.29);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(run(face), 0);
    EXPECT_EQ(face->queryNumSplitEdges(), 0);
}

TEST_F(SingleLoopPass, FacesOfTwoLoopsAreSkipped)
{
    IMeshFace* holed = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(holed, nullptr);
    holed->setFlatteningResult(1, 0.9);
    EXPECT_EQ(run(holed), 0);
    EXPECT_EQ(holed->queryNumSplitEdges(), 0);
}

TEST_F(SingleLoopPass, FacesLeftAlone)
{
    IMeshFace* face = lPlate(0.9);
    ASSERT_NE(face, nullptr);
    host.meshOptions.on_queryMesherOption = [] { return 1; };
    EXPECT_EQ(run(face), 0);
    EXPECT_EQ(face->queryNumSplitEdges(), 0) << "mesher option 1";
    host.meshOptions.on_queryMesherOption = nullptr;
    face->setCylindricalAnalytic();
    EXPECT_EQ(run(face), 0);
    EXPECT_EQ(face->queryNumSplitEdges(), 0) << "analytic cylinder";
    EXPECT_EQ(multiblockFindSingleLoopSplitVertices(0, nullptr), 0);
}

TEST_F(SingleLoopPass, PruningRefusesWhatItCannotLocate)
{
    IMeshFace* face = lPlate(0.9);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(pruneSplitPartners(nullptr, 0, nullptr), 1);
    // No split vertex to prune: the face's vertices are located, nothing
    // changes, and the boundary mesh goes.
    EXPECT_EQ(pruneSplitPartners(face, 0, nullptr), 0);
}

}  // namespace
