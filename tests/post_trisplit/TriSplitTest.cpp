// Splitting failing element edges, the size-driven split and collapse, the
// node a collapse keeps and the removal of trivalent nodes on face meshes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "qorNodeLocation.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "qor3dMeshPostProcess.h"
#include "qorEdgeSizeRatio.h"
#include "qorElementIdSets.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;

// The triangle face A (0,0), B (3,0), C (0,3) with node X at (1,1):
// triangles (A,B,X), (B,C,X) and the third either (C,A,X) or, reversed,
// (A,C,X).  X lies inside the face, or is declared on edge AB.
enum { A, B, C, X };
// Runs single steps of the mesh post-processing on tiny flat meshes whose nodes, edges and
// triangle counts can be worked out by hand. A test builds a ready-made mesh, a grid plate or the
// triangle with a centre node, picks edges and nodes by index, calls a step and checks its return
// value, the elements left, the place or survival of nodes and, in several tests, the text on
// report channel 1. Loops whose cases alter the mesh call restart() before building again. A node
// that a step is expected to delete is followed by its id, not its pointer.
Mesh triangleWithCentre(bool reversedThird, bool centreOnEdge)
{
    Mesh m;
    m.model = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {3, 0}, {0, 3}}, 1);
    const int face = m.model.faces().front().id;
    const auto& vertices = m.model.vertices();
    // The nodes are added in the order of the enum, so A, B, C and X double as node indices in
    // addTria and in the tests.
    m.addNode({0, 0, 0}, Mesh::On::Vertex, vertices[0].id, {face});
    m.addNode({3, 0, 0}, Mesh::On::Vertex, vertices[1].id, {face});
    m.addNode({0, 3, 0}, Mesh::On::Vertex, vertices[2].id, {face});
    if (centreOnEdge)
        m.addNode({1, 1, 0}, Mesh::On::Edge, m.model.edges().front().id, {face});
    else
        m.addNode({1, 1, 0}, Mesh::On::Face, face, {face});
    m.addTria(face, A, B, X);
    m.addTria(face, B, C, X);
    // Walking A, C, X runs clockwise (normalZ gives -3) while the other two triangles run
    // counterclockwise (+3 each), which makes the ring around X inconsistent.
    if (reversedThird)
        m.addTria(face, A, C, X);
    else
        m.addTria(face, C, A, X);
    return m;
}

double normalZ(IElement* e)
{
    INode* k[3] = {};
    e->queryKeyNodes(k);
    const auto p = k[0]->queryCoordinates(), q = k[1]->queryCoordinates(), r = k[2]->queryCoordinates();
    // Twice the signed area in the xy plane, positive for a counterclockwise triangle. For A, B, C
    // it is 3 * 3 - 0 * 0 = 9.
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
}

}  // namespace

class TriSplitTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    void TearDown() override
    {
        // The base teardown runs first. Deleting the factory instance afterwards keeps the next
        // test from inheriting this one's.
        ReportCaptureTest::TearDown();
        CFemFactory::deleteInstance();
    }
    // Grid plate of side 2 (node (i, j) is 3 j + i; node 4 in the middle).
    void plate(int side = 2)
    {
        std::vector<IElement*> elements;
        buildGridPlate(side, false, elements);
        // The pointer belongs to the mesh just built, so after restart() plate() has to run again
        // before plateFace is used.
        plateFace = face(mesh.model.faces().front().id);
    }
    // Counts in the workspace and not on one face, so expected numbers are totals for the whole
    // mesh.
    static int liveElements() { return CFeWorkSpace::getInstance()->queryElementCount(); }
    // Reads the id through n, so the node object must still exist. Where deletion is expected, the
    // tests store the id beforehand and call findNode themselves.
    static bool alive(const INode* n) { return CFeWorkSpace::getInstance()->findNode(n->queryId()) == n; }
    // The node of the face at the point, or null.
    INode* nodeAt(double x, double y)
    {
        std::vector<INode*> all(static_cast<size_t>(plateFace->queryNumNodes()));
        all.resize(static_cast<size_t>(plateFace->getNodes(all.data())));
        for (INode* n : all) {
            const auto p = n->queryCoordinates();
            if (std::abs(p[0] - x) < 1e-9 && std::abs(p[1] - y) < 1e-9)
                return n;
        }
        return nullptr;
    }
    IMeshFace* plateFace = nullptr;
};

TEST_F(TriSplitTest, BridgingEdgeIsLeftAndLoggedWhenItsFirstNodeHasTwoFailingBoundaryEdges)
{
    // One unit square, diagonal 0-3 between two vertex nodes.
    for (const int boundaryAtFirst : {2, 1}) {
        SCOPED_TRACE(boundaryAtFirst);
        restart();
        plate(1);
        IElementEdge* diagonal = edgeBetween(0, 3);
        ASSERT_NE(diagonal, nullptr);
        INode* ends[2] = {};
        diagonal->getEndNodes(ends);
        ElementEdgeIdSet boundary;
        // Node 0 has the edges 0-1, 0-2 and the diagonal 0-3. Skipping the diagonal leaves the two
        // sides of the square, of which this pass takes two or one.
        for (IElementEdge* e : ends[0]->queryElementEdgeVector())
            if (e != diagonal && static_cast<int>(boundary.size()) < boundaryAtFirst)
                boundary.insert(e);
        const ElementEdgeIdSet interior{diagonal};
        ElementEdgeIdSet chosen;
        qor3dMeshPostProcess::selectInteriorEdgesToSplit(boundary, interior, chosen);
        // With both sides failing at the first node the diagonal is dropped from the choice, with
        // one it stays in.
        EXPECT_EQ(chosen.count(diagonal), boundaryAtFirst == 2 ? 0u : 1u);
        const std::string line = "\t^^ removing bridging edge ID " + std::to_string(diagonal->queryId()) +
                                 " nodes : " + std::to_string(ends[0]->queryId()) + " " +
                                 std::to_string(ends[1]->queryId()) + "  \n";
        if (boundaryAtFirst == 2) {
            // The whole split: both boundary edges, not the bridge.
            ElementEdgeIdSet failing = boundary;
            failing.insert(diagonal);
            EXPECT_EQ(qor3dMeshPostProcess::splitFailingElementEdges(failing, 0, 1), 2);
            // Each side of the square borders one triangle, so each split adds one: 2 + 1 + 1 = 4.
            // Splitting the diagonal as well would give more.
            EXPECT_EQ(liveElements(), 4);
        }
        EXPECT_EQ(channel1().find(line) != std::string::npos, boundaryAtFirst == 2);
    }
}

TEST_F(TriSplitTest, ThinSliverFaceSplitsOnlyItsBoundaryEdges)
{
    for (const unsigned status : {0u, 0x800u}) {
        SCOPED_TRACE(status);
        restart();
        plate();
        // Boundary edge 0-1 (one triangle) and interior edge 0-4 (two).
        ElementEdgeIdSet failing{edgeBetween(0, 1), edgeBetween(0, 4)};
        const int splits = qor3dMeshPostProcess::splitFailingElementEdges(failing, status, 1);
        EXPECT_EQ(splits, status ? 1 : 2);
        // Splitting 0-1 adds one triangle and splitting 0-4 adds two, so the 8 triangles become
        // 11, or 9 when the interior edge is left alone.
        EXPECT_EQ(liveElements(), status ? 9 : 11);
        // (0.5, 0.5) is the mid-point of 0-4, so a node there shows that the interior edge was
        // split.
        EXPECT_EQ(nodeAt(0.5, 0.5) != nullptr, status == 0);
    }
}

TEST_F(TriSplitTest, NodeToKeepOfACollapse)
{
    plate();
    struct Case {
        int a, b;
        int keep;  // -1: the edge must not collapse
        const char* why;
    };
    // On the 3 x 3 grid node 0 is a corner, 1 and 5 lie on different sides of the plate and 4 is
    // inside. Edge 1-5 cuts across the corner at node 2, so merging its ends would lose that
    // corner of the face.
    const Case cases[] = {
        {0, 4, 0, "vertex node against a face node"},
        {4, 0, 0, "vertex node, either order"},
        {1, 4, 1, "edge node against a face node"},
        {0, 1, 0, "free boundary edge: the vertex node"},
        {1, 5, -1, "two boundary nodes joined across one face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        IElementEdge* e = edgeBetween(c.a, c.b);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(qor3dMeshPostProcess::chooseNodeToKeep(e), c.keep < 0 ? nullptr : node(c.keep));
    }
}

TEST_F(TriSplitTest, EdgeOfThreeElementsIsNeverCollapsed)
{
    ASSERT_TRUE(build(Mesh::threeFacesOnOneEdge()));
    IElementEdge* e = edgeBetween(0, 1);
    ASSERT_NE(e, nullptr);
    // Three triangles share this edge, one from each face, so neither end may be kept.
    EXPECT_EQ(qor3dMeshPostProcess::chooseNodeToKeep(e), nullptr);
}

TEST_F(TriSplitTest, RatioAtALimitIsNeitherCollapsedNorSplit)
{
    plate();
    for (INode* n : nodes)
        n->setSecondSize(1.0);
    // Grid edges are 1 long and diagonals the square root of 2, so the limits 1.0 and this ratio
    // meet the shortest and the longest edges exactly. Taking the value from the ratio function
    // instead of a literal avoids a rounding difference that could tip the comparison.
    const double diagonal = edgeLengthToSizeRatio(edgeBetween(0, 4));
    EXPECT_EQ(qor3dMeshPostProcess::smartSplitAndCollapseEdges3D(plateFace, 1, 1.0, diagonal), 0);
    EXPECT_EQ(liveElements(), 8);
    const std::string log = channel1();
    EXPECT_NE(log.find(" Found 0 short edges and 0 long edges \n"), std::string::npos);
    EXPECT_NE(log.find("smartSplitAndCollapseEdges3D - Face ID " + std::to_string(plateFace->queryLabel()) +
                       " iter  1  :  0 collapse 0 split edges  \n"),
              std::string::npos);
}

TEST_F(TriSplitTest, ShortEdgeCollapsesIntoTheVertexNode)
{
    plate();
    // Brings node 4 within about 0.28 of node 0, below the lower limit of 0.5. The next shortest
    // edges, 1-4 and 3-4, are about 0.82 long and the longest, 4-8, about 2.55, so one edge is
    // short and none passes 3.0.
    nodes[4]->setCoordinates(0.2, 0.2, 0);
    for (INode* n : nodes)
        n->setSecondSize(1.0);
    INode* moved = nodes[4];
    // Taken before the collapse, because the node object must not be read once it has been
    // deleted.
    const int movedId = moved->queryId();
    EXPECT_EQ(qor3dMeshPostProcess::smartSplitAndCollapseEdges3D(plateFace, 2, 0.5, 3.0), 1);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(movedId), nullptr);
    EXPECT_TRUE(alive(node(0)));
    // The two triangles on either side of the collapsed edge vanish: 8 - 2 = 6.
    EXPECT_EQ(liveElements(), 6);
    EXPECT_NE(channel1().find(" Found 1 short edges and 0 long edges \n"), std::string::npos);
}

TEST_F(TriSplitTest, LongestEdgeIsSplitFirst)
{
    plate();
    // Edge 0-4 is now about 1.63 long, against 1.41 for the diagonals 1-5 and 3-7, so it is
    // clearly the longest.
    nodes[4]->setCoordinates(1.2, 1.1, 0);
    for (INode* n : nodes)
        n->setSecondSize(1.0);
    nodes[4]->setSecondSize(1.2);
    int highest = 0;
    // Nodes made by the split get ids above this one, and the lowest of those marks the first node
    // made. This relies on ids being handed out in rising order.
    for (INode* n : nodes)
        highest = std::max(highest, n->queryId());
    EXPECT_GE(qor3dMeshPostProcess::smartSplitAndCollapseEdges3D(plateFace, 1, 0.1, 1.1), 3);
    // The first node made lies at the mid-point of 0-4, the longest edge.
    INode* first = nullptr;
    std::vector<INode*> all(static_cast<size_t>(plateFace->queryNumNodes()));
    all.resize(static_cast<size_t>(plateFace->getNodes(all.data())));
    for (INode* n : all)
        if (n->queryId() > highest && (!first || n->queryId() < first->queryId()))
            first = n;
    ASSERT_NE(first, nullptr);
    const auto p = first->queryCoordinates();
    // Half of node 4's position (1.2, 1.1), as node 0 is at the origin. Had 1-5 gone first, the
    // node would lie at (1.5, 0.5).
    EXPECT_NEAR(p[0], 0.6, 1e-9);
    EXPECT_NEAR(p[1], 0.55, 1e-9);
}

TEST_F(TriSplitTest, InteriorTrivalentNodeBecomesOneTriangleOfTheSameOrientation)
{
    ASSERT_TRUE(build(triangleWithCentre(false, false)));
    IMeshFace* f = face(mesh.model.faces().front().id);
    const int centreId = node(X)->queryId();
    EXPECT_EQ(qor3dMeshPostProcessLEM::removeTrivalentNodes({node(X)}, f, 2), 1);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(centreId), nullptr);
    std::vector<IElement*> left;
    f->getElementVector(left);
    ASSERT_EQ(left.size(), 1u);
    // The ring's triangles are counterclockwise, so the triangle that replaces them must be too.
    EXPECT_GT(normalZ(left.front()), 0);
    EXPECT_EQ(f->queryNumElements(), 1);
    EXPECT_EQ(channel1().find("removeTrivalentNodes node ID"), std::string::npos);
}

TEST_F(TriSplitTest, TrivalentNodeStaysOnTheBoundaryOrWithAnInconsistentRing)
{
    struct Case {
        bool reversedThird, centreOnEdge;
        const char* why;
    };
    for (const Case c : {Case{false, true, "node on the face boundary"},
                         Case{true, false, "ring walked against an element's orientation"}}) {
        SCOPED_TRACE(c.why);
        restart();
        ASSERT_TRUE(build(triangleWithCentre(c.reversedThird, c.centreOnEdge)));
        IMeshFace* f = face(mesh.model.faces().front().id);
        // The first case differs from the successful removal just in X being declared on edge AB.
        // Its coordinates (1, 1) are the same, so the declared place decides and not the position.
        EXPECT_EQ(qor3dMeshPostProcessLEM::removeTrivalentNodes({node(X)}, f, 2), 0);
        EXPECT_TRUE(alive(node(X)));
        EXPECT_EQ(f->queryNumElements(), 3);
    }
}

TEST_F(TriSplitTest, NodeSplitOnAMeshEdgeHasItsPlaceInTheFace)
{
    // Unit square, two triangles: the boundary edge 0-1 joins two vertex
    // nodes, so its mid node goes on the mesh edge between them.
    plate(1);
    INode* ends[2] = {nodes[0], nodes[1]};
    ASSERT_NE(ends[0], nullptr);
    ASSERT_NE(ends[1], nullptr);
    double ua[2] = {}, ub[2] = {};
    ASSERT_TRUE(get2dLocation(ends[0], plateFace, ua));
    ASSERT_TRUE(get2dLocation(ends[1], plateFace, ub));
    INode* mid = CUtilElementEdge::splitEdgeAtMidPoint(edgeBetween(0, 1), false, true, false);
    ASSERT_NE(mid, nullptr);
    ASSERT_NE(dynamic_cast<IMeshEdge*>(mid->queryGeometry()), nullptr);
    double uv[2] = {};
    EXPECT_TRUE(get2dLocation(mid, plateFace, uv));
    // The ends lie on one straight side of a flat face, so the place of the new node in the face's
    // parameters must be the mean of theirs.
    EXPECT_DOUBLE_EQ(uv[0], 0.5 * (ua[0] + ub[0]));
    EXPECT_DOUBLE_EQ(uv[1], 0.5 * (ua[1] + ub[1]));
    EXPECT_EQ(channel1().find("FAILED : get2dLocation"), std::string::npos);
    // The face's planar smoothing keeps the node on the edge, at a finite place.
    CUtilMeshFace::SmoothNodeSet none;
    CUtilMeshFace::SmoothFace(2, plateFace, none, true, true, 0);
    const auto p = mid->queryCoordinates();
    // Node 0 is at (0, 0) and node 1 at (1, 0), so the mid-point is (0.5, 0). Smoothing that
    // treated the node as interior could pull it off y = 0.
    EXPECT_NEAR(p[0], 0.5, 1e-9);
    EXPECT_NEAR(p[1], 0.0, 1e-9);
    EXPECT_TRUE(CUtilMeshFace::isFinal2DMeshValid(plateFace, false));
}
