// Reference triangle meshes with report channel 1 written into a fresh
// temporary folder, for the element-edge classification, orientation and
// neighbourhood tests.
#ifndef ELEMEDGE_CLASSIFY_FIXTURE_H
#define ELEMEDGE_CLASSIFY_FIXTURE_H

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CUtilElementEdge.h"
#include "TriangleMeshTestBase.h"
#include "qorReportChannels.h"

class ElementEdgeTest : public TriangleMeshTestBase {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
        TriangleMeshTestBase::SetUp();
    }
    void TearDown() override
    {
        TriangleMeshTestBase::TearDown();
        qorLogReset();
        unsetenv("QOR_REPORT");
    }

    // What report channel 1 received so far after its banner (the channel
    // is closed).
    std::string channel1()
    {
        const char* name = qorLogFileName(1);
        qorLogClose(1);
        std::string text = name ? qortest::readWholeFile(name) : std::string();
        const std::string rule = "###\n===========================================================\n";
        const size_t end = text.find(rule);
        return end == std::string::npos ? text : text.substr(end + rule.size());
    }

    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    std::filesystem::path m_zDir;
};

#endif
