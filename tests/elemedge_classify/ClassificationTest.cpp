// Where an element edge lies: inside a face, along a mesh edge, on a seam,
// on a frozen or pinned mesh edge, on the boundary of its faces; its loop,
// its lengths and the manifoldness report.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CFemFactory.h"
#include "ClassifyFixture.h"
#include "IMeshLoop.h"
#include "qorMeshFaceAdjacency.h"
#include "qorNodeLocation.h"
#include "qor_error.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;
namespace U = CUtilElementEdge;

class Classification : public ElementEdgeTest {};

TEST_F(Classification, EdgeInsideOneFaceLiesOnItAndNotOnItsBoundary)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    IElementEdge* spoke = edgeBetween(0, 1);
    ASSERT_NE(spoke, nullptr);
    EXPECT_EQ(U::IsOnGeomFace(spoke), face(301));
    EXPECT_FALSE(U::isOnFaceBoundary(spoke));
    IMeshEdge* meshEdge = edge(201);
    EXPECT_FALSE(U::IsOnGeomEdge(spoke, &meshEdge));
    EXPECT_EQ(meshEdge, nullptr);
    EXPECT_EQ(U::queryLoopOfElementEdge(spoke), nullptr);
    EXPECT_FALSE(U::isAlongMatchedMeshEdge(spoke, &meshEdge));
    // The face's own element edges are its six spokes (the rim lies on edges).
    IElementEdge* own[12] = {};
    ASSERT_EQ(queryOwnElementEdgesOfFace(face(301), own), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(own[i]->hasNode(node(0)));
}

TEST_F(Classification, FreeEdgeAlongAMeshEdgeIsOnTheBoundaryAndFindsItsLoop)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        IElementEdge* rim = edgeBetween(k, k % 6 + 1);
        ASSERT_NE(rim, nullptr);
        EXPECT_EQ(U::IsOnGeomFace(rim), nullptr);
        EXPECT_TRUE(U::isOnFaceBoundary(rim));
        IMeshEdge* meshEdge = nullptr;
        ASSERT_TRUE(U::IsOnGeomEdge(rim, &meshEdge));
        EXPECT_EQ(meshEdge, edge(200 + k));
        IMeshLoop* loop = U::queryLoopOfElementEdge(rim);
        ASSERT_NE(loop, nullptr);
        const std::vector<IMeshLoop*> loops = loopsOf(face(301));
        ASSERT_EQ(loops.size(), 1u);
        EXPECT_EQ(loop, loops.front());
        // No match on the hexagon's edges.
        EXPECT_FALSE(U::isAlongMatchedMeshEdge(rim, &meshEdge));
        EXPECT_EQ(meshEdge, nullptr);
    }
}

TEST_F(Classification, EdgeWithAnEndInsideAFaceIsNotOnTheBoundary)
{
    // The rim of a fan inside its face: free edges, but their nodes lie in
    // the face.  Spokes count the same, whichever end is the inner one.
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    IElementEdge* rim = edgeBetween(1, 2);
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(U::IsOnGeomFace(rim), nullptr);
    EXPECT_FALSE(U::isOnFaceBoundary(rim));
    EXPECT_FALSE(U::IsOnGeomEdge(rim, nullptr));
    EXPECT_EQ(U::queryLoopOfElementEdge(rim), nullptr);

    restart();
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    for (int k = 1; k <= 6; ++k) {
        IElementEdge* spoke = edgeBetween(0, k);
        INode* ends[2] = {nullptr, nullptr};
        spoke->getEndNodes(ends);
        EXPECT_FALSE(U::isOnFaceBoundary(spoke)) << "centre first: " << (ends[0] == node(0));
    }
}

TEST_F(Classification, SeamMasterEdgeOfAPeriodicFaceLiesOnNoFaceAndOnTheBoundary)
{
    ASSERT_TRUE(build(Mesh::periodicCylinderSide(6)));
    IMeshFace* side = face(301);
    // The face's parameter plane is closed over its seam.
    side->notifyTessellationChanged();
    for (auto [a, b] : {std::pair{0, 6}, std::pair{6, 12}}) {
        SCOPED_TRACE(a);
        IElementEdge* seam = edgeBetween(a, b);
        ASSERT_NE(seam, nullptr);
        EXPECT_EQ(U::IsOnGeomFace(seam), nullptr);
        EXPECT_TRUE(U::isOnFaceBoundary(seam));
        IMeshEdge* meshEdge = nullptr;
        EXPECT_TRUE(U::IsOnGeomEdge(seam, &meshEdge));
        EXPECT_EQ(meshEdge, edge(203));
        ASSERT_TRUE(U::isAlongMatchedMeshEdge(seam, &meshEdge));
        EXPECT_EQ(meshEdge, edge(203));
    }
    // An interior edge of the same face lies on it.
    IElementEdge* inner = edgeBetween(7, 8);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(U::IsOnGeomFace(inner), side);
    EXPECT_FALSE(U::isOnFaceBoundary(inner));
    // Along a circle (no matched edge) and across the seam's diagonal.
    IMeshEdge* meshEdge = nullptr;
    EXPECT_FALSE(U::isAlongMatchedMeshEdge(edgeBetween(0, 1), &meshEdge));
    IElementEdge* diagonal = edgeBetween(0, 7);
    ASSERT_NE(diagonal, nullptr);
    EXPECT_FALSE(U::isAlongMatchedMeshEdge(diagonal, &meshEdge));
    EXPECT_EQ(meshEdge, nullptr);
}

TEST_F(Classification, EdgeOfThreeFacesIsOnTheBoundaryAlongItsMeshEdge)
{
    ASSERT_TRUE(build(Mesh::threeFacesOnOneEdge()));
    IElementEdge* shared = edgeBetween(0, 1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(U::IsOnGeomFace(shared), nullptr);
    EXPECT_TRUE(U::isOnFaceBoundary(shared));
    IMeshEdge* meshEdge = nullptr;
    ASSERT_TRUE(U::IsOnGeomEdge(shared, &meshEdge));
    EXPECT_EQ(meshEdge, edge(201));
    IMeshLoop* loop = U::queryLoopOfElementEdge(shared);
    ASSERT_NE(loop, nullptr);
    IMeshFace* first[3] = {};
    ASSERT_GE(edge(201)->getFaces(first), 1);
    EXPECT_EQ(loop, loopsOf(first[0]).front());
}

TEST_F(Classification, VerticesJoinedOnlyThroughAShortEdgeFindTheEdgeBeyondIt)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    // Ring nodes 1 and 3 sit on vertices 101 and 103: no mesh edge joins them.
    IElementEdge* chord = CFemFactory::getInstance()->createElementEdge(node(1), node(3), nullptr);
    ASSERT_NE(chord, nullptr);
    EXPECT_FALSE(U::IsOnGeomEdge(chord, nullptr));
    // Edge 201 (101 to 102) is short: 101's partner is 102, joined to 103 by 202.
    edge(201)->setShortEdgeStatus(1);
    IMeshEdge* meshEdge = nullptr;
    ASSERT_TRUE(U::IsOnGeomEdge(chord, &meshEdge));
    EXPECT_EQ(meshEdge, edge(202));
    // The other way round: 103's partner through short edge 202.
    edge(201)->setShortEdgeStatus(-1);
    edge(202)->setShortEdgeStatus(1);
    IElementEdge* back = CFemFactory::getInstance()->createElementEdge(node(1), node(4), nullptr);
    ASSERT_NE(back, nullptr);
    // 101 and 104: 101 has no partner, 104's partner... none either (202 is 102-103).
    EXPECT_FALSE(U::IsOnGeomEdge(back, &meshEdge));
    EXPECT_EQ(meshEdge, nullptr);
    IElementEdge* viaEnd = CFemFactory::getInstance()->createElementEdge(node(4), node(2), nullptr);
    ASSERT_NE(viaEnd, nullptr);
    // 104 has no partner; 102's partner is 103, joined to 104 by 203.
    ASSERT_TRUE(U::IsOnGeomEdge(viaEnd, &meshEdge));
    EXPECT_EQ(meshEdge, edge(203));
}

TEST_F(Classification, FrozenPairedAndPinnedMeshEdgesHoldTheirElementEdges)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    edge(202)->setFrozen();
    edge(203)->addEdgeFlags(0x20000);
    edge(204)->addEdgeFlags(0x200000);
    edge(205)->addEdgeFlags(0x400000);
    const bool expected[6] = {false, true, true, true, false, false};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(U::isOnFrozenMeshEdge(edgeBetween(k, k % 6 + 1)), expected[k - 1]) << "edge " << 200 + k;
    // An edge inside the face is never on a frozen mesh edge.
    EXPECT_FALSE(U::isOnFrozenMeshEdge(edgeBetween(0, 2)));
}

TEST_F(Classification, ManifoldnessReportNamesTheEdgeNodesAndTriangles)
{
    ASSERT_TRUE(build(Mesh::threeFacesOnOneEdge()));
    IElementEdge* shared = edgeBetween(0, 1);
    U::reportElementEdgeManifoldness(shared);
    IElementEdge* side = edgeBetween(0, 2);
    U::reportElementEdgeManifoldness(side);
    const std::string text = channel1();
    char line[256];
    std::snprintf(line, sizeof line, " \t .... WARNING : Non-Manifold Element Edge ID %d  Node IDs %d  %d  \n",
                  shared->queryId(), node(0)->queryId(), node(1)->queryId());
    EXPECT_TRUE(contains(text, line)) << text;
    // Numbered in the order the edge lists its elements.
    const std::vector<IElement*> listed = collectElementsOfElementEdge(shared);
    ASSERT_EQ(listed.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        INode* keys[3] = {};
        listed[static_cast<size_t>(k)]->queryKeyNodes(keys);
        std::snprintf(line, sizeof line, " \t .... is shared by %d Element ID %d  with  key nodes %d %d %d \n", k + 1,
                      listed[static_cast<size_t>(k)]->queryId(), keys[0]->queryId(), keys[1]->queryId(),
                      keys[2]->queryId());
        EXPECT_TRUE(contains(text, line)) << line;
    }
    std::snprintf(line, sizeof line, " \t .... Manifold Element Edge ID %d ", side->queryId());
    EXPECT_TRUE(contains(text, line)) << text;
}

TEST_F(Classification, LengthsAndTheirOrderings)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    // Spokes all exactly of length 1: ordered by label.
    const double unit[6][3] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    node(0)->setCoordinates(0.0, 0.0, 0.0);
    std::vector<IElementEdge*> spokes;
    for (int k = 1; k <= 6; ++k) {
        node(k)->setCoordinates(unit[k - 1]);
        spokes.push_back(edgeBetween(0, k));
    }
    for (IElementEdge* e : spokes)
        EXPECT_EQ(getElementEdgeLengthSquared(e), 1.0);
    std::vector<IElementEdge*> sorted = spokes;
    std::reverse(sorted.begin(), sorted.end());
    std::sort(sorted.begin(), sorted.end(), compareElementEdgesByLength);
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LT(sorted[i - 1]->queryLabel(), sorted[i]->queryLabel());
    // A shorter spoke goes first whatever its label.
    node(6)->setCoordinates(0.0, 0.0, -0.5);
    EXPECT_EQ(getElementEdgeLengthSquared(spokes[5]), 0.25);
    std::sort(sorted.begin(), sorted.end(), compareElementEdgesByLength);
    EXPECT_EQ(sorted.front(), spokes[5]);
    EXPECT_FALSE(compareElementEdgesByLength(spokes[0], spokes[0]));

    std::vector<std::pair<IElementEdge*, double>> valued;
    for (size_t i = 0; i < spokes.size(); ++i)
        valued.push_back({spokes[i], 10.0 - static_cast<double>(i)});
    std::sort(valued.begin(), valued.end(), compareItemValueAscending<IElementEdge>);
    EXPECT_EQ(valued.front().first, spokes.back());
    EXPECT_EQ(valued.back().first, spokes.front());
}

TEST_F(Classification, ParameterLengthIsMeasuredInTheFacePlaneExceptAcrossSeams)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(false)));
    // The hexagon's frame has its u axis along its first side: lengths keep.
    EXPECT_NEAR(getElementEdgeLengthUV(edgeBetween(0, 1), face(301)), 1.0, 1e-9);
    EXPECT_NEAR(getElementEdgeLengthUV(edgeBetween(1, 2), face(301)), 1.0, 1e-9);

    restart();
    ASSERT_TRUE(build(Mesh::periodicCylinderSide(6)));
    // Node 0 has a clone: the 3-D length, not the (u,v) one (pi / 3 wide).
    IElementEdge* seamCell = edgeBetween(0, 5);
    ASSERT_NE(seamCell, nullptr);
    EXPECT_NEAR(getElementEdgeLengthUV(seamCell, face(301)), getElementEdgeLengthSquared(seamCell), 1e-12);
    IElementEdge* plain = edgeBetween(1, 2);
    EXPECT_NEAR(getElementEdgeLengthUV(plain, face(301)), std::pow(M_PI / 3.0, 2), 1e-9);
}

}  // namespace
