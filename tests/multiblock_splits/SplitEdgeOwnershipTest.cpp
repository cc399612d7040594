// Split edges that the clean-up passes take off a face stay alive while
// the face lives (callers and vertices still hold them) and go with the
// face: none is lost, none is freed twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CMeshVirtualEdge.h"
#include "DecompositionFixture.h"
#include "qorRetiredVirtualEdges.h"
#include "qorSplitEdgeCleanup.h"
#include "qorVirtualFaceBuilding.h"

namespace {

// A split edge that counts how many of its kind are alive.
class CountedSplitEdge : public CMeshVirtualEdge {
public:
    static int& alive()
    {
        static int count = 0;
        return count;
    }
    CountedSplitEdge(IMeshVertex* a, IMeshVertex* b) : CMeshVirtualEdge(CMeshVirtualEdge::nextVirtualEdgeId(), a, b, false)
    {
        ++alive();
    }
    ~CountedSplitEdge() override { --alive(); }
};

class SplitEdgeOwnership : public DecompositionFixture {
protected:
    void SetUp() override
    {
        DecompositionFixture::SetUp();
        CountedSplitEdge::alive() = 0;
    }
    static IMeshEdge* counted(IMeshFace* face, IMeshVertex* a, IMeshVertex* b)
    {
        if (a == nullptr || b == nullptr)
            return nullptr;
        IMeshEdge* edge = new CountedSplitEdge(a, b);
        face->addVirtualEdges(1, &edge);
        return edge;
    }
    static bool listedOn(IMeshFace* face, IMeshEdge* edge)
    {
        const std::vector<IMeshEdge*> cuts = cutsOf(face);
        return std::find(cuts.begin(), cuts.end(), edge) != cuts.end();
    }
};

TEST_F(SplitEdgeOwnership, EdgesThePassesRemoveLiveUntilTheFaceGoes)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // Two crossing diagonals (one goes), a sharp pair at (5, 0) (one goes)
    // and an upright edge crossing nothing but the diagonals.
    IMeshEdge* a = counted(face, boundaryVertex(face, 2, 0), boundaryVertex(face, 8, 10));
    IMeshEdge* b = counted(face, boundaryVertex(face, 8, 0), boundaryVertex(face, 2, 10));
    IMeshVertex* base = boundaryVertex(face, 5, 0);
    IMeshEdge* c = counted(face, base, towards(face, 5.0, 0.0, 90.0, 4.0));
    IMeshEdge* d = counted(face, base, towards(face, 5.0, 0.0, 110.0, 4.0));
    ASSERT_TRUE(a && b && c && d);
    ASSERT_EQ(CountedSplitEdge::alive(), 4);
    EXPECT_EQ(removeSharpSplitEdgePairs(face), 0);
    EXPECT_EQ(removeCrossingSplitEdges(face, false), 0);
    EXPECT_LT(cutsOf(face).size(), 4u) << "the passes took edges off the list";
    EXPECT_EQ(CountedSplitEdge::alive(), 4) << "taken off the list, still alive";
    EXPECT_EQ(qorCountRetiredVirtualEdges(face) + static_cast<int>(cutsOf(face).size()), 4)
        << "the face keeps what it no longer lists";
    for (IMeshEdge* edge : {a, b, c, d}) {
        EXPECT_NE(edge->queryStartVertex(), nullptr);
        if (!listedOn(face, edge))
            EXPECT_FALSE(edge->isUsedByFace(face)) << "a removed edge is not walked on the face";
    }
    // A second removal of the same edge changes nothing.
    qorRetireVirtualEdge(face, d);
    qorRetireVirtualEdge(face, d);
    restart();
    EXPECT_EQ(CountedSplitEdge::alive(), 0) << "every edge went with its face, once";
}

TEST_F(SplitEdgeOwnership, AnEdgeListedAgainIsOwnedByTheListOnce)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshEdge* edge = counted(face, boundaryVertex(face, 5, 0), boundaryVertex(face, 5, 10));
    ASSERT_NE(edge, nullptr);
    qorRetireVirtualEdge(face, edge);
    EXPECT_EQ(face->queryNumVirtualEdges(), 0);
    EXPECT_EQ(qorCountRetiredVirtualEdges(face), 1);
    face->addVirtualEdges(1, &edge);
    EXPECT_TRUE(listedOn(face, edge));
    EXPECT_EQ(qorCountRetiredVirtualEdges(face), 0);
    qorRetireVirtualEdge(face, nullptr);
    restart();
    EXPECT_EQ(CountedSplitEdge::alive(), 0);
}

TEST_F(SplitEdgeOwnership, AnEdgeTheFaceDoesNotListStaysWithItsOwner)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // An edge owned elsewhere (here: by the test), never listed on the face.
    auto* edge = new CountedSplitEdge(boundaryVertex(face, 5, 0), boundaryVertex(face, 5, 10));
    qorRetireVirtualEdge(face, edge);
    EXPECT_EQ(qorCountRetiredVirtualEdges(face), 0) << "not listed on the face: not taken";
    delete edge;
    restart();
    EXPECT_EQ(CountedSplitEdge::alive(), 0) << "freed once, by its owner";
}

TEST_F(SplitEdgeOwnership, AFaceThatFailsItsDecompositionLosesItsSplitEdgesOnce)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::plateWithTwentyHoles());
    ASSERT_NE(face, nullptr);
    face->setElementSize(0.5);
    IMeshVertex* p = inside(face, 1.0, 1.0);
    IMeshVertex* q = inside(face, 1.0, 4.0);
    IMeshVertex* r = inside(face, 4.0, 4.0);
    counted(face, p, q);
    counted(face, q, r);
    IMeshEdge* pr = counted(face, r, p);
    qorRetireVirtualEdge(face, pr);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(multiblockBuildVirtualFaces(1, faces), 0);
    EXPECT_EQ(face->queryNumVirtualEdges(), 0);
    EXPECT_EQ(CountedSplitEdge::alive(), 1) << "the listed ones were deleted, the removed one waits for the face";
    restart();
    EXPECT_EQ(CountedSplitEdge::alive(), 0);
}

}  // namespace
