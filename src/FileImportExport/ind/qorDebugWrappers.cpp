/*
 * Forwards the library's debug, progress and abort calls to the host's debug interface, with a
 * fixed answer when there is none. Drawing calls are gated by qorDebugLevel, while progress and
 * printing need only the interface and a text. An abort can come from a process-wide flag or from
 * the host: qorDebugIsAbortRequested joins the two, qorDebugAbortCheckpoint turns a yes into an
 * exception, and qorDebugAbortPoll spaces out the questions to the host. The flag is shared by all
 * threads, the poll count is not.
 */
#include "qorDebugWrappers.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "qorDriverFrames.h"
#include "qorServices.h"
#include "qor_error.h"

using TYX::CaeQor::IDebugSupport;

namespace {

int g_iDisplaySwitch = 1;

// Set from any thread, read by the polls of the run's thread.
std::atomic<bool> g_bAbortRequestHeld{false};

// qorDebugAbortPoll asks the host every so many polls.  A count, not a
// clock, so that a run asks the host the same number of times whenever it
// runs (a host may count its callbacks); restarted with each run.
constexpr unsigned kPollsPerHostAsk = 256;
// One count per thread, so polls elsewhere do not shift the moments at which the run's thread asks
// the host. For the same reason a clear restarts only the count of the thread that calls it.
thread_local unsigned t_uPollsSinceHostAsked = 0;

}  // namespace

int qorDebugLevel()
{
    IDebugSupport* debug = qorServices::getDebugSupport();
    if (!debug)
        return 0;
    int level = debug->queryDebugLevel();
    if (level != 0)
        return level;
    // The switches matter only at host level 0 and raise it to 1 at most, so they cannot bring
    // about the level 2 that qorDebugAsk requires.
    if (debug->isShowResultsOn() || debug->isDebugDisplayOn() || debug->isCleanerDisplayOn() ||
        debug->isExtraDebugOn())
        return 1;
    return 0;
}

// The order of the tests decides: the show-results switch wins, then the display switch answers
// false even at level 2, and only with both off does level 2 give true.
bool qorDebugShowResults()
{
    IDebugSupport* debug = qorServices::getDebugSupport();
    if (debug) {
        if (debug->isShowResultsOn())
            return true;
        if (debug->isDebugDisplayOn())
            return false;
    }
    return qorDebugLevel() == 2;
}

bool qorDebugDisplayFlag()
{
    IDebugSupport* debug = qorServices::getDebugSupport();
    return debug ? debug->isDebugDisplayOn() : false;
}

bool qorDebugCleanerFlag()
{
    IDebugSupport* debug = qorServices::getDebugSupport();
    return debug ? debug->isCleanerDisplayOn() : false;
}

bool qorDebugTimingEnabled()
{
    IDebugSupport* debug = qorServices::getDebugSupport();
    return debug ? debug->queryReportTiming() : false;
}

int qorDebugDrawElements3D(int kind, int entityId, int nodeCount, const int* nodeIds,
                           const double* xyz, int elementCount, const int* elementIds,
                           const int* nodesPerElement, const int* connectivity)
{
    if (qorDebugLevel() == 0)
        return 0;
    // A non-zero level means that qorDebugLevel found an interface, which is why the pointer is
    // used without a test here and in the other drawing functions.
    return qorServices::getDebugSupport()->displayMesh3D(kind, entityId, nodeCount, nodeIds, xyz,
                                                         elementCount, elementIds,
                                                         nodesPerElement, connectivity);
}

int qorDebugDrawNodes2D(int kind, int entityId, int count, const int* ids, const double* uv)
{
    if (qorDebugLevel() == 0)
        return 0;
    return qorServices::getDebugSupport()->displayNodes2D(kind, entityId, count, ids, uv);
}

int qorDebugDrawElements(int kind, int entityId, int nodeCount, const int* nodeIds,
                         const double* uv, int elementCount, const int* elementIds,
                         const int* nodesPerElement, const int* connectivity)
{
    if (qorDebugLevel() == 0)
        return 0;
    return qorServices::getDebugSupport()->displayMesh2D(kind, entityId, nodeCount, nodeIds, uv,
                                                         elementCount, elementIds,
                                                         nodesPerElement, connectivity);
}

int qorDebugDrawPolyline(int kind, int entityId, int count, const int* ids, const double* points,
                         int colour)
{
    if (qorDebugLevel() == 0)
        return 0;
    return qorServices::getDebugSupport()->displayPolyline(kind, entityId, count, ids, points,
                                                           colour);
}

int qorDebugUpdateDisplay()
{
    if (qorDebugLevel() == 0)
        return 0;
    return qorServices::getDebugSupport()->refreshDisplay2D();
}

// Goes to the host's 3D refresh, whereas qorDebugUpdateDisplay goes to the 2D one.
int qorDebugResetDisplay()
{
    if (qorDebugLevel() == 0)
        return 0;
    return qorServices::getDebugSupport()->refreshDisplay3D();
}

int qorDebugWriteProgressText(const char* text)
{
    IDebugSupport* debug = qorServices::getDebugSupport();
    if (!debug || !text)
        return 0;
    return debug->writeProgressText(text);
}

int qorDebugWriteProgressFormat(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // A longer text is cut and still terminated: 2000 characters become the first 1023. Formatting
    // comes before the interface is looked up, so the format and arguments must be valid even
    // without a host.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return qorDebugWriteProgressText(text);
}

int qorDebugWriteProgressTextAtLevel(const char* text, int messageLevel)
{
    // There is no lower bound, so zero and negative levels are written too.
    if (messageLevel > 2)
        return 0;
    return qorDebugWriteProgressText(text);
}

void qorDebugReportProgress(void* first, void* second, void* third, void* fourth, void* fifth)
{
    IDebugSupport* debug = qorServices::getDebugSupport();
    if (debug)
        debug->reportProgress(first, second, third, fourth, fifth);
}

int qorDebugPrintText(const char* text)
{
    IDebugSupport* debug = qorServices::getDebugSupport();
    if (!debug || !text)
        return 0;
    return debug->printText(text);
}

bool qorDebugIsAbortRequested()
{
    // A held request is answered first, without a callback to the host.
    if (qorDebugAbortRequestHeld())
        return true;
    IDebugSupport* debug = qorServices::getDebugSupport();
    if (!debug || !debug->isAbortRequested())
        return false;
    // The host's yes ends the run as its qorAbort would: the run is marked
    // and every later poll answers the request, so a handler inside the
    // library that takes this abort for an ordinary failure cannot turn the
    // run into a success (a host may say yes only once).
    qorRouteAbortRequest();
    return true;
}

void qorDebugRequestAbort() noexcept
{
    // The release store pairs with the acquire loads of the readers: a thread that sees the
    // request also sees what the requesting thread wrote before it.
    g_bAbortRequestHeld.store(true, std::memory_order_release);
}

void qorDebugClearAbortRequest() noexcept
{
    g_bAbortRequestHeld.store(false, std::memory_order_release);
    t_uPollsSinceHostAsked = 0;
}

bool qorDebugAbortRequestHeld() noexcept
{
    return g_bAbortRequestHeld.load(std::memory_order_acquire);
}

void qorDebugAbortCheckpoint()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
}

void qorDebugAbortPoll()
{
    // A held request throws at the very next poll instead of waiting for the count to fill.
    if (g_bAbortRequestHeld.load(std::memory_order_acquire))
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
    // Calls 1 to 255 return here; the 256th goes on to ask the host.
    if (++t_uPollsSinceHostAsked < kPollsPerHostAsk)
        return;
    // Reset before the checkpoint, because that can throw. Otherwise the count would stay at its
    // limit and the next poll would ask the host again at once.
    t_uPollsSinceHostAsked = 0;
    qorDebugAbortCheckpoint();
}

int qorDebugAsk(const char* text, int mode)
{
    int level = qorDebugLevel();
    IDebugSupport* debug = qorServices::getDebugSupport();
    // The fallback answer 1 differs from both the host's yes and its no, so a caller can tell that
    // nobody was asked.
    if (!debug || !text || level != 2)
        return 1;
    return debug->askQuestion(text, mode);
}

bool qorDisplaySwitchOn()
{
    return g_iDisplaySwitch == 1;
}

void qorSetDisplaySwitch(int value)
{
    // Stored as given; 2 or -1 therefore also reads as off.
    g_iDisplaySwitch = value;
}
