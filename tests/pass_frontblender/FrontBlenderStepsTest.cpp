// Single steps of the row blender: class dispatch guards, numbering of corner
// and reversal nodes with their row links, the end closing, the last-node
// replacement, the closing-edge check and the small geometric tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "FrontBlenderFixtures.h"

using namespace blendtest;

namespace {

// Keeps one paver, its node list, one blender and the fronts made for a test, all rebuilt for each
// test. Tests set the row state in the blender by hand (last node id, row node, the paver's next
// id) and call one step at a time, so a step is checked without driving the fronts before it.
class FrontBlenderSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Side 4 with 4 nodes per side gives 16 loop nodes. The node at index i has id i + 1, the
        // next free id is 17, and the first new node lands at nodes[16]. The index and id
        // arithmetic in the tests below rests on these numbers.
        paver = makePaver(squareLoop(4, 1.0), 1.0);
        nodes = loopNodes(*paver);
    }

    // A front at loop index i with the given classes and new nodes placed
    // one size inside, spread along u.
    loop_front* makeFront(int i, int nodeClass, int previousClass, int firstClass, int count)
    {
        const int n = paver->m_nNodes;
        // The loop is closed, so neighbours wrap: index 0 gets 15 and 1, index 15 gets 14 and 0.
        auto* front = blender.createFront(i, paver.get(), (i + n - 1) % n, i, (i + 1) % n);
        // The fixture takes ownership here, so a test must not delete a front from makeFront or
        // hand it to another owner.
        fronts.emplace_back(front);
        front->setNodeClass(nodeClass);
        // The setter takes the first front's class before the previous one's, the reverse of this
        // helper's parameter order. Swapping them would compile and silently test another case.
        front->setNeighbourClasses(firstClass, previousClass, 6, 6);
        front->setNewNodeCount(count);
        for (int k = 0; k < count; ++k) {
            // The step of 0.25 gives each slot its own u, which lets a test tell from a listed
            // record which slot it was copied from; v is the same for all slots.
            front->m_NewNodes[k].u = paver->m_U[i] + 0.25 * k;
            front->m_NewNodes[k].v = 1.0;
            front->m_NewNodes[k].size = 1.0;
        }
        return front;
    }

    std::unique_ptr<CPassLoopPaverObj> paver;
    PaveNodeList nodes;
    PaveElementList elements;
    loop_front_blender blender;
    // Declared last and therefore destroyed first, while the blender and the paver the fronts were
    // created with still exist.
    std::vector<std::unique_ptr<loop_front>> fronts;
};

// Calls the steps through member pointers with classes just above and below the valid range. The
// answers differ on purpose: most steps pass over such a front with 0, while createCornerElements
// and the two part reversal steps answer 1.
TEST_F(FrontBlenderSteps, ClassOutsideZeroToFiveIsIgnored)
{
    using Op = int (loop_front_blender::*)(loop_front*, PaveNodeList*, PaveElementList*);
    struct Case {
        Op op;
        int expected;
        const char* name;
    };
    const Case cases[] = {
        {&loop_front_blender::blendSharpEnd, 0, "blendSharpEnd"},
        {&loop_front_blender::blendEnd, 0, "blendEnd"},
        {&loop_front_blender::blendWideEnd, 0, "blendWideEnd"},
        {&loop_front_blender::blendSide, 0, "blendSide"},
        {&loop_front_blender::blendCorner, 0, "blendCorner"},
        {&loop_front_blender::blendReversal, 0, "blendReversal"},
        {&loop_front_blender::createSharpEndElements, 0, "createSharpEndElements"},
        {&loop_front_blender::createEndElements, 0, "createEndElements"},
        {&loop_front_blender::createSideElements, 0, "createSideElements"},
        {&loop_front_blender::createCornerElements, 1, "createCornerElements"},
        {&loop_front_blender::createReversalElements, 0, "createReversalElements"},
        {&loop_front_blender::blendPartReversal, 1, "blendPartReversal"},
        {&loop_front_blender::createPartReversalElements, 1, "createPartReversalElements"},
    };
    for (int nodeClass : {6, 7, -1}) {
        // One front serves the whole table, with a new node placed, so a step that skipped its
        // class check would have something to number.
        loop_front* front = makeFront(3, nodeClass, 3, 3, 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " class " << nodeClass);
            EXPECT_EQ((blender.*c.op)(front, &nodes, &elements), c.expected);
        }
        EXPECT_EQ(blender.numberNewNodes(0, front, &nodes), 0);
    }
    // Checked once after all classes and steps: neither a node, an element nor an id may have been
    // used up, including by the steps that answered 1.
    EXPECT_EQ(nodes.size(), 16u);
    EXPECT_TRUE(elements.empty());
    EXPECT_EQ(paver->m_iNextNodeId, 17);
    // A missing front is a failure, not a silent success.
    EXPECT_EQ(blender.blendSide(nullptr, &nodes, &elements), 1);
    EXPECT_EQ(blender.createSideElements(nullptr, &nodes, &elements), 1);
}

// After an end (previous class 0) slot 0 gets no id, so the three placed nodes yield only two
// records and the first of the corner's two quadrilaterals is skipped. Compare the next test,
// where a side comes before the corner.
TEST_F(FrontBlenderSteps, CornerAfterEndNumbersSlotsOneAndTwo)
{
    // The row so far ends in node 20; the front before was an end.
    blender.m_iLastNodeId = 20;
    blender.m_iRowNode = 20;
    blender.m_nPending = 4;
    paver->m_iNextNodeId = 21;
    loop_front* front = makeFront(5, 4, 0, 3, 3);
    ASSERT_EQ(blender.blendCorner(front, &nodes, &elements), 0);
    ASSERT_EQ(nodes.size(), 18u);
    EXPECT_EQ(nodes[16].id, 21);
    EXPECT_EQ(nodes[17].id, 22);
    EXPECT_DOUBLE_EQ(nodes[16].u, front->m_NewNodes[1].u);
    EXPECT_DOUBLE_EQ(nodes[17].u, front->m_NewNodes[2].u);
    EXPECT_EQ(nodes[16].tag, 6);  // the corner's middle node
    EXPECT_EQ(nodes[17].tag, 0);
    EXPECT_EQ(nodes[16].aux0, -1);
    // The flag set while blending is what later holds createCornerElements to one quadrilateral
    // instead of two.
    EXPECT_EQ(front->getSkipElement0(), 1);
    EXPECT_EQ(front->getRowLink2(), 21);
    EXPECT_EQ(front->getRowLink3(), 22);
    // With slot 0 unnumbered, the link that would carry its id holds the row's last node, 20, so
    // the remaining quadrilateral can start there.
    EXPECT_EQ(front->getRowLink1(), 20);
    // Blending hands out ids 21 and 22 but leaves the last node at 20; it moves on only when the
    // elements are created. The two steps must therefore run in this order.
    EXPECT_EQ(blender.m_iLastNodeId, 20);
    // The pending count grows by one per numbered node: 4 + 2 = 6.
    EXPECT_EQ(blender.m_nPending, 6);

    // Its elements: the quadrilateral over the row node and its two nodes.
    ASSERT_EQ(blender.createCornerElements(front, &nodes, &elements), 0);
    ASSERT_EQ(elements.size(), 1u);
    const MeshElement2D& quad = elements[0];
    EXPECT_EQ(quad.nodeCount, 4);
    EXPECT_EQ(quad.nodes[0], 20);
    EXPECT_EQ(quad.nodes[1], paver->m_NodeIds[5]);
    EXPECT_EQ(quad.nodes[2], 22);
    EXPECT_EQ(quad.nodes[3], 21);
    // Slot 2 becomes the row node, because the next front's first element has to share the
    // corner's last node. The middle node, 21, is already enclosed.
    EXPECT_EQ(blender.m_iRowNode, 22);
    EXPECT_EQ(blender.m_iLastNodeId, 22);
}

// After a side all three slots are numbered and both quadrilaterals are made.
TEST_F(FrontBlenderSteps, CornerAfterSideNumbersThreeSlots)
{
    blender.m_iLastNodeId = 20;
    blender.m_iRowNode = 20;
    paver->m_iNextNodeId = 21;
    loop_front* front = makeFront(5, 4, 3, 3, 3);
    ASSERT_EQ(blender.blendCorner(front, &nodes, &elements), 0);
    ASSERT_EQ(nodes.size(), 19u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(nodes[16 + k].id, 21 + k);
    EXPECT_EQ(front->getRowLink1(), 21);
    EXPECT_EQ(front->getRowLink2(), 22);
    EXPECT_EQ(front->getRowLink3(), 23);
    ASSERT_EQ(blender.createCornerElements(front, &nodes, &elements), 0);
    ASSERT_EQ(elements.size(), 2u);
    // The first quadrilateral covers the loop edge into the corner, ids 5 and 6; the second fans
    // around loop node 6. They share the edge between 6 and 21, and the middle node 22 appears
    // only in the second.
    const int expected[2][4] = {{20, paver->m_NodeIds[4], paver->m_NodeIds[5], 21},
                                {21, paver->m_NodeIds[5], 23, 22}};
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(elements[e].nodes[k], expected[e][k]) << e << "," << k;
    EXPECT_EQ(elements[1].id, 2);
}

TEST_F(FrontBlenderSteps, CornerWithoutThreeNodesFails)
{
    blender.m_iLastNodeId = 20;
    loop_front* front = makeFront(5, 4, 3, 3, 1);
    // A corner needs three placed nodes. With one the step fails before it lists anything, so the
    // node list still has just the 16 loop records.
    EXPECT_EQ(blender.blendCorner(front, &nodes, &elements), 1);
    EXPECT_EQ(nodes.size(), 16u);
}

// A reversal is a corner with one more quadrilateral: five slots take ids 21 to 25, and the three
// elements turn around loop node 6, each starting from the node where the one before ended (20,
// 21, 23).
TEST_F(FrontBlenderSteps, ReversalAfterSideNumbersFiveSlots)
{
    blender.m_iLastNodeId = 20;
    blender.m_iRowNode = 20;
    paver->m_iNextNodeId = 21;
    loop_front* front = makeFront(5, 5, 3, 3, 5);
    ASSERT_EQ(blender.blendReversal(front, &nodes, &elements), 0);
    ASSERT_EQ(nodes.size(), 21u);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(nodes[16 + k].id, 21 + k);
    // Links 2 to 5 hold slots 1 to 4, so link k carries id 20 + k here.
    EXPECT_EQ(front->getRowLink2(), 22);
    EXPECT_EQ(front->getRowLink3(), 23);
    EXPECT_EQ(front->getRowLink4(), 24);
    EXPECT_EQ(front->getRowLink5(), 25);
    ASSERT_EQ(blender.createReversalElements(front, &nodes, &elements), 0);
    ASSERT_EQ(elements.size(), 3u);
    const int own = paver->m_NodeIds[5];
    const int expected[3][4] = {{20, paver->m_NodeIds[4], own, 21}, {21, own, 23, 22}, {23, own, 25, 24}};
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(elements[e].nodes[k], expected[e][k]) << e << "," << k;
    EXPECT_EQ(blender.m_iRowNode, 25);
}

TEST_F(FrontBlenderSteps, ReversalAfterEndSkipsSlotZero)
{
    blender.m_iLastNodeId = 20;
    blender.m_iRowNode = 20;
    paver->m_iNextNodeId = 21;
    // Previous class 1 is an end as well, so slot 0 stays unnumbered and slots 1 to 4 take 21 to
    // 24. Every later link is thus one lower than after a side.
    loop_front* front = makeFront(5, 5, 1, 3, 5);
    ASSERT_EQ(blender.blendReversal(front, &nodes, &elements), 0);
    ASSERT_EQ(nodes.size(), 20u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(nodes[16 + k].id, 21 + k);
    EXPECT_EQ(front->getSkipElement0(), 1);
    EXPECT_EQ(front->getRowLink2(), 21);
    EXPECT_EQ(front->getRowLink5(), 24);
    EXPECT_EQ(front->getRowLink1(), 20);
}

// A part front numbers a single slot, chosen by its place in the part: slot 4 at position 0, slot
// 0 at position 3 when it is marked as the part's end.
TEST_F(FrontBlenderSteps, PartReversalNumbersOneSlotAtEachEndOfItsPart)
{
    struct Case {
        int position;
        bool ends;
        int slot;  // the one slot numbered
        int skip0, skip1, skip2;
    };
    // The front at position 0 skips all three quadrilaterals; the one at the end keeps only the
    // first, which needs nothing but slot 0.
    const Case cases[] = {{0, false, 4, 1, 1, 1}, {3, true, 0, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The node list and the row state are put back for each case, so the one new record is
        // again nodes[16] with id 21.
        nodes = loopNodes(*paver);
        blender.m_iLastNodeId = 20;
        blender.m_iRowNode = 20;
        paver->m_iNextNodeId = 21;
        loop_front* front = makeFront(5, 5, 3, 3, 5);
        front->setPartFront();
        front->setPartPosition(c.position);
        front->setNodeTag(9);
        if (c.ends)
            front->setPartEnd();
        ASSERT_EQ(blender.blendReversal(front, &nodes, &elements), 0);
        ASSERT_EQ(nodes.size(), 17u);
        EXPECT_EQ(nodes[16].id, 21);
        // The u value identifies the slot: the loop node has u = 4, so slot 4 gives 5.0 and slot 0
        // gives 4.0.
        EXPECT_DOUBLE_EQ(nodes[16].u, front->m_NewNodes[c.slot].u);
        EXPECT_EQ(nodes[16].tag, 6);
        EXPECT_EQ(nodes[16].aux0, 1);
        // The tag set on the front travels into the record's aux1.
        EXPECT_EQ(nodes[16].aux1, 9);
        EXPECT_EQ(front->getSkipElement0(), c.skip0);
        EXPECT_EQ(front->getSkipElement1(), c.skip1);
        EXPECT_EQ(front->getSkipElement2(), c.skip2);
        // With one node numbered, links 2 and 4 both lead to it.
        EXPECT_EQ(front->getRowLink2(), 21);
        EXPECT_EQ(front->getRowLink4(), 21);
    }
    // A reversal that is no part front is refused by the part form.
    loop_front* plain = makeFront(6, 5, 3, 3, 5);
    EXPECT_EQ(blender.blendPartReversal(plain, &nodes, &elements), 1);
}

// Front 15 is the loop's last, and both its previous front (class 1) and the first front (class 2)
// are ends. Closing there needs at least five listed elements: 4 fails, 5 succeeds.
TEST_F(FrontBlenderSteps, EndClosingAfterEndsNeedsFiveElements)
{
    for (size_t listed : {0u, 4u, 5u}) {
        SCOPED_TRACE(listed);
        elements.assign(listed, MeshElement2D{});
        for (size_t e = 0; e < listed; ++e) {
            elements[e].id = static_cast<int>(e) + 1;
            elements[e].nodeCount = 4;
            elements[e].nodes[0] = 1;
            elements[e].nodes[1] = 2;
            elements[e].nodes[2] = 3;
            elements[e].nodes[3] = 4;
        }
        loop_front* front = makeFront(15, 0, 1, 2, 1);
        const int answer = blender.blendSharpEnd(front, &nodes, &elements);
        EXPECT_EQ(answer, listed < 5 ? 1 : 0);
        // On success the front is marked to make no elements of its own, the flag createByClass in
        // the fixtures looks at before it creates any.
        EXPECT_EQ(front->getSkipElements(), listed < 5 ? 0 : 1);
    }
}

TEST_F(FrontBlenderSteps, ReplaceLastNewNode)
{
    // New nodes 17 (the row's first) and 18 behind the loop.
    nodes.push_back(nodes[0]);
    nodes.back().id = 17;
    nodes.back().u = 1.0;
    nodes.back().v = 1.0;
    nodes.push_back(nodes[0]);
    nodes.back().id = 18;
    nodes.back().u = 2.0;
    nodes.back().v = 1.0;
    paver->m_iNextNodeId = 19;
    auto quad = [](int id, int a, int b, int c, int d) {
        MeshElement2D e;
        e.id = id;
        e.nodeCount = 4;
        e.nodes[0] = a;
        e.nodes[1] = b;
        e.nodes[2] = c;
        e.nodes[3] = d;
        return e;
    };
    // The last node is used only by the first of six elements: outside the
    // last five, nothing changes.
    elements = {quad(1, 18, 2, 3, 17)};
    for (int e = 2; e <= 6; ++e)
        elements.push_back(quad(e, 1, 2, 3, 4));
    ASSERT_EQ(blender.replaceLastNewNode(paver.get(), 1, &nodes, &elements), 0);
    EXPECT_EQ(nodes.size(), 18u);
    EXPECT_EQ(elements[0].nodes[0], 18);
    EXPECT_EQ(paver->m_iNextNodeId, 19);

    // Used by the last element: it takes the first new node, which moves
    // half-way, and the last node's id is handed back.
    elements.push_back(quad(7, 17, 2, 3, 18));
    // The list now has seven elements, so the last five are ids 3 to 7 and the one using node 18
    // is among them. Node 17 moves from u = 1.0 to (1.0 + 2.0) / 2 = 1.5.
    ASSERT_EQ(blender.replaceLastNewNode(paver.get(), 1, &nodes, &elements), 0);
    EXPECT_EQ(nodes.size(), 17u);
    EXPECT_EQ(elements.back().nodes[3], 17);
    EXPECT_DOUBLE_EQ(nodes[16].u, 1.5);
    EXPECT_EQ(paver->m_iNextNodeId, 18);

    // Only the first new node is left: nothing to replace; loop nodes are
    // never dropped.
    ASSERT_EQ(blender.replaceLastNewNode(paver.get(), 0, &nodes, &elements), 0);
    EXPECT_EQ(nodes.size(), 17u);
    nodes.resize(16);
    ASSERT_EQ(blender.replaceLastNewNode(paver.get(), 0, &nodes, &elements), 0);
    EXPECT_EQ(nodes.size(), 16u);
    EXPECT_EQ(blender.replaceLastNewNode(nullptr, 0, &nodes, &elements), 1);
}

// A closed row must have an element edge between its last and its first new node, here 18 and 17.
// The step answers 1 and sets the out value when no element has it.
TEST_F(FrontBlenderSteps, ClosingEdgeCheck)
{
    loop_front* front = makeFront(15, 0, 3, 3, 1);
    // Starts at -1 so that the 0 expected below proves the step wrote it.
    int missing = -1;
    // No node behind the loop: nothing to check.
    EXPECT_EQ(blender.checkClosingEdge(front, &nodes, &elements, &missing), 0);
    EXPECT_EQ(missing, 0);
    nodes.push_back(nodes[0]);
    nodes.back().id = 17;
    nodes.push_back(nodes[0]);
    nodes.back().id = 18;
    MeshElement2D tri;
    tri.id = 1;
    tri.nodeCount = 3;
    tri.nodes[0] = 1;
    tri.nodes[1] = 18;
    tri.nodes[2] = 2;
    elements = {tri};
    // The triangle 1, 18, 2 touches the last new node but has no edge to 17, so using the node
    // alone is not enough.
    EXPECT_EQ(blender.checkClosingEdge(front, &nodes, &elements, &missing), 1);
    EXPECT_EQ(missing, 1);
    tri.nodes[2] = 17;  // edge 17-1 closes the triangle: the edge (18, 17)
    elements = {tri};
    EXPECT_EQ(blender.checkClosingEdge(front, &nodes, &elements, &missing), 0);
    EXPECT_EQ(missing, 0);
    loop_front orphan(0, nullptr, 0, 0, 0);
    EXPECT_EQ(blender.checkClosingEdge(&orphan, &nodes, &elements, &missing), 1);
}

TEST_F(FrontBlenderSteps, QuadAcceptance)
{
    // Loop nodes 1 (0,0), 2 (1,0); new nodes 17 (1,1), 18 (0,1), 19 far off.
    const double extra[3][2] = {{1.0, 1.0}, {0.0, 1.0}, {5.0, -3.0}};
    for (int k = 0; k < 3; ++k) {
        MeshNode2D record = nodes[0];
        record.id = 17 + k;
        record.u = extra[k][0];
        record.v = extra[k][1];
        nodes.push_back(record);
    }
    struct Case {
        int a, b, c, d;
        double threshold;
        int expected;
    };
    // The order of the ids matters. Cross products of successive edges are 1, 1, 1, 1 for the
    // square, 1, -1, -1, 1 for the crossed order and -3, 1, 5, 1 for the reflex one, where node 2
    // is the bad corner. The threshold is exclusive, as 0.99 and 1.0 show.
    const Case cases[] = {
        {1, 2, 17, 18, 0.0, 1},  // unit square
        {1, 2, 17, 18, 0.99, 1},
        {1, 2, 17, 18, 1.0, 0},   // ratio 1 is not above 1
        {1, 2, 18, 17, 0.0, 0},   // crossed
        {1, 2, 19, 18, 0.0, 0},   // reflex corner: the corner values change sign
        {1, 2, 17, 99, 0.0, 1},   // missing node counts as acceptable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d << " " << c.threshold);
        EXPECT_EQ(blender.isQuadAcceptable(c.a, c.b, c.c, c.d, paver.get(), &nodes, c.threshold), c.expected);
    }
}

TEST_F(FrontBlenderSteps, TriangleAcceptanceByMode)
{
    // Edge lengths are 1, 2 and sqrt(5), so a spacing limit of 1.0 meets the shortest edge exactly
    // and still passes, while 1.5 fails. An unknown mode, 7, is refused.
    const double a[2] = {0.0, 0.0}, b[2] = {1.0, 0.0}, c[2] = {0.0, 2.0};
    struct Case {
        double spacing;
        int mode;
        int expected;
    };
    // Shortest edge 1, longest sqrt(5); no maximum element size is set.
    const Case cases[] = {
        {0.0, 0, 1},  {0.5, 0, 1}, {1.0, 0, 1}, {1.5, 0, 0},  // mode 0: the spacing limit against the shortest
        {0.0, 1, 1},  {1.5, 1, 1},                           // mode 1: no maximum size: acceptable
        {0.0, 2, 1},  {0.5, 2, 1}, {1.5, 2, 0},              // mode 2 without a maximum size
        {0.5, 7, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "spacing " << k.spacing << " mode " << k.mode);
        paver->m_dSpacingLimit = k.spacing;
        EXPECT_EQ(blender.isTriangleAcceptable(a, b, c, paver.get(), &nodes, k.mode), k.expected);
    }
    paver->m_dSpacingLimit = 0.5;
    const double far[2] = {std::numeric_limits<double>::quiet_NaN(), 0.0};
    // A triangle that cannot be judged, for a NaN coordinate or a null paver, counts as
    // acceptable.
    EXPECT_EQ(blender.isTriangleAcceptable(a, b, far, paver.get(), &nodes, 0), 1);
    EXPECT_EQ(blender.isTriangleAcceptable(a, b, c, nullptr, &nodes, 0), 1);
}

TEST_F(FrontBlenderSteps, FindNodeRecordFromListThenLoop)
{
    MeshNode2D record;
    EXPECT_EQ(blender.findNodeRecord(3, &record, paver.get(), &nodes), 0);
    EXPECT_EQ(record.id, 3);
    EXPECT_DOUBLE_EQ(record.u, 2.0);
    double w = -1.0;
    // The bytes are copied out as a double instead of converting the field's value.
    std::memcpy(&w, &record.work, sizeof w);
    EXPECT_DOUBLE_EQ(w, record.v);  // the spare field carries v
    // Absent from the list, found on the loop.
    PaveNodeList partial(nodes.begin(), nodes.begin() + 2);
    ASSERT_EQ(blender.findNodeRecord(7, &record, paver.get(), &partial), 0);
    EXPECT_EQ(record.tag, 7);
    EXPECT_EQ(record.aux0, -1);
    EXPECT_EQ(record.aux1, -1);
    EXPECT_DOUBLE_EQ(record.u, 4.0);
    EXPECT_DOUBLE_EQ(record.v, 2.0);
    EXPECT_EQ(blender.findNodeRecord(99, &record, paver.get(), &partial), 1);
    PaveNodeList empty;
    // Node 3 is on the loop, yet an empty list fails: the loop is searched only when the list has
    // records.
    EXPECT_EQ(blender.findNodeRecord(3, &record, paver.get(), &empty), 1);
}

TEST_F(FrontBlenderSteps, PointInLoop)
{
    // Packed u, v pairs; the last argument picks the pair, so index 1 is (9, 2). The answer is 0
    // for inside and 5 for outside or too near the boundary.
    const double points[6] = {2.0, 2.0, 9.0, 2.0, 0.1, 2.0};
    EXPECT_EQ(blender.checkPointInLoop(paver.get(), points, 0), 0);
    EXPECT_EQ(blender.checkPointInLoop(paver.get(), points, 1), 5);
    EXPECT_EQ(blender.checkPointInLoop(paver.get(), points, 2), 5);  // within the tolerance of the boundary
    CPassLoopPaverObj empty;
    // Without loop nodes there is nothing to be outside of, so even the point refused above gives
    // 0.
    EXPECT_EQ(blender.checkPointInLoop(&empty, points, 1), 0);
}

TEST_F(FrontBlenderSteps, SidesCrossFirstFront)
{
    // The end front at node 0 (corner (0,0)) with its new node at (1,1).
    loop_front* end = makeFront(0, 0, 6, 6, 1);
    end->m_NewNodes[0].u = 1.0;
    end->m_NewNodes[0].v = 1.0;
    // The side at node 14 ((0,2)): inward to (1,2) it stays clear; leaning
    // down to (1.5, 0) it crosses the end's segment from (0,1) to (1,1).
    loop_front* side = makeFront(14, 3, 3, 0, 1);
    side->m_NewNodes[0].u = 1.0;
    side->m_NewNodes[0].v = 2.0;
    EXPECT_FALSE(blender.doSidesCross(side, end));
    side->m_NewNodes[0].u = 1.5;
    side->m_NewNodes[0].v = 0.0;
    // The segment from (0,2) to (1.5,0) passes v = 1 at u = 0.75, between the ends 0 and 1 of the
    // other segment.
    EXPECT_TRUE(blender.doSidesCross(side, end));
    EXPECT_FALSE(blender.doSidesCross(end, side));  // the first must be the side
    // Same geometry, but only a front of class 3 is tested for crossing.
    side->setNodeClass(4);
    EXPECT_FALSE(blender.doSidesCross(side, end));
}

TEST_F(FrontBlenderSteps, CreateFrontLinksToThePreviousFront)
{
    blender.m_iLastNodeId = 30;
    blender.m_iRowNode = 12;
    auto* first = blender.createFront(0, paver.get(), 15, 0, 1);
    first->setNodeClass(4);
    first->setRowLink0(17);
    first->setJoinFlag(1);
    // From here the next front created links to this one and takes over its class, row link 0 and
    // join flag. It also becomes responsible for deleting it, which is why first is a plain
    // pointer.
    blender.setPreviousFront(first);
    paver->m_iFullHeightRows = 1;
    std::unique_ptr<loop_front> second(blender.createFront(1, paver.get(), 0, 1, 2));
    int nodeClass = 0, previousClass = 0, firstClass = 0;
    second->getClasses(&nodeClass, &previousClass, &firstClass, nullptr, nullptr);
    EXPECT_EQ(nodeClass, 6);
    EXPECT_EQ(previousClass, 4);
    EXPECT_EQ(firstClass, 4);  // the first front's own class
    EXPECT_EQ(second->getRowLink0(), 17);
    EXPECT_EQ(second->getRowLink1(), 30);
    EXPECT_EQ(second->getJoinFlag(), 1);
    EXPECT_TRUE(second->isTransition());
    EXPECT_EQ(second->getPrevious(), first);
    // After a corner the row node stays.
    EXPECT_EQ(blender.m_iRowNode, 12);

    second->setNodeClass(3);
    blender.setPreviousFront(second.get());
    std::unique_ptr<loop_front> third(blender.createFront(2, paver.get(), 1, 2, 3));
    third->getClasses(nullptr, &previousClass, &firstClass, nullptr, nullptr);
    EXPECT_EQ(firstClass, 4);  // carried from the second front
    EXPECT_EQ(previousClass, 3);
    // After a side the row node moves up to the last node id, 30; after the corner above it stayed
    // at 12.
    EXPECT_EQ(blender.m_iRowNode, 30);
    // Without this, third would delete second when it goes out of scope and second's own pointer
    // would delete it again.
    third->attachPrevious(nullptr);  // the second front is owned by its unique_ptr
}

TEST_F(FrontBlenderSteps, FirstFrontCopyIsOwnedByTheBlender)
{
    auto blenderOnHeap = std::make_unique<loop_front_blender>();
    std::unique_ptr<loop_front> front(blenderOnHeap->createFront(0, paver.get(), 15, 0, 1));
    front->setNodeClass(0);
    front->setRowLink0(17);
    ASSERT_EQ(blenderOnHeap->rememberFirstFront(front.get()), 0);
    ASSERT_NE(blenderOnHeap->m_pFirstFrontCopy, nullptr);
    // The copy must be a separate object, since the original belongs to the row's chain and is
    // deleted with it.
    EXPECT_NE(blenderOnHeap->m_pFirstFrontCopy, front.get());
    EXPECT_EQ(blenderOnHeap->m_pFirstFrontCopy->getNodeClass(), 0);
    EXPECT_EQ(blenderOnHeap->m_pFirstFrontCopy->getRowLink0(), 17);
    // A second call replaces the copy; the destructor releases it (checked by
    // the sanitizer build).
    ASSERT_EQ(blenderOnHeap->rememberFirstFront(front.get()), 0);
    EXPECT_EQ(blenderOnHeap->rememberFirstFront(nullptr), 1);
    // The blender goes first while the original is still alive, so its destructor may release the
    // copy only; the original is freed afterwards by its own pointer.
    blenderOnHeap.reset();
}

}  // namespace
