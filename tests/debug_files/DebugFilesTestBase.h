// Fixtures of the debug-file tests: a report directory of the test's own
// (or none), the reference host's debug interface with a model name, and a
// way to run without a debug interface.
#ifndef DEBUG_FILES_TEST_BASE_H
#define DEBUG_FILES_TEST_BASE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "../host/ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "qorServices.h"

// Report directory set (the channels' main file "bracket_mesh_summary.txt",
// so that the run's debug prefix is <dir>/bracket).
template <class Base>
class DebugFilesTest : public ReportCaptureTest<Base> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<Base>::SetUp();
        this->host.debug.modelName = "bracket";
        this->host.debug.meshSummaryFileName = "bracket_mesh_summary.txt";
    }

    std::string dir() const { return this->m_zDir.string() + "/"; }
    std::string read(const std::string& name) const { return qortest::readWholeFile(this->m_zDir / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(this->m_zDir / name); }

    // Installs a services record without a debug interface.
    void dropDebugInterface()
    {
        m_zWithoutDebug = this->host.services();
        m_zWithoutDebug.pzDebugSupport = nullptr;
        qorServices::set(&m_zWithoutDebug);
    }

private:
    TYX::CaeQor::MeshGeomSupportServices m_zWithoutDebug{};
};

using ReportDirTest = DebugFilesTest<MeshGeometryTestBase>;

// No report directory; the working directory is a fresh folder of the test,
// so that a file dropped there would be seen.
class NoReportDirTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        unsetenv("QOR_REPORT");
        m_zWork = qortest::freshTempDir();
        m_zOld = std::filesystem::current_path();
        std::filesystem::current_path(m_zWork);
        MeshGeometryTestBase::SetUp();
        host.debug.modelName = "bracket";
    }
    void TearDown() override
    {
        MeshGeometryTestBase::TearDown();
        std::filesystem::current_path(m_zOld);
    }
    bool workingDirectoryEmpty() const { return std::filesystem::is_empty(m_zWork); }

    std::filesystem::path m_zWork;
    std::filesystem::path m_zOld;
};

// Lines of a text.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

#endif
