// Cut end points of the multiblock decomposition turned into linked pairs
// of boundary vertices, and the vertex made at a point of an edge.
#include <gtest/gtest.h>

#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshFace.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "SplitVertexFixture.h"
#include "qorRunState.h"

namespace {

using SplitVertices = SplitVertexFixture;
using VertexList = std::vector<IMeshVertex*>;

// The points are one flat list of x, y pairs for all polylines together. Its length is not handed
// over, so it must hold two numbers for each counted point: counts {2, 4} need twelve.
int splitAlong(IMeshFace* face, const std::vector<int>& counts, const std::vector<double>& points)
{
    return CUtilMeshFace::splitEdgesForDecomposition(face, 0.1, static_cast<int>(counts.size()), counts.data(),
                                                     points.data());
}

TEST_F(SplitVertices, AThreePointPolylineMakesTwoCutsThroughItsMiddleVertex)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // Bottom (3, 0), right (10, 4), top (6, 10).
    ASSERT_EQ(splitAlong(face, {3}, {3, 0, 10, 4, 6, 10}), 0);

    // The list takes the start of each cut: (3, 0) for the first and (10, 4) for the second. The
    // end (6, 10) starts nothing and is reached through its partner.
    const VertexList listed = splitList(face);
    ASSERT_EQ(listed.size(), 2u);
    IMeshVertex* first = listed[0];
    IMeshVertex* middle = listed[1];
    EXPECT_TRUE(isAt(first, 3, 0));
    EXPECT_TRUE(isAt(middle, 10, 4));
    // Virtual vertices over soft points of the edges.
    EXPECT_LT(first->queryId(), 0);
    // Ids below zero belong to virtual vertices; a real corner vertex has a positive one, as the
    // corner test further down shows.
    EXPECT_LT(middle->queryId(), 0);
    // Partners stand in the order in which the cuts were made, so the middle vertex lists (3, 0)
    // before (6, 10).
    ASSERT_EQ(partnersOf(middle).size(), 2u);
    IMeshVertex* last = partnersOf(middle)[1];
    EXPECT_EQ(partnersOf(middle)[0], first);
    EXPECT_TRUE(isAt(last, 6, 10));
    EXPECT_EQ(partnersOf(first), VertexList{middle});
    EXPECT_EQ(partnersOf(last), VertexList{middle});
    // One soft point per end point; each stores its vertex's id.
    EXPECT_EQ(edgeThrough(face, 10, 4)->queryNumSoftPoints(), 1);
    // A single pointer is enough room because the edge has one soft point, although two cuts meet
    // there.
    ISoftPoint* soft = nullptr;
    edgeThrough(face, 10, 4)->getSoftPoints(&soft);
    EXPECT_EQ(soft->queryVertexId(), middle->queryId());
    // Kind 4 is what a cut gets while no multiblock state is set; the test that sets the state
    // expects 5.
    EXPECT_EQ(soft->queryKind(), 4);
}

TEST_F(SplitVertices, PointsPairUpInTheirOrderAcrossPolylines)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // A two-point polyline A B, then a four-point one C D E F: the cuts are
    // A-B, C-D and E-F, never D-E.
    ASSERT_EQ(splitAlong(face, {2, 4}, {2, 0, 2, 10, 10, 2, 0, 2, 10, 8, 0, 8}), 0);

    // Six points give three starts. After A-B the pairing goes on with C (10, 2) to D (0, 2) and E
    // (10, 8) to F (0, 8).
    const VertexList listed = splitList(face);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_TRUE(isAt(listed[0], 2, 0));
    EXPECT_TRUE(isAt(listed[1], 10, 2));
    EXPECT_TRUE(isAt(listed[2], 10, 8));
    // Having one partner, which lists the start and nothing else, shows that links go both ways
    // and that no D-E cut was slipped in: that would give D and E a second partner.
    for (IMeshVertex* start : listed) {
        ASSERT_EQ(partnersOf(start).size(), 1u);
        EXPECT_EQ(partnersOf(partnersOf(start)[0]), VertexList{start});
    }
    EXPECT_TRUE(isAt(partnersOf(listed[1])[0], 0, 2));
    EXPECT_TRUE(isAt(partnersOf(listed[2])[0], 0, 8));
}

TEST_F(SplitVertices, AnOddLastPointAndAPairWithoutAVertexAreLeftOut)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // (5, 5) lies on no edge and on no corner; (4, 0) is left over.
    ASSERT_EQ(splitAlong(face, {2, 1}, {5, 5, 5, 10, 4, 0}), 0);
    // The call still answers 0: a point that gives no vertex drops its pair and is not an error.
    EXPECT_TRUE(splitList(face).empty());
    IMeshEdge* top = edgeThrough(face, 5, 10);
    // The good end (5, 10) was turned into a vertex although its partner point failed, so its soft
    // point remains on the edge.
    ASSERT_EQ(top->queryNumSoftPoints(), 1);
    ISoftPoint* soft = nullptr;
    top->getSoftPoints(&soft);
    // The soft point stores an id and not a pointer, so the vertex is looked up in the workspace.
    IMeshVertex* unpaired = CFeWorkSpace::getInstance()->findMeshVertex(soft->queryVertexId());
    ASSERT_NE(unpaired, nullptr);
    EXPECT_EQ(unpaired->queryNumPartnerVertices(), 0);
}

TEST_F(SplitVertices, RejectedBoundaryPointsGiveNoVertex)
{
    struct Case {
        const char* what;
        // The bottom edge is 10 long, so x = 0.005 is parameter 0.0005, under the limit of 0.001.
        // With an element size of 0.01 it is still longer than 0.3 sizes, which is 0.003, so the
        // parameter alone rejects it.
        double x, y;
        // At size 1 the shortest piece allowed is 0.3, so x = 0.25 fails although its parameter
        // 0.025 is large enough.
        double size;    // the face's element size
        // The cut at x = 9 leaves a piece of exactly 1.0 to the right. The piece has to be longer
        // than the target, so equality is rejected.
        double target;  // its target element size
        // Plain function pointers suffice because the lambdas capture nothing. Null means that the
        // edges stay as built.
        void (*prepare)(IMeshEdge* bottom, IMeshEdge* top);
    };
    // Each point passes every other test.
    const Case cases[] = {
        {"parameter below 0.001", 0.005, 0, 0.01, 0.0, nullptr},
        {"piece shorter than 0.3 element sizes", 0.25, 0, 1.0, 0.0, nullptr},
        {"piece not longer than the target size", 9.0, 0, 1.0, 1.0, nullptr},
        {"frozen edge", 5, 0, 1.0, 0.0, [](IMeshEdge* bottom, IMeshEdge*) { bottom->setFrozen(); }},
        {"master edge", 5, 0, 1.0, 0.0, [](IMeshEdge* bottom, IMeshEdge* top) { bottom->setSlaveEdge(top); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // The hook captures this local number by value and so keeps no reference to the table row.
        const double target = c.target;
        host.meshFace.on_queryMinElementSize = [target](int) { return target; };
        IMeshFace* face = square();
        ASSERT_NE(face, nullptr);
        // The square comes with element size 1, so the size of the case has to be set after it is
        // built.
        face->setElementSize(c.size);
        IMeshEdge* bottom = edgeThrough(face, 5, 0);
        if (c.prepare != nullptr)
            c.prepare(bottom, edgeThrough(face, 5, 10));
        ASSERT_EQ(splitAlong(face, {2}, {c.x, c.y, 5, 10}), 0);
        EXPECT_TRUE(splitList(face).empty());
        // Rejection happens before anything is put on the edge: no soft point is left behind,
        // unlike the good end of a dropped pair.
        EXPECT_EQ(bottom->queryNumSoftPoints(), 0);
    }
    // Just past the limits a vertex is made.
    restart();
    host.meshFace.on_queryMinElementSize = [](int) { return 1.0; };
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // The right piece is now 10 - 8.9 = 1.1, just longer than the target of 1.0, and the left one
    // is far above both limits.
    ASSERT_EQ(splitAlong(face, {2}, {8.9, 0, 5, 10}), 0);
    EXPECT_EQ(splitList(face).size(), 1u);
}

TEST_F(SplitVertices, APointOnACornerTakesTheCornerVertex)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(splitAlong(face, {2}, {0, 0, 5, 10}), 0);
    const VertexList listed = splitList(face);
    ASSERT_EQ(listed.size(), 1u);
    // A positive id shows that the existing corner was taken and no virtual vertex was laid over
    // it.
    EXPECT_GT(listed[0]->queryId(), 0);
    EXPECT_TRUE(isAt(listed[0], 0, 0));
    EXPECT_EQ(partnersOf(listed[0]).size(), 1u);
}

TEST_F(SplitVertices, CutSoftPointsAreOfKindFiveWhileTheDecompositionRuns)
{
    // The state has to be set before the split, because the soft points get their kind when they
    // are made.
    qorRunState::setMultiblockState(1);
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(splitAlong(face, {2}, {5, 0, 5, 10}), 0);
    ISoftPoint* soft = nullptr;
    // The call returns the number of points written, so this assertion also guards the pointer
    // used next.
    ASSERT_EQ(edgeThrough(face, 5, 0)->getSoftPoints(&soft), 1);
    EXPECT_EQ(soft->queryKind(), 5);
}

TEST_F(SplitVertices, AFaceWithoutFacetMapOrWithBadCountsAnswersOneAndStaysAsItWas)
{
    // The outline is the same as that of square(), but the face is fetched straight from the
    // factory and has no facet map. The assertion below makes sure of that.
    use(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4));
    IMeshFace* bare = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->getLoadedTriangleMap(), nullptr);
    EXPECT_EQ(splitAlong(bare, {2}, {5, 0, 5, 10}), 1);
    EXPECT_EQ(bare->queryNumSplitEdges(), 0);
    // The refusal comes before any edge is touched, so there is neither a listed vertex nor a soft
    // point.
    EXPECT_EQ(edgeThrough(bare, 5, 0)->queryNumSoftPoints(), 0);

    // This face has its map, so the answers of 1 below can only come from the counts.
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    const std::vector<int> negative = {-2};
    EXPECT_EQ(CUtilMeshFace::splitEdgesForDecomposition(face, 0.1, 1, negative.data(), nullptr), 1);
    EXPECT_EQ(CUtilMeshFace::splitEdgesForDecomposition(face, 0.1, 1, nullptr, nullptr), 1);
    // Zero polylines are valid and ask for no work, so null arrays are accepted here, whereas one
    // polyline without counts is refused.
    EXPECT_EQ(CUtilMeshFace::splitEdgesForDecomposition(face, 0.1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(face->queryNumSplitEdges(), 0);
}

// ---- the vertex at a point of an edge

TEST_F(SplitVertices, AnEdgePointVertexIsMadeOnceAndRefusedWhenLinked)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshEdge* bottom = edgeThrough(face, 5, 0);
    const double p[3] = {4, 0, 0};
    ISoftPoint* soft = nullptr;
    // The parameter and the point have to agree: 0.4 on an edge of length 10 is x = 4. The last
    // argument hands back the soft point beneath the vertex.
    IMeshVertex* vertex = createVertexAtEdgePoint(bottom, nullptr, 0.4, p, 5, 0.1, 1.0, &soft);
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->queryKind(), 5);
    EXPECT_EQ(soft->queryVertexId(), vertex->queryId());
    EXPECT_TRUE(isAt(vertex, 4, 0));

    // Found again (also when the caller hands the soft point over).
    ISoftPoint* again = nullptr;
    EXPECT_EQ(createVertexAtEdgePoint(bottom, nullptr, 0.4, p, 5, 0.1, 1.0, &again), vertex);
    EXPECT_EQ(again, soft);
    EXPECT_EQ(createVertexAtEdgePoint(bottom, soft, 0.4, p), vertex);
    // Three calls for the same place have left one soft point, so asking again does not pile up
    // points on the edge.
    EXPECT_EQ(bottom->queryNumSoftPoints(), 1);

    // A vertex linked to another gives none; the soft point is still there.
    const double q[3] = {8, 0, 0};
    IMeshVertex* other = createVertexAtEdgePoint(bottom, nullptr, 0.8, q, 5, 0.1, 1.0);
    ASSERT_NE(other, nullptr);
    // One link is enough for the vertex to be withheld. The soft point is still handed back, so a
    // caller must not take a non-null soft point as a sign of a vertex.
    vertex->addLinkedVertex(other);
    again = nullptr;
    EXPECT_EQ(createVertexAtEdgePoint(bottom, nullptr, 0.4, p, 5, 0.1, 1.0, &again), nullptr);
    EXPECT_EQ(again, soft);

    // Too close to an end vertex: the edge refuses the point.
    const double nearStart[3] = {0.05, 0, 0};
    // Preset to a valid pointer, so the null checked below proves that a refused point clears the
    // output.
    again = soft;
    EXPECT_EQ(createVertexAtEdgePoint(bottom, nullptr, 0.005, nearStart, 5, 0.1, 1.0, &again), nullptr);
    EXPECT_EQ(again, nullptr);
    // The two are those at 0.4 and 0.8; the refused point added none.
    EXPECT_EQ(bottom->queryNumSoftPoints(), 2);
}

TEST_F(SplitVertices, AStoredIdWithoutVertexGetsAFreshOne)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshEdge* right = edgeThrough(face, 10, 5);
    const double p[3] = {10, 5, 0};
    ISoftPoint* soft = nullptr;
    IMeshVertex* vertex = createVertexAtEdgePoint(right, nullptr, 0.5, p, 5, 0.1, 1.0, &soft);
    ASSERT_NE(vertex, nullptr);
    // Zero cuts the tie from the soft point to its vertex, while the vertex itself lives on.
    soft->setVertexId(0);
    // The vertex that already exists at this place comes back, not a second one, and its id is
    // written into the soft point again.
    EXPECT_EQ(createVertexAtEdgePoint(right, soft, 0.5, p), vertex);
    EXPECT_EQ(soft->queryVertexId(), vertex->queryId());
}

// ---- primary split vertices, undoing pairings, block sides

TEST_F(SplitVertices, EitherVertexIsFoundInANonEmptyPrimaryList)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* a = boundaryVertex(face, 3, 0);
    IMeshVertex* b = boundaryVertex(face, 3, 10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // With an empty list the answer is false whatever the vertices are.
    EXPECT_FALSE(CUtilMeshFace::hasEitherVertexInPrimarySplitList(face, a, b));
    face->addLatestSplitEdge(a);
    EXPECT_TRUE(CUtilMeshFace::hasEitherVertexInPrimarySplitList(face, a, nullptr));
    // The order of the two arguments does not matter, and a null beside a listed vertex does no
    // harm.
    EXPECT_TRUE(CUtilMeshFace::hasEitherVertexInPrimarySplitList(face, b, a));
    EXPECT_FALSE(CUtilMeshFace::hasEitherVertexInPrimarySplitList(face, nullptr, b));
    EXPECT_FALSE(CUtilMeshFace::hasEitherVertexInPrimarySplitList(face, nullptr, nullptr));
}

TEST_F(SplitVertices, RemovingPairingsKeepsPartnersOffTheFaceAndThePartnersOwnEntries)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // Nothing listed: nothing changes.
    IMeshVertex* a = boundaryVertex(face, 3, 0);
    IMeshVertex* b = boundaryVertex(face, 3, 10);
    // The link is made in both directions, which lets the end of the test tell the two entries
    // apart.
    link(a, b);
    EXPECT_EQ(CUtilMeshFace::removeSplitPartnersOnFace(face), 0);
    EXPECT_EQ(partnersOf(a), VertexList{b});

    // A vertex over a free node lies on no face.
    const double far[3] = {50, 50, 0};
    IMeshVertex* offFace = factory().createMeshVirtualVertex(CFemFactory::getInstance()->createNodeAtPoint(far));
    ASSERT_NE(offFace, nullptr);
    a->addPartnerVertex(offFace);
    // Listing the vertex is what makes the second call act on it; the first call left the same
    // pair alone.
    face->addSplitEdge(a);
    EXPECT_EQ(CUtilMeshFace::removeSplitPartnersOnFace(face), 0);
    // The partner b lies on the face's boundary and is dropped, while the one at (50, 50) stays.
    EXPECT_EQ(partnersOf(a), VertexList{offFace});
    // The removal is one-sided: b is not listed itself, so its entry for a survives.
    EXPECT_EQ(partnersOf(b), VertexList{a});
}

TEST_F(SplitVertices, OnlyAVirtualEdgeMarkedAsBlockSideCounts)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshVertex* a = boundaryVertex(face, 3, 0);
    IMeshVertex* b = boundaryVertex(face, 3, 10);
    IMeshVertex* c = boundaryVertex(face, 7, 0);
    IMeshVertex* d = boundaryVertex(face, 7, 10);
    auto* side = new CMeshVirtualEdge(CMeshVirtualEdge::nextVirtualEdgeId(), a, b, false);
    auto* cut = new CMeshVirtualEdge(CMeshVirtualEdge::nextVirtualEdgeId(), c, d, false);
    // Both edges are handed over in one array and must not be deleted here afterwards.
    IMeshEdge* made[2] = {side, cut};
    face->addVirtualEdges(2, made);  // the face owns them
    IMeshEdge* real = edgeThrough(face, 5, 0);

    EXPECT_TRUE(CUtilMeshFace::hasNoBlockSideEdge(face, side, cut));
    side->setBoxSide(1);
    // One marked edge is enough for false, and a null in the other place is passed over.
    EXPECT_FALSE(CUtilMeshFace::hasNoBlockSideEdge(face, side, nullptr));
    EXPECT_FALSE(CUtilMeshFace::hasNoBlockSideEdge(face, real, side));
    // An unmarked virtual edge and a real edge both fail to count, so the answer stays true
    // although the face has a marked side elsewhere.
    EXPECT_TRUE(CUtilMeshFace::hasNoBlockSideEdge(face, cut, real));
    EXPECT_TRUE(CUtilMeshFace::hasNoBlockSideEdge(face, nullptr, nullptr));
}

}  // namespace
