/*
 * Runs the SM_alloc functions, CppMemory and the SMAlloc container allocator through failing,
 * empty and resized requests. Failures are provoked by arming a countdown hook or by asking for
 * impossible sizes. They arrive as a thrown enum, which thrownCode turns into a number the tests
 * compare.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SM_alloc.h"

using TYX::Memory::CppMemory;
using TYX::Memory::SMAlloc;

namespace {

struct HookReset : ::testing::Test {
    // A count left armed would carry over and fail a request in a later test of the same process.
    void TearDown() override { SM_test_fail_allocation_after(0); }
};

// Runs the call and returns the general error code it threw, or -1.
template <class F>
int thrownCode(F&& call)
{
    // Just the error enum is caught. Another exception type, std::bad_alloc for instance, passes
    // through and fails the test instead of being read as a code.
    try {
        call();
    } catch (qor_TeGeneralErrorType code) {
        return code;
    }
    return -1;
}

}  // namespace

using Allocator = HookReset;

TEST_F(Allocator, FailureHookGivesCode28OnEveryEntry)
{
    struct Case {
        const char* name;
        void (*call)();
    } cases[] = {
        {"SM_alloc", [] { SM_free(SM_alloc(16)); }},
        {"SM_realloc", [] { SM_free(SM_realloc(nullptr, 16)); }},
        {"CppMemory", [] { CppMemory::free(CppMemory::allocate(16)); }},
        {"SMAlloc", [] { std::vector<int, SMAlloc<int>> v(10); }},
    };
    for (const auto& c : cases) {
        // A count of 1 means the very next request fails. The throw comes before the case's own
        // free, so the first run has nothing to release.
        SM_test_fail_allocation_after(1);
        EXPECT_EQ(thrownCode(c.call), QOR_GENERAL_NOT_ENOUGH_MEMORY) << c.name;
        // The failure is spent: the next request succeeds.
        EXPECT_EQ(thrownCode(c.call), -1) << c.name;
    }
}

TEST_F(Allocator, FailsExactlyTheNthRequest)
{
    // With 3 armed, a and b succeed, the third request throws, and d succeeds because the count is
    // used up.
    SM_test_fail_allocation_after(3);
    void* a = SM_alloc(8);
    void* b = SM_alloc(8);
    EXPECT_EQ(thrownCode([] { SM_alloc(8); }), 28);
    void* d = SM_alloc(8);
    SM_free(a);
    SM_free(b);
    SM_free(d);
}

TEST_F(Allocator, DisarmedHookNeverFails)
{
    SM_test_fail_allocation_after(2);
    // Arming with 0 cancels the pending 2; otherwise the second pass of the loop would throw.
    SM_test_fail_allocation_after(0);
    for (int i = 0; i < 5; ++i)
        SM_free(SM_alloc(4));
}

TEST_F(Allocator, ExhaustedMemoryGivesCode28)
{
    EXPECT_EQ(thrownCode([] { SM_alloc(static_cast<size_t>(-1) - 4096); }), 28);
    EXPECT_EQ(thrownCode([] { SM_free(SM_realloc(nullptr, static_cast<size_t>(-1))); }), 28);
    // With 8-byte doubles and a 64-bit size_t the byte count is (2^62 - 1) * 8 = 2^65 - 8, more
    // than size_t can hold.
    EXPECT_EQ(thrownCode([] { SMAlloc<double>().allocate(static_cast<size_t>(-1) / 4); }), 28);
}

TEST_F(Allocator, ZeroSizeGivesDistinctBlocks)
{
    void* a = SM_alloc(0);
    void* b = SM_alloc(0);
    // Both blocks are still held here, so different addresses mean really separate blocks.
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    SM_free(a);
    SM_free(b);
    SM_free(nullptr);
}

TEST_F(Allocator, ReallocKeepsContents)
{
    auto* p = static_cast<unsigned char*>(SM_alloc(100));
    for (int i = 0; i < 100; ++i)
        p[i] = static_cast<unsigned char>(i);
    p = static_cast<unsigned char*>(SM_realloc(p, 100000));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], i);
    p = static_cast<unsigned char*>(SM_realloc(p, 10));
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(p[i], i);
    SM_free(p);
}

TEST_F(Allocator, FailedReallocLeavesBlockIntact)
{
    auto* p = static_cast<char*>(SM_alloc(8));
    std::strcpy(p, "intact");
    SM_test_fail_allocation_after(1);
    // The assignment to p is not reached when the call throws, so p still names the old block,
    // which the test must free.
    EXPECT_EQ(thrownCode([&] { p = static_cast<char*>(SM_realloc(p, 1 << 20)); }), 28);
    EXPECT_STREQ(p, "intact");
    SM_free(p);
}

TEST_F(Allocator, VectorOverSMAllocGrowsAndKeepsValues)
{
    std::vector<int, SMAlloc<int>> v;
    for (int i = 0; i < 10000; ++i)
        v.push_back(i * 3);
    std::vector<int, SMAlloc<int>> copy = v;
    ASSERT_EQ(copy.size(), 10000u);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(copy[i], i * 3);
    // Allocators of different value types have to compare equal for a block from one to be
    // released through the other.
    EXPECT_TRUE(SMAlloc<int>() == SMAlloc<double>());
}

TEST_F(Allocator, VectorGrowthFailureLeavesVectorUsable)
{
    std::vector<int, SMAlloc<int>> v(4, 7);
    v.shrink_to_fit();
    // Armed after the shrink, so that the counted request is the one reserve makes for its larger
    // block.
    SM_test_fail_allocation_after(1);
    EXPECT_EQ(thrownCode([&] { v.reserve(1000); }), 28);
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(v[3], 7);
    v.push_back(8);
    EXPECT_EQ(v.back(), 8);
}
