// Inserting a node into a meshed edge and soft points at projections.
#include <algorithm>
#include <array>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ReportCaptureTestBase.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"

namespace {

constexpr int kBottom = 201;  // (0,0,0) to (10,0,0) on the plate
// The projection test puts a node on this edge at (10, 3, 0), so that node belongs to an edge
// other than the bottom one.
constexpr int kRight = 202;

class NodeInsertionTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        host.meshOptions.on_querySizeControlOption = [] { return 1; };
        // meshedBottom relies on this control to get exactly five nodes from the mesher, and the
        // tests use fixed indices into them.
        attributes.edgeMeshControls[kBottom] = {6, 4.0};
        use(qorhost::ReferenceGeometry::plateWithCircularHole());
    }

    // The bottom edge meshed with 4 elements (nodes at x = 0, 2.5, 5, 7.5,
    // 10), element edges between its nodes and a triangle over the second
    // element edge.
    IMeshEdge* meshedBottom()
    {
        IMeshEdge* e = factory().getMeshEdge(kBottom);
        // EXPECT is used here because ASSERT macros only compile in functions that return void,
        // and this helper returns the edge.
        EXPECT_EQ(qorMeshToolFactory::getInstance()->get1DMesher(0)->meshEdge(e), 0);
        nodes = chain(e);
        EXPECT_EQ(nodes.size(), 5u);
        CFemFactory* fem = CFemFactory::getInstance();
        // Writing the bound as i + 1 < size keeps an empty chain from wrapping the unsigned size.
        // Five nodes give four element edges.
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
            EXPECT_NE(fem->createElementEdge(nodes[i], nodes[i + 1], nullptr), nullptr);
        // The apex sits above the middle of the second element, (2.5 + 5) / 2 = 3.75, so the
        // triangle uses nodes[1] and nodes[2] as its base.
        const double apexPoint[3] = {3.75, 2.0, 0.0};
        apex = fem->createNodeAtPoint(apexPoint);
        INode* corners[3] = {nodes[1], nodes[2], apex};
        tria = fem->createTria(corners);
        EXPECT_NE(tria, nullptr);
        return e;
    }

    // Returns the nodes in their order along the edge. The tests depend on that order when they
    // index the result or compare two chains.
    static std::vector<INode*> chain(IMeshEdge* e)
    {
        std::vector<INode*> out;
        e->queryNodeChain(out);
        return out;
    }
    INode* freeNode(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        return CFemFactory::getInstance()->createNodeAtPoint(p);
    }
    static std::vector<INode*> nodesOf(IElement* element)
    {
        // queryNodes fills a plain array, so the vector is sized from queryNumNodes before the
        // call.
        std::vector<INode*> out(static_cast<size_t>(element->queryNumNodes()), nullptr);
        element->queryNodes(out.data());
        return out;
    }

    // The chain as it was before any insertion. After a replacement, nodes[1] no longer stands for
    // a live node and must not be dereferenced.
    std::vector<INode*> nodes;
    INode* apex = nullptr;
    IElement* tria = nullptr;
};

TEST_F(NodeInsertionTest, NodeNearAnEndNodeReplacesIt)
{
    IMeshEdge* e = meshedBottom();
    INode* old = nodes[1];
    // The id is read now because the old node does not survive the insertion. The last check looks
    // it up by id instead of touching the old pointer.
    const int oldId = old->queryId();
    // This is 0.001 away from the node at x = 2.5, inside the tolerance of 0.01, so the insertion
    // counts as a hit on that node.
    INode* node = freeNode(2.501, 0.0, 0.0);
    EXPECT_EQ(CUtilMeshEdge::insertNodeIntoEdgeMesh(e, node, 0.01), 0);
    EXPECT_NE(channel1().find("Falls on a node\n"), std::string::npos);
    // The node took the old node's place on the edge, in the triangle and in
    // both element edges; the old node is gone.
    EXPECT_EQ(node->queryGeometry(), dynamic_cast<IMeshGeometry*>(e));
    // The node's parameter follows its own position, 2.501 / 10 = 0.2501, and not the 0.25 of the
    // node it replaced.
    EXPECT_NEAR(node->queryThirdSize(), 0.2501, 1e-12);
    const std::vector<INode*> now = chain(e);
    // A replacement keeps the count at five. The assertion also guards the index below.
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now[1], node);
    const std::vector<INode*> corners = nodesOf(tria);
    EXPECT_NE(std::find(corners.begin(), corners.end(), node), corners.end());
    EXPECT_NE(getElementEdgeBetweenNodes(nodes[0], node), nullptr);
    EXPECT_NE(getElementEdgeBetweenNodes(node, nodes[2]), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(oldId), nullptr);
}

// The element edge (5, 7.5) takes a node at x = 6 inside it: its elements
// are split there.  Until the element splitting is in the build the split
// answers 3 and the node stays off the edge.
TEST_F(NodeInsertionTest, NodeInsideAnElementEdgeJoinsOnlyWhenTheSplitSucceeds)
{
    IMeshEdge* e = meshedBottom();
    // x = 6 is 1.0 away from the nearest node at x = 5, far outside the tolerance of 0.01, so no
    // existing node can be replaced.
    INode* node = freeNode(6.0, 0.0, 0.0);
    const int result = CUtilMeshEdge::insertNodeIntoEdgeMesh(e, node, 0.01);
    EXPECT_NE(channel1().find("Falls on edge\n"), std::string::npos);
    const std::vector<INode*> now = chain(e);
    if (result == 0) {
        ASSERT_EQ(now.size(), 6u);
        // The new node falls between nodes[2] at 5 and nodes[3] at 7.5, which makes it index 3.
        // Its parameter is 6 / 10 = 0.6.
        EXPECT_EQ(now[3], node);
        EXPECT_NEAR(node->queryThirdSize(), 0.6, 1e-12);
    } else {
        EXPECT_EQ(result, 3);
        // A refused split must leave no trace: same chain, no geometry on the node, and the
        // element edge from 5 to 7.5 still there.
        EXPECT_EQ(now, nodes);
        EXPECT_EQ(node->queryGeometry(), nullptr);
        EXPECT_NE(getElementEdgeBetweenNodes(nodes[2], nodes[3]), nullptr);
    }
}

TEST_F(NodeInsertionTest, EdgeWithoutElementEdgesTakesNoNode)
{
    IMeshEdge* e = factory().getMeshEdge(kBottom);
    // The edge is meshed, but no element edges are created between its nodes. Insertion therefore
    // has nothing to split and answers 1 without changing the chain.
    ASSERT_EQ(qorMeshToolFactory::getInstance()->get1DMesher(0)->meshEdge(e), 0);
    const std::vector<INode*> before = chain(e);
    INode* node = freeNode(6.0, 0.0, 0.0);
    EXPECT_EQ(CUtilMeshEdge::insertNodeIntoEdgeMesh(e, node, 0.01), 1);
    EXPECT_EQ(chain(e), before);
    EXPECT_EQ(node->queryGeometry(), nullptr);
    EXPECT_EQ(CUtilMeshEdge::insertNodeIntoEdgeMesh(nullptr, node, 0.01), 1);
}

TEST_F(NodeInsertionTest, SoftPointAtTheProjectionOfAnOwnNode)
{
    IMeshEdge* e = factory().getMeshEdge(kBottom);
    // The point lies 0.2 off the edge, so the soft point is expected at its foot (3, 0, 0) with
    // parameter 3 / 10 = 0.3.
    const double p[3] = {3.0, 0.2, 0.0};
    INode* own = e->createNodeOnEdge(p);
    ASSERT_NE(own, nullptr);
    const int before = CFeWorkSpace::getInstance()->querySoftPointCount();
    // Taken before the call, since creating the soft point is expected to use up this id.
    const int nextId = CFeWorkSpace::getInstance()->queryNextSoftPointId();
    ISoftPoint* soft = CUtilMeshEdge::createNodeAtProjection(e, own, 0.5, 4);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->queryId(), nextId);
    EXPECT_EQ(soft->queryKind(), 4);
    // ISoftPoint does not give the coordinates here, so the same object is reached through its
    // INode side.
    auto* softNode = dynamic_cast<INode*>(soft);
    ASSERT_NE(softNode, nullptr);
    EXPECT_EQ(softNode->queryGeometry(), dynamic_cast<IMeshGeometry*>(e));
    const std::array<double, 3> at = softNode->queryCoordinates();
    EXPECT_NEAR(at[0], 3.0, 1e-12);
    EXPECT_NEAR(at[1], 0.0, 1e-12);
    EXPECT_NEAR(softNode->queryThirdSize(), 0.3, 1e-12);
    EXPECT_EQ(CFeWorkSpace::getInstance()->querySoftPointCount(), before + 1);
}

TEST_F(NodeInsertionTest, NodeOfAnotherEdgeMakesNoSoftPoint)
{
    IMeshEdge* bottom = factory().getMeshEdge(kBottom);
    IMeshEdge* right = factory().getMeshEdge(kRight);
    const double p[3] = {10.0, 3.0, 0.0};
    INode* other = right->createNodeOnEdge(p);
    ASSERT_NE(other, nullptr);
    const int before = CFeWorkSpace::getInstance()->querySoftPointCount();
    EXPECT_EQ(CUtilMeshEdge::createNodeAtProjection(bottom, other, 0.5, 4), nullptr);
    // A node without geometry is refused as well, even though (3, 0, 0) lies exactly on the bottom
    // edge. Belonging to the edge decides, not position.
    EXPECT_EQ(CUtilMeshEdge::createNodeAtProjection(bottom, freeNode(3, 0, 0), 0.5, 4), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->querySoftPointCount(), before);
}

}  // namespace
