// Corner records of a triangle row: filling from the loop, copying,
// classification by angle and the placement of a corner's new nodes.
#include "TriangleCornersFixtures.h"

namespace {

using namespace tricorner;

// Size function that answers 0.5 everywhere, unlike the loop sizes of 1, so its influence on a
// placed node can be measured.
double constantHalf(double, double, double, double)
{
    return 0.5;
}

// A negative size is not usable, so this drives the failure paths of the placement and fan code.
double negativeSize(double, double, double, double)
{
    return -1.0;
}

// A loop whose node 0 lies on a straight stretch and whose node 5 is a
// right-angled corner (counter-clockwise).
std::vector<LoopPoint> flatStartLoop()
{
    // Ids are index plus one, as the fill test shows. Node 0 lies between (-1, 0) and (1, 0), an
    // angle of 180 degrees; node 5 at (-1, 0) turns 90 degrees from (-1, 2) to (0, 0).
    return {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {-1, 2}, {-1, 0}};
}

// The item lies at the distance from the origin in the direction (degrees).
void expectAtDirection(const PaveNodeItem& item, double degrees, double distance)
{
    // Directions count counter-clockwise from the u axis, along which the corner helpers put the
    // next node.
    const double a = degrees * kPi / 180.0;
    EXPECT_NEAR(distance * std::cos(a), item.u, 1e-9);
    EXPECT_NEAR(distance * std::sin(a), item.v, 1e-9);
}

TEST(PaveCornerClassTest, AnglesFallIntoTheirClasses)
{
    struct Case {
        double angle;
        int nodeClass;
        int boundary;
    };
    // Lower limits belong to the upper class at 70 (69.5 is class 1, 70 is class 2), but 135 still
    // belongs to class 2. The returned number is not the class limit: class 2 ends at 135 degrees
    // yet returns 225. An angle of 0 gives class 6 and 0.
    const Case cases[] = {{0.0, 6, 0},     {30.0, 1, 70},   {69.5, 1, 70},   {70.0, 2, 225},
                          {135.0, 2, 225}, {135.5, 3, 360}, {180.0, 3, 360}, {250.0, 3, 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        PaveCornerRecord record = cornerAtAngle(c.angle);
        EXPECT_EQ(c.boundary, classifyPaveCorner(&record));
        EXPECT_EQ(c.nodeClass, record.nodeClass);
        EXPECT_NEAR(c.angle, record.angle, 1e-9);
    }
}

TEST(PaveCornerFillTest, FillReadsTheLoopAndMarksItsEnds)
{
    // All nodes get size 0.75 and the paver's next free node id is 40; both must turn up in the
    // filled records.
    PaverPtr paver = makePaver(flatStartLoop(), 0.75, 40);
    // The arguments are the loop indices of the previous, own and next node. Index 0 marks the
    // first corner and index 5, the end of this loop of six, the last.
    PaveCornerRecord first = filledCorner(paver.get(), 5, 0, 1);
    EXPECT_EQ(1, first.isFirst);
    EXPECT_EQ(0, first.isLast);
    EXPECT_EQ(6, first.prevNode.id);
    EXPECT_EQ(1, first.node.id);
    EXPECT_EQ(2, first.nextNode.id);
    EXPECT_DOUBLE_EQ(-1.0, first.prevNode.u);
    EXPECT_DOUBLE_EQ(0.75, first.node.size);
    // Filling does not classify: 6 is the class of a corner not yet judged, and also the one that
    // an unusable angle gets.
    EXPECT_EQ(6, first.nodeClass);
    // The record takes over the paver's next free id at the time it is filled.
    EXPECT_EQ(40, first.nextNodeId);

    PaveCornerRecord last = filledCorner(paver.get(), 4, 5, 0);
    EXPECT_EQ(0, last.isFirst);
    EXPECT_EQ(1, last.isLast);
    PaveCornerRecord middle = filledCorner(paver.get(), 1, 2, 3);
    // A sum of 0 covers both flags at once.
    EXPECT_EQ(0, middle.isFirst + middle.isLast);

    // Indices outside the loop are taken cyclically, never read past it.
    PaveCornerRecord wrapped = filledCorner(paver.get(), -1, 6, 13);
    EXPECT_EQ(5, wrapped.prevIndex);
    EXPECT_EQ(0, wrapped.index);
    EXPECT_EQ(1, wrapped.nextIndex);
    EXPECT_EQ(1, wrapped.isFirst);

    PaveCornerRecord none;
    // Without a paver both calls answer 1 instead of reading a loop.
    EXPECT_EQ(1, fillPaveCorner(0, 1, 2, nullptr, &none));
    EXPECT_EQ(1, refillPaveCorner(nullptr, &none));
}

TEST(PaveCornerFillTest, FillClearsPlansAndRefillKeepsOnlyNodePositions)
{
    PaverPtr paver = makePaver(flatStartLoop());
    PaveCornerRecord record = filledCorner(paver.get(), 0, 1, 2);
    // Every kind of plan is made dirty first: class, new nodes, triangle and fan. The entries with
    // index 1 show that clearing does not stop at the first one.
    record.nodeClass = 3;
    record.newNodeCount = 2;
    record.newNodes[1] = nodeItem(120, 4.0, 5.0, 0.5);
    record.triangleState = 1;
    record.triangle.nodes[0].id = 9;
    record.fanCount = 2;
    record.fan[1].nodes[2].id = 8;

    // Changed after the first fill, so the 130 found below proves that refilling reads the paver
    // again.
    paver->m_iNextNodeId = 130;
    ASSERT_EQ(0, refillPaveCorner(paver.get(), &record));
    EXPECT_EQ(6, record.nodeClass);
    EXPECT_EQ(0, record.newNodeCount);
    EXPECT_EQ(0, record.newNodes[1].id);
    // The position outlives the refill while the id is 0. A node counts as present by its id, so u
    // and v alone must not be taken for a placed node.
    EXPECT_DOUBLE_EQ(4.0, record.newNodes[1].u);
    EXPECT_EQ(0, record.triangleState);
    EXPECT_EQ(0, record.triangle.nodes[0].id);
    EXPECT_EQ(0, record.fanCount);
    EXPECT_EQ(0, record.fan[1].nodes[2].id);
    EXPECT_EQ(130, record.nextNodeId);
    // Refilling uses the loop index already in the record, which is why it is given no indices.
    EXPECT_EQ(1, record.index);

    record.newNodes[1] = nodeItem(120, 4.0, 5.0);
    ASSERT_EQ(0, fillPaveCorner(0, 1, 2, paver.get(), &record));
    // A full fill, unlike a refill, wipes the old position too.
    EXPECT_DOUBLE_EQ(0.0, record.newNodes[1].u);
}

TEST(PaveCornerFillTest, CopyTakesPresentNodesAndCountedPlansOnly)
{
    PaveCornerRecord source = cornerAtAngle(180.0);
    source.prevIndex = 3;
    source.index = 4;
    source.nextIndex = 5;
    source.nodeClass = 3;
    source.angle = 180.0;
    source.isLast = 1;
    source.newNodeCount = 1;
    source.newNodes[1] = nodeItem(101, 1.0, 2.0);
    // The triangle below has a node id, but the state -1 says that none is planned. The state
    // itself is copied, the triangle is not.
    source.triangleState = -1;
    source.triangle.nodes[0].id = 55;
    // With a count of 1 only fan[0] belongs to the plan; the 77 in fan[1] is a leftover that must
    // not reach the target.
    source.fanCount = 1;
    source.fan[0].nodes[1].id = 66;
    source.fan[1].nodes[1].id = 77;
    source.nextNodeId = 102;

    PaveCornerRecord target;
    // The target starts with nodes of its own, to tell an entry that is overwritten from one that
    // is left alone.
    target.newNodes[0] = nodeItem(90, 9.0, 9.0);
    target.newNodes[1] = nodeItem(91, 9.0, 9.0);
    target.triangle.nodes[0].id = 44;
    copyPaveCornerState(&target, &source);
    EXPECT_EQ(4, target.index);
    EXPECT_EQ(3, target.nodeClass);
    EXPECT_EQ(1, target.isLast);
    EXPECT_EQ(2, target.node.id);
    EXPECT_EQ(90, target.newNodes[0].id) << "an absent source node leaves the target's";
    EXPECT_EQ(101, target.newNodes[1].id);
    EXPECT_EQ(-1, target.triangleState);
    EXPECT_EQ(44, target.triangle.nodes[0].id) << "a triangle not planned is not copied";
    EXPECT_EQ(1, target.fanCount);
    EXPECT_EQ(66, target.fan[0].nodes[1].id);
    EXPECT_EQ(0, target.fan[1].nodes[1].id);
    EXPECT_EQ(102, target.nextNodeId);
}

TEST(PaveCornerPlacementTest, LastCornerPlacesNothing)
{
    PaverPtr paver = makePaver(flatStartLoop());
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveCornerRecord F = filledCorner(paver.get(), 5, 0, 1);
    PaveCornerRecord P = filledCorner(paver.get(), 3, 4, 5);
    PaveCornerRecord A = filledCorner(paver.get(), 4, 5, 0);
    PaveCornerRecord D = filledCorner(paver.get(), 5, 0, 1);
    // The corner at index 5 is the last of the loop. It is still classified, as its 90 degrees put
    // it into class 2, but no node is made and the next id stays at 100.
    EXPECT_EQ(0, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
    EXPECT_EQ(2, A.nodeClass);
    EXPECT_EQ(0, A.newNodeCount);
    EXPECT_EQ(0, A.newNodes[1].id);
    EXPECT_EQ(100, paver->m_iNextNodeId);
}

TEST(PaveCornerPlacementTest, RightAngledFirstCornerGetsOneNodeOnItsBisector)
{
    // Node sizes 1, 1 and 3: d = 1 x 1 / 2 + 1 x 3 / 4 = 1.25.
    PaverPtr paver = makePaver({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    // Changes the size at the next node of corner 0, so the distance and the size of the new node
    // show how neighbouring sizes are weighed.
    paver->m_W[1] = 3.0;
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveCornerRecord F, P = filledCorner(paver.get(), 2, 3, 0);
    PaveCornerRecord A = filledCorner(paver.get(), 3, 0, 1);
    PaveCornerRecord D = filledCorner(paver.get(), 0, 1, 2);
    ASSERT_EQ(0, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
    EXPECT_EQ(2, P.nodeClass) << "the previous corner is classified at the first corner";
    EXPECT_EQ(2, A.nodeClass);
    EXPECT_EQ(1, A.newNodeCount);
    EXPECT_EQ(100, A.newNodes[1].id);
    // The bisector of this right angle runs at 45 degrees, so both coordinates are 1.25 / sqrt(2),
    // about 0.884.
    EXPECT_NEAR(1.25 / std::sqrt(2.0), A.newNodes[1].u, 1e-12);
    EXPECT_NEAR(1.25 / std::sqrt(2.0), A.newNodes[1].v, 1e-12);
    // The new node's size is (1 + 3) / 2 = 2, a plain mean, unlike its distance of 1.25.
    EXPECT_DOUBLE_EQ(2.0, A.newNodes[1].size);
    EXPECT_EQ(101, A.nextNodeId);
    EXPECT_EQ(101, paver->m_iNextNodeId);

    // The next right-angled corner shares that node and places none.
    PaveCornerRecord P2 = filledCorner(paver.get(), 3, 0, 1);
    // State passes along the row by copying: the finished corner becomes the previous corner of
    // the next one, bringing its newNodes[1] with it.
    copyPaveCornerState(&P2, &A);
    PaveCornerRecord A2 = filledCorner(paver.get(), 0, 1, 2);
    PaveCornerRecord D2 = filledCorner(paver.get(), 1, 2, 3);
    ASSERT_EQ(0, placeCornerNodes(paver.get(), &A, &P2, &A2, &D2, &nodes));
    // A shared node fills newNodes[1] without being counted. newNodeCount covers just the nodes a
    // corner made itself, so the next id stays at 101.
    EXPECT_EQ(0, A2.newNodeCount);
    EXPECT_EQ(100, A2.newNodes[1].id);
    EXPECT_EQ(101, paver->m_iNextNodeId);
}

TEST(PaveCornerPlacementTest, RightAngledCornerBeforeASharpOneFails)
{
    PaveCornerRecord P = cornerAtAngle(180.0), A = cornerAtAngle(90.0), D = cornerAtAngle(40.0);
    PaverPtr paver = makePaver(flatStartLoop());
    PaveNodeList nodes = loopNodeList(paver.get());
    // The classes are set by hand because placeEndCornerNode is called directly, without the
    // classification in placeCornerNodes.
    P.nodeClass = 3;
    A.nodeClass = 2;
    D.nodeClass = 1;
    EXPECT_EQ(1, placeEndCornerNode(paver.get(), nullptr, &P, &A, &D, &nodes));
}

TEST(PaveCornerPlacementTest, SizeFunctionMovesTheNodeAndItsFailureFailsTheCorner)
{
    PaverPtr paver = makePaver({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    // The function is installed and switched on separately; the test sets both before placing a
    // node.
    paver->setUseSizeFunction(1);
    paver->setSizeFunction(constantHalf);
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveCornerRecord F, P = filledCorner(paver.get(), 2, 3, 0);
    PaveCornerRecord A = filledCorner(paver.get(), 3, 0, 1);
    PaveCornerRecord D = filledCorner(paver.get(), 0, 1, 2);
    ASSERT_EQ(0, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
    // The node lies 0.5 from the corner, the distance the size function gives, again along the 45
    // degree bisector.
    EXPECT_NEAR(0.5 / std::sqrt(2.0), A.newNodes[1].u, 1e-12);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), A.newNodes[1].v, 1e-12);
    // The size is not the function's 0.5 but sqrt(1 x 0.5), about 0.707, between that value and
    // the loop size of 1.
    EXPECT_NEAR(std::sqrt(0.5), A.newNodes[1].size, 1e-12);

    paver->setSizeFunction(negativeSize);
    // Refilled so that the plan of the successful placement cannot hide the failure.
    A = filledCorner(paver.get(), 3, 0, 1);
    EXPECT_EQ(1, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
}

TEST(PaveCornerPlacementTest, UnusableCornerFails)
{
    // Nodes 1 and 2 coincide, so the edge leading into corner 2 has no length and no angle can be
    // formed there. The corner ends in class 6 and the placement answers 1.
    PaverPtr paver = makePaver({{0, 0}, {1, 0}, {1, 0}, {0, 1}});
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveCornerRecord F, P = filledCorner(paver.get(), 0, 1, 2);
    PaveCornerRecord A = filledCorner(paver.get(), 1, 2, 3);
    PaveCornerRecord D = filledCorner(paver.get(), 2, 3, 0);
    EXPECT_EQ(1, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
    EXPECT_EQ(6, A.nodeClass);
}

TEST(PaveCornerPlacementTest, SharpCornerTakesTheLastNewNodeAndGivesBackThePrevious)
{
    // The angle at (4, 0) is about 14 degrees, which makes corner 1 sharp. The next free id starts
    // at 103, as if 100 to 102 had been given out.
    PaverPtr paver = makePaver({{0, 0}, {4, 0}, {0, 1}}, 1.0, 103);
    PaveNodeList nodes = loopNodeList(paver.get());
    // The size 0.8 differs from the loop's 1, which shows that the corner reads this node from the
    // list.
    appendNewNode(paver.get(), nodes, 100, 0.5, 0.5, 0.8);
    PaveCornerRecord F, P = filledCorner(paver.get(), 0, 0, 1);
    P.nodeClass = 3;
    // The previous corner claims two new nodes. Giving them back takes the next id from 103 to
    // 101, and 100 is then the latest node in use, the one the sharp corner takes over.
    P.newNodeCount = 2;
    PaveCornerRecord A = filledCorner(paver.get(), 0, 1, 2);
    PaveCornerRecord D = filledCorner(paver.get(), 1, 2, 0);
    ASSERT_EQ(0, placeCornerNodes(paver.get(), &F, &P, &A, &D, &nodes));
    EXPECT_EQ(1, A.nodeClass);
    EXPECT_EQ(0, A.newNodeCount);
    EXPECT_EQ(100, A.newNodes[1].id);
    EXPECT_DOUBLE_EQ(0.8, A.newNodes[1].size);
    EXPECT_EQ(101, paver->m_iNextNodeId);
}

// A first corner of the given angle (at (0, 0), next node (1, 0)) between a
// right-angled previous corner and a flat next corner.
struct WideCase {
    double angle;
    int newNodes;    // placed nodes
    int extraNodes;  // of which on the bisector or in a fan
};

TEST(PaveCornerPlacementTest, WideFirstCornerPlacesHalfEdgeNodesAndTheFillingNodes)
{
    // Two apexes are always placed, and they stand angle - 120 degrees apart: 60, 120, 155 and 180
    // in these cases. That gap decides whether nothing, one bisector node or a fan of two fills
    // it.
    const WideCase cases[] = {{180.0, 2, 0}, {240.0, 3, 1}, {275.0, 4, 2}, {300.0, 4, 2}};
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.angle);
        PaverPtr paver = makePaver(flatStartLoop());
        PaveNodeList nodes = loopNodeList(paver.get());
        PaveCornerRecord P = cornerAtAngle(90.0), A = cornerAtAngle(c.angle), D = cornerAtAngle(180.0);
        P.nodeClass = 2;
        D.nodeClass = 3;
        classifyPaveCorner(&A);
        A.isFirst = 1;
        // Ids are counted on in the record and in the paver, so both have to start from the same
        // 100 here.
        A.nextNodeId = 100;
        ASSERT_EQ(0, placeWideCornerNodes(paver.get(), nullptr, &P, &A, &D, &nodes));
        EXPECT_EQ(c.newNodes, A.newNodeCount);
        // Afterwards the paver and the record must agree on the next free id, or a later corner
        // would give out an id twice.
        EXPECT_EQ(100 + c.newNodes, paver->m_iNextNodeId);
        EXPECT_EQ(100 + c.newNodes, A.nextNodeId);

        // Incoming apex over the middle of the previous edge, at the height
        // of an equilateral triangle, turned 60 degrees from that edge.
        EXPECT_EQ(100, A.newNodes[0].id);
        // An equilateral triangle on the previous edge of length 1 has its third corner at
        // distance 1 from the origin. For 240 degrees it lies in the direction of 180.
        expectAtDirection(A.newNodes[0], c.angle - 60.0, 1.0);
        EXPECT_DOUBLE_EQ(1.0, A.newNodes[0].size);
        // Outgoing apex over the next edge; it keeps the highest id.
        EXPECT_EQ(99 + c.newNodes, A.newNodes[1].id);
        EXPECT_NEAR(0.5, A.newNodes[1].u, 1e-9);
        EXPECT_NEAR(0.866025403784, A.newNodes[1].v, 1e-9);
        if (c.extraNodes == 1) {
            // On the bisector between the apexes (120 degrees apart).
            EXPECT_EQ(101, A.newNodes[2].id);
            // For 240 degrees the apexes lie at 180 and 60 and the filling node at 120.
            expectAtDirection(A.newNodes[2], 0.5 * c.angle, 1.0);
        }
        if (c.extraNodes == 2) {
            // The apexes lie at angle - 60 and 60 degrees: a fan of a sixth
            // of the sweep to either side of its bisector.
            const double sweep = c.angle - 120.0;
            EXPECT_EQ(101, A.newNodes[2].id);
            EXPECT_EQ(102, A.newNodes[3].id);
            expectAtDirection(A.newNodes[2], 0.5 * c.angle + sweep / 6.0, 1.0);
            expectAtDirection(A.newNodes[3], 0.5 * c.angle - sweep / 6.0, 1.0);
        }
        if (c.extraNodes == 0) {
            EXPECT_EQ(0, A.newNodes[2].id);
        }
    }
}

TEST(PaveCornerPlacementTest, FullHeightRowsPlaceApexesAtTheMeanSizeAndNoFillingNodes)
{
    PaverPtr paver = makePaver(flatStartLoop());
    // This setting changes the apex height from 0.866 to the full 1 and leaves out the filling
    // nodes.
    paver->m_iFullHeightRows = 1;
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveCornerRecord P = cornerAtAngle(90.0), A = cornerAtAngle(270.0), D = cornerAtAngle(180.0);
    P.nodeClass = 2;
    D.nodeClass = 3;
    classifyPaveCorner(&A);
    A.isFirst = 1;
    A.nextNodeId = 100;
    ASSERT_EQ(0, placeWideCornerNodes(paver.get(), nullptr, &P, &A, &D, &nodes));
    EXPECT_EQ(2, A.newNodeCount);
    // The previous edge runs from (0, -1) to (0, 0). From its middle (0, -0.5) the apex stands off
    // by 1, at (-1, -0.5); the outgoing one likewise rises from (0.5, 0) to (0.5, 1).
    EXPECT_NEAR(-1.0, A.newNodes[0].u, 1e-12);
    EXPECT_NEAR(-0.5, A.newNodes[0].v, 1e-12);
    EXPECT_NEAR(0.5, A.newNodes[1].u, 1e-12);
    EXPECT_NEAR(1.0, A.newNodes[1].v, 1e-12);
    // The apexes are about 143 degrees apart, more than the 120 that already gets a filling node
    // when the setting is off.
    EXPECT_EQ(0, A.newNodes[2].id);
}

TEST(PaveCornerPlacementTest, WideCornerBeforeASharpCornerTakesTheNodeBeyond)
{
    PaverPtr paver = makePaver(flatStartLoop());
    PaveNodeList nodes = loopNodeList(paver.get());
    PaveCornerRecord P = cornerAtAngle(90.0), A = cornerAtAngle(180.0), D = cornerAtAngle(40.0);
    P.nodeClass = 2;
    D.nodeClass = 1;
    // The node beyond the sharp corner, already present with id 9. It serves as the outgoing apex,
    // so just the incoming one is new and a single id is used.
    D.nextNode = nodeItem(9, 3.0, 1.0);
    classifyPaveCorner(&A);
    A.isFirst = 1;
    A.nextNodeId = 100;
    ASSERT_EQ(0, placeWideCornerNodes(paver.get(), nullptr, &P, &A, &D, &nodes));
    EXPECT_EQ(1, A.newNodeCount);
    EXPECT_EQ(100, A.newNodes[0].id);
    EXPECT_EQ(9, A.newNodes[1].id);
    // This state differs from the -1 of a corner that makes no triangle, so code that tests the
    // state must keep the two apart.
    EXPECT_EQ(-9999, A.triangleState);
    EXPECT_EQ(101, paver->m_iNextNodeId);

    // After a sharp corner as well the row cannot go on.
    P.nodeClass = 1;
    A.isFirst = 0;
    // With a sharp corner on either side the placement answers 1.
    EXPECT_EQ(1, placeWideCornerNodes(paver.get(), nullptr, &P, &A, &D, &nodes));
}

TEST(PaveCornerPlacementTest, CornerWhoseLoopNodeIsThePreviousApexMakesNoTriangle)
{
    PaverPtr paver = makePaver(flatStartLoop());
    PaveNodeList nodes = loopNodeList(paver.get());
    // One right-angled and one wide corner, so the rule is checked for both placement routes.
    for (double angle : {90.0, 180.0}) {
        SCOPED_TRACE(angle);
        PaveCornerRecord P = cornerAtAngle(180.0), A = cornerAtAngle(angle), D = cornerAtAngle(180.0);
        P.nodeClass = 3;
        D.nodeClass = 3;
        // The previous corner's outgoing node is set to this corner's own next loop node, so a
        // triangle between them would name one node twice.
        P.newNodes[1] = A.nextNode;
        ASSERT_EQ(0, placeCornerNodes(paver.get(), nullptr, &P, &A, &D, &nodes));
        EXPECT_EQ(-1, A.triangleState);
        EXPECT_EQ(0, A.newNodeCount);
        EXPECT_EQ(100, paver->m_iNextNodeId);
    }
}

TEST(PaveCornerFanTest, FanStartsAt150DegreesBesideTheBisector)
{
    struct Case {
        double from;  // direction of the reference node, degrees
        double to;    // direction of the new node
        int added;
    };
    // The gap is from minus to: 150 gets a fan and 149 does not, so the limit itself is included.
    // The third case spans 210 degrees and must not be taken for the 150 on the other side.
    const Case cases[] = {{165.0, 15.0, 1}, {164.0, 15.0, 0}, {195.0, -15.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        PaverPtr paver = makePaver(flatStartLoop(), 1.0, 102);
        PaveCornerRecord record = cornerAtAngle(180.0, 1.5);
        // Sizes of 1.5 at the corner and 0.5 at the next node give the fan nodes their mean, 1.
        record.nextNode.size = 0.5;
        record.newNodeCount = 1;
        record.newNodes[1] = nodeItem(101, std::cos(c.to * kPi / 180.0), std::sin(c.to * kPi / 180.0));
        record.nextNodeId = 102;
        const double reference[2] = {std::cos(c.from * kPi / 180.0), std::sin(c.from * kPi / 180.0)};
        const double own[2] = {0.0, 0.0};
        const double out[2] = {record.newNodes[1].u, record.newNodes[1].v};
        // The result is 1 for a fan of two nodes: it says that a fan was added, not how many
        // nodes.
        ASSERT_EQ(c.added, placeCornerFanNodes(reference, own, out, &record, paver.get()));
        if (!c.added) {
            EXPECT_EQ(1, record.newNodeCount);
            EXPECT_EQ(0, record.newNodes[2].id);
            EXPECT_EQ(102, paver->m_iNextNodeId);
            continue;
        }
        const double sweep = c.from - c.to;
        const double bisector = 0.5 * (c.from + c.to);
        EXPECT_EQ(3, record.newNodeCount);
        EXPECT_EQ(104, paver->m_iNextNodeId);
        // The fan takes over id 101 from the outgoing node, which moves up to 103, so ids keep
        // rising around the corner.
        EXPECT_EQ(101, record.newNodes[2].id);
        EXPECT_EQ(102, record.newNodes[3].id);
        EXPECT_EQ(103, record.newNodes[1].id);
        // In the first case the bisector is at 90 degrees and the sweep 150, which puts the nodes
        // at 115 and 65.
        expectAtDirection(record.newNodes[2], bisector + sweep / 6.0, 1.0);
        expectAtDirection(record.newNodes[3], bisector - sweep / 6.0, 1.0);
        EXPECT_DOUBLE_EQ(1.0, record.newNodes[3].size);
    }
}

TEST(PaveCornerFanTest, FailingSizeFunctionAddsNoFan)
{
    PaverPtr paver = makePaver(flatStartLoop(), 1.0, 102);
    paver->setUseSizeFunction(1);
    paver->setSizeFunction(negativeSize);
    PaveCornerRecord record = cornerAtAngle(180.0);
    record.newNodes[1] = nodeItem(101, 1.0, 0.0);
    record.nextNodeId = 102;
    // The directions are almost 180 degrees apart, well over the limit, so it is the negative size
    // and not the gap that prevents the fan.
    const double reference[2] = {-1.0, 0.01}, own[2] = {0.0, 0.0}, out[2] = {1.0, 0.0};
    // A failed size gives the same 0 as a gap that is too narrow, so the caller cannot tell them
    // apart by the result. No id is used up.
    EXPECT_EQ(0, placeCornerFanNodes(reference, own, out, &record, paver.get()));
    EXPECT_EQ(0, record.newNodes[2].id);
    EXPECT_EQ(102, paver->m_iNextNodeId);
}

}  // namespace
