// Soft points on a virtual edge, locking of the element edges along it and
// its curvature radius.
#include <gtest/gtest.h>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "VirtualEdgeFixture.h"

namespace {

using VirtualEdgePoints = VirtualEdgeFixture;

TEST_F(VirtualEdgePoints, SoftPointsLieOnTheBaseFaceAndCloseOnesAreShared)
{
    auto edge = edgeBetween(0, 1);
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    // An id the database has not given out yet, so the lookups by id below can only find the
    // points made here.
    const int id = database->queryNextSoftPointId();
    const double at[3] = {5, 0, 0};
    ISoftPoint* soft = edge->createSoftPointOnEdge(id, 0, 0.5, at, nullptr, 1.0);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->queryId(), id);
    // A soft point is also a mesh node of the edge; the cast reaches that side of it to check its
    // geometry, its (u, v) and its place among the own nodes.
    INode* node = dynamic_cast<INode*>(soft);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->queryGeometry(), static_cast<IMeshGeometry*>(edge.get()));
    EXPECT_EQ(ownNodes(*edge), (std::vector<INode*>{node}));
    double uv[2];
    EXPECT_TRUE(node->findStoredParametricLocation(geometryOf(face), uv));
    EXPECT_EQ(edge->queryNumSoftPoints(), 1);
    EXPECT_EQ(edge->findSoftPoint(id), soft);
    EXPECT_EQ(edge->findSoftPoint(0), nullptr);

    // Within an eighth of the tolerance the point is shared; beyond it not.
    const double near[3] = {5.1, 0, 0};
    // The limit is 1.0 / 8 = 0.125. This point is 0.1 away, so the existing one is returned and id
    // + 1 remains free for the point 0.2 away.
    EXPECT_EQ(edge->createSoftPointOnEdge(id + 1, 0, 0.51, near, nullptr, 1.0), soft);
    const double apart[3] = {5.2, 0, 0};
    ISoftPoint* other = edge->createSoftPointOnEdge(id + 1, 0, 0.52, apart, nullptr, 1.0);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, soft);
    EXPECT_EQ(edge->queryNumSoftPoints(), 2);
    ISoftPoint* listed[2] = {};
    EXPECT_EQ(edge->getSoftPoints(listed), 2);
    EXPECT_EQ(listed[0], soft);

    // Attaching moves a point to the end of the list.
    EXPECT_EQ(edge->attachSoftPoint(id), soft);
    EXPECT_EQ(ownNodes(*edge), (std::vector<INode*>{dynamic_cast<INode*>(other), node}));

    edge->deleteSoftPoints();
    EXPECT_TRUE(ownNodes(*edge).empty());
    // Deleting through the edge also takes the points out of the database, so their ids no longer
    // resolve there.
    EXPECT_EQ(database->findSoftPoint(id), nullptr);
    EXPECT_EQ(database->findSoftPoint(id + 1), nullptr);
}

// The edge has no face, so there is no surface to give the point its (u, v), and nothing may be
// left behind on the edge.
TEST_F(VirtualEdgePoints, NoSoftPointWithoutAFaceMap)
{
    auto edge = std::make_unique<CMeshVirtualEdge>(CMeshVirtualEdge::nextVirtualEdgeId(), corners[0], corners[1], false);
    const double at[3] = {5, 0, 0};
    EXPECT_EQ(edge->createSoftPointOnEdge(1, 0, 0.5, at, nullptr, 1.0), nullptr);
    EXPECT_TRUE(ownNodes(*edge).empty());
}

TEST_F(VirtualEdgePoints, LockingTakesTheElementEdgesBetweenConsecutiveNodes)
{
    face->setElementSize(4.0);
    auto edge = edgeBetween(0, 1);
    // 10 / 4 - 1 = 1.5 rounds to two interior nodes; with the two vertex nodes the chain has four
    // nodes and three segments.
    ASSERT_EQ(edge->meshRidgeCurve(), 0);
    INode* chain[4] = {};
    ASSERT_EQ(edge->getNodes(chain), 4);
    // A fan of face triangles over the edge's segments.
    const double apexAt[3] = {5, 5, 0};
    INode* apex = geometryOf(face)->createNodeAtPoint(apexAt);
    ASSERT_NE(apex, nullptr);
    // Locking looks for existing element edges, so there have to be elements first. Each triangle
    // supplies the edge over one segment and its sides to the apex.
    for (int i = 0; i < 3; ++i) {
        INode* tria[3] = {chain[i], chain[i + 1], apex};
        ASSERT_NE(geometryOf(face)->createTria(tria, 0), nullptr);
    }
    // The apex edges are not along the virtual edge.
    ASSERT_NE(getElementEdgeBetweenNodes(chain[0], apex), nullptr);
    // The set has to exist before the edge locks into it. It is reached through free functions and
    // not through the edge, so the test deletes it at the end.
    createLockedElementEdgeSet();
    edge->lockAllElementEdges();
    for (int i = 0; i < 3; ++i) {
        IElementEdge* between = getElementEdgeBetweenNodes(chain[i], chain[i + 1]);
        ASSERT_NE(between, nullptr);
        EXPECT_TRUE(isLockedElementEdge(between)) << i;
    }
    EXPECT_FALSE(isLockedElementEdge(getElementEdgeBetweenNodes(chain[0], apex)));
    // The exact count rules out locks on other element edges, such as the remaining apex sides
    // that are not checked singly.
    EXPECT_EQ(queryNumLockedElementEdges(), 3);
    deleteLockedElementEdgeSet();
}

// The two answers differ: 1e30 comes from a flat face, 1e20 from an edge that has no face to ask.
TEST_F(VirtualEdgePoints, CurvatureRadiusIsHugeOnAFlatFaceAndWithoutAFace)
{
    auto onFace = edgeBetween(0, 2);
    EXPECT_EQ(onFace->queryCurvatureRadius(0.5), 1e30);
    auto alone = std::make_unique<CMeshVirtualEdge>(CMeshVirtualEdge::nextVirtualEdgeId(), corners[0], corners[2], false);
    EXPECT_EQ(alone->queryCurvatureRadius(0.5), 1e20);
}

}  // namespace
