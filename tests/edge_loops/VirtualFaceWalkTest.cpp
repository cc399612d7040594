/*
 * Checks how a walk around a virtual face picks its next edge on reaching a vertex, and the
 * helpers it leans on. chooseSmallestTurn and chooseByLoopOrder rank a list of candidates given by
 * the caller, whereas chooseNextWalkEdge gathers them itself from the edges the face uses at the
 * vertex. The walk tests share one arrival at a vertex and add candidates around it by angle. A
 * null result means that the walk has nowhere to go or must stop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CUtilMeshEdge.h"
#include "LoopDoubles.h"
#include "qorVirtualFaceWalk.h"

using namespace loops;

namespace {

// The walk arrives at Q = (0, 0) along E from S = (1, 0); candidates leave
// Q towards points at given polar angles.  With the orientation 1 a
// candidate at -a degrees turns the right way with the corner angle a.
struct Arrival {
    Arrival() { face.map = &map; face.use(&e); }
    // Creates an edge from q and registers it with the face, which is what lets chooseNextWalkEdge
    // find it. The returned pointer is owned by this object and must not outlive it.
    Edge* candidate(double degrees, bool isVirtual)
    {
        const Point p = polar(degrees);
        far.push_back(std::make_unique<Vertex>(100 + static_cast<int>(far.size()), p[0], p[1]));
        arms.push_back(std::make_unique<Edge>(10 + static_cast<int>(arms.size()), &q, far.back().get()));
        arms.back()->virtualEdge = isVirtual;
        face.use(arms.back().get());
        return arms.back().get();
    }
    FlatMap map;
    Face face{1};
    Vertex s{1, 1.0, 0.0};
    Vertex q{2, 0.0, 0.0};
    // Refers to s and q, which are therefore declared, and so constructed, before it.
    Edge e{1, &s, &q};
    // Held by pointer because the face and the edges keep addresses: the vectors may grow, but the
    // vertices and edges stay where they are.
    std::vector<std::unique_ptr<Vertex>> far;
    std::vector<std::unique_ptr<Edge>> arms;
};

}  // namespace

TEST(ChooseSmallestTurn, TakesTheSmallestAngleTurningTheRightWay)
{
    Arrival w;
    Edge* at95 = w.candidate(-95.0, true);
    Edge* at60 = w.candidate(-60.0, true);
    // The wider corner, 95 degrees, comes first in the list, so taking the first entry would fail.
    IMeshEdge* both[2] = {at95, at60};
    EXPECT_EQ(CUtilMeshEdge::chooseSmallestTurn(&w.face, 1.0, &w.e, 2, both), at60);
}

TEST(ChooseSmallestTurn, NeverANearlyStraightCandidateAndFallsBackToTheFirstVirtual)
{
    Arrival w;
    Edge* against = w.candidate(60.0, true);
    // This one turns the right way with a corner of 179.5 degrees, yet is refused as nearly
    // straight. It is also real, so the fallback passes over it to the virtual edge behind it.
    Edge* straight = w.candidate(-179.5, false);
    IMeshEdge* both[2] = {straight, against};
    EXPECT_EQ(CUtilMeshEdge::chooseSmallestTurn(&w.face, 1.0, &w.e, 2, both), against);

    // Neither candidate turns the right way now. The fallback takes the first in the list,
    // although its angle of 100 degrees is larger than the other's 60.
    Edge* against2 = w.candidate(100.0, true);
    IMeshEdge* all[2] = {against2, against};
    EXPECT_EQ(CUtilMeshEdge::chooseSmallestTurn(&w.face, 1.0, &w.e, 2, all), against2);
}

TEST(ChooseNextWalkEdge, TwoVirtualCandidatesGoToTheSmallestTurn)
{
    Arrival w;
    w.candidate(-95.0, true);
    Edge* at60 = w.candidate(-60.0, true);
    EXPECT_EQ(CUtilMeshEdge::chooseNextWalkEdge(&w.face, 1.0, &w.e, &w.q, 0, nullptr, 0, nullptr), at60);
}

TEST(ChooseNextWalkEdge, OneRealCandidateIsTakenWhateverItsTurn)
{
    Arrival w;
    // At +60 degrees it turns the wrong way, so the angle could not have selected it; being the
    // one real candidate does.
    Edge* against = w.candidate(60.0, false);
    EXPECT_EQ(CUtilMeshEdge::chooseNextWalkEdge(&w.face, 1.0, &w.e, &w.q, 0, nullptr, 0, nullptr), against);
    // Excluded, it is no candidate.
    IMeshEdge* excluded[1] = {against};
    EXPECT_EQ(CUtilMeshEdge::chooseNextWalkEdge(&w.face, 1.0, &w.e, &w.q, 1, excluded, 0, nullptr), nullptr);
}

TEST(ChooseNextWalkEdge, EdgeAlreadyBoundingAVirtualFaceEndsTheWalk)
{
    Arrival w;
    // A candidate with a good turn is present, so the null result below comes from the block and
    // not from a lack of edges.
    w.candidate(-60.0, true);
    Face block(5);
    // The block counts for the edge through all of these links: it is virtual, names w.face as its
    // base, is listed by that face, and stands among the faces of the edge.
    block.virtualFace = true;
    block.base = &w.face;
    w.face.virtualFaces.push_back(&block);
    w.e.faces.push_back(&block);
    EXPECT_EQ(getVirtualFacesOfParentOnEdge(&w.face, &w.e, nullptr), 1);
    EXPECT_EQ(CUtilMeshEdge::chooseNextWalkEdge(&w.face, 1.0, &w.e, &w.q, 0, nullptr, 0, nullptr), nullptr);
}

TEST(GetVirtualFacesOfParentOnEdge, UnlistedVirtualFacesAreLeftOut)
{
    Face parent(1), listed(2), unlisted(3), other(4);
    listed.virtualFace = unlisted.virtualFace = true;
    listed.base = unlisted.base = &parent;
    parent.virtualFaces.push_back(&listed);
    Vertex a{1, 0.0, 0.0}, b{2, 1.0, 0.0};
    Edge edge(1, &a, &b);
    // The unlisted face has the same flag and base as the listed one and stands before it. Only
    // its absence from the parent's list keeps it out, and the listed face moves up to slot 0.
    edge.faces = {&parent, &unlisted, &listed, &other};
    IMeshFace* out[4] = {};
    EXPECT_EQ(getVirtualFacesOfParentOnEdge(&parent, &edge, out), 1);
    EXPECT_EQ(out[0], &listed);
}

TEST(BridgesOuterAndInnerLoop, VirtualEdgeFromOuterLoopToHole)
{
    Face face(1);
    Vertex p1{1, 0.0, 0.0}, p2{2, 4.0, 0.0}, h1{3, 1.0, 1.0}, h2{4, 2.0, 1.0};
    Edge o1(1, &p1, &p2), o2(2, &p2, &p1), i1(3, &h1, &h2), i2(4, &h2, &h1);
    Loop outer, hole;
    outer.outer = true;
    outer.add(&o1);
    outer.add(&o2);
    hole.add(&i1);
    hole.add(&i2);
    face.loops = {&outer, &hole};
    // The bridge runs from the outer loop to the hole, while both ends of the chord lie on the
    // outer loop.
    Edge bridge(5, &p1, &h1), chord(6, &p1, &p2);
    bridge.virtualEdge = chord.virtualEdge = true;
    EXPECT_TRUE(CUtilMeshEdge::bridgesOuterAndInnerLoop(&bridge, &face));
    EXPECT_FALSE(CUtilMeshEdge::bridgesOuterAndInnerLoop(&chord, &face));
    // The ends are unchanged, so the answer needs the edge to be virtual as well.
    bridge.virtualEdge = false;
    EXPECT_FALSE(CUtilMeshEdge::bridgesOuterAndInnerLoop(&bridge, &face));
}

TEST(CollectLoopEdgesAtVertex, RealEdgeTakesTheFirstHitAfterItsLastOccurrence)
{
    Vertex a{1, 0.0, 0.0}, b{2, 1.0, 0.0}, c{3, 1.0, 1.0}, d{4, 0.0, 1.0};
    Edge ab(1, &a, &b), bc(2, &b, &c), cd(3, &c, &d), da(4, &d, &a), ac(5, &a, &c);
    IMeshEdge* list[4] = {&ab, &bc, &cd, &da};
    IMeshEdge* out[4] = {};
    // Both bc and cd touch c. The search starts behind ab, at position 0, and stops at the first
    // hit, bc.
    ASSERT_EQ(CUtilMeshEdge::collectLoopEdgesAtVertex(&c, &ab, 4, list, out), 1);
    EXPECT_EQ(out[0], &bc);
    // A virtual edge keeps every hit.
    ac.virtualEdge = true;
    EXPECT_EQ(CUtilMeshEdge::collectLoopEdgesAtVertex(&c, &ac, 4, list, out), 2);
    EXPECT_EQ(out[0], &bc);
    EXPECT_EQ(out[1], &cd);
    // With a length of 1 only ab itself is looked at, and it does not touch c.
    EXPECT_EQ(CUtilMeshEdge::collectLoopEdgesAtVertex(&c, &ab, 1, list, out), 0);
}

TEST(OrientVirtualEdge, AppliesOnlyToVirtualEdgesOfADecomposedFace)
{
    Arrival w;
    int sense = 1;
    // The edge is real, so the call returns 1 and leaves the sense alone. Once it is virtual, the
    // face's empty list of virtual faces leads to the same answer.
    EXPECT_EQ(CUtilMeshEdge::orientVirtualEdge(&w.face, 1.0, &w.e, &sense), 1);
    w.e.virtualEdge = true;
    EXPECT_EQ(CUtilMeshEdge::orientVirtualEdge(&w.face, 1.0, &w.e, &sense), 1);  // no virtual faces yet
    EXPECT_EQ(sense, 1);
}

TEST(ChooseByLoopOrder, FurthestCandidateAlongTheLoopFromTheEdgeWins)
{
    Vertex a{1, 0, 0}, b{2, 1, 0}, c{3, 1, 1}, d{4, 0, 1};
    Edge x(1, &d, &a), e(2, &a, &b), near(3, &b, &c), far(4, &c, &d);
    Face face(1);
    IMeshEdge* list[4] = {&x, &e, &near, &far};
    IMeshEdge* candidates[2] = {&far, &near};
    // Counted from e, near is one step along the loop and far is two, so far wins.
    EXPECT_EQ(CUtilMeshEdge::chooseByLoopOrder(&face, &e, 1.0, 2, candidates, 4, list), &far);
    // The list is rotated in place to start at the edge.
    EXPECT_EQ(list[0], &e);
    // The edge x stood before e and is wrapped round to the end: x, e, near, far becomes e, near,
    // far, x.
    EXPECT_EQ(list[3], &x);
    IMeshEdge* reversed[2] = {&near, &far};
    // The candidates are swapped but the winner is the same, so their own order does not matter.
    // The list already starts at e from the first call.
    EXPECT_EQ(CUtilMeshEdge::chooseByLoopOrder(&face, &e, 1.0, 2, reversed, 4, list), &far);
    IMeshEdge* absent[1] = {&x};
    // The length 3 ends the list before x, and a candidate that is not found in it cannot be
    // chosen.
    EXPECT_EQ(CUtilMeshEdge::chooseByLoopOrder(&face, &e, 1.0, 1, absent, 3, list), nullptr);
}
