// The report channels, the report directory and debug file naming.
#include "qorReportChannels.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CaeUtils_Logging.h"
#include "CaeUtils_MemoryDump.h"
#include "CaeUtils_Threads.h"
#include "MACH_machine.h"
#include "SystemThreading.h"
#include "qor/qor.h"
#include "qorDebugWrappers.h"
#include "qorServices.h"

using TYX::CaeQor::IDebugSupport;
using TYX::System::Threading::Mutex;

namespace {

constexpr int kChannelCount = 7;  // index 0 is never used
constexpr int kModeTruncate = 0;  // "wb"
constexpr int kModeAppend = 1;    // "a"

const char* const kDefaultMainFileName = "QOR_MESH_SUMMARY.txt";

// Guards the channel table, the opened-once flags, the cached names and
// every file operation on a channel.  Recursive: the thread that holds it
// takes it again while opening a channel and writing its banner.  It is the
// CAE utilities' log file lock, so that the utilities' direct writes into
// channel 1 (timer reports) are ordered with the channels' opens and closes.
Mutex& qorLogMutex()
{
    return TYX::CaeUtils::Logging::LogFileMutex();
}

FILE* s_apzChannelFile[kChannelCount] = {};
unsigned char s_abOpenedOnce[kChannelCount] = {};

// The cached file name of a channel, empty until first built.
std::string& qorLogChannelNameSlot(int iChannel)
{
    static std::string s_asNames[kChannelCount];
    return s_asNames[iChannel];
}

bool isChannel(int iChannel)
{
    return iChannel >= 1 && iChannel <= 6;
}

IDebugSupport* debugSupport()
{
    return qorServices::getDebugSupport();
}

// A name from the host becomes a file name in the report directory: a null
// or empty name counts as missing, and so does a name that does not name a
// file of its own there: one that could leave the directory (a separator or
// ".."), "." (the directory itself), and one too long for the directory
// (with the suffix the caller appends, longer than NAME_MAX, or giving a
// path longer than PATH_MAX).
const char* acceptedHostName(const char* psName, const char* psSuffix = nullptr)
{
    if (psName == nullptr || *psName == '\0')
        return nullptr;
    if (std::strchr(psName, '/') != nullptr || std::strchr(psName, '\\') != nullptr ||
        std::strstr(psName, "..") != nullptr || std::strcmp(psName, ".") == 0)
        return nullptr;
    const size_t uFileName = std::strlen(psName) + (psSuffix ? std::strlen(psSuffix) : 0);
    if (uFileName > NAME_MAX)
        return nullptr;
    const char* psDirectory = qorReportDirectory();
    // PATH_MAX counts the terminating null.
    if ((psDirectory ? std::strlen(psDirectory) : 0) + uFileName >= PATH_MAX)
        return nullptr;
    return psName;
}

struct ChannelNaming {
    const char* psDefault;
    const char* psModelSuffix;  // null: the name is not a model name
};

const ChannelNaming s_azChannelNaming[kChannelCount] = {
    {nullptr, nullptr},
    {"QOR_MESH_SUMMARY.txt", nullptr},
    {"QOR_MAPPED_MESH_SUMMARY.txt", nullptr},
    {"QOR_DEBUG_EDGE_SUMMARY.txt", ".txt"},
    {"QOR_FACE_TOPOLOGY_SUMMARY.txt", "_face_topology.txt"},
    {"QOR_FACE_SUMMARY.xml", nullptr},
    {"ZEVAVIZ.xml", "_YB_ZevAviz.xml"},
};

// The host's name for a channel (already checked), or null.
const char* hostChannelName(IDebugSupport* pzDebug, int iChannel)
{
    switch (iChannel) {
    case 1:
        return acceptedHostName(pzDebug->queryMeshSummaryFileName());
    case 2:
        return acceptedHostName(pzDebug->queryMappedMeshSummaryFileName());
    case 5:
        return acceptedHostName(pzDebug->queryXmlSummaryFileName());
    default:
        return acceptedHostName(pzDebug->queryModelName(0), s_azChannelNaming[iChannel].psModelSuffix);
    }
}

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

void qorLogOpenFile(int iChannel, int iMode)
{
    if (s_apzChannelFile[iChannel] != nullptr)
        return;
    const char* psName = qorLogFileName(iChannel);
    if (psName == nullptr)
        return;
    Mutex::ScopedLock zLock(qorLogMutex());
    FILE* pzFile = std::fopen(psName, iMode == kModeTruncate ? "wb" : "a");
    s_apzChannelFile[iChannel] = pzFile;
    if (iChannel == 1) {
        TYX::CaeUtils::Logging::SetLogFile(pzFile);
        TYX::CaeUtils::Logging::SetLogPath(qorLogPathPrefix());
    }
}

// Banner of channels 1 to 4; called with the mutex held.
void qorLogWriteBanner(int iChannel)
{
    if (iChannel < 1 || iChannel > 4)
        return;
    const char* psVersion = std::getenv("VUQE_BUILD_LABEL");
    if (psVersion == nullptr)
        psVersion = "Unknown";
    const char* psCheckingLevel = std::getenv("VUQE_CHECKING_LEVEL");
    if (psCheckingLevel == nullptr)
        psCheckingLevel = "Not set";

    const std::time_t zNow = std::time(nullptr);
    std::tm zLocal{};
    localtime_r(&zNow, &zLocal);
    char asDate[64] = "\n";
    asctime_r(&zLocal, asDate);

    MACH_init_module();
    uint32_t uTotalSwap = 0;
    uint32_t uFreeSwap = 0;
    bool bSwapAvailable = true;
    MACH_ask_swap_details(&uTotalSwap, &uFreeSwap, &bSwapAvailable);

    FILE* f = s_apzChannelFile[iChannel];
    if (f == nullptr)
        return;
    std::fprintf(f, "===========================================================\n");
    if (const char* psName = qorLogFileName(iChannel))
        std::fprintf(f, "###\t%s\n", psName);
    std::fprintf(f, "###\tQOR - version %s Date : %s \n", psVersion, asDate);
    std::fprintf(f, "###\n");
    std::fprintf(f, "### \t ============================ \n");
    std::fprintf(f, "### \t +++ Hardware information +++ \n");
    std::fprintf(f, "### \t ============================ \n");
    std::fprintf(f, "### \t +++ Node Name    :- %s\n", MACH_ask_nodename());
    std::fprintf(f, "### \t +++ Machine type :- %s\n", MACH_ask_machine());
    std::fprintf(f, "### \t +++ OS           :- %s %s\n", MACH_ask_os_name(), MACH_ask_os_version());
    std::fprintf(f, "### \t +++              :- 64 bit software version\n");
    std::fprintf(f, "### \t +++ # Processors :- %d\n", MACH_ask_number_of_processors());
    std::fprintf(f, "### \t +++    # enabled (CAE) :- %d\n", TYX::CaeUtils::CAE_GetNumberOfThreadsToOperate());
    std::fprintf(f, "### \t +++ Memory       :- %luMb\n",
                 static_cast<unsigned long>(MACH_ask_physical_memory() >> 10));
    std::fprintf(f, "### \t +++ Total Swap   :- %luMb\n", static_cast<unsigned long>(uTotalSwap >> 10));
    std::fprintf(f, "### \t +++ Free  Swap   :- %luMb\n", static_cast<unsigned long>(uFreeSwap >> 10));
    std::fprintf(f, "### \t +++ %s \n", "not available");
    std::fprintf(f, "###\n");
    std::fprintf(f, "### \t =============================== \n");
    std::fprintf(f, "### \t +++ Environment information +++ \n");
    std::fprintf(f, "### \t =============================== \n");
    std::fprintf(f, "### \t +++ VUQE_CHECKING_LEVEL:- %s\n", psCheckingLevel);
    std::fprintf(f, "###\n");
    std::fprintf(f, "===========================================================\n");
}

// First open of the run: truncate and write the banner.  The flag is set
// under the mutex, so only one thread ever truncates a channel in a run.
void openFirstTime(int iChannel)
{
    Mutex::ScopedLock zLock(qorLogMutex());
    if (debugSupport() == nullptr || s_abOpenedOnce[iChannel])
        return;
    s_abOpenedOnce[iChannel] = 1;
    qorLogOpenFile(iChannel, kModeTruncate);
    if (s_apzChannelFile[iChannel] != nullptr) {
        qorLogWriteBanner(iChannel);
        std::fflush(s_apzChannelFile[iChannel]);
    }
}

// Lazy opening shared by qorLogOpen and the writers.
void openLazily(int iChannel)
{
    Mutex::ScopedLock zLock(qorLogMutex());
    if (s_apzChannelFile[iChannel] != nullptr)
        return;
    if (s_abOpenedOnce[iChannel])
        qorLogOpenFile(iChannel, kModeAppend);
    else
        openFirstTime(iChannel);
}

void closeChannel(int iChannel)
{
    if (FILE* pzFile = s_apzChannelFile[iChannel]) {
        std::fflush(pzFile);
        std::fclose(pzFile);
        s_apzChannelFile[iChannel] = nullptr;
    }
    if (iChannel == 1)
        TYX::CaeUtils::Logging::SetLogFile(nullptr);
}

}  // namespace

const char* qorReportDirectory()
{
    // Read at the first call only; later changes of the environment,
    // including setting a variable that was unset, are not seen.
    static const std::string s_sReportDirectory = readReportDirectory();
    return s_sReportDirectory.empty() ? nullptr : s_sReportDirectory.c_str();
}

const char* qorLogFileName(int iChannel)
{
    if (!isChannel(iChannel))
        return nullptr;
    IDebugSupport* pzDebug = debugSupport();
    if (pzDebug == nullptr)
        return nullptr;
    Mutex::ScopedLock zLock(qorLogMutex());
    std::string& sName = qorLogChannelNameSlot(iChannel);
    if (sName.empty()) {
        const char* psDirectory = qorReportDirectory();
        if (psDirectory == nullptr)
            return nullptr;
        // Built apart and stored whole: a host callback that throws (an abort)
        // leaves the slot empty, to be asked again, not holding the bare folder.
        const ChannelNaming& zNaming = s_azChannelNaming[iChannel];
        std::string sBuilt = psDirectory;
        if (const char* psHostName = hostChannelName(pzDebug, iChannel)) {
            sBuilt += psHostName;
            if (zNaming.psModelSuffix)
                sBuilt += zNaming.psModelSuffix;
        } else {
            sBuilt += zNaming.psDefault;
        }
        sName = std::move(sBuilt);
    }
    return sName.c_str();
}

const char* qorLogMainFileName()
{
    return qorLogFileName(1);
}

void qorLogStart(int iChannel)
{
    if (isChannel(iChannel))
        openFirstTime(iChannel);
}

void qorLogOpen(int iChannel)
{
    if (isChannel(iChannel))
        openLazily(iChannel);
}

void qorLogWrite(int iChannel, const char* psText)
{
    if (!isChannel(iChannel) || psText == nullptr)
        return;
    Mutex::ScopedLock zLock(qorLogMutex());
    openLazily(iChannel);
    if (FILE* pzFile = s_apzChannelFile[iChannel]) {
        std::fprintf(pzFile, "%s", psText);
        std::fflush(pzFile);
    }
}

void qorLogPrintf(const char* psFormat, ...)
{
    if (psFormat == nullptr)
        return;
    // A message longer than the buffer is cut.
    char asMessage[1024];
    va_list zArgs;
    va_start(zArgs, psFormat);
    std::vsnprintf(asMessage, sizeof(asMessage), psFormat, zArgs);
    va_end(zArgs);
    qorLogWrite(1, asMessage);
}

void qorLogClose(int iChannel)
{
    if (!isChannel(iChannel))
        return;
    Mutex::ScopedLock zLock(qorLogMutex());
    closeChannel(iChannel);
}

void qorLogCloseAll()
{
    for (int iChannel = 1; iChannel <= 6; ++iChannel)
        qorLogClose(iChannel);
}

qorLogChannelLock::qorLogChannelLock()
{
    qorLogMutex().lock();
}

qorLogChannelLock::~qorLogChannelLock()
{
    qorLogMutex().unlock();
}

FILE* qorLogFile(int iChannel)
{
    if (!isChannel(iChannel) || debugSupport() == nullptr)
        return nullptr;
    Mutex::ScopedLock zLock(qorLogMutex());
    return s_apzChannelFile[iChannel];
}

uint64_t qorLogMemoryDump(int iChannel, const char* psCaption)
{
    // Held across open, dump and close: no other thread closes the file
    // under the dump or has its own dump's channel closed by this one.
    Mutex::ScopedLock zLock(qorLogMutex());
    qorLogOpen(iChannel);
    const uint64_t uResult = TYX::CaeUtils::print_windows_memory_dump(qorLogFile(iChannel), psCaption);
    qorLogClose(iChannel);
    return uResult;
}

void qorLogReset()
{
    Mutex::ScopedLock zLock(qorLogMutex());
    for (int iChannel = 1; iChannel <= 6; ++iChannel)
        closeChannel(iChannel);
    // Channels 1 to 4 ask the host for their names again in the next run;
    // the XML channels keep theirs for the process.
    for (int iChannel = 1; iChannel <= 4; ++iChannel)
        qorLogChannelNameSlot(iChannel).clear();
    for (int i = 0; i < kChannelCount; ++i) {
        s_apzChannelFile[i] = nullptr;
        s_abOpenedOnce[i] = 0;
    }
}

std::string qorLogPathPrefix()
{
    IDebugSupport* pzDebug = debugSupport();
    const char* psDirectory = qorReportDirectory();
    if (pzDebug == nullptr || psDirectory == nullptr)
        return std::string();
    const char* psHostName = acceptedHostName(pzDebug->queryMeshSummaryFileName());
    std::string sName = psHostName ? psHostName : kDefaultMainFileName;
    // Only the file name is cut, so that the prefix never leaves the report
    // directory whatever the directory's own name holds.
    const size_t uCut = sName.rfind("_mesh_summary");
    if (uCut != std::string::npos)
        sName.erase(uCut);
    return psDirectory + sName;
}

std::string qorDebugFilePath(const char* psName)
{
    std::string sPath = qorLogPathPrefix();
    if (sPath.empty() || psName == nullptr)
        return std::string();
    sPath += '_';
    sPath += psName;
    return sPath;
}

std::string qorDebugUnvFileName(int iNumber, const char* psName, bool bPlanar)
{
    const char* psModel = qorUsableModelName();
    std::string sName = psModel ? psModel : "qor";
    sName += bPlanar ? "_2D_" : "_3D_";
    if (psName)
        sName += psName;
    if (iNumber > 0) {
        sName += '_';
        sName += std::to_string(iNumber);
    }
    sName += ".unv";
    return sName;
}

const char* qorUsableModelName()
{
    IDebugSupport* pzDebug = debugSupport();
    return pzDebug ? acceptedHostName(pzDebug->queryModelName(0)) : nullptr;
}
