// Classification and placement of one front node: the row's class, the
// refinement by the maximum element size, the checks of part fronts and the
// node sharing of crack closure.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LoopFrontFixtures.h"
#include "pass_loopfront.h"

using namespace lfront;

namespace {

// These tests work on single fronts over the eight-node square loop that the base prepares. Paver
// settings and host options are set first, then a front is built for one loop index, given a
// hand-made previous front where spacing matters, and paved; the returned class, the new node
// count and the positions in the front's own array are the results. The closing tests bypass pave
// and call refineClass and adjustClassForCrack directly, passing class, count and positions that
// are updated in place.
class LoopFrontPaveTest : public LoopFrontTestBase {
protected:
    // A previous front of the given class with one new node at (u, v).
    std::unique_ptr<loop_front> previousWithNode(int nodeClass, double u, double v, int id = 0)
    {
        auto p = frontAt(paver.get(), 0, 0);
        // Class and node are written straight into the members instead of paving, so a test
        // chooses the spacing to the next front freely. The caller must keep the returned front
        // alive, since attachPrevious only borrows it.
        p->m_iNodeClass = nodeClass;
        p->m_nNewNodes = 1;
        p->m_NewNodes[0] = {id, u, v, 1.0};
        return p;
    }
};

TEST_F(LoopFrontPaveTest, ConstructionReadsTheThreeNodesAndTheirEdges)
{
    // Front index 3 and loop index 1 differ on purpose, so swapping them would show: index 1 is
    // node id 2, with ids 1 and 3 beside it.
    auto f = frontAt(paver.get(), 3, 1);
    EXPECT_EQ(1, f->m_PreviousNode.id);
    EXPECT_EQ(2, f->m_OwnNode.id);
    EXPECT_EQ(3, f->m_NextNode.id);
    EXPECT_EQ(4.0, f->m_NextNode.u);
    double lengths[2];
    f->getEdgeLengths(lengths);
    EXPECT_DOUBLE_EQ(2.0, lengths[0]);
    EXPECT_DOUBLE_EQ(2.0, lengths[1]);
    EXPECT_DOUBLE_EQ(1.0, f->getLengthRatio());
    // Before pave runs, the class is 6, the same value pave answers when it can't place anything.
    EXPECT_EQ(6, f->getNodeClass());
    EXPECT_EQ(3, f->getFrontIndex());
    EXPECT_FALSE(f->isPartFront());
    EXPECT_EQ(-1, f->getPartPosition());
    EXPECT_EQ(-1, f->getNodeTag());
    EXPECT_EQ(0, f->getNewNodeCount());
    EXPECT_EQ(0, f->m_Elements[2].id);
    EXPECT_EQ(3, f->m_Elements[2].nodeCount);

    // Index n stands for node 0 again.
    loop_front wrapped(8, paver.get(), 7, 8, 1);
    // The paver's arrays are padded with zeros beyond the loop, so reading slot 8 without wrapping
    // would give id 0. Only the id check catches that, because node 0 also lies at u = 0.
    EXPECT_EQ(1, wrapped.m_OwnNode.id);
    EXPECT_EQ(0.0, wrapped.m_OwnNode.u);

    // Length ratio: previous over next edge, 1.0e6 for a next edge below 1.0e-6.
    struct RatioCase {
        double next;
        double ratio;
    };
    for (const RatioCase& c : {RatioCase{5.0e-7, 1.0e6}, RatioCase{0.0, 1.0e6}, RatioCase{2.0, 0.5},
                               RatioCase{0.5, 2.0}}) {
        // The previous edge is always 1 long, so a next edge of 2 gives 0.5. An edge of 5.0e-7
        // would give 2.0e6 by plain division, but the fixed 1.0e6 applies.
        auto line = paverOf({{-1.0, 0.0}, {0.0, 0.0}, {c.next, 0.0}});
        loop_front g(0, line.get(), 0, 1, 2);
        EXPECT_DOUBLE_EQ(c.ratio, g.getLengthRatio()) << c.next;
    }
}

TEST_F(LoopFrontPaveTest, SideAndCornerNodesArePlacedInsideAtEveryScale)
{
    for (double scale : {1.0e-4, 1.0, 1.0e4}) {
        // Coordinates and element size grow by the same factor, so class and relative position
        // must not change. A tolerance with absolute units inside pave would show at 1.0e-4 or
        // 1.0e4.
        auto scaled = paverOf(squareOfEight(scale), scale);
        auto side = frontAt(scaled.get(), 1, 1);
        EXPECT_EQ(3, side->pave(0, spans, &nodes)) << scale;
        ASSERT_EQ(1, side->getNewNodeCount());
        EXPECT_NEAR(2.0 * scale, side->m_NewNodes[0].u, 1e-12 * scale);
        EXPECT_NEAR(1.0 * scale, side->m_NewNodes[0].v, 1e-12 * scale);
        EXPECT_NEAR(scale, side->m_NewNodes[0].size, 1e-12 * scale);
        EXPECT_EQ(0, side->getWideFlag());

        // The corner at the origin gets its single node on the diagonal at (scale, scale), which
        // closes a square cell with the two adjoining edges.
        auto corner = frontAt(scaled.get(), 0, 0);
        EXPECT_EQ(0, corner->pave(0, spans, &nodes)) << scale;
        ASSERT_EQ(1, corner->getNewNodeCount());
        EXPECT_NEAR(scale, corner->m_NewNodes[0].u, 1e-12 * scale);
        EXPECT_NEAR(scale, corner->m_NewNodes[0].v, 1e-12 * scale);
    }
    // Paving only fills the front's own array. Entering the node into the row's list is a separate
    // step, done by addNewNode.
    EXPECT_TRUE(nodes.empty());
}

TEST_F(LoopFrontPaveTest, NodesThatCannotBePavedAnswerSixAndStayUnclassified)
{
    loop_front orphan(0, nullptr, 0, 0, 0);
    EXPECT_EQ(6, orphan.pave(0, spans, &nodes));

    // A spike of 20 degrees.
    const double a = 160.0 * 3.14159265358979323846 / 180.0;
    // The previous node lies at 180 degrees as seen from the middle one and the next at 160, which
    // leaves 20 degrees between the two edges.
    auto spike = paverOf({{-1.0, 0.0}, {0.0, 0.0}, {std::cos(a), std::sin(a)}});
    loop_front sharp(1, spike.get(), 0, 1, 2);
    EXPECT_EQ(6, sharp.pave(0, spans, &nodes));
    EXPECT_EQ(6, sharp.getNodeClass());
    EXPECT_EQ(0, sharp.getNewNodeCount());

    // Node 0 is the previous node of the front at index 1, so a bad neighbour coordinate is enough
    // to stop the placement. It is set before the front is built, because construction reads the
    // nodes.
    paver->m_U[0] = std::numeric_limits<double>::quiet_NaN();
    auto broken = frontAt(paver.get(), 1, 1);
    EXPECT_EQ(6, broken->pave(0, spans, &nodes));
    EXPECT_EQ(0, broken->getNewNodeCount());
}

TEST_F(LoopFrontPaveTest, FixedFrontsAreSidesAndTheLongLoopRuleWidensTheFirstSide)
{
    paver->m_iFixedRow = 1;
    // With default settings this same corner is class 0; the fixed row overrides the angle and
    // makes it a side with one node.
    auto corner = frontAt(paver.get(), 0, 0);
    EXPECT_EQ(3, corner->pave(0, spans, &nodes));
    EXPECT_EQ(1, corner->getNewNodeCount());
    paver->m_iFixedRow = 0;

    paver->m_iSplitLongLoops = 1;
    // Both fronts use loop index 1 and differ only in front index. Front 0 changes from class 3 to
    // 2, while its node stays one size above the edge.
    auto first = frontAt(paver.get(), 0, 1);
    EXPECT_EQ(2, first->pave(0, spans, &nodes));
    ASSERT_EQ(1, first->getNewNodeCount());
    EXPECT_DOUBLE_EQ(1.0, first->m_NewNodes[0].v);
    auto later = frontAt(paver.get(), 1, 1);
    EXPECT_EQ(3, later->pave(0, spans, &nodes));
    // Only sides are widened.
    auto firstCorner = frontAt(paver.get(), 0, 0);
    EXPECT_EQ(0, firstCorner->pave(0, spans, &nodes));
}

// A side whose new node lies far (beyond 0.9 of the maximum size) from the
// previous side's is split into a corner, except on the last two fronts.
TEST_F(LoopFrontPaveTest, LongSidesAreSplitButTheLastTwoFrontsAreNeverRefined)
{
    maximumElementSize(0.5);
    paver->m_iRowSwitch = 1;
    // The side's own node would be placed at (2, 1), which is 1.5 from this one and well beyond
    // 0.9 * 0.5 = 0.45.
    auto p = previousWithNode(3, 0.5, 1.0);
    struct Case {
        int frontIndex;
        int nodeClass;
        int count;
    };
    // The loop has eight nodes, so front indices 6 and 7 are the last two. The geometry is the
    // same in every row of the table.
    for (const Case& c : {Case{0, 4, 3}, Case{3, 4, 3}, Case{6, 3, 1}, Case{7, 3, 1}}) {
        auto f = frontAt(paver.get(), c.frontIndex, 1);
        f->attachPrevious(p.get());
        EXPECT_EQ(c.nodeClass, f->pave(0, spans, &nodes)) << c.frontIndex;
        EXPECT_EQ(c.count, f->getNewNodeCount()) << c.frontIndex;
        EXPECT_FALSE(f->isSideKept());
        if (c.count == 3) {
            // The corner's middle node lies on the inward normal.
            EXPECT_NEAR(2.0, f->m_NewNodes[1].u, 1e-12);
            EXPECT_GT(f->m_NewNodes[1].v, 1.0);
        }
    }

    // Without the maximum size there is no refinement.
    maximumElementSize(0.0);
    auto plain = frontAt(paver.get(), 0, 1);
    plain->attachPrevious(p.get());
    EXPECT_EQ(3, plain->pave(0, spans, &nodes));

    // A split side keeps its node in host patch mode.
    maximumElementSize(0.5);
    // This mode is held in qorRunState, not in the paver. It is switched on only now because the
    // cases above expect the split side not to be kept.
    qorRunState::setHostPatchMode(1);
    auto kept = frontAt(paver.get(), 0, 1);
    kept->attachPrevious(p.get());
    EXPECT_EQ(4, kept->pave(0, spans, &nodes));
    EXPECT_TRUE(kept->isSideKept());
}

TEST_F(LoopFrontPaveTest, PartSidesTurnIntoEndsOrCornersBySpacing)
{
    struct Case {
        const char* what;
        bool triangleEdge;
        bool partEnd;
        int rowSwitch;
        double previousU;
        int nodeClass;
        int count;
    };
    // The front's node falls at (2, 1), so previousU sets the spacing: 2.3 is 0.3 away, 2.6 is
    // 0.6, 3.0 is 1 and 5.0 is 3. The first row is 7 away with the switch off, so only the
    // triangle edge can turn it into class 2.
    const Case cases[] = {
        {"triangle edge", true, false, 0, 9.0, 2, 1},
        {"part end, close", false, true, 1, 2.3, 2, 1},
        {"part end, apart", false, true, 1, 2.6, 3, 1},
        {"far: split into a corner", false, false, 1, 5.0, 4, 3},
        {"near: end without node", false, false, 1, 2.3, 2, 0},
        {"between", false, false, 1, 3.0, 3, 1},
        {"near without the switch", false, false, 0, 2.3, 3, 1},
    };
    for (const Case& c : cases) {
        paver->m_iRowSwitch = c.rowSwitch;
        auto p = previousWithNode(3, c.previousU, 1.0);
        auto f = frontAt(paver.get(), 2, 1);
        f->attachPrevious(p.get());
        f->setPartFront();
        if (c.partEnd)
            f->setPartEnd();
        PaveElementList triangles;
        if (c.triangleEdge) {
            MeshElement2D t;
            t.id = 1;
            t.nodeCount = 3;
            // Nodes 1 and 2 are this front's previous and own nodes, so the triangle lies on its
            // incoming edge.
            t.nodes[0] = 1;
            t.nodes[1] = 2;
            t.nodes[2] = 99;
            triangles.push_back(t);
        }
        // This check must come before pave, because it records the triangle edge on the front and
        // pave picks the class from that record.
        EXPECT_EQ(c.triangleEdge ? 2 : 0, f->checkTriangleEdge(&triangles)) << c.what;
        EXPECT_EQ(c.nodeClass, f->pave(0, spans, &nodes)) << c.what;
        EXPECT_EQ(c.count, f->getNewNodeCount()) << c.what;
        if (c.count == 1) {
            EXPECT_DOUBLE_EQ(2.0, f->m_NewNodes[0].u) << c.what;
            EXPECT_DOUBLE_EQ(1.0, f->m_NewNodes[0].v) << c.what;
        }
    }
}

TEST_F(LoopFrontPaveTest, NeighbouringSidesShareOneNodeInCrackClosure)
{
    paver->m_iCrackCheck = 2;
    for (bool share : {true, false}) {
        paver->m_bPaveSwitchD = share;
        auto p = previousWithNode(3, 2.2, 1.0, 50);
        // The previous node exists twice, in its front and in the list under id 50. Sharing has to
        // move both copies, or the row and the front would disagree.
        PaveNodeList list = {listNode(50, 2.2, 1.0)};
        auto f = frontAt(paver.get(), 2, 1);
        f->attachPrevious(p.get());
        // A 6 leaves a neighbour class as it was, so only the second argument changes anything
        // here.
        f->setNeighbourClasses(6, 3, 6, 6);
        EXPECT_EQ(3, f->pave(0, spans, &list));
        if (share) {
            // The shared node is the midpoint of 2.2 and the 2.0 this front would use, hence 2.1.
            // This front then adds no node of its own and is marked as kept instead.
            EXPECT_EQ(0, f->getNewNodeCount());
            EXPECT_TRUE(f->isSideKept());
            EXPECT_DOUBLE_EQ(2.1, p->m_NewNodes[0].u);
            EXPECT_DOUBLE_EQ(2.1, list[0].u);
            EXPECT_DOUBLE_EQ(1.0, list[0].v);
        } else {
            EXPECT_EQ(1, f->getNewNodeCount());
            EXPECT_FALSE(f->isSideKept());
            EXPECT_DOUBLE_EQ(2.2, list[0].u);
        }
    }

    // A side refined into a corner keeps its node under the third switch.
    paver->m_bPaveSwitchD = false;
    paver->m_bPaveSwitchC = true;
    paver->m_iRowSwitch = 1;
    maximumElementSize(0.5);
    // Crack closure mode 2 is still on. The node is again 1.5 away with a maximum of 0.5, which
    // forces the split into class 4.
    auto p = previousWithNode(3, 0.5, 1.0);
    auto f = frontAt(paver.get(), 2, 1);
    f->attachPrevious(p.get());
    EXPECT_EQ(4, f->pave(0, spans, &nodes));
    EXPECT_TRUE(f->isSideKept());
}

TEST_F(LoopFrontPaveTest, AdjustmentsNeedPlacedNodes)
{
    auto f = frontAt(paver.get(), 2, 1);
    // A count of 0 means nothing is placed. Both functions must then answer 1 and leave the
    // arguments alone; the 3.0 is a marker that differs from the 2.0 a real placement would write.
    int nodeClass = 2, count = 0, wide = 0;
    double positions[10] = {3.0, 0.0};
    double mean = 1.0;
    EXPECT_EQ(1, f->refineClass(0, spans, &nodes, 1.0, &nodeClass, &count, positions, &mean, &wide));
    EXPECT_EQ(1, f->refineClass(0, spans, &nodes, 1.0, &nodeClass, &count, nullptr, &mean, &wide));
    EXPECT_EQ(1, f->adjustClassForCrack(true, true, &nodes, 1.75, 1.0 / 1.75, &nodeClass, 3, 3, &count, positions));
    EXPECT_EQ(2, nodeClass);
    EXPECT_EQ(0, count);
    EXPECT_EQ(3.0, positions[0]);
    // Outside crack closure mode 2 nothing changes.
    count = 1;
    nodeClass = 4;
    EXPECT_EQ(0, f->adjustClassForCrack(true, true, &nodes, 1.75, 1.0 / 1.75, &nodeClass, 3, 4, &count, positions));
    EXPECT_FALSE(f->isSideKept());
}

// A wide end after a side is placed anew as a side when a node joined to the
// row node the previous fronts end in lies within the maximum size of their
// last new node and far from this front's node.
TEST_F(LoopFrontPaveTest, WideEndAfterSideIsPlacedAgainAsSide)
{
    struct Case {
        const char* what;
        bool throughEarlierFront;
        double joinedU;
        int nodeClass;
    };
    const Case cases[] = {
        {"joined node near the row node", false, 0.1, 3},
        {"joined node beyond the maximum size", false, 1.5, 2},
        {"row node found through the front before", true, 0.1, 3},
    };
    for (const Case& c : cases) {
        auto before = frontAt(paver.get(), 0, 0);
        auto p = frontAt(paver.get(), 1, 0);
        // w is whichever front carries row node 30, the previous one or the one before it. The
        // shared setup below then fills that front only.
        loop_front* w = p.get();
        p->m_iNodeClass = 3;
        if (c.throughEarlierFront) {
            // The previous front made no element: the row node is the last of
            // the three nodes of the corner before it.
            before->m_iNodeClass = 4;
            before->m_nNewNodes = 3;
            before->m_RowLinks[3] = 30;
            w = before.get();
        } else {
            p->m_RowLinks[1] = 30;
        }
        // The corner keeps its three nodes, so node 30 goes into slot 2; the previous front has
        // none yet, so its count becomes 1 and slot 0 is used.
        w->m_nNewNodes = std::max(w->m_nNewNodes, 1);
        w->m_NewNodes[w->m_nNewNodes - 1] = {30, 0.0, 0.0, 1.0};
        w->m_nElements = 1;
        w->m_Elements[0].id = 1;
        w->m_Elements[0].nodeCount = 4;
        // Node 31 follows 30 in the quadrilateral, which is what joins them. Node 33 is joined as
        // well but isn't in the list, so only 31 has a position to measure.
        const int quad[4] = {30, 31, 32, 33};
        std::copy(quad, quad + 4, w->m_Elements[0].nodes);
        p->attachPrevious(before.get());

        PaveNodeList list = {listNode(31, c.joinedU, 0.0)};
        auto f = frontAt(paver.get(), 2, 1);
        f->attachPrevious(p.get());
        // The front enters as a class 2 with one node. The result 0 comes back whether or not it
        // is changed, so class and position tell the cases apart; the mean of 7.0 must survive
        // both.
        int nodeClass = 2, count = 1, wide = 0;
        double positions[10] = {3.0, 0.0};
        double mean = 7.0;
        EXPECT_EQ(0, f->refineClass(0, spans, &list, 1.0, &nodeClass, &count, positions, &mean, &wide)) << c.what;
        EXPECT_EQ(c.nodeClass, nodeClass) << c.what;
        EXPECT_EQ(1, count) << c.what;
        EXPECT_EQ(7.0, mean) << c.what;
        if (c.nodeClass == 3) {
            EXPECT_DOUBLE_EQ(2.0, positions[0]) << c.what;
            EXPECT_DOUBLE_EQ(1.0, positions[1]) << c.what;
        } else {
            EXPECT_EQ(3.0, positions[0]) << c.what;
        }
    }
}

}  // namespace
