// Corner steps of a triangle row: snapping and merging new nodes, the reflex
// corner check, finishing the previous corner, closing the row end and the
// id relabelling they share.
#include "TriangleCornersFixtures.h"

namespace {

using namespace tricorner;

// Stands in for a size function that fails: whatever the arguments, the step size is negative, and
// the steps that ask for it are expected to answer 1.
double negativeStepSize(double, double, double, double)
{
    return -1.0;
}

// Node 0 lies on a straight stretch; counter-clockwise.
std::vector<LoopPoint> straightStartLoop()
{
    // Node ids are the index plus one, so these points are nodes 1 to 6. Nodes 1 and 2 are flat,
    // and node 3 at (2, 0) is the first right angle after them.
    return {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {-1, 2}, {-1, 0}};
}

// ---- closing the row end -------------------------------------------------------

struct RowEndCase {
    const char* name;
    // The classes used in these tests are 1 for sharp, 2 for right-angled, 3 for wide and 6 for a
    // corner that can't be used.
    int lastClass;
    int firstClass;
    int answer;
    bool listsEmptied;
};

TEST(CloseRowEndTest, AnswersByTheClassesOfTheLastAndFirstCorners)
{
    const RowEndCase cases[] = {
        {"sharp last after right-angled first", 1, 2, 1, true},
        {"sharp last after sharp first", 1, 1, 1, true},
        {"sharp last after wide first", 1, 3, 0, false},
        {"unusable last", 6, 3, 1, true},
        {"right-angled last after sharp first", 2, 1, 0, false},
    };
    for (const RowEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaverPtr paver = makePaver(straightStartLoop());
        PaveNodeList nodes = loopNodeList(paver.get());
        appendNewNode(paver.get(), nodes, 100, 0.5, 0.8);
        PaveElementList elements{triangleElement(1, 1, 2, 100)};
        // The class is overwritten below, so it is set independently of the angle. The record's
        // corner is node 2 between nodes 1 and 3, which is where the ids in the expected triangles
        // come from.
        PaveCornerRecord F, P, A = cornerAtAngle(c.lastClass == 1 ? 40.0 : 90.0);
        A.nodeClass = c.lastClass;
        A.isLast = 1;
        F.nodeClass = c.firstClass;
        P.newNodes[1] = nodeItem(100, 0.5, 0.8);
        EXPECT_EQ(c.answer, closeRowEnd(paver.get(), &F, &P, &A, &elements, &nodes));
        // A failing answer of 1 goes together with emptying both lists, while an answer of 0
        // leaves the element and node already there in place.
        EXPECT_EQ(c.listsEmptied, elements.empty());
        EXPECT_EQ(c.listsEmptied, nodes.empty());
        // A sharp last corner is closed by the triangle of its own three loop nodes, without any
        // new node.
        if (c.answer == 0 && c.lastClass == 1)
            expectTriangleIds(A.triangle, 1, 2, 3);
        // The first corner has no new node here, so nothing can fill the third place and its id
        // stays 0. closeRowEnd still answers 0; the failure only appears once the plan is emitted.
        if (c.lastClass == 2 && c.firstClass == 1) {
            // Planned with a missing third node: its emission fails the row.
            EXPECT_EQ(1, A.triangleState);
            expectTriangleIds(A.triangle, 100, 2, 0);
            EXPECT_EQ(1, emitCornerTriangles(&A, &nodes, &elements, 1, paver.get()));
            EXPECT_TRUE(elements.empty());
        }
    }
}

TEST(CloseRowEndTest, RightAngledLastCornerJoinsThePreviousApexToTheFirstCornersApex)
{
    for (int firstClass : {2, 3}) {
        SCOPED_TRACE(firstClass);
        PaverPtr paver = makePaver(straightStartLoop(), 1.0, 106);
        PaveNodeList nodes = loopNodeList(paver.get());
        appendNewNode(paver.get(), nodes, 100, 3.0, 1.0, 2.0);
        // Id 105 is both the last record and the last id handed out, as the next one is 106.
        // Dropping it can therefore give the id back without leaving a gap.
        appendNewNode(paver.get(), nodes, 105, 1.0, 1.0, 1.0);
        // The apex 105 is already used by a finished element and, below, by the previous corner's
        // plan. Both must be relabelled to 100, or they would refer to a record that no longer
        // exists.
        PaveElementList elements{triangleElement(1, 1, 2, 105)};
        PaveCornerRecord F, P, A = cornerAtAngle(90.0);
        A.nodeClass = 2;
        A.isLast = 1;
        F.nodeClass = firstClass;
        // A right-angled first corner has its single new node in slot 1, whereas a wide one keeps
        // its incoming apex in slot 0. The closing step must read the slot that fits the class.
        F.newNodes[firstClass == 2 ? 1 : 0] = nodeItem(100, 3.0, 1.0, 2.0);
        P.newNodes[1] = nodeItem(105, 1.0, 1.0, 1.0);
        P.triangleState = 1;
        setPaveNodeItem(&P.triangle.nodes[0], 105, 0, 0, 0);

        ASSERT_EQ(0, closeRowEnd(paver.get(), &F, &P, &A, &elements, &nodes));
        EXPECT_EQ(100, P.newNodes[1].id);
        EXPECT_EQ(100, P.triangle.nodes[0].id);
        EXPECT_EQ(100, elements[0].nodes[2]);
        ASSERT_EQ(7u, nodes.size()) << "the apex's own record is dropped";
        EXPECT_EQ(100, nodes[6].id);
        // The two apexes meet halfway and their sizes are averaged: u = (3 + 1) / 2 = 2, v stays
        // 1, and the size is (2 + 1) / 2 = 1.5. The first corner's id survives.
        EXPECT_DOUBLE_EQ(2.0, nodes[6].u);
        EXPECT_DOUBLE_EQ(1.0, nodes[6].v);
        EXPECT_DOUBLE_EQ(1.5, nodes[6].size);
        EXPECT_EQ(-1, paver->findNodeIndex(105));
        EXPECT_EQ(105, paver->m_iNextNodeId) << "the dropped node's id is given back";
        EXPECT_EQ(1, A.triangleState);
        expectTriangleIds(A.triangle, 100, 2, 3);
    }
}

// Last corner of class 3 between wide corners: the previous apex lies in the
// given direction from the corner node, the first corner's incoming apex at
// (1, 0).
struct WideEndCase {
    // In degrees, counter-clockwise from the direction of the first corner's apex, so it is also
    // the width of the gap to be filled.
    double previousApexDirection;
    int extraNodes;
    int fans;
};

TEST(CloseRowEndTest, WideLastCornerBetweenWideCornersFillsTheGapWithAFan)
{
    // A gap of 150 degrees is split by one extra node into two fans of 75 degrees each. Gaps of 90
    // and 60 degrees are narrow enough for a single fan triangle without a new node.
    const WideEndCase cases[] = {{150.0, 1, 2}, {90.0, 0, 1}, {60.0, 0, 1}};
    for (const WideEndCase& c : cases) {
        SCOPED_TRACE(c.previousApexDirection);
        PaverPtr paver = makePaver(straightStartLoop(), 1.0, 110);
        PaveNodeList nodes = loopNodeList(paver.get());
        PaveElementList elements;
        PaveCornerRecord F, P, A = cornerAtAngle(180.0);
        A.nodeClass = 3;
        A.isLast = 1;
        // The corner's own next id has to agree with the paver's, because the extra node is
        // numbered 110 and the paver must then stand at 111.
        A.nextNodeId = 110;
        A.nextNode.size = 3.0;  // h = (1 + 3) / 2
        F.nodeClass = 3;
        F.newNodes[0] = nodeItem(100, 1.0, 0.0);
        const double a = c.previousApexDirection * kPi / 180.0;
        P.newNodes[1] = nodeItem(104, std::cos(a), std::sin(a));

        ASSERT_EQ(0, closeRowEnd(paver.get(), &F, &P, &A, &elements, &nodes));
        expectTriangleIds(A.triangle, 100, 2, 3);
        EXPECT_EQ(c.fans, A.fanCount);
        if (c.extraNodes == 1) {
            // The first apex lies in direction 0, so half the angle is the bisector. For 150
            // degrees the extra node sits at 75 degrees and distance h = 2, roughly (0.52, 1.93).
            const double bisector = 0.5 * a;
            EXPECT_EQ(110, A.newNodes[2].id);
            EXPECT_NEAR(2.0 * std::cos(bisector), A.newNodes[2].u, 1e-12);
            EXPECT_NEAR(2.0 * std::sin(bisector), A.newNodes[2].v, 1e-12);
            EXPECT_DOUBLE_EQ(2.0, A.newNodes[2].size);
            EXPECT_EQ(111, paver->m_iNextNodeId);
            EXPECT_EQ(1, A.newNodeCount);
            ASSERT_EQ(7u, nodes.size());
            EXPECT_EQ(110, nodes.back().id);
            // The fans run from the previous apex 104 over the extra node 110 to the first
            // corner's apex 100, all around corner node 2, so neighbouring triangles share an
            // edge.
            expectTriangleIds(A.fan[0], 104, 2, 110);
            expectTriangleIds(A.fan[1], 110, 2, 100);
        } else {
            EXPECT_EQ(110, paver->m_iNextNodeId);
            EXPECT_EQ(6u, nodes.size());
            expectTriangleIds(A.fan[0], 104, 2, 100);
        }
    }
}

TEST(CloseRowEndTest, WideLastCornerWithoutPreviousApexMergesTheLastNodeIntoTheFirstApex)
{
    PaverPtr paver = makePaver(straightStartLoop(), 1.0, 108);
    PaveNodeList nodes = loopNodeList(paver.get());
    appendNewNode(paver.get(), nodes, 100, 1.0, 0.9);
    // With no outgoing apex on the previous corner, this last record takes its place. Its id is
    // just below the next one, so it can be given back after the merge.
    appendNewNode(paver.get(), nodes, 107, 0.9, 1.0);
    PaveElementList elements{triangleElement(1, 1, 2, 107)};
    PaveCornerRecord F, P, A = cornerAtAngle(180.0);
    A.nodeClass = 3;
    A.isLast = 1;
    // Preset to a non-zero count to show that closing the row clears fans left over from earlier
    // planning.
    A.fanCount = 2;
    F.nodeClass = 3;
    F.triangleState = -9999;
    F.newNodes[0] = nodeItem(100, 1.0, 0.9);
    P.fanCount = 1;
    // The previous corner's fan also mentions 107, so the relabelling has to reach planned fans as
    // well as finished elements.
    setPaveNodeItem(&P.fan[0].nodes[2], 107, 0, 0, 0);

    ASSERT_EQ(0, closeRowEnd(paver.get(), &F, &P, &A, &elements, &nodes));
    EXPECT_EQ(0, A.triangleState) << "the first corner makes no triangle";
    EXPECT_EQ(0, A.fanCount);
    EXPECT_EQ(100, elements[0].nodes[2]);
    EXPECT_EQ(100, P.fan[0].nodes[2].id);
    EXPECT_EQ(7u, nodes.size());
    EXPECT_EQ(107, paver->m_iNextNodeId);
}

TEST(CloseRowEndTest, WideLastCornerFailsWhenTheSizeFunctionFails)
{
    PaverPtr paver = makePaver(straightStartLoop(), 1.0, 110);
    paver->setUseSizeFunction(1);
    paver->setSizeFunction(negativeStepSize);
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveElementList elements{triangleElement(1, 1, 2, 6)};
    PaveCornerRecord F, P, A = cornerAtAngle(180.0);
    A.nodeClass = 3;
    A.isLast = 1;
    F.nodeClass = 3;
    F.newNodes[0] = nodeItem(100, 1.0, 0.0);
    // This apex lies about 174 degrees from the first corner's apex, wider than the 150 degrees
    // that needed an extra node above. Closing the gap therefore asks for a step size, gets -1 and
    // fails, emptying both lists.
    P.newNodes[1] = nodeItem(104, -1.0, 0.1);
    EXPECT_EQ(1, closeRowEnd(paver.get(), &F, &P, &A, &elements, &nodes));
    EXPECT_TRUE(elements.empty());
    EXPECT_TRUE(nodes.empty());
}

TEST(CloseRowEndTest, WideLastCornerAfterNarrowerFirstCornersPlansWithoutIdTests)
{
    PaverPtr paver = makePaver(straightStartLoop());
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveElementList elements;
    PaveCornerRecord F, P, A = cornerAtAngle(180.0);
    A.nodeClass = 3;
    A.isLast = 1;
    P.newNodes[1] = nodeItem(104, -1.0, 0.5);

    // A sharp first corner offers no apex, yet the plan is made with id 0 in the third place and
    // the step still answers 0.
    F.nodeClass = 1;
    ASSERT_EQ(0, closeRowEnd(paver.get(), &F, &P, &A, &elements, &nodes));
    expectTriangleIds(A.triangle, 104, 2, 0);

    // For a right-angled first corner the triangle ends at its slot 1 node. The fan starts from
    // the same node as long as slot 0 is empty, and from the slot 0 node once that is set, which
    // the second call shows on the same records.
    F.nodeClass = 2;
    F.newNodes[1] = nodeItem(101, 1.0, 1.0);
    ASSERT_EQ(0, closeRowEnd(paver.get(), &F, &P, &A, &elements, &nodes));
    expectTriangleIds(A.triangle, 104, 2, 101);
    expectTriangleIds(A.fan[0], 101, 2, 3);
    F.newNodes[0] = nodeItem(100, 1.0, 0.5);
    ASSERT_EQ(0, closeRowEnd(paver.get(), &F, &P, &A, &elements, &nodes));
    expectTriangleIds(A.fan[0], 100, 2, 3);
}

// ---- reflex corners ----------------------------------------------------------------

// A counter-clockwise loop with a reflex corner of 250 degrees at node 3,
// (1, 1).
std::vector<LoopPoint> reflexLoop()
{
    // Seen from node index 3, the previous node lies in direction 0 and the next one in direction
    // 110 degrees. The inside of the loop is the rest of the turn, 360 - 110 = 250 degrees.
    const double a = 110.0 * kPi / 180.0;
    return {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1 + std::cos(a), 1 + std::sin(a)}, {0, 2.5}};
}

TEST(ReflexCornerCheckTest, NewNodesOfAReflexCornerMustStayOnTheRowSide)
{
    struct Case {
        const char* name;
        LoopPoint node;
        int slot;
        int answer;
    };
    // The point (1.6, 1.5) lies about 40 degrees up from the corner, inside the 110 degree wedge
    // outside the loop. (2, 1) is on the edge from (3, 1) to (1, 1), and being on the loop counts
    // as a failure too.
    const Case cases[] = {
        {"outgoing apex inside", {0.6, 0.7}, 1, 0},
        {"outgoing apex outside", {1.6, 1.5}, 1, 1},
        {"outgoing apex on the loop", {2.0, 1.0}, 1, 1},
        {"fan node outside", {1.6, 1.5}, 2, 1},
        {"second fan node outside", {1.6, 1.5}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaverPtr paver = makePaver(reflexLoop());
        PaveCornerRecord A = filledCorner(paver.get(), 2, 3, 4);
        classifyPaveCorner(&A);
        ASSERT_NEAR(250.0, A.angle, 1e-9);
        // A valid outgoing apex is set first, so the fan cases can fail only because of the node
        // in their own slot. The slot 1 cases overwrite it.
        A.newNodes[1] = nodeItem(100, 0.6, 0.7);
        A.newNodes[c.slot] = nodeItem(101, c.node.u, c.node.v);
        EXPECT_EQ(c.answer, checkReflexCornerNodes(paver.get(), &A));
        // The rejected nodes are still in the record here, so an answer of 0 can only come from
        // the smaller angle.
        A.angle = 224.0;
        EXPECT_EQ(0, checkReflexCornerNodes(paver.get(), &A)) << "corners below 225 degrees are not checked";
    }
}

TEST(ReflexCornerCheckTest, AroundAHoleTheRowSideIsOutsideTheLoop)
{
    // A clockwise square: its corners are reflex on the row side.
    PaverPtr paver = makePaver({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    PaveCornerRecord A = filledCorner(paver.get(), 0, 1, 2);
    classifyPaveCorner(&A);
    ASSERT_NEAR(270.0, A.angle, 1e-9);
    // This point is diagonally beyond the corner (0, 1), outside the square and so on the row
    // side. The second point is the square's centre, inside the hole, and must be refused.
    A.newNodes[1] = nodeItem(100, -0.5, 1.5);
    EXPECT_EQ(0, checkReflexCornerNodes(paver.get(), &A));
    A.newNodes[1] = nodeItem(100, 0.5, 0.5);
    EXPECT_EQ(1, checkReflexCornerNodes(paver.get(), &A));
}

// ---- snapping and merging ------------------------------------------------------------

// Right angles at nodes 0 and 1; node 2, two ahead of node 0, lies 0.31 from
// the new node of node 0.
std::vector<LoopPoint> snapLoop()
{
    return {{0, 0}, {1, 0}, {1, 0.6}, {0.5, 1.5}, {0, 1}};
}

TEST(SnapToNextNodeTest, RightAngledCornerReusesTheLoopNodeTwoAhead)
{
    struct Case {
        double limit;
        bool previousSharesTheApex;
        bool snapped;
    };
    // The corner's new node is at (0.707, 0.707) and the loop node at (1, 0.6), about 0.31 away:
    // within the limit of 0.5 but beyond 0.3.
    const Case cases[] = {{0.5, false, true}, {0.5, true, true}, {0.3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        PaverPtr paver = makePaver(snapLoop());
        PaveNodeList nodes = loopNodeList(paver.get());
        PaveCornerRecord F, P = filledCorner(paver.get(), 3, 4, 0);
        PaveCornerRecord A = filledCorner(paver.get(), 4, 0, 1);
        PaveCornerRecord D = filledCorner(paver.get(), 0, 1, 2);
        ASSERT_EQ(0, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
        ASSERT_EQ(100, A.newNodes[1].id);
        // When the previous corner's outgoing apex is the very node being replaced, it must follow
        // to the loop node, or the two corners would disagree about their common node.
        if (c.previousSharesTheApex)
            P.newNodes[1] = A.newNodes[1];
        EXPECT_EQ(0, snapToNextNode(paver.get(), &F, &P, &A, &D, &nodes, c.limit));
        EXPECT_EQ(c.snapped ? 3 : 100, A.newNodes[1].id);
        // Snapping gives back id 100, so the next new node reuses it and the ids stay dense.
        EXPECT_EQ(c.snapped ? 100 : 101, paver->m_iNextNodeId);
        EXPECT_EQ(c.snapped ? 0 : 1, A.newNodeCount);
        if (c.snapped) {
            EXPECT_DOUBLE_EQ(0.6, A.newNodes[1].v);
        }
        EXPECT_EQ(c.previousSharesTheApex ? 3 : 0, P.newNodes[1].id);
    }
}

TEST(SnapToNextNodeTest, NothingIsSnappedNearTheRowEndOrWithAFan)
{
    PaverPtr paver = makePaver(snapLoop());
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveCornerRecord F, P = filledCorner(paver.get(), 3, 4, 0);
    PaveCornerRecord A = filledCorner(paver.get(), 4, 0, 1);
    PaveCornerRecord D = filledCorner(paver.get(), 0, 1, 2);
    ASSERT_EQ(0, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
    for (int variant = 0; variant < 3; ++variant) {
        // Each variant starts from fresh copies of the placed corners. The limit of 0.5 would snap
        // them, as the test above shows, so the changed field alone prevents it.
        PaveCornerRecord a = A, d = D;
        if (variant == 0)
            a.newNodes[2] = nodeItem(101, 0.2, 0.2);
        if (variant == 1)
            a.isLast = 1;
        if (variant == 2)
            d.isLast = 1;
        EXPECT_EQ(0, snapToNextNode(paver.get(), &F, &P, &a, &d, &nodes, 0.5));
        EXPECT_EQ(100, a.newNodes[1].id) << variant;
        EXPECT_EQ(101, paver->m_iNextNodeId);
    }
}

TEST(SnapToNextNodeTest, WideCornerMeetsTheIncomingApexWhenItIsNearer)
{
    // Wide corner at (0, 0) on a straight stretch; the previous corner's apex
    // lies just beside this corner's new node.
    PaverPtr paver = makePaver(straightStartLoop(), 1.0, 102);
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveCornerRecord F, P = filledCorner(paver.get(), 4, 5, 0);
    PaveCornerRecord A = filledCorner(paver.get(), 0, 1, 2);
    PaveCornerRecord D = filledCorner(paver.get(), 1, 2, 3);
    A.nodeClass = 3;
    A.newNodeCount = 1;
    A.newNodes[1] = nodeItem(101, 1.5, 0.866);
    // The incoming apex is about 0.12 from this corner's new node, while the loop node two ahead
    // at (2, 0) is 1.0 away. The apex wins, so id 101 is given back and the corner no longer
    // counts a new node of its own.
    P.newNodes[1] = nodeItem(99, 1.4, 0.8);
    EXPECT_EQ(0, snapToNextNode(paver.get(), &F, &P, &A, &D, &nodes, 0.5));
    EXPECT_EQ(99, A.newNodes[1].id);
    EXPECT_EQ(101, paver->m_iNextNodeId);
    EXPECT_EQ(0, A.newNodeCount);
}

TEST(MergeWithIncomingApexTest, ThinTriangleBetweenTheApexesMergesThem)
{
    struct Case {
        LoopPoint previousApex;
        bool merged;
    };
    // The first apex is about 0.3 from the new node at (0.5, 0.866), leaving a sliver between
    // them. The second is 1.0 away and forms an equilateral triangle with the corner node, which
    // is worth keeping.
    const Case cases[] = {{{0.2, 0.9}, true}, {{-0.5, 0.866}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previousApex.u);
        PaverPtr paver = makePaver(straightStartLoop(), 1.0, 102);
        PaveNodeList nodes = loopNodeList(paver.get());
        PaveCornerRecord F, P, A = cornerAtAngle(180.0), D = cornerAtAngle(180.0);
        A.nodeClass = 3;
        D.nodeClass = 3;
        A.newNodeCount = 1;
        A.newNodes[0] = nodeItem(99, c.previousApex.u, c.previousApex.v);
        A.newNodes[1] = nodeItem(101, 0.5, 0.866);
        P.newNodes[1] = nodeItem(99, c.previousApex.u, c.previousApex.v);
        EXPECT_EQ(0, mergeWithIncomingApex(paver.get(), &F, &P, &A, &D, &nodes));
        EXPECT_EQ(c.merged ? 99 : 101, A.newNodes[1].id);
        // After a merge both apexes are one node, so no triangle is left between them: the
        // incoming slot is cleared and the fan count drops from 0 to -1.
        EXPECT_EQ(c.merged ? 0 : 99, A.newNodes[0].id);
        EXPECT_EQ(c.merged ? -1 : 0, A.fanCount);
        EXPECT_EQ(c.merged ? 101 : 102, paver->m_iNextNodeId);

        // Never at the first corner or at a right-angled one.
        PaveCornerRecord first = A, square = A;
        first.isFirst = 1;
        square.nodeClass = 2;
        // Slot 1 is set back to 101 for each copy, since in the merged case the copies were taken
        // after it had become 99.
        for (PaveCornerRecord* r : {&first, &square}) {
            r->newNodes[1] = nodeItem(101, 0.5, 0.866);
            EXPECT_EQ(0, mergeWithIncomingApex(paver.get(), &F, &P, r, &D, &nodes));
            EXPECT_EQ(101, r->newNodes[1].id);
        }
    }
}

TEST(MergeWithIncomingApexTest, BeforeTheLastCornerTheApexMeetsTheFirstCornersApexHalfway)
{
    struct Case {
        int firstClass;
        LoopPoint firstApex;
        bool present;
        bool merged;
    };
    // An apex at (1.0, 0.9) is about 0.5 from this corner's new node and merges with it, while
    // (1.5, 0.866) is 1.0 away and does not. In the last case the record is in the node list but
    // not in the first corner, so there is nothing to merge with.
    const Case cases[] = {{2, {1.0, 0.9}, true, true},
                          {3, {1.0, 0.9}, true, true},
                          {2, {1.5, 0.866}, true, false},
                          {3, {1.0, 0.9}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstClass);
        PaverPtr paver = makePaver(straightStartLoop(), 1.0, 102);
        PaveNodeList nodes = loopNodeList(paver.get());
        appendNewNode(paver.get(), nodes, 100, c.firstApex.u, c.firstApex.v, 2.0);
        PaveCornerRecord F, P, A = cornerAtAngle(180.0), D;
        A.nodeClass = 3;
        A.newNodeCount = 1;
        A.newNodes[1] = nodeItem(101, 0.5, 0.866, 1.0);
        D.nodeClass = 3;
        D.isLast = 1;
        P.newNodes[1] = nodeItem(99, -0.5, 0.866);
        F.nodeClass = c.firstClass;
        F.node = nodeItem(4, 2.0, 0.0);
        if (c.present)
            F.newNodes[c.firstClass == 2 ? 1 : 0] = nodeItem(100, c.firstApex.u, c.firstApex.v, 2.0);
        EXPECT_EQ(0, mergeWithIncomingApex(paver.get(), &F, &P, &A, &D, &nodes));
        if (c.merged) {
            // The meeting point is (0.75, 0.883) with size (1 + 2) / 2 = 1.5. The record in the
            // node list has to move along with the corner's copy, because the elements refer to
            // the node by id.
            const double mu = 0.5 * (c.firstApex.u + 0.5), mv = 0.5 * (c.firstApex.v + 0.866);
            EXPECT_EQ(100, A.newNodes[1].id);
            EXPECT_DOUBLE_EQ(mu, A.newNodes[1].u);
            EXPECT_DOUBLE_EQ(mv, A.newNodes[1].v);
            EXPECT_DOUBLE_EQ(1.5, A.newNodes[1].size);
            EXPECT_DOUBLE_EQ(mu, nodes[6].u);
            EXPECT_DOUBLE_EQ(mv, nodes[6].v);
            EXPECT_DOUBLE_EQ(1.5, nodes[6].size);
            EXPECT_EQ(0, A.newNodeCount);
            EXPECT_EQ(101, paver->m_iNextNodeId);
        } else {
            EXPECT_EQ(101, A.newNodes[1].id);
            EXPECT_DOUBLE_EQ(c.firstApex.u, nodes[6].u);
            EXPECT_EQ(102, paver->m_iNextNodeId);
        }
    }
}

// ---- finishing the previous corner -------------------------------------------------

TEST(FinishPreviousCornerTest, SharpPreviousCornerIsCutOff)
{
    for (int first : {0, 1}) {
        SCOPED_TRACE(first);
        PaverPtr paver = makePaver(straightStartLoop());
        PaveNodeList nodes = loopNodeList(paver.get());
        PaveElementList elements;
        PaveCornerRecord F, P = cornerAtAngle(40.0), A = cornerAtAngle(180.0), D = cornerAtAngle(180.0);
        P.nodeClass = 1;
        P.isFirst = first;
        P.newNodes[1] = nodeItem(105, 0.5, 0.2);
        A.nodeClass = 3;
        ASSERT_EQ(0, finishPreviousCorner(paver.get(), &F, &P, &A, &D, &elements, &nodes));
        EXPECT_EQ(1, P.triangleState);
        expectTriangleIds(P.triangle, 1, 2, 3);
        // With node 2 cut off, the edge from 1 to 3 takes its place, and node 1 becomes the
        // incoming apex of the next corner.
        EXPECT_EQ(1, A.newNodes[0].id);
        // Except at the first corner, a fan triangle also fills the space between the previous
        // apex 105 and the new edge from 1 to 3.
        EXPECT_EQ(first ? 0 : 1, P.fanCount);
        if (!first) {
            expectTriangleIds(P.fan[0], 105, 1, 3);
        }
    }
}

TEST(FinishPreviousCornerTest, RightAngledCornerRegistersItsApexAndPlansItsTriangle)
{
    PaverPtr paver = makePaver({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveElementList elements;
    PaveCornerRecord F, P = filledCorner(paver.get(), 2, 3, 0);
    PaveCornerRecord A = filledCorner(paver.get(), 3, 0, 1);
    PaveCornerRecord D = filledCorner(paver.get(), 0, 1, 2);
    ASSERT_EQ(0, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
    // Shifts the corners on by one as a row does: the corner just placed becomes the previous one,
    // and the corner after it is placed next. The first corner keeps its own copy of the placed
    // record.
    F = A;
    PaveCornerRecord P2 = A;
    PaveCornerRecord A2 = filledCorner(paver.get(), 0, 1, 2);
    PaveCornerRecord D2 = filledCorner(paver.get(), 1, 2, 3);
    ASSERT_EQ(0, placeCornerNodes(paver.get(), &F, &P2, &A2, &D2, &nodes));
    ASSERT_EQ(0, finishPreviousCorner(paver.get(), &F, &P2, &A2, &D2, &elements, &nodes));
    ASSERT_EQ(5u, nodes.size());
    // Placing a corner only reserves the id; the record enters the node list when the corner is
    // finished as the previous one.
    EXPECT_EQ(100, nodes[4].id);
    EXPECT_EQ(0, nodes[4].tag);
    EXPECT_NEAR(1.0 / std::sqrt(2.0), nodes[4].u, 1e-12);
    EXPECT_EQ(100, A2.newNodes[0].id);
    EXPECT_EQ(1, P2.triangleState);
    expectTriangleIds(P2.triangle, 100, 1, 2);
    // Finishing a corner only plans its triangle, so no element exists yet.
    EXPECT_TRUE(elements.empty());
}

TEST(FinishPreviousCornerTest, WideFirstCornerRegistersBothApexesAndPlansTriangleAndFan)
{
    PaverPtr paver = makePaver(straightStartLoop());
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveElementList elements;
    PaveCornerRecord F, P = filledCorner(paver.get(), 4, 5, 0);
    PaveCornerRecord A = filledCorner(paver.get(), 5, 0, 1);
    PaveCornerRecord D = filledCorner(paver.get(), 0, 1, 2);
    ASSERT_EQ(0, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
    // A flat first corner has no earlier apex to share, so it makes two nodes: 100 on the incoming
    // side and 101 on the outgoing side.
    ASSERT_EQ(2, A.newNodeCount);
    F = A;
    PaveCornerRecord P2 = A;
    PaveCornerRecord A2 = filledCorner(paver.get(), 0, 1, 2);
    PaveCornerRecord D2 = filledCorner(paver.get(), 1, 2, 3);
    ASSERT_EQ(0, placeCornerNodes(paver.get(), &F, &P2, &A2, &D2, &nodes));
    EXPECT_EQ(102, A2.newNodes[1].id);
    ASSERT_EQ(0, finishPreviousCorner(paver.get(), &F, &P2, &A2, &D2, &elements, &nodes));
    // Only the previous corner's two nodes are registered. Node 102 belongs to the current corner
    // and is still pending, although the next id already stands at 103.
    ASSERT_EQ(8u, nodes.size());
    EXPECT_EQ(100, nodes[6].id);
    EXPECT_EQ(101, nodes[7].id);
    EXPECT_EQ(101, A2.newNodes[0].id);
    expectTriangleIds(P2.triangle, 101, 1, 2);
    EXPECT_EQ(1, P2.fanCount);
    expectTriangleIds(P2.fan[0], 100, 1, 101);
    EXPECT_EQ(103, paver->m_iNextNodeId);
}

TEST(FinishPreviousCornerTest, FanNodeInsideAMadeTriangleBecomesTheApex)
{
    PaverPtr paver = makePaver(straightStartLoop(), 1.0, 103);
    PaveNodeList nodes = loopNodeList(paver.get());
    appendNewNode(paver.get(), nodes, 100, 0.5, 0.866);
    PaveElementList elements{triangleElement(1, 1, 2, 100)};
    PaveCornerRecord F, P = filledCorner(paver.get(), 0, 1, 2);
    P.nodeClass = 3;
    // Counts only nodes 101 and 102, as the incoming apex 100 is already in the node list.
    P.newNodeCount = 2;
    P.newNodes[0] = nodeItem(100, 0.5, 0.866);
    // This fan node lies inside the finished triangle (0, 0), (1, 0), (0.5, 0.866), so keeping it
    // would make triangles overlap.
    P.newNodes[2] = nodeItem(101, 0.5, 0.3);
    P.newNodes[1] = nodeItem(102, 1.5, 0.866);
    P.nextNodeId = 103;
    PaveCornerRecord A = filledCorner(paver.get(), 1, 2, 3);
    PaveCornerRecord D = filledCorner(paver.get(), 2, 3, 4);
    classifyPaveCorner(&A);
    classifyPaveCorner(&D);

    ASSERT_EQ(0, finishPreviousCorner(paver.get(), &F, &P, &A, &D, &elements, &nodes));
    // Dropping the fan node frees id 101, and the outgoing apex moves down to it from 102. The
    // next id falls to 102 and no gap is left.
    EXPECT_EQ(101, P.newNodes[1].id);
    EXPECT_DOUBLE_EQ(1.5, P.newNodes[1].u) << "the apex keeps its own position";
    EXPECT_EQ(0, P.newNodes[2].id);
    EXPECT_EQ(1, P.newNodeCount);
    EXPECT_EQ(102, paver->m_iNextNodeId);
    // This corner ends up with the previous corner's apex as its own, so it uses no new id.
    EXPECT_EQ(101, A.newNodes[1].id) << "the right-angled corner was placed again";
    ASSERT_EQ(8u, nodes.size());
    EXPECT_EQ(101, nodes.back().id);
    EXPECT_DOUBLE_EQ(1.5, nodes.back().u);
    expectTriangleIds(P.triangle, 101, 2, 3);
    EXPECT_EQ(1, P.fanCount);
    expectTriangleIds(P.fan[0], 100, 2, 101);
    EXPECT_EQ(101, A.newNodes[0].id);
}

TEST(FinishPreviousCornerTest, FailuresEmptyTheNodeList)
{
    struct Case {
        const char* name;
        int previousClass;
        bool sizeFunctionFails;
    };
    const Case cases[] = {{"unusable previous corner", 6, false}, {"size function fails", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaverPtr paver = makePaver(straightStartLoop());
        if (c.sizeFunctionFails)
            paver->setSizeFunction(negativeStepSize);
        PaveNodeList nodes = loopNodeList(paver.get());
        PaveElementList elements;
        PaveCornerRecord F, P = cornerAtAngle(90.0), A = filledCorner(paver.get(), 1, 2, 3), D;
        P.nodeClass = c.previousClass;
        P.newNodeCount = 1;
        P.newNodes[1] = nodeItem(100, 0.5, 0.5);
        A.nodeClass = 3;
        EXPECT_EQ(1, finishPreviousCorner(paver.get(), &F, &P, &A, &D, &elements, &nodes));
        EXPECT_TRUE(nodes.empty());
        // The paver's lookup is cleared along with the list, so even loop node 1 can no longer be
        // found.
        EXPECT_EQ(-1, paver->findNodeIndex(1));
    }
}

TEST(FinishPreviousCornerTest, NothingIsDoneBeforeASharpCorner)
{
    PaverPtr paver = makePaver(straightStartLoop());
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveElementList elements;
    PaveCornerRecord F, P = cornerAtAngle(180.0), A = cornerAtAngle(40.0), D;
    // Class 6 on the previous corner fails in the test above. The answer of 0 here shows that the
    // sharp current corner is checked first, even when no first corner is passed.
    P.nodeClass = 6;
    A.nodeClass = 1;
    A.isLast = 1;
    EXPECT_EQ(0, finishPreviousCorner(paver.get(), &F, &P, &A, &D, &elements, &nodes));
    EXPECT_EQ(6u, nodes.size());
    EXPECT_EQ(0, finishPreviousCorner(paver.get(), nullptr, &P, &A, &D, &elements, &nodes));
}

// ---- recent triangles and node reuse ---------------------------------------------

TEST(PointInRecentTrianglesTest, FindsTheTrianglesOfTheRowRunFromItsEnd)
{
    PaverPtr paver = makePaver(straightStartLoop());
    PaveNodeList nodes = loopNodeList(paver.get());
    appendNewNode(paver.get(), nodes, 100, 0.5, 1.0);
    appendNewNode(paver.get(), nodes, 101, 1.5, 1.0);
    // The quadrilateral marks where the search from the end stops, hiding the triangle in front of
    // it. The point (-0.5, 0.5) lies in that triangle but must still answer 0.
    MeshElement2D quad = triangleElement(2, 6, 1, 100);
    quad.nodeCount = 4;
    quad.nodes[3] = 5;
    PaveElementList elements{triangleElement(1, 6, 1, 5), quad, triangleElement(3, 1, 2, 100),
                             triangleElement(4, 2, 3, 101), triangleElement(5, 2, 3, 999)};
    PaveCornerRecord F;
    // Makes node 101 the first corner's apex, which turns the answer from 1 to 2 for a triangle
    // that uses it.
    F.newNodes[1] = nodeItem(101, 1.5, 1.0);
    struct Case {
        LoopPoint point;
        int answer;
    };
    const Case cases[] = {
        {{0.5, 0.3}, 1},   // in the triangle (1, 2, 100)
        {{1.6, 0.3}, 2},   // in the triangle using the first corner's apex
        {{0.5, 0.0}, 1},   // on a triangle's edge
        {{-0.5, 0.5}, 0},  // only in triangles behind the quadrilateral
        {{3.0, 3.0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.u);
        const double point[2] = {c.point.u, c.point.v};
        EXPECT_EQ(c.answer, pointInRecentTriangles(point, 0.01, paver.get(), &F, &nodes, &elements));
    }
}

TEST(ReuseLastNewNodeTest, PreviousApexBecomesTheLastNewNodeAndTheCornerIsPlacedAgain)
{
    PaverPtr paver = makePaver(straightStartLoop(), 1.0, 106);
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveCornerRecord F, P = filledCorner(paver.get(), 5, 0, 1);
    P.nodeClass = 2;
    P.newNodeCount = 1;
    P.newNodes[1] = nodeItem(105, 0.5, 0.5);
    P.triangleState = 1;
    // The planned triangle already carries the apex 105 and must be relabelled when the apex is
    // replaced.
    setPaveNodeItem(&P.triangle.nodes[0], 105, 0, 0, 0);
    PaveCornerRecord A = filledCorner(paver.get(), 0, 1, 2);
    PaveCornerRecord D = filledCorner(paver.get(), 1, 2, 3);

    // Without a new node record the loop's nodes are never taken.
    EXPECT_EQ(0, reuseLastNewNode(paver.get(), &F, &P, &A, &D, &nodes));
    EXPECT_EQ(105, P.newNodes[1].id);
    EXPECT_EQ(106, paver->m_iNextNodeId);

    appendNewNode(paver.get(), nodes, 103, 0.4, 0.7, 0.9);
    EXPECT_EQ(0, reuseLastNewNode(paver.get(), &F, &P, &A, &D, &nodes));
    EXPECT_EQ(103, P.newNodes[1].id);
    EXPECT_DOUBLE_EQ(0.9, P.newNodes[1].size);
    EXPECT_EQ(103, P.triangle.nodes[0].id);
    EXPECT_EQ(0, P.newNodeCount);
    // Numbering resumes right after the reused node: the corner placed again takes 104, which
    // leaves the paver at 105.
    EXPECT_EQ(104, P.nextNodeId);
    // A (flat) was placed again from id 104.
    EXPECT_EQ(3, A.nodeClass);
    EXPECT_EQ(104, A.newNodes[1].id);
    EXPECT_EQ(105, paver->m_iNextNodeId);
}

// ---- relabelling -------------------------------------------------------------------

TEST(CornerRelabelTest, IdsAreReplacedInPlansAndElementsWithinTheirNodeCount)
{
    PaveCornerRecord record;
    setPaveNodeItem(&record.triangle.nodes[1], 7, 0, 0, 0);
    setPaveNodeItem(&record.fan[2].nodes[0], 7, 0, 0, 0);
    MeshElement2D tail = triangleElement(2, 1, 2, 3);
    // The element has only three nodes, so its fourth entry is not part of it and must keep the 7.
    tail.nodes[3] = 7;  // beyond the node count
    PaveElementList elements{triangleElement(1, 7, 8, 9), tail};

    // Id 0 stands for a missing node, so relabelling to it would cut triangles off from their
    // nodes.
    replaceCornerNodeId(&elements, &record, 7, 0);
    replaceCornerNodeId(&elements, &record, -7, 12);
    EXPECT_EQ(7, record.triangle.nodes[1].id) << "non-positive ids relabel nothing";

    replaceCornerNodeId(&elements, &record, 7, 12);
    EXPECT_EQ(12, record.triangle.nodes[1].id);
    EXPECT_EQ(12, record.fan[2].nodes[0].id);
    EXPECT_EQ(12, elements[0].nodes[0]);
    EXPECT_EQ(7, elements[1].nodes[3]);

    // An apex is replaced only by a present node, and relabelled with it.
    setIncomingApex(&elements, &record, nodeItem(0, 5.0, 5.0));
    EXPECT_EQ(0, record.newNodes[0].id);
    // Slot 1 now holds 12, the id used in the plan and in the first element, so setting a new
    // outgoing apex has an old id to replace in both.
    record.newNodes[1] = nodeItem(12, 1.0, 1.0);
    setOutgoingApex(&elements, &record, nodeItem(20, 2.0, 2.0));
    EXPECT_EQ(20, record.newNodes[1].id);
    EXPECT_EQ(20, record.triangle.nodes[1].id);
    EXPECT_EQ(20, elements[0].nodes[0]);
    // Without an element list only the record's own plans are relabelled, and the element keeps
    // 20.
    setOutgoingApex(nullptr, &record, nodeItem(21, 2.0, 2.0));
    EXPECT_EQ(21, record.triangle.nodes[1].id);
    EXPECT_EQ(20, elements[0].nodes[0]);
}

TEST(AdoptFirstApexTest, FirstCornerTakesTheSecondCornersApexBetweenRightAngles)
{
    for (int nextClass : {2, 3}) {
        SCOPED_TRACE(nextClass);
        PaveCornerRecord F, P, A, D;
        F.newNodes[0] = nodeItem(100, 0, 0);
        F.newNodes[1] = nodeItem(101, 0, 0);
        F.fanCount = 1;
        // The first corner's old apex 100 appears in its own fan and in a finished element, so
        // both have to change together with slot 0.
        setPaveNodeItem(&F.fan[0].nodes[0], 100, 0, 0, 0);
        P.newNodes[1] = nodeItem(104, 1, 1);
        P.nodeClass = 2;
        A.nodeClass = 2;
        D.nodeClass = nextClass;
        PaveElementList elements{triangleElement(1, 100, 2, 3)};
        adoptFirstApex(&elements, &F, &P, &A, &D);
        // The apex is adopted only when the next corner is right-angled like the two before it;
        // before a wide one the first corner keeps 100.
        const int expected = nextClass == 2 ? 104 : 100;
        EXPECT_EQ(expected, F.newNodes[0].id);
        EXPECT_EQ(expected, F.fan[0].nodes[0].id);
        EXPECT_EQ(expected, elements[0].nodes[0]);
    }
}

}  // namespace
