#include "CaeUtils_Timer.h"

#include <chrono>
#include <cstdio>

#include "CaeUtils_Logging.h"

namespace TYX::CaeUtils {

double Timer::Stamp()
{
    using Clock = std::chrono::steady_clock;
    // Offset by one tick so that a reading is never the "not running" value 0.
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return static_cast<double>(ns) + 1.0;
}

double Timer::TicksPerSecond()
{
    return 1e9;
}

void Timer::Stop()
{
    if (m_dStart == 0.0)
        return;
    double elapsed = Stamp() - m_dStart;
    if (elapsed > 0.0)
        m_dTotal += elapsed;
    m_dStart = 0.0;
}

void Timer::Print(const char* caption) const
{
    // The log file is closed only under this lock: it stays open for the
    // whole line.
    TYX::System::Threading::Mutex::ScopedLock lock(Logging::LogFileMutex());
    FILE* out = Logging::GetLogFile();
    if (!out)
        out = stdout;
    std::fprintf(out, "%s = %g sec\n", caption ? caption : "", GetTime());
    std::fflush(out);
}

}  // namespace TYX::CaeUtils
