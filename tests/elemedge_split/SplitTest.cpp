// Splitting the elements of an element edge at a mid-node.
#include <string>
#include <vector>

#include "CShellElement.h"
#include "IElementFace.h"
#include "SplitFixture.h"

namespace elemsplit {
namespace {

// Two triangles (A, B, C) and (B, A, D) on one face, C above and D below
// the edge A B; M is set as the edge's mid-node at the straight mid-point.
struct Pair {
    INode* a;
    INode* b;
    INode* c;
    INode* d;
    INode* m;
    IElement* abc;
    IElement* bad;
    IElementEdge* edge;
};

class ElementSplitTest : public SplitTest {
protected:
    Pair pairOn(IMeshFace* first, IMeshFace* second)
    {
        Pair p{};
        p.a = node(0, 0, 0);
        p.b = node(1, 0, 0);
        p.c = node(0.5, 0.8, 0);
        p.d = node(0.5, -0.8, 0);
        p.abc = tria(first, p.a, p.b, p.c);
        p.bad = tria(second, p.b, p.a, p.d);
        p.edge = edgeBetween(p.a, p.b);
        EXPECT_NE(p.edge, nullptr);
        p.m = node(0.5, 0, 0);
        return p;
    }
};

TEST_F(ElementSplitTest, ManifoldEdgeOfOneFaceBecomesFourTrianglesAroundTheMidNode)
{
    useFaces(1);
    Pair p = pairOn(face(0), face(0));
    const int oldIds[2] = {p.abc->queryId(), p.bad->queryId()};
    p.edge->setMidNode(p.m);

    EXPECT_EQ(CUtilElementEdge::splitEdgeAtMidPoint(p.edge, false, false, false), p.m);

    const std::vector<IElement*> now = elementsOf(face(0));
    ASSERT_EQ(now.size(), 4u);
    const std::array<double, 3> up{0, 0, 1};
    for (IElement* e : now) {
        EXPECT_TRUE(hasCorner(e, p.m));
        EXPECT_FALSE(hasCorner(e, p.a) && hasCorner(e, p.b));
        EXPECT_EQ(e->queryOwner(), dynamic_cast<IMeshGeometry*>(face(0)));
        // The new triangles keep the orientation of the ones they replace.
        EXPECT_GT(dot(normalOf(e), up), 0.0);
    }
    for (int id : oldIds)
        EXPECT_EQ(CFeWorkSpace::getInstance()->findElement(id), nullptr);
    EXPECT_EQ(edgeBetween(p.a, p.b), nullptr);
    for (INode* n : {p.a, p.b, p.c, p.d})
        EXPECT_NE(edgeBetween(n, p.m), nullptr);
    EXPECT_EQ(p.m->queryNumElements(), 4);
    // The outer edges survived and now carry the new triangles.
    EXPECT_NE(edgeBetween(p.a, p.c), nullptr);
    EXPECT_NE(edgeBetween(p.b, p.d), nullptr);
}

TEST_F(ElementSplitTest, EdgeOfThreeFacesSplitsEachTriangleAndWarnsOfTheNonManifoldEdge)
{
    useFaces(3);
    INode* a = node(0, 0, 0);
    INode* b = node(1, 0, 0);
    tria(face(0), a, b, node(0.5, 1, 0));
    tria(face(1), b, a, node(0.5, -1, 0));
    tria(face(2), a, b, node(0.5, 0, 1));
    IElementEdge* edge = edgeBetween(a, b);
    ASSERT_NE(edge, nullptr);
    INode* m = node(0.5, 0, 0);
    edge->setMidNode(m);
    // The split deletes the edge.
    const int edgeId = edge->queryId();

    EXPECT_EQ(CUtilElementEdge::splitEdgeAtMidPoint(edge, false, true, false), m);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(elementsOf(face(k)).size(), 2u) << k;
    EXPECT_EQ(m->queryNumElements(), 6);
    const std::string warning = " \t .... WARNING : Non-Manifold Element Edge ID " + std::to_string(edgeId) +
                                " detected in CUtilElementEdge::splitEdgeAtMidPoint \n";
    EXPECT_NE(channel1().find(warning), std::string::npos) << channel1();
}

// Owners neither all one face nor all different, or an element that is not
// a triangle: refused before anything changes.
TEST_F(ElementSplitTest, MixedOwnersAndQuadrilateralsAreRefusedWithNothingChanged)
{
    for (bool quad : {false, true}) {
        SCOPED_TRACE(quad ? "quadrilateral" : "two faces of three");
        restart();
        m_zFaces.clear();
        useFaces(2);
        INode* a = node(0, 0, 0);
        INode* b = node(1, 0, 0);
        tria(face(0), a, b, node(0.5, 0.8, 0));
        if (quad) {
            INode* const corners[4] = {b, a, node(0, -1, 0), node(1, -1, 0)};
            ASSERT_NE(face(0)->addQuad(corners, false), nullptr);
        } else {
            tria(face(0), b, a, node(0.5, -0.8, 0));
            tria(face(1), a, b, node(0.5, 0, 1));
        }
        IElementEdge* edge = edgeBetween(a, b);
        ASSERT_NE(edge, nullptr);
        INode* m = node(0.5, 0, 0);
        const std::vector<int> before0 = idsOf(elementsOf(face(0)));
        const std::vector<int> before1 = idsOf(elementsOf(face(1)));

        EXPECT_EQ(CUtilElementEdge::splitElementsAtMidNode(edge, m, false, true), 1);
        EXPECT_EQ(idsOf(elementsOf(face(0))), before0);
        EXPECT_EQ(idsOf(elementsOf(face(1))), before1);
        EXPECT_EQ(m->queryNumElementEdges(), 0);

        // Through the mid-point split: null, and the mid-node the edge had
        // before stays its mid-node.
        edge->setMidNode(m);
        EXPECT_EQ(CUtilElementEdge::splitEdgeAtMidPoint(edge, false, true, false), nullptr);
        EXPECT_EQ(edgeBetween(a, b), edge);
        EXPECT_EQ(edge->queryMidNode(), m);
        EXPECT_EQ(idsOf(elementsOf(face(0))), before0);
        EXPECT_EQ(idsOf(elementsOf(face(1))), before1);
    }
}

TEST_F(ElementSplitTest, TwoTrianglesOnTwoFacesSplitSeparately)
{
    useFaces(2);
    Pair p = pairOn(face(0), face(1));
    EXPECT_EQ(CUtilElementEdge::splitElementsAtMidNode(p.edge, p.m, false, true), 0);
    const std::vector<IElement*> first = elementsOf(face(0));
    const std::vector<IElement*> second = elementsOf(face(1));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    for (IElement* e : first)
        EXPECT_TRUE(hasCorner(e, p.c) && hasCorner(e, p.m));
    for (IElement* e : second)
        EXPECT_TRUE(hasCorner(e, p.d) && hasCorner(e, p.m));
}

// The free neighbour edges are locked only for the time of the split: a set
// made for it goes again, a set that existed keeps what it held, and an
// edge locked before the split stays locked.
TEST_F(ElementSplitTest, TheSplitTakesAwayOnlyTheLocksItAdded)
{
    enum Before { kNoSet, kEmptySet, kSetWithEdges };
    for (Before before : {kNoSet, kEmptySet, kSetWithEdges}) {
        SCOPED_TRACE(before);
        restart();
        m_zFaces.clear();
        deleteLockedElementEdgeSet();
        useFaces(1);
        Pair p = pairOn(face(0), face(0));
        IElementEdge* other = CFemFactory::getInstance()->createElementEdge(node(5, 5, 5), node(6, 5, 5), nullptr);
        IElementEdge* ac = edgeBetween(p.a, p.c);
        if (before != kNoSet)
            createLockedElementEdgeSet();
        if (before == kSetWithEdges) {
            addLockedElementEdge(other);
            addLockedElementEdge(ac);
        }

        EXPECT_EQ(CUtilElementEdge::splitElementsAtMidNode(p.edge, p.m, false, false), 0);
        EXPECT_EQ(elementsOf(face(0)).size(), 4u);

        EXPECT_EQ(lockedSetExists(other), before != kNoSet);
        if (before == kSetWithEdges) {
            EXPECT_EQ(queryNumLockedElementEdges(), 2);
            EXPECT_TRUE(isLockedElementEdge(other));
            EXPECT_TRUE(isLockedElementEdge(ac));
        } else {
            EXPECT_EQ(queryNumLockedElementEdges(), 0);
        }
        EXPECT_FALSE(isLockedElementEdge(edgeBetween(p.b, p.c)));
        EXPECT_FALSE(isLockedElementEdge(edgeBetween(p.a, p.d)));
        EXPECT_FALSE(isLockedElementEdge(edgeBetween(p.b, p.d)));
    }
}

// A triangle whose release fails.
class StuckTria : public CShellElement {
public:
    using CShellElement::CShellElement;
    int release(bool releaseOrphans) override { return stuck ? 7 : CShellElement::release(releaseOrphans); }
    bool stuck = true;
};

// An old triangle that cannot be deleted stays, the new triangles over it go
// again and the split answers non-zero (it used to answer 0 with old and new
// triangles overlapping).
TEST_F(ElementSplitTest, AnOldTriangleThatCannotBeDeletedKeepsItsPlaceAndFailsTheSplit)
{
    useFaces(1);
    INode* a = node(0, 0, 0);
    INode* b = node(1, 0, 0);
    INode* c = node(0.5, 1, 0);
    IElement* plain = tria(face(0), a, b, c);
    ASSERT_NE(plain, nullptr);
    // The factory's triangle replaced by one that refuses to be released,
    // under the same id and element face.
    const int id = plain->queryId();
    IElementFace* elementFace = nullptr;
    plain->queryElementFaces(&elementFace);
    ASSERT_NE(elementFace, nullptr);
    ASSERT_EQ(face(0)->deleteElement(plain), 0);
    delete plain;
    INode* const corners[3] = {a, b, c};
    auto* stuck = new StuckTria(id, elementFace, 3, corners);
    ASSERT_TRUE(CFeWorkSpace::getInstance()->addElement(stuck));
    IMeshGeometry* owner = dynamic_cast<IMeshGeometry*>(face(0));
    stuck->setOwner(owner);
    owner->getElementList()->push_back(stuck);
    IElementEdge* edge = edgeBetween(a, b);
    ASSERT_NE(edge, nullptr);
    INode* m = node(0.5, 0, 0);

    EXPECT_EQ(CUtilElementEdge::splitElementsAtMidNode(edge, m, false, true), 7);
    const std::vector<IElement*> now = elementsOf(face(0));
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0], stuck);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findElement(id), stuck);
    EXPECT_EQ(m->queryNumElements(), 0);
    EXPECT_EQ(m->queryNumElementEdges(), 0);
    EXPECT_EQ(edgeBetween(a, b), edge);
    stuck->stuck = false;
}

TEST_F(ElementSplitTest, EdgeWithoutElementsIsSplitWithoutChange)
{
    useFaces(1);
    INode* a = node(0, 0, 0);
    INode* b = node(1, 0, 0);
    IElementEdge* edge = CFemFactory::getInstance()->createElementEdge(a, b, nullptr);
    INode* m = node(0.5, 0, 0);
    EXPECT_EQ(CUtilElementEdge::splitElementsAtMidNode(edge, m, false, true), 0);
    EXPECT_EQ(m->queryNumElementEdges(), 0);
    EXPECT_EQ(CUtilElementEdge::splitElementsAtMidNode(nullptr, m, false, true), 1);
}

}  // namespace
}  // namespace elemsplit
