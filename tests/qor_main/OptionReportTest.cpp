// The option report in report channel 1: what it prints with and without an
// options support, and that it asks nothing without a report directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"

namespace {

// Names the directory after the running test and the process id, so tests and parallel processes
// don't share report files. SizeControlLines in process 4711 gets
// OptionReport.SizeControlLines.4711 under the root. Call it from inside a running test: outside
// one, current_test_info() returns null and is dereferenced below.
std::filesystem::path freshReportDir()
{
    const char* psRoot = std::getenv("QOR_TEST_TMP");
    std::filesystem::path zRoot = psRoot ? psRoot : std::filesystem::temp_directory_path() / "qor_test";
    const auto* pzInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path zDir =
        zRoot / (std::string("OptionReport.") + pzInfo->name() + "." + std::to_string(getpid()));
    // Process ids are reused, so a directory of this name may be left from an earlier run. A
    // missing path is no error here, while a real failure throws and fails the test.
    std::filesystem::remove_all(zDir);
    std::filesystem::create_directories(zDir);
    return zDir;
}

// Each test installs the services, sets the host's answers, calls writeOptionReport() and then
// searches the text that report() reads back. The option cache, factory, overrides and services
// are static state outside the fixture, so they are reset on both sides of a test.
class OptionReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        // The table is a copy held by the fixture, so install() can change it without touching the
        // host.
        m_zServices = m_zHost.services();
    }
    void TearDown() override
    {
        qorLogCloseAll();
        reset();
        ::unsetenv("QOR_REPORT");
    }
    static void reset()
    {
        qorOptionCache::resetAll();
        qorOptionCache::resetQualityThresholds();
        qorVolumeMesherOptions::resetOverrides();
        qorMeshToolFactory::deleteInstance();
        qorServices::clear();
    }

    // Points QOR_REPORT at a fresh directory (read once per process) and
    // installs the host, with or without its options support.
    void install(bool withOptions)
    {
        ::setenv("QOR_REPORT", freshReportDir().c_str(), 1);
        // The pointer is cleared before the table is installed, so the report code never sees the
        // support in this setup.
        if (!withOptions) {
            m_zServices.pzMeshOptionsSupport = nullptr;
        }
        // The table is passed by address. TearDown() clears the services again while this member
        // still exists.
        qorServices::set(&m_zServices);
    }

    // Returns the whole channel 1 file, or an empty string when there is no file name or the file
    // can't be opened. An empty text would satisfy each EXPECT_FALSE(has(...)), so a test needs
    // some positive checks on the same text as well.
    static std::string report()
    {
        // The logs are closed before the file is read, so that buffered text isn't missed.
        qorLogCloseAll();
        const char* psName = qorLogFileName(1);
        if (psName == nullptr) {
            return std::string();
        }
        // Binary mode leaves line ends as written, which matters because the expected strings
        // contain their own "\n".
        std::ifstream zIn(psName, std::ios::binary);
        std::ostringstream zOut;
        zOut << zIn.rdbuf();
        return zOut.str();
    }

    // A plain substring search. The "\n" at the end of an expected string pins the end of the
    // value: "= 0 \n" does not match a line ending in "= 0.5 \n". The blank before the newline in
    // some lines is part of the match.
    static bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

    // Declared before the service table that is filled from it, so it is destroyed after that
    // table.
    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

TEST_F(OptionReportTest, NothingWithoutReportDirectory)
{
    ::unsetenv("QOR_REPORT");
    // The options support is installed here, so a call count of zero can only come from the
    // missing report directory.
    qorServices::set(&m_zServices);
    qorOptionCache::writeOptionReport();
    EXPECT_EQ(m_zHost.meshOptions.totalCalls(), 0);
    EXPECT_EQ(qorReportDirectory(), nullptr);
}

TEST_F(OptionReportTest, DefaultsWithoutOptionsSupport)
{
    install(false);
    qorOptionCache::writeOptionReport();
    const std::string sText = report();
    EXPECT_TRUE(has(sText, "Mesher Option           = TriQuaMesher\n"));
    EXPECT_TRUE(has(sText, "Size Control Option     = No Size Control\n"));
    // This line and the next one depend on the size control choice; SizeControlLines goes through
    // the choices that print them.
    EXPECT_FALSE(has(sText, "Beta Shock"));
    EXPECT_FALSE(has(sText, "Min. Elt Size Ratio"));
    EXPECT_TRUE(has(sText, "Smoothing Option        = Smoother OFF\n"));
    EXPECT_TRUE(has(sText, "Cleaner Option          = Cleaner OFF\n"));
    EXPECT_TRUE(has(sText, "Element  Order          = Linear\n"));
    EXPECT_TRUE(has(sText, "Element  Shape          = Tria\n"));
    // The line is left out for the shape Tria; HostOptionsAndTheirNames gets it with shape 4,
    // Quad.
    EXPECT_FALSE(has(sText, "Quad Only Option"));
    EXPECT_TRUE(has(sText, "Attempt Mapping Option  = 0 \n"));
    EXPECT_TRUE(has(sText, "Small Feature Factor    = 0.1 \n"));
    EXPECT_TRUE(has(sText, "Body Abstraction Tolerance    = 0.001 \n"));
    EXPECT_TRUE(has(sText, "Interpolation option    = Linear \n"));
    EXPECT_FALSE(has(sText, "Volume Mesh Method"));
    EXPECT_FALSE(has(sText, "Edge Discontinuity"));
}

TEST_F(OptionReportTest, HostOptionsAndTheirNames)
{
    install(true);
    // A reference to the host's own object, so the answers set below take effect although the
    // services are already installed.
    qorhost::HostMeshOptionsSupport& zOptions = m_zHost.meshOptions;
    zOptions.on_querySizeControlOption = [] { return 4; };
    zOptions.on_queryMesherOption = [] { return 5; };
    zOptions.on_querySmoothingOption = [] { return 1; };
    zOptions.on_queryCleanerOption = [] { return 1; };
    zOptions.on_queryElementOrder = [] { return 2; };
    zOptions.on_queryElementShape = [] { return 4; };
    zOptions.on_queryStraightEdgeOption = [] { return 1; };
    zOptions.on_queryQuadOnlyOption = [] { return 2; };
    zOptions.on_queryMultiblockOption = [] { return 1; };
    zOptions.on_queryMinElementSizeRatio = [] { return 0.25; };
    zOptions.on_queryBetaShockCorrectionThreshold = [] { return 1.5; };
    zOptions.on_queryVolumeMeshMethod = [] { return 1; };
    zOptions.on_queryFeatureAbstraction = [] { return 1; };
    zOptions.on_queryTargetMELForQuadMeshing = [] { return 0.75; };
    // These two settings live in singletons and not in the host's options, which is why reset()
    // has to deal with the factory and the overrides too.
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    qorVolumeMesherOptions::getInstance()->setTwoElementsThroughThickness(1);

    qorOptionCache::writeOptionReport();
    const std::string sText = report();
    EXPECT_TRUE(has(sText, "Volume Mesh Method      = Mesh From Facet \n"));
    EXPECT_TRUE(has(sText, "Mesher Option           = Delaunay Mesher Min. Angle\n"));
    EXPECT_TRUE(has(sText, "Size Control Option     = Smart Size Control\n"));
    EXPECT_TRUE(has(sText, "Beta Shock Correction Threshold  = 1.5 \n"));
    EXPECT_TRUE(has(sText, "Min. Elt Size Ratio     = 0.25 \n"));
    EXPECT_TRUE(has(sText, "Smoothing Option        = Smoother ON\n"));
    EXPECT_TRUE(has(sText, "Cleaner Option          = Cleaner ON\n"));
    EXPECT_TRUE(has(sText, "Element  Order          = Parabolic\n"));
    EXPECT_TRUE(has(sText, "Element  Shape          = Quad\n"));
    EXPECT_TRUE(has(sText, "Straight Edge Option    = Straight Edge ON \n"));
    EXPECT_TRUE(has(sText, "Quad Only Option        = 2 \n")) << "the raw host answer";
    EXPECT_TRUE(has(sText, "Multiblocking Option    = ON\n"));
    EXPECT_TRUE(has(sText, "Target MEL for Quad Meshing   = 0.75 \n"));
    EXPECT_TRUE(has(sText, "Feature Abstraction     = ON\n"));
    // The leading "\n" pins the start of the line as well, since has() would otherwise accept the
    // text in the middle of one.
    EXPECT_TRUE(has(sText, "\nTwo Elements through the thickness (2ETT) is ON \n"));
    EXPECT_TRUE(has(sText, "\n Edge Discontinuity is ON \n"));
    // The size control was asked once and cached.
    EXPECT_EQ(m_zHost.meshOptions.calls("querySizeControlOption"), 1);
}

TEST_F(OptionReportTest, SizeControlLines)
{
    install(true);
    int iSizeControl = 2;
    // The callback captures the variable by reference, so the loop changes the host's answer by
    // assigning to it.
    m_zHost.meshOptions.on_querySizeControlOption = [&iSizeControl] { return iSizeControl; };
    const struct {
        int iAnswer;
        const char* psName;
        bool bBeta;
        bool bRatio;
    } azCases[] = {
        {2, "Curvature Control", false, true},
        {3, "Transition Control", true, true},
        {9, "No interior points", false, false},
        {1, "Constant Size Control", false, false},
    };
    for (const auto& zCase : azCases) {
        // The size control is asked once and then cached. Without this reset the second case would
        // still print "Curvature Control" although the host now answers 3.
        qorOptionCache::resetAll();
        // Starts the log afresh for each case. Otherwise the beta line printed for answer 3 could
        // still be found when answer 9 expects none.
        qorLogReset();
        iSizeControl = zCase.iAnswer;
        qorOptionCache::writeOptionReport();
        const std::string sText = report();
        EXPECT_TRUE(has(sText, std::string("Size Control Option     = ") + zCase.psName + "\n")) << zCase.iAnswer;
        // Comparing with the flag checks presence and absence in one line; the streamed answer
        // tells which case failed.
        EXPECT_EQ(has(sText, "Beta Shock Correction Threshold"), zCase.bBeta) << zCase.iAnswer;
        EXPECT_EQ(has(sText, "Min. Elt Size Ratio"), zCase.bRatio) << zCase.iAnswer;
    }
}

TEST_F(OptionReportTest, ValuesOutsideTheNameTables)
{
    install(true);
    // One variable drives two sets of answers. With 7 the host gives mesher 99, shape 3, order 1
    // and volume method 2; with -1 it gives -1, 42, -7 and 1000. The interpolation answer is the
    // variable itself.
    int iValue = 7;
    m_zHost.meshOptions.on_queryInterpolationOption = [&iValue] { return iValue; };
    m_zHost.meshOptions.on_queryMesherOption = [&iValue] { return iValue == 7 ? 99 : -1; };
    m_zHost.meshOptions.on_queryElementShape = [&iValue] { return iValue == 7 ? 3 : 42; };
    m_zHost.meshOptions.on_queryElementOrder = [&iValue] { return iValue == 7 ? 1 : -7; };
    m_zHost.meshOptions.on_queryVolumeMeshMethod = [&iValue] { return iValue == 7 ? 2 : 1000; };
    for (int iCase : {7, -1}) {
        qorLogReset();
        iValue = iCase;
        qorOptionCache::writeOptionReport();
        const std::string sText = report();
        EXPECT_TRUE(has(sText, "Interpolation option    = **invalid**\n")) << iCase;
        EXPECT_TRUE(has(sText, "Mesher Option           = **invalid**\n")) << iCase;
        EXPECT_TRUE(has(sText, "Volume Mesh Method      = **invalid**\n")) << iCase;
    }
    // Checked after the loop because the file now holds the second pass, with shape 42 and order
    // -7. The first pass used other values for these two, and nothing is asserted about them
    // there.
    EXPECT_TRUE(has(report(), "Element  Shape          = **invalid**\n"));
    EXPECT_TRUE(has(report(), "Element  Order          = **invalid**\n"));
    // Element shape 3 has no quad-only line.
    EXPECT_FALSE(has(report(), "Quad Only Option"));
}

}  // namespace
