// The two triangles at an element edge: key nodes (A, B, N_AB, N_BA), the
// triangle running A -> B first, face hints, the refusals and their report
// lines, and the dihedral cosine.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AElement.h"
#include "CFemFactory.h"
#include "ClassifyFixture.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;
namespace U = CUtilElementEdge;

// Four nodes inside the unit square: A (0.25, 0.25), B (0.75, 0.75), C
// (0.75, 0.25), D (0.25, 0.75) as nodes 0..3; triangles added by the test.
Mesh squareWithFourNodes()
{
    Mesh m;
    m.model = qorhost::ReferenceGeometry::unitSquare();
    const int f = m.model.faces().front().id;
    for (const qorhost::Point3& p : {qorhost::Point3{0.25, 0.25, 0.0}, qorhost::Point3{0.75, 0.75, 0.0},
                                     qorhost::Point3{0.75, 0.25, 0.0}, qorhost::Point3{0.25, 0.75, 0.0}})
        m.addNode(p, Mesh::On::Face, f, {f});
    return m;
}

class Orientation : public ElementEdgeTest {
protected:
    enum { A, B, C, D };

    // Builds the square's nodes, the element edge A-B first (so that its
    // end nodes are (A, B)), then the triangles in the given order.
    IElementEdge* squareEdge(const std::vector<std::array<int, 3>>& triangles)
    {
        Mesh m = squareWithFourNodes();
        EXPECT_TRUE(build(m));
        IElementEdge* e = CFemFactory::getInstance()->createElementEdge(node(A), node(B), nullptr);
        for (const auto& t : triangles) {
            INode* corners[3] = {node(t[0]), node(t[1]), node(t[2])};
            trias.push_back(face(301)->addTria(corners, false));
        }
        INode* ends[2] = {};
        e->getEndNodes(ends);
        EXPECT_EQ(ends[0], node(A));
        EXPECT_EQ(e, edgeBetween(A, B));
        return e;
    }

    int orient(IElementEdge* e, std::vector<IMeshFace*>* hints = nullptr)
    {
        return U::orientAdjacentTrisKeyNodes(e, keys, pair, hints);
    }

    std::string logicError(const std::string& message)
    {
        return " CUtilElementEdge::orientAdjacentTrisKeyNodes : Logic error - " + message + "\n";
    }

    // The element edge lists its elements in the database's order (by
    // address): whether the given triangle comes first.
    static bool listedFirst(IElementEdge* e, IElement* t) { return collectElementsOfElementEdge(e).front() == t; }

    INode* keys[4] = {};
    IElement* pair[2] = {};
};

TEST_F(Orientation, OppositeTrianglesGiveTheKeyNodesInEitherListOrder)
{
    IElementEdge* e = squareEdge({{A, B, C}, {B, A, D}});
    std::vector<IMeshFace*> hints = {face(301), nullptr};
    ASSERT_EQ(orient(e, &hints), 0);
    EXPECT_EQ(keys[0], node(A));
    EXPECT_EQ(keys[1], node(B));
    EXPECT_EQ(keys[2], node(C));
    EXPECT_EQ(keys[3], node(D));
    EXPECT_EQ(pair[0], tria(0));
    EXPECT_EQ(pair[1], tria(1));
    // Two hints come back exchanged when the first listed triangle runs B -> A.
    const bool exchanged = listedFirst(e, tria(1));
    EXPECT_EQ(hints[0], exchanged ? nullptr : face(301));
    EXPECT_EQ(hints[1], exchanged ? face(301) : nullptr);

    restart();
    e = squareEdge({{B, A, D}, {A, B, C}});
    hints = {face(301), nullptr};
    ASSERT_EQ(orient(e, &hints), 0);
    EXPECT_EQ(keys[0], node(A));
    EXPECT_EQ(keys[1], node(B));
    EXPECT_EQ(keys[2], node(C));
    EXPECT_EQ(keys[3], node(D));
    EXPECT_EQ(pair[0], tria(1));
    EXPECT_EQ(pair[1], tria(0));
    const bool exchangedToo = listedFirst(e, tria(0));
    EXPECT_EQ(hints[0], exchangedToo ? nullptr : face(301));
    EXPECT_EQ(hints[1], exchangedToo ? face(301) : nullptr);
    EXPECT_EQ(channel1(), "");
}

TEST_F(Orientation, TrianglesRunningTheSameWayAreRefusedWithAReportLine)
{
    IElementEdge* e = squareEdge({{A, B, C}, {A, B, D}});
    EXPECT_EQ(orient(e), 1);
    const bool inOrder = listedFirst(e, tria(0));
    char line[200];
    std::snprintf(line, sizeof line,
                  " \t Tris %d  and %d are not consistently oriented (normals pointing in the same direction) \n",
                  tria(inOrder ? 0 : 1)->queryId(), tria(inOrder ? 1 : 0)->queryId());
    EXPECT_EQ(channel1(), line);
}

TEST_F(Orientation, ThreeTrianglesNeedTwoFaceHints)
{
    ASSERT_TRUE(build(Mesh::threeFacesOnOneEdge({1, -1, -1})));
    IElementEdge* e = edgeBetween(0, 1);
    EXPECT_EQ(orient(e), 1);
    std::vector<IMeshFace*> none;
    EXPECT_EQ(orient(e, &none), 1);
    const std::string refused = logicError(
        "Not an interior edge to a Face or non-manifold edge shared by 4 elements with a given Face hint");
    EXPECT_EQ(channel1(), refused + refused);

    struct Case {
        int first, second;  // hint faces (host ids), in the order given
        int status;
        int nAB, nBA;       // node indices
        int forward, backward;  // triangle indices
    };
    const Case cases[] = {
        {301, 302, 0, 2, 3, 0, 1},
        {302, 301, 0, 2, 3, 0, 1},
        {303, 301, 0, 2, 4, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 1000 + c.second);
        std::vector<IMeshFace*> hints = {face(c.first), face(c.second)};
        ASSERT_EQ(orient(e, &hints), c.status);
        EXPECT_EQ(keys[0], node(0));
        EXPECT_EQ(keys[1], node(1));
        EXPECT_EQ(keys[2], node(c.nAB));
        EXPECT_EQ(keys[3], node(c.nBA));
        EXPECT_EQ(pair[0], tria(c.forward));
        EXPECT_EQ(pair[1], tria(c.backward));
        // The first hint is the face of the triangle running A -> B.
        EXPECT_EQ(hints[0], face(301));
    }

    // Faces 302 and 303 both run B -> A; a hint naming one face only finds one.
    std::vector<IMeshFace*> same = {face(302), face(303)};
    EXPECT_EQ(orient(e, &same), 1);
    std::vector<IMeshFace*> single = {face(302)};
    EXPECT_EQ(orient(e, &single), 1);
    const std::string text = channel1();
    EXPECT_TRUE(contains(text, "are not consistently oriented")) << text;
    EXPECT_TRUE(contains(text, logicError(" Something went terribly wrong - could not identify to sharing elements only")))
        << text;
}

TEST_F(Orientation, FirstTriangleRunningBToAExchangesTwoHints)
{
    // The edge A-B made first, then (B, A, node 2) on face 301 and (A, B,
    // node 3) on face 302.
    Mesh m = Mesh::threeFacesOnOneEdge();
    m.trias.clear();
    ASSERT_TRUE(build(m));
    IElementEdge* e = CFemFactory::getInstance()->createElementEdge(node(0), node(1), nullptr);
    INode* t0[3] = {node(1), node(0), node(2)};
    INode* t1[3] = {node(0), node(1), node(3)};
    trias.push_back(face(301)->addTria(t0, false));
    trias.push_back(face(302)->addTria(t1, false));
    INode* t2[3] = {node(1), node(0), node(4)};
    trias.push_back(face(303)->addTria(t2, false));
    ASSERT_EQ(e, edgeBetween(0, 1));
    std::vector<IMeshFace*> hints = {face(301), face(302)};
    ASSERT_EQ(orient(e, &hints), 0);
    EXPECT_EQ(keys[0], node(0));
    EXPECT_EQ(keys[1], node(1));
    EXPECT_EQ(keys[2], node(3));
    EXPECT_EQ(keys[3], node(2));
    EXPECT_EQ(pair[0], tria(1));
    EXPECT_EQ(pair[1], tria(0));
    EXPECT_EQ(hints[0], face(302));
    EXPECT_EQ(hints[1], face(301));
}

TEST_F(Orientation, FiveElementsAndFreeEdgesAreRefused)
{
    Mesh m = Mesh::threeFacesOnOneEdge();
    // Two more triangles on the edge, one on each of the first two faces.
    const int extra1 = m.addNode({0.5, 0.5, 0.0}, Mesh::On::Face, 301, {301});
    const int extra2 = m.addNode({0.5, -0.25, -0.433}, Mesh::On::Face, 302, {302});
    m.addTria(301, 1, 0, extra1);
    m.addTria(302, 0, 1, extra2);
    ASSERT_TRUE(build(m));
    std::vector<IMeshFace*> hints = {face(301), face(302)};
    EXPECT_EQ(orient(edgeBetween(0, 1), &hints), 1);
    EXPECT_EQ(orient(edgeBetween(0, 2)), 1);
    EXPECT_EQ(channel1(),
              logicError("More than 4 elements sharing an element edge is not supported") +
                  logicError("Not an interior edge to a Face or non-manifold edge shared by 4 elements with a given "
                             "Face hint"));
}

TEST_F(Orientation, TrianglesOfTwoFacesAreNotAnInteriorPair)
{
    Mesh m = Mesh::threeFacesOnOneEdge({1, -1, -1});
    m.trias.pop_back();
    ASSERT_TRUE(build(m));
    EXPECT_EQ(orient(edgeBetween(0, 1)), 1);
    EXPECT_EQ(channel1(), logicError(" Not an interior edge to a face"));
}

TEST_F(Orientation, QuadrilateralAsSecondElementIsNamedWithItsKeyNodes)
{
    Mesh m = squareWithFourNodes();
    m.addNode({0.5, 0.9, 0.0}, Mesh::On::Face, 301, {301});
    ASSERT_TRUE(build(m));
    INode* t[3] = {node(A), node(B), node(C)};
    IElement* tri = face(301)->addTria(t, false);
    INode* q[4] = {node(B), node(A), node(D), node(4)};
    IElement* quad = CFemFactory::getInstance()->createQuad(q);
    ASSERT_NE(tri, nullptr);
    ASSERT_NE(quad, nullptr);
    if (!listedFirst(edgeBetween(A, B), tri)) {
        // The quadrilateral read first as (B, A, D) runs B -> A; the
        // triangle then completes a consistent pair.
        EXPECT_EQ(orient(edgeBetween(A, B)), 0);
        EXPECT_EQ(keys[2], node(C));
        EXPECT_EQ(keys[3], node(D));
        return;
    }
    EXPECT_EQ(orient(edgeBetween(A, B)), 1);
    const std::string expected = " Second element Id: " + std::to_string(quad->queryId()) +
                                 "is not a Tri3 - 4 Key Nodes : " + std::to_string(node(B)->queryId()) + " " +
                                 std::to_string(node(A)->queryId()) + " " + std::to_string(node(D)->queryId()) +
                                 " " + std::to_string(node(4)->queryId()) + " ";
    EXPECT_EQ(channel1(), logicError(expected));
}

TEST_F(Orientation, DihedralCosineOfFlatFoldedAndFreeEdges)
{
    IElementEdge* e = squareEdge({{A, B, C}, {B, A, D}});
    EXPECT_NEAR(U::queryDihedralAngleCosine(e), 1.0, 1e-12);
    // D lifted straight up over the edge's midpoint side: a right angle.
    node(D)->setCoordinates(0.5, 0.5, 0.5 * std::sqrt(2.0) * 0.5);
    const double lifted = U::queryDihedralAngleCosine(e);
    EXPECT_LT(lifted, 1.0);
    EXPECT_GT(lifted, -1.0);
    // D folded onto C: the triangles lie on each other.
    node(D)->setCoordinates(0.75, 0.25, 0.0);
    EXPECT_NEAR(U::queryDihedralAngleCosine(e), -1.0, 1e-12);
    // A free edge of one triangle.
    EXPECT_EQ(U::queryDihedralAngleCosine(edgeBetween(B, C)), 1.0);
    // Same-way triangles cannot be oriented.
    restart();
    e = squareEdge({{A, B, C}, {A, B, D}});
    EXPECT_EQ(U::queryDihedralAngleCosine(e), 1.0);
}

}  // namespace
