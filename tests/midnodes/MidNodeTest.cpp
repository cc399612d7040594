// Element-edge mid-nodes: the curve parameter on a mesh edge, placement on a
// face through its (u, v), the seam-aware (u, v) and the warnings.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../node_location/LocationDoubles.h"
#include "CElementEdge.h"
#include "CUtilElementEdge.h"
#include "ReportCaptureTestBase.h"
#include "qorMeshToolFactory.h"
#include "qor_error.h"

using namespace loc_test;

namespace {

class MidNodeTest : public ReportCaptureTestBase {
protected:
    static void store(INode* node, IMeshFace* face, double u, double v)
    {
        node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), u, v);
    }
    static CElementEdge* edgeOf(INode* a, INode* b)
    {
        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        auto* e = new CElementEdge(db->queryNextElementEdgeId(), a, b, nullptr);
        db->addElementEdge(e);
        return e;
    }
    static std::array<double, 3> at(INode* node) { return node->queryCoordinates(); }
    static IMeshGeometry* g(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }
    static IMeshGeometry* g(IMeshEdge* edge) { return dynamic_cast<IMeshGeometry*>(edge); }

    // Nodes at (0, 0) and (bx, by) owned by the face with the given (u, v)
    // stored, and the element edge between them.
    struct EdgeOnFace {
        CNode* a;
        CNode* b;
        CElementEdge* e;
    };
    static EdgeOnFace edgeOnFace(Face& face, double bx, double by, std::array<double, 2> uvA,
                                 std::array<double, 2> uvB)
    {
        CNode* a = makeNode(0.0, 0.0);
        CNode* b = makeNode(bx, by);
        face.own(a);
        face.own(b);
        store(a, &face, uvA[0], uvA[1]);
        store(b, &face, uvB[0], uvB[1]);
        return {a, b, edgeOf(a, b)};
    }
};

}  // namespace

// From the vertex of a closed edge the mid-point lies half way to the nearer
// end of the loop; between the two vertices of an open edge at 0.5.
TEST_F(MidNodeTest, CurveParameterOfTheMidPoint)
{
    struct Case {
        double interior;
        double expected;
    };
    for (const Case c : {Case{0.2, 0.1}, Case{0.8, 0.9}}) {
        Vertex v(1);
        Edge closed(2, &v, &v);
        CNode* corner = makeNode(0.0, 0.0);
        CNode* inner = makeNode(1.0, 1.0);
        v.own(corner);
        closed.own(inner);
        inner->setThirdSize(c.interior);
        CElementEdge* e = edgeOf(corner, inner);
        INode* mid = e->createMidNode(g(&closed), 0, true);
        ASSERT_NE(mid, nullptr);
        EXPECT_DOUBLE_EQ(mid->queryThirdSize(), c.expected) << c.interior;
        EXPECT_EQ(mid->queryGeometry(), g(&closed));
        // Without a geometry edge the node stays at the straight midpoint.
        EXPECT_EQ(at(mid)[0], 0.5);
        EXPECT_EQ(e->createMidNode(g(&closed), 0, true), mid);
    }
    Vertex a(1);
    Vertex b(2);
    Edge open(3, &a, &b);
    CNode* na = makeNode(0.0, 0.0);
    CNode* nb = makeNode(2.0, 0.0);
    a.own(na);
    b.own(nb);
    INode* mid = edgeOf(na, nb)->createMidNode(g(&open), 0, true);
    EXPECT_EQ(mid->queryThirdSize(), 0.5);
    // placeMidNode on the same edge gives the same parameter.
    EXPECT_EQ(edgeOf(nb, na)->placeMidNode(g(&open), false), nullptr);
}

TEST_F(MidNodeTest, FaceMidNodeLiesAtTheFacePointOfTheMeanUV)
{
    Face face(1);
    LiftingMap map;
    face.map = &map;
    auto [a, b, e] = edgeOnFace(face, 2.0, 0.0, {0.2, 0.4}, {0.6, 0.8});
    INode* mid = e->createMidNode(g(&face), 0, true);
    ASSERT_NE(mid, nullptr);
    double uv[2] = {0.0, 0.0};
    ASSERT_TRUE(mid->findStoredParametricLocation(g(&face), uv));
    EXPECT_DOUBLE_EQ(uv[0], 0.4);
    EXPECT_DOUBLE_EQ(uv[1], 0.6);
    EXPECT_DOUBLE_EQ(at(mid)[0], 0.4);
    EXPECT_EQ(at(mid)[2], 7.0);
    EXPECT_EQ(map.lastType, 1);
    // Both ends on one face: nothing is stored on the edge.
    EXPECT_EQ(e->queryMidNodeUV(), nullptr);

    // Straight: (u, v) but no lift.
    CElementEdge* s = edgeOf(b, a);
    INode* straight = s->createMidNode(g(&face), 1, true);
    EXPECT_TRUE(straight->findStoredParametricLocation(g(&face), uv));
    EXPECT_EQ(at(straight)[2], 0.0);
}

TEST_F(MidNodeTest, FacetAndNodeLoopFacesKeepTheStraightMidpoint)
{
    Face face(1);
    LiftingMap map;
    face.map = &map;
    auto [a, b, e] = edgeOnFace(face, 2.0, 2.0, {0.0, 0.0}, {1.0, 1.0});
    face.method = 9;
    INode* mid = e->createMidNode(g(&face), 0, true);
    double uv[2] = {0.0, 0.0};
    EXPECT_FALSE(mid->findStoredParametricLocation(g(&face), uv));
    EXPECT_EQ(at(mid)[0], 1.0);
    e->updateMidNodeUV(&face);
    EXPECT_FALSE(mid->findStoredParametricLocation(g(&face), uv));
    EXPECT_EQ(map.calls, 0);

    // A node-loop face: placement takes the (u, v) but not the face point.
    face.method = 5;
    EXPECT_EQ(e->placeMidNode(g(&face), false), mid);
    EXPECT_TRUE(mid->findStoredParametricLocation(g(&face), uv));
    EXPECT_EQ(uv[0], 0.5);
    EXPECT_EQ(at(mid)[2], 0.0);
    EXPECT_EQ(map.calls, 0);
}

TEST_F(MidNodeTest, FailedFaceEvaluationWarnsExceptOnRepairFaces)
{
    Face face(1);
    face.label = 42;
    LiftingMap map;
    map.fail = true;
    face.map = &map;
    auto [a, b, e] = edgeOnFace(face, 2.0, 0.0, {0.0, 0.0}, {1.0, 0.0});
    INode* mid = e->createMidNode(g(&face), 0, true);
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(at(mid)[2], 0.0);
    const std::string warning = " Failed to create MidPoint on Face ID : 42 btw edge w. node Ids : " +
                                std::to_string(a->queryLabel()) + " " + std::to_string(b->queryLabel());
    try {
        e->placeMidNode(g(&face), false);
        ADD_FAILURE() << "no warning";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), "Warning :" + warning);
    }
    const std::string text = channel1();
    EXPECT_NE(text.find(" CElementEdge::createMidNode : logic_error (Warning only) - " + warning + "\n"),
              std::string::npos)
        << text;

    // A repair face raises nothing; placement takes what the evaluator wrote.
    face.repair = true;
    CElementEdge* r = edgeOf(b, a);
    INode* repairMid = r->createMidNode(g(&face), 0, true);
    EXPECT_EQ(at(repairMid)[2], 0.0);
    EXPECT_NO_THROW(r->placeMidNode(g(&face), false));
    EXPECT_EQ(at(repairMid)[2], -7.0);
}

// A seam node takes the side of the other end: the mean is taken with its
// clone's (u, v), and stored on the edge.
TEST_F(MidNodeTest, SeamEdgeMidNodeTakesTheNearerPartner)
{
    Face face(1);
    face.periodic = true;
    Vertex v1(1);
    Vertex v2(2);
    Edge seam(3, &v1, &v2);
    CNode* a = makeNode(0.0, 0.0);
    CNode* clone = makeNode(0.0, 0.0);
    CNode* b = makeNode(1.0, 0.0);
    seam.own(a);
    face.own(b);
    clone->setMasterScarNode(a);
    store(a, &face, 0.0, 0.5);
    store(clone, &face, 1.0, 0.5);
    store(b, &face, 0.9, 0.6);
    CElementEdge* e = edgeOf(a, b);
    INode* mid = e->createMidNode(g(&face), 1, true);
    ASSERT_NE(mid, nullptr);
    ASSERT_NE(e->queryMidNodeUV(), nullptr);
    EXPECT_DOUBLE_EQ(e->queryMidNodeUV()[0], 0.95);
    EXPECT_DOUBLE_EQ(e->queryMidNodeUV()[1], 0.55);
    double uv[2] = {0.0, 0.0};
    ASSERT_TRUE(mid->findStoredParametricLocation(g(&face), uv));
    EXPECT_DOUBLE_EQ(uv[0], 0.95);
}

TEST_F(MidNodeTest, ScarEndsOnTwoSeamEdgesAreUndetermined)
{
    Face face(1);
    Vertex v1(1);
    Vertex v2(2);
    Edge first(3, &v1, &v2);
    Edge second(4, &v1, &v2);
    CNode* a = makeNode(0.0, 0.0);
    CNode* b = makeNode(1.0, 0.0);
    CNode* ca = makeNode(0.0, 0.0);
    CNode* cb = makeNode(1.0, 0.0);
    first.own(a);
    second.own(b);
    ca->setMasterScarNode(a);
    cb->setMasterScarNode(b);
    store(a, &face, 0.0, 0.0);
    store(b, &face, 1.0, 0.0);
    CElementEdge* e = edgeOf(a, b);
    EXPECT_NO_THROW(e->updateMidNodeUV(&face));
    EXPECT_EQ(e->queryMidNodeUV(), nullptr);
    const std::string text = channel1();
    const std::string line = " \t CElementEdge::updateMidNodeUV.... Element Edge ID " + std::to_string(e->queryId()) +
                             " End Node IDs " + std::to_string(a->queryLabel()) + "  " +
                             std::to_string(b->queryLabel()) + " using Master Node (u,v) for both \n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_NE(text.find(" CElementEdge::updateMidNodeUV : Logic error - CElementEdge::updateMidNodeUV - End Nodes "
                        "are on two different seam edges --> undetermined\n"),
              std::string::npos)
        << text;
}

TEST_F(MidNodeTest, SharedGeometryOfTwoNodesOnOneFace)
{
    Face face(1);
    LiftingMap map;
    face.map = &map;
    auto [a, b, e] = edgeOnFace(face, 2.0, 0.0, {0.2, 0.4}, {0.6, 0.8});
    INode* mid = e->createMidNodeOnSharedGeometry(0, true);
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->queryGeometry(), g(&face));
    EXPECT_EQ(e->queryMidNode(), mid);
    EXPECT_DOUBLE_EQ(at(mid)[0], 0.4);
    EXPECT_EQ(at(mid)[2], 7.0);
    EXPECT_EQ(e->createMidNodeOnSharedGeometry(0, true), mid);
}
