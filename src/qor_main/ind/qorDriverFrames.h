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
// Error gives its code, and code 27 also deletes the mesh database; an int
// or a sweep enumeration gives its value when the frame names it; an
// out-of-memory failure (std::bad_alloc, the general enumeration 28) gives
// 28; anything else 1.
int qorCodeOfCurrentException(unsigned frameCatch, bool* wasError = nullptr);

// Deletes the mesh database when the code is the abort code 27; an abort
// requested while this clean-up runs is refused.
void qorReleaseAfterAbort(int code);

// Counts the library operations in progress.  Every frame that turns the
// abort code into its result holds one for its whole run, so that qorAbort
// can tell whether anything would catch the abort: outside all operations
// the flat request is ignored.  When the outermost operation ends, an abort
// still marked as being cleaned up is over.
class qorOperationScope {
public:
    qorOperationScope() noexcept;
    ~qorOperationScope();
    qorOperationScope(const qorOperationScope&) = delete;
    qorOperationScope& operator=(const qorOperationScope&) = delete;
};

// True while at least one library operation runs.
bool qorOperationRunning() noexcept;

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
    return iResult;
}

#endif
