// Host-facing behaviour of the kernels: the principal-axes frame in report
// channel 1 and the abort checkpoint of the self-intersection test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ReferenceHost.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"
#include "qor_error.h"
#include "qorReportChannels.h"
#include "qorServices.h"

namespace {

// Each test gets a report directory of its own and a host installed for its duration. The services
// object is a member because qorServices::set receives its address, so it has to stay alive until
// TearDown clears it.
class PrincipalAxesReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* root = std::getenv("QOR_TEST_TMP");
        // The slash binds tighter than the conditional, so "qor_test" is appended only to the
        // system's temporary directory, not to a root taken from QOR_TEST_TMP.
        std::filesystem::path dir = root ? root : std::filesystem::temp_directory_path() / "qor_test";
        dir /= "PrincipalAxesReport." + std::to_string(getpid());
        // A process id can come round again, so files left by an earlier run under the same name
        // are removed first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("QOR_REPORT", dir.c_str(), 1);
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override
    {
        qorLogCloseAll();
        qorServices::clear();
        ::unsetenv("QOR_REPORT");
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

TEST_F(PrincipalAxesReport, FourLinesOnChannelOne)
{
    const double x[4] = {-2, 2, 0, 0}, y[4] = {0, 0, -1, 1};
    double c[3], a1[3], a2[3], a3[3];
    mutPrincipalAxes(4, x, y, nullptr, c, a1, a2, a3);
    // The log is closed before it is read, so that text still held in a buffer reaches the file.
    qorLogCloseAll();
    const char* name = qorLogFileName(1);
    ASSERT_NE(name, nullptr);
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    for (const char* head : {" Center/Origin    (", " X-Principal Axis (", " Y-Principal Axis (", " Z-Principal Axis ("})
        EXPECT_NE(report.find(head), std::string::npos) << head;
    char line[128];
    // The text must match to the character, sign included: a centre coming out as -0.0 would print
    // a minus sign and not be found.
    std::snprintf(line, sizeof line, " Center/Origin    (%25.16le,%25.16le,%25.16le)\n\n", 0.0, 0.0, 0.0);
    EXPECT_NE(report.find(line), std::string::npos);
}

}  // namespace

namespace {

// The self-intersection test stops when the host asks to abort.
TEST(SelfIntersectionAbort, HostAbortRaisesCodeTwentySeven)
{
    qorhost::ReferenceHost host;
    TYX::CaeQor::MeshGeomSupportServices services = host.services();
    qorServices::set(&services);
    const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
    EXPECT_FALSE(mutPolygonSelfIntersects(4, nullptr, x, y));
    // The flag is raised after the services were taken from the host, so the kernel must see the
    // host's current state. The same square has just passed without it.
    host.debug.abortRequested = true;
    try {
        mutPolygonSelfIntersects(4, nullptr, x, y);
        ADD_FAILURE() << "no abort";
    } catch (const TYX::CaeQor::Error& e) {
        EXPECT_EQ(e.queryCode(), 27);
    }
    // The hull reports the code instead of throwing.
    double pts[8] = {0, 0, 1, 0, 1, 1, 0, 1}, hull[10];
    // The abort request is still standing here.
    EXPECT_EQ(mutConvexHull2D(4, pts, hull), 27);
    qorServices::clear();
}

}  // namespace
