// Whether a node may move: frozen geometry, free edges, flagged elements,
// the face-kind rules, and the movement record the decision leaves.
#include <gtest/gtest.h>

#include "../fem/MeshTopologyDoubles.h"
#include "../node_location/LocationDoubles.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"

using loc_test::Edge;
using loc_test::Face;
using loc_test::makeNode;
using loc_test::Vertex;

namespace {

class NodeMovableTest : public ReferenceHostTestBase {
protected:
    static qorMeshToolFactory* tools() { return qorMeshToolFactory::getInstance(); }
    // Records are looked up by node id, not by node pointer.
    static CNodeMovementState* record(INode* node) { return tools()->findNodeMovementState(node->queryId()); }
};

// A triangle whose flag bits a test sets.
struct FlaggedTria : topo_test::TestTria {
    FlaggedTria(int id, INode* const* nodes, unsigned char flags) : TestTria(id, nodes) { m_iFlags = flags; }
};

}  // namespace

TEST_F(NodeMovableTest, NodeOnAFrozenFaceStaysAndIsRecordedOnce)
{
    Face face(1);
    face.appId = 77;
    face.frozen = true;
    CNode* node = makeNode(1.0, 2.0, 3.0);
    face.own(node);
    EXPECT_FALSE(isNodeMovable(node, 1));
    CNodeMovementState* state = record(node);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_iMovementValue, 1);
    // The owner id is the face's appId, 77, and not the 1 it was constructed with.
    EXPECT_EQ(state->m_iOwnerId, 77);
    EXPECT_EQ(state->m_iOwnerKind, 1);
    EXPECT_EQ(state->m_adPosition[2], 3.0);
    EXPECT_TRUE(isNodeOnFrozenGeometry(node));

    // Asked again: the same record; once the face thaws, the answer changes
    // but the record keeps its value.
    EXPECT_FALSE(isNodeMovable(node, 1));
    // Comparing pointers shows that the second refusal reused the record and did not replace it.
    EXPECT_EQ(record(node), state);
    face.frozen = false;
    EXPECT_TRUE(isNodeMovable(node, 1));
    EXPECT_EQ(record(node), state);
    // The stored value is history, not the current answer: it still says 1 while the node is
    // movable again. Code that needs the present state has to ask isNodeMovable.
    EXPECT_EQ(state->m_iMovementValue, 1);
}

TEST_F(NodeMovableTest, FrozenEdgeAndVertexHoldTheirNodesWithTheirKinds)
{
    Vertex a(11);
    Vertex b(12);
    Edge edge(13, &a, &b);
    Face f1(1);
    Face f2(2);
    // With two faces the edge is not a free one, so being frozen is what holds its node.
    edge.faces = {&f1, &f2};
    a.frozen = true;
    edge.frozen = true;
    CNode* onVertex = makeNode(0.0, 0.0);
    CNode* onEdge = makeNode(1.0, 0.0);
    a.own(onVertex);
    edge.own(onEdge);
    // Movement kind 3 skips the face-kind rules, which leaves the frozen flags to decide.
    EXPECT_FALSE(isNodeMovable(onVertex, 3));
    EXPECT_FALSE(isNodeMovable(onEdge, 3));
    // The recorded owner kind is 4 for a vertex and 3 for an edge, next to 1 for a face in the
    // test above.
    EXPECT_EQ(record(onVertex)->m_iOwnerKind, 4);
    EXPECT_EQ(record(onVertex)->m_iOwnerId, 11);
    EXPECT_EQ(record(onEdge)->m_iOwnerKind, 3);
    EXPECT_EQ(record(onEdge)->m_iOwnerId, 13);
}

// Next to a face of a restricted kind: the face-kind rule of kind 2 holds
// the node, kind 3 (or any other) skips the rules.
TEST_F(NodeMovableTest, FaceKindRulesApplyOnlyToTheirMovementKind)
{
    Vertex a(11);
    Vertex b(12);
    Edge edge(13, &a, &b);
    Face plain(1);
    Face restricted(2);
    restricted.hostKind = 8;
    // A face of kind 8 holds nodes once meshed with ridge curves.
    restricted.meshed = true;
    restricted.ridgeCurves = 1;
    // One restricted face on the edge is enough to hold the node, even though the other face is
    // plain.
    edge.faces = {&plain, &restricted};
    CNode* node = makeNode(1.0, 0.0);
    edge.own(node);
    struct Case {
        int kind;
        bool movable;
    };
    // The same node is asked three times, and the refusal under kind 2 does not carry over to
    // kinds 3 and 0.
    for (const Case c : {Case{2, false}, Case{3, true}, Case{0, true}})
        EXPECT_EQ(isNodeMovable(node, c.kind), c.movable) << c.kind;
    // The list holds the face kinds the rule looks for, and the number before it is its length.
    // Swapping the two flags or passing length 0 releases the node, although the face itself has
    // not changed.
    EXPECT_TRUE(isNodeHeldByFaceRule(node, true, false, 1, (const int[]){8}));
    EXPECT_FALSE(isNodeHeldByFaceRule(node, false, true, 1, (const int[]){8}));
    EXPECT_FALSE(isNodeHeldByFaceRule(node, true, false, 0, (const int[]){8}));
    EXPECT_TRUE(isNodeOnRestrictedFaceKind(node, true, false, 1, (const int[]){8}));
    // The restricted face has kind 8, so a list holding only 10 does not match it.
    EXPECT_FALSE(isNodeOnRestrictedFaceKind(node, true, false, 1, (const int[]){10}));
    // A bead face counts as restricted whatever its kind.
    plain.bead = true;
    EXPECT_TRUE(isNodeOnRestrictedFaceKind(node, true, false, 1, (const int[]){10}));
}

TEST_F(NodeMovableTest, FreeEdgeNodeIsRefusedOnlyWhenFreeEdgeMovesAreOff)
{
    Vertex a(11);
    Vertex b(12);
    Edge edge(13, &a, &b);
    Face face(1);
    // An edge with a single face is free.
    edge.faces = {&face};
    // The vertex needs its edge list filled in, since the corner node's answer comes from the
    // edges meeting there.
    a.edges = {&edge};
    CNode* node = makeNode(1.0, 0.0);
    CNode* corner = makeNode(0.0, 0.0);
    edge.own(node);
    a.own(corner);
    EXPECT_TRUE(isNodeOnFreeMeshEdge(node));
    EXPECT_TRUE(isNodeOnFreeMeshEdge(corner));
    EXPECT_TRUE(isNodeMovable(node, 3));

    // A new node is used so that no earlier decision about it can play a part.
    CNode* other = makeNode(2.0, 0.0);
    edge.own(other);
    // The record is registered up front, and the refusal below is then read from its m_iKind7
    // field.
    tools()->registerNodeMovementState(other);
    qorRunState::setAllowMoveFreeEdgeNodes(0);
    EXPECT_FALSE(isNodeMovable(other, 3));
    EXPECT_EQ(record(other)->m_iKind7, 1);

    Face second(2);
    // A second face turns the edge into a shared one. The corner follows, because this is the only
    // edge listed at its vertex.
    edge.faces.push_back(&second);
    EXPECT_FALSE(isNodeOnFreeMeshEdge(node));
    EXPECT_FALSE(isNodeOnFreeMeshEdge(corner));
}

TEST_F(NodeMovableTest, FlaggedElementsHoldTheirNodes)
{
    Face face(1);
    CNode* n[3] = {makeNode(0.0, 0.0), makeNode(1.0, 0.0), makeNode(0.0, 1.0)};
    for (CNode* node : n)
        face.own(node);
    // No element exists yet, so no flag can be found.
    EXPECT_FALSE(isNodeOnElementWithFlag0(n[0]));
    // A triangle with flag bits 0 and 1, filed as the element factory would.
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // The build order matters: the element face needs its three edges, and the triangle gets its
    // face before it enters the database.
    IElementEdge* edges[3] = {topo_test::edgeBetween(n[0], n[1]), topo_test::edgeBetween(n[1], n[2]),
                              topo_test::edgeBetween(n[2], n[0])};
    IElementFace* elementFace = new CElementFace(db->queryNextElementFaceId(), 3, edges);
    db->addElementFace(elementFace);
    INode* nodes[3] = {n[0], n[1], n[2]};
    // The value 0x02 | 0x01 is 3, so the checks for any flag and for bit 0 succeed while the one
    // for bit 4 fails.
    auto* tria = new FlaggedTria(1, nodes, 0x02 | 0x01);
    tria->setElementFaces(&elementFace);
    db->addElement(tria);

    EXPECT_TRUE(isNodeOnFlaggedElement(n[0]));
    EXPECT_TRUE(isNodeOnElementWithFlag0(n[0]));
    EXPECT_FALSE(isNodeOnElementWithFlag4(n[0]));
    EXPECT_FALSE(isNodeOnFlaggedElement(nullptr));
    // The face is not frozen and kind 3 skips the face-kind rules, so the refusal comes from the
    // flagged triangle.
    EXPECT_FALSE(isNodeMovable(n[0], 3));
    // Suspended while the patch post-process locks moves.
    qorRunState::setPatchPostProcessMoveLock(1);
    // This node is a corner of the same flagged triangle, so only the lock can explain the
    // different answer.
    EXPECT_TRUE(isNodeMovable(n[1], 3));
}

TEST_F(NodeMovableTest, FreeElementEdgesObserversAndVertexHostValues)
{
    CNode* lone = makeNode(0.0, 0.0);
    // A node without any element edges counts as being on a free one.
    EXPECT_TRUE(isNodeOnFreeElementEdge(lone));
    CNode* a = makeNode(0.0, 0.0);
    CNode* b = makeNode(1.0, 0.0);
    CNode* c = makeNode(0.0, 1.0);
    CNode* d = makeNode(1.0, 1.0);
    // The triangles a-b-c and b-d-c share only b-c. Node a touches a-b and c-a, each used by one
    // triangle.
    topo_test::makeTria(1, a, b, c);
    topo_test::makeTria(2, b, d, c);
    EXPECT_TRUE(isNodeOnFreeElementEdge(a));
    // b-c is shared, but b also has the free edges a-b and b-d.
    EXPECT_TRUE(isNodeOnFreeElementEdge(b));

    EXPECT_FALSE(isNodeObserved(nullptr));
    EXPECT_FALSE(isNodeObserved(a));
    EXPECT_FALSE(isNodeLocked(a));

    struct Case {
        double first;
        double second;
        bool expected;
    };
    // Both values have to pass: a tiny positive second value fails the test just as a negative
    // first value does.
    const Case cases[] = {{0.5, 0.5, true}, {0.5, 1.1920928955078125e-7, false}, {-1.0, 0.5, false}};
    for (const Case& k : cases) {
        Vertex v(5);
        v.hostValues = {k.first, k.second};
        CNode* node = makeNode(0.0, 0.0);
        v.own(node);
        EXPECT_EQ(isNodeOnVertexWithHostValues(node), k.expected) << k.first << " " << k.second;
    }
    // Node a was never given to a vertex, so there are no host values to look at.
    EXPECT_FALSE(isNodeOnVertexWithHostValues(a));
}

TEST_F(NodeMovableTest, FaceRuleExemptionAndNearNeighbourAllowance)
{
    Vertex a(11);
    Vertex b(12);
    Edge edge(13, &a, &b);
    Face face(1);
    face.hostKind = 8;
    face.meshed = true;
    face.ridgeCurves = 1;
    face.targetSize = 1.0;
    Face neighbour(2);
    edge.faces = {&face, &neighbour};
    EXPECT_FALSE(CUtilMeshFace::hasRestrictedNeighbour(&face, &edge, nullptr));
    neighbour.fillet = true;
    EXPECT_TRUE(CUtilMeshFace::hasRestrictedNeighbour(&face, &edge, nullptr));
    // The fillet flag is cleared first so that kind 13 is shown to restrict the neighbour by
    // itself.
    neighbour.fillet = false;
    neighbour.hostKind = 13;
    EXPECT_TRUE(CUtilMeshFace::hasRestrictedNeighbour(&face, &edge, nullptr));
    EXPECT_FALSE(CUtilMeshFace::hasRestrictedNeighbour(nullptr, &edge, nullptr));

    // The nearest neighbour at 0.9 of the face size lets the node move; at
    // 0.85 or the full size it does not.
    const int kinds[1] = {8};
    // With a target size of 1.0 the gap equals the ratio being tested. The results place the
    // allowance strictly between 0.85 and 1.0, with both ends refused.
    for (const double gap : {0.9, 0.85, 1.0}) {
        CNode* node = makeNode(0.0, 0.0);
        CNode* near = makeNode(gap, 0.0);
        face.own(node);
        // The element edge is what makes the second node a neighbour; being close to it would not
        // be enough.
        topo_test::edgeBetween(node, near);
        // Comparing doubles exactly works here because gap is a copy of the same literal 0.9.
        EXPECT_EQ(CUtilMeshFace::isNodeMovableOnFace(&face, node, 1, kinds), gap == 0.9) << gap;
    }
    // The face has kind 8, so a list with only 10 does not apply to it, and the node may move
    // without having any neighbour.
    const int other[1] = {10};
    CNode* node = makeNode(5.0, 0.0);
    EXPECT_TRUE(CUtilMeshFace::isNodeMovableOnFace(&face, node, 1, other));
}
