// The triangle decomposition's work store: blocks taken and given back in
// the reverse order never overlap a live block, keep their contents while
// later blocks come and go, and the store holds little beyond its blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "RegionWorkStack.h"
#include "SM_alloc.h"
#include "qor_error.h"

namespace {

struct Live {
    unsigned char* block;
    std::size_t bytes;
    unsigned char fill;
    RegionWorkStack::Mark mark;
};

// Every live block still holds its own fill, none overlaps another, and all
// are aligned for doubles.
void expectIntact(const std::vector<Live>& live)
{
    for (std::size_t i = 0; i < live.size(); ++i) {
        const Live& a = live[i];
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.block) % alignof(double), 0u);
        for (std::size_t k = 0; k < a.bytes; ++k)
            if (a.block[k] != a.fill) {
                ADD_FAILURE() << "block " << i << " byte " << k << " overwritten";
                return;
            }
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            const Live& b = live[j];
            const bool apart = a.block + a.bytes <= b.block || b.block + b.bytes <= a.block;
            EXPECT_TRUE(apart) << "blocks " << i << " and " << j << " overlap";
        }
    }
}

TEST(RegionWorkStack, RandomNestingKeepsEveryLiveBlockIntact)
{
    // Sizes as the decomposition asks them: mostly small regions, now and
    // then one far larger than a chunk, and empty requests.
    for (unsigned seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        RegionWorkStack stack;
        std::vector<Live> live;
        std::size_t peakLive = 0;
        for (int step = 0; step < 20000; ++step) {
            const bool push = live.empty() || (live.size() < 200 && random() % 100 < 52);
            if (push) {
                const unsigned kind = random() % 100;
                const std::size_t bytes = kind < 3 ? 0 : kind < 12 ? 20000 + random() % 300000 : 1 + random() % 4000;
                Live l{};
                l.bytes = bytes;
                l.fill = static_cast<unsigned char>(random());
                l.block = static_cast<unsigned char*>(stack.take(bytes, &l.mark));
                for (std::size_t k = 0; k < bytes; ++k)
                    l.block[k] = l.fill;
                live.push_back(l);
            } else {
                // Now and then several levels end at once (an error unwinding).
                std::size_t drop = random() % 10 == 0 ? 1 + random() % live.size() : 1;
                stack.release(live[live.size() - drop].mark);
                live.resize(live.size() - drop);
            }
            std::size_t bytesLive = 0;
            for (const Live& l : live)
                bytesLive += l.bytes;
            peakLive = std::max(peakLive, bytesLive);
            if (step % 97 == 0)
                expectIntact(live);
        }
        expectIntact(live);
        if (!live.empty())
            stack.release(live.front().mark);
        // Emptied, the store keeps its first chunk and one spare, not the
        // chunks of the deepest nesting.
        EXPECT_GT(peakLive, 3 * std::size_t{320016});
        EXPECT_LE(stack.capacity(), 2 * std::size_t{320016});
    }
}

TEST(RegionWorkStack, ReleasedRoomIsReusedWithoutAskingTheSystem)
{
    RegionWorkStack stack;
    RegionWorkStack::Mark outer, inner;
    void* first = stack.take(1000, &outer);
    void* second = stack.take(3000, &inner);
    stack.release(inner);
    // The next allocation of the system would fail: none is made.
    SM_test_fail_allocation_after(1);
    RegionWorkStack::Mark again;
    EXPECT_EQ(stack.take(3000, &again), second);
    stack.release(again);
    stack.release(outer);
    EXPECT_EQ(stack.take(1000, &outer), first);
    SM_test_fail_allocation_after(0);
}

TEST(RegionWorkStack, FailedChunkLeavesTheStoreAsItWas)
{
    RegionWorkStack stack;
    RegionWorkStack::Mark a, b, c;
    auto* kept = static_cast<double*>(stack.take(8 * sizeof(double), &a));
    for (int i = 0; i < 8; ++i)
        kept[i] = i + 0.5;
    const std::size_t before = stack.capacity();
    SM_test_fail_allocation_after(1);
    bool failed = false;
    try {
        stack.take(std::size_t{1} << 20, &b);
    } catch (qor_TeGeneralErrorType code) {
        failed = code == QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    SM_test_fail_allocation_after(0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(stack.capacity(), before);
    // A request no size can serve fails the same way.
    failed = false;
    try {
        stack.take(SIZE_MAX - 4, &b);
    } catch (qor_TeGeneralErrorType code) {
        failed = code == QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    EXPECT_TRUE(failed);
    // The store goes on from where it was.
    void* next = stack.take(64, &c);
    EXPECT_EQ(next, kept + 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kept[i], i + 0.5);
}

}  // namespace
