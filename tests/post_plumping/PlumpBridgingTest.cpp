// Plumping the bridging element edges of duplicate triangles, and plumping a
// set of non-manifold element edges.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../elemedge_split/SplitFixture.h"
#include "../fem/MeshTopologyDoubles.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "qor3dMeshPostProcess.h"
#include "qorElementIdSets.h"

namespace {

using elemsplit::SplitTest;

class PlumpBridgingTest : public SplitTest {
protected:
    // Two triangles (a, b, c) and (b, a, d) across the edge a-b of face 0.
    void pairOnFace(IMeshFace* owner)
    {
        a = node(0, 0, 0);
        b = node(1, 0, 0);
        c = node(0.5, 0.8, 0);
        d = node(0.5, -0.8, 0);
        first = tria(owner, a, b, c);
        second = tria(owner, b, a, d);
    }

    static bool isMidNodeOfAnEdge(INode* n)
    {
        for (IElementEdge* edge : n->queryElementEdgeVector())
            if (edge->queryMidNode() == n)
                return true;
        return n->isMidnode();
    }

    INode *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    IElement *first = nullptr, *second = nullptr;
};

TEST_F(PlumpBridgingTest, BridgingEdgeGetsANodeAtItsMidPointAndFourTriangles)
{
    useFaces(1);
    pairOnFace(face(0));
    std::vector<IElement*> handled;

    EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({first}, handled), 0);

    EXPECT_EQ(handled, (std::vector<IElement*>{first, second}));
    EXPECT_EQ(edgeBetween(a, b), nullptr);
    const std::vector<IElement*> now = elementsOf(face(0));
    ASSERT_EQ(now.size(), 4u);
    INode* mid = nullptr;
    for (IElement* e : now)
        for (INode* n : cornersOf(e))
            if (n != a && n != b && n != c && n != d)
                mid = n;
    ASSERT_NE(mid, nullptr);
    const auto p = mid->queryCoordinates();
    EXPECT_DOUBLE_EQ(p[0], 0.5);
    EXPECT_DOUBLE_EQ(p[1], 0.0);
    EXPECT_DOUBLE_EQ(p[2], 0.0);
    EXPECT_FALSE(isMidNodeOfAnEdge(mid));
    for (IElement* e : now) {
        EXPECT_TRUE(hasCorner(e, mid));
        EXPECT_GT(dot(normalOf(e), {0, 0, 1}), 0.0) << "triangle " << e->queryId();
    }
}

// Elements already handled are passed over; an element deleted by an
// earlier plumping of the list is not touched again.
TEST_F(PlumpBridgingTest, HandledTrianglesArePassedOver)
{
    useFaces(1);
    pairOnFace(face(0));
    std::vector<IElement*> handled{first};
    EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({first}, handled), 0);
    EXPECT_EQ(elementsOf(face(0)).size(), 2u);

    handled.clear();
    EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({first, second}, handled), 0);
    EXPECT_EQ(handled.size(), 2u);
    EXPECT_EQ(elementsOf(face(0)).size(), 4u);
}

TEST_F(PlumpBridgingTest, QuadraticTriangleChangesNothing)
{
    useFaces(1);
    pairOnFace(face(0));
    second->setOrder(2);
    std::vector<IElement*> handled;

    EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({first, second}, handled), 1);

    second->setOrder(1);
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(elementsOf(face(0)).size(), 2u);
    EXPECT_NE(edgeBetween(a, b), nullptr);
    const std::string line = " CUtilElementEdge::PlumpBridgingElemEdges : 2nd order element ID  " +
                             std::to_string(second->queryId()) + " found - only linear tris supported\n";
    EXPECT_NE(channel1().find(line), std::string::npos);
}

TEST_F(PlumpBridgingTest, TriangleOfAFrozenFaceIsSkipped)
{
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    useFaces(1);
    pairOnFace(face(0));
    std::vector<IElement*> handled;

    EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({first}, handled), 0);
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(elementsOf(face(0)).size(), 2u);
}

// The edge a-b already has a mid-side node: reported and left; the other
// bridging edge b-c is plumped all the same, and the answer is 1.
TEST_F(PlumpBridgingTest, EdgeWithAMidSideNodeIsReportedAndTheOthersArePlumped)
{
    useFaces(1);
    pairOnFace(face(0));
    IElement* third = tria(face(0), c, b, node(1.2, 0.9, 0));
    IElementEdge* ab = edgeBetween(a, b);
    INode* existing = node(0.5, 0, 0);
    ab->setMidNode(existing);
    std::vector<IElement*> handled;

    EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({first}, handled), 1);

    std::sort(handled.begin(), handled.end());
    std::vector<IElement*> expected{third, first};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(handled, expected);
    EXPECT_EQ(edgeBetween(a, b), ab);
    EXPECT_EQ(ab->queryMidNode(), existing);
    EXPECT_EQ(edgeBetween(b, c), nullptr);
    EXPECT_EQ(elementsOf(face(0)).size(), 5u);
    const std::string line = " CUtilElementEdge::PlumpBridgingElemEdges : Elem Edge ID " +
                             std::to_string(ab->queryId()) + " existing midnode ID " +
                             std::to_string(existing->queryId()) + " found - only linear tris supported\n";
    EXPECT_NE(channel1().find(line), std::string::npos);
}

// A triangle alone on its face has no bridging edge: it is passed over.
TEST_F(PlumpBridgingTest, TriangleWithoutBridgingEdgesIsPassedOver)
{
    useFaces(2);
    pairOnFace(face(0));
    IElement* lone = tria(face(1), node(0, 0, 1), node(1, 0, 1), node(0, 1, 1));
    std::vector<IElement*> handled;
    EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({lone}, handled), 0);
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(elementsOf(face(1)).size(), 1u);
}

// A pair running the edge the same way cannot be plumped: the search's
// status is the answer and nothing changes.
TEST_F(PlumpBridgingTest, InconsistentPairAnswersTheSearchStatus)
{
    useFaces(1);
    a = node(0, 0, 0);
    b = node(1, 0, 0);
    first = tria(face(0), a, b, node(0.5, 0.8, 0));
    second = tria(face(0), a, b, node(0.5, -0.8, 0));
    std::vector<IElement*> handled;
    EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({first}, handled), 1);
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(elementsOf(face(0)).size(), 2u);
    EXPECT_NE(channel1().find("are not consistently oriented"), std::string::npos);
}

// A face whose one stubborn triangle cannot be deleted: the face's own
// deletion refuses it, and the release's second ask throws.
struct StubbornFace : topo_test::FaceOwner {
    StubbornFace() : FaceOwner(88) {}
    bool isFrozen() override { return false; }
    // Node-loop meshed: mid-nodes stay at the straight mid-point.
    int queryMeshingMethod() override { return 5; }
    ITriangleMap* getTriangleMap() override { return nullptr; }
    MeshElementList* getElementList() override { return nullptr; }
    INode* createNodeAtPoint(const double* point) override
    {
        INode* n = CFemFactory::getInstance()->createNodeAtPoint(point);
        own(n);
        return n;
    }
    IElement* addTria(INode* const* corners, bool) override
    {
        if (failTria)
            failTria();
        IElement* e = CFemFactory::getInstance()->createTria(corners);
        e->setOwner(this);
        elements.push_back(e);
        return e;
    }
    int deleteElement(IElement* element) override
    {
        if (element != stubborn)
            return FaceOwner::deleteElement(element);
        if (++asked > 1)
            throw 9;
        return 1;
    }
    IElement* stubborn = nullptr;
    int asked = 0;
    std::function<void()> failTria;
};

// Whichever old triangle cannot be deleted, the face ends with its two
// triangles over the old corners, the new node and triangles are gone, and
// the answer is 1.
TEST_F(PlumpBridgingTest, OldTriangleThatCannotBeDeletedUndoesThePlumping)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        StubbornFace owner;
        pairOnFace(&owner);
        owner.stubborn = which == 0 ? first : second;
        const int nodesBefore = CFeWorkSpace::getInstance()->queryNodeCount();
        std::vector<IElement*> handled;

        EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({first}, handled), 1);

        ASSERT_EQ(owner.elements.size(), 2u);
        std::vector<std::vector<int>> corners;
        for (IElement* e : owner.elements) {
            std::vector<int> ids;
            for (INode* n : cornersOf(e))
                ids.push_back(n->queryId());
            std::sort(ids.begin(), ids.end());
            corners.push_back(ids);
        }
        std::sort(corners.begin(), corners.end());
        std::vector<std::vector<int>> expected{{a->queryId(), b->queryId(), c->queryId()},
                                               {a->queryId(), b->queryId(), d->queryId()}};
        for (auto& t : expected)
            std::sort(t.begin(), t.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(corners, expected);
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), nodesBefore);
        EXPECT_LE(handled.size(), 1u);
        EXPECT_NE(channel1().find("PlumpBridgingElemEdges : Logic error - Failed to delete element ID : "),
                  std::string::npos);

        // Let the rest of the mesh go before the face does.
        owner.stubborn = nullptr;
        std::vector<IElement*> rest = owner.elements;
        for (IElement* e : rest)
            if (e->release(false) == 0)
                delete e;
    }
}

// Failures while the new triangles are made: the abort and the not-built
// error go on, a library error answers its code, anything else 1; the
// face keeps its two triangles and no new node stays.
TEST_F(PlumpBridgingTest, FailuresWhileMakingTrianglesAnswerOrPassOn)
{
    using TYX::CaeQor::Error;
    struct Case {
        const char* name;
        std::function<void()> fail;
        int result;  // -1: the error passes on with code
        int code;
        const char* line;
    };
    const Case cases[] = {
        {"abort", [] { throw Error(27); }, -1, 27, nullptr},
        {"not built", [] { throw Error(3); }, -1, 3, nullptr},
        {"library error", [] { throw Error(41); }, 41, 0, nullptr},
        {"logic error", [] { throw std::logic_error("no"); }, 1, 0,
         " qor3dMeshPostProcess::PlumpBridgingElemEdges : Logic error - no\n"},
        {"standard exception", [] { throw std::runtime_error("bad"); }, 1, 0,
         " qor3dMeshPostProcess::PlumpBridgingElemEdges : Exception thrown - bad\n"},
        {"integer", [] { throw 5; }, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubbornFace owner;
        pairOnFace(&owner);
        owner.failTria = c.fail;
        const int nodesBefore = CFeWorkSpace::getInstance()->queryNodeCount();
        std::vector<IElement*> handled;
        if (c.result >= 0) {
            EXPECT_EQ(CUtilElementEdge::PlumpBridgingElemEdges({first}, handled), c.result);
        } else {
            try {
                CUtilElementEdge::PlumpBridgingElemEdges({first}, handled);
                ADD_FAILURE() << "no error";
            } catch (const Error& error) {
                EXPECT_EQ(error.queryCode(), c.code);
            }
        }
        EXPECT_EQ(owner.elements, (std::vector<IElement*>{first, second}));
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), nodesBefore);
        EXPECT_TRUE(handled.empty());
        if (c.line) {
            EXPECT_NE(channel1().find(c.line), std::string::npos);
        }

        std::vector<IElement*> rest = owner.elements;
        for (IElement* e : rest)
            if (e->release(false) == 0)
                delete e;
    }
}

// ---- non-manifold element edges

TEST_F(PlumpBridgingTest, NonManifoldEdgesAreAllTriedAndOneFailureAnswersOne)
{
    useFaces(3);
    a = node(0, 0, 0);
    b = node(1, 0, 0);
    tria(face(0), a, b, node(0.5, 0.8, 0));
    tria(face(1), b, a, node(0.5, -0.8, 0));
    IElementEdge* manifold = edgeBetween(a, b);
    ElementEdgeIdSet edges;
    edges.insert(manifold);
    std::vector<int> removed;
    // Two triangles: the plumping answers one null entry, which counts as
    // done.
    EXPECT_EQ(qor3dMeshPostProcess::plumpNonManifoldEdges(edges, removed), 0);

    // Five triangles at the edge: nothing comes back, 1; the other edge of
    // the set is still tried.
    INode* p = node(0, 5, 0);
    INode* q = node(1, 5, 0);
    tria(face(2), p, q, node(0.5, 5.8, 0));
    tria(face(2), q, p, node(0.5, 4.2, 0));
    IElementEdge* other = edgeBetween(p, q);
    tria(face(2), a, b, node(0.5, 0, 1));
    tria(face(2), b, a, node(0.5, 0, -1));
    tria(face(2), a, b, node(0.5, 0, 2));
    edges.insert(other);
    EXPECT_EQ(qor3dMeshPostProcess::plumpNonManifoldEdges(edges, removed), 1);
    EXPECT_TRUE(removed.empty());
}

}  // namespace
