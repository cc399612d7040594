// Rows paved while memory runs out at every possible allocation in turn: a
// row is in the context whole or not at all, node ids stay dense, the paver
// gets its loop back and the front handed out is the context's last front.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <vector>

#include "PaveRowsFixtures.h"
#include "SM_alloc.h"

namespace {
std::atomic<long> g_paveFailCountdown{-1};

void* paveAllocate(std::size_t size)
{
    if (g_paveFailCountdown.load(std::memory_order_relaxed) >= 0 &&
        g_paveFailCountdown.fetch_sub(1, std::memory_order_relaxed) == 0)
        throw std::bad_alloc();
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
}  // namespace

// Objects the sanitizer's allocator made before these took over may be freed
// through them: both ends are malloc and free underneath.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

void* operator new(std::size_t size) { return paveAllocate(size); }
void* operator new[](std::size_t size) { return paveAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace paverows;

// The context after a call that paved `rows` of the 6 x 6 square.
void expectWholeRows(const RowFace& face, int rows, int answer, const std::vector<int32_t>& loop, long budget)
{
    const size_t nodes[3] = {24, 40, 48};
    const size_t elements[3] = {0, 20, 32};
    const int fronts[3] = {24, 16, 8};
    ASSERT_GE(rows, 0) << budget;
    ASSERT_LE(rows, 2) << budget;
    EXPECT_EQ(nodes[rows], face.context.nodes.size()) << budget << " answer " << answer;
    EXPECT_EQ(elements[rows], face.context.elements.size()) << budget << " answer " << answer;
    EXPECT_EQ(static_cast<int>(face.context.nodes.size()), face.context.lastNodeId) << budget;
    EXPECT_EQ(face.context.nodes.size(), face.context.nodeIndex.size()) << budget;
    std::set<int> known;
    for (const Mesh2DNode& n : face.context.nodes)
        known.insert(n.id);
    for (const Mesh2DElement& e : face.context.elements)
        for (int k = 0; k < e.nodeCount; ++k)
            EXPECT_TRUE(known.count(e.nodes[k])) << budget;
    EXPECT_EQ(loop, face.paverIds()) << budget;
    if (face.frontCount > 0) {
        EXPECT_EQ(fronts[rows], face.frontCount) << budget;
        for (int i = 0; i < face.frontCount; ++i)
            EXPECT_TRUE(known.count(face.ids[i])) << budget;
    }
}

}  // namespace

TEST(PaveLoopRowsOutOfMemory, EveryAllocationFailingInTurn)
{
    int failures = 0;
    int failuresInSecondRow = 0;
    bool succeeded = false;
    for (long budget = 0; budget < 20000 && !succeeded; ++budget) {
        RowFace face({rectangle(6, 6, 1.0)}, 0, 4, 1.0);
        const std::vector<int32_t> loop = face.paverIds();
        int rows = 2;
        g_paveFailCountdown = budget;
        const int answer = face.pave(&rows);
        const bool armed = g_paveFailCountdown.load() >= 0;
        g_paveFailCountdown = -1;
        expectWholeRows(face, rows, answer, loop, budget);
        if (answer != 0) {
            ++failures;
            failuresInSecondRow += rows == 1 ? 1 : 0;
            // The step class answers some failed allocations as a failed row.
            EXPECT_TRUE(answer == 28 || answer == 1) << budget << " answer " << answer;
        }
        succeeded = armed && answer == 0;
        if (succeeded)
            EXPECT_EQ(2, rows);
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GT(failures, 0);
    EXPECT_GT(failuresInSecondRow, 0);
}

TEST(PaveLoopRowsOutOfMemory, EveryWorkArrayFailingInTurn)
{
    bool succeeded = false;
    for (long budget = 1; budget < 20000 && !succeeded; ++budget) {
        RowFace face({rectangle(6, 6, 1.0)}, 0, 4, 1.0);
        const std::vector<int32_t> loop = face.paverIds();
        int rows = 2;
        SM_test_fail_allocation_after(budget);
        const int answer = face.pave(&rows);
        SM_test_fail_allocation_after(0);
        expectWholeRows(face, rows, answer, loop, budget);
        // Some steps answer a failed work array as a refused row (1).
        if (answer != 0)
            EXPECT_TRUE(answer == 28 || answer == 1) << budget << " answer " << answer;
        succeeded = answer == 0 && rows == 2;
    }
    EXPECT_TRUE(succeeded);
}
