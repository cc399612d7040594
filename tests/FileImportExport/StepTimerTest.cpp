// Step timers, the timing report and the performance summary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReferenceHost.h"
#include "TimerFactory.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorServices.h"

// Sets the accumulated time of a slot directly.
class qorProgressMonitorTestAccess {
public:
    static void setTime(qorProgressMonitor* monitor, int slot, double seconds) { monitor->m_zTimes.at(slot) = seconds; }
};

namespace {

// One step slot per test, as a meshing step keeps its own.
qorTimerRecord* g_pzStepSlot = nullptr;
qorTimerRecord* g_pzOtherSlot = nullptr;

class StepTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override
    {
        qorLogCloseAll();
        reset();
        ::unsetenv("QOR_REPORT");
    }
    static void reset()
    {
        TimerFactory::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        qorServices::clear();
        g_pzStepSlot = nullptr;
        g_pzOtherSlot = nullptr;
    }
    // Gives a record a total of about the given seconds.
    // Sets a start stamp `seconds` back and stops the timer; answers the wall
    // time that passed meanwhile, the most the timer may read above `seconds`.
    static double spend(qorTimerRecord* record, double seconds)
    {
        const auto before = std::chrono::steady_clock::now();
        record->m_zTimer.SetStartStamp(TYX::CaeUtils::Timer::Stamp() -
                                       seconds * TYX::CaeUtils::Timer::TicksPerSecond());
        record->m_zTimer.Stop();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    }
    std::vector<std::string>& printed() { return m_zHost.debug.printedTexts; }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

TEST_F(StepTimerTest, DisabledTimingDoesNothing)
{
    qorDebugTimerStart(&g_pzStepSlot, "Generate 2D mesh");
    EXPECT_EQ(g_pzStepSlot, nullptr);
    qorDebugTimerStop(g_pzStepSlot);
    qorDebugReportTimers();
    EXPECT_TRUE(printed().empty());
    // Start and report ask the switch; a stop of an empty slot does not.
    EXPECT_EQ(m_zHost.debug.calls("queryReportTiming"), 2);
}

TEST_F(StepTimerTest, ReportListsTimersAboveTheThreshold)
{
    m_zHost.debug.reportTiming = true;
    qorDebugTimerStart(&g_pzStepSlot, "Generate 2D mesh");
    ASSERT_NE(g_pzStepSlot, nullptr);
    qorDebugTimerStop(g_pzStepSlot);
    g_pzStepSlot->m_zTimer.Reset();
    const double dStepSlack = spend(g_pzStepSlot, 2.5);
    const std::string sLongName(90, 'x');
    qorDebugTimerStart(&g_pzOtherSlot, sLongName.c_str());
    const double dOtherSlack = spend(g_pzOtherSlot, 0.0125);
    qorTimerRecord* pzQuiet = nullptr;
    qorDebugTimerStart(&pzQuiet, "Clean 2D mesh");
    // A run that adds nothing stays below the threshold however busy the
    // machine is: a start stamp ahead of the clock adds no time on stop.
    pzQuiet->m_zTimer.SetStartStamp(TYX::CaeUtils::Timer::Stamp() + TYX::CaeUtils::Timer::TicksPerSecond());
    pzQuiet->m_zTimer.Stop();
    ASSERT_EQ(pzQuiet->m_zTimer.GetTime(), 0.0);

    qorDebugReportTimers();
    ASSERT_EQ(printed().size(), 4u);
    EXPECT_EQ(printed()[0], "*************Report Timing Information***************\n");
    // The clock runs on between setting a start stamp and stopping (longer on
    // a busy machine), so a printed time lies between the time set and that
    // plus the wall time the setting took, within the printed precision.
    const auto expectLine = [this](size_t line, const std::string& name, double seconds, double slack) {
        const std::string& text = printed()[line];
        const std::string head = name + " -->   ";
        ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
        ASSERT_GE(text.size(), head.size() + 15) << text;
        EXPECT_EQ(text.substr(text.size() - 5), " sec\n") << text;
        EXPECT_EQ(text[head.size() + 6], 'E') << text;
        const double printedSeconds = std::stod(text.substr(head.size()));
        EXPECT_GE(printedSeconds, seconds * (1.0 - 1e-4)) << text;
        EXPECT_LE(printedSeconds, (seconds + slack) * (1.0 + 1e-4)) << text;
    };
    expectLine(1, "Generate 2D mesh", 2.5, dStepSlack);
    expectLine(2, std::string(78, 'x'), 0.0125, dOtherSlack);
    EXPECT_EQ(printed()[2].size(), 100u);
    EXPECT_EQ(printed()[3], "*************End Report Timing Information**********\n");

    // After a report every timer reads zero; the header and footer remain.
    EXPECT_EQ(g_pzStepSlot->m_zTimer.GetTime(), 0.0);
    qorDebugReportTimers();
    ASSERT_EQ(printed().size(), 6u);
    EXPECT_EQ(printed()[5], "*************End Report Timing Information**********\n");
    TimerFactory::deleteInstance();
    pzQuiet = nullptr;
}

TEST_F(StepTimerTest, DeletedRegistryLeavesNoDanglingSlot)
{
    m_zHost.debug.reportTiming = true;
    qorDebugTimerStart(&g_pzStepSlot, "Smooth 2D mesh");
    ASSERT_NE(g_pzStepSlot, nullptr);
    TimerFactory::deleteInstance();
    EXPECT_EQ(g_pzStepSlot, nullptr);

    // A later driver in the same process gets a fresh record.
    qorDebugTimerStart(&g_pzStepSlot, "Smooth 2D mesh");
    ASSERT_NE(g_pzStepSlot, nullptr);
    spend(g_pzStepSlot, 1.0);
    qorDebugReportTimers();
    ASSERT_EQ(printed().size(), 3u);
    EXPECT_EQ(printed()[1], "Smooth 2D mesh -->   1.0000E+00 sec\n");
}

TEST_F(StepTimerTest, SummaryWithAllSlotsZero)
{
    m_zHost.debug.reportTiming = true;
    qorPrintPerformanceSummary();
    const std::vector<std::string> asExpected = {
        "============== P E R F O R M A N C E     S U M M A R Y ================ \n",
        "###Time taken to load geometry and generate 2d domains = 0 \n",
        "###Time taken to assign element intervals              = 0 \n",
        "###Time taken to generate sample mesh on surfaces      = 0 \n",
        "###Time taken to generate the final surface mesh       = 0 \n",
        "###Time taken to generate volume mesh                  = 0 \n",
        "###Time taken to generate midnodes                     = 0 \n",
        "###Time taken to discretize boundary                   = 0 \n",
        "###Time taken to build virtual topology with PGE       = 0 \n",
        "###Time taken to store nodes in FE Workspace           = 0 \n",
        "###Time taken to store elements in FE Workspace        = 0 \n",
        "###Total time                                          = 0 \n",
        "============================================================ \n",
        "Meshing Time Break up \n",
        "###Time taken to discretize boundary                   = 0 \n",
        "###Time taken to build virtual topology with PGE      = 0 \n",
        "###Time taken to setup 2D Mesh                         = 0 \n",
        "###Time taken to use size control                      = 0 \n",
        "###Time taken to use 2D meshing                        = 0 \n",
        "###Time taken to store 2D mesh                         = 0 \n",
        "###Time taken to store elements in vectors             = 0 \n",
        "###Time taken to store nodes in FE Workspace           = 0 \n",
        "###Time taken to store elements in FE Workspace        = 0 \n",
        "============================================================ \n",
    };
    EXPECT_EQ(printed(), asExpected);
}

TEST_F(StepTimerTest, SummaryLinesTotalAndChannelOne)
{
    const char* psRoot = std::getenv("QOR_TEST_TMP");
    std::filesystem::path zDir = std::filesystem::path(psRoot ? psRoot : "/tmp") /
                                 ("StepTimer.summary." + std::to_string(getpid()));
    std::filesystem::remove_all(zDir);
    std::filesystem::create_directories(zDir);
    ::setenv("QOR_REPORT", zDir.c_str(), 1);

    qorProgressMonitor* pzMonitor = qorMeshToolFactory::getInstance()->getProgressMonitor();
    ASSERT_NE(pzMonitor, nullptr);
    const struct {
        int iSlot;
        double dSeconds;
    } azTimes[] = {{3, 1.0}, {5, 2.0}, {6, 4.0}, {11, 0.5}, {20, 0.25}, {29, 8.0}, {31, 16.0}, {32, 0.125},
                   {23, 100.0}, {44, 1e-11}, {45, 7.0}, {38, 32.0}, {16, 3.0}, {14, 1.5}, {15, 0.5}};
    for (const auto& zTime : azTimes) {
        qorProgressMonitorTestAccess::setTime(pzMonitor, zTime.iSlot, zTime.dSeconds);
    }
    qorPrintPerformanceSummary();
    qorLogCloseAll();

    // Timing is off: nothing goes to the host and there is no break-up block.
    EXPECT_TRUE(printed().empty());
    std::ifstream zIn(qorLogFileName(1), std::ios::binary);
    std::ostringstream zOut;
    zOut << zIn.rdbuf();
    const std::string sText = zOut.str();
    auto has = [&sText](const std::string& line) { return sText.find(line) != std::string::npos; };
    EXPECT_TRUE(has("###Time taken to generate volume mesh                  = 0.75 \n"));
    EXPECT_TRUE(has("###Time taken to generate pyramids (layer insertion)   = 16 \n"));
    EXPECT_TRUE(has("\t ###Time tet transformations  = 0.125 \n"));
    EXPECT_TRUE(has("\t ###Time constrained laplace  = 0 \n"));
    EXPECT_TRUE(has("###Time taken to modify boundary nodes for parity      = 100 \n"));
    EXPECT_FALSE(has("algo A"));
    EXPECT_FALSE(has("AM supports"));
    EXPECT_TRUE(has("###Time taken to seam quad meshes                      = 32 \n"));
    EXPECT_FALSE(has("move and slide"));
    // 1 + 2 + 4 + 0.25 + 0.5 + 16 (pyramids) + 8 (slot 29) + 32 (seaming);
    // parity and the additive-manufacturing stages are not added.
    EXPECT_TRUE(has("###Total time                                          = 63.75 \n"));
    EXPECT_FALSE(has("Meshing Time Break up"));
}

TEST_F(StepTimerTest, SummaryAdditiveManufacturingBlock)
{
    m_zHost.debug.reportTiming = true;
    const char* psRoot = std::getenv("QOR_TEST_TMP");
    std::filesystem::path zDir = std::filesystem::path(psRoot ? psRoot : "/tmp") /
                                 ("StepTimer.am." + std::to_string(getpid()));
    std::filesystem::remove_all(zDir);
    std::filesystem::create_directories(zDir);
    ::setenv("QOR_REPORT", zDir.c_str(), 1);

    qorProgressMonitor* pzMonitor = qorMeshToolFactory::getInstance()->getProgressMonitor();
    qorProgressMonitorTestAccess::setTime(pzMonitor, 44, 2.0);
    qorProgressMonitorTestAccess::setTime(pzMonitor, 45, 0.5);
    qorPrintPerformanceSummary();
    qorLogCloseAll();
    std::ifstream zIn(qorLogFileName(1), std::ios::binary);
    std::ostringstream zOut;
    zOut << zIn.rdbuf();
    const std::string sText = zOut.str();
    EXPECT_NE(sText.find("###Time taken to generate AM supports/powder meshes    = 2.000000 \n"), std::string::npos);
    EXPECT_NE(sText.find("###                        0 - Initialization               = 0.500000 \n"), std::string::npos);
    EXPECT_EQ(sText.find("2.5 - Mesh refinement"), std::string::npos);
    EXPECT_NE(sText.find("###Total time                                          = 2 \n"), std::string::npos);
    // The block goes to channel 1 only; the host sees the total.
    EXPECT_EQ(printed()[11], "###Total time                                          = 2 \n");
    for (const std::string& sLine : printed()) {
        EXPECT_EQ(sLine.find("AM supports"), std::string::npos);
    }
}

}  // namespace
