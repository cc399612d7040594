// Grouping at a fold junction (one pair and two triples of eight side
// copies), and the merged nodes of the far list and of the side list.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "GroupTestJunction.h"

using grouptest::Junction;

namespace {

// Eight side copies at 0, 0.5, ..., 3.5 about the fold's reference line.
// The junction edges are E0 along z (the reference: it deviates most from
// every record direction) and E1 close to +x.  Copies 3 and 4 are each the
// side copy of two non-manifold edges; copies 5, 7, 0 and 2 touch E0.
struct FoldEight {
    Junction j;
    KWZEdgePtr E0;
    KWZEdgePtr E1;
    KWZDomainPtr weightDomain = grouptest::newDomain();
    std::vector<KWZNodePtr> copies;

    FoldEight()
    {
        E0 = grouptest::edgeBetween(j.n, j.axis);
        E1 = grouptest::edgeBetween(j.n, KWZMakeNode({1.0, 0.0, 0.2}));
        j.mesh->nonManifoldEdges = {E1, E0};
        j.mesh->nodeEdges[j.n].insert(E0);
        j.mesh->nodeEdges[j.n].insert(E1);
        j.junction.foldFlag = 1;
        j.junction.junctionEdges = {E0, E1};
        for (int i = 0; i < 8; ++i)
            copies.push_back(j.addRecord(0.5 * i));
        const KWZEdgePtr nonManifold =
            grouptest::edgeBetween(KWZMakeNode({9.0, 9.0, 9.0}), KWZMakeNode({9.0, 9.0, 10.0}));
        weightDomain->nonManifoldEdges.insert(nonManifold);
        for (int i : {3, 4}) {
            const KWZEdgePtr sideA = grouptest::edgeBetween(copies[i], KWZMakeNode({2.0, 0.0, 0.0}));
            const KWZEdgePtr sideB = grouptest::edgeBetween(copies[i], KWZMakeNode({2.0, 1.0, 0.0}));
            weightDomain->sideAEdgeSources[sideA] = nonManifold;
            weightDomain->sideBEdgeSources[sideB] = nonManifold;
            j.mesh->nodeEdges[copies[i]].insert(sideA);
            j.mesh->nodeEdges[copies[i]].insert(sideB);
            j.mesh->nodeDomains[copies[i]].push_back(weightDomain);
        }
        for (int i : {5, 7, 0, 2})
            j.makeTouch(copies[i], E0);
    }
    KWZNodePtr merged(int i) const { return j.mergedOf(copies[i]); }
};

}  // namespace

TEST(GroupFold, EightRecordsMergeOnePairAndTwoTriples)
{
    FoldEight f;
    f.j.run();
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(f.merged(i)) << i;
    EXPECT_EQ(f.merged(3), f.merged(4));
    EXPECT_EQ(f.merged(5), f.merged(6));
    EXPECT_EQ(f.merged(5), f.merged(7));
    EXPECT_EQ(f.merged(0), f.merged(1));
    EXPECT_EQ(f.merged(0), f.merged(2));
    EXPECT_NE(f.merged(3), f.merged(5));
    EXPECT_NE(f.merged(3), f.merged(0));
    EXPECT_NE(f.merged(5), f.merged(0));
}

TEST(GroupFold, PairOfOneSourceNodeIsNotTakenAndTheTriplesOpenAtZero)
{
    FoldEight f;
    // Copies 3 and 4 are the two side copies of n in their domain.
    f.weightDomain->sideANodes[f.j.n] = f.copies[3];
    f.weightDomain->sideBNodes[f.j.n] = f.copies[4];
    f.j.run();
    // Positions 0 to 5: touching 0 and 2 with 1 form the first triple, the
    // rest (3, 4 and the touching 5) the second; 6 and 7 are not reached.
    ASSERT_TRUE(f.merged(0));
    EXPECT_EQ(f.merged(0), f.merged(1));
    EXPECT_EQ(f.merged(0), f.merged(2));
    ASSERT_TRUE(f.merged(3));
    EXPECT_EQ(f.merged(3), f.merged(4));
    EXPECT_EQ(f.merged(3), f.merged(5));
    EXPECT_NE(f.merged(0), f.merged(3));
    EXPECT_FALSE(f.merged(6));
    EXPECT_FALSE(f.merged(7));
}

TEST(GroupFold, FewerThanEightRecordsSkipTheMissingPositions)
{
    // Four records: no pair rule, positions 4 and 5 do not exist; the first
    // group takes 0, 1, 2 (two touching, one not) and the second only 3.
    Junction j;
    const KWZEdgePtr E0 = grouptest::edgeBetween(j.n, j.axis);
    const KWZEdgePtr E1 = grouptest::edgeBetween(j.n, KWZMakeNode({1.0, 0.0, 0.2}));
    j.mesh->nonManifoldEdges = {E0, E1};
    j.mesh->nodeEdges[j.n].insert(E0);
    j.mesh->nodeEdges[j.n].insert(E1);
    j.junction.foldFlag = 1;
    j.junction.junctionEdges = {E1, E0};
    const KWZNodePtr copies[] = {j.addRecord(0.0), j.addRecord(0.5), j.addRecord(1.0), j.addRecord(1.5)};
    j.makeTouch(copies[0], E0);
    j.makeTouch(copies[2], E0);
    EXPECT_NO_THROW(j.run());
    ASSERT_TRUE(j.mergedOf(copies[0]));
    EXPECT_EQ(j.mergedOf(copies[0]), j.mergedOf(copies[1]));
    EXPECT_EQ(j.mergedOf(copies[0]), j.mergedOf(copies[2]));
    EXPECT_FALSE(j.mergedOf(copies[3]));
}

TEST(GroupFarList, FarCopiesShareOneNodeAtTheirCentroid)
{
    Junction j;
    j.chooseCorner();
    const KWZNodePtr A = j.addRecord(0.0);
    const KWZNodePtr B = j.addRecord(1.0);
    const KWZNodeList far = {KWZMakeNode({3.0, 0.0, 0.0}), KWZMakeNode({0.0, 3.0, 0.0}),
                             KWZMakeNode({0.0, 0.0, -3.0})};
    j.junction.farList = far;
    j.run();
    ASSERT_EQ(5u, j.junction.records.size());
    ASSERT_TRUE(j.mergedOf(A));
    EXPECT_EQ(j.mergedOf(A), j.mergedOf(B));
    const KWZNodePtr centroid = j.junction.records[2].mergedNode;
    ASSERT_TRUE(centroid);
    EXPECT_EQ(-1, centroid->hostId);
    EXPECT_NEAR(1.0, centroid->x, 1e-12);
    EXPECT_NEAR(1.0, centroid->y, 1e-12);
    EXPECT_NEAR(-1.0, centroid->z, 1e-12);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(far[i], j.junction.records[2 + i].node);
        EXPECT_EQ(centroid, j.junction.records[2 + i].mergedNode);
    }
    EXPECT_NE(centroid, j.mergedOf(A));
}

namespace {

// A coplanar junction with junction edges E0, E1 and the chosen edge K.
// Four records pair as (r0, r1) at P and (r2, r3) at Q; each pair touches E0
// and E1, so its merged node is handed on.  The side list holds s0, s1 (whose
// elements, with the merged nodes put in, stay apart) and s2, s3 (whose
// elements then cross).
struct SideFour {
    Junction j;
    KWZEdgePtr E0, E1, K;
    KWZDomainPtr sideDomain = grouptest::newDomain();
    KWZNodePtr r[4];
    KWZNodePtr s[4];
    KWZElementPtr el[4];
    const KWZVec3 P{0.3, 0.3, 0.0};
    const KWZVec3 Q{-0.3, -0.3, 0.0};

    SideFour()
    {
        E0 = grouptest::edgeBetween(j.n, KWZMakeNode({1.0, 0.0, 0.0}));
        E1 = grouptest::edgeBetween(j.n, KWZMakeNode({-1.0, 0.0, 0.0}));
        K = grouptest::edgeBetween(j.n, j.axis);
        j.junction.junctionEdges = {E0, K, E1};
        j.junction.coplanarChosenEdge = K;
        const double angles[4] = {0.0, 1.0, 3.0, 4.0};
        for (int i = 0; i < 4; ++i) {
            j.copyAt = i < 2 ? P : Q;
            r[i] = j.addRecord(angles[i]);
        }
        // Pair (r0, r1) touches E0 through r0 and E1 through r1; the same
        // for (r2, r3).
        for (int pair = 0; pair < 2; ++pair) {
            const KWZDomainPtr domain = grouptest::newDomain();
            const KWZNodePtr first = r[2 * pair];
            const KWZNodePtr second = r[2 * pair + 1];
            const KWZEdgePtr g0 = grouptest::edgeBetween(first, KWZMakeNode({5.0, 0.0, 0.0}));
            const KWZEdgePtr g1 = grouptest::edgeBetween(second, KWZMakeNode({5.0, 1.0, 0.0}));
            domain->sideAEdges[E0] = g0;
            domain->sideBEdges[E0] = grouptest::edgeBetween(KWZMakeNode({6, 0, 0}), KWZMakeNode({7, 0, 0}));
            domain->sideAEdges[E1] = g1;
            domain->sideBEdges[E1] = grouptest::edgeBetween(KWZMakeNode({6, 1, 0}), KWZMakeNode({7, 1, 0}));
            j.mesh->nodeEdges[first].insert(g0);
            j.mesh->nodeEdges[second].insert(g1);
            j.mesh->nodeDomains[first].push_back(domain);
            j.mesh->nodeDomains[second].push_back(domain);
        }
        // Side copies: s0 and s2 touch E0 and E1 in one domain.
        for (int i = 0; i < 4; ++i)
            s[i] = KWZMakeNode({0.0, 0.0, i < 2 ? 0.5 : -0.5});
        const KWZEdgePtr h0a = grouptest::edgeBetween(s[0], KWZMakeNode({8, 0, 0}));
        const KWZEdgePtr h1a = grouptest::edgeBetween(s[0], KWZMakeNode({8, 1, 0}));
        const KWZEdgePtr h0b = grouptest::edgeBetween(s[2], KWZMakeNode({8, 2, 0}));
        const KWZEdgePtr h1b = grouptest::edgeBetween(s[2], KWZMakeNode({8, 3, 0}));
        sideDomain->sideAEdges[E0] = h0a;
        sideDomain->sideBEdges[E0] = h0b;
        sideDomain->sideAEdges[E1] = h1a;
        sideDomain->sideBEdges[E1] = h1b;
        for (const KWZEdgePtr& h : {h0a, h1a})
            j.mesh->nodeEdges[s[0]].insert(h);
        for (const KWZEdgePtr& h : {h0b, h1b})
            j.mesh->nodeEdges[s[2]].insert(h);
        j.mesh->nodeDomains[s[0]].push_back(sideDomain);
        j.mesh->nodeDomains[s[2]].push_back(sideDomain);
        // Elements: with P for s0 and Q for s1 far apart; with P for s2 a
        // triangle in z = 0 that the triangle at Q for s3 pierces.
        el[0] = KWZMakeElement({s[0], KWZMakeNode({1.3, 0.3, 0.0}), KWZMakeNode({0.3, 1.3, 0.0})});
        el[1] = KWZMakeElement({s[1], KWZMakeNode({-1.3, -0.3, 0.0}), KWZMakeNode({-0.3, -1.3, 0.0})});
        el[2] = KWZMakeElement({s[2], KWZMakeNode({-2.0, 0.3, 0.0}), KWZMakeNode({0.3, -2.0, 0.0})});
        el[3] = KWZMakeElement({s[3], KWZMakeNode({-0.5, -0.5, 1.0}), KWZMakeNode({-0.8, -0.2, -1.0})});
        for (int i = 0; i < 4; ++i)
            j.mesh->nodeElements[s[i]].insert(el[i]);
        sideDomain->elementExtrusions[el[0]] = el[1];
        sideDomain->elementExtrusions[el[2]] = el[3];
        j.junction.sideList = {s[0], s[1], s[2], s[3]};
    }

    // Whether the element of side copy a with the node at p in place of the
    // copy crosses that of b with the node at q.
    bool crosses(int a, const KWZVec3& p, int b, const KWZVec3& q) const
    {
        const KWZNodePtr np = KWZMakeNode(p);
        const KWZNodePtr nq = KWZMakeNode(q);
        KWZNodeList na = el[a]->GetNodes();
        na[0] = np;
        KWZNodeList nb = el[b]->GetNodes();
        nb[0] = nq;
        return KWZMakeElement(na)->Intersects(np, *KWZMakeElement(nb), nq, grouptest::kTol);
    }
};

}  // namespace

TEST(GroupSideList, FourSideCopiesFormTwoPairsCrossingWhereTheirElementsCross)
{
    SideFour f;
    ASSERT_FALSE(f.crosses(0, f.P, 1, f.Q));
    ASSERT_TRUE(f.crosses(2, f.P, 3, f.Q));
    f.j.run();
    const KWZNodePtr atP = f.j.mergedOf(f.r[0]);
    const KWZNodePtr atQ = f.j.mergedOf(f.r[2]);
    ASSERT_TRUE(atP);
    ASSERT_TRUE(atQ);
    EXPECT_EQ(atP, f.j.mergedOf(f.r[1]));
    EXPECT_EQ(atQ, f.j.mergedOf(f.r[3]));
    EXPECT_NEAR(f.P[0], atP->x, 1e-12);
    EXPECT_NEAR(f.Q[0], atQ->x, 1e-12);
    ASSERT_EQ(8u, f.j.junction.records.size());
    const KWZNodePtr expected[4] = {atP, atQ, atQ, atP};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.s[i], f.j.junction.records[4 + i].node) << i;
        EXPECT_EQ(expected[i], f.j.junction.records[4 + i].mergedNode) << i;
    }
}

TEST(GroupSideList, PairWithoutElementExtrusionGetsNoRecords)
{
    // Case 25: raised with a reporter, passed over without one (the pair
    // gets no records, the next pair still does).
    {
        SideFour f;
        f.sideDomain->elementExtrusions.erase(f.el[0]);
        grouptest::CaptureReporter reporter;
        try {
            f.j.run(&reporter);
            ADD_FAILURE() << "no logic error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ("KWZRuvVolMesh::MergeDomains: Parts of this mesh are unsupported (case 25).", error.what());
        }
        EXPECT_TRUE(reporter.lines.empty());
    }
    {
        SideFour f;
        f.sideDomain->elementExtrusions.erase(f.el[0]);
        f.j.run();
        ASSERT_EQ(6u, f.j.junction.records.size());
        EXPECT_EQ(f.s[2], f.j.junction.records[4].node);
        EXPECT_EQ(f.s[3], f.j.junction.records[5].node);
    }
}

TEST(GroupSideList, CopiesTouchingFewerThanTwoJunctionEdgesGetNoRecords)
{
    // Only the chosen edge and one other edge are touched: nothing to hand on.
    SideFour f;
    f.j.junction.junctionEdges = {f.E0, f.K};
    f.j.junction.sideList.push_back(KWZMakeNode({0, 0, 2}));  // odd last entry, no partner
    EXPECT_NO_THROW(f.j.run());
    EXPECT_EQ(4u, f.j.junction.records.size());
}
