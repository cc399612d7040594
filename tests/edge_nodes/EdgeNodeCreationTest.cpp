// Nodes, hard points, soft points and beams made on a mesh edge: they
// become the edge's own, hard points are sorted in by edge parameter, and
// beams meet the partners of their nodes.
#include <algorithm>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "ISoftPoint.h"
#include "EdgeNodesFixture.h"

namespace {

// Ids and list order are what count here: the three creation calls share one position, and the
// edge lists their nodes in the order they were made.
TEST_F(EdgeNodesTest, NewNodesBecomeTheEdgesOwn)
{
    CMeshEdge* e = edge(0);
    const std::array<double, 3> p = pointOn(e, 0.4);
    INode* node = e->createNodeOnEdgeWithId(500, p.data());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->queryId(), 500);
    EXPECT_EQ(node->queryGeometry(), static_cast<IMeshGeometry*>(e));
    // A taken id gives nothing.
    EXPECT_EQ(e->createNodeOnEdgeWithId(500, p.data()), nullptr);
    // The point is the same as before, so the refusal above came from the id alone; two nodes may
    // lie at one place.
    INode* second = e->createNodeOnEdge(p.data());
    ASSERT_NE(second, nullptr);
    INode* mid = e->createDropMidNode(p.data());
    ASSERT_NE(mid, nullptr);
    EXPECT_TRUE(mid->isDropMidNode());
    // Exactly three entries: the refused call left nothing in the list.
    EXPECT_EQ(ownNodesOf(e), (std::vector<INode*>{node, second, mid}));
}

TEST_F(EdgeNodesTest, HardPointsAreSortedInByEdgeParameter)
{
    CMeshEdge* e = edge(0);
    // Made in the wrong order on purpose, 0.7 before 0.2, so that the lists below show sorting and
    // not creation order.
    INode* late = nodeAt(e, 0.7);
    INode* early = nodeAt(e, 0.2);
    const std::array<double, 3> p = pointOn(e, 0.5);
    INode* hard = e->createHardPointOnEdge(7, p.data());
    ASSERT_NE(hard, nullptr);
    ASSERT_TRUE(hard->isHardPoint());
    EXPECT_EQ(hard->queryGeometry(), static_cast<IMeshGeometry*>(e));
    // Without a parameter yet the hard point goes last.
    EXPECT_EQ(ownNodesOf(e), (std::vector<INode*>{early, late, hard}));
    // Setting the parameter is followed by an explicit sort, which moves the hard point between
    // its neighbours: 0.2, 0.5, 0.7.
    hard->setThirdSize(0.5);
    e->sortNodes();
    EXPECT_EQ(ownNodesOf(e), (std::vector<INode*>{early, hard, late}));
    // The same hard point again is the one the edge has, listed once.
    auto* hardPoint = dynamic_cast<IHardPoint*>(hard);
    ASSERT_NE(hardPoint, nullptr);
    EXPECT_EQ(hardPoint->queryAppId(), 7);
    EXPECT_EQ(e->createHardPoint(7, p.data()), hardPoint);
    EXPECT_EQ(ownNodesOf(e), (std::vector<INode*>{early, hard, late}));
    // The form with both ids too.
    IHardPoint* other = e->createHardPointWithIds(0, 900, pointOn(e, 0.9).data());
    // The 900 ends up as the node's id. At 0.9 the point also lies beyond all the others, so last
    // place agrees with its position.
    ASSERT_NE(other, nullptr);
    auto* otherNode = dynamic_cast<INode*>(other);
    EXPECT_EQ(otherNode->queryId(), 900);
    EXPECT_EQ(ownNodesOf(e).back(), otherNode);
    // No node was made on either vertex, so the chain counts just the edge's own four: early,
    // hard, late and the new one.
    EXPECT_EQ(e->queryNumChainNodes(), 4);
}

TEST_F(EdgeNodesTest, SoftPointsAreFoundAndAttachedByTheirIds)
{
    CMeshEdge* e = edge(0);
    INode* node = nodeAt(e, 0.5);
    ISoftPoint* soft = e->createSoftPoint(12, pointOn(e, 0.3).data());
    ASSERT_NE(soft, nullptr);
    // The lookup works before any attach call, so it does not depend on attaching.
    EXPECT_EQ(e->findSoftPoint(12), soft);
    EXPECT_EQ(e->findSoftPoint(0), nullptr);
    EXPECT_EQ(e->findSoftPoint(13), nullptr);
    EXPECT_EQ(e->attachSoftPoint(-1), nullptr);
    // The node list holds INode pointers, so the soft point needs a cast to its node side before
    // it can be compared.
    auto* softNode = dynamic_cast<INode*>(soft);
    EXPECT_EQ(e->attachSoftPoint(12), soft);
    EXPECT_EQ(ownNodesOf(e), (std::vector<INode*>{node, softNode}));
    // Attached again it moves to the end, once.
    INode* last = nodeAt(e, 0.8);
    EXPECT_EQ(e->attachSoftPoint(12), soft);
    // The soft point lies at 0.3, yet it lands behind the node at 0.8: attaching appends and does
    // not sort by position.
    EXPECT_EQ(ownNodesOf(e), (std::vector<INode*>{node, last, softNode}));
}

TEST_F(EdgeNodesTest, BeamsJoinThePartnersOfTheirNodes)
{
    CMeshEdge* e = edge(0);
    // The chain holds the start vertex's node, the node at 0.5 and the end vertex's node, in that
    // order.
    const std::vector<INode*> chain = meshLine(e, {0.5});
    // Beams stand on element edges of shell elements.
    INode* apex = e->createNodeOnEdge(pointOn(e, 0.5).data());
    CFemFactory* fem = CFemFactory::getInstance();
    INode* first[3] = {chain[0], chain[1], apex};
    INode* next[3] = {chain[1], chain[2], apex};
    // The two triangles supply the element edges chain[0]-chain[1] and chain[1]-chain[2], one for
    // each beam below.
    ASSERT_NE(fem->createTria(first), nullptr);
    ASSERT_NE(fem->createTria(next), nullptr);
    INode* pair[2] = {chain[0], chain[1]};
    IElement* beam = e->createBeamElement(pair);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->queryOwner(), static_cast<IMeshGeometry*>(e));
    // A node that copies another hands the beam to that one.
    INode* copy = e->queryEndVertex()->createCloneNode();
    ASSERT_NE(copy, nullptr);
    INode* second[2] = {chain[1], copy};
    IElement* other = e->createBeamElement(second);
    ASSERT_NE(other, nullptr);
    INode* ends[2] = {};
    ASSERT_EQ(other->queryNodes(ends), 2);
    // The beam was asked for with the copy but ends at the end vertex's original node.
    EXPECT_EQ(ends[1], chain[2]);
    // Only the two beams count; the triangles do not, although their apex is a node of this edge.
    EXPECT_EQ(e->queryNumElements(), 2);
    IElement* elements[2] = {};
    EXPECT_EQ(e->getElements(elements), 2);
    EXPECT_EQ(elements[0], beam);
    EXPECT_EQ(elements[1], other);
    EXPECT_EQ(e->createBeamElement(nullptr), nullptr);
}

}  // namespace

namespace {

TEST_F(EdgeNodesTest, LockedNodePairsComeFromThePatchSupport)
{
    const int id = edgeId(0);
    // The fake host answers for this one edge id and reports zero pairs for every other.
    host.patch.on_queryNumLockedNodePairs = [id](int edge) { return edge == id ? 2 : 0; };
    host.patch.on_getLockedNodePairs = [id](int edge, int* pairs) {
        if (edge != id)
            return 0;
        const int values[4] = {5, 6, 6, 7};
        std::copy(values, values + 4, pairs);
        return 2;
    };
    CMeshEdge* e = edge(0);
    ASSERT_EQ(e->queryNumLockedNodePairs(), 2);
    // Pairs are written flat, two ints each, so 5, 6, 6, 7 reads back as (5,6) and (6,7). The
    // callback is given no array size; the caller must provide room for the count it queried.
    int pairs[2][2] = {};
    EXPECT_EQ(e->getLockedNodePairs(&pairs[0][0]), 2);
    EXPECT_EQ(pairs[0][0], 5);
    EXPECT_EQ(pairs[1][1], 7);
    EXPECT_EQ(edge(1)->queryNumLockedNodePairs(), 0);
    // One count query for each of the two edges: fetching the pairs did not ask the host for the
    // count again.
    EXPECT_EQ(host.patch.calls("queryNumLockedNodePairs"), 2);
}

TEST_F(EdgeNodesTest, AnEdgeWithAMasterHasNoFrozenKeyNodes)
{
    CMeshEdge* slave = edge(1);
    slave->setMasterEdge(edge(0));
    // Cleared after the setup so that the call count below covers only the two queries under test.
    clearHostCalls();
    INode* out[1] = {};
    EXPECT_EQ(slave->queryNumFrozenKeyNodes(), 0);
    EXPECT_EQ(slave->getFrozenKeyNodes(out), 0);
    // The zeros come from the edge itself: with a master set, the host is not asked for a frozen
    // node count.
    EXPECT_EQ(host.meshEdge.calls("queryNumFrozenNodes"), 0);
}

}  // namespace
