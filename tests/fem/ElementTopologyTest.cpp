/*
 * Checks that nodes, element edges, element faces and elements stay linked correctly while a small
 * mesh is built and taken apart. Nodes from makeNode and the topology built by makeTria are filed
 * in the global CFeWorkSpace, and the tests compare its counts with the links the objects report
 * themselves. Releasing an element works downwards through its face, the edges and, on request,
 * the nodes, and stops wherever something else still uses a part. A release that returns 0 has
 * unhooked the object but not freed it, so the caller deletes it; a non-zero result means it must
 * be kept. The database and the set of locked edges are both global, so the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "CFeWorkSpace.h"
#include "CNodeVariants.h"
#include "MeshTopologyDoubles.h"

using namespace topo_test;

namespace {

// The lock set has its own delete call, apart from the database, so both are cleared here. Without
// that, nodes filed under ids such as 1 or 2 would still be there when the next test reuses those
// ids.
class ElementTopology : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFeWorkSpace::deleteInstance();
        deleteLockedElementEdgeSet();
    }
    void TearDown() override
    {
        deleteLockedElementEdgeSet();
        CFeWorkSpace::deleteInstance();
    }
};

// A node whose release fails unexpectedly.
struct FailingNode : CNode {
    explicit FailingNode(int id) : CNode(id, origin3()) {}
    int release() override { throw std::runtime_error("unexpected"); }
};

// Counts both kinds of visit, so a triangle sent to the wrong method shows up as well as one that
// is not visited at all.
struct TriaCounter : CElementVisitor {
    void visitTria(IElement*) override { ++trias; }
    void visitTetra(IElement*) override { ++tetras; }
    int trias = 0;
    int tetras = 0;
};

}  // namespace

TEST_F(ElementTopology, ElementBase)
{
    CNode* a = makeNode(1);
    CNode* b = makeNode(2);
    CNode* c = makeNode(3);
    INode* nodes[3] = {a, b, c};
    TestTria tria(5, nodes);
    IElement& e = tria;
    TYX::CaeQor::Element& pub = tria;
    EXPECT_EQ(e.queryNumNodes(), 3);
    EXPECT_EQ(e.queryNumKeyNodes(), 3);
    EXPECT_STREQ(e.queryTypeName(), "QOR_TRIA");
    EXPECT_EQ(e.queryNeutralType(), 1);
    // The two interfaces report a raw order differently: the public one returns the stored 3,
    // while IElement reads the same value as 1.
    e.setRawOrder(3);
    EXPECT_EQ(e.queryOrder(), 1);
    EXPECT_EQ(pub.queryOrder(), 3);
    // An order of 5 is not taken over. The call returns 4 and the stored order is 1 afterwards,
    // replacing the raw 3 set above.
    EXPECT_EQ(e.setOrder(5), 4);
    EXPECT_EQ(pub.queryOrder(), 1);
    int ids[3];
    EXPECT_EQ(pub.queryNodeIds(ids), 3);
    EXPECT_EQ(ids[2], 3);
    TYX::CaeQor::Node* pubNodes[3];
    EXPECT_EQ(pub.queryNodes(pubNodes), 3);
    EXPECT_EQ(pubNodes[1], static_cast<TYX::CaeQor::Node*>(b));
    EXPECT_FALSE(pub.hasDropMidNode());
    // A count of zero or a null array is refused with 1, and the three nodes set by the
    // constructor stay in place.
    EXPECT_EQ(e.setNodes(0, nodes), 1);
    EXPECT_EQ(e.setNodes(2, nullptr), 1);
    EXPECT_EQ(e.queryNumNodes(), 3);

    FaceOwner face(1), other(2);
    e.setOwner(&face);
    face.elements.push_back(&tria);
    // The element forgets its owner even when another one is passed in, but the real owner's list
    // is left alone. Here tria has no owner afterwards while face still lists it, so a caller has
    // to pass the right owner to keep both sides in step.
    e.detachFromOwner(&other);
    EXPECT_EQ(e.queryOwner(), nullptr);
    EXPECT_EQ(face.elements.size(), 1u);

    TriaCounter counter;
    e.accept(&counter);
    EXPECT_EQ(counter.trias, 1);
    EXPECT_EQ(counter.tetras, 0);
}

// Gives the base class no nodes but reports eight null key nodes, which lets a test tell the
// stored node count from the key node count.
struct PlainHexa : AElement {
    PlainHexa() : AElement(1, QOR_HEXA, 2) {}
    std::vector<INode*> queryKeyNodeVector() const override { return std::vector<INode*>(8); }
};

TEST_F(ElementTopology, BaseDefaults)
{
    PlainHexa hexa;
    EXPECT_EQ(hexa.queryNumNodes(), 0);
    EXPECT_EQ(hexa.queryNumKeyNodes(), 8);
    IElementFace* faces[6];
    // Filled with a non-null pointer first, so the check below proves that the base class writes
    // null into all six slots. The pointers are only compared, never followed.
    for (auto& f : faces)
        f = reinterpret_cast<IElementFace*>(&hexa);
    EXPECT_EQ(hexa.queryElementFaces(faces), 0);
    for (auto* f : faces)
        EXPECT_EQ(f, nullptr);
    // Combines type number 12 with a null node array; the constructor has to end with no nodes
    // instead of reading through the array.
    struct Broken : AElement {
        Broken() : AElement(1, 12, 1, nullptr) {}
        std::vector<INode*> queryKeyNodeVector() const override { return {}; }
    } broken;
    EXPECT_EQ(broken.queryNumNodes(), 0);
}

TEST_F(ElementTopology, TwoTrianglesShareOneEdgeAndTheCascadeRemovesTheRest)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // The four nodes are the corners of a unit square, and the two triangles meet on its diagonal
    // from b to c.
    CNode* a = makeNode(1, 0, 0);
    CNode* b = makeNode(2, 1, 0);
    CNode* c = makeNode(3, 0, 1);
    CNode* d = makeNode(4, 1, 1);
    FaceOwner owner(1);
    TestTria* t1 = makeTria(1, a, b, c);
    TestTria* t2 = makeTria(2, b, d, c);
    t1->setOwner(&owner);
    owner.elements.push_back(t1);
    // Three edges per triangle make six, less the diagonal that the second triangle reuses: five.
    EXPECT_EQ(db->queryElementEdgeCount(), 5);
    IElementEdge* shared = getElementEdgeBetweenNodes(b, c);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->queryNumElementFaces(), 2);
    EXPECT_EQ(queryOtherElementOfElementEdge(t1, shared), t2);
    EXPECT_EQ(countElementsOfElementEdge(shared), 2);
    EXPECT_EQ(countElementEdgesOfElement(t1), 3);
    EXPECT_EQ(a->queryNumElements(), 1);
    EXPECT_EQ(b->queryNumElements(), 2);
    INode* corners[3];
    EXPECT_EQ(t1->m_pzFace->getCornerNodes(corners), 3);
    EXPECT_EQ(corners[0], a);
    EXPECT_EQ(corners[1], b);
    EXPECT_EQ(corners[2], c);
    EXPECT_EQ(t1->m_pzFace->queryCommonElementEdge(t2->m_pzFace), shared);

    // A node that still has element edges is not released.
    EXPECT_EQ(a->release(), 1);

    // The cascade takes t1's face, then edges a-b and c-a, which no other face uses, then node a,
    // which has no edge left. The diagonal survives because t2 still uses it, so the edge count
    // drops from 5 to 3 and the node count from 4 to 3.
    EXPECT_EQ(t1->release(true), 0);
    delete t1;
    EXPECT_TRUE(owner.elements.empty());
    EXPECT_EQ(db->findElement(1), nullptr);
    EXPECT_EQ(db->queryElementFaceCount(), 1);
    EXPECT_EQ(db->queryElementEdgeCount(), 3);
    EXPECT_EQ(db->findNode(1), nullptr);  // a was used by t1 only
    EXPECT_EQ(db->queryNodeCount(), 3);
    EXPECT_EQ(shared->queryNumElementFaces(), 1);
    EXPECT_EQ(b->queryNumElements(), 1);

    // Without the orphan flag the nodes stay.
    EXPECT_EQ(t2->release(false), 0);
    delete t2;
    EXPECT_EQ(db->queryElementFaceCount(), 0);
    EXPECT_EQ(db->queryElementEdgeCount(), 0);
    EXPECT_EQ(db->queryNodeCount(), 3);
    EXPECT_EQ(b->queryNumElementEdges(), 0);
}

TEST_F(ElementTopology, LockedEdgesAreNotReleased)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    CNode* a = makeNode(1);
    CNode* b = makeNode(2);
    // Both edges join the same nodes. Their ids run against the order of creation, so the listing
    // below can show which order it follows.
    auto* e1 = new CElementEdge(7, a, b, nullptr);
    auto* e2 = new CElementEdge(3, a, b, nullptr);
    db->addElementEdge(e1);
    db->addElementEdge(e2);
    addLockedElementEdge(e1);  // no set yet: nothing
    EXPECT_FALSE(isLockedElementEdge(e1));
    createLockedElementEdgeSet();
    addLockedElementEdge(e1);
    addLockedElementEdge(e2);
    addLockedElementEdge(e1);
    // Locking e1 a second time adds nothing, so the set holds two edges.
    EXPECT_EQ(queryNumLockedElementEdges(), 2);
    IElementEdge* locked[2];
    EXPECT_EQ(getLockedElementEdges(locked), 2);
    // e2 has id 3 and comes before e1 with id 7, although it was locked later.
    EXPECT_EQ(locked[0], e2);
    EXPECT_EQ(locked[1], e1);
    // A locked edge answers 1 and stays intact; it may be deleted only after it is unlocked and a
    // release has returned 0.
    EXPECT_EQ(e1->release(false), 1);
    removeLockedElementEdge(e1);
    EXPECT_FALSE(isLockedElementEdge(e1));
    EXPECT_EQ(e1->release(false), 0);
    delete e1;
    // A fresh set forgets earlier locks.
    createLockedElementEdgeSet();
    EXPECT_FALSE(isLockedElementEdge(e2));
    EXPECT_EQ(e2->release(false), 0);
    delete e2;
}

TEST_F(ElementTopology, EdgeMidNodesAndReplacement)
{
    CNode* a = makeNode(1);
    CNode* b = makeNode(2);
    CNode* m1 = makeNode(3);
    CNode* m2 = makeNode(4);
    CNode* c = makeNode(5);
    CElementEdge edge(1, a, b, nullptr);
    INode* nodes[3];
    EXPECT_EQ(edge.getNodes(nodes), 2);
    // With no mid-node set, the third slot is written as null, so the array needs room for three
    // entries even on a straight edge.
    EXPECT_EQ(nodes[2], nullptr);
    edge.setMidNode(m1);
    EXPECT_EQ(edge.queryNumNodes(), 3);
    // Replacing the mid-node also drops the edge from the old node's list; otherwise m1 would go
    // on counting an edge that no longer uses it.
    edge.setMidNode(m2);
    EXPECT_EQ(m1->queryNumElementEdges(), 0);
    EXPECT_EQ(m2->queryNumElementEdges(), 1);
    EXPECT_EQ(edge.replaceNode(m2, c), 0);  // a mid-node is never replaced
    EXPECT_EQ(edge.replaceNode(a, c), 1);
    EXPECT_TRUE(edge.hasNode(c));
    EXPECT_EQ(a->queryNumElementEdges(), 0);
    EXPECT_EQ(c->queryNumElementEdges(), 1);
    // With the flag set, a mid-node that no other edge uses is released too, so node 4 disappears
    // from the database.
    edge.detachMidNode(true);
    EXPECT_EQ(edge.queryMidNode(), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(4), nullptr);
    edge.replaceNode(c, a);
    EXPECT_EQ(edge.release(false), 0);
}

TEST_F(ElementTopology, MidNodeUVOnlyOnManifoldEdges)
{
    CNode* a = makeNode(1, 0, 0);
    CNode* b = makeNode(2, 1, 0);
    CNode* c = makeNode(3, 0, 1);
    CNode* d = makeNode(4, 1, 1);
    CNode* e = makeNode(5, 0, -1);
    makeTria(1, a, b, c);
    makeTria(2, b, d, c);
    auto* shared = static_cast<CElementEdge*>(getElementEdgeBetweenNodes(b, c));
    const double uv[2] = {0.5, 0.5};
    shared->setMidNodeUV(uv);
    ASSERT_NE(shared->queryMidNodeUV(), nullptr);
    EXPECT_EQ(shared->queryMidNodeUV()[1], 0.5);
    // The third triangle on b-c gives the edge three faces. Setting the UV now clears the earlier
    // value instead of keeping a stale one.
    makeTria(3, b, c, e);
    shared->setMidNodeUV(uv);
    EXPECT_EQ(shared->queryMidNodeUV(), nullptr);
}

TEST_F(ElementTopology, EdgeReleaseFailureKeepsTheEdgeFiled)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    auto* a = new FailingNode(1);
    db->addNode(a);
    CNode* b = makeNode(2);
    auto* edge = new CElementEdge(1, a, b, nullptr);
    db->addElementEdge(edge);
    // Releasing the orphaned end node throws. The edge turns that into a non-zero result, and the
    // exception does not reach the caller.
    EXPECT_NE(edge->release(true), 0);
    EXPECT_EQ(db->findElementEdge(1), edge);
    delete edge;
    // The edge is still filed after the failed release, so its entry is taken out here; otherwise
    // TearDown would delete the same edge again.
    db->removeElementEdge(1);
}

TEST_F(ElementTopology, FaceNodesWithMidNodes)
{
    CNode* c0 = makeNode(1);
    CNode* c1 = makeNode(2);
    CNode* c2 = makeNode(3);
    CNode* m0 = makeNode(4);
    CNode* m1 = makeNode(5);
    // Edges stored against the face's direction still give c0, c1, c2.
    CElementEdge e0(1, c1, c0, m0), e1(2, c2, c1, m1), e2(3, c0, c2, nullptr);
    // A triangle can arrive as four edges with the first one repeated at the end. The repeat is
    // dropped: the face has three edges, and e0 counts the face once.
    IElementEdge* edges[4] = {&e0, &e1, &e2, &e0};
    CElementFace face(1, 4, edges);
    EXPECT_EQ(face.queryNumElementEdges(), 3);
    EXPECT_EQ(e0.queryNumElementFaces(), 1);
    INode* corners[3];
    EXPECT_EQ(face.getCornerNodes(corners), 3);
    EXPECT_EQ(corners[0], c0);
    EXPECT_EQ(corners[1], c1);
    EXPECT_EQ(corners[2], c2);
    // Three corners plus the two mid-nodes of e0 and e1. The mid-node of edge i goes to slot 2i +
    // 1, so m0 is at 1, m1 at 3, and slot 5 stays null for e2.
    EXPECT_EQ(face.queryNumNodes(), 5);
    INode* nodes[8] = {};
    EXPECT_EQ(face.getNodes(nodes), 5);
    EXPECT_EQ(nodes[1], m0);
    EXPECT_EQ(nodes[3], m1);
    EXPECT_EQ(nodes[5], nullptr);
    // One bit per edge that has a mid-node: 1 for e0 plus 2 for e1.
    EXPECT_EQ(face.queryMidNodeMask(), 3);

    // Elements stay packed; a fifth is refused.
    PlainHexa h1, h2, h3, h4, h5;
    EXPECT_EQ(face.addElement(&h1), 0);
    EXPECT_EQ(face.addElement(&h2), 1);
    EXPECT_EQ(face.addElement(&h3), 2);
    // A new element gets the slot it was put in, but one already present gets 0, not its own slot,
    // which is 1 here. A result of 0 therefore does not prove that the element is the first.
    EXPECT_EQ(face.addElement(&h2), 0);
    face.removeElement(&h1);
    IElement* users[4];
    EXPECT_EQ(face.getElements(users), 2);
    EXPECT_EQ(users[0], &h2);
    EXPECT_EQ(users[1], &h3);
    EXPECT_EQ(face.addElement(&h4), 2);
    EXPECT_EQ(face.addElement(&h5), 3);
    // The result 4 equals the capacity and means that nothing was stored.
    EXPECT_EQ(face.addElement(&h1), 4);
    // A face that elements still use refuses to be released and keeps its edges, so the users are
    // removed before it is detached.
    EXPECT_EQ(face.release(false), 1);
    EXPECT_EQ(face.queryNumElementEdges(), 3);
    for (IElement* h : {static_cast<IElement*>(&h2), static_cast<IElement*>(&h3), static_cast<IElement*>(&h4),
                        static_cast<IElement*>(&h5)})
        face.removeElement(h);
    face.detachFromElementEdges();
    EXPECT_EQ(e0.queryNumElementFaces(), 0);
}

TEST_F(ElementTopology, MeshFaceOfAnElementFace)
{
    CNode* a = makeNode(1);
    CNode* b = makeNode(2);
    CNode* c = makeNode(3);
    FaceOwner face(1), other(2);
    for (CNode* n : {a, b, c})
        face.own(n);
    TestTria* t = makeTria(1, a, b, c);
    // Starts at a value the call would not produce, so the 0 checked below must have been written
    // by it.
    int count = -1;
    EXPECT_EQ(findMeshFaceOfElementFace(t->m_pzFace, count), static_cast<IMeshFace*>(&face));
    EXPECT_EQ(count, 0);
    // Nodes on two different faces, or on no geometry, name no face.
    c->setGeometry(&other);
    EXPECT_THROW(findMeshFaceOfElementFace(t->m_pzFace, count), int);
    c->setGeometry(nullptr);
    EXPECT_THROW(findMeshFaceOfElementFace(t->m_pzFace, count), int);
    EXPECT_EQ(findMeshFaceOfElementFace(nullptr, count), nullptr);
    // These nodes live in the database until TearDown, while face is a local that goes first, so
    // their pointers to it are cleared. Node c was cleared above.
    for (CNode* n : {a, b})
        n->setGeometry(nullptr);
}
