// A super edge's pieces: splitting the members at their soft points, the
// pieces in chain order and their fractions, handing counts to the pieces
// (and what an opposite side's settled count does to that), the pieces'
// counts per segment.
#include <vector>

#include "PiecesFixture.h"
#include "SuperMeshEdgeAdapter.h"

using namespace pieces_test;

namespace {

// A side with scripted answers for the opposite-count test.
struct ScriptedSide : qorhost::SuperMeshEdgeAdapter {
    explicit ScriptedSide(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    ISuperMeshEdge* queryOpposite() override { return opposite; }
    int isCountAdjusted() override { return adjusted; }
    int countEdgeIntervals(bool) override { return count; }
    int removeSoftPointId(int) override { return 1; }
    int m_iId;
    ISuperMeshEdge* opposite = nullptr;
    int adjusted = 0;
    int count = 0;
};

class SuperEdgePiecesTest : public PiecesTest {
protected:
    // Edges of lengths 4 and 6 along x; the first gets a soft point at 0.5.
    std::vector<int> useTwoMembers()
    {
        const std::vector<int> row = useRow({4.0, 6.0});
        EXPECT_TRUE(softPointAt(edgeOf(row[0]), 0.5));
        return row;
    }
    static int count(IMeshEdge* edge) { return edge->queryIntervals(); }
    static void setCount(IMeshEdge* edge, int n)
    {
        edge->resetIntervals(true);
        edge->raiseIntervals(&n);
    }
    // Makes the member carry a side q whose opposite r is count-adjusted
    // with another count than q: an opposite-count conflict.
    void addConflict(IMeshEdge* member)
    {
        q.opposite = &r;
        r.adjusted = 1;
        r.count = 6;
        q.count = 5;
        member->addSuperEdge(&q);
    }
    ScriptedSide q{900};
    ScriptedSide r{901};
};

}  // namespace

TEST_F(SuperEdgePiecesTest, SplittingAtSoftPointsHandsOutThePiecesOrTheMembers)
{
    const std::vector<int> row = useTwoMembers();
    ISuperMeshEdge* s = side(row);
    EXPECT_EQ(s->queryNumSubEdges(), 0);  // nothing split yet
    // The side's pieces of an unsplit chain are its members.
    EXPECT_EQ(pieces(s), (std::vector<IMeshEdge*>{edgeOf(row[0]), edgeOf(row[1])}));

    std::vector<IMeshEdge*> out(3, nullptr);
    EXPECT_EQ(s->splitAtSoftPoints(3, out.data()), 0);
    const std::vector<IMeshEdge*> first = pieces(edgeOf(row[0]));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(s->queryNumSubEdges(), 3);
    EXPECT_EQ(out, (std::vector<IMeshEdge*>{first[0], first[1], edgeOf(row[1])}));

    // The member count asks for the members; other numbers fit nothing.
    std::vector<IMeshEdge*> members(2, nullptr);
    EXPECT_EQ(s->splitAtSoftPoints(2, members.data()), 0);
    EXPECT_EQ(members, (std::vector<IMeshEdge*>{edgeOf(row[0]), edgeOf(row[1])}));
    EXPECT_EQ(s->splitAtSoftPoints(5, out.data()), 1);
    EXPECT_EQ(s->splitAtSoftPoints(0, nullptr), 1);

    // Against the members the pieces come in reverse.
    ISuperMeshEdge* back = side(row, edgeOf(row[1])->queryEndVertex(), edgeOf(row[0])->queryStartVertex());
    std::vector<int> senses(2, 0);
    back->getEdgeSenses(senses.data());
    ASSERT_EQ(senses, (std::vector<int>{-1, -1}));
    EXPECT_EQ(pieces(back), (std::vector<IMeshEdge*>{first[1], first[0], edgeOf(row[1])}));

    s->deleteSubEdges();
    EXPECT_EQ(edgeOf(row[0])->queryNumSubEdges(), 1);
    EXPECT_EQ(s->queryNumSubEdges(), 0);
}

TEST_F(SuperEdgePiecesTest, UnsplitChainsSplitToNothingButFitTheirMemberCount)
{
    const std::vector<int> row = useRow({4.0, 6.0});
    ISuperMeshEdge* s = side(row);
    std::vector<IMeshEdge*> out(2, nullptr);
    // No soft points: nothing is split, so 0 pieces never match.
    EXPECT_EQ(s->splitAtSoftPoints(0, out.data()), 1);
    EXPECT_EQ(out, (std::vector<IMeshEdge*>{nullptr, nullptr}));
    EXPECT_EQ(s->splitAtSoftPoints(2, out.data()), 0);
    EXPECT_EQ(out, (std::vector<IMeshEdge*>{edgeOf(row[0]), edgeOf(row[1])}));
}

TEST_F(SuperEdgePiecesTest, PieceFractionsAccumulateThePieceLengths)
{
    const std::vector<int> row = useTwoMembers();
    ISuperMeshEdge* s = side(row);
    std::vector<double> f(3, -1.0);
    EXPECT_EQ(s->getSubEdgeFractions(f.data()), 0);  // the members
    EXPECT_NEAR(f[1], 0.4, 1e-12);
    EXPECT_NEAR(f[2], 1.0, 1e-12);

    ASSERT_EQ(s->splitAtSoftPoints(3, nullptr), 0);
    f.assign(4, -1.0);
    EXPECT_EQ(s->getSubEdgeFractions(f.data()), 0);
    const std::vector<double> expected = {0.0, 0.2, 0.4, 1.0};
    for (size_t i = 0; i < f.size(); ++i)
        EXPECT_NEAR(f[i], expected[i], 1e-9) << i;

    // A side without members describes nothing.
    CSuperMeshEdge empty(0, nullptr);
    EXPECT_EQ(empty.getSubEdgeFractions(f.data()), 1);
}

TEST_F(SuperEdgePiecesTest, PiecesTakeTheirCountsAndSplitMembersTheSums)
{
    const std::vector<int> row = useTwoMembers();
    ISuperMeshEdge* s = side(row);
    IMeshEdge* a = edgeOf(row[0]);
    IMeshEdge* b = edgeOf(row[1]);
    setCount(a, 9);
    setCount(b, 9);

    // Unsplit, the members are the pieces.
    const int two[2] = {3, 4};
    EXPECT_EQ(s->assignSubEdgeIntervals(2, two), 0);
    EXPECT_EQ(count(a), 3);
    EXPECT_EQ(count(b), 4);
    // Split, a count list of the wrong length changes nothing.
    ASSERT_EQ(s->splitAtSoftPoints(3, nullptr), 0);
    EXPECT_EQ(s->assignSubEdgeIntervals(2, two), 1);
    EXPECT_EQ(count(a), 3);
    EXPECT_EQ(count(b), 4);

    const int three[3] = {2, 5, 7};
    EXPECT_EQ(s->assignSubEdgeIntervals(3, three), 0);
    const std::vector<IMeshEdge*> p = pieces(a);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(count(p[0]), 2);
    EXPECT_EQ(count(p[1]), 5);
    EXPECT_EQ(count(a), 7);
    EXPECT_EQ(count(b), 7);

    // The segment counts are the pieces' counts in chain order.
    ASSERT_EQ(s->queryNumSegments(), 3);
    std::vector<int> segments(3, -1);
    EXPECT_EQ(s->getSegmentIntervals(segments.data()), 3);
    EXPECT_EQ(segments, (std::vector<int>{2, 5, 7}));

    // Read against the members, the first member's pieces come reversed.
    ISuperMeshEdge* back = side(row, b->queryEndVertex(), a->queryStartVertex());
    const int reversed[3] = {1, 6, 3};
    EXPECT_EQ(back->assignSubEdgeIntervals(3, reversed), 0);
    EXPECT_EQ(count(p[1]), 1);
    EXPECT_EQ(count(p[0]), 6);
    EXPECT_EQ(count(a), 7);
    EXPECT_EQ(count(b), 3);
}

TEST_F(SuperEdgePiecesTest, AnOppositeCountConflictGivesTheMembersBackTheirCounts)
{
    struct Case {
        bool split;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.split);
        restart();
        const std::vector<int> row = c.split ? useTwoMembers() : useRow({4.0, 6.0});
        ISuperMeshEdge* s = side(row);
        IMeshEdge* a = edgeOf(row[0]);
        IMeshEdge* b = edgeOf(row[1]);
        setCount(a, 4);
        setCount(b, 6);
        if (c.split) {
            ASSERT_EQ(s->splitAtSoftPoints(3, nullptr), 0);
        }
        addConflict(a);
        ASSERT_TRUE(dynamic_cast<CSuperMeshEdge*>(s)->hasOppositeCountConflict());

        const int counts[3] = {2, 3, 9};
        EXPECT_EQ(s->assignSubEdgeIntervals(c.split ? 3 : 2, c.split ? counts : counts + 1), 0);
        // Unsplit members are their own pieces and keep what they had.
        EXPECT_EQ(count(a), 4);
        EXPECT_EQ(count(b), 6);
        if (c.split) {
            for (IMeshEdge* piece : pieces(a))
                EXPECT_EQ(count(piece), 0);
        }
    }
}

TEST_F(SuperEdgePiecesTest, AConflictNeedsAnAdjustedOppositeWithAnotherPositiveCount)
{
    const std::vector<int> row = useRow({4.0});
    auto* s = dynamic_cast<CSuperMeshEdge*>(side(row));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->hasOppositeCountConflict());  // no opposite anywhere
    edgeOf(row[0])->addSuperEdge(&q);
    struct Case {
        bool withOpposite;
        int adjusted, theirs, ours;
        bool conflict;
    };
    const Case cases[] = {
        {false, 1, 6, 5, false}, {true, 0, 6, 5, false}, {true, -1, 6, 5, false}, {true, 1, 5, 5, false},
        {true, 1, 0, 5, false},  {true, 1, 6, 0, false}, {true, 1, 6, 5, true},
    };
    for (const Case& c : cases) {
        q.opposite = c.withOpposite ? &r : nullptr;
        r.adjusted = c.adjusted;
        r.count = c.theirs;
        q.count = c.ours;
        EXPECT_EQ(s->hasOppositeCountConflict(), c.conflict)
            << c.withOpposite << " " << c.adjusted << " " << c.theirs << " " << c.ours;
    }
}
