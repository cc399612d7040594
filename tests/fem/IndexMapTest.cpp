/*
 * Checks a map that files node pointers under non-negative ids in pages allocated on demand. An id
 * is split into page and slot, and the tests follow that split through adding, lookup, removal,
 * ordered iteration and bulk deletion. The count and the largest id are checked after changes,
 * since both must follow each add and remove. Nodes on the stack are filed by pointer and outlive
 * their use in the map, so those tests rely on the map leaving them alone. Nodes made with new are
 * handed to deleteAll, which destroys them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "FemTestDoubles.h"
#include "TSimpleIndexMap.h"

using fem_test::FakeNode;
using Map = TSimpleIndexMap<INode>;

TEST(IndexMap, PageAndSlotOfIds)
{
    struct Row {
        int64_t id;
        uint64_t page, slot;
    };
    // The rows sit at page borders. Page 0 has 5000 slots and page 1 has 50000, so page 2 begins
    // at 55000. Page 3 begins at 499999 - 294999 = 205000 and page 4 at 500000. From id 1000000
    // on, a page holds a million ids: 2147483647 - 1000000 gives 2146 full pages and a rest of
    // 483647, hence page 5 + 2146 = 2151.
    const Row rows[] = {
        {0, 0, 0},           {4999, 0, 4999},        {5000, 1, 0},        {54999, 1, 49999},
        {55000, 2, 0},       {499999, 3, 294999},    {500000, 4, 0},      {999999, 4, 499999},
        {1000000, 5, 0},     {2147483647, 2151, 483647},
    };
    for (const Row& r : rows) {
        // No row expects 99, so a result that locate failed to write would show up as a mismatch.
        uint64_t page = 99, slot = 99;
        Map::locate(r.id, page, slot);
        EXPECT_EQ(page, r.page) << r.id;
        EXPECT_EQ(slot, r.slot) << r.id;
        EXPECT_EQ(Map::idOf(page, slot), r.id);
    }
}

TEST(IndexMap, AllocatesOnlyThePageOfAnId)
{
    Map map;
    FakeNode node(1000000);
    EXPECT_TRUE(map.add(&node));
    // Id 1000000 is slot 0 of page 5, so the page table must have 6 entries, while the five pages
    // before it stay without slots.
    EXPECT_EQ(map.queryPageCount(), 6u);
    for (uint64_t p = 0; p < 5; ++p)
        EXPECT_FALSE(map.isPageAllocated(p));
    EXPECT_TRUE(map.isPageAllocated(5));
    EXPECT_EQ(map.find(1000000), &node);
    EXPECT_EQ(map.queryMaxId(), 1000000u);
}

TEST(IndexMap, AddFindRemoveIterate)
{
    Map map;
    FakeNode a(3), b(7), c(10);
    EXPECT_EQ(map.begin(), map.end());
    // The ids go in as 10, 3, 7, so the ascending listings below come from the position in the map
    // and not from the order of adding.
    for (FakeNode* n : {&c, &a, &b})
        EXPECT_TRUE(map.add(n));
    EXPECT_EQ(map.queryCount(), 3u);
    EXPECT_EQ(map.queryMaxId(), 10u);

    std::vector<int> seen;
    for (auto it = map.begin(); it != map.end(); ++it)
        seen.push_back((*it)->queryId());
    EXPECT_EQ(seen, (std::vector<int>{3, 7, 10}));
    INode* out[3] = {};
    EXPECT_EQ(map.copyAll(out), 3u);
    EXPECT_EQ(out[0], &a);
    EXPECT_EQ(out[2], &c);
    // The vector is allocated for the caller, who must delete it; the nodes it points to are not
    // affected by that.
    std::vector<INode*>* all = map.queryAll();
    EXPECT_EQ(*all, (std::vector<INode*>{&a, &b, &c}));
    delete all;

    // Nothing for ids that are not filed, negative, or in unallocated pages.
    EXPECT_EQ(map.find(4), nullptr);
    EXPECT_EQ(map.find(-1), nullptr);
    EXPECT_EQ(map.find(3000000), nullptr);
    // Removing an id that is negative, lies beyond the page table or has an empty slot must leave
    // the count alone.
    map.remove(-1);
    map.remove(3000000);
    map.remove(4);
    EXPECT_EQ(map.queryCount(), 3u);

    // Id 3 is not the largest, so the maximum stays 10. Removing 10 then makes the map search
    // downwards for the next filed id, which is 7.
    map.remove(3);
    EXPECT_EQ(map.queryMaxId(), 10u);
    map.remove(10);
    EXPECT_EQ(map.queryMaxId(), 7u);
    EXPECT_EQ(map.find(10), nullptr);
    map.remove(10);  // twice: no change
    EXPECT_EQ(map.queryCount(), 1u);
    map.remove(7);
    // An empty map answers 0 as its largest id, just as a map holding only id 0 does; the count
    // tells the two apart.
    EXPECT_EQ(map.queryMaxId(), 0u);
    EXPECT_EQ(map.queryCount(), 0u);
    EXPECT_EQ(map.begin(), map.end());
}

TEST(IndexMap, RefusesNullNegativeAndTakenIds)
{
    Map map;
    FakeNode first(5), second(5), negative(-2);
    EXPECT_FALSE(map.add(nullptr));
    EXPECT_FALSE(map.add(&negative));
    EXPECT_TRUE(map.add(&first));
    // A taken id is refused and not replaced, so the first node stays filed and the count stays 1.
    EXPECT_FALSE(map.add(&second));
    EXPECT_EQ(map.find(5), &first);
    EXPECT_EQ(map.queryCount(), 1u);
}

TEST(IndexMap, IteratesAcrossPages)
{
    Map map;
    std::vector<FakeNode*> nodes;
    // 4999 and 5000 lie on either side of the border between pages 0 and 1, and 204999 is the last
    // slot of page 2. The next id, 1000001, is in page 5, so the iterator has to step over pages 3
    // and 4, which have no slots.
    for (int id : {0, 4999, 5000, 204999, 1000001, 2000000})
        nodes.push_back(new FakeNode(id));
    for (FakeNode* n : nodes)
        map.add(n);
    std::vector<int> seen;
    for (auto it = map.begin(); it != map.end(); ++it)
        seen.push_back((*it)->queryId());
    EXPECT_EQ(seen, (std::vector<int>{0, 4999, 5000, 204999, 1000001, 2000000}));
    // The count is compared with its value just before the call, so other live counted objects do
    // not matter.
    const int before = fem_test::liveCount();
    EXPECT_EQ(map.deleteAll(), 6u);
    EXPECT_EQ(fem_test::liveCount(), before - 6);
}

TEST(IndexMap, DeleteAllEmptiesTheMapAndResetsItsCounters)
{
    Map map;
    for (int id : {1, 2, 100})
        map.add(new FakeNode(id));
    EXPECT_EQ(map.deleteAll(), 3u);
    EXPECT_EQ(map.queryCount(), 0u);
    EXPECT_EQ(map.queryMaxId(), 0u);
    EXPECT_EQ(map.find(1), nullptr);
    EXPECT_EQ(map.begin(), map.end());
    // The slots of page 0 are freed as well, while the page table still reports one entry. A later
    // add must therefore allocate the page again, which the refill below exercises.
    EXPECT_FALSE(map.isPageAllocated(0));
    EXPECT_EQ(map.queryPageCount(), 1u);

    // Refilled below the old largest id: listings hold only the new entries.
    FakeNode n(50);
    map.add(&n);
    INode* out[2] = {nullptr, nullptr};
    EXPECT_EQ(map.copyAll(out), 1u);
    EXPECT_EQ(out[0], &n);
    EXPECT_EQ(out[1], nullptr);
}

TEST(IndexMap, RemovingTheLargestIdSkipsEmptyPages)
{
    // Ids 1 and 2^31 - 1: the pages between them exist but hold no slots.
    // Finding the new largest id must skip them page by page rather than
    // look at two billion ids.
    Map map;
    FakeNode low(1), high(2147483647), middle(1500000);
    ASSERT_TRUE(map.add(&low));
    ASSERT_TRUE(map.add(&high));  // allocates the top page outside the timing
    map.remove(2147483647);
    // Five removals: a scan over the ids took seconds each.
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(map.add(&high));
        EXPECT_EQ(map.queryMaxId(), 2147483647u);
        map.remove(2147483647);
        // The search for a new maximum starts in page 2151 and has to come down to id 1 in page 0.
        EXPECT_EQ(map.queryMaxId(), 1u);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The bound is loose so that a slow machine passes, yet a scan over single ids would still
    // exceed it.
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(map.queryCount(), 1u);

    // An occupied page between them is still found, and so is id 0.
    ASSERT_TRUE(map.add(&middle));
    ASSERT_TRUE(map.add(&high));
    map.remove(2147483647);
    // Id 1500000 is in page 5, so the downward search must stop at that occupied page and not run
    // on to page 0.
    EXPECT_EQ(map.queryMaxId(), 1500000u);
    map.remove(1500000);
    EXPECT_EQ(map.queryMaxId(), 1u);
    FakeNode zero(0);
    ASSERT_TRUE(map.add(&zero));
    map.remove(1);
    // The maximum is 0 here because id 0 is filed, and the count of 1 shows that the map is not
    // empty.
    EXPECT_EQ(map.queryMaxId(), 0u);
    EXPECT_EQ(map.queryCount(), 1u);
    EXPECT_EQ(map.begin().queryPosition(), 0);
}
