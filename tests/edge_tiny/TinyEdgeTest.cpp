// Tiny and short edges over the reference host: which edges are tiny
// topological features, the short-edge status with the undoing of a
// collapse, and whether a tiny edge is in use by a face mesh.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherOptions.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr int kTinyFlag = CUtilMeshEdge::ET_TINY_TOPO_FEATURE;

class TinyEdgeTest : public ReportCaptureTestBase {
protected:

    // A model of one straight edge from the origin along x; answers its
    // mesh edge.
    CMeshEdge* lineOfLength(double length)
    {
        ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0), b = g.addVertex(length, 0, 0);
        const int id = g.addLine(a, b, 1);
        use(std::move(g));
        return meshEdge(id);
    }

    CMeshEdge* meshEdge(int hostId) { return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(hostId)); }

    // The unit square's face with its edges, the first edge returned.
    CMeshEdge* squareWithFace()
    {
        use(ReferenceGeometry::unitSquare());
        face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        EXPECT_NE(face, nullptr);
        return meshEdge(model.edges()[0].id);
    }

    // A collapsed edge: status 1, both vertices with a node, the end node
    // named by the start node's first link.
    void collapse(CMeshEdge* edge)
    {
        startNode = edge->queryStartVertex()->createNodeWithLabel(501);
        endNode = edge->queryEndVertex()->createNodeWithLabel(502);
        ASSERT_NE(startNode, nullptr);
        ASSERT_NE(endNode, nullptr);
        edge->setShortEdgeStatus(1);
        ASSERT_EQ(edge->queryShortEdgeStatus(), 1);
        startNode->setMasterScarNode(endNode);
    }

    // Edges may collapse and are short below half the element size (set
    // once the model is in use: it installs the host's edge answers).
    void shortBelowHalfTheSize()
    {
        host.meshOptions.on_querySmallFeatureFactor = [] { return 0.5; };
        host.meshEdge.on_isTinyEdgeCollapsible = [](int) { return 1; };
    }

    // One triangle on the face: it is then meshed.
    void meshFace()
    {
        INode* nodes[3] = {face->createNode(0.2, 0.2, 0.0), face->createNode(0.6, 0.2, 0.0),
                           face->createNode(0.2, 0.6, 0.0)};
        ASSERT_NE(face->addTria(nodes, false), nullptr);
        ASSERT_TRUE(face->isMeshed());
    }

    IMeshFace* face = nullptr;
    INode* startNode = nullptr;
    INode* endNode = nullptr;
};

// ---- tiny topological features

TEST_F(TinyEdgeTest, AnArtefactEdgeIsFlaggedAndReportedButNotTiny)
{
    // Small-feature factor 0 and no angle checks: an edge below 1% of the
    // element size is an artefact; judged with factor 0.001 it is long.
    CMeshEdge* edge = lineOfLength(0.05);
    edge->offerElementSize(10.0);
    EXPECT_EQ(edge->processTinyTopoFeature(), 0);
    EXPECT_NE(edge->queryEdgeFlags() & kTinyFlag, 0);
    EXPECT_EQ(edge->queryShortEdgeStatus(), -1);
    const std::string expected = "  \n --> edge Id : " + std::to_string(edge->queryDisplayId()) +
                                 " Length 0.05 - processed as ET_TINY_TOPO_FEATURE (artefact) \n";
    EXPECT_NE(channel1().find(expected), std::string::npos) << channel1();
}

TEST_F(TinyEdgeTest, AnAngleCheckOrAFactorLeavesNoArtefact)
{
    host.meshOptions.on_queryMaxTriAngleThreshold = [](double* v) {
        *v = 120.0;
        return true;
    };
    CMeshEdge* edge = lineOfLength(0.05);
    edge->offerElementSize(10.0);
    EXPECT_EQ(edge->processTinyTopoFeature(), 0);
    EXPECT_EQ(edge->queryEdgeFlags() & kTinyFlag, 0);
    EXPECT_EQ(channel1().find("ET_TINY_TOPO_FEATURE"), std::string::npos);
}

TEST_F(TinyEdgeTest, ACollapsibleShortEdgeWithoutSharedFacesIsTiny)
{
    CMeshEdge* edge = lineOfLength(1.0);
    shortBelowHalfTheSize();
    edge->offerElementSize(10.0);
    EXPECT_EQ(edge->processTinyTopoFeature(), 1);
    EXPECT_NE(edge->queryEdgeFlags() & kTinyFlag, 0);
    // Deciding does not mark: the status is its callers' business.
    EXPECT_EQ(edge->queryShortEdgeStatus(), -1);
}

TEST_F(TinyEdgeTest, EdgesThatAreNeverTiny)
{
    // Each case: a collapsible 1-long edge at size 10 and factor 0.5 that
    // would be tiny, changed in one respect.
    struct Case {
        const char* name;
        void (*change)(CMeshEdge*);
    };
    const Case cases[] = {
        {"size at most 1e-6", [](CMeshEdge* e) { e->offerElementSize(1e-6); }},
        {"frozen data loaded", [](CMeshEdge* e) { e->setFrozenDataLoaded(true); }},
        {"hex sweep mode", [](CMeshEdge*) { qorMeshToolFactory::getInstance()->setMeshingMode(5); }},
        {"map mode", [](CMeshEdge*) { qorMeshToolFactory::getInstance()->setMeshingMode(7); }},
        {"never collapsible", [](CMeshEdge* e) { e->setShortEdgeStatus(2); }},
        {"nodes requested", [](CMeshEdge* e) { e->setRequestedNodeCount(2); }},
        {"vertex node with a partner",
         [](CMeshEdge* e) {
             INode* a = e->queryStartVertex()->createNodeWithLabel(7);
             INode* b = e->queryEndVertex()->createNodeWithLabel(8);
             b->setSlaveScarNode(a);
         }},
    };
    ReferenceGeometry g;
    std::vector<int> ids;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const double y = 5.0 * static_cast<double>(i);
        ids.push_back(g.addLine(g.addVertex(0, y, 0), g.addVertex(1, y, 0), 1));
    }
    use(std::move(g));
    shortBelowHalfTheSize();
    for (size_t i = 0; i < std::size(cases); ++i) {
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        CMeshEdge* edge = meshEdge(ids[i]);
        edge->offerElementSize(10.0);
        cases[i].change(edge);
        EXPECT_EQ(edge->processTinyTopoFeature(), 0) << cases[i].name;
        EXPECT_EQ(edge->queryEdgeFlags() & kTinyFlag, 0) << cases[i].name;
    }

    // Two elements through the thickness lift the requested-node refusal.
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    qorVolumeMesherOptions::getInstance()->setTwoElementsThroughThickness(1);
    CMeshEdge* requested = meshEdge(ids[5]);
    EXPECT_EQ(requested->processTinyTopoFeature(), 1);
}

TEST_F(TinyEdgeTest, AShortEdgeNextToATinyEdgeStaysAndOneBesideItIsTiny)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0), c = g.addVertex(2, 0, 0);
    const int ab = g.addLine(a, b, 1), bc = g.addLine(b, c, 1);
    const int arc = g.addArc(a, b, {0.5, 0, 0}, {0, 0, 1}, 3.14159265358979, 4);
    use(std::move(g));
    shortBelowHalfTheSize();
    CMeshEdge* first = meshEdge(ab);
    CMeshEdge* next = meshEdge(bc);
    CMeshEdge* twin = meshEdge(arc);
    for (CMeshEdge* e : {first, next, twin})
        e->offerElementSize(10.0);
    first->setShortEdgeStatus(1);
    // Another tiny edge at a vertex: not collapsed as well.
    EXPECT_EQ(next->processTinyTopoFeature(), 0);
    // Another tiny edge between the same two vertices: tiny with it.
    EXPECT_EQ(twin->processTinyTopoFeature(), 1);
    EXPECT_NE(twin->queryEdgeFlags() & kTinyFlag, 0);
}

TEST_F(TinyEdgeTest, BothVerticesFrozenAnswerWhetherTheyShareANode)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0);
    const int id = g.addLine(a, b, 1);
    attributes.frozenVertices = {a, b};
    use(std::move(g));
    shortBelowHalfTheSize();
    CMeshEdge* edge = meshEdge(id);
    edge->offerElementSize(10.0);
    // No nodes yet: not tiny, and not flagged.
    EXPECT_EQ(edge->processTinyTopoFeature(), 0);
    EXPECT_EQ(edge->queryEdgeFlags() & kTinyFlag, 0);
    // Across a collapsed edge the node-less end vertex answers the start
    // vertex's node: one node, tiny.
    edge->setShortEdgeStatus(1);
    INode* node = edge->queryStartVertex()->createNodeWithLabel(11);
    ASSERT_EQ(edge->queryEndVertex()->queryNode(), node);
    EXPECT_EQ(edge->processTinyTopoFeature(), 1);
    // Two nodes of their own: not tiny.
    edge->queryEndVertex()->createNodeWithLabel(12);
    EXPECT_EQ(edge->processTinyTopoFeature(), 0);
    EXPECT_EQ(edge->queryEdgeFlags() & kTinyFlag, 0);
}

TEST_F(TinyEdgeTest, AShortSeamOfACylinderIsNeverCollapsible)
{
    ReferenceGeometry g;
    const int faceId = g.addCylinderSideWithCutSeam(0, 0, 0, 1.0, 2.0, 16, 4);
    use(std::move(g));
    shortBelowHalfTheSize();
    IMeshFace* side = factory().getMeshSurface(faceId, 0, 0);
    ASSERT_NE(side, nullptr);
    // The geometry factory marks a face cylindrical when a loop repeats an
    // edge; the cut seam repeats none, so the mark is given here.
    side->queryGeomFace()->setCylindrical(1);
    // The seam (length 2) runs between the two closed rims.
    CMeshEdge* seam = meshEdge(model.edges()[2].id);
    ASSERT_FALSE(seam->isClosed());
    ASSERT_EQ(seam->queryShortEdgeStatus(), -1);
    EXPECT_TRUE(CUtilMeshEdge::isShortEdgeOnCylinder(seam));
    // Not on a block-decomposed face.
    side->setBlockDecomposed(1);
    EXPECT_FALSE(CUtilMeshEdge::isShortEdgeOnCylinder(seam));
    side->setBlockDecomposed(0);
    // A rim's neighbours in the loop are the seams, which are open.
    EXPECT_FALSE(CUtilMeshEdge::isShortEdgeOnCylinder(meshEdge(model.edges()[0].id)));
    seam->offerElementSize(10.0);
    EXPECT_EQ(seam->processTinyTopoFeature(), 0);
    EXPECT_EQ(seam->queryShortEdgeStatus(), 2);
    EXPECT_EQ(seam->queryEdgeFlags() & kTinyFlag, 0);
    const std::string expected = "  \t ...... short edge YB-Id : " + std::to_string(seam->queryDisplayId()) +
                                 " is on cylinder and was marked as never collapsible \n";
    const std::string text = channel1();
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(TinyEdgeTest, AnEdgeOfAPlanarFaceIsNotOnACylinder)
{
    CMeshEdge* edge = squareWithFace();
    EXPECT_FALSE(CUtilMeshEdge::isShortEdgeOnCylinder(edge));
    EXPECT_FALSE(CUtilMeshEdge::isShortEdgeOnCylinder(nullptr));
}

TEST_F(TinyEdgeTest, UnderTargetMinimumLengthACurvedEdgeIsMeasuredByItsChord)
{
    // A half circle of chord 1 (length pi/2) against a reference size of
    // 1.2: long by its length, short by its chord.
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0);
    const int arc = g.addArc(a, b, {0.5, 0, 0}, {0, 0, 1}, 3.14159265358979, 8);
    use(std::move(g));
    shortBelowHalfTheSize();
    host.meshOptions.on_querySmallFeatureFactor = [] { return 0.12; };
    CMeshEdge* edge = meshEdge(arc);
    edge->offerElementSize(10.0);
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    EXPECT_EQ(edge->processTinyTopoFeature(), 0);
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
    EXPECT_EQ(edge->processTinyTopoFeature(), 1);
    // Outside surface meshing the length counts.
    qorMeshToolFactory::getInstance()->setMeshingMode(4);
    EXPECT_EQ(edge->processTinyTopoFeature(), 0);
}

TEST_F(TinyEdgeTest, TheSmallestPositiveFaceMinimumSizeIsTheAdjacentSize)
{
    CMeshEdge* edge = squareWithFace();
    host.meshFace.on_queryMinElementSize = [](int) { return 0.8; };
    EXPECT_DOUBLE_EQ(edge->queryMinAdjacentFaceSize(), 0.8);

    // An edge without faces has no adjacent face size.
    CMeshEdge* other = meshEdge(model.edges()[1].id);
    other->removeFace(face);
    EXPECT_EQ(other->queryMinAdjacentFaceSize(), 0.0);
    other->addFace(face);
}

TEST_F(TinyEdgeTest, AnEdgeWhoseVerticesShareAnotherFaceIsKept)
{
    // The square's bottom edge bounds the face; its vertices share that one
    // face only, so the edge is tiny.  Without the face on the edge (the
    // vertices still share it through the other edges) it is kept.
    CMeshEdge* edge = squareWithFace();
    shortBelowHalfTheSize();
    edge->offerElementSize(10.0);
    EXPECT_EQ(edge->processTinyTopoFeature(), 1);

    edge->removeFace(face);
    EXPECT_EQ(edge->processTinyTopoFeature(), 0);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 2);
    edge->addFace(face);
}

// ---- short-edge status

TEST_F(TinyEdgeTest, AnUnmarkIsRefusedWhileAFaceAroundTheCollapseIsMeshed)
{
    CMeshEdge* edge = squareWithFace();
    collapse(edge);
    meshFace();
    edge->setShortEdgeStatus(-1);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 1);
    EXPECT_EQ(startNode->queryMasterScarNode(), endNode);
    const std::string text = channel1();
    EXPECT_NE(text.find(" \t .... Attempting to UnMark Tiny edge " + std::to_string(edge->queryAppId()) +
                        " failed because it is in use by existing mesh \n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Sever"), std::string::npos);
    EXPECT_TRUE(edge->isTinyEdgeInUse());
}

TEST_F(TinyEdgeTest, AnUnmarkWithoutMeshSeversTheCollapse)
{
    CMeshEdge* edge = squareWithFace();
    collapse(edge);
    EXPECT_FALSE(edge->isTinyEdgeInUse());
    edge->setShortEdgeStatus(-1);
    EXPECT_EQ(edge->queryShortEdgeStatus(), -1);
    EXPECT_EQ(startNode->queryMasterScarNode(), nullptr);
    const std::string id = std::to_string(edge->queryAppId());
    const std::string text = channel1();
    const size_t sever = text.find(" \t .... Sever master/slave relationship for Tiny edge " + id + "  \n");
    const size_t unmark = text.find(" \t .... UnMarking Tiny edge " + id + " successful \n");
    EXPECT_NE(sever, std::string::npos) << text;
    EXPECT_NE(unmark, std::string::npos) << text;
    EXPECT_LT(sever, unmark);
}

TEST_F(TinyEdgeTest, TheLinkIsSeveredAtTheNodeThatHoldsIt)
{
    // The end node names the start node: the end node loses its link, the
    // start node keeps its own.
    CMeshEdge* edge = squareWithFace();
    collapse(edge);
    INode* third = face->createNode(0.5, 0.5, 0.0);
    startNode->setMasterScarNode(third);
    endNode->setMasterScarNode(startNode);
    edge->setShortEdgeStatus(0);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 0);
    EXPECT_EQ(endNode->queryMasterScarNode(), nullptr);
    EXPECT_EQ(startNode->queryMasterScarNode(), third);
    // Not an unmark: no success line.
    const std::string text = channel1();
    EXPECT_NE(text.find("Sever master/slave relationship for Tiny edge"), std::string::npos) << text;
    EXPECT_EQ(text.find("UnMarking"), std::string::npos) << text;
}

TEST_F(TinyEdgeTest, NeverCollapsibleUnmeshesTheFacesAroundTheCollapse)
{
    CMeshEdge* edge = squareWithFace();
    collapse(edge);
    meshFace();
    edge->setShortEdgeStatus(2);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 2);
    EXPECT_FALSE(face->isMeshed());
    EXPECT_EQ(face->queryMeshState(), 1);
    EXPECT_EQ(face->queryNumNodes(), 0) << "no inner node is left without its elements";
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 75);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, face->queryAppId());
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 1);
    EXPECT_EQ(startNode->queryMasterScarNode(), nullptr);
    EXPECT_NE(channel1().find("Sever master/slave relationship for Tiny edge"), std::string::npos);

    // Status 2 is final.
    edge->setShortEdgeStatus(1);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 2);
    edge->setShortEdgeStatus(-1);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 2);
}

TEST_F(TinyEdgeTest, AFrozenMeshedFaceKeepsItsMesh)
{
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    CMeshEdge* edge = squareWithFace();
    collapse(edge);
    qorMeshToolFactory::getInstance()->setMeshingMode(9);  // any mesh counts
    meshFace();
    edge->setShortEdgeStatus(2);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 2);
    EXPECT_TRUE(face->isMeshed());
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    EXPECT_EQ(startNode->queryMasterScarNode(), nullptr);
}

TEST_F(TinyEdgeTest, VerticesSharingOneNodeKeepTheStatus)
{
    CMeshEdge* edge = squareWithFace();
    edge->setShortEdgeStatus(1);
    // The end vertex has no node of its own: across the tiny edge it
    // answers the start vertex's node.
    INode* node = edge->queryStartVertex()->createNodeWithLabel(601);
    ASSERT_EQ(edge->queryEndVertex()->queryNode(), node);
    edge->setShortEdgeStatus(0);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 1);
}

TEST_F(TinyEdgeTest, StatusChangesWithoutACollapse)
{
    CMeshEdge* edge = lineOfLength(1.0);
    edge->setShortEdgeStatus(0);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 0);
    edge->setShortEdgeStatus(1);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 1);
    edge->setShortEdgeStatus(-1);
    EXPECT_EQ(edge->queryShortEdgeStatus(), -1);
    EXPECT_NE(channel1().find(" \t .... UnMarking Tiny edge " + std::to_string(edge->queryAppId()) +
                              " successful \n"),
              std::string::npos);
}

TEST_F(TinyEdgeTest, ATinyEdgeWithRequestedNodesLosesItsOwnNodes)
{
    CMeshEdge* edge = lineOfLength(1.0);
    const double p[3] = {0.5, 0.0, 0.0}, q[3] = {0.25, 0.0, 0.0};
    ASSERT_NE(edge->createNodeAtPoint(p), nullptr);
    ASSERT_NE(edge->createNodeAtPoint(q), nullptr);
    edge->setRequestedNodeCount(3);
    edge->setShortEdgeStatus(1);
    EXPECT_EQ(edge->getNodeList()->size(), 0u);
    EXPECT_EQ(edge->queryRequestedNodeCount(), -1);
    // Losing its last node does not unmark the edge it was deleted for.
    EXPECT_EQ(edge->queryShortEdgeStatus(), 1);
    EXPECT_EQ(channel1().find("UnMarking"), std::string::npos);
}

TEST_F(TinyEdgeTest, OnlyATinyEdgeIsInUse)
{
    CMeshEdge* edge = squareWithFace();
    meshFace();
    EXPECT_FALSE(edge->isTinyEdgeInUse());
    edge->setShortEdgeStatus(1);
    EXPECT_TRUE(edge->isTinyEdgeInUse());
    // An edge without faces is never in use.
    CMeshEdge* other = meshEdge(model.edges()[1].id);
    other->removeFace(face);
    other->setShortEdgeStatus(1);
    EXPECT_FALSE(other->isTinyEdgeInUse());
    other->addFace(face);
}

}  // namespace
