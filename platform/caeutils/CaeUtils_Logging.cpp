#include "CaeUtils_Logging.h"

#include <atomic>
#include <mutex>

namespace TYX::CaeUtils::Logging {

namespace {

std::atomic<FILE*> g_logFile{nullptr};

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
    std::lock_guard<std::mutex> lock(pathLock());
    return pathValue();
}

}  // namespace TYX::CaeUtils::Logging
