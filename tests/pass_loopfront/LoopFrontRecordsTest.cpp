// What a front enters into the row's lists (new nodes, elements, the drop of
// a folded last node), the chain of earlier fronts and the queries the
// blender and the step class read.
#include <gtest/gtest.h>

#include <cstring>

#include "LoopFrontFixtures.h"
#include "pass_loopfront.h"

using namespace lfront;

namespace {

// Members of a front are filled by hand and then entered into node and element lists, so the
// bookkeeping is tested without paving. A new node or element is held twice, in a slot of the
// front and as a record in the row's list, while the paver's next free id moves forward on entry
// and back when a node is dropped. Fronts also form a chain in which setPrevious takes ownership
// and attachPrevious only borrows. The other tests cover copying, role flags and lookups.
class LoopFrontRecordsTest : public LoopFrontTestBase {};

TEST_F(LoopFrontRecordsTest, NewNodesAreEnteredWithRoleTagAndTheNextFreeId)
{
    auto f = frontAt(paver.get(), 1, 1);
    // addNewNode takes position and size from the slot, so the slot must be filled before the
    // call; the id is written back by it.
    f->m_NewNodes[2] = {0, 2.0, 1.0, 0.5};
    ASSERT_EQ(9, paver->m_iNextNodeId);
    EXPECT_EQ(0, f->addNewNode(2, 9, -1, -1, 6, &nodes));
    ASSERT_EQ(1u, nodes.size());
    const MeshNode2D& r = nodes[0];
    EXPECT_EQ(9, r.id);
    EXPECT_EQ(6, r.tag);
    EXPECT_EQ(2.0, r.u);
    EXPECT_EQ(1.0, r.v);
    EXPECT_EQ(0, r.work);
    EXPECT_EQ(0.5, r.size);
    EXPECT_EQ(-1, r.aux0);
    EXPECT_EQ(-1, r.aux1);
    EXPECT_EQ(0, r.flags);
    // The count becomes the slot number plus one, not the number of nodes entered: slot 2 alone
    // gives 3.
    EXPECT_EQ(3, f->getNewNodeCount());
    EXPECT_EQ(9, f->m_NewNodes[2].id);
    EXPECT_EQ(10, paver->m_iNextNodeId);

    // An id other than the next free one leaves the counter alone.
    EXPECT_EQ(0, f->addNewNode(0, 4, -1, -1, 0, &nodes));
    EXPECT_EQ(10, paver->m_iNextNodeId);
    // Entering slot 0 after slot 2 lowers the count from 3 to 1, so slots should be entered in
    // ascending order.
    EXPECT_EQ(1, f->getNewNodeCount());

    // A slot out of range or a missing list is refused before anything is stored, which leaves the
    // two earlier records in place.
    EXPECT_EQ(1, f->addNewNode(5, 10, -1, -1, 0, &nodes));
    EXPECT_EQ(1, f->addNewNode(-1, 10, -1, -1, 0, &nodes));
    EXPECT_EQ(1, f->addNewNode(0, 10, -1, -1, 0, nullptr));
    EXPECT_EQ(2u, nodes.size());
}

// A part front's node closer to the list's last node than the larger of
// 2^-23 and a hundredth of the two sizes is refused; exactly there it is not.
TEST_F(LoopFrontRecordsTest, PartFrontNodesTooCloseToTheLastListedNodeAreRefused)
{
    struct Case {
        bool part;
        double u;
        double sizes;
        int result;
    };
    const Case cases[] = {
        {true, 0.5, 25.0, 0},          // exactly the limit (50 / 100)
        {true, 0.49, 25.0, 1},         // below it
        {false, 0.49, 25.0, 0},        // other fronts are not tested
        {true, 0.0, 0.0, 1},           // on the node, sizes zero
        {true, 2.0e-7, 0.0, 0},        // sizes zero: 2^-23 is the limit
    };
    for (const Case& c : cases) {
        // The new node and the listed one have the same size, so sizes of 25 give a limit of (25 +
        // 25) / 100 = 0.5. With zero sizes the floor of about 1.19e-7 applies, and 2.0e-7 just
        // passes it.
        PaveNodeList list = {listNode(20, 0.0, 0.0, 2, c.sizes)};
        auto f = frontAt(paver.get(), 1, 1);
        if (c.part)
            f->setPartFront();
        f->m_NewNodes[0] = {0, c.u, 0.0, c.sizes};
        EXPECT_EQ(c.result, f->addNewNode(0, 9, 1, 4, 6, &list)) << c.u;
        // A refused node must not reach the list, so the single record stays alone.
        EXPECT_EQ(c.result == 0 ? 2u : 1u, list.size()) << c.u;
    }
}

TEST_F(LoopFrontRecordsTest, ElementsRefuseRepeatedOrMissingNodes)
{
    // A zero in d marks a triangle. A zero in a is accepted only for a quadrilateral, where that
    // node can be filled in later.
    struct Case {
        int a, b, c, d;
        int result;
        int nodeCount;
    };
    const Case cases[] = {
        {5, 7, 7, 9, 1, 0},   // repeated node in a quadrilateral
        {5, 7, 9, 0, 0, 3},   // a triangle
        {5, 7, 9, 11, 0, 4},  // a quadrilateral
        {0, 7, 9, 11, 0, 4},  // a quadrilateral whose first node comes later
        {0, 7, 9, 0, 1, 0},   // a triangle needs three nodes
        {5, -7, 9, 0, 1, 0},
        {5, 5, 9, 0, 1, 0},   // a triangle of two nodes
    };
    for (const Case& c : cases) {
        // The front is new in each round, so its element count starts at 0, while the element list
        // is shared and keeps growing; ids are therefore taken from its size.
        auto f = frontAt(paver.get(), 1, 1);
        const size_t before = elements.size();
        EXPECT_EQ(c.result, f->addElement(1, int(before) + 1, c.a, c.b, c.c, c.d, &elements, &nodes))
            << c.a << " " << c.b << " " << c.c << " " << c.d;
        if (c.result != 0) {
            // After a refusal neither the list nor the front may hold a trace of the element.
            EXPECT_EQ(before, elements.size());
            EXPECT_EQ(0, f->getElementCount());
            continue;
        }
        ASSERT_EQ(before + 1, elements.size());
        const MeshElement2D& e = elements.back();
        EXPECT_EQ(int(before) + 1, e.id);
        EXPECT_EQ(c.nodeCount, e.nodeCount);
        EXPECT_EQ(c.a, e.nodes[0]);
        EXPECT_EQ(c.d, e.nodes[3]);
        EXPECT_EQ(e.id, f->m_Elements[1].id);
        // Slot 1 was used and the count is 1, unlike addNewNode, where slot 1 would give 2.
        EXPECT_EQ(1, f->getElementCount());
    }
    // Slot 4 is out of range for elements, and a missing element list is refused too.
    EXPECT_EQ(1, frontAt(paver.get(), 1, 1)->addElement(4, 1, 5, 7, 9, 0, &elements, &nodes));
    EXPECT_EQ(1, frontAt(paver.get(), 1, 1)->addElement(0, 1, 5, 7, 9, 0, nullptr, &nodes));
}

TEST_F(LoopFrontRecordsTest, ElementMarksFollowTheFrontsRole)
{
    struct Case {
        const char* what;
        int state;  // -1 none, 1 part, 2 kept, 3 fixed
        bool transition;
        int joiner;
        int wide;
        int mark;
        int joinerMark;
    };
    // The table fixes which role wins. A part front hides the transition outside joiner mode but
    // yields to it inside; a kept front suppresses it, and a fixed front gives way to it, 2
    // instead of 3. The joiner mark needs both joiner mode and the wide flag.
    const Case cases[] = {
        {"plain", -1, false, 0, 0, 0, 0},
        {"part", 1, true, 0, 0, 1, 0},
        {"part in joiner mode", 1, false, 1, 0, 0, 0},
        {"part in joiner mode, transition", 1, true, 1, 1, 2, 2},
        {"kept", 2, true, 0, 0, 0, 0},
        {"fixed", 3, false, 0, 0, 3, 0},
        {"fixed, transition", 3, true, 0, 0, 2, 0},
        {"transition", -1, true, 0, 0, 2, 0},
        {"wide outside joiner mode", -1, false, 0, 1, 0, 0},
        {"wide in joiner mode", -1, false, 1, 1, 0, 2},
    };
    for (const Case& c : cases) {
        paver->m_iJoinerMode = c.joiner;
        auto f = frontAt(paver.get(), 1, 1);
        if (c.state == 1)
            f->setPartFront();
        else if (c.state == 2)
            f->setKeptFront();
        else if (c.state == 3)
            f->setFixedFront();
        if (c.transition)
            f->setTransition();
        f->m_iWide = c.wide;
        PaveElementList list;
        // The node list may be null here, since the marks depend only on the front and the paver.
        ASSERT_EQ(0, f->addElement(0, 1, 1, 2, 9, 10, &list, nullptr)) << c.what;
        EXPECT_EQ(c.mark, list[0].kind) << c.what;
        EXPECT_EQ(c.joinerMark, list[0].reserved) << c.what;
    }
}

// A part front's last new node that folds the quadrilateral with the
// previous front's row node is taken back, its id given back to the paver.
TEST_F(LoopFrontRecordsTest, FoldedLastNodeOfAPartFrontIsDropped)
{
    for (bool folded : {true, false}) {
        auto p = frontAt(paver.get(), 0, 0);
        p->setPartFront();
        p->m_iNodeClass = 3;
        p->m_nNewNodes = 1;
        p->m_NewNodes[0] = {20, 0.0, 1.0, 1.0};
        p->m_RowLinks[1] = 20;
        auto f = frontAt(paver.get(), 1, 1);
        f->setPartFront();
        // The previous front is handed over for good, so f deletes it.
        f->setPrevious(p.release());
        f->m_nNewNodes = 1;
        // Folded, node 21 lands on node 20 at (0, 1) and the quadrilateral loses a side. At (2, 1)
        // the four nodes form a proper rectangle.
        f->m_NewNodes[0] = folded ? LoopFrontNode{21, 0.0, 1.0, 1.0} : LoopFrontNode{21, 2.0, 1.0, 1.0};
        f->m_RowLinks[1] = 21;
        // Node 21 counts as just issued, so the next free id is 22. Dropping the node makes 21
        // available again.
        paver->m_iNextNodeId = 22;
        // Nodes 1 and 2, the ends of the front's edge, carry role 2, and node 21 is the last
        // record, the one to be removed.
        PaveNodeList list = {listNode(1, 0.0, 0.0, 2), listNode(2, 2.0, 0.0, 2), listNode(20, 0.0, 1.0, 1),
                             listNode(21, f->m_NewNodes[0].u, 1.0, 1)};
        EXPECT_EQ(folded ? 1 : 0, f->dropCloseLastNode(&list));
        EXPECT_EQ(folded, f->isLastNodeDropped());
        EXPECT_EQ(folded ? 3u : 4u, list.size());
        EXPECT_EQ(folded ? 0 : 1, f->getNewNodeCount());
        EXPECT_EQ(folded ? 21 : 22, paver->m_iNextNodeId);
        // Once the node is gone, the link falls back to the previous front's node 20, so the row
        // stays connected. The two end nodes lose their role 2 as well.
        EXPECT_EQ(folded ? 20 : 21, f->getRowLink1());
        EXPECT_EQ(folded ? 0 : 2, list[0].aux0);
        EXPECT_EQ(folded ? 0 : 2, list[1].aux0);
    }

    // Not a part front, or end nodes not listed as such: nothing happens.
    auto f = frontAt(paver.get(), 1, 1);
    // The list has no records for the front's end nodes, so even after it becomes a part front the
    // drop isn't attempted.
    PaveNodeList list = {listNode(21, 0.0, 1.0)};
    EXPECT_EQ(0, f->dropCloseLastNode(&list));
    f->setPartFront();
    EXPECT_EQ(0, f->dropCloseLastNode(&list));
    EXPECT_EQ(1u, list.size());
}

TEST_F(LoopFrontRecordsTest, AFrontKeepsAtMostTwoEarlierFronts)
{
    std::unique_ptr<loop_front> fronts[4];
    for (int i = 0; i < 4; ++i)
        fronts[i] = frontAt(paver.get(), i, i);
    // Each release passes ownership up the chain, so from here on only the newest front is held by
    // the array.
    fronts[1]->setPrevious(fronts[0].release());
    fronts[2]->setPrevious(fronts[1].release());
    // The raw pointer is taken before the release empties the holder; it stays valid because front
    // 3 now owns the object.
    loop_front* second = fronts[2].get();
    fronts[3]->setPrevious(fronts[2].release());
    // The chain is 3, 2, 1, 0 at this point. Trimming keeps 2 and 1 and removes 0.
    fronts[3]->trimPreviousChain();
    ASSERT_EQ(second, fronts[3]->getPrevious());
    ASSERT_NE(nullptr, second->getPrevious());
    EXPECT_EQ(nullptr, second->getPrevious()->getPrevious());

    // Replacing the previous front deletes the chain held before.
    fronts[3]->setPrevious(new loop_front(9, paver.get(), 0, 1, 2));
    EXPECT_EQ(9, fronts[3]->getPrevious()->getFrontIndex());

    // A shared previous front stays its holder's: neither the destructor,
    // the trimming nor a copy deletes it.
    auto holder = frontAt(paver.get(), 0, 0);
    auto owned = frontAt(paver.get(), 1, 1);
    owned->setPrevious(new loop_front(7, paver.get(), 6, 7, 0));
    {
        auto a = frontAt(paver.get(), 2, 2);
        // The chain built here is c, b, a, owned: c owns b and b owns a, but a only borrows owned.
        // Trimming c keeps b and a, so the cut falls exactly on the borrowed link.
        a->attachPrevious(owned.get());
        auto b = frontAt(paver.get(), 3, 3);
        b->setPrevious(a.release());
        auto c = frontAt(paver.get(), 4, 4);
        c->setPrevious(b.release());
        c->trimPreviousChain();
        // The copy points to the same previous front as c without owning it. Both are destroyed at
        // the end of this block, so an owning copy would delete that front twice.
        auto copy = std::make_unique<loop_front>(0, paver.get(), 0, 0, 0);
        EXPECT_EQ(0, copy->copyFrom(c.get()));
        EXPECT_EQ(c->getPrevious(), copy->getPrevious());
        EXPECT_EQ(4, copy->getFrontIndex());
        EXPECT_EQ(5, copy->m_OwnNode.id);
    }
    // This reads through owned after the block has destroyed its borrowers, which works only if
    // none of them deleted it.
    EXPECT_EQ(7, owned->getPrevious()->getFrontIndex());
    EXPECT_EQ(1, holder->copyFrom(nullptr));
}

TEST_F(LoopFrontRecordsTest, CopyTakesEveryMember)
{
    auto f = frontAt(paver.get(), 5, 5);
    f->setPartFront();
    f->setPartPosition(2);
    f->setNodeTag(8);
    f->setPartEnd();
    f->setNodeClass(4);
    // Setter and getter use different orders: the values 3, 2, 1, 0 come back after the own class
    // as 2, 3, 1, 0. Distinct numbers make a swap visible.
    f->setNeighbourClasses(3, 2, 1, 0);
    f->setRowLink0(11);
    f->setRowLink5(16);
    f->setSkipElement1(1);
    f->setClosing(1);
    f->setSideKept();
    f->setOwnerTag(42);
    f->m_NewNodes[3] = {13, 1.0, 2.0, 3.0};
    f->m_nNewNodes = 4;
    f->m_Elements[3].id = 77;
    // The target starts at loop index 0, so values left over from its own construction would show
    // up below.
    auto copy = frontAt(paver.get(), 0, 0);
    ASSERT_EQ(0, copy->copyFrom(f.get()));
    EXPECT_EQ(5, copy->getFrontIndex());
    EXPECT_EQ(6, copy->m_OwnNode.id);
    EXPECT_TRUE(copy->isPartFront());
    EXPECT_TRUE(copy->isPartEnd());
    EXPECT_EQ(2, copy->getPartPosition());
    EXPECT_EQ(8, copy->getNodeTag());
    int classes[5];
    copy->getClasses(&classes[0], &classes[1], &classes[2], &classes[3], &classes[4]);
    EXPECT_EQ(4, classes[0]);
    EXPECT_EQ(2, classes[1]);
    EXPECT_EQ(3, classes[2]);
    EXPECT_EQ(1, classes[3]);
    EXPECT_EQ(0, classes[4]);
    EXPECT_EQ(11, copy->getRowLink0());
    EXPECT_EQ(16, copy->getRowLink5());
    EXPECT_EQ(1, copy->getSkipElement1());
    EXPECT_EQ(1, copy->getClosing());
    EXPECT_TRUE(copy->isSideKept());
    EXPECT_EQ(42, copy->getOwnerTag());
    EXPECT_EQ(4, copy->getNewNodeCount());
    EXPECT_EQ(13, copy->m_NewNodes[3].id);
    EXPECT_EQ(77, copy->m_Elements[3].id);
    int prev = -1, own = -1, next = -1;
    EXPECT_EQ(0, copy->getNodeIndices(&prev, &own, &next));
    // These are zero-based loop indices, one less than the node ids: index 5 belongs to node 6.
    EXPECT_EQ(4, prev);
    EXPECT_EQ(5, own);
    EXPECT_EQ(6, next);

    // Class 6 leaves a neighbour class as it was.
    copy->setNeighbourClasses(6, 6, 5, 6);
    // Outputs that aren't wanted may be null.
    copy->getClasses(nullptr, &classes[1], &classes[2], &classes[3], nullptr);
    EXPECT_EQ(2, classes[1]);
    EXPECT_EQ(3, classes[2]);
    EXPECT_EQ(5, classes[3]);
}

TEST_F(LoopFrontRecordsTest, PartRolesAndPositions)
{
    auto f = frontAt(paver.get(), 1, 1);
    // The 9 shows that a failed query still writes its output, setting it to -1.
    int role = 9;
    EXPECT_FALSE(f->getPartRole(&role));
    EXPECT_EQ(-1, role);
    f->setPartPosition(0);
    EXPECT_EQ(-1, f->getPartPosition());  // only part fronts take a position

    f->setKeptFront();
    f->setPartFront();
    EXPECT_TRUE(f->isKeptFront());  // a kept front is never made a part front
    EXPECT_FALSE(f->isPartFront() && !f->isKeptFront());

    auto g = frontAt(paver.get(), 1, 1);
    g->setPartFront();
    g->setPartPosition(0);
    EXPECT_TRUE(g->getPartRole(&role));
    EXPECT_EQ(0, role);
    // Position 3 gives no role by itself. Marking the same front as a part end then gives role 1
    // without a change of position.
    g->setPartPosition(3);
    EXPECT_FALSE(g->getPartRole(&role));
    EXPECT_EQ(-1, role);
    g->setPartEnd();
    EXPECT_TRUE(g->getPartRole(&role));
    EXPECT_EQ(1, role);
    EXPECT_TRUE(g->getPartRole(nullptr));
    // Fixing a front adds to its part state instead of replacing it.
    g->setFixedFront();
    EXPECT_TRUE(g->isFixedFront());
    EXPECT_TRUE(g->isPartFront());
}

TEST_F(LoopFrontRecordsTest, QueriesOverTheNodeList)
{
    auto f = frontAt(paver.get(), 1, 1);
    const double at[2] = {2.0, 1.0};
    EXPECT_EQ(-1.0, f->distanceToPreviousNode(at));
    auto p = frontAt(paver.get(), 0, 0);
    p->m_nNewNodes = 1;
    p->m_NewNodes[0] = {20, 2.0, 4.0, 1.0};
    f->attachPrevious(p.get());
    // The comma expression sets the class before measuring. Of the classes 0 to 6 only 2 and 3
    // give a distance, here from v = 1 to v = 4; the others answer -1.
    for (int cls : {0, 1, 4, 5, 6})
        EXPECT_EQ(-1.0, (p->m_iNodeClass = cls, f->distanceToPreviousNode(at))) << cls;
    for (int cls : {2, 3})
        EXPECT_DOUBLE_EQ(3.0, (p->m_iNodeClass = cls, f->distanceToPreviousNode(at))) << cls;
    p->m_nNewNodes = 0;  // no node of its own to measure to
    EXPECT_EQ(-1.0, f->distanceToPreviousNode(at));

    PaveNodeList list = {listNode(2, 2.0, 0.0, 0), listNode(2, 2.0, 0.0, 2), listNode(5, 1.5, 2.5, 1)};
    MeshNode2D own;
    // No list is passed, so this record comes from the front itself, and neighbours that aren't
    // wanted may be null.
    f->getNodeRecords(nullptr, &own, nullptr);
    EXPECT_EQ(2, own.id);
    EXPECT_EQ(7, own.tag);
    EXPECT_EQ(0, own.aux0);
    EXPECT_EQ(1.0, own.size);
    EXPECT_TRUE(f->isFrontNodeListed(own, &list));
    // Two records share id 2, with roles 0 and 2. Changing the second to role 1 makes the answer
    // false, so a matching id alone isn't enough.
    list[1].aux0 = 1;
    EXPECT_FALSE(f->isFrontNodeListed(own, &list));
    EXPECT_FALSE(f->isFrontNodeListed(own, nullptr));

    MeshNode2D found;
    ASSERT_EQ(0, f->findNodeRecord(&list, 5, &found));
    EXPECT_EQ(1.5, found.u);
    double w = 0.0;
    // The lookup stores v as raw double bits from the work field on, so they are copied out
    // bytewise instead of being converted.
    std::memcpy(&w, &found.work, sizeof w);
    EXPECT_EQ(2.5, w);
    EXPECT_EQ(1, f->findNodeRecord(&list, 6, &found));

    LoopFrontNode last;
    EXPECT_EQ(1, f->getLastNewNode(&last));
    f->m_nNewNodes = 3;
    f->m_NewNodes[2] = {33, 1.0, 1.0, 0.5};
    ASSERT_EQ(0, f->getLastNewNode(&last));
    EXPECT_EQ(33, last.id);

    // The repeated 7 isn't reported when the fourth node is 0, so this query alone can't vouch for
    // a triangle.
    EXPECT_EQ(0, f->hasRepeatedNode(5, 7, 7, 0));
    EXPECT_EQ(0, f->hasRepeatedNode(5, 7, 8, 9));
    EXPECT_EQ(1, f->hasRepeatedNode(5, 7, 8, 5));
    EXPECT_EQ(0, f->reservedQuery());
    EXPECT_FALSE(f->isJoinerMode());
    // The mode is read through the paver at the time of the call, so an existing front follows the
    // change.
    paver->m_iJoinerMode = 1;
    EXPECT_TRUE(f->isJoinerMode());
}

TEST_F(LoopFrontRecordsTest, TriangleEdgesAndTheCopiedSideNode)
{
    auto f = frontAt(paver.get(), 1, 1);  // nodes 1, 2, 3
    auto tri = [](int a, int b, int c) {
        MeshElement2D e;
        e.id = 1;
        e.nodeCount = 3;
        e.nodes[0] = a;
        e.nodes[1] = b;
        e.nodes[2] = c;
        return e;
    };
    MeshElement2D quad = tri(1, 2, 3);
    quad.nodeCount = 4;
    quad.nodes[3] = 4;
    PaveElementList none;
    EXPECT_EQ(0, f->checkTriangleEdge(&none));
    // The quadrilateral is skipped although it contains all three nodes, and the first triangle
    // touches only node 1. The one with 3 and 2 covers the outgoing edge and settles the answer at
    // 2 before the triangle 1, 2, 3 is considered.
    PaveElementList list = {quad, tri(1, 8, 9), tri(3, 2, 7), tri(1, 2, 3)};
    EXPECT_EQ(2, f->checkTriangleEdge(&list));
    EXPECT_TRUE(f->hasTriangleEdge());
    auto g = frontAt(paver.get(), 1, 1);
    PaveElementList other = {quad, tri(1, 2, 3), tri(1, 8, 9)};
    // A triangle over all three front nodes answers 1, and that doesn't count as a triangle edge.
    EXPECT_EQ(1, g->checkTriangleEdge(&other));
    EXPECT_FALSE(g->hasTriangleEdge());

    // A side after the end front that opens its part puts its node into the
    // list's last record.
    auto p = frontAt(paver.get(), 0, 0);
    p->setPartFront();
    p->setPartPosition(0);
    p->m_iNodeClass = 1;
    g->attachPrevious(p.get());
    g->setPartFront();
    g->setNodeClass(3);
    g->m_NewNodes[0] = {0, 2.0, 1.0, 0.75};
    // The record belongs to node 1, yet its position and size are overwritten, because the copy
    // goes by place in the list and not by id.
    PaveNodeList nodesIn = {listNode(1, 0.0, 0.0, 2)};
    g->copySideNodeToList(&nodesIn);
    EXPECT_EQ(2.0, nodesIn[0].u);
    EXPECT_EQ(1.0, nodesIn[0].v);
    EXPECT_EQ(0.75, nodesIn[0].size);
    // With position 1 the previous front no longer opens its part. Resetting u to 0 first makes an
    // unwanted copy visible.
    p->setPartPosition(1);
    nodesIn[0].u = 0.0;
    g->copySideNodeToList(&nodesIn);
    EXPECT_EQ(0.0, nodesIn[0].u);
}

}  // namespace
