// Counted handles and the process-wide serial numbers of kit nodes and
// elements.
#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "KWZNIB3DElement.h"

namespace {

// A counted object that tells when it is destroyed.
class KitProbe : public KWZCftRefCnt {
public:
    explicit KitProbe(int* destroyed) : m_destroyed(destroyed) {}
    // Counts every destruction, so a second delete or a missing one shows up in the tests' totals.
    ~KitProbe() override { ++*m_destroyed; }

private:
    // Not owned; the counter must outlive every handle to the probe, so the tests declare it
    // before the handles.
    int* m_destroyed;
};

}  // namespace

TEST(KitHandle, CountsReferencesAndDeletesOnTheLastDrop)
{
    int destroyed = 0;
    KWZCftPtr<KitProbe> first = KWZCftMake<KitProbe>(&destroyed);
    EXPECT_EQ(1, first->RefCount());
    {
        KWZCftPtr<KitProbe> copy = first;
        EXPECT_EQ(2, first->RefCount());
        EXPECT_EQ(copy, first);
        // The vector holds three handles of its own: 2 + 3 = 5. When the scope ends, its remaining
        // two and the copy are dropped, which leaves 1.
        std::vector<KWZCftPtr<KitProbe>> list(3, first);
        EXPECT_EQ(5, first->RefCount());
        list.pop_back();
        EXPECT_EQ(4, first->RefCount());
    }
    EXPECT_EQ(1, first->RefCount());
    // Moving hands over the reference without counting it again, so the source becomes empty and
    // the count stays 1.
    KWZCftPtr<KitProbe> moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(1, moved->RefCount());
    EXPECT_EQ(0, destroyed);
    moved.reset();
    EXPECT_FALSE(moved);
    EXPECT_EQ(1, destroyed);
}

TEST(KitHandle, DestroysThroughTheBaseAndComparesByIdentity)
{
    int destroyed = 0;
    {
        // The handle knows only the base type, so the probe's counter moves only if deletion goes
        // through a virtual destructor.
        KWZCftPtr<KWZCftRefCnt> base = KWZCftMake<KitProbe>(&destroyed);
        KWZCftPtr<KitProbe> other = KWZCftMake<KitProbe>(&destroyed);
        EXPECT_NE(base, KWZCftPtr<KWZCftRefCnt>(other));
        // Hashing and equality go by the object held, so the repeated base collapses into one
        // entry. The temporary handles of the list are gone after this statement, leaving the
        // count at 2: base itself and the set's entry.
        std::unordered_set<KWZCftPtr<KWZCftRefCnt>> set{base, base, KWZCftPtr<KWZCftRefCnt>(other)};
        EXPECT_EQ(2u, set.size());
        EXPECT_EQ(2, base->RefCount());
    }
    EXPECT_EQ(2, destroyed);
}

TEST(KitHandle, AssigningAHandleToItselfKeepsTheObject)
{
    int destroyed = 0;
    KWZCftPtr<KitProbe> handle = KWZCftMake<KitProbe>(&destroyed);
    KWZCftPtr<KitProbe>& alias = handle;
    // The count is 1 here, so an assignment that released the old object before taking the new one
    // would delete the probe it is about to keep.
    handle = alias;
    EXPECT_EQ(1, handle->RefCount());
    EXPECT_EQ(0, destroyed);
}

TEST(KitHandle, ElementsHoldTheirNodesAndEdgesUntilDestroyed)
{
    KWZNodePtr a = KWZMakeNode({0, 0, 0}, 7);
    KWZNodePtr b = KWZMakeNode({1, 0, 0});
    KWZNodePtr c = KWZMakeNode({0, 1, 0});
    KWZEdgePtr ab = KWZCftMake<KWZNIB3DEdge>(a, b);
    EXPECT_EQ(2, a->RefCount());
    {
        // The element adds one reference to each node and edge it is given; the temporary lists
        // are gone before the counts are read. For a that makes 3: the local handle, the edge and
        // the element.
        KWZElementPtr e = KWZCftMake<KWZNIB3DElement>(5, KWZNodeList{a, b, c}, KWZEdgeList{ab});
        EXPECT_EQ(3, a->RefCount());
        EXPECT_EQ(2, ab->RefCount());
        EXPECT_EQ(5, e->label);
        EXPECT_EQ(7, a->hostId);
        EXPECT_EQ(-1, b->hostId);
    }
    EXPECT_EQ(2, a->RefCount());
    EXPECT_EQ(1, ab->RefCount());
    ab.reset();
    EXPECT_EQ(1, a->RefCount());
}

TEST(KitSerials, NodeAndElementSerialsOnlyGrow)
{
    // Two rounds of making nodes and elements, as two jobs of one process do.
    int lastNode = -1;
    // Both trackers live outside the loop, so the second round must continue above the first even
    // though the first round's objects have been released by then.
    int lastElement = -1;
    for (int round = 0; round < 2; ++round) {
        // Reading the next serial does not use it up: the first node made afterwards gets this
        // very number. The test compares with it instead of a fixed value because earlier tests in
        // the process may have taken serials.
        const int nextNode = KWZNIB3DNode::NextSerial();
        KWZNodeList nodes;
        for (int i = 0; i < 3; ++i)
            nodes.push_back(KWZMakeNode({double(i), 0, 0}));
        EXPECT_EQ(nextNode, nodes[0]->serial);
        for (const KWZNodePtr& node : nodes) {
            EXPECT_GT(node->serial, lastNode);
            lastNode = node->serial;
        }
        KWZElementPtr element = KWZMakeElement(nodes);
        EXPECT_GT(element->serial, lastElement);
        lastElement = element->serial;
        EXPECT_EQ(KWZNIB3DElement::NextSerial(), lastElement + 1);
    }
    EXPECT_EQ(KWZNIB3DNode::NextSerial(), lastNode + 1);
}

TEST(KitSerials, OrderedSetsSortBySerial)
{
    KWZNodePtr first = KWZMakeNode({5, 0, 0});
    KWZNodePtr second = KWZMakeNode({1, 0, 0});
    KWZNodePtr third = KWZMakeNode({3, 0, 0});
    // Creation order differs from the order of the x coordinates (5, 1, 3), so a set sorted by
    // position would not start with first. The repeated handle adds no fourth entry.
    const KWZNodeSet set{third, first, second, first};
    ASSERT_EQ(3u, set.size());
    EXPECT_EQ(first, *set.begin());
    EXPECT_EQ(third, *set.rbegin());
    const KWZElementPtr e1 = KWZMakeElement({first, second, third});
    // Both elements have the same three nodes, so their serials are what puts e1 ahead, although
    // e2 is inserted first.
    const KWZElementPtr e2 = KWZMakeElement({third, second, first});
    const KWZElementSet elements{e2, e1};
    EXPECT_EQ(e1, *elements.begin());
}
