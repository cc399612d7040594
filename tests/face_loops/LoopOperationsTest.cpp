// Operations of a face that work loop by loop: the proximity imprint
// between loops, the boundary node list and its count.
#include <set>
#include <string>
#include <vector>

#include "CMeshLoopFamily.h"
#include "FaceLoopsFixture.h"
#include "INode.h"
#include "qorLoopTraversal.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

TEST_F(FaceLoopsTest, SeveralLoopFamiliesAnswerMinusOne)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    face->addLoopFamily(new CMeshLoopFamily(0, nullptr));
    EXPECT_EQ(face->imprintLoopProximity(0), -1);
    EXPECT_EQ(face->queryNumBoundaryNodes(), -1);
    INode* none[1] = {nullptr};
    EXPECT_EQ(face->getBoundaryNodes(none), -1);
    // Below the smallest element size nothing is looked at, not even the families.
    face->setElementSize(1e-9);
    EXPECT_EQ(face->imprintLoopProximity(0), 0);
}

// Modes outside 0 to 3 imprint nothing; an outer loop flagged only for the
// imprint is cleared again, one flagged before stays.
TEST_F(FaceLoopsTest, ImprintModeFourLeavesTheOuterFlagsAsTheyWere)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(outerLoops(face).empty());
    EXPECT_EQ(face->imprintLoopProximity(4), 0);
    EXPECT_TRUE(outerLoops(face).empty());

    for (IMeshLoop* loop : loopsOf(face))
        loop->setOuterLoop(modelLoopOf(loop) == 1 ? 1 : 0);
    EXPECT_EQ(face->imprintLoopProximity(4), 0);
    EXPECT_EQ(outerLoops(face), std::vector<int>{1});
}

TEST_F(FaceLoopsTest, ImprintModesZeroToThreeImprintBetweenTheLoops)
{
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        restart();
        IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->imprintLoopProximity(mode), 0);
        EXPECT_TRUE(outerLoops(face).empty());
    }
}

// Interval marks of 3 on the square's sides and 2 on the hole's: every
// junction node once.  A short edge is left out; a node-sharing slave
// counts its master's mark.
TEST_F(FaceLoopsTest, TheBoundaryNodeCountAddsTheEdgesIntervalMarks)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    for (IMeshLoop* loop : loopsOf(face))
        for (IMeshEdge* edge : edgesOf(loop))
            edge->setIntervalMark(modelLoopOf(loop) == 0 ? 3 : -2);
    EXPECT_EQ(face->queryNumBoundaryNodes(), 4 * 3 + 4 * 2);
}

// A hole of one closed edge with m intervals carries m nodes.
TEST_F(FaceLoopsTest, AClosedEdgeLoopCountsOneNodePerInterval)
{
    IMeshFace* face = faceOf(ReferenceGeometry::plateWithCircularHole());
    ASSERT_NE(face, nullptr);
    for (IMeshLoop* loop : loopsOf(face))
        for (IMeshEdge* edge : edgesOf(loop))
            edge->setIntervalMark(modelLoopOf(loop) == 0 ? 2 : 12);
    EXPECT_EQ(face->queryNumBoundaryNodes(), 4 * 2 + 12);
}

TEST_F(FaceLoopsTest, BoundaryNodesAreTheLoopNodesInLoopOrder)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    // Loops whose edges carry no node fail as a whole.
    std::vector<INode*> out(8, nullptr);
    try {
        face->getBoundaryNodes(out.data());
        ADD_FAILURE() << "a loop without nodes must fail";
    } catch (int code) {
        EXPECT_EQ(code, 28);
    }

    meshLoopEdges(face);
    // Three nodes on each of the eight edges, every corner shared.
    out.assign(16, nullptr);
    ASSERT_EQ(face->getBoundaryNodes(out.data()), 16);
    std::vector<INode*> walked;
    for (IMeshLoop* loop : loopsOf(face)) {
        std::vector<INode*> nodes(static_cast<size_t>(countLoopNodes(loop, false)), nullptr);
        nodes.resize(static_cast<size_t>(getLoopNodesFiltered(loop, nodes.data())));
        walked.insert(walked.end(), nodes.begin(), nodes.end());
    }
    EXPECT_EQ(std::set<INode*>(out.begin(), out.end()).size(), 16u);
    EXPECT_EQ(out, walked);
}

}  // namespace
