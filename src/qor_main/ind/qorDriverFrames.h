// The exception handling shared by the driver's operations: every failure
// inside the library reaches the host as an integer code, and the abort code
// 27 releases the mesh database on its way out.
#ifndef QOR_DRIVER_FRAMES_H
#define QOR_DRIVER_FRAMES_H

#include <exception>

namespace TYX::PolyContainer {
class IAbsPolyContainerAccess;
}

// Which exceptions besides Error a frame turns into their own value.
enum qorFrameCatch : unsigned {
    QOR_FRAME_ERROR_ONLY = 0,
    QOR_FRAME_INT = 1u << 0,    // a thrown int is the result
    QOR_FRAME_SWEEP = 1u << 1,  // a thrown qor_TeSweepErrorType is the result
};

// The code of the exception in flight (call from a catch block only).
// Error gives its code, and code 27 marks the run as aborted (see
// qorReleaseAfterAbort); an int or a sweep enumeration gives its value when
// the frame names it; an out-of-memory failure (std::bad_alloc, the general
// enumeration 28) gives 28; anything else 1.
int qorCodeOfCurrentException(unsigned frameCatch, bool* wasError = nullptr);

// The abort code 27 ends the run: inside an operation the run is marked as
// aborted and the mesh database is deleted when the outermost operation of
// the thread has unwound (objects still on the stack may use it until then);
// outside every operation it is deleted at once.  Other codes do nothing.
void qorReleaseAfterAbort(int code);

// Counts the library operations in progress on the calling thread (frames
// nest: a driver operation may run another one).  Every frame that turns
// the abort code into its result holds one for its whole run.  The thread
// that holds one is the run's thread: an abort requested there unwinds the
// run at once; one requested from any other thread while the run is in
// progress is held for the run's next poll (qorDebugIsAbortRequested).
// When the outermost operation ends, a run marked as aborted deletes the
// mesh database and every held request is dropped.
class qorOperationScope {
public:
    qorOperationScope() noexcept;
    ~qorOperationScope();
    qorOperationScope(const qorOperationScope&) = delete;
    qorOperationScope& operator=(const qorOperationScope&) = delete;

    // The operation's answer: 27 once the run was aborted (even where a
    // handler inside the library took the abort for an ordinary failure),
    // otherwise the code given.
    int answer(int code) const noexcept;
};

// True while at least one library operation runs on the calling thread.
bool qorOperationRunning() noexcept;
// True while a library operation runs on any thread.
bool qorRunInProgress() noexcept;

// What the host's abort request does (qorAbort, MeshDriverQOR::abort).
enum class qorAbortRoute {
    Unwind,   // on the run's thread: the run is marked, code 27 is thrown
    Held,     // the run cannot unwind from here: held for its next poll
    Refused,  // an abort is being cleaned up, or there is no run (flat form)
    NoRun,    // no run anywhere
};
// Marks or holds the request as its route says; the caller throws for
// Unwind.
qorAbortRoute qorRouteAbortRequest() noexcept;

// The standard frame of a meshing operation: reset the per-run report
// state, run the work, print the timing report on 0, release the per-node
// scratch data (unless *keepScratch is true once the work has run) and
// return the result; an exception becomes its code as
// qorCodeOfCurrentException tells.  The timing report and the release are
// skipped when the work throws.
template <class Work>
int qorRunStandardFrame(unsigned frameCatch, Work&& work, const bool* keepScratch = nullptr);

// The host's poly-container access registered through the driver, or null.
TYX::PolyContainer::IAbsPolyContainerAccess* qorQueryPolyContainerAccess();

// Frame steps, defined with the driver.
void qorFrameReset();
void qorFrameReportTimers();
void qorFrameReleaseScratch();

template <class Work>
int qorRunStandardFrame(unsigned frameCatch, Work&& work, const bool* keepScratch)
{
    const qorOperationScope zOperation;
    int iResult = 0;
    try {
        qorFrameReset();
        iResult = work();
        if (iResult == 0)
            qorFrameReportTimers();
        if (keepScratch == nullptr || !*keepScratch)
            qorFrameReleaseScratch();
    } catch (...) {
        bool bWasError = false;
        const int iCode = qorCodeOfCurrentException(frameCatch, &bWasError);
        // An Error always gives its code; another failure after the work
        // returned a code keeps that code, and a success is never reported
        // when something failed.
        if (bWasError || iResult == 0)
            iResult = iCode;
    }
    return zOperation.answer(iResult);
}

#endif
