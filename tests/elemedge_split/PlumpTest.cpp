// Splitting the triangle pair of an element edge on its faces, plumping
// non-manifold element edges and finding duplicate triangles.
#include <map>
#include <string>
#include <vector>

#include "CMeshEdge.h"
#include "IMeshEdge.h"
#include "SplitFixture.h"

namespace elemsplit {
namespace {

using PairSplitTest = SplitTest;

// Both triangles have a normal along +z, for instance (1, 0) x (0.5, 0.8) = 0.8 for the first, so
// the four halves must keep a positive z component.
TEST_F(PairSplitTest, PairOfOneFaceSplitsIntoFourAndReportsTheDeletedIds)
{
    useFaces(1);
    INode* a = node(0, 0, 0);
    INode* b = node(1, 0, 0);
    IElement* first = tria(face(0), a, b, node(0.5, 0.8, 0));
    IElement* second = tria(face(0), b, a, node(0.5, -0.8, 0));
    // The ids are read now because the split deletes both triangles. The comparison is of whole
    // vectors, so the order counts too: the triangle made first is reported first.
    const std::vector<int> expected{first->queryId(), second->queryId()};
    IElementEdge* edge = edgeBetween(a, b);
    INode* m = node(0.5, 0, 0);
    edge->setMidNode(m);
    std::vector<int> removed;

    EXPECT_EQ(CUtilElementEdge::splitEdgeAtMidPointOnGeom(edge, removed, false), m);
    EXPECT_EQ(removed, expected);
    const std::vector<IElement*> now = elementsOf(face(0));
    ASSERT_EQ(now.size(), 4u);
    for (IElement* e : now) {
        EXPECT_TRUE(hasCorner(e, m));
        EXPECT_GT(dot(normalOf(e), {0, 0, 1}), 0.0);
    }
}

// The same edge is tried with one triangle and then with three. The two extra triangles are added
// together, so the call never meets the pair it would accept.
TEST_F(PairSplitTest, FreeEdgeAndEdgesOfMoreThanTwoTrianglesAreNotSplit)
{
    useFaces(3);
    INode* a = node(0, 0, 0);
    INode* b = node(1, 0, 0);
    tria(face(0), a, b, node(0.5, 0.8, 0));
    IElementEdge* edge = edgeBetween(a, b);
    INode* m = node(0.5, 0, 0);
    edge->setMidNode(m);
    std::vector<int> removed;
    EXPECT_EQ(CUtilElementEdge::splitEdgeAtMidPointOnGeom(edge, removed, false), nullptr);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(elementsOf(face(0)).size(), 1u);
    // A refusal also leaves the mid-node on the edge, which is why the second call needs no new
    // setMidNode.
    EXPECT_EQ(edge->queryMidNode(), m);

    tria(face(1), b, a, node(0.5, -0.8, 0));
    tria(face(2), a, b, node(0.5, 0, 1));
    EXPECT_EQ(CUtilElementEdge::splitEdgeAtMidPointOnGeom(edge, removed, false), nullptr);
    EXPECT_TRUE(removed.empty());
}

// A pair on two different faces is not an interior pair: the orientation
// refuses it before any mid-node is looked at, and nothing is split.
TEST_F(PairSplitTest, CrossFacePairIsRefusedByTheOrientation)
{
    useFaces(2);
    INode* a = node(0, 0, 0);
    INode* b = node(1, 0, 0);
    tria(face(0), a, b, node(0.5, 0.8, 0));
    tria(face(1), b, a, node(0.5, -0.8, 0));
    IElementEdge* edge = edgeBetween(a, b);
    INode* m = face(0)->createNode(0.5, 0, 0);
    ASSERT_NE(m, nullptr);
    edge->setMidNode(m);
    std::vector<int> removed;

    EXPECT_EQ(CUtilElementEdge::splitEdgeAtMidPointOnGeom(edge, removed, false), nullptr);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(elementsOf(face(0)).size(), 1u);
    EXPECT_EQ(elementsOf(face(1)).size(), 1u);
    EXPECT_EQ(edge->queryMidNode(), m);
    // The first line comes from the orientation step and the second from its caller. Each is
    // searched for on its own, so their order is not checked.
    for (const char* line : {" CUtilElementEdge::orientAdjacentTrisKeyNodes : Logic error -  Not an interior edge to a face\n",
                             " CUtilElementEdge::splitEdgeAtMidPointOnGeom : Logic error - "
                             "CUtilElementEdge::orientAdjacentTrisKeyNodes returned an error\n"})
        EXPECT_NE(channel1().find(line), std::string::npos) << line << channel1();
}

// ---- plumping

using PlumpTest = PairSplitTest;

// One edge grows from two to three to five triangles, skipping the four that the next test covers.
// Each refusal must leave the edge fit for the next step.
TEST_F(PlumpTest, EdgesOutsideTheSupportedCountsAreLeftAlone)
{
    useFaces(4);
    INode* a = node(0, 0, 0);
    INode* b = node(1, 0, 0);
    tria(face(0), a, b, node(0.5, 0.8, 0));
    tria(face(1), b, a, node(0.5, -0.8, 0));
    IElementEdge* edge = edgeBetween(a, b);
    std::vector<int> removed;

    // Two triangles: one null entry, nothing changed.
    EXPECT_EQ(CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint(edge, removed, false), std::vector<INode*>{nullptr});

    // Three triangles and a mid-node already: only linear triangles.
    tria(face(2), a, b, node(0.5, 0, 1));
    INode* m = node(0.5, 0, 0);
    edge->setMidNode(m);
    // An empty vector is the answer here, unlike the single null entry for two triangles, so
    // callers can't treat the two refusals alike by size.
    EXPECT_TRUE(CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint(edge, removed, false).empty());
    const std::string line = " CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint : Elem Edge ID " +
                             std::to_string(edge->queryId()) + " existing midnode ID " +
                             std::to_string(m->queryId()) + " found - only linear tris supported\n";
    EXPECT_NE(channel1().find(line), std::string::npos);
    // With the mid-node gone, the next refusal has to come from the number of triangles and not
    // from the linear-triangle check.
    edge->detachMidNode(false);

    // Five triangles: nothing.
    tria(face(3), b, a, node(0.5, 0, -1));
    tria(face(3), a, b, node(0.5, 0, -2));
    EXPECT_TRUE(CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint(edge, removed, false).empty());

    EXPECT_TRUE(removed.empty());
    // Faces 0 to 2 hold one triangle each. Face 3 is left out of the loop because it was given
    // two.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(elementsOf(face(k)).size(), 1u);
    EXPECT_EQ(edgeBetween(a, b), edge);
}

// Each face owns one pair at the common edge. Ownership comes from the face passed to tria, not
// from position: face 1 is the square at z = 1, yet its triangles stand upright through the x
// axis.
TEST_F(PlumpTest, FourTrianglesOnTwoFacesGetAMidNodeOnEachFace)
{
    useFaces(2);
    INode* a = face(0)->createNode(0, 0, 0);
    INode* b = face(0)->createNode(1, 0, 0);
    tria(face(0), a, b, node(0.5, 0.8, 0));
    tria(face(0), b, a, node(0.5, -0.8, 0));
    tria(face(1), a, b, node(0.5, 0, 0.8));
    tria(face(1), b, a, node(0.5, 0, -0.8));
    IElementEdge* edge = edgeBetween(a, b);
    std::vector<int> removed;

    const std::vector<INode*> made = CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint(edge, removed, false);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0], made[1]);
    EXPECT_EQ(removed.size(), 4u);
    for (size_t k = 0; k < 2; ++k) {
        const std::vector<IElement*> now = elementsOf(face(k));
        EXPECT_EQ(now.size(), 4u);
        // Comparing the two flags with != demands exactly one of the mid-nodes as a corner; a
        // triangle using both or neither fails. This shows that the faces no longer share a node
        // at the middle.
        for (IElement* e : now)
            EXPECT_TRUE(hasCorner(e, made[0]) != hasCorner(e, made[1]));
    }
    EXPECT_EQ(edgeBetween(a, b), nullptr);
}

// Faces 0 and 1 share the mesh edge S (the x axis from 0 to 1); face 2 does
// not hold it.  The pair on faces 0 and 1 is split at a mid-node on S, the
// pair on face 2 at a mid-node of its own.
TEST_F(PlumpTest, ThreeFacesTwoHoldingTheMeshEdgeGetTwoMidNodes)
{
    // The geometry is built by hand because the squares of useFaces have no edge in common.
    qorhost::ReferenceGeometry g;
    const int v0 = g.addVertex(0, 0, 0), v1 = g.addVertex(1, 0, 0), v2 = g.addVertex(1, 1, 0),
              v3 = g.addVertex(0, 1, 0), v4 = g.addVertex(1, -1, 0), v5 = g.addVertex(0, -1, 0);
    const int s = g.addLine(v0, v1, 1);
    const int up0 = g.addLine(v1, v2, 1), up1 = g.addLine(v2, v3, 1), up2 = g.addLine(v3, v0, 1);
    const int dn0 = g.addLine(v0, v5, 1), dn1 = g.addLine(v5, v4, 1), dn2 = g.addLine(v4, v1, 1);
    const int f0 = g.addPlanarFace({{{s, 1}, {up0, 1}, {up1, 1}, {up2, 1}}});
    // Face 1 runs v0, v5, v4, v1 and returns to v0 along S, so it takes the same line reversed,
    // with -1, where face 0 takes it forward.
    const int f1 = g.addPlanarFace({{{dn0, 1}, {dn1, 1}, {dn2, 1}, {s, -1}}});
    const int w0 = g.addVertex(0, 0, 5), w1 = g.addVertex(1, 0, 5), w2 = g.addVertex(1, 1, 5),
              w3 = g.addVertex(0, 1, 5);
    // Face 2 has four vertices and lines of its own at z = 5, so S is not on its boundary even
    // though its triangles use the nodes on S.
    const int f2 = g.addPlanarFace({{{g.addLine(w0, w1, 1), 1},
                                     {g.addLine(w1, w2, 1), 1},
                                     {g.addLine(w2, w3, 1), 1},
                                     {g.addLine(w3, w0, 1), 1}}});
    use(g);
    // The faces are stored in the order f0, f1, f2, so face(k) works as it does after useFaces.
    for (int id : {f0, f1, f2})
        m_zFaces.push_back(factory().getMeshSurface(id, 0, 0));
    IMeshEdge* edgeS = factory().getMeshEdge(s);
    ASSERT_NE(edgeS, nullptr);
    // Both points lie inside S, away from its vertices, so the nodes belong to the mesh edge and
    // their mid-point at x = 0.5 does as well.
    const double pa[3] = {0.25, 0, 0}, pb[3] = {0.75, 0, 0};
    INode* a = edgeS->createNodeOnEdge(pa);
    INode* b = edgeS->createNodeOnEdge(pb);
    // Boundary nodes carry their (u, v) on the faces of their edge.
    for (size_t k = 0; k < 2; ++k) {
        a->setParametricLocation(dynamic_cast<IMeshGeometry*>(face(k)), 0.25, 0.0);
        b->setParametricLocation(dynamic_cast<IMeshGeometry*>(face(k)), 0.75, 0.0);
    }
    tria(face(0), a, b, node(0.5, 0.5, 0));
    tria(face(1), b, a, node(0.5, -0.5, 0));
    tria(face(2), a, b, node(0.5, 0, 1));
    tria(face(2), b, a, node(0.5, 0, -1));
    IElementEdge* edge = edgeBetween(a, b);
    std::vector<int> removed;

    const std::vector<INode*> made = CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint(edge, removed, false);
    ASSERT_EQ(made.size(), 2u);
    // The order of the result matters: the node on the mesh edge comes first, then the one on the
    // face that does not hold it.
    EXPECT_EQ(made[0]->queryGeometry(), dynamic_cast<IMeshGeometry*>(edgeS));
    EXPECT_EQ(made[1]->queryGeometry(), dynamic_cast<IMeshGeometry*>(face(2)));
    EXPECT_EQ(removed.size(), 4u);
    // Each old triangle becomes two: faces 0 and 1 go from one to two, and face 2 from two to
    // four.
    EXPECT_EQ(elementsOf(face(0)).size(), 2u);
    EXPECT_EQ(elementsOf(face(1)).size(), 2u);
    EXPECT_EQ(elementsOf(face(2)).size(), 4u);
    EXPECT_EQ(edgeBetween(a, b), nullptr);
}

// ---- duplicate triangles

TEST_F(PlumpTest, DuplicateTrianglesArePairedLaterFirst)
{
    useFaces(2);
    INode* a = node(0, 0, 0);
    INode* b = node(1, 0, 0);
    INode* c = node(0, 1, 0);
    IElement* first = tria(face(0), a, b, c);
    IElement* second = tria(face(0), b, a, node(0.5, -1, 0));
    // The same three nodes in reverse order and on another face still count as a duplicate, so
    // neither orientation nor owner takes part in the match.
    IElement* third = tria(face(1), c, b, a);
    // The keys set the order of the search and are not the element ids; a std::map is walked by
    // ascending key, which makes third the later one.
    std::map<int, IElement*> triangles{{1, first}, {2, second}, {3, third}};

    EXPECT_EQ(findDuplicateTriangles(triangles), (std::vector<IElement*>{third, first}));
    // The report names the earlier triangle first, the reverse of the returned vector. The
    // expected text stops at "nodes ", so the node list after it is not checked.
    const std::string line = "  Found duplicate tris ID :  " + std::to_string(first->queryId()) + "  (faceID : " +
                             std::to_string(face(0)->queryAppId()) + ")  " + std::to_string(third->queryId()) +
                             " (faceID : " + std::to_string(face(1)->queryAppId()) + ") nodes ";
    EXPECT_NE(channel1().find(line), std::string::npos) << channel1();

    // A quadrilateral first: nothing is looked at.
    INode* const quad[4] = {a, b, node(1, 1, 0), c};
    IElement* q = face(1)->addQuad(quad, false);
    ASSERT_NE(q, nullptr);
    // Key 0 sorts ahead of the others, so the quadrilateral is met first. The duplicates under
    // keys 1 and 3 are still in the map, yet the result is empty.
    triangles[0] = q;
    EXPECT_TRUE(findDuplicateTriangles(triangles).empty());
}

}  // namespace
}  // namespace elemsplit
