// A super edge's soft points: its id list, the fractions of soft and hard
// points on the chain, membership and matching, creation at a fraction,
// deletion and the removal of crowded points.
#include <cmath>
#include <vector>

#include "IHardPoint.h"
#include "PiecesFixture.h"
#include "ReferenceHardPoints.h"

using namespace pieces_test;

namespace {

// A super edge knows soft points in two ways: through its member edges, which carry the points,
// and through its own list of ids. The tests make points on members or through the side, then
// compare the list, the members and the CFeWorkSpace registry after each operation. A point made
// directly on a member is not in the list until containsSoftPoint is asked about it, whereas
// createSoftPoint on the side lists it at once. Fractions run from 0 to 1 over the whole chain in
// the side's own direction.
class SuperEdgeSoftPointsTest : public PiecesTest {
protected:
    static std::vector<int> ids(ISuperMeshEdge* s)
    {
        // The announced number sizes the buffer, so the number written has to agree with it.
        std::vector<int> out(static_cast<size_t>(s->queryNumSoftPointIds()), 0);
        EXPECT_EQ(s->getSoftPointIds(out.data()), static_cast<int>(out.size()));
        return out;
    }
    // Filled per host edge id and then installed into the host, before the test puts points on the
    // edges.
    qorhost::ReferenceHardPoints hardPoints;
};

}  // namespace

// ---- the id list

TEST_F(SuperEdgeSoftPointsTest, TheIdListAppendsInEveryStateAndRemovesFromTheRegistry)
{
    usePlate();
    ISuperMeshEdge* s = side({kBottom});
    ASSERT_NE(s, nullptr);
    // Removal answers 1 when the id is not listed, whether the list is empty or holds other ids,
    // and 0 when it was taken out.
    EXPECT_EQ(s->removeSoftPointId(1), 1);  // empty list
    ISoftPoint* a = softPointAt(edgeOf(kBottom), 0.3);
    ISoftPoint* b = softPointAt(edgeOf(kBottom), 0.6);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(s->addSoftPointId(a->queryId()), 0);
    EXPECT_EQ(s->addSoftPointId(b->queryId()), 0);
    // The list takes a bare number; the test made no soft point for this one.
    EXPECT_EQ(s->addSoftPointId(77), 0);
    EXPECT_EQ(ids(s), (std::vector<int>{a->queryId(), b->queryId(), 77}));
    EXPECT_TRUE(s->hasSoftPointId(77));
    EXPECT_EQ(s->removeSoftPointId(78), 1);

    // Removing takes the point out of the registry and shifts the rest down.
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    EXPECT_EQ(s->removeSoftPointId(a->queryId()), 0);
    EXPECT_EQ(database->findSoftPoint(a->queryId()), nullptr);
    EXPECT_EQ(database->findSoftPoint(b->queryId()), b);
    EXPECT_EQ(ids(s), (std::vector<int>{b->queryId(), 77}));
    EXPECT_FALSE(s->hasSoftPointId(a->queryId()));

    // Emptied by removals, the list still takes new ids.
    EXPECT_EQ(s->removeSoftPointId(b->queryId()), 0);
    EXPECT_EQ(s->removeSoftPointId(77), 0);
    EXPECT_EQ(s->queryNumSoftPointIds(), 0);
    // Adding after the list has run empty is a case of its own, since the storage was used and
    // given up before.
    EXPECT_NO_THROW(EXPECT_EQ(s->addSoftPointId(9), 0));
    EXPECT_EQ(ids(s), std::vector<int>{9});
}

// ---- fractions, counts and segment ends

TEST_F(SuperEdgeSoftPointsTest, PointsOffTheChainHaveNoFractionOnIt)
{
    usePlate();
    ISuperMeshEdge* s = side({kBottom});
    ISoftPoint* on = softPointAt(edgeOf(kBottom), 0.25);
    ISoftPoint* off = softPointAt(edgeOf(202), 0.5);
    ASSERT_TRUE(on && off);
    EXPECT_NEAR(s->querySoftPointFraction(on->queryId()), 0.25, 1e-9);
    // A point whose edge is not a member, and an unknown id.
    EXPECT_EQ(s->querySoftPointFraction(off->queryId()), -1.0);
    // -1 lies outside the range of real fractions and is returned as such, so it can be compared
    // exactly.
    EXPECT_EQ(s->querySoftPointFraction(9999), -1.0);
    EXPECT_EQ(s->queryHardPointFraction(9999), -1.0);

    // Against the member the fraction is mirrored.
    ISuperMeshEdge* back = side({kBottom}, edgeOf(kBottom)->queryEndVertex(), edgeOf(kBottom)->queryStartVertex());
    // The side starts at the member's end, so 0.25 becomes 1 - 0.25 = 0.75.
    EXPECT_NEAR(back->querySoftPointFraction(on->queryId()), 0.75, 1e-9);

    // A hard point node on the member.
    const double at[3] = {4.0, 0.0, 0.0};
    INode* hard = edgeOf(kBottom)->createHardPointOnEdge(0, at);
    IHardPoint* point = dynamic_cast<IHardPoint*>(hard);
    ASSERT_NE(point, nullptr);
    // x = 4 on the length of 10 gives 0.4, and 0.6 when read from the other end.
    EXPECT_NEAR(s->queryHardPointFraction(point->queryId()), 0.4, 1e-9);
    EXPECT_NEAR(back->queryHardPointFraction(point->queryId()), 0.6, 1e-9);
}

TEST_F(SuperEdgeSoftPointsTest, SegmentEndsRunThroughMemberEndsAndSoftPoints)
{
    const std::vector<int> row = useRow({3.0, 5.0});
    ISuperMeshEdge* s = side(row);
    ASSERT_NE(s, nullptr);
    ASSERT_NEAR(s->queryLength(), 8.0, 1e-12);
    // The ends are distances from the chain's start, not fractions. The start itself is not
    // listed, so there are as many ends as segments.
    auto ends = [&]() {
        std::vector<double> out(static_cast<size_t>(s->queryNumSegments()), -1.0);
        out.resize(static_cast<size_t>(s->getSegmentEnds(out.data())));
        return out;
    };
    EXPECT_EQ(s->queryNumSegments(), 2);
    EXPECT_EQ(ends(), (std::vector<double>{3.0, 8.0}));

    // A soft point at chain fraction 0.5 lies on the second member at 0.2.
    ASSERT_TRUE(softPointAt(edgeOf(row[1]), 0.2));
    EXPECT_EQ(s->queryNumSoftPoints(), 1);
    EXPECT_EQ(s->queryNumHardPoints(), 0);
    // Two members give two segments, and the soft point inside the second adds one.
    EXPECT_EQ(s->queryNumSegments(), 3);
    const std::vector<double> got = ends();
    // The point lies 0.2 * 5 = 1 into the second member, which starts at 3, hence 4.
    const std::vector<double> expected = {3.0, 4.0, 8.0};
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
}

TEST_F(SuperEdgeSoftPointsTest, HardPointNodesAreSegmentEndsToo)
{
    const std::vector<int> row = useRow({3.0, 5.0});
    // The hard point is first declared to the host at x = 1. The node for it is made on the edge
    // further down, at the same coordinates.
    hardPoints.edgeHardPoints[row[0]] = {{71, {1.0, 0.0, 0.0}}};
    hardPoints.install(host);
    ISuperMeshEdge* s = side(row);
    const double at[3] = {1.0, 0.0, 0.0};
    ASSERT_NE(edgeOf(row[0])->createHardPointOnEdge(0, at), nullptr);
    ASSERT_TRUE(softPointAt(edgeOf(row[1]), 0.2));
    std::vector<double> got(static_cast<size_t>(s->queryNumSegments()), -1.0);
    // Two members, one hard point and one soft point make four segments.
    ASSERT_EQ(got.size(), 4u);
    got.resize(static_cast<size_t>(s->getSegmentEnds(got.data())));
    // Hard points, member ends and soft points come merged in chain order: the hard point at 1,
    // the first member's end at 3, the soft point at 3 + 0.2 * 5 = 4 and the chain's end at 8.
    const std::vector<double> expected = {1.0, 3.0, 4.0, 8.0};
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
}

// ---- membership and matching

TEST_F(SuperEdgeSoftPointsTest, AMemberPointIsContainedAndListedOnDemand)
{
    usePlate();
    ISuperMeshEdge* s = side({kBottom});
    ISoftPoint* on = softPointAt(edgeOf(kBottom), 0.4);
    ISoftPoint* off = softPointAt(edgeOf(202), 0.4);
    ASSERT_TRUE(on && off);
    EXPECT_FALSE(s->containsSoftPoint(nullptr));
    // The point already lies on the member, but making it there did not tell the side.
    EXPECT_EQ(s->queryNumSoftPointIds(), 0);
    // This question changes the side: a point found on a member has its id added to the list, as
    // the next check shows.
    EXPECT_TRUE(s->containsSoftPoint(on));
    EXPECT_EQ(ids(s), std::vector<int>{on->queryId()});
    EXPECT_TRUE(s->containsSoftPoint(on));  // listed once
    EXPECT_EQ(s->queryNumSoftPointIds(), 1);
    EXPECT_FALSE(s->containsSoftPoint(off));
    EXPECT_EQ(s->queryNumSoftPointIds(), 1);
}

TEST_F(SuperEdgeSoftPointsTest, MatchingPointsShareAParentOrAClan)
{
    usePlate();
    ISuperMeshEdge* s = side({kBottom});
    ISoftPoint* own = softPointAt(edgeOf(kBottom), 0.4);
    ISoftPoint* other = softPointAt(edgeOf(203), 0.4);
    ISoftPoint* third = softPointAt(edgeOf(203), 0.7);
    ASSERT_TRUE(own && other && third);
    EXPECT_FALSE(s->hasMatchingSoftPoint(nullptr));
    EXPECT_FALSE(s->hasMatchingSoftPoint(other));

    // Clan ids: 0 is no clan.
    own->pushValue(0);
    other->pushValue(0);
    // Both points now carry the same value, yet they do not match, because 0 means that a point
    // belongs to no clan.
    EXPECT_FALSE(s->hasMatchingSoftPoint(other));
    own->pushValue(5);
    other->pushValue(5);
    // The test never lists own on the side, so the match is found through the points of the
    // member.
    EXPECT_TRUE(s->hasMatchingSoftPoint(other));

    // Parents: the member's point names the other as its parent, or both
    // name the same one.
    EXPECT_FALSE(s->hasMatchingSoftPoint(third));
    // third is made its own parent, so it and own both name third.
    third->setParent(third);
    own->setParent(third);
    EXPECT_TRUE(s->hasMatchingSoftPoint(third));
    ISoftPoint* fourth = softPointAt(edgeOf(203), 0.2);
    ASSERT_NE(fourth, nullptr);
    // Lying on the same edge as third is not enough; the match comes only with the common parent
    // set below.
    EXPECT_FALSE(s->hasMatchingSoftPoint(fourth));
    fourth->setParent(third);
    EXPECT_TRUE(s->hasMatchingSoftPoint(fourth));
}

// ---- deletion

TEST_F(SuperEdgeSoftPointsTest, DeletingSoftPointsEmptiesTheMembersAndTheList)
{
    usePlate();
    ISuperMeshEdge* s = side({kBottom, 202});
    ISoftPoint* a = softPointAt(edgeOf(kBottom), 0.3, 0);
    ISoftPoint* b = softPointAt(edgeOf(kBottom), 0.6, 8);
    ISoftPoint* c = softPointAt(edgeOf(202), 0.5, 8);
    ASSERT_TRUE(a && b && c);
    // The ids are kept because the points are deleted below, after which only the registry can be
    // asked about them.
    const int idA = a->queryId(), idB = b->queryId(), idC = c->queryId();
    // Asking for each point also lists it, so the list holds three ids before the deletion.
    for (ISoftPoint* p : {a, b, c})
        ASSERT_TRUE(s->containsSoftPoint(p));
    EXPECT_EQ(s->queryNumSoftPoints(), 3);

    s->deleteSoftPointsOfKind(8);
    EXPECT_EQ(s->queryNumSoftPoints(), 1);
    // The list is emptied as a whole, although the point of kind 0 is still on its member and in
    // the registry. Who needs that id in the list again has to ask containsSoftPoint for it.
    EXPECT_EQ(s->queryNumSoftPointIds(), 0);
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    EXPECT_EQ(database->findSoftPoint(idA), a);
    EXPECT_EQ(database->findSoftPoint(idB), nullptr);
    EXPECT_EQ(database->findSoftPoint(idC), nullptr);

    // The remaining point is no longer listed but is deleted all the same, since the deletion goes
    // by the members.
    s->deleteSoftPoints();
    EXPECT_EQ(s->queryNumSoftPoints(), 0);
    EXPECT_EQ(database->findSoftPoint(idA), nullptr);
}

TEST_F(SuperEdgeSoftPointsTest, TheMostCrowdedSoftPointsGoFirst)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ISuperMeshEdge* s = side({kBottom});
    // A second side over the same edge, with its own id list, shows whether a removal through one
    // side reaches the other.
    ISuperMeshEdge* twin = side({kBottom});
    std::vector<int> made;
    for (double t : {0.1, 0.15, 0.5, 0.9}) {
        ISoftPoint* p = softPointAt(edge, t);
        ASSERT_NE(p, nullptr) << t;
        // Ids are kept instead of pointers, since some of the points will be gone when they are
        // looked up.
        made.push_back(p->queryId());
        ASSERT_TRUE(s->containsSoftPoint(p));
        ASSERT_TRUE(twin->containsSoftPoint(p));
    }
    // Asking for more points than the four there are is refused, and nothing is removed.
    EXPECT_EQ(s->removeCrowdedSoftPoints(5), 1);
    EXPECT_EQ(edge->queryNumSoftPoints(), 4);

    // Spacings 0.5, 0.5, 3.5 and 1: the two at 0.1 and 0.15 go.
    EXPECT_EQ(s->removeCrowdedSoftPoints(2), 0);
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    // A point's spacing is the smaller gap to its neighbours, chain ends included. The point at x
    // = 1 has gaps 1 and 0.5, the one at 1.5 has 0.5 and 3.5, the one at 5 has 3.5 and 4, and the
    // one at 9 has 4 and 1.
    EXPECT_EQ(database->findSoftPoint(made[0]), nullptr);
    EXPECT_EQ(database->findSoftPoint(made[1]), nullptr);
    EXPECT_NE(database->findSoftPoint(made[2]), nullptr);
    EXPECT_NE(database->findSoftPoint(made[3]), nullptr);
    EXPECT_EQ(edge->queryNumSoftPoints(), 2);
    EXPECT_EQ(ids(s), (std::vector<int>{made[2], made[3]}));
    // No side keeps naming a freed point.
    EXPECT_EQ(ids(twin), (std::vector<int>{made[2], made[3]}));
    EXPECT_NEAR(s->querySoftPointFraction(made[2]), 0.5, 1e-9);

    // Asking for all of them deletes all.
    EXPECT_EQ(s->removeCrowdedSoftPoints(2), 0);
    // A number equal to what is left is still allowed; only a larger one is refused.
    EXPECT_EQ(edge->queryNumSoftPoints(), 0);
    EXPECT_EQ(s->queryNumSoftPointIds(), 0);
}

// ---- creation at a fraction

TEST_F(SuperEdgeSoftPointsTest, ASoftPointNearAChainVertexOrOnFrozenMembersIsRefused)
{
    const std::vector<int> row = useRow({5.0, 5.0});
    ISuperMeshEdge* s = side(row);
    // Status 0 lets the members take soft points; the end of the test sets 3 to freeze them.
    s->setIntervalStatus(0);
    // The tolerance is a length, so 0.01 * L is 0.1 on this chain.
    const double L = 10.0;
    struct Case {
        double fraction, tolerance;
        bool made;
        int member;        // index into row
        double parameter;  // on that member
    };
    // Fraction 0.501 is x = 5.01, only 0.01 past the junction, or 0.01 / 5 = 0.002 on the second
    // member. It is refused even with tolerance 0, so nearness to a vertex has a limit of its own.
    // Fraction 0.6 is x = 6, which is 0.2 on the second member, and 0.25 is x = 2.5, the middle of
    // the first.
    const Case cases[] = {
        {0.5 + 0.001, 0.01 * L, false, 1, 0.0},  // within 0.01 of the junction
        {0.5 + 0.001, 0.0, false, 1, 0.0},       // local parameter 0.002
        {0.6, 0.0, true, 1, 0.2},
        {0.25, 0.01 * L, true, 0, 0.5},
    };
    for (const Case& c : cases) {
        ISoftPoint* point = s->createSoftPoint(0, 0, c.fraction, c.tolerance, 0.0);
        EXPECT_EQ(point != nullptr, c.made) << c.fraction << " " << c.tolerance;
        if (!point)
            continue;
        INode* node = nodeOf(point);
        EXPECT_EQ(node->queryGeometry(), dynamic_cast<IMeshGeometry*>(edgeOf(row[static_cast<size_t>(c.member)])));
        double xyz[3];
        node->queryCoordinates(xyz);
        EXPECT_NEAR(xyz[0], 5.0 * c.member + 5.0 * c.parameter, 1e-9);
        // Unlike a point made on the member directly, this one is in the side's list without being
        // asked for.
        EXPECT_TRUE(s->hasSoftPointId(point->queryId()));
        EXPECT_NEAR(s->querySoftPointFraction(point->queryId()), c.fraction, 1e-9);
    }
    // Only the two points that were made are listed; the refused requests left no id behind.
    EXPECT_EQ(s->queryNumSoftPointIds(), 2);

    // Frozen members take none.
    s->setIntervalStatus(3);
    // Fraction 0.3 is x = 3, well away from the chain's vertices, so the refusal comes from the
    // frozen state.
    EXPECT_EQ(s->createSoftPoint(0, 0, 0.3, 0.0, 0.0), nullptr);
    EXPECT_EQ(s->queryNumSoftPointIds(), 2);
}

TEST_F(SuperEdgeSoftPointsTest, AHardPointBlocksASoftPointCloseToIt)
{
    const std::vector<int> row = useRow({10.0});
    // These hard points exist in the host only; the test makes no nodes for them, and still they
    // block.
    hardPoints.edgeHardPoints[row[0]] = {{71, {3.0, 0.0, 0.0}}, {72, {7.0, 0.0, 0.0}}};
    hardPoints.install(host);
    ISuperMeshEdge* s = side(row);
    s->setIntervalStatus(0);
    // 0.301 is x = 3.01, only 0.01 from the hard point at 3, and is refused even with tolerance 0.
    // At 0.31 the distance is 0.1 and the point is made.
    EXPECT_EQ(s->createSoftPoint(0, 0, 0.301, 0.0, 0.0), nullptr);
    ISoftPoint* made = s->createSoftPoint(0, 0, 0.31, 0.0, 0.0);
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(s->querySoftPointFraction(made->queryId()), 0.31, 1e-9);
}
