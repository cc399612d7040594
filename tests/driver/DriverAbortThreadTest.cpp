// An abort requested from another host thread (a cancel button) while a
// run is in progress: the request returns on the host's thread without an
// exception, the run answers 27 at its next poll and releases its mesh
// there, on its own thread, and the driver meshes again afterwards.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "CFeWorkSpace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorDriverFrames.h"

namespace {

using qorhost::FlatRun;
using qorhost::FlatRunResult;
using RunKind = FlatRun::Kind;

// A one-shot signal between two threads.
class Signal {
public:
    void raise()
    {
        {
            const std::lock_guard<std::mutex> zLock(m_zMutex);
            m_bRaised = true;
        }
        m_zRaised.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> zLock(m_zMutex);
        m_zRaised.wait(zLock, [&] { return m_bRaised; });
    }

private:
    std::mutex m_zMutex;
    std::condition_variable m_zRaised;
    bool m_bRaised = false;
};

// The host's cancel thread: waits for the run to start, asks to abort
// through `request`, reports that, and (when `keepAsking`) goes on asking
// until it is stopped.  Counts the requests that threw.
class CancelThread {
public:
    template <class Request>
    CancelThread(Request request, bool keepAsking)
        : m_zThread([this, request, keepAsking] {
              m_zStarted.wait();
              call(request);
              m_zRequested.raise();
              while (keepAsking && !m_bStop.load())
                  call(request);
          })
    {
    }
    ~CancelThread() { stop(); }

    Signal& started() { return m_zStarted; }
    Signal& requested() { return m_zRequested; }
    void stop()
    {
        m_bStop = true;
        m_zStarted.raise();
        if (m_zThread.joinable())
            m_zThread.join();
    }
    int thrown() const { return m_iThrown.load(); }

private:
    template <class Request>
    void call(Request& request)
    {
        try {
            request();
        } catch (...) {
            ++m_iThrown;
        }
    }

    Signal m_zStarted;
    Signal m_zRequested;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_iThrown{0};
    std::thread m_zThread;
};

struct ThreadCase {
    const char* name;
    bool classInterface;  // MeshDriverQOR::abort instead of qorAbort
};

void PrintTo(const ThreadCase& zCase, std::ostream* pzOut)
{
    *pzOut << zCase.name;
}

class DriverAbortThread : public ::testing::TestWithParam<ThreadCase> {
protected:
    void TearDown() override { qorEnd(); }

    void request() const
    {
        if (!GetParam().classInterface) {
            qorAbort();
        } else if (TYX::CaeQor::MeshDriverQOR* pzDriver = GetMeshDriver()) {
            pzDriver->abort();
        }
    }
};

TEST_P(DriverAbortThread, ACancelFromAnotherThreadIsAnsweredAtTheNextPoll)
{
    FlatRun zPlate;
    ASSERT_EQ(zPlate.init(), 0);
    const FlatRunResult zClean = zPlate.run(RunKind::Faces);
    ASSERT_EQ(zClean.code, 0);
    ASSERT_FALSE(zClean.empty());
    ASSERT_EQ(qorReleaseMainMeshMemory(), 0);

    // The cancel thread asks while the run is at its first callback.  The
    // flat request keeps asking while the run goes on, and after it (when
    // it is ignored); the class interface's request outside every run
    // deletes the mesh database and throws, so that one asks once.
    CancelThread zCancel([this] { request(); }, !GetParam().classInterface);
    const std::thread::id zRunThread = std::this_thread::get_id();
    int iCalls = 0;
    bool bDatabaseAtRequest = false;
    const FlatRunResult zAborted = zPlate.run(RunKind::Faces, [&](const char*) {
        if (std::this_thread::get_id() != zRunThread || ++iCalls != 1)
            return;
        zCancel.started().raise();
        zCancel.requested().wait();
        // The request did not pull the mesh database from under the run.
        bDatabaseAtRequest = CFeWorkSpace::hasInstance();
        EXPECT_TRUE(qorOperationRunning());
    });
    zCancel.stop();
    EXPECT_EQ(zAborted.code, 27);
    EXPECT_TRUE(zAborted.empty());
    EXPECT_TRUE(bDatabaseAtRequest);
    EXPECT_EQ(zCancel.thrown(), 0);
    EXPECT_FALSE(qorOperationRunning());

    // Requests made after the run changed nothing: the next run is whole.
    const FlatRunResult zAgain = zPlate.run(RunKind::Faces);
    EXPECT_EQ(zAgain.code, 0);
    EXPECT_TRUE(zAgain.sameMeshAs(zClean));
}

TEST(DriverAbortThreadFlat, ARequestFromAnotherThreadOutsideARunChangesNothing)
{
    FlatRun zPlate;
    ASSERT_EQ(zPlate.init(), 0);
    const FlatRunResult zClean = zPlate.run(RunKind::Faces);
    ASSERT_EQ(zClean.code, 0);

    int iThrown = 0;
    std::thread zOther([&] {
        try {
            qorAbort();
        } catch (...) {
            ++iThrown;
        }
    });
    zOther.join();
    EXPECT_EQ(iThrown, 0);
    EXPECT_TRUE(zPlate.read(RunKind::Faces).sameMeshAs(zClean));
    ASSERT_EQ(qorReleaseMainMeshMemory(), 0);
    EXPECT_TRUE(zPlate.run(RunKind::Faces).sameMeshAs(zClean));
    qorEnd();
}

INSTANTIATE_TEST_SUITE_P(Requests, DriverAbortThread,
                         ::testing::Values(ThreadCase{"FlatInterface", false}, ThreadCase{"ClassInterface", true}),
                         [](const ::testing::TestParamInfo<ThreadCase>& zInfo) { return zInfo.param.name; });

}  // namespace
