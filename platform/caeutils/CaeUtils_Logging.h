// The CAE utilities log holders: the file that the library's main report
// channel is open on (or null) and the path prefix of the run's debug files.
// The report channels hand both over whenever they open or close the main
// channel; the layer never opens or closes the file itself.
//
// LogFileMutex is the one lock under which the report channels open, write
// and close their files (it is their channel lock).  Code that writes into
// the log file directly takes it around the fetch of GetLogFile and the
// write, so the file cannot be closed in between.
#ifndef QOR_CAEUTILS_LOGGING_H
#define QOR_CAEUTILS_LOGGING_H

#include <cstdio>
#include <string>

#include "SystemThreading.h"

namespace TYX::CaeUtils::Logging {

// Recursive: the holder may take it again.
TYX::System::Threading::Mutex& LogFileMutex();

void SetLogFile(FILE* file);
FILE* GetLogFile();

void SetLogPath(const std::string& path);
std::string GetLogPath();

// Formats a message and writes it to the log file under the lock; nothing
// when no log file is set.
void SendToLogFile(const char* format, ...) __attribute__((format(printf, 1, 2)));


}  // namespace TYX::CaeUtils::Logging

namespace TYX::CaeUtils {
// Writes the process's virtual and resident memory to the log file (nothing
// without one, or where the figures cannot be read).
void LogVirtualMemoryUsage();
}  // namespace TYX::CaeUtils

#endif
