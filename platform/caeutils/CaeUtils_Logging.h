// The CAE utilities log holders: the file that the library's main report
// channel is open on (or null) and the path prefix of the run's debug files.
// The report channels hand both over whenever they open or close the main
// channel; the layer never opens or closes the file itself.
#ifndef QOR_CAEUTILS_LOGGING_H
#define QOR_CAEUTILS_LOGGING_H

#include <cstdio>
#include <string>

namespace TYX::CaeUtils::Logging {

void SetLogFile(FILE* file);
FILE* GetLogFile();

void SetLogPath(const std::string& path);
std::string GetLogPath();

}  // namespace TYX::CaeUtils::Logging

#endif
