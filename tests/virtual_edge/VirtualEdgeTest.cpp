// Virtual edges: ids, vertex links, length, tessellation, points along the
// edge, projection, interval offers and resets, definition points and the
// plain fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CFeWorkSpace.h"
#include "INode.h"
#include "VirtualEdgeFixture.h"
#include "qorRunState.h"

namespace {

using VirtualEdge = VirtualEdgeFixture;

// Compares addresses and never follows the pointer, so it can also be asked about an edge that has
// already been destroyed.
bool has(const std::vector<IMeshEdge*>& edges, const IMeshEdge* edge)
{
    return std::find(edges.begin(), edges.end(), edge) != edges.end();
}

// The id given to the constructor is kept, and the host sees its negative. Edges without a given
// id draw from a counter that starts above the database's own edge ids, and each call uses one up.
TEST_F(VirtualEdge, HostIdIsMinusTheIdAndIdsCountOnFromTheDatabaseBound)
{
    auto edge = edgeBetween(0, 1, 7);
    EXPECT_EQ(edge->queryId(), 7);
    EXPECT_EQ(edge->queryAppId(), -7);
    EXPECT_TRUE(edge->isVirtual());
    EXPECT_FALSE(edge->isRepairEdge());
    EXPECT_FALSE(edge->isSubEdge());

    const int bound = CFeWorkSpace::getInstance()->queryNextGeomEdgeId();
    const int first = CMeshVirtualEdge::nextVirtualEdgeId();
    EXPECT_GT(first, bound);
    EXPECT_EQ(CMeshVirtualEdge::nextVirtualEdgeId(), first + 1);
}

TEST_F(VirtualEdge, VerticesAreLinkedForTheEdgesLifetime)
{
    // Outlives the edge on purpose: the last checks look for this address in the vertices' edge
    // lists after the edge is gone.
    IMeshEdge* seen = nullptr;
    {
        auto edge = edgeBetween(0, 1);
        seen = edge.get();
        IMeshVertex* pair[2] = {};
        edge->queryVertices(pair);
        EXPECT_EQ(pair[0], corners[0]);
        EXPECT_EQ(pair[1], corners[1]);
        // A direction of -1 runs the edge backwards, so its first vertex is the end vertex.
        EXPECT_EQ(edge->queryFirstVertex(-1), corners[1]);
        EXPECT_EQ(edge->queryLastVertex(-1), corners[0]);
        EXPECT_TRUE(edge->isEndVertex(corners[1]));
        EXPECT_FALSE(edge->isEndVertex(corners[2]));
        EXPECT_TRUE(has(edgesOf(corners[0]), seen));
        EXPECT_TRUE(has(edgesOf(corners[1]), seen));

        // Changing the end vertex moves the link as well: the old vertex forgets the edge and the
        // new one lists it. A link left behind would point to a destroyed edge later.
        edge->setEndVertex(corners[2]);
        EXPECT_EQ(edge->queryEndVertex(), corners[2]);
        EXPECT_FALSE(has(edgesOf(corners[1]), seen));
        EXPECT_TRUE(has(edgesOf(corners[2]), seen));
        EXPECT_EQ(edge->queryNumFaces(), 1);
        edge->removeFace(face);
        EXPECT_EQ(edge->queryNumFaces(), 0);
    }
    // The destructor unlinks the edge from its current vertices, including corner 2, which only
    // became the end vertex later.
    EXPECT_FALSE(has(edgesOf(corners[0]), seen));
    EXPECT_FALSE(has(edgesOf(corners[2]), seen));
}

// Definition points are mere data until setClosedPolygon is called. From then on the length is the
// perimeter with the closing side, 4 for the unit square, and no longer the distance of 10 between
// the vertex nodes.
TEST_F(VirtualEdge, LengthFollowsThePolygonOnlyWithTheClosedPolygonMark)
{
    auto edge = edgeBetween(0, 1);
    const double unitSquare[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const int ids[4] = {11, 12, 13, 14};
    const double pairs[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    edge->setDefinitionPoints(4, ids, pairs, &unitSquare[0][0]);
    // Without the mark: along the nodes (here the two vertex nodes).
    EXPECT_DOUBLE_EQ(edge->queryLength(), 10.0);
    EXPECT_FALSE(edge->isClosed());
    edge->setClosedPolygon();
    EXPECT_TRUE(edge->isClosedPolygon());
    EXPECT_TRUE(edge->isClosed());
    EXPECT_DOUBLE_EQ(edge->queryLength(), 4.0);

    EXPECT_EQ(edge->queryNumDefinitionPoints(), 4);
    int idsBack[4] = {};
    EXPECT_EQ(edge->getDefinitionPointIds(idsBack), 4);
    EXPECT_TRUE(std::equal(ids, ids + 4, idsBack));
    double pairsBack[8] = {};
    double pointsBack[12] = {};
    EXPECT_EQ(edge->getDefinitionPoints(pairsBack, pointsBack), 4);
    EXPECT_TRUE(std::equal(pairs, pairs + 8, pairsBack));
    EXPECT_TRUE(std::equal(&unitSquare[0][0], &unitSquare[0][0] + 12, pointsBack));

    // A closed edge walks its points as an open polyline.
    double p[3];
    // The parameter is scaled by the full perimeter: 0.375 x 4 = 1.5, which is one side plus half
    // of the next, so (1, 0.5).
    ASSERT_EQ(edge->queryPointAtParameter(0.375, p), 0);
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    EXPECT_NEAR(p[1], 0.5, 1e-12);
    // 0.9 x 4 = 3.6 is beyond the three sides of the open polyline, which are 3 long together, so
    // the answer stays at the last point (0, 1).
    ASSERT_EQ(edge->queryPointAtParameter(0.9, p), 0);
    EXPECT_NEAR(p[0], 0.0, 1e-12);
    EXPECT_NEAR(p[1], 1.0, 1e-12);
}

// The marks are independent of each other: either one makes isClosed true without setting the
// other or the closed polygon mark.
TEST_F(VirtualEdge, ClosedMarksEachCloseTheEdge)
{
    auto second = edgeBetween(0, 1);
    second->setSecondClosedMark();
    EXPECT_TRUE(second->isClosed());
    EXPECT_TRUE(second->hasSecondClosedMark());
    EXPECT_FALSE(second->isClosedPolygon());
    auto third = edgeBetween(0, 1);
    third->setThirdClosedMark();
    EXPECT_TRUE(third->isClosed());
    EXPECT_TRUE(third->hasThirdClosedMark());
    EXPECT_FALSE(third->hasSecondClosedMark());
}

TEST_F(VirtualEdge, PointAtParameterNeedsBothVertexNodes)
{
    auto edge = edgeBetween(0, 2);
    double p[3] = {0, 0, 0};
    ASSERT_EQ(edge->queryPointAtParameter(0.25, p), 0);
    EXPECT_NEAR(p[0], 2.5, 1e-12);
    EXPECT_NEAR(p[1], 2.5, 1e-12);

    auto orphan = std::make_unique<CMeshVirtualEdge>(CMeshVirtualEdge::nextVirtualEdgeId(), corners[0], nullptr, false);
    double q[3] = {7, 8, 9};
    // Without an end vertex the call answers 1 and leaves the caller's output untouched, so the
    // 7.0 is still there.
    EXPECT_EQ(orphan->queryPointAtParameter(0.5, q), 1);
    EXPECT_EQ(q[0], 7.0);
}

TEST_F(VirtualEdge, TessellationIsTheVerticesUntilTheEdgeHasInteriorNodes)
{
    auto edge = edgeBetween(0, 1);
    int ids[4] = {};
    double xyz[12] = {};
    ASSERT_EQ(edge->queryNumTessPoints(), 2);
    ASSERT_EQ(edge->getTessPoints(ids, xyz), 2);
    // Vertices are reported by their host id, while an interior node is reported by its own node
    // id further down; the ids array mixes both kinds.
    EXPECT_EQ(ids[0], corners[0]->queryAppId());
    EXPECT_EQ(ids[1], corners[1]->queryAppId());
    EXPECT_DOUBLE_EQ(xyz[3], 10.0);

    auto loop = edgeBetween(3, 3);
    // A loop from a vertex to itself counts that vertex once. If one vertex is missing, the count
    // is 0 and not 1.
    EXPECT_EQ(loop->queryNumTessPoints(), 1);
    auto open = std::make_unique<CMeshVirtualEdge>(CMeshVirtualEdge::nextVirtualEdgeId(), corners[0], nullptr, false);
    EXPECT_EQ(open->queryNumTessPoints(), 0);

    const double mid[3] = {5, 0, 0};
    INode* node = edge->createNodeOnEdge(mid);
    ASSERT_NE(node, nullptr);
    // The interior node comes between the two vertices, so it takes index 1 and its x stands at
    // xyz[3].
    ASSERT_EQ(edge->getTessPoints(ids, xyz), 3);
    EXPECT_EQ(ids[1], node->queryId());
    EXPECT_DOUBLE_EQ(xyz[3], 5.0);
}

TEST_F(VirtualEdge, ProjectionOnTheChordOrNoneWithInteriorPoints)
{
    auto edge = edgeBetween(0, 1);
    const double p[3] = {4, 3, 0};
    double closest[3];
    double t = 0.0;
    double dist = 0.0;
    // The foot of (4, 3) on the chord along x is (4, 0), 3 away, at 4 / 10 = 0.4 of the length.
    edge->projectPointOnEdge(p, closest, &t, &dist, false);
    EXPECT_NEAR(closest[0], 4.0, 1e-12);
    EXPECT_NEAR(closest[1], 0.0, 1e-12);
    EXPECT_NEAR(t, 0.4, 1e-12);
    EXPECT_NEAR(dist, 3.0, 1e-12);

    const double mid[3] = {5, 0, 0};
    edge->createNodeOnEdge(mid);
    edge->projectPointOnEdge(p, closest, &t, &dist, false);
    // With an interior node no projection is made and -9999 is written to the outputs. Callers
    // have to test for it, since it stands where a distance or parameter would be.
    EXPECT_EQ(closest[0], -9999.0);
    EXPECT_EQ(t, -9999.0);
    EXPECT_EQ(dist, -9999.0);
}

TEST_F(VirtualEdge, IntervalOffersAboveTheFaceSizeLimitAreIgnored)
{
    // A minimum element size of 2 on a 10 long edge: at most
    // trunc(10 / (1.2 x 2)) = 4 intervals.
    host.meshFace.on_queryMinElementSize = [](int) { return 2.0; };
    auto edge = edgeBetween(0, 1);
    EXPECT_DOUBLE_EQ(edge->queryMinAdjacentFaceSize(), 2.0);
    EXPECT_EQ(edge->queryIntervals(), 0);
    // Offers are taken only if they are above the current count and within the limit of 4: 5 is
    // ignored, 3 taken, 2 ignored as lower, and 4 taken because the limit itself is allowed.
    int offer = 5;
    edge->raiseIntervals(&offer);
    EXPECT_EQ(edge->queryIntervals(), 0);
    offer = 3;
    edge->raiseIntervals(&offer);
    EXPECT_EQ(edge->queryIntervals(), 3);
    offer = 2;
    edge->raiseIntervals(&offer);
    EXPECT_EQ(edge->queryIntervals(), 3);
    offer = 4;
    edge->raiseIntervals(&offer);
    EXPECT_EQ(edge->queryIntervals(), 4);
    int computed = 0;
    // The call succeeds but hands out -1, not the count of 4 that queryIntervals reports.
    EXPECT_EQ(edge->computeIntervals(&computed), 0);
    EXPECT_EQ(computed, -1);
}

TEST_F(VirtualEdge, ResetKeepsTheCountOfFrozenAndTouchedEdges)
{
    auto edge = edgeBetween(0, 1);
    int offer = 3;
    edge->raiseIntervals(&offer);
    edge->setAuxCount(2);
    // A negative value is ignored and the earlier 2 stays.
    edge->setAuxCount(-4);
    EXPECT_EQ(edge->queryAuxCount(), 2);

    edge->setMeshTouched();
    // A touched edge with a count ignores offers and keeps its count.
    offer = 6;
    edge->raiseIntervals(&offer);
    EXPECT_EQ(edge->queryIntervals(), 3);
    // On a touched edge the reset protects only the interval count; the auxiliary count is cleared
    // all the same.
    edge->resetIntervals(true);
    EXPECT_EQ(edge->queryIntervals(), 3);
    EXPECT_EQ(edge->queryAuxCount(), 0);
    // The touched mark goes first, so that from here on only the freeze can be what keeps the
    // count.
    edge->clearMeshTouched();

    edge->setFrozen();
    EXPECT_TRUE(edge->isFrozen());
    edge->resetIntervals(true);
    EXPECT_EQ(edge->queryIntervals(), 3);
    edge->resetFrozenStatus();
    edge->resetIntervals(true);
    EXPECT_EQ(edge->queryIntervals(), 0);

    // Setting an element size resets the count too.
    edge->raiseIntervals(&offer);
    edge->setElementSize(2.5);
    EXPECT_EQ(edge->queryIntervals(), 0);
    EXPECT_DOUBLE_EQ(edge->queryElementSize(), 2.5);
    EXPECT_DOUBLE_EQ(edge->queryHostElementSize(), 2.5);
}

TEST_F(VirtualEdge, FaceUseAndPatchValuesAreAnsweredFromTheLibrarysOwnRecords)
{
    auto edge = edgeBetween(0, 1);
    // A plain face uses the edge when it lists it among its virtual edges.
    EXPECT_FALSE(edge->isUsedByFace(face));
    IMeshEdge* listed[1] = {edge.get()};
    face->addVirtualEdges(1, listed);
    EXPECT_TRUE(edge->isUsedByFace(face));
    // Takes the edge off the face's list before the edge is destroyed at the end of the test.
    face->clearVirtualEdges();

    EXPECT_EQ(edge->queryHostIntervals(), 0);
    EXPECT_DOUBLE_EQ(edge->queryHostSize(), 0.0);
    // The value is recorded under the host id, which is the negative one. The same number answers
    // both queries, as an interval count and as a size.
    qorRunState::addPatchEdgeValue(edge->queryAppId(), 6.0);
    EXPECT_EQ(edge->queryHostIntervals(), 6);
    EXPECT_DOUBLE_EQ(edge->queryHostSize(), 6.0);
    // The record lives outside the edge, so it is cleared here to keep it from reaching other
    // tests.
    qorRunState::clearPatchEdgeValueMap();

    IMeshEdge* self[1] = {};
    // An edge that is not divided lists itself as its only sub-edge, so a caller can loop over
    // sub-edges without a special case.
    EXPECT_EQ(edge->getSubEdges(self), 1);
    EXPECT_EQ(self[0], edge.get());
    edge->setBoxSide(1);
    EXPECT_TRUE(edge->isBoxSide());
    edge->addEdgeFlags(CMeshVirtualEdge::kOverListedEdges);
    edge->addEdgeFlags(1);
    // Flags add up: 4097 is 4096 and 1 together, so the second call kept the bit set by the first.
    EXPECT_EQ(edge->queryEdgeFlags(), 4097);
    EXPECT_EQ(edge->queryRepairPartner(), nullptr);
}

}  // namespace
