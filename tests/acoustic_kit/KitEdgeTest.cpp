// Kit nodes and edges: canonical order, equality, hash and the edge
// geometry with its strict comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "KWZNIB3DElement.h"

namespace {

const double kEdgeTol = 1e-7;

void expectNear3(const KWZVec3& expected, const KWZVec3& actual, double tol = 1e-9)
{
    EXPECT_NEAR(expected[0], actual[0], tol);
    EXPECT_NEAR(expected[1], actual[1], tol);
    EXPECT_NEAR(expected[2], actual[2], tol);
}

KWZEdgePtr edgeOf(const KWZVec3& p, const KWZVec3& q)
{
    return KWZCftMake<KWZNIB3DEdge>(KWZMakeNode(p), KWZMakeNode(q));
}

}  // namespace

TEST(KitNode, ScaleAndCollinearityUseTheSquaredCrossProductStrictly)
{
    KWZNodePtr a = KWZMakeNode({1, 2, 3});
    a->Scale(2.0);
    expectNear3({2, 4, 6}, a->Position());

    struct Case {
        double offset;  // of C off the line through A and B
        double tol;
        bool collinear;
    };
    // |(B - A) x (C - A)|^2 = offset^2 for A = 0, B = (1, 0, 0), C = (2, offset, 0).
    const Case cases[] = {
        {0.0, 1e-7, true}, {1e-3, 1e-7, false}, {1e-4, 1e-7, true}, {0.5, 0.25, false}, {0.5, 0.2500001, true},
    };
    const KWZNodePtr o = KWZMakeNode({0, 0, 0});
    const KWZNodePtr b = KWZMakeNode({1, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const KWZNodePtr p = KWZMakeNode({2, c.offset, 0});
        EXPECT_EQ(c.collinear, o->AreCollinear(*b, *p, c.tol));
    }
}

TEST(KitEdge, EdgesOverTheSameNodesInEitherDirectionAreEqual)
{
    KWZNodePtr a = KWZMakeNode({0, 0, 0});
    KWZNodePtr b = KWZMakeNode({1, 0, 0});
    KWZEdgePtr ab = KWZCftMake<KWZNIB3DEdge>(a, b);
    KWZEdgePtr ba = KWZCftMake<KWZNIB3DEdge>(b, a);
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab->GetFirstNode(), ba->GetFirstNode());
    EXPECT_EQ(ab->GetSecondNode(), ba->GetSecondNode());
    EXPECT_LT(ab->GetFirstNode().get(), ab->GetSecondNode().get());

    const KWZEdgeLess less;
    EXPECT_FALSE(less(ab, ba));
    EXPECT_FALSE(less(ba, ab));
    EXPECT_TRUE(KWZEdgeEqual()(ab, ba));
    EXPECT_EQ(KWZEdgeHash()(ab), KWZEdgeHash()(ba));
    // Edges between consecutive serials (2k, 2k + 1) must not share one hash
    // value: a table of a strip of such edges would be quadratic.
    {
        KWZNodeList strip;
        for (int i = 0; i < 64; ++i)
            strip.push_back(KWZMakeNode({double(i), 0, 0}));
        std::unordered_set<std::size_t> hashes;
        for (int i = 0; i + 1 < 64; i += 2)
            hashes.insert(KWZEdgeHash()(KWZCftMake<KWZNIB3DEdge>(strip[i], strip[i + 1])));
        EXPECT_EQ(32u, hashes.size());
    }
    const std::unordered_set<KWZEdgePtr, KWZEdgeHash, KWZEdgeEqual> set{ab, ba};
    EXPECT_EQ(1u, set.size());

    const KWZElementPtr holder = KWZCftMake<KWZNIB3DElement>(0, KWZNodeList{a, b}, KWZEdgeList{ab});
    EXPECT_TRUE(holder->HasEdge(*ba));
    EXPECT_TRUE(holder->HasEdge(*ab));
    const KWZEdgePtr other = KWZCftMake<KWZNIB3DEdge>(a, KWZMakeNode({0, 1, 0}));
    EXPECT_FALSE(holder->HasEdge(*other));

    // Edge order: first node's address, then the second's.
    EXPECT_NE(less(ab, other), less(other, ab));

    EXPECT_EQ(b, ab->GetOtherNode(a));
    EXPECT_EQ(a, ab->GetOtherNode(b));
    EXPECT_DOUBLE_EQ(1.0, ab->Length());
}

TEST(KitEdge, ParallelAndCollinearTests)
{
    struct Case {
        const char* name;
        KWZVec3 p0, p1, q0, q1;
        bool parallel, collinear;
    };
    const Case cases[] = {
        {"same line", {0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 0, 0}, true, true},
        {"reversed on the line", {0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {3, 0, 0}, true, true},
        {"parallel offset", {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, true, false},
        {"crossing", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, false, false},
        {"slightly tilted", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1e-3, 0}, false, false},
        {"tilt below tol", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1e-4, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KWZEdgePtr e = edgeOf(c.p0, c.p1);
        const KWZEdgePtr f = edgeOf(c.q0, c.q1);
        EXPECT_EQ(c.parallel, e->IsParallel(*f, kEdgeTol));
        EXPECT_EQ(c.collinear, e->IsCollinear(*f, kEdgeTol));
    }
}

TEST(KitEdge, ClosestPointMidpointOfTwoSegments)
{
    struct Case {
        const char* name;
        KWZVec3 p0, p1, q0, q1, expected;
    };
    const Case cases[] = {
        {"crossing in a plane", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, {1, 0, 0}},
        {"skew lines", {0, 0, 0}, {2, 0, 0}, {1, -1, 2}, {1, 1, 2}, {1, 0, 1}},
        {"closest at an end of the second", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 3, 0}, {1, 0.5, 0}},
        {"closest beyond both ends", {0, 0, 0}, {1, 0, 0}, {3, 1, 0}, {3, 2, 0}, {2, 0.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KWZNodePtr x = edgeOf(c.p0, c.p1)->ClosestPointMidpoint(*edgeOf(c.q0, c.q1), kEdgeTol);
        ASSERT_TRUE(x);
        EXPECT_EQ(-1, x->hostId);
        EXPECT_EQ(1, x->RefCount());
        expectNear3(c.expected, x->Position());
    }
    // Parallel segments: from the second edge's first node (the node of lower
    // address, so either end) half way to the first edge's line.
    const KWZEdgePtr second = edgeOf({0.5, 1, 0}, {1.5, 1, 0});
    const KWZNodePtr x = edgeOf({0, 0, 0}, {2, 0, 0})->ClosestPointMidpoint(*second, kEdgeTol);
    ASSERT_TRUE(x);
    const KWZVec3 start = second->First()->Position();
    expectNear3({start[0], 0.5, 0}, x->Position());
}

TEST(KitEdge, IntersectPlaneMeetsThePlaneOrFallsBackToTheMidpoint)
{
    // The plane z = 1 through B, C1, C2; the edge along the z axis.
    const KWZVec3 b{0, 0, 1}, c1{1, 0, 1}, c2{0, 1, 1};
    const KWZVec3 a{4, 0, 0};
    struct Case {
        const char* name;
        KWZVec3 p0, p1, r;
        double dist;
        bool check, allThree;
        KWZVec3 expected;
    };
    const KWZVec3 mid{2, 0, 0.5};
    const Case cases[] = {
        {"plain crossing", {0, 0, 0}, {0, 0, 3}, {0, 0, 0}, 1, false, false, {0, 0, 1}},
        {"line beyond the segment", {0, 0, 2}, {0, 0, 3}, {0, 0, 0}, 1, false, false, {0, 0, 1}},
        {"parallel to the plane", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1, false, false, mid},
        {"near R", {0, 0, 0}, {0, 0, 3}, {0, 0, 0.5}, 1, true, false, {0, 0, 1}},
        {"too far from R", {0, 0, 0}, {0, 0, 3}, {0, 0, 5}, 1, true, false, mid},
        // All three farther than 1.5 * dist: A at 4.1, B at 0, R at 4 -> B is near, kept.
        {"B near, all three asked", {0, 0, 0}, {0, 0, 3}, {0, 0, 5}, 1, true, true, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KWZNodePtr x = edgeOf(c.p0, c.p1)->IntersectPlane(a, b, c1, c2, c.r, c.dist, kEdgeTol, c.check, c.allThree);
        ASSERT_TRUE(x);
        EXPECT_EQ(-1, x->hostId);
        expectNear3(c.expected, x->Position());
    }
    // Every distance above 1.5 * dist: the midpoint of A and B.
    const KWZVec3 farB{10, 0, 10};
    const KWZNodePtr x = edgeOf({0, 0, 0}, {0, 0, 3})
                             ->IntersectPlane(a, farB, {11, 0, 10}, {10, 1, 10}, {0, 0, 20}, 1, kEdgeTol, true, true);
    ASSERT_TRUE(x);
    expectNear3({7, 0, 5}, x->Position());
}
