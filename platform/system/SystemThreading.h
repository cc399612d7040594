// Threading of the system-services layer: a recursive mutex, a thread pool
// that runs work items, and a parallel-for over a range.
#ifndef QOR_SYSTEM_THREADING_H
#define QOR_SYSTEM_THREADING_H

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace TYX::System::Threading {

// Recursive mutex: the thread that holds it may take it again; every lock
// needs its unlock.  Meets the standard Lockable requirements, so
// std::lock_guard and std::unique_lock work with it too.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() { m_zMutex.lock(); }
    void unlock() { m_zMutex.unlock(); }
    bool try_lock() { return m_zMutex.try_lock(); }

    // Holds the mutex for the lifetime of the object.
    class ScopedLock {
    public:
        explicit ScopedLock(Mutex& m) : m_rMutex(m) { m_rMutex.lock(); }
        ~ScopedLock() { m_rMutex.unlock(); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        Mutex& m_rMutex;
    };

private:
    std::recursive_mutex m_zMutex;
};

// A unit of work for ThreadPool.  The pool calls OnBegin, then run, then
// release on one of its threads; once queued, an item belongs to the pool,
// and release (by default: delete this) disposes of it.
class WorkItem {
public:
    WorkItem() = default;
    WorkItem(const WorkItem&) = delete;
    WorkItem& operator=(const WorkItem&) = delete;
    virtual ~WorkItem() = default;

    virtual void run() = 0;
    virtual void release() { delete this; }
    virtual void OnBegin() {}
};

// A fixed set of threads taking work items from one queue in queue order.
// An exception escaping an item's run is kept; WaitUntilAllDone rethrows the
// first one after every queued item has finished.
class ThreadPool {
public:
    // numThreads 0 means one thread per hardware thread; flags are reserved.
    explicit ThreadPool(unsigned numThreads, unsigned flags = 0);
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    // Runs what is still queued, then stops the threads.
    ~ThreadPool();

    unsigned GetNumberOfThreads() const { return static_cast<unsigned>(m_zThreads.size()); }

    // Queues an item (null is ignored); a thread may start it at once.
    void QueueWorkItem(WorkItem* item);

    // Blocks until every item queued so far has finished, then rethrows the
    // first exception an item raised since the previous wait, if any.
    void WaitUntilAllDone();

private:
    void workerLoop();

    std::mutex m_zLock;
    std::condition_variable m_zWork;
    std::condition_variable m_zDone;
    std::deque<WorkItem*> m_zQueue;
    std::vector<std::thread> m_zThreads;
    size_t m_nBusy = 0;
    bool m_bStopping = false;
    std::exception_ptr m_zFirstFailure;
};

// Number of hardware threads (at least 1), read once per process.
unsigned HardwareThreadCount();

// Most workers a parallel-for uses: min(hardware threads, 8), computed once.
unsigned ParallelForWorkerLimit();

// The chunks [begin, end) of a parallel-for over `count` elements with the
// given chunk size and worker limit (see ParallelFor).
std::vector<std::pair<size_t, size_t>> ParallelForChunks(size_t count, size_t chunkSize, size_t workerLimit);

// Applies f to every element of [first, last) (iterators: f(*it); integral
// bounds: f(index)).  chunkSize > 0 cuts the range into ceil(count / k)
// chunks; 0 gives n = min(worker limit, count) chunks of count / n elements,
// the last one taking the rest.  With more than one worker (min(limit,
// chunks)) the chunks run as work items of a pool; the call returns when all
// are done and rethrows the first failure in chunk order.  Otherwise f runs
// over the range in order on the calling thread.
template <class It, class F>
void ParallelFor(It first, It last, size_t chunkSize, F&& f)
{
    size_t count;
    if constexpr (std::is_integral_v<It>)
        count = last > first ? static_cast<size_t>(last - first) : 0;
    else
        count = static_cast<size_t>(std::max<std::ptrdiff_t>(0, std::distance(first, last)));
    if (count == 0)
        return;

    auto apply = [&](size_t i) {
        if constexpr (std::is_integral_v<It>)
            f(static_cast<It>(first + static_cast<It>(i)));
        else
            f(*std::next(first, static_cast<std::ptrdiff_t>(i)));
    };

    const size_t limit = ParallelForWorkerLimit();
    const auto chunks = ParallelForChunks(count, chunkSize, limit);
    const size_t workers = std::min(limit, chunks.size());
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i)
            apply(i);
        return;
    }

    class ChunkItem : public WorkItem {
    public:
        ChunkItem(std::function<void()> task, std::exception_ptr& result)
            : m_zTask(std::move(task)), m_rResult(result) {}
        void run() override
        {
            try {
                m_zTask();
            } catch (...) {
                m_rResult = std::current_exception();
            }
        }

    private:
        std::function<void()> m_zTask;
        std::exception_ptr& m_rResult;
    };

    std::vector<std::exception_ptr> results(chunks.size());
    {
        ThreadPool pool(static_cast<unsigned>(workers), 0);
        for (size_t c = 0; c < chunks.size(); ++c) {
            const auto range = chunks[c];
            pool.QueueWorkItem(new ChunkItem([&apply, range] {
                for (size_t i = range.first; i < range.second; ++i)
                    apply(i);
            }, results[c]));
        }
        pool.WaitUntilAllDone();
    }
    for (auto& r : results)
        if (r)
            std::rethrow_exception(r);
}

}  // namespace TYX::System::Threading

#endif
