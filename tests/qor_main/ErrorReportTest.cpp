// Fatal error and warning reports: the exact lines on the debug print and
// report channel 1, and the calls to the host's error handler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "ReferenceHost.h"
#include "qorErrorReport.h"
#include "qorErrorText.h"
#include "qorReportChannels.h"
#include "qorServices.h"

namespace fs = std::filesystem;

namespace {

// Both kinds of report print this line last on the debug interface; it does not go to channel 1.
const std::string s_sSeparator = "================================================\n";

// Gives each test its own report directory and reference host. The services record is installed by
// pointer, as later edits to m_zServices take effect at once, so TearDown has to clear it before
// the fixture is destroyed.
class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        // Has to be set before the first report, since the channel 1 file is created in the
        // directory named here.
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override
    {
        qorLogReset();
        qorServices::clear();
        releaseErrorTextTable();
    }

    // What channel 1 holds after its banner.
    std::string mainReportText() const
    {
        // Cuts everything up to and including the end of the banner. If no banner is found the
        // whole content is returned, so a comparison then fails with the full text on show.
        const std::string sContent = qortest::readWholeFile(m_zDir / "QOR_MESH_SUMMARY.txt");
        const std::string sBannerEnd = "###\n===========================================================\n";
        const size_t u = sContent.find(sBannerEnd);
        return u == std::string::npos ? sContent : sContent.substr(u + sBannerEnd.size());
    }

    fs::path m_zDir;
    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

}  // namespace

TEST_F(ErrorReport, FatalErrorWritesItsLinesAndCallsTheHost)
{
    // The macro takes text, code, entity id and entity kind in that order, while the host's record
    // lists kind before id: 12 is the id and 3 the kind EDGE.
    REPORT_FATAL_ERROR("CMeshEdge::mesh", 45, 12, 3);
    const std::string sLine = "REPORT_FATAL_ERROR - CMeshEdge::mesh : Failed to mesh edge EDGE TAG/ID = 12 \n";
    // A fatal report makes three prints: the bare text, the full line and the separator. Channel 1
    // receives just the full line.
    EXPECT_EQ(m_zHost.debug.printedTexts, (std::vector<std::string>{"CMeshEdge::mesh\n", sLine, s_sSeparator}));
    EXPECT_EQ(mainReportText(), sLine);
    EXPECT_EQ(qorLogFile(1), nullptr);  // channel 1 is closed again
    ASSERT_EQ(m_zHost.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].code, 45);
    EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].entityKind, 3);
    EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].entityId, 12);
    EXPECT_TRUE(m_zHost.errorHandler.warnings.empty());
}

TEST_F(ErrorReport, FatalErrorNamesTheEntityKind)
{
    const struct {
        int iKind;
        int iId;
        const char* psName;
    } azCases[] = {
        {0, 5, "VOLUME"},           {1, 5, "SURFACE"},          {3, 5, "EDGE"},
        {4, 5, "VERTEX"},           {2, 5, "GEOMETRY_UNKNOWN"}, {5, 5, "GEOMETRY_UNKNOWN"},
        {-1, 5, "GEOMETRY_UNKNOWN"}, {1, 0, "GEOMETRY_UNKNOWN"}, {1, -3, "GEOMETRY_UNKNOWN"},
    };
    std::string sExpected;
    for (const auto& zCase : azCases) {
        REPORT_FATAL_ERROR("step", -3, zCase.iId, zCase.iKind);
        // The expected text grows with each case because later reports append to channel 1,
        // although the channel is closed after each one.
        sExpected += "REPORT_FATAL_ERROR - step : UnMeshable " + std::string(zCase.psName) +
                     " TAG/ID = " + std::to_string(zCase.iId) + " \n";
    }
    // The host hears of every report with the kind and id as given.
    ASSERT_EQ(m_zHost.errorHandler.fatalErrors.size(), std::size(azCases));
    for (size_t u = 0; u < std::size(azCases); ++u) {
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors[u].entityKind, azCases[u].iKind);
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors[u].entityId, azCases[u].iId);
    }
    EXPECT_EQ(mainReportText(), sExpected);
}

TEST_F(ErrorReport, FatalErrorWithUnknownCodeAndElementList)
{
    const std::vector<int32_t> aiElements = {4, 5};
    REPORT_FATAL_ERROR("check", 2, 7, 1, &aiElements);
    // Code 2 has no message of its own, so the number is put into a stock text. The element list
    // leaves no trace in the line.
    EXPECT_EQ(mainReportText(), "REPORT_FATAL_ERROR - check : Error Message 2 Not Implemented SURFACE TAG/ID = 7 \n");
}

TEST_F(ErrorReport, WarningLineAndHostCall)
{
    REPORT_WARNING("geometry/CLoop", 22, 0, 2);
    const std::string sLine = " geometry/CLoop - REPORT_WARNING : Loop not valid entity ID = 0 \n";
    // A warning makes two prints, not three, and its line gives the entity id without naming the
    // kind.
    EXPECT_EQ(m_zHost.debug.printedTexts, (std::vector<std::string>{sLine, s_sSeparator}));
    ASSERT_EQ(m_zHost.errorHandler.warnings.size(), 1u);
    EXPECT_EQ(m_zHost.errorHandler.warnings[0].code, 22);
    EXPECT_EQ(m_zHost.errorHandler.warnings[0].entityKind, 2);
    EXPECT_EQ(m_zHost.errorHandler.warnings[0].entityId, 0);
    EXPECT_TRUE(m_zHost.errorHandler.fatalErrors.empty());
    // Code 22 is not among the codes copied to channel 1, so the file is not even created.
    EXPECT_FALSE(fs::exists(m_zDir / "QOR_MESH_SUMMARY.txt"));
}

TEST_F(ErrorReport, OnlyListedWarningsReachTheMainReport)
{
    const int aiLogged[] = {76, 77, 78, 79, 80, 81, 82, 105, 124, 171, 174, 175, 176, 177, 178, 179, -4};
    // Holds the direct neighbours of the logged codes, such as 75 and 83 around 76 to 82, so that
    // a range that is one too wide is caught.
    const int aiNotLogged[] = {75, 83, 104, 106, 123, 125, 170, 172, 173, 180, -3, 0, 27};
    std::string sExpected;
    for (int iCode : aiLogged) {
        REPORT_WARNING("w", iCode, 9, 1);
        char asMessage[1024];
        // The message is taken from the same decoder the report uses, so this test pins which
        // codes are logged and not their wording.
        decodeErrorText(iCode, asMessage, sizeof(asMessage));
        sExpected += std::string(" w - REPORT_WARNING : ") + asMessage + " entity ID = 9 \n";
    }
    for (int iCode : aiNotLogged)
        REPORT_WARNING("w", iCode, 9, 1);
    EXPECT_EQ(mainReportText(), sExpected);
    // -4, -3 and 0 are no warning codes: they stay in the log.
    EXPECT_EQ(m_zHost.errorHandler.warnings.size(), std::size(aiLogged) + std::size(aiNotLogged) - 3);
}

// 0 and the internal negative states (-1 not meshed yet, -2 unmeshed, -3
// unmeshable, -4 sent back to be meshed again) never reach the host's error
// handler: a fatal report gives it 1 ("Failed to mesh") on the same entity,
// a warning nothing; the report lines are written as before.
TEST_F(ErrorReport, InternalStatesNeverReachTheHost)
{
    const int aiCodes[] = {0, -1, -2, -3, -4};
    for (int iCode : aiCodes) {
        SCOPED_TRACE(iCode);
        m_zHost.errorHandler.fatalErrors.clear();
        m_zHost.errorHandler.warnings.clear();
        m_zHost.debug.printedTexts.clear();
        REPORT_FATAL_ERROR("step", iCode, 31, 1);
        ASSERT_EQ(m_zHost.errorHandler.fatalErrors.size(), 1u);
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].code, 1);
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].entityKind, 1);
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].entityId, 31);
        REPORT_WARNING("step", iCode, 31, 1);
        EXPECT_TRUE(m_zHost.errorHandler.warnings.empty());
        // Three prints from the fatal report and two from the warning.
        EXPECT_EQ(m_zHost.debug.printedTexts.size(), 5u);
    }
}

TEST_F(ErrorReport, ReportsGoOnWithoutHandlerOrDebugInterface)
{
    m_zServices.pzErrorHandler = nullptr;
    REPORT_FATAL_ERROR("a", 1, 1, 1);
    REPORT_WARNING("b", 77, 1, 1);
    // Without an error handler both reports still print in full, 3 + 2 texts.
    EXPECT_EQ(m_zHost.debug.printedTexts.size(), 5u);

    m_zServices.pzErrorHandler = &m_zHost.errorHandler;
    m_zServices.pzDebugSupport = nullptr;
    // The log is reset before its file is removed, so the reports below start from a fresh channel
    // and the file's absence afterwards is due to them.
    qorLogReset();
    fs::remove(m_zDir / "QOR_MESH_SUMMARY.txt");
    REPORT_FATAL_ERROR(nullptr, 1, 1, 1);
    REPORT_WARNING(nullptr, 77, 1, 1);
    // One entry each, from the second pair of reports; the first pair was made while the handler
    // was null. A null text is accepted as well.
    EXPECT_EQ(m_zHost.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(m_zHost.errorHandler.warnings.size(), 1u);
    // Without the debug interface channel 1 is not written either, although code 77 is a logged
    // warning.
    EXPECT_FALSE(fs::exists(m_zDir / "QOR_MESH_SUMMARY.txt"));
}

TEST_F(ErrorReport, OverlongTextIsCut)
{
    const std::string sText(500, 't');
    REPORT_FATAL_ERROR(sText.c_str(), 1, 1, 1);
    ASSERT_EQ(m_zHost.debug.printedTexts.size(), 3u);
    // Both lines end up 207 characters long although the second also carries the
    // "REPORT_FATAL_ERROR - " prefix, so the limit applies to the whole line and not to the
    // caller's text.
    EXPECT_EQ(m_zHost.debug.printedTexts[0].size(), 207u);
    EXPECT_EQ(m_zHost.debug.printedTexts[1].size(), 207u);
}
