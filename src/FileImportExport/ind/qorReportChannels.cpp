// The report channels, the report directory and debug file naming.
#include "qorReportChannels.h"

#include <cstdlib>

namespace {

std::string readReportDirectory()
{
    const char* psValue = std::getenv("QOR_REPORT");
    // An empty value counts as unset.
    if (psValue == nullptr || *psValue == '\0')
        return std::string();
    std::string sDirectory = psValue;
    for (char& c : sDirectory)
        if (c == '\\')
            c = '/';
    if (sDirectory.back() != '/')
        sDirectory += '/';
    return sDirectory;
}

}  // namespace

const char* qorReportDirectory()
{
    // Read at the first call only; later changes of the environment,
    // including setting a variable that was unset, are not seen.
    static const std::string s_sReportDirectory = readReportDirectory();
    return s_sReportDirectory.empty() ? nullptr : s_sReportDirectory.c_str();
}
