/*
 * Runs queued work items on a fixed set of threads and splits index ranges into chunks for
 * parallel loops. A worker takes an item under the lock, then runs and releases it outside. The
 * queue, busy count, stop flag and first failure share that lock; work is done when the queue is
 * empty and the count is 0.
 */
#include "SystemThreading.h"

namespace TYX::System::Threading {

unsigned HardwareThreadCount()
{
    static const unsigned count = [] {
        unsigned n = std::thread::hardware_concurrency();
        return n ? n : 1u;
    }();
    return count;
}

unsigned ParallelForWorkerLimit()
{
    static const unsigned limit = std::min(HardwareThreadCount(), 8u);
    return limit;
}

// Ranges are half-open and cover 0 to count without gaps. For count 10, chunk size 4 gives [0,4),
// [4,8), [8,10); chunk size 0 with a limit of 4 gives [0,2), [2,4), [4,6), [6,10), the last taking
// the remainder.
std::vector<std::pair<size_t, size_t>> ParallelForChunks(size_t count, size_t chunkSize, size_t workerLimit)
{
    std::vector<std::pair<size_t, size_t>> chunks;
    if (count == 0)
        return chunks;
    if (chunkSize > 0) {
        for (size_t b = 0; b < count; b += chunkSize)
            chunks.emplace_back(b, std::min(count, b + chunkSize));
    } else {
        const size_t n = std::max<size_t>(1, std::min(workerLimit, count));
        const size_t per = count / n;
        for (size_t c = 0; c < n; ++c)
            chunks.emplace_back(c * per, c + 1 == n ? count : (c + 1) * per);
    }
    return chunks;
}

ThreadPool::ThreadPool(unsigned numThreads, unsigned /*flags*/)
{
    if (numThreads == 0)
        numThreads = HardwareThreadCount();
    m_zThreads.reserve(numThreads);
    for (unsigned i = 0; i < numThreads; ++i)
        m_zThreads.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool()
{
    {
        // Queued work is finished before the stop flag is set; a failure nobody waited for is
        // dropped.
        std::unique_lock<std::mutex> lock(m_zLock);
        m_zDone.wait(lock, [this] { return m_zQueue.empty() && m_nBusy == 0; });
        m_bStopping = true;
    }
    m_zWork.notify_all();
    for (auto& t : m_zThreads)
        t.join();
}

void ThreadPool::QueueWorkItem(WorkItem* item)
{
    if (!item)
        return;
    {
        std::lock_guard<std::mutex> lock(m_zLock);
        m_zQueue.push_back(item);
    }
    m_zWork.notify_one();
}

void ThreadPool::WaitUntilAllDone()
{
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(m_zLock);
        m_zDone.wait(lock, [this] { return m_zQueue.empty() && m_nBusy == 0; });
        // Taken and cleared together, so a failure is rethrown once and the pool stays usable.
        failure = m_zFirstFailure;
        m_zFirstFailure = nullptr;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ThreadPool::workerLoop()
{
    for (;;) {
        WorkItem* item = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_zLock);
            m_zWork.wait(lock, [this] { return m_bStopping || !m_zQueue.empty(); });
            if (m_zQueue.empty())
                return;
            item = m_zQueue.front();
            m_zQueue.pop_front();
            // Counted under the same lock as the pop, so a waiter cannot find the queue empty and
            // miss this running item.
            ++m_nBusy;
        }
        std::exception_ptr failure;
        try {
            item->OnBegin();
            item->run();
        } catch (...) {
            failure = std::current_exception();
        }
        // Released even after a failure, and before the busy count drops, so waiters return only
        // after the release.
        try {
            item->release();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_zLock);
            if (failure && !m_zFirstFailure)
                m_zFirstFailure = failure;
            --m_nBusy;
        }
        m_zDone.notify_all();
    }
}

}  // namespace TYX::System::Threading
