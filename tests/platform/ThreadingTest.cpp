/*
 * Checks the locking and parallel-loop primitives by counting: worker threads raise counters, the
 * test waits, and the totals show whether work was lost, repeated or left unfinished. The mutex
 * tests probe ownership from a second thread. The pool tests queue heap-allocated items that count
 * their own run and release, so the counters are read after WaitUntilAllDone returns. The loop
 * tests do the same for ParallelFor and compare the chunk plan with ranges worked out by hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "SystemThreading.h"

using namespace TYX::System::Threading;

TEST(Mutex, SameThreadLocksRecursively)
{
    Mutex m;
    m.lock();
    {
        // The hold count goes from 1 to 2 with the scoped lock and 3 with try_lock, back to 2 by
        // unlock and to 1 when the scope ends.
        Mutex::ScopedLock again(m);
        EXPECT_TRUE(m.try_lock());
        m.unlock();
    }
    // Still held once by this thread: another thread cannot take it.
    bool otherGot = true;
    // The probe needs its own thread because this one would succeed recursively. It releases what
    // it takes, and join makes otherGot readable here.
    std::thread([&] { otherGot = m.try_lock(); if (otherGot) m.unlock(); }).join();
    EXPECT_FALSE(otherGot);
    m.unlock();
    std::thread([&] { otherGot = m.try_lock(); if (otherGot) m.unlock(); }).join();
    EXPECT_TRUE(otherGot);
}

TEST(Mutex, SerialisesIncrements)
{
    Mutex m;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                Mutex::ScopedLock lock(m);
                // counter is a plain long, so without the lock the increments would race and the
                // total could fall short of 4 * 20000.
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

namespace {

struct CountingItem : WorkItem {
    CountingItem(std::vector<std::atomic<int>>& runs, int index, std::atomic<int>& released)
        : m_runs(runs), m_index(index), m_released(released) {}
    void run() override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++m_runs[m_index];
    }
    void release() override
    {
        ++m_released;
        // The item deletes itself, so it must come from new and must not be touched after release.
        // The counter belongs to the test and outlasts the item.
        delete this;
    }
    std::vector<std::atomic<int>>& m_runs;
    int m_index;
    std::atomic<int>& m_released;
};

struct ThrowingItem : WorkItem {
    void run() override { throw 42; }
};

}  // namespace

TEST(ThreadPool, RunsEveryItemOnceAndWaits)
{
    for (unsigned threads : {1u, 3u, 8u}) {
        std::vector<std::atomic<int>> runs(50);
        std::atomic<int> released{0};
        // Declared after runs and released, so the pool is destroyed before the counters its items
        // refer to.
        ThreadPool pool(threads, 0);
        EXPECT_EQ(pool.GetNumberOfThreads(), threads);
        for (int i = 0; i < 50; ++i)
            pool.QueueWorkItem(new CountingItem(runs, i, released));
        pool.WaitUntilAllDone();
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(runs[i].load(), 1) << "item " << i << " threads " << threads;
        EXPECT_EQ(released.load(), 50);
    }
}

TEST(ThreadPool, WaitRethrowsAFailureAfterAllItemsFinish)
{
    std::vector<std::atomic<int>> runs(10);
    std::atomic<int> released{0};
    ThreadPool pool(2, 0);
    pool.QueueWorkItem(new ThrowingItem);
    for (int i = 0; i < 10; ++i)
        pool.QueueWorkItem(new CountingItem(runs, i, released));
    EXPECT_THROW(pool.WaitUntilAllDone(), int);
    // ThrowingItem does not count itself, so 10 means that the items queued behind the failure
    // still ran and were released.
    EXPECT_EQ(released.load(), 10);
    // The failure was reported once; the pool goes on working.
    pool.QueueWorkItem(new CountingItem(runs, 0, released));
    EXPECT_NO_THROW(pool.WaitUntilAllDone());
    EXPECT_EQ(runs[0].load(), 2);
}

TEST(ParallelFor, CoversEveryIndexOnce)
{
    for (size_t count : {0u, 1u, 3u, 7u, 100u, 1001u}) {
        // 2000 exceeds the largest count, which leaves a single chunk; 0 leaves the chunk size to
        // ParallelFor.
        for (size_t chunk : {0u, 1u, 5u, 2000u}) {
            std::vector<std::atomic<int>> hits(count);
            ParallelFor(size_t(0), count, chunk, [&](size_t i) { ++hits[i]; });
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(hits[i].load(), 1) << "count " << count << " chunk " << chunk << " i " << i;
        }
    }
}

TEST(ParallelFor, AppliesToEveryElementOfAnIteratorRange)
{
    std::vector<int> values(257);
    std::iota(values.begin(), values.end(), 0);
    std::vector<int*> pointers;
    for (auto& v : values)
        pointers.push_back(&v);
    // With iterators the body receives the element, here an int*, whereas the index form passes
    // the index itself.
    ParallelFor(pointers.begin(), pointers.end(), 0, [](int* p) { *p *= 2; });
    for (int i = 0; i < 257; ++i)
        ASSERT_EQ(values[i], 2 * i);
}

TEST(ParallelFor, RethrowsAFailureOfAChunk)
{
    std::atomic<int> done{0};
    auto body = [&](int i) {
        if (i == 50)
            throw std::runtime_error("chunk failed");
        ++done;
    };
    EXPECT_THROW(ParallelFor(0, 100, 10, body), std::runtime_error);
    // Index 50 opens the chunk 50-59, so that chunk counts nothing and the other nine give 9 * 10
    // = 90.
    if (ParallelForWorkerLimit() > 1)
        EXPECT_EQ(done.load(), 90);  // every other chunk ran to its end
    else
        EXPECT_EQ(done.load(), 50);  // serial: stopped at the failing index
}

TEST(ParallelFor, WorkerLimitIsAtMostEight)
{
    EXPECT_GE(ParallelForWorkerLimit(), 1u);
    EXPECT_LE(ParallelForWorkerLimit(), 8u);
    EXPECT_LE(ParallelForWorkerLimit(), HardwareThreadCount());
}

TEST(ParallelFor, ChunkPlan)
{
    using Chunks = std::vector<std::pair<size_t, size_t>>;
    // 16 hardware threads give the limit 8: 100 elements make 8 chunks of
    // 12, the last running from 84 to the end.
    Chunks plan = ParallelForChunks(100, 0, 8);
    ASSERT_EQ(plan.size(), 8u);
    for (size_t c = 0; c < 7; ++c)
        EXPECT_EQ(plan[c], std::make_pair(c * 12, c * 12 + 12));
    EXPECT_EQ(plan[7], std::make_pair(size_t(84), size_t(100)));
    // Fewer elements than workers: one element per chunk.
    EXPECT_EQ(ParallelForChunks(3, 0, 4), (Chunks{{0, 1}, {1, 2}, {2, 3}}));
    // A fixed chunk size: ceil(count / k) chunks.
    EXPECT_EQ(ParallelForChunks(10, 4, 8), (Chunks{{0, 4}, {4, 8}, {8, 10}}));
    EXPECT_TRUE(ParallelForChunks(0, 0, 8).empty());
}
