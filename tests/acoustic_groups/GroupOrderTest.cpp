// Angular order of the side copies at a junction node and the cyclic grouping
// of neighbours into pairs and triples.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "GroupTestJunction.h"

using grouptest::Junction;
using grouptest::kPi;

namespace {

// Side copies A, B, C, D at 0, 1.0, 3.0 and 4.0 given in another order.
struct OrderFour {
    Junction j;
    KWZNodePtr A, B, C, D;
    OrderFour()
    {
        j.chooseCoplanar();
        A = j.addRecord(0.0);
        C = j.addRecord(3.0);
        D = j.addRecord(4.0);
        B = j.addRecord(1.0);
    }
};

}  // namespace

TEST(GroupOrder, FourRecordsSortByAngleAndPairNeighbours)
{
    struct Case {
        const char* name;
        bool firstTwoAreExtrusions;
    };
    const Case cases[] = {{"plain", false}, {"element extrusions", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderFour f;
        if (c.firstTwoAreExtrusions) {
            // The first two records after the sort (A and B) describe their
            // copies by elements that extrude each other.
            MergeRecord* recordA = nullptr;
            MergeRecord* recordB = nullptr;
            for (MergeRecord& record : f.j.junction.records) {
                if (record.node == f.A)
                    recordA = &record;
                if (record.node == f.B)
                    recordB = &record;
            }
            recordA->element = KWZMakeElement({f.A, KWZMakeNode({1, 0, 0}), KWZMakeNode({1, 1, 0})});
            recordB->element = KWZMakeElement({f.B, KWZMakeNode({1, 0, 1}), KWZMakeNode({1, 1, 1})});
            const KWZDomainPtr domain = grouptest::newDomain();
            domain->elementExtrusions[recordA->element] = recordB->element;
            f.j.mesh->nodeDomains[f.A].push_back(domain);
        }
        f.j.run();

        const double expected[] = {0.0, 1.0, 3.0, 4.0};
        const KWZNodePtr order[] = {f.A, f.B, f.C, f.D};
        ASSERT_EQ(4u, f.j.junction.records.size());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(order[i], f.j.junction.records[i].node) << i;
            EXPECT_NEAR(expected[i], f.j.junction.records[i].angle, 1e-9) << i;
        }
        for (const KWZNodePtr& copy : order)
            ASSERT_TRUE(f.j.mergedOf(copy));
        if (!c.firstTwoAreExtrusions) {
            EXPECT_EQ(f.j.mergedOf(f.A), f.j.mergedOf(f.B));
            EXPECT_EQ(f.j.mergedOf(f.C), f.j.mergedOf(f.D));
            EXPECT_NE(f.j.mergedOf(f.A), f.j.mergedOf(f.C));
        } else {
            EXPECT_EQ(f.j.mergedOf(f.B), f.j.mergedOf(f.C));
            EXPECT_EQ(f.j.mergedOf(f.D), f.j.mergedOf(f.A));
            EXPECT_NE(f.j.mergedOf(f.A), f.j.mergedOf(f.B));
        }
    }
}

TEST(GroupOrder, EdgeExtrusionsOfTheFirstTwoShiftTheOpening)
{
    OrderFour f;
    // A and B describe their copies by surface edges that one domain pairs.
    MergeRecord* recordA = nullptr;
    MergeRecord* recordB = nullptr;
    for (MergeRecord& record : f.j.junction.records) {
        if (record.node == f.A)
            recordA = &record;
        if (record.node == f.B)
            recordB = &record;
    }
    recordA->edge1 = grouptest::edgeBetween(f.A, recordA->point1);
    recordB->edge1 = grouptest::edgeBetween(f.B, recordB->point1);
    const KWZDomainPtr domain = grouptest::newDomain();
    domain->edgeExtrusions[recordA->edge1] = recordB->edge1;
    domain->edgeExtrusions[recordB->edge1] = recordA->edge1;
    f.j.mesh->edgeDomains[recordA->edge1].push_back(domain);
    f.j.run();
    EXPECT_EQ(f.j.mergedOf(f.B), f.j.mergedOf(f.C));
    EXPECT_EQ(f.j.mergedOf(f.D), f.j.mergedOf(f.A));
    EXPECT_NE(f.j.mergedOf(f.A), f.j.mergedOf(f.B));
}

TEST(GroupOrder, OddRecordLeftOverKeepsNoMergedNode)
{
    Junction j;
    j.chooseCoplanar();
    const KWZNodePtr A = j.addRecord(0.0);
    const KWZNodePtr C = j.addRecord(3.0);
    const KWZNodePtr B = j.addRecord(1.0);
    j.run();
    ASSERT_TRUE(j.mergedOf(A));
    EXPECT_EQ(j.mergedOf(A), j.mergedOf(B));
    EXPECT_FALSE(j.mergedOf(C));
}

TEST(GroupOrder, SecondRecordOppositeTheFirstMovesTheOrigin)
{
    struct Case {
        const char* name;
        double secondAlpha;
        double thirdExpected;
    };
    // The first record's points at 0 and 0.4 put the moved origin at 0.2.
    const Case cases[] = {{"within 0.01 of pi", kPi - 0.005, 1.8}, {"farther than 0.01", kPi - 0.02, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Junction j;
        j.chooseCoplanar();
        const double a02 = 0.4;
        const double a12 = c.secondAlpha + 0.3;
        const KWZNodePtr first = j.addRecord(0.0, &a02);
        const KWZNodePtr second = j.addRecord(c.secondAlpha, &a12);
        const KWZNodePtr third = j.addRecord(2.0);
        j.run();
        EXPECT_NEAR(0.0, j.recordOf(first).angle, 1e-12);
        EXPECT_NEAR(c.thirdExpected, j.recordOf(third).angle, 1e-9);
        const double secondExpected =
            c.thirdExpected < 1.9 ? (c.secondAlpha + a12) / 2.0 - 0.2 : c.secondAlpha;
        EXPECT_NEAR(secondExpected, j.recordOf(second).angle, 1e-9);
    }
}

TEST(GroupOrder, NearlyEqualNeighboursTakeTheAngleOfTheirMiddlePoint)
{
    // Records 0 and 1 lie within 0.01 of each other and both have two far
    // points: record 1 takes the angle of the middle of its points, record 0
    // keeps 0.
    Junction j;
    j.chooseCoplanar();
    const double a02 = 0.3;
    const double a12 = 0.205;
    const KWZNodePtr first = j.addRecord(0.0, &a02);
    const KWZNodePtr second = j.addRecord(0.005, &a12);
    const KWZNodePtr third = j.addRecord(2.0);
    j.run();
    EXPECT_NEAR(0.0, j.recordOf(first).angle, 1e-12);
    EXPECT_NEAR(0.105, j.recordOf(second).angle, 1e-9);
    EXPECT_NEAR(2.0, j.recordOf(third).angle, 1e-9);
}

TEST(GroupOrder, PointsLookingBackAlongTheReferenceSwapInBothRecordsOfAPair)
{
    Junction j;
    j.chooseCoplanar();
    MergeRecord records[2];
    for (MergeRecord& record : records) {
        record.node = KWZMakeNode(j.copyAt);
        record.point1 = KWZMakeNode({0.1, -0.1, -1.0});
        record.point2 = KWZMakeNode(grouptest::around(0.0));
        j.junction.records.push_back(record);
    }
    // The second record's first point is the one the swap brings back.
    j.junction.records[1].point1 = KWZMakeNode(grouptest::around(1.0));
    j.junction.records[1].point2 = KWZMakeNode({0.2, -0.1, -1.0});
    const KWZNodePtr before[2][2] = {{j.junction.records[0].point1, j.junction.records[0].point2},
                                     {j.junction.records[1].point1, j.junction.records[1].point2}};
    j.run();
    for (int i = 0; i < 2; ++i) {
        const MergeRecord& record = j.recordOf(records[i].node);
        EXPECT_EQ(before[i][1], record.point1) << i;
        EXPECT_EQ(before[i][0], record.point2) << i;
    }
}

TEST(GroupOrder, EqualAnglesAreOrderedByTheirAngleToTheReferenceLine)
{
    Junction j;
    j.chooseCoplanar();
    const KWZNodePtr first = j.addRecord(0.0);
    // Same half-plane: the copy whose far point lies below the plane z = 0
    // makes the greater plain angle with the reference line and goes last.
    MergeRecord low;
    low.node = KWZMakeNode(j.copyAt);
    low.point1 = KWZMakeNode(grouptest::around(1.0, -0.5));
    MergeRecord high;
    high.node = KWZMakeNode(j.copyAt);
    high.point1 = KWZMakeNode(grouptest::around(1.0, 0.5));
    j.junction.records.push_back(low);
    j.junction.records.push_back(high);
    j.run();
    ASSERT_EQ(3u, j.junction.records.size());
    EXPECT_EQ(first, j.junction.records[0].node);
    EXPECT_EQ(high.node, j.junction.records[1].node);
    EXPECT_EQ(low.node, j.junction.records[2].node);
}

TEST(GroupOrder, CornerTripleUpTo150DegreesWhenABoundaryEdgeMeetsTheNode)
{
    struct Case {
        double spanDegrees;
        bool boundaryEdge;
        bool triple;
    };
    const Case cases[] = {{140.0, true, true},     {149.999, true, true}, {150.001, true, false},
                          {160.0, true, false},    {160.0, false, true},  {100.0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spanDegrees << (c.boundaryEdge ? " with" : " without")
                                        << " boundary edge");
        Junction j;
        const KWZEdgePtr K = j.chooseCorner();
        const double span = c.spanDegrees * kPi / 180.0;
        const KWZNodePtr A = j.addRecord(0.0);
        const KWZNodePtr B = j.addRecord(span / 2.0);
        const KWZNodePtr C = j.addRecord(span);
        j.makeTouch(A, K);
        j.makeTouch(C, K);
        if (c.boundaryEdge)
            j.addBoundaryEdge();
        j.run();
        EXPECT_EQ(1, j.recordOf(A).touch);
        EXPECT_EQ(0, j.recordOf(B).touch);
        EXPECT_EQ(1, j.recordOf(C).touch);
        ASSERT_TRUE(j.mergedOf(A));
        EXPECT_EQ(j.mergedOf(A), j.mergedOf(B));
        if (c.triple)
            EXPECT_EQ(j.mergedOf(A), j.mergedOf(C));
        else
            EXPECT_FALSE(j.mergedOf(C));
    }
}

TEST(GroupOrder, TripleAcrossTheEndOfTheWalkMeasuresItsSpanFromPi)
{
    // Touching T T N T T N: the walk opens at 1 with the triple (1, 2, 3);
    // the triple (4, 5, 0) wraps, its span is angle 0 + (pi - angle 4), here
    // pi - 2.5, so it is merged as one triple although a boundary edge meets
    // the node.
    Junction j;
    const KWZEdgePtr K = j.chooseCorner();
    const KWZNodePtr copies[] = {j.addRecord(0.0), j.addRecord(0.5), j.addRecord(1.0),
                                 j.addRecord(1.5), j.addRecord(2.5), j.addRecord(3.0)};
    for (int i : {0, 1, 3, 4})
        j.makeTouch(copies[i], K);
    j.addBoundaryEdge();
    j.run();
    ASSERT_TRUE(j.mergedOf(copies[1]));
    EXPECT_EQ(j.mergedOf(copies[1]), j.mergedOf(copies[2]));
    EXPECT_EQ(j.mergedOf(copies[1]), j.mergedOf(copies[3]));
    ASSERT_TRUE(j.mergedOf(copies[4]));
    EXPECT_EQ(j.mergedOf(copies[4]), j.mergedOf(copies[5]));
    EXPECT_EQ(j.mergedOf(copies[4]), j.mergedOf(copies[0]));
    EXPECT_NE(j.mergedOf(copies[1]), j.mergedOf(copies[4]));
}

TEST(GroupOrder, NoTripleFromTheLastTwoPositionsWhenABoundaryEdgeMeetsTheNode)
{
    // N T N T T: the walk opens at 1 with the triple (1, 2, 3); at 4 the
    // pattern (4, 0, 1) would reach back to the start of the walk, which a
    // boundary edge at the node forbids: 4 and 0 form a pair.
    Junction j;
    const KWZEdgePtr K = j.chooseCorner();
    const KWZNodePtr copies[] = {j.addRecord(0.0), j.addRecord(0.5), j.addRecord(1.0), j.addRecord(1.5),
                                 j.addRecord(2.0)};
    for (int i : {1, 3, 4})
        j.makeTouch(copies[i], K);
    j.addBoundaryEdge();
    j.run();
    ASSERT_TRUE(j.mergedOf(copies[1]));
    EXPECT_EQ(j.mergedOf(copies[1]), j.mergedOf(copies[2]));
    EXPECT_EQ(j.mergedOf(copies[1]), j.mergedOf(copies[3]));
    ASSERT_TRUE(j.mergedOf(copies[4]));
    EXPECT_EQ(j.mergedOf(copies[4]), j.mergedOf(copies[0]));
    EXPECT_NE(j.mergedOf(copies[1]), j.mergedOf(copies[4]));
}

TEST(GroupOrder, NoTripleReachesBackToTheStartOfTheWalkWithoutBoundaryEdges)
{
    // N T N T T without a boundary edge at the node: the triple (1, 2, 3),
    // then (4, 0, 1) would merge record 1 a second time and leave 2 and 3
    // joined to a node record 1 no longer has: 4 and 0 form a pair instead.
    // Two records T N: one pair, never a triple of the first record with
    // itself.
    {
        Junction j;
        const KWZEdgePtr K = j.chooseCorner();
        const KWZNodePtr copies[] = {j.addRecord(0.0), j.addRecord(0.5), j.addRecord(1.0), j.addRecord(1.5),
                                     j.addRecord(2.0)};
        for (int i : {1, 3, 4})
            j.makeTouch(copies[i], K);
        j.run();
        ASSERT_TRUE(j.mergedOf(copies[1]));
        EXPECT_EQ(j.mergedOf(copies[1]), j.mergedOf(copies[2]));
        EXPECT_EQ(j.mergedOf(copies[1]), j.mergedOf(copies[3]));
        ASSERT_TRUE(j.mergedOf(copies[4]));
        EXPECT_EQ(j.mergedOf(copies[4]), j.mergedOf(copies[0]));
        EXPECT_NE(j.mergedOf(copies[1]), j.mergedOf(copies[4]));
    }
    {
        Junction j;
        const KWZEdgePtr K = j.chooseCorner();
        const KWZNodePtr copies[] = {j.addRecord(0.0), j.addRecord(0.5)};
        j.makeTouch(copies[0], K);
        j.run();
        ASSERT_TRUE(j.mergedOf(copies[0]));
        EXPECT_EQ(j.mergedOf(copies[0]), j.mergedOf(copies[1]));
    }
}

TEST(GroupOrder, TouchPatternSetsTheOpeningOfTheWalk)
{
    // Touching copies at positions 1 and 3 enclose position 2: the walk
    // opens at 1, merges the triple and pairs 4 with 0.
    Junction j;
    const KWZEdgePtr K = j.chooseCorner();
    const KWZNodePtr copies[] = {j.addRecord(0.0), j.addRecord(0.5), j.addRecord(1.0), j.addRecord(1.5),
                                 j.addRecord(2.0)};
    j.makeTouch(copies[1], K);
    j.makeTouch(copies[3], K);
    j.run();
    ASSERT_TRUE(j.mergedOf(copies[1]));
    EXPECT_EQ(j.mergedOf(copies[1]), j.mergedOf(copies[2]));
    EXPECT_EQ(j.mergedOf(copies[1]), j.mergedOf(copies[3]));
    ASSERT_TRUE(j.mergedOf(copies[4]));
    EXPECT_EQ(j.mergedOf(copies[4]), j.mergedOf(copies[0]));
    EXPECT_NE(j.mergedOf(copies[0]), j.mergedOf(copies[1]));
}

TEST(GroupOrder, ReferenceNodeFromTheNonManifoldEdgesAtTheNode)
{
    // Two non-manifold edges at n: the one whose line deviates least from a
    // record direction (towards +x) is passed over; the one along z is the
    // reference, so the angles are those about the z axis.
    Junction j;
    const KWZEdgePtr alongZ = grouptest::edgeBetween(j.n, j.axis);
    const KWZEdgePtr nearX = grouptest::edgeBetween(j.n, KWZMakeNode({1.0, 0.0, 0.2}));
    j.mesh->nonManifoldEdges = {nearX, alongZ};
    j.mesh->nodeEdges[j.n].insert(nearX);
    j.mesh->nodeEdges[j.n].insert(alongZ);
    const KWZNodePtr A = j.addRecord(0.0);
    const KWZNodePtr B = j.addRecord(2.5);
    const KWZNodePtr C = j.addRecord(1.0);
    j.run();
    EXPECT_NEAR(2.5, j.recordOf(B).angle, 1e-9);
    EXPECT_NEAR(1.0, j.recordOf(C).angle, 1e-9);
    EXPECT_EQ(j.mergedOf(A), j.mergedOf(C));
    EXPECT_FALSE(j.mergedOf(B));
}

TEST(GroupOrder, MissingRecordsAreSkipped)
{
    // No record: nothing happens, the far list is left alone.
    {
        Junction j;
        j.chooseCorner();
        j.junction.farList = {KWZMakeNode({1, 0, 0})};
        grouptest::CaptureReporter reporter;
        EXPECT_NO_THROW(j.run(&reporter));
        EXPECT_TRUE(j.junction.records.empty());
    }
    // One record: no angle to compute, no case, no merge.
    {
        Junction j;
        const KWZNodePtr A = j.addRecord(0.0);
        grouptest::CaptureReporter reporter;
        EXPECT_NO_THROW(j.run(&reporter));
        EXPECT_FALSE(j.mergedOf(A));
        EXPECT_EQ(1, j.mesh->caseEnabled[8]);
    }
    // An odd last record whose far point looks back along the reference
    // line swaps its own points; it has no partner to swap.
    {
        Junction j;
        j.chooseCoplanar();
        j.addRecord(0.0);
        j.addRecord(1.0);
        MergeRecord back;
        back.node = KWZMakeNode(j.copyAt);
        back.point1 = KWZMakeNode({0.1, -0.1, -1.0});
        back.point2 = KWZMakeNode(grouptest::around(3.0));
        const KWZNodePtr oldPoint1 = back.point1;
        const KWZNodePtr oldPoint2 = back.point2;
        j.junction.records.push_back(back);
        EXPECT_NO_THROW(j.run());
        EXPECT_EQ(oldPoint2, j.recordOf(back.node).point1);
        EXPECT_EQ(oldPoint1, j.recordOf(back.node).point2);
    }
}

TEST(GroupOrder, UnsupportedCasesRaiseOnceWithAReporter)
{
    enum Setup { NoReference, NoPoint1WhileDerivingReference, NoPoint1AfterTheSecond };
    struct Case {
        Setup setup;
        int number;
    };
    const Case cases[] = {{NoReference, 8}, {NoPoint1WhileDerivingReference, 7}, {NoPoint1AfterTheSecond, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto build = [&c](Junction& j) {
            if (c.setup == NoPoint1WhileDerivingReference) {
                const KWZEdgePtr nonManifold = grouptest::edgeBetween(j.n, j.axis);
                j.mesh->nonManifoldEdges = {nonManifold};
                j.mesh->nodeEdges[j.n].insert(nonManifold);
            } else if (c.setup == NoPoint1AfterTheSecond) {
                j.chooseCoplanar();
            }
            j.addRecord(0.0);
            j.addRecord(1.0);
            MergeRecord bare;
            bare.node = KWZMakeNode(j.copyAt);
            j.junction.records.push_back(bare);
            j.addRecord(2.0);
        };
        // With a reporter: the long message, nothing sent to the reporter,
        // and the flag is spent on this mesh.
        Junction j;
        build(j);
        grouptest::CaptureReporter reporter;
        try {
            j.run(&reporter);
            ADD_FAILURE() << "no logic error";
        } catch (const std::logic_error& error) {
            EXPECT_EQ("KWZRuvVolMesh::MergeDomains: Parts of this mesh are unsupported (case " +
                          std::to_string(c.number) + ").",
                      std::string(error.what()));
        }
        EXPECT_TRUE(reporter.lines.empty());
        EXPECT_EQ(0, j.mesh->caseEnabled[c.number]);
        // The same mesh passes the case over the next time.
        Junction again;
        again.mesh = std::move(j.mesh);
        build(again);
        try {
            again.run(&reporter);
        } catch (const std::logic_error& error) {
            // A later case of the same setup may still be raised.
            EXPECT_EQ(std::string::npos,
                      std::string(error.what()).find("(case " + std::to_string(c.number) + ")"));
        }
        // Without a reporter a new mesh passes it over as well.
        Junction quiet;
        build(quiet);
        EXPECT_NO_THROW(quiet.run());
        EXPECT_EQ(1, quiet.mesh->caseEnabled[c.number]);
    }
}

TEST(GroupOrder, WithoutReferenceTheRecordsPairInGivenOrder)
{
    // Case 8 passed over: every angle stays 0 and the given order holds.
    Junction j;
    const KWZNodePtr copies[] = {j.addRecord(0.0), j.addRecord(3.0), j.addRecord(1.0), j.addRecord(2.0)};
    j.run();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copies[i], j.junction.records[i].node);
        EXPECT_EQ(0.0, j.junction.records[i].angle);
    }
    EXPECT_EQ(j.mergedOf(copies[0]), j.mergedOf(copies[1]));
    EXPECT_EQ(j.mergedOf(copies[2]), j.mergedOf(copies[3]));
}
