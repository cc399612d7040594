// The chain of opposite sides and twins across the three-square strip, and
// the direction signs of sides read through twins and opposites.
#include "MatchFixture.h"

using namespace match_test;

namespace {

// The uprights of the strip (edges 207..210 at x = 0..3, each from y = 0 to
// y = 1) as sides of the three faces: left and right of each face, the
// right side of one face and the left side of the next over one edge.
class StripTest : public MatchTest {
protected:
    void SetUp() override
    {
        MatchTest::SetUp();
        use(qorhost::threeUnitSquaresInARow());
        // The faces, so that every upright lies on its faces (of wall
        // state 0: an unmarked side ends the chain).
        for (const auto& face : model.faces())
            ASSERT_NE(factory().getMeshSurface(face.id, 0, 0), nullptr);
        a1 = side({edge(207)}, vertex(101), vertex(105));
        b1 = side({edge(208)}, vertex(102), vertex(106));
        a2 = side({edge(208)}, vertex(106), vertex(102));
        b2 = side({edge(209)}, vertex(103), vertex(107));
        a3 = side({edge(209)}, vertex(107), vertex(103));
        b3 = side({edge(210)}, vertex(104), vertex(108));
        pair(a1, b1);
        pair(a2, b2);
        pair(a3, b3);
    }
    static void pair(ISuperMeshEdge* a, ISuperMeshEdge* b)
    {
        a->setOpposite(b);
        b->setOpposite(a);
    }
    std::vector<ISuperMeshEdge*> chain(ISuperMeshEdge* s, int capacity)
    {
        std::vector<ISuperMeshEdge*> out(static_cast<size_t>(capacity) + 1, nullptr);
        const int n = s->getChain(out.data(), capacity);
        EXPECT_EQ(out[static_cast<size_t>(capacity)], nullptr) << "written past the capacity";
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }

    ISuperMeshEdge *a1 = nullptr, *b1 = nullptr, *a2 = nullptr, *b2 = nullptr, *a3 = nullptr, *b3 = nullptr;
};

}  // namespace

TEST_F(StripTest, ChainFollowsMarkedSidesAcrossTheStrip)
{
    // Nothing marked: the chain is the opposite alone.
    EXPECT_EQ(a1->queryChainLength(), 1);
    EXPECT_EQ(chain(a1, 4), (std::vector<ISuperMeshEdge*>{b1}));

    edge(208)->setEdgeMark();
    edge(209)->setEdgeMark();
    const std::vector<ISuperMeshEdge*> all{b1, a2, b2, a3, b3};
    EXPECT_EQ(a1->queryChainLength(), 5);
    EXPECT_EQ(chain(a1, 8), all);
    // The caller's capacity bounds the copy.
    EXPECT_EQ(chain(a1, 3), (std::vector<ISuperMeshEdge*>{b1, a2, b2}));
    EXPECT_EQ(a1->getChain(nullptr, 4), 0);

    // Without an opposite: nothing.
    ISuperMeshEdge* alone = side({edge(201)});
    EXPECT_EQ(alone->queryChainLength(), 0);
    EXPECT_EQ(chain(alone, 2).size(), 0u);
}

TEST_F(StripTest, ChainEndsAtASharingSideWithoutOpposite)
{
    edge(208)->setEdgeMark();
    edge(209)->setEdgeMark();
    edge(210)->setEdgeMark();
    ISuperMeshEdge* beyond = side({edge(210)}, vertex(108), vertex(104));
    EXPECT_EQ(a1->queryChainLength(), 6);
    EXPECT_EQ(chain(a1, 8), (std::vector<ISuperMeshEdge*>{b1, a2, b2, a3, b3, beyond}));
}

TEST_F(StripTest, ChainIsEmptyWhenASideIsSharedTwice)
{
    edge(208)->setEdgeMark();
    side({edge(208)});
    EXPECT_EQ(a1->queryChainLength(), 0);
    EXPECT_EQ(chain(a1, 8).size(), 0u);
}

TEST_F(StripTest, ChainOfARingIsEmpty)
{
    // The strip closed on itself: the side over 210 beyond the last face
    // is the opposite of a side over 207, the twin of the start side.
    for (int id : {207, 208, 209, 210})
        edge(id)->setEdgeMark();
    ISuperMeshEdge* beyond = side({edge(210)}, vertex(108), vertex(104));
    ISuperMeshEdge* back = side({edge(207)}, vertex(101), vertex(105));
    pair(beyond, back);
    EXPECT_EQ(a1->queryChainLength(), 0);
    EXPECT_EQ(chain(a1, 16).size(), 0u);
    // The same ring entered from the middle.
    EXPECT_EQ(a2->queryChainLength(), 0);
    EXPECT_EQ(chain(b2, 3).size(), 0u);
}

TEST_F(StripTest, SetDirectionPassesTheSignToTheTwinOnce)
{
    b1->setDirection(1, 1);
    EXPECT_EQ(b1->queryDirection(), 1);
    // The twin starts at the other end: the opposite sign.
    EXPECT_EQ(a2->queryDirection(), -1);
    // A set direction stays; a zero sign sets nothing.
    b1->setDirection(-1, 1);
    EXPECT_EQ(b1->queryDirection(), 1);
    b2->setDirection(0, 1);
    EXPECT_EQ(b2->queryDirection(), 0);
    // Without propagation the twin keeps its direction.
    b2->setDirection(-1, 0);
    EXPECT_EQ(a3->queryDirection(), 0);
    // A twin that has a direction keeps it.
    a3->setDirection(1, 1);
    EXPECT_EQ(b2->queryDirection(), -1);
    // A twin over the same start vertex takes the same sign.
    ISuperMeshEdge* same = side({edge(210)}, vertex(104), vertex(108));
    b3->setDirection(-1, 1);
    EXPECT_EQ(same->queryDirection(), -1);
}

TEST_F(StripTest, ResolveDirectionThroughTwinsAndOpposites)
{
    // A stored direction is the answer.
    b2->setDirection(-1, 0);
    EXPECT_EQ(b2->resolveDirection(), -1);

    // Twin with a direction: its sign, negated when it starts elsewhere.
    a2->setDirection(-1, 0);
    EXPECT_EQ(b1->resolveDirection(), 1);
    ISuperMeshEdge* same = side({edge(210)}, vertex(104), vertex(108));
    same->setDirection(-1, 0);
    EXPECT_EQ(b3->resolveDirection(), -1);
}

TEST_F(StripTest, ResolveDirectionAcrossTheFace)
{
    // b1's twin a2 has no direction; a2's opposite b2 has +1.  No super
    // edge joins b2's start (103) and a2's start (106): the sign turns, and
    // a2 starts at b1's far end: it turns again.  b1 and b2 both run up.
    b2->setDirection(1, 0);
    EXPECT_EQ(b1->resolveDirection(), 1);
    // Through two faces: a1's opposite b1 resolves as above, and no super
    // edge joins a1's start (101) and b1's start (102): -1.
    EXPECT_EQ(a1->resolveDirection(), -1);
    // The bottom edge from 101 to 102 joins them: the sign is kept.
    side({edge(201)}, vertex(101), vertex(102));
    EXPECT_EQ(a1->resolveDirection(), 1);
    // Resolving stores nothing.
    EXPECT_EQ(a1->queryDirection(), 0);
    EXPECT_EQ(b1->queryDirection(), 0);
}

TEST_F(StripTest, ResolveDirectionOfARingWithoutDirectionsIsZero)
{
    // Two opposite sides without twins and without directions.
    EXPECT_EQ(a1->resolveDirection(), 0);
    // The whole strip closed on itself, no direction anywhere.
    ISuperMeshEdge* beyond = side({edge(210)}, vertex(108), vertex(104));
    ISuperMeshEdge* back = side({edge(207)}, vertex(105), vertex(101));
    pair(beyond, back);
    EXPECT_EQ(b2->resolveDirection(), 0);
    EXPECT_EQ(a1->resolveDirection(), 0);
    // Without any opposite: 0.
    EXPECT_EQ(side({edge(201)})->resolveDirection(), 0);
}
