/*
 * Runs the library's built-in self tests and checks both their failure counts and the text they
 * write to report channel 1. The fixture points the reports at a private directory and installs a
 * host before each test; report() then reads the channel back from disk. A last test without the
 * fixture shows that the counts do not depend on reporting.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ReferenceHost.h"
#include "mutUnitTests.h"
#include "qorReportChannels.h"
#include "qorServices.h"

namespace fs = std::filesystem;

namespace {

// Report channel 1 in a directory of this test's own, with a host that has
// a debug interface.
class MathSelfTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* root = std::getenv("QOR_TEST_TMP");
        // The process id keeps test programs running at the same time out of each other's reports.
        m_dir = fs::path(root ? root : fs::temp_directory_path().string()) /
                ("MathSelfTests." + std::to_string(getpid()));
        // Leftovers from an earlier run with the same id are removed, so old text cannot end up in
        // the comparison.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        setenv("QOR_REPORT", m_dir.string().c_str(), 1);
        m_services = m_host.services();
        // The address of a member is registered, so it must be cleared in TearDown before the
        // fixture is destroyed.
        qorServices::set(&m_services);
    }
    void TearDown() override
    {
        // Logging is reset before the directory that holds its files is deleted.
        qorLogReset();
        qorServices::clear();
        fs::remove_all(m_dir);
    }

    std::string report()
    {
        // Closing the channel first makes sure that everything written so far is in the file.
        // Binary mode keeps the line ends as written.
        qorLogClose(1);
        std::ifstream in(qorLogFileName(1), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_dir;
    qorhost::ReferenceHost m_host;
    TYX::CaeQor::MeshGeomSupportServices m_services;
};

}  // namespace

TEST_F(MathSelfTests, AllPassAndReportTheirLines)
{
    EXPECT_EQ(utlMatrixRunUnitTests(), 0);
    EXPECT_EQ(mutRunUnitTests(), 0);
    EXPECT_EQ(TetrahedronMathRunUnitTests(), 0);
    const std::string expected =
        "\nRunning unit tests for CaeQor_utlMatrix\n\n"
        "utlMatrix, m3det, test 1: PASS\n"
        "utlMatrix, m4det, test 1: PASS\n"
        "\nCaeQor_utlMatrix, failed tests: 0\n"
        "\n======================================================================\n"
        "Running unit tests for CaeQor_mutmathlib\n\n"
        "mutIntersectTwoSegments: Test 1 Fully crossing segments: PASS\n"
        "mutIntersectTwoSegments: Test 2 Touching segments: PASS\n"
        "\nCaeQor_mutmathlib, failed tests: 0\n"
        "\n-------------------------------------------\n"
        "TetrahedronMath\n\n"
        "Circumsphere, test 1: PASSED\n"
        "\nFailed tests: 0\n"
        "-------------------------------------------\n\n";
    const std::string text = report();
    // Without this check a report that is too short would make the unsigned subtraction below wrap
    // round. Only the tail is compared, so text ahead of the first heading does not matter.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

TEST_F(MathSelfTests, FailedSegmentCaseReportsBothAnswers)
{
    // Parallel segments do not meet: expecting a crossing fails.
    EXPECT_EQ(mutTestIntersectTwoSegments("Parallel", 0, 0, 1, 0, 0, 1, 1, 1, 0.5, 0.5, true), 1);
    const std::string text = report();
    const std::string expected = "mutIntersectTwoSegments: Parallel: FAIL:\n"
                                 "   returned 0 with intersection at ";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_NE(text.find("   expected 1 with intersection at 5.000000e-01, 5.000000e-01\n"), std::string::npos);
}

TEST(MathSelfTestsWithoutReports, StillCountFailures)
{
    // Without report channel the lines go nowhere; the counts stay.
    unsetenv("QOR_REPORT");
    // QOR_REPORT belongs to the whole process and the fixture does not unset it, which is why it
    // is removed before these calls.
    EXPECT_EQ(utlMatrixRunUnitTests(), 0);
    EXPECT_EQ(mutTestIntersectTwoSegments("Miss", 0, 0, 1, 0, 0, 1, 1, 1, 0.5, 0.5, true), 1);
}
