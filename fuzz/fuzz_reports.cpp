// Names and files that come from outside: the host's model name and report
// file names, from which the report channels and debug files are named, and
// the text mesh file that the converter reads.  Every name the library
// makes must stay inside the report folder, every file it writes must land
// there, and no input may crash the reader.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzBytes.h"
#include "FuzzHost.h"
#include "qorReportChannels.h"
#include "qorTextMeshFile.h"

using fuzzhost::check;

namespace {

std::string& reportFolder()
{
    static std::string folder;
    return folder;
}

// A name inside the report folder: the folder, then one plain file name.
void checkInside(const char* path, const char* what)
{
    if (path == nullptr || *path == '\0')
        return;
    const std::string& folder = reportFolder();
    const std::string p(path);
    check(p.compare(0, folder.size(), folder) == 0, what);
    const std::string name = p.substr(folder.size());
    check(!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..", what);
}

void checkPlainName(const std::string& name, const char* what)
{
    check(name.find('/') == std::string::npos && name.find("..") == std::string::npos, what);
}

// A host name: absent, empty, or bytes that lean towards separators,
// parent steps and long runs.
const char* hostName(FuzzBytes& in, std::string& storage)
{
    const uint8_t kind = in.byte();
    if (kind % 8 == 0)
        return nullptr;
    static const char* const kPieces[] = {"/", "..", ".", "\\", "model", "a", "%s%n", "/etc/passwd", ""};
    storage.clear();
    const int pieces = in.below(12);
    for (int i = 0; i < pieces; ++i) {
        if (in.flag())
            storage += kPieces[in.below(9)];
        else
            storage += in.text(8);
    }
    if (kind % 8 == 1)
        storage.append(static_cast<size_t>(in.below(5000)), 'x');
    return storage.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The report folder is read once per process: set before any run.
    reportFolder() = fuzzhost::scratchFolder() + "report/";
    std::filesystem::create_directories(reportFolder());
    setenv("QOR_REPORT", reportFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (reportFolder().empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    FuzzBytes in(data, size);
    std::string model, mesh, mapped, xml;
    qorhost::ReferenceHost host;
    host.debug.modelName = hostName(in, model);
    host.debug.meshSummaryFileName = hostName(in, mesh);
    host.debug.mappedMeshSummaryFileName = hostName(in, mapped);
    host.debug.xmlSummaryFileName = hostName(in, xml);
    host.debug.debugLevel = in.below(4);
    const int number = in.integer();
    const bool planar = in.flag();

    fuzzhost::start(host);
    const char* directory = qorReportDirectory();
    check(directory != nullptr && reportFolder() == directory, "the report folder is not the one set");
    for (int channel = 0; channel <= 7; ++channel)
        checkInside(qorLogFileName(channel), "a channel file outside the report folder");
    checkInside(qorLogMainFileName(), "the main report file outside the report folder");
    if (const char* usable = qorUsableModelName())
        checkPlainName(usable, "a usable model name with a path in it");
    checkPlainName(qorDebugUnvFileName(number, "fuzz", planar), "a debug file name with a path in it");
    const std::string debugPath = qorDebugFilePath("fuzz");
    checkInside(debugPath.c_str(), "a debug file path outside the report folder");
    for (int channel = 1; channel <= 6; ++channel)
        qorLogWrite(channel, "fuzz\n");
    qorLogCloseAll();

    // The rest of the input is a text mesh file.
    const std::string meshPath = fuzzhost::scratchFolder() + "input.mesh";
    {
        std::ofstream file(meshPath, std::ios::binary | std::ios::trunc);
        const size_t rest = in.remaining();
        file.write(reinterpret_cast<const char*>(data + (size - rest)), static_cast<std::streamsize>(rest));
    }
    qorTextMeshFile().convertToUnv(meshPath.c_str());
    qorEnd();

    // Nothing may have been written beside the report folder.
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(fuzzhost::scratchFolder())) {
        const std::string name = entry.path().filename().string();
        check(name == "report" || name == "input.mesh", "a file written outside the report folder");
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(reportFolder()))
        fs::remove_all(entry.path());
    return 0;
}
