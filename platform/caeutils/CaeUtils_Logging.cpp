/*
 * Keeps the process-wide log file pointer and debug path prefix, and builds a printf-style writer
 * on top of them. SendToLogFile takes LogFileMutex, then fetches the pointer, then writes, and
 * LogVirtualMemoryUsage sends its line through it. The pointer is atomic and the path has a lock
 * of its own, so neither setter takes LogFileMutex.
 */
#include "CaeUtils_Logging.h"

#include "CaeUtils_MemoryDump.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

namespace TYX::CaeUtils::Logging {

namespace {

std::atomic<FILE*> g_logFile{nullptr};

// A function-local static is built on first use, so a call made during another file's static
// initialisation still finds it constructed.
std::mutex& pathLock()
{
    static std::mutex m;
    return m;
}

std::string& pathValue()
{
    static std::string path;
    return path;
}

}  // namespace

TYX::System::Threading::Mutex& LogFileMutex()
{
    static TYX::System::Threading::Mutex s_mutex;
    return s_mutex;
}

void SetLogFile(FILE* file)
{
    g_logFile.store(file);
}

FILE* GetLogFile()
{
    return g_logFile.load();
}

void SetLogPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(pathLock());
    pathValue() = path;
}

std::string GetLogPath()
{
    // The returned copy is made before the lock is released, so a later SetLogPath cannot change
    // the caller's string.
    std::lock_guard<std::mutex> lock(pathLock());
    return pathValue();
}

}  // namespace TYX::CaeUtils::Logging

namespace TYX::CaeUtils::Logging {

void SendToLogFile(const char* format, ...)
{
    if (format == nullptr)
        return;
    std::lock_guard<TYX::System::Threading::Mutex> lock(LogFileMutex());
    FILE* file = GetLogFile();
    if (file == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
}

}  // namespace TYX::CaeUtils::Logging

namespace TYX::CaeUtils {

void LogVirtualMemoryUsage()
{
    ProcessMemoryFigures figures;
    if (!ReadProcessMemoryFigures(figures))
        return;
    Logging::SendToLogFile("Virtual memory usage: %llu KB (peak %llu KB), resident %llu KB (peak %llu KB)\n",
                           static_cast<unsigned long long>(figures.virtualKb),
                           static_cast<unsigned long long>(figures.virtualPeakKb),
                           static_cast<unsigned long long>(figures.residentKb),
                           static_cast<unsigned long long>(figures.residentPeakKb));
}

}  // namespace TYX::CaeUtils
