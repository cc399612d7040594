// Seam nodes of a face meshed as virtual sub-faces: the interior nodes of
// the face's virtual edges join the face, pending; seams of a box around a
// mapped hole (a two-loop sub-face marked as a base of sub-faces whose hole
// control has its second flag set) are held in the face's smoothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "VirtualOutlineFixture.h"

namespace {

// The host's edge-control record as the loops read it.
struct ControlRecord {
    int kind = 0;
    unsigned char secondFlag = 0;
};

class SeamNodesTest : public VirtualOutlineTest {
protected:
    // The plate with a square hole, a seam from its corner (0,0) to the
    // hole's corner (3,3) with three interior nodes, and a box sub-face over
    // both loops that the seam borders.
    void SetUp() override
    {
        VirtualOutlineTest::SetUp();
        use(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        base = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(base, nullptr);
        IMeshVertex* outer = vertexAt(0, 0);
        IMeshVertex* inner = vertexAt(3, 3);
        ASSERT_TRUE(outer && inner);
        const double p0[3] = {0, 0, 0}, p1[3] = {3, 3, 0};
        outer->createNode(p0);
        inner->createNode(p1);
        seam = virtualEdge(outer, inner);
        for (double t : {0.25, 0.5, 0.75}) {
            const double p[3] = {3 * t, 3 * t, 0};
            seam->createNodeOnEdge(p);
        }
        nodes.assign(5, nullptr);
        ASSERT_EQ(seam->getNodes(nodes.data()), 5);
        loops = loopsOf(base);
        ASSERT_EQ(loops.size(), 2u);
    }

    // The box sub-face over both loops; the seam borders it.
    IMeshFace* boxSubFace(bool parentMark, const ControlRecord& control)
    {
        IMeshFace* box = blockOver({edgesOf(loops[0]), edgesOf(loops[1])});
        box->setShaperFlag(parentMark);
        seam->addFace(box);
        host.meshEdge.on_queryHostEdgeFlagWithValue = [control](int, int* value) {
            auto* record = reinterpret_cast<QOR_TzEdgeControlRecord*>(value);
            record->iKind = control.kind;
            record->iCount = 0;
            record->bySecondFlag = control.secondFlag;
            return true;
        };
        for (IMeshLoop* loop : loops)
            for (IMeshEdge* edge : edgesOf(loop)) {
                int count = 4;
                edge->setFixedIntervals(&count);
            }
        return box;
    }

    std::vector<INode*> faceNodes()
    {
        std::vector<INode*> out(static_cast<size_t>(std::max(base->queryNumNodes(), 0)), nullptr);
        out.resize(static_cast<size_t>(base->getNodes(out.data())));
        return out;
    }

    IMeshEdge* seam = nullptr;
    std::vector<INode*> nodes;
    std::vector<IMeshLoop*> loops;
};

// Not a base of sub-faces and no box: the three interior nodes join the
// face, on its geometry and pending; the end nodes are left alone.
TEST_F(SeamNodesTest, InteriorNodesJoinTheFacePending)
{
    const int before = base->queryNumNodes();
    ASSERT_EQ(CUtilMeshFace::adoptVirtualSeamNodes(base), 0);
    EXPECT_EQ(base->queryNumNodes(), before + 3);
    const std::vector<INode*> adopted = faceNodes();
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        INode* node = nodes[static_cast<size_t>(i)];
        EXPECT_NE(std::find(adopted.begin(), adopted.end(), node), adopted.end());
        EXPECT_TRUE(node->isMarked());
        EXPECT_EQ(node->queryGeometry(), dynamic_cast<IMeshGeometry*>(base));
        EXPECT_EQ(base->queryNodeMark(node), -1);
    }
    EXPECT_FALSE(nodes[0]->isMarked());
    EXPECT_FALSE(nodes[4]->isMarked());
}

// On a base of sub-faces, a seam of a box around a mapped hole: nodes 1 to
// 4 are held in the smoothing, node 0 is only pending.
TEST_F(SeamNodesTest, MappedBoxSeamIsHeldExceptItsFirstNode)
{
    boxSubFace(true, {4, 1});
    ASSERT_TRUE(CUtilMeshEdge::isMappedBoxSeamEdge(seam));
    ASSERT_EQ(CUtilMeshFace::adoptVirtualSeamNodes(base), 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(nodes[static_cast<size_t>(i)]->isMarked());
        EXPECT_EQ(base->queryNodeMark(nodes[static_cast<size_t>(i)]), i == 0 ? -1 : 1);
    }
}

// A base of sub-faces whose seam is no box seam: the end nodes are pending
// too, nothing is held.
TEST_F(SeamNodesTest, EndNodesArePendingOnABaseOfSubFaces)
{
    boxSubFace(true, {4, 0});
    ASSERT_EQ(CUtilMeshFace::adoptVirtualSeamNodes(base), 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(nodes[static_cast<size_t>(i)]->isMarked());
        EXPECT_EQ(base->queryNodeMark(nodes[static_cast<size_t>(i)]), -1);
    }
}

// Nothing to do: a virtual face given, or a seam with only its end nodes.
TEST_F(SeamNodesTest, VirtualFaceOrSeamWithoutInteriorNodesChangesNothing)
{
    IMeshFace* box = boxSubFace(true, {4, 1});
    box->addVirtualEdges(1, &seam);
    const int before = base->queryNumNodes();
    EXPECT_EQ(CUtilMeshFace::adoptVirtualSeamNodes(box), 0);
    EXPECT_FALSE(nodes[2]->isMarked());
    EXPECT_EQ(base->queryNumNodes(), before);

    IMeshEdge* bare = virtualEdge(vertexAt(10, 10), vertexAt(7, 7));
    ASSERT_NE(bare, nullptr);
    vertexAt(10, 10)->createNode(nullptr);
    vertexAt(7, 7)->createNode(nullptr);
    base->removeVirtualEdge(seam);
    ASSERT_EQ(base->queryNumVirtualEdges(), 1);
    EXPECT_EQ(CUtilMeshFace::adoptVirtualSeamNodes(base), 0);
    EXPECT_EQ(base->queryNumNodes(), before);
    base->addVirtualEdges(1, &seam);
}

// The seam test: only a virtual edge bordering a two-loop virtual face
// marked as a base of sub-faces, whose loops' control (kind set) has its
// second flag set.
TEST_F(SeamNodesTest, MappedBoxSeamNeedsAMarkedTwoLoopBoxWithTheSecondFlag)
{
    struct Case {
        const char* name;
        bool parentMark;
        ControlRecord control;
        bool expected;
    };
    const Case cases[] = {
        {"box seam", true, {4, 1}, true},
        {"second flag clear", true, {4, 0}, false},
        {"no control kind", true, {0, 1}, false},
        {"box not marked", false, {4, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        boxSubFace(c.parentMark, c.control);
        EXPECT_EQ(CUtilMeshEdge::isMappedBoxSeamEdge(seam), c.expected);
    }
    // A real edge, and a seam bordering a one-loop marked sub-face.
    restart();
    EXPECT_FALSE(CUtilMeshEdge::isMappedBoxSeamEdge(edgesOf(loops[0])[0]));
    IMeshFace* single = blockOver({edgesOf(loops[0])});
    single->setShaperFlag(true);
    seam->addFace(single);
    EXPECT_FALSE(CUtilMeshEdge::isMappedBoxSeamEdge(seam));
}

}  // namespace
