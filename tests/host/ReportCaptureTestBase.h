// A test (a mesh-geometry test unless another base is given) whose report
// channels write into a fresh temporary folder, so a test can read back what
// channel 1 received.
#ifndef QOR_TEST_REPORT_CAPTURE_TEST_BASE_H
#define QOR_TEST_REPORT_CAPTURE_TEST_BASE_H

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "MeshGeometryTestBase.h"
#include "qorReportChannels.h"

template <class Base>
class ReportCaptureTest : public Base {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
        Base::SetUp();
    }
    void TearDown() override
    {
        Base::TearDown();
        qorLogReset();
        unsetenv("QOR_REPORT");
    }

    // What report channel 1 received so far (the channel is closed).
    std::string channel1()
    {
        const char* name = qorLogFileName(1);
        EXPECT_NE(name, nullptr);
        qorLogClose(1);
        return name ? qortest::readWholeFile(name) : std::string();
    }

    std::filesystem::path m_zDir;
};

using ReportCaptureTestBase = ReportCaptureTest<MeshGeometryTestBase>;

#endif
