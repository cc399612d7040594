// Loop records of the loop joiner: creation, copy, growth, slot filling and
// the splice that every join is made of.
#include <gtest/gtest.h>

#include <vector>

#include "SM_alloc.h"
#include "qorJoinLoopRecords.h"

using namespace qorLoopJoin;

namespace {

// A record of the ids at u = id, v = 10 id, size id / 10.
JoinLoop* recordOf(const std::vector<int>& ids)
{
    JoinLoop* loop = nullptr;
    // An empty list still gives a valid record, so the splice cases can use recordOf for an empty
    // source or target.
    EXPECT_EQ(createJoinLoop(static_cast<int>(ids.size()), &loop), 0);
    for (size_t i = 0; i < ids.size(); ++i)
        setJoinLoopNode(loop, static_cast<int>(i), ids[i], 1, ids[i], 10.0 * ids[i], 0.0, ids[i] / 10.0);
    // The statistics are formed here from the nodes already set, so this call has to come after
    // the loop.
    finishJoinLoop(loop);
    return loop;
}

std::vector<int> idsOf(const JoinLoop* loop)
{
    // An empty record has a null nodeIds and a count of 0, which makes an empty range and so an
    // empty vector.
    return std::vector<int>(loop->nodeIds, loop->nodeIds + loop->nodeCount);
}

}  // namespace

TEST(JoinLoopRecords, NewRecordsStartEmptyAndRetired)
{
    JoinLoop* empty = nullptr;
    ASSERT_EQ(createJoinLoop(0, &empty), 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->kind, 3);
    EXPECT_EQ(empty->nodeCount, 0);
    EXPECT_EQ(empty->nodeIds, nullptr);
    EXPECT_EQ(empty->nodeSizes, nullptr);
    // The starting distance is the largest double and the box is inside out, minimum high and
    // maximum low, so the first real value replaces each of them.
    EXPECT_EQ(empty->nearestDist2, 1.7976931348623157e308);
    EXPECT_EQ(empty->minU, 3.4028234663852886e38);
    EXPECT_EQ(empty->maxV, -3.4028234663852886e38);
    freeJoinLoopChain(&empty);
    EXPECT_EQ(empty, nullptr);

    JoinLoop* three = nullptr;
    ASSERT_EQ(createJoinLoop(3, &three), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(three->nodeIds[i], 0);
        EXPECT_EQ(three->nodeFlags[i], 0);
        EXPECT_EQ(three->nodeU[i], 0.0);
        EXPECT_EQ(three->nodeZ[i], 0.0);
    }
    freeJoinLoopChain(&three);
    // A null destination is accepted and still answers 0.
    EXPECT_EQ(createJoinLoop(4, nullptr), 0);
}

TEST(JoinLoopRecords, StatisticsFollowTheNodesAndCopiesRecomputeThem)
{
    JoinLoop* loop = recordOf({1, 2, 6});
    // The sizes are 0.1, 0.2 and 0.6, so the mean is 0.9 / 3 = 0.3.
    EXPECT_DOUBLE_EQ(loop->meanSize, 0.3);
    EXPECT_DOUBLE_EQ(loop->maxSize, 0.6);
    EXPECT_EQ(loop->minU, 1.0);
    EXPECT_EQ(loop->maxU, 6.0);
    EXPECT_EQ(loop->minV, 10.0);
    EXPECT_EQ(loop->maxV, 60.0);
    loop->nearestDist2 = 4.0;
    // With the last size at zero the copy must show a mean of 0.3 / 3 = 0.1 and a maximum of 0.2;
    // statistics merely carried over would still read 0.3 and 0.6.
    loop->nodeSizes[2] = 0.0;  // the copy forms its statistics anew

    JoinLoop* copy = nullptr;
    ASSERT_EQ(copyJoinLoop(loop, &copy), 0);
    EXPECT_EQ(copy->kind, 1);
    EXPECT_EQ(idsOf(copy), idsOf(loop));
    // Unlike the statistics, the nearest distance is carried over as it stands.
    EXPECT_EQ(copy->nearestDist2, 4.0);
    EXPECT_DOUBLE_EQ(copy->meanSize, 0.1);
    EXPECT_DOUBLE_EQ(copy->maxSize, 0.2);
    EXPECT_EQ(copy->maxU, 6.0);

    // A chain of three goes at once.
    loop->next = copy;
    // From here the chain owns the copy and the new record, so neither may be freed separately.
    copy->next = recordOf({7});
    freeJoinLoopChain(&loop);
    EXPECT_EQ(loop, nullptr);
}

TEST(JoinLoopRecords, ArraysGrowKeepingTheirEntriesAndFillOnlyEmptySlots)
{
    int* ints = static_cast<int*>(SM_alloc(3 * sizeof(int)));
    ints[0] = 4, ints[1] = 5, ints[2] = 6;
    EXPECT_EQ(growIntArray(&ints, 3, 10), 0);
    EXPECT_EQ(ints[0], 4);
    EXPECT_EQ(ints[2], 6);
    int* same = ints;
    // A wanted size below the present one leaves the block where it is; growing never shrinks.
    EXPECT_EQ(growIntArray(&ints, 10, 5), 0);  // nothing to do
    EXPECT_EQ(ints, same);
    SM_free(ints);

    double* doubles = nullptr;
    // A null array with an old count of 0 is a valid start, so growing also serves as the first
    // allocation.
    EXPECT_EQ(growDoubleArray(&doubles, 0, 2), 0);
    EXPECT_NE(doubles, nullptr);
    EXPECT_THROW(allocDoubleArrayInto(&doubles, 4), int);
    SM_free(doubles);

    int* slot = nullptr;
    // A count of zero answers 1 and leaves the slot null, which is an answer and not a raise.
    EXPECT_EQ(allocIntArrayInto(&slot, 0), 1);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(allocIntArrayInto(&slot, 2), 0);
    EXPECT_NE(slot, nullptr);
    // Caught by hand because the value thrown matters here, not just its type.
    try {
        allocIntArrayInto(&slot, 2);
        ADD_FAILURE() << "an occupied slot must raise";
    } catch (int code) {
        EXPECT_EQ(code, -2);
    }
    SM_free(slot);
}

TEST(JoinLoopRecords, ExhaustedMemoryRaises28OrAnswers6401)
{
    JoinLoop* loop = nullptr;
    // The failure of the record itself comes back as an answer, while a failed array raises;
    // callers have to handle both.
    SM_test_fail_allocation_after(1);  // the record itself
    EXPECT_EQ(createJoinLoop(4, &loop), 6401);
    EXPECT_EQ(loop, nullptr);
    SM_test_fail_allocation_after(3);  // one of its arrays
    try {
        createJoinLoop(4, &loop);
        ADD_FAILURE() << "an array that cannot be had must raise";
    } catch (qor_TeGeneralErrorType code) {
        EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    // The caller's pointer stays null after the raise, so there is no half-built record to free.
    EXPECT_EQ(loop, nullptr);
    // Zero switches the failure off again, otherwise it could strike in a later test.
    SM_test_fail_allocation_after(0);
}

// Each case inserts the whole source cycle after index pos. In the first, walking backward from
// index 2 gives 2, 1, 0 and wraps to 4, 3, all placed between 10 and 11. If the source holds the
// id found at pos, that node is left out, and it must be the start node: from index 1 of 5, 6, 7
// only 7 and 5 go in after 6. Starting at 5 instead answers 6402 and leaves the target unchanged.
TEST(JoinLoopRecords, SpliceInsertsAfterThePositionSkippingTheMatchingStart)
{
    struct Case {
        const char* name;
        std::vector<int> src;
        int start;
        bool backward;
        std::vector<int> dst;
        int pos;
        int code;
        std::vector<int> result;
    };
    const Case cases[] = {
        {"backward from node 2 of five", {0, 1, 2, 3, 4}, 2, true, {10, 11}, 0, 0, {10, 2, 1, 0, 4, 3, 11}},
        {"forward from node 3, cyclic", {0, 1, 2, 3, 4}, 3, false, {10, 11}, 1, 0, {10, 11, 3, 4, 0, 1, 2}},
        {"start shares the id at pos", {5, 6, 7}, 1, false, {1, 6, 9}, 1, 0, {1, 6, 7, 5, 9}},
        {"one node with the id at pos", {6}, 0, false, {1, 6, 9}, 1, 0, {1, 6, 9}},
        {"into an empty loop", {3, 4}, 0, true, {}, 0, 0, {3, 4}},
        {"an empty source", {}, 0, false, {1, 2}, 0, 0, {1, 2}},
        {"skipped node is not the start", {5, 6, 7}, 0, false, {1, 6, 9}, 1, 6402, {1, 6, 9}},
        {"position outside the loop", {5}, 0, false, {1, 2}, 2, 6402, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JoinLoop* src = recordOf(c.src);
        JoinLoop* dst = recordOf(c.dst);
        const double meanBefore = dst->meanSize;
        EXPECT_EQ(spliceLoopNodes(src, c.start, dst, c.pos, c.backward), c.code);
        EXPECT_EQ(idsOf(dst), c.result);
        // All six values travel with a node; the statistics stay.
        for (int i = 0; i < dst->nodeCount; ++i) {
            // recordOf derives every value from the id, so a value that got separated from its
            // node shows up without a second table.
            EXPECT_EQ(dst->nodeU[i], dst->nodeIds[i]);
            EXPECT_EQ(dst->nodeV[i], 10.0 * dst->nodeIds[i]);
            EXPECT_EQ(dst->nodeSizes[i], dst->nodeIds[i] / 10.0);
            EXPECT_EQ(dst->nodeFlags[i], 1);
        }
        EXPECT_EQ(dst->meanSize, meanBefore);
        // The splice copies nodes and leaves the source with its owner, so both records are freed
        // here.
        freeJoinLoopChain(&src);
        freeJoinLoopChain(&dst);
    }
}

TEST(JoinLoopRecords, ListReleaseTakesTheChainAndTheLastBridge)
{
    JoinLoopList list;
    list.first = recordOf({1, 2, 3});
    list.first->next = recordOf({4});
    list.lastBridge = recordOf({9});
    // This points into the chain and owns nothing, whereas lastBridge is a record of its own; the
    // release frees the first through the chain and only clears the pointer.
    list.lastJoined = list.first->next;
    freeJoinLoopList(&list);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.lastBridge, nullptr);
    EXPECT_EQ(list.lastJoined, nullptr);
    freeJoinLoopList(nullptr);
}
