/*
 * Checks how a node keeps its coordinates, sizes and (u, v) pairs, and how it is tied to owners,
 * element edges, slave nodes and observers. The central rule is release: it answers 0 after
 * cutting the node's ties and taking it out of the workspace, and 1 when something still needs the
 * node, which then stays filed. Release does not free the memory, so the tests delete a node after
 * releasing it. Workspace, meshing mode and run state are shared by the whole process, so the
 * fixture clears them between tests.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "CFeWorkSpace.h"
#include "CNode.h"
#include "MeshTopologyDoubles.h"
#include "qor_error.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"

using namespace topo_test;

namespace {

class Node : public ::testing::Test {
protected:
    // Deleting the workspace before the test also covers one left behind by another fixture in the
    // same process.
    void SetUp() override { CFeWorkSpace::deleteInstance(); }
    void TearDown() override
    {
        CFeWorkSpace::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        // ReleaseRules changes the meshing mode and the run flags, and both decide whether a node
        // may be released, so they must not carry over into the next test.
        qorRunState::resetAll();
    }
};

// Records the pointers it is notified of and never follows them, so the list can still be compared
// once a node is gone.
struct Observer : INodeObserver {
    void notifyNodeDeleted(INode* node) override { seen.push_back(node); }
    std::vector<INode*> seen;
};

}  // namespace

TEST_F(Node, CoordinatesAndThePublicNode)
{
    const double p[3] = {1.0, 2.0, 3.0};
    CNode node(7, p);
    EXPECT_EQ(node.queryId(), 7);
    EXPECT_EQ(node.queryLabel(), 7);
    TYX::CaeQor::Node& pub = node;
    double q[3];
    pub.queryCoordinates(q);
    EXPECT_EQ(q[2], 3.0);
    node.setCoordinates(4.0, 5.0, 6.0);
    // The coordinates were set through CNode and are read here through the public interface, which
    // shows that both views use the same values.
    EXPECT_EQ(pub.queryCoordinatePointer()[1], 5.0);
    EXPECT_EQ(node.queryCoordinates()[0], 4.0);
    int out = 12345;
    EXPECT_FALSE(pub.isHardPoint(&out));
    EXPECT_FALSE(pub.isSoftPoint(&out));
    // When the answer is false the output argument must stay as the caller left it.
    EXPECT_EQ(out, 12345);
    EXPECT_FALSE(pub.isDropMidNode());
    EXPECT_FALSE(pub.isHardlineNode());

    EXPECT_FALSE(node.isMarked());
    node.markNode();
    EXPECT_TRUE(node.isMarked());
    EXPECT_EQ(node.queryMark(), -999);
}

TEST_F(Node, SizeRules)
{
    CNode node(1, origin3());
    // The sizes start from different values: the third at DBL_MAX, the first at 0.0.
    EXPECT_EQ(node.queryThirdSize(), DBL_MAX);
    EXPECT_EQ(node.queryFirstSize(), 0.0);
    // A stored 0 means that no size is set, and otherwise the smaller value wins. So 5 is taken
    // over 0, 3 lowers it, 4 is larger and ignored, 0 clears it, and 2 is taken again.
    const double sizes[] = {5, 3, 4, 0, 2};
    const double expected[] = {5, 3, 3, 0, 2};
    for (int i = 0; i < 5; ++i) {
        node.setFirstSize(sizes[i]);
        node.setSecondSize(sizes[i]);
        EXPECT_EQ(node.queryFirstSize(), expected[i]) << i;
        EXPECT_EQ(node.querySecondSize(), expected[i]) << i;
    }
    node.setThirdSize(0.0);
    EXPECT_EQ(node.queryThirdSize(), 0.0);

    // A slave scar node whose master has no master of its own reads the
    // master's sizes.
    CNode slave(2, origin3());
    slave.setFirstSize(1.0);
    slave.setMasterScarNode(&node);
    // The slave's own first size is 1.0, yet it answers 2.0, the value the loop above left in the
    // master.
    EXPECT_EQ(slave.queryFirstSize(), 2.0);
    EXPECT_EQ(slave.querySecondSize(), 2.0);
}

TEST_F(Node, ParametricLocations)
{
    FaceOwner face(1), other(2);
    CNode onFace(1, 0.25, 0.75, &face);
    // Only the (u, v) pair is given to this constructor, and the spatial coordinates stay 0 until
    // they are set.
    EXPECT_EQ(onFace.queryCoordinates()[0], 0.0);
    double uv[2] = {9, 9};
    EXPECT_TRUE(onFace.queryParametricLocation(&face, uv));
    EXPECT_EQ(uv[0], 0.25);
    EXPECT_EQ(uv[1], 0.75);
    uv[0] = uv[1] = 9;
    // Pairs are stored per face. The other face has none, so the answer is false and the 9s in uv
    // stay.
    EXPECT_FALSE(onFace.findStoredParametricLocation(&other, uv));
    EXPECT_EQ(uv[0], 9.0);
    EXPECT_TRUE(onFace.setParametricLocation(&face, 0.5, 0.5));
    // A pair containing NaN is refused.
    EXPECT_FALSE(onFace.setParametricLocation(&other, NAN, 0.5));
    double u = 0, v = 0;
    EXPECT_TRUE(onFace.queryParametricLocation(&face, u, v));
    EXPECT_EQ(u, 0.5);
    // Storing a pair does not raise the parametric flag; that takes a separate call.
    EXPECT_FALSE(onFace.queryParametricFlag());
    onFace.setParametricFlag();
    EXPECT_TRUE(onFace.queryParametricFlag());
}

TEST_F(Node, GeometryQueries)
{
    FaceOwner face(1);
    VertexOwner vertex(2);
    CNode node(1, origin3());
    // Without an owner the answer is false. A face has dimension 2, which is not below 2, so the
    // answer stays false until the node moves to a vertex of dimension 0.
    EXPECT_FALSE(node.isOnGeometryBelowDimension(2));
    face.own(&node);
    EXPECT_FALSE(node.isOnGeometryBelowDimension(2));
    EXPECT_EQ(node.queryGeometry(), static_cast<IMeshGeometry*>(&face));
    // Moving to another owner takes the node off the first one's list.
    node.setGeometry(&vertex);
    EXPECT_TRUE(face.nodes.empty());
    EXPECT_TRUE(node.isOnVertex());
    EXPECT_TRUE(node.isOnGeometryBelowDimension(2));
    // Detaching from a geometry that is not the owner just clears it.
    vertex.nodes.push_back(&node);
    node.detachFromGeometry(&face);
    EXPECT_EQ(node.queryGeometry(), nullptr);
    EXPECT_EQ(vertex.nodes.size(), 1u);
}

TEST_F(Node, SlaveAndScarLinksAreFiledAndUnfiled)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    CNode* master = makeNode(1);
    CNode* s1 = makeNode(2);
    CNode* s2 = makeNode(3);
    master->addSlaveNode(s1);
    master->addSlaveNode(s2);
    EXPECT_TRUE(s1->isSlaveOf(master));
    EXPECT_TRUE(s1->isSlaveNode());
    EXPECT_TRUE(master->hasSlaveNodes());
    // Slave nodes are filed in the workspace under their own id, here 2, not under the id of their
    // master.
    EXPECT_EQ(db->findSlaveNode(2), s1);
    INode* slaves[2];
    EXPECT_EQ(master->querySlaveNodes(slaves), 2);
    master->removeSlaveNode(s1);
    EXPECT_FALSE(s1->isSlaveNode());
    EXPECT_EQ(db->findSlaveNode(2), nullptr);
    master->removeSlaveNode(s1);  // not listed: nothing
    EXPECT_EQ(master->queryNumSlaveNodes(), 1);

    // Releasing a master frees its slaves.
    master->addSlaveNode(s1);
    EXPECT_EQ(master->release(), 0);
    EXPECT_FALSE(s1->isSlaveNode());
    EXPECT_FALSE(s2->isSlaveNode());
    EXPECT_EQ(db->findSlaveNode(2), nullptr);
    EXPECT_EQ(db->findSlaveNode(3), nullptr);
    EXPECT_EQ(db->findNode(1), nullptr);
    delete master;

    // Scar pairs: the slave side is filed as a slave node.
    CNode* m = makeNode(10);
    CNode* a = makeNode(11);
    CNode* b = makeNode(12);
    // One call sets both sides of the pair: the master now names its slave, and the slave is filed
    // under its id 11.
    a->setMasterScarNode(m);
    EXPECT_EQ(m->querySlaveScarNode(), a);
    EXPECT_EQ(db->findSlaveNode(11), a);
    // A replaced slave scar node leaves the slave map.
    m->setSlaveScarNode(b);
    EXPECT_EQ(db->findSlaveNode(11), nullptr);
    EXPECT_EQ(db->findSlaveNode(12), b);
    m->setSlaveScarNode(nullptr);
    EXPECT_EQ(db->findSlaveNode(12), nullptr);
    a->setMasterScarNode(nullptr);
    EXPECT_EQ(a->queryMasterScarNode(), nullptr);
}

TEST_F(Node, ReleaseRules)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    CNode* a = makeNode(1);
    CNode* b = makeNode(2);
    auto* edge = new CElementEdge(1, a, b, nullptr);
    // The edge registered itself with its end nodes when it was constructed, so the node is still
    // in use and the release is refused with 1.
    EXPECT_EQ(a->release(), 1);
    EXPECT_EQ(db->findNode(1), a);
    // With false the end nodes stay, and a and b are used again below;
    // ElementEdgeListsAndScratchRelease passes true, and there the nodes go too.
    EXPECT_EQ(edge->release(false), 0);
    delete edge;
    EXPECT_EQ(a->queryNumElementEdges(), 0);

    // Owned by a face: the owner forgets the node, the database too.
    FaceOwner face(5);
    face.own(a);
    Observer watcher;
    a->addObserver(&watcher);
    // A null observer is ignored, so the count stays 1.
    a->addObserver(nullptr);
    EXPECT_EQ(a->queryNumObservers(), 1);
    EXPECT_EQ(a->release(), 0);
    EXPECT_TRUE(face.nodes.empty());
    EXPECT_EQ(a->queryGeometry(), nullptr);
    EXPECT_EQ(db->findNode(1), nullptr);
    EXPECT_EQ(watcher.seen, std::vector<INode*>{a});
    delete a;

    // A node on a mesh vertex stays while surface meshing runs.
    VertexOwner vertex(6);
    vertex.own(b);
    EXPECT_EQ(b->release(), 1);
    EXPECT_EQ(db->findNode(2), b);

    // ... and leaves in adaptive remeshing, boundary seeding or seaming.
    struct Case {
        int mode, seeding, seaming;
    };
    // Each row fulfils one condition alone: mode 10 with both flags off, then mode 3 with seeding,
    // then mode 3 with seaming.
    for (Case k : {Case{10, 0, 0}, Case{3, 1, 0}, Case{3, 0, 1}}) {
        // Id 20 can be used again in each round because the release has taken the previous node
        // out of the workspace.
        CNode* n = makeNode(20);
        VertexOwner v(7);
        v.own(n);
        qorMeshToolFactory::getInstance()->setMeshingMode(k.mode);
        qorRunState::setBoundarySeedingState(k.seeding);
        qorRunState::setMeshSeamingActive(k.seaming);
        EXPECT_EQ(n->release(), 0) << k.mode << k.seeding << k.seaming;
        EXPECT_TRUE(v.nodes.empty());
        delete n;
        // Clears the flags so that the next row starts without those of this one.
        qorRunState::resetAll();
    }
    qorMeshToolFactory::getInstance()->setMeshingMode(3);

    // A node from which a virtual vertex was made stays.
    CNode* c = makeNode(3);
    // The vertex is tied to the node by its id alone: -3 is the negative of node id 3. The node
    // has no owner or edge that could cause the refusal.
    VertexOwner* virtualVertex = new VertexOwner(-3);
    db->addMeshVertex(virtualVertex);
    EXPECT_EQ(c->release(), 1);
}

TEST_F(Node, ElementEdgeListsAndScratchRelease)
{
    CNode* a = makeNode(1);
    CNode* b = makeNode(2);
    CNode* mid = makeNode(3);
    auto* edge = new CElementEdge(1, a, b, mid);
    CFeWorkSpace::getInstance()->addElementEdge(edge);
    // The constructor already registered the edge with a, so adding it again, or adding null,
    // leaves the count at 1.
    a->addElementEdge(edge);
    a->addElementEdge(nullptr);
    EXPECT_EQ(a->queryNumElementEdges(), 1);
    EXPECT_TRUE(mid->isMidnode());
    EXPECT_FALSE(a->isMidnode());
    INode* adjacent[2];
    // Only the far end node counts as adjacent; the mid node of the edge is not listed.
    EXPECT_EQ(a->queryAdjacentNodes(adjacent), 1);
    EXPECT_EQ(adjacent[0], b);

    FaceOwner face(1);
    a->setFirstSize(2.0);
    a->setParametricLocation(&face, 1.0, 2.0);
    releaseNodeScratchData();
    // The node's (u, v) stays for the face queries; its sizes go.
    double uv[2];
    ASSERT_TRUE(a->findStoredParametricLocation(&face, uv));
    EXPECT_EQ(uv[0], 1.0);
    EXPECT_EQ(uv[1], 2.0);
    EXPECT_EQ(a->queryFirstSize(), 0.0);
    // The edges still refer to the nodes, so their registrations stay.
    EXPECT_EQ(a->queryNumElementEdges(), 1);
    EXPECT_TRUE(mid->isMidnode());
    // With true the release takes both end nodes and the mid node along, which is why the
    // workspace holds no node afterwards.
    EXPECT_EQ(edge->release(true), 0);
    delete edge;
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), 0);
}

TEST_F(Node, LocationWithoutStoredPairIsNotBuiltYet)
{
    FaceOwner face(1);
    CNode node(1, origin3());
    double uv[2];
    try {
        // With no pair stored for the face this query throws, whereas findStoredParametricLocation
        // answers false in the same situation.
        node.queryParametricLocation(&face, uv);
        FAIL() << "no exception";
    } catch (TYX::CaeQor::Error& e) {
        EXPECT_EQ(e.queryCode(), 3);
    }
}
