// Thread count of the CAE utilities layer: how many threads the library's
// parallel sections may use.
#ifndef QOR_CAEUTILS_THREADS_H
#define QOR_CAEUTILS_THREADS_H

namespace TYX::CaeUtils {

// The thread setting: the value set with CAE_SetNumberOfThreadsToOperate, or
// the number of hardware threads when none is set.  Always at least 1.
int CAE_GetNumberOfThreadsToOperate();

// Sets the thread setting for the process; 0 or less returns to the
// hardware default.
void CAE_SetNumberOfThreadsToOperate(int threads);

}  // namespace TYX::CaeUtils

#endif
