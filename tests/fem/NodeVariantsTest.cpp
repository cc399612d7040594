/*
 * Checks the special node kinds, which are nodes and at the same time answer as another kind of
 * entity, and the node lines that string nodes together. Hard and soft points carry two ids, one
 * as a point and one as a node, so the interface through which they are asked decides the answer.
 * Soft points and their mesh vertices meet through the workspace, which the fixture deletes before
 * and after each test. Node lines share one lookup from node to line, so creating or destroying a
 * line can change what is found for nodes of another.
 */
#include <gtest/gtest.h>

#include "CFeWorkSpace.h"
#include "CNodeLine.h"
#include "CNodeVariants.h"
#include "MeshTopologyDoubles.h"

using namespace topo_test;

namespace {
class NodeVariants : public ::testing::Test {
protected:
    void SetUp() override { CFeWorkSpace::deleteInstance(); }
    void TearDown() override { CFeWorkSpace::deleteInstance(); }
};
}  // namespace

TEST_F(NodeVariants, EachAnswersItsOwnKind)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    auto* drop = new CDropMidNode(4, origin3());
    db->addNode(drop);
    // Filing the node through the ordinary addNode is enough for the workspace to count it as a
    // drop mid node.
    EXPECT_EQ(db->queryDropMidNodeCount(), 1);
    EXPECT_TRUE(drop->isDropMidNode());
    // The question exists in the internal and in the public interface, and both must give the same
    // answer.
    EXPECT_TRUE(static_cast<TYX::CaeQor::Node*>(drop)->isDropMidNode());

    CHardlineNode hardline(5, origin3());
    EXPECT_TRUE(hardline.isHardlineNode());
    // A hardline node refuses its release although it has no edge and no owner.
    EXPECT_EQ(hardline.release(), 1);

    // The arguments are point id 2, host id 77 and node id 6. Both bases have a queryId, so the
    // references below select which one is asked: 6 as a node, 2 as a point.
    CHardPoint hard(2, 77, 6, origin3());
    INode& asNode = hard;
    IHardPoint& asPoint = hard;
    EXPECT_EQ(asNode.queryId(), 6);
    EXPECT_EQ(asPoint.queryId(), 2);
    EXPECT_EQ(asPoint.queryAppId(), 77);
    EXPECT_TRUE(asNode.isHardPoint());
    int host = 0;
    EXPECT_TRUE(static_cast<TYX::CaeQor::Node&>(hard).isHardPoint(&host));
    EXPECT_EQ(host, 77);
    // The cast goes sideways from one base to the other, so code that holds only an INode can
    // still reach the point interface.
    EXPECT_EQ(dynamic_cast<IHardPoint*>(&asNode), &asPoint);

    CSoftPoint soft(3, 8, origin3());
    EXPECT_EQ(static_cast<INode&>(soft).queryId(), 8);
    EXPECT_EQ(static_cast<ISoftPoint&>(soft).queryId(), 3);
    int softId = 0;
    EXPECT_TRUE(static_cast<TYX::CaeQor::Node&>(soft).isSoftPoint(&softId));
    // A soft point reports its own point id here, while the hard point above reported its host id
    // 77.
    EXPECT_EQ(softId, 3);

    // A plain node is a soft point exactly while one is attached.
    CNode plain(9, origin3());
    EXPECT_FALSE(plain.isSoftPoint());
    plain.setSoftPoint(&soft);
    EXPECT_TRUE(plain.isSoftPoint());
}

TEST_F(NodeVariants, SoftPointValues)
{
    CSoftPoint soft(1, 1, origin3());
    EXPECT_EQ(soft.queryKind(), -1);
    EXPECT_EQ(soft.queryEdgeId(), -1);
    EXPECT_EQ(soft.queryVertexId(), 0);
    EXPECT_EQ(soft.querySize(), 0.0);
    // The answer is the index at which the value was stored, so three calls give 0, 1 and 2.
    EXPECT_EQ(soft.pushValue(10), 0);
    EXPECT_EQ(soft.pushValue(20), 1);
    EXPECT_EQ(soft.pushValue(30), 2);
    int values[2];
    // Only the first two values are copied out even though three are stored, so an array of two is
    // large enough.
    EXPECT_EQ(soft.queryValues(values), 2);
    EXPECT_EQ(values[0], 10);
    EXPECT_EQ(values[1], 20);
    EXPECT_EQ(soft.clearValues(), 0);
    // After clearing, two values are still written, now both 0, so callers cannot take the answer
    // as a sign that values were pushed.
    EXPECT_EQ(soft.queryValues(values), 2);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);

    CSoftPoint other(2, 2, origin3());
    EXPECT_FALSE(soft.isOwnParent());
    soft.setParent(&soft);
    // The first parent stays: once the point is its own parent, naming another has no effect.
    soft.setParent(&other);
    EXPECT_TRUE(soft.isOwnParent());
    EXPECT_EQ(soft.queryParent(), static_cast<ISoftPoint*>(&soft));

    EXPECT_EQ(soft.queryMeshVertex(), nullptr);
    soft.setVertexId(5);
    // Vertex id 5 is not filed in the workspace, so the lookup gives null. It succeeds below, once
    // a vertex with id -4 is filed and named.
    EXPECT_EQ(soft.queryMeshVertex(), nullptr);
    auto* vertex = new VertexOwner(-4);
    CFeWorkSpace::getInstance()->addMeshVertex(vertex);
    soft.setVertexId(-4);
    EXPECT_EQ(soft.queryMeshVertex(), static_cast<IMeshVertex*>(vertex));
}

TEST_F(NodeVariants, HardPointEntityUses)
{
    CHardPoint hard(1, 1, 1, origin3());
    // The pointer only has to be non-null and the number non-zero, so that the checks can see both
    // being cleared for a null face.
    std::pair<IMeshEdge*, int> use{reinterpret_cast<IMeshEdge*>(&hard), 5};
    hard.findEntityUseOnFace(use, nullptr);
    EXPECT_EQ(use.first, nullptr);
    EXPECT_EQ(use.second, 0);
}

TEST_F(NodeVariants, NodeLines)
{
    CNode p(1, origin3()), q(2, origin3()), r(3, origin3()), s(4, origin3());
    auto* line = new CNodeLine(1);
    line->appendNode(&p);
    line->appendNode(&q);
    line->appendNode(&r);
    line->appendNode(nullptr);
    EXPECT_EQ(line->queryNumNodes(), 3);
    // Walking past either end of the line, or asking for index 3 of three nodes, gives null.
    EXPECT_EQ(line->getNextNode(&r), nullptr);
    EXPECT_EQ(line->getPreviousNode(&p), nullptr);
    EXPECT_EQ(line->getNode(3), nullptr);
    EXPECT_EQ(line->getNextNode(&p), &q);
    EXPECT_EQ(p.queryNodeLine(), line);
    // The first node p knows its line directly, but q does not; for other nodes findNodeLineOfNode
    // gives the answer, as with s below.
    EXPECT_EQ(q.queryNodeLine(), nullptr);
    // The second argument is placed before the first, so the order becomes p, s, q, r and s takes
    // index 1.
    line->insertNodeBefore(&q, &s);
    EXPECT_EQ(line->getNode(1), &s);
    EXPECT_EQ(findNodeLineOfNode(&s), line);

    // The first line to register a node keeps it.
    auto* second = new CNodeLine(2);
    second->appendNode(&p);
    EXPECT_EQ(findNodeLineOfNode(&p), line);

    double* direction = nullptr;
    line->getDirection(&direction);
    // There is no direction until a vector has been added, so callers must be ready for null.
    EXPECT_EQ(direction, nullptr);
    line->addNeighbourLine(second);
    line->addNeighbourLine(second);
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    line->addToDirection(x);
    line->addToDirection(y);
    // The sum of the two vectors is (1, 1, 0), and averaging makes it (0.5, 0.5, 0). The result is
    // not scaled to unit length.
    line->averageDirection();
    line->getDirection(&direction);
    EXPECT_EQ(direction[0], 0.5);
    EXPECT_EQ(direction[1], 0.5);
    line->reverseDirection();
    // The pointer fetched before the reversal already shows the new sign, so it refers to the
    // line's own values and must not be used after the line is deleted.
    EXPECT_EQ(direction[1], -0.5);
    EXPECT_EQ(direction[2], 0.0);

    // Destroying any one line clears the lookup of all.
    delete second;
    EXPECT_EQ(findNodeLineOfNode(&p), nullptr);
    EXPECT_EQ(findNodeLineOfNode(&s), nullptr);
    // Drops s, q and r and keeps p, so the count falls from 4 to 1.
    line->keepFirstNodeOnly();
    EXPECT_EQ(line->queryNumNodes(), 1);
    delete line;
}
