// Free functions over the host's debug interface (member 12 of the services
// record).  Each call fetches the interface anew, so the host may change its
// answers between calls; without an interface every function returns its
// fixed default and asks nothing.  None of them throws.
#ifndef QOR_DEBUG_WRAPPERS_H
#define QOR_DEBUG_WRAPPERS_H

// Effective debug level: the host's level when it is non-zero, else 1 when
// one of the four debug switches is on, else 0.
int qorDebugLevel();
// Whether a face mesher should show its result on the host display.
bool qorDebugShowResults();
bool qorDebugDisplayFlag();
bool qorDebugCleanerFlag();
bool qorDebugTimingEnabled();

// Drawing: passed to the host unchanged, only while qorDebugLevel() is
// non-zero; 0 otherwise.
int qorDebugDrawElements3D(int kind, int entityId, int nodeCount, const int* nodeIds,
                           const double* xyz, int elementCount, const int* elementIds,
                           const int* nodesPerElement, const int* connectivity);
int qorDebugDrawNodes2D(int kind, int entityId, int count, const int* ids, const double* uv);
int qorDebugDrawElements(int kind, int entityId, int nodeCount, const int* nodeIds,
                         const double* uv, int elementCount, const int* elementIds,
                         const int* nodesPerElement, const int* connectivity);
int qorDebugDrawPolyline(int kind, int entityId, int count, const int* ids, const double* points,
                         int colour);
int qorDebugUpdateDisplay();
int qorDebugResetDisplay();

// Progress and printing; a null text is dropped.
int qorDebugWriteProgressText(const char* text);
// The same with printf formatting (texts up to 1023 characters).
int qorDebugWriteProgressFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Written only for message levels up to 2 (fine-grained texts pass 3).
int qorDebugWriteProgressTextAtLevel(const char* text, int messageLevel);
void qorDebugReportProgress(void* first, void* second, void* third, void* fourth, void* fifth);
int qorDebugPrintText(const char* text);

// Only reports the request; see qorDebugAbortCheckpoint.  True when the
// library holds an abort request for the run in progress (see
// qorDebugRequestAbort), otherwise the host's answer; the host's yes is
// held for the rest of the run.
bool qorDebugIsAbortRequested();
// The abort request the driver holds for the run in progress: a host's
// request made while the run cannot be interrupted at once (from another
// thread, or while an exception unwinds) is answered at the run's next poll.
// Any thread may set it; the driver clears it when a run starts and ends
// (on the run's thread, which also restarts qorDebugAbortPoll's count).
void qorDebugRequestAbort() noexcept;
void qorDebugClearAbortRequest() noexcept;
bool qorDebugAbortRequestHeld() noexcept;
// Checkpoint of long loops: throws TYX::CaeQor::Error(27) ("Process
// Aborted") when the host asks to stop.
void qorDebugAbortCheckpoint();
// The same for hot loops (called up to millions of times a second): each
// call reads the request the library holds (one atomic load); the host is
// asked through its callback only at every 256th call of the run's thread.
void qorDebugAbortPoll();

// Asks the host only at debug level exactly 2 (6 yes, 7 no); 1 otherwise.
int qorDebugAsk(const char* text, int mode);

// Module display switch: process-wide, starts at 1; on only while it is 1.
bool qorDisplaySwitchOn();
void qorSetDisplaySwitch(int value);

#endif
