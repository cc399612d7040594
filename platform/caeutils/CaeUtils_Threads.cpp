/*
 * Holds one process-wide atomic setting in which 0 means unset, so a read then falls back to the
 * hardware thread count at that moment.
 */
#include "CaeUtils_Threads.h"

#include <atomic>

#include "SystemThreading.h"

namespace TYX::CaeUtils {

namespace {
std::atomic<int> g_threadSetting{0};
}

int CAE_GetNumberOfThreadsToOperate()
{
    int n = g_threadSetting.load(std::memory_order_relaxed);
    return n > 0 ? n : static_cast<int>(TYX::System::Threading::HardwareThreadCount());
}

void CAE_SetNumberOfThreadsToOperate(int threads)
{
    g_threadSetting.store(threads > 0 ? threads : 0, std::memory_order_relaxed);
}

}  // namespace TYX::CaeUtils
