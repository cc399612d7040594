// Report channels: files in the QOR_REPORT directory, banner, append and
// reset rules, names from the host and debug file paths.  Every case runs
// in its own process, so QOR_REPORT is set before its first read.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "CaeUtils_Logging.h"
#include "CaeUtils_Threads.h"
#include "CaeUtils_Timer.h"
#include "FileImportExportTestUtil.h"
#include "MACH_machine.h"
#include "ReferenceHost.h"
#include "qorReportChannels.h"
#include "qorServices.h"

namespace fs = std::filesystem;

namespace {

// The banner as the platform answers, for one file name; the date line is
// matched separately.
std::string expectedBannerAfterDate(const char* psCheckingLevel)
{
    // The expected figures are asked from the same platform calls instead of being written down,
    // so the test holds on any machine.
    uint32_t uTotal = 0, uFree = 0;
    bool bAvailable = true;
    MACH_ask_swap_details(&uTotal, &uFree, &bAvailable);
    std::string s;
    s += "###\n";
    s += "### \t ============================ \n";
    s += "### \t +++ Hardware information +++ \n";
    s += "### \t ============================ \n";
    s += std::string("### \t +++ Node Name    :- ") + MACH_ask_nodename() + "\n";
    s += std::string("### \t +++ Machine type :- ") + MACH_ask_machine() + "\n";
    s += std::string("### \t +++ OS           :- ") + MACH_ask_os_name() + " " + MACH_ask_os_version() + "\n";
    s += "### \t +++              :- 64 bit software version\n";
    s += "### \t +++ # Processors :- " + std::to_string(MACH_ask_number_of_processors()) + "\n";
    s += "### \t +++    # enabled (CAE) :- " + std::to_string(TYX::CaeUtils::CAE_GetNumberOfThreadsToOperate()) +
         "\n";
    // The shift divides by 1024, so an answer of 8192 is printed as "8Mb". The two swap figures
    // below are scaled the same way.
    s += "### \t +++ Memory       :- " + std::to_string(MACH_ask_physical_memory() >> 10) + "Mb\n";
    s += "### \t +++ Total Swap   :- " + std::to_string(uTotal >> 10) + "Mb\n";
    s += "### \t +++ Free  Swap   :- " + std::to_string(uFree >> 10) + "Mb\n";
    s += "### \t +++ not available \n";
    s += "###\n";
    s += "### \t =============================== \n";
    s += "### \t +++ Environment information +++ \n";
    s += "### \t =============================== \n";
    s += std::string("### \t +++ VUQE_CHECKING_LEVEL:- ") + psCheckingLevel + "\n";
    s += "###\n";
    s += "===========================================================\n";
    return s;
}

// "Www Mmm dd hh:mm:ss yyyy", as asctime writes it (without its newline).
bool looksLikeAsctime(const std::string& sDate)
{
    // In the mask A stands for a letter and 9 for a digit; blanks and colons stand for themselves.
    const std::string sShape = "AAA AAA  9 99:99:99 9999";
    // The loop reads sDate at each position of the mask, so a shorter text has to be turned away
    // first.
    if (sDate.size() != sShape.size())
        return false;
    for (size_t u = 0; u < sShape.size(); ++u) {
        // The character tests of <cctype> are undefined for negative values, which a plain char
        // may hold.
        const unsigned char c = static_cast<unsigned char>(sDate[u]);
        switch (sShape[u]) {
        case 'A':
            if (!std::isalpha(c))
                return false;
            break;
        case '9':
            if (!std::isdigit(c))
                return false;
            break;
        case ' ':
            // The day of the month is padded with a blank.
            if (u == 8 ? !(c == ' ' || std::isdigit(c)) : c != ' ')
                return false;
            break;
        default:
            if (c != static_cast<unsigned char>(sShape[u]))
                return false;
        }
    }
    return true;
}

// Splits a channel file into banner and text; fails when the banner is not
// exactly the expected block for that file.
std::string textAfterBanner(const fs::path& zFile, const char* psVersion, const char* psCheckingLevel)
{
    // Works through the file in order: the head up to the date, the date by its shape, the fixed
    // tail, and then whatever is left. The checks are EXPECT ones because the ASSERT macros need a
    // function that returns void.
    const std::string sContent = qortest::readWholeFile(zFile);
    // The full file path is part of the head, so a banner that names another channel's file does
    // not pass.
    const std::string sHead = "===========================================================\n###\t" + zFile.string() +
                              "\n###\tQOR - version " + psVersion + " Date : ";
    EXPECT_EQ(sContent.substr(0, sHead.size()), sHead);
    // asctime's text ends in a newline, so the date line is followed by a
    // line holding one blank.
    const size_t uDateEnd = sContent.find("\n \n", sHead.size());
    EXPECT_NE(uDateEnd, std::string::npos);
    // Stops here because the lengths computed below would wrap round with npos.
    if (uDateEnd == std::string::npos)
        return std::string();
    const std::string sDate = sContent.substr(sHead.size(), uDateEnd - sHead.size());
    EXPECT_TRUE(looksLikeAsctime(sDate)) << sDate;
    const std::string sTail = expectedBannerAfterDate(psCheckingLevel);
    // Skips the three characters "\n \n" that end the date line.
    const size_t uTail = uDateEnd + 3;
    EXPECT_EQ(sContent.substr(uTail, sTail.size()), sTail);
    // A file that ends inside the banner would put the start beyond its end, where substr throws;
    // the smaller of the two gives an empty text instead.
    return sContent.substr(std::min(sContent.size(), uTail + sTail.size()));
}

// Gives each test an empty report directory and a registered reference host. Tests change
// m_zHost.debug to play other hosts, then look at the files and names that result.
class ReportChannels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        // Has to come before any channel call, because the report directory is read once and then
        // kept. The two variables below are unset so that the banner shows its defaults unless a
        // test sets them.
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
        unsetenv("VUQE_BUILD_LABEL");
        unsetenv("VUQE_CHECKING_LEVEL");
        // Kept in a member because qorServices::set receives its address; the object has to stay
        // alive until TearDown clears the registration.
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override
    {
        // The channels are reset while the host is still registered; the registration goes next,
        // before the members it points to are destroyed.
        qorLogReset();
        qorServices::clear();
    }

    fs::path file(const char* psName) const { return m_zDir / psName; }

    fs::path m_zDir;
    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

}  // namespace

TEST_F(ReportChannels, MainChannelIsHeadedByTheBanner)
{
    // Both variables are set before the first write, as that write creates the file together with
    // its banner.
    setenv("VUQE_BUILD_LABEL", "7.1.2", 1);
    setenv("VUQE_CHECKING_LEVEL", "2", 1);
    qorLogWrite(1, "first line\n");
    qorLogWrite(1, "second");
    const fs::path zMain = file("QOR_MESH_SUMMARY.txt");
    ASSERT_TRUE(fs::exists(zMain));
    // The file is read while the channel is still open, so a write must have reached it by the
    // time the call returns. No newline is added between or after the texts.
    EXPECT_EQ(textAfterBanner(zMain, "7.1.2", "2"), "first line\nsecond");
    EXPECT_EQ(std::string(qorLogMainFileName()), zMain.string());
}

TEST_F(ReportChannels, BannerDefaultsAndChannelsTwoToFour)
{
    const struct {
        int iChannel;
        const char* psName;
    } azCases[] = {
        {2, "QOR_MAPPED_MESH_SUMMARY.txt"},
        {3, "QOR_DEBUG_EDGE_SUMMARY.txt"},
        {4, "QOR_FACE_TOPOLOGY_SUMMARY.txt"},
    };
    // Neither banner variable is set here, so "Unknown" and "Not set" have to appear in their
    // places.
    for (const auto& zCase : azCases) {
        qorLogWrite(zCase.iChannel, "text");
        EXPECT_EQ(textAfterBanner(file(zCase.psName), "Unknown", "Not set"), "text") << zCase.psName;
    }
}

TEST_F(ReportChannels, XmlChannelsCarryNoBanner)
{
    qorLogWrite(5, "<a/>\n");
    qorLogWrite(6, "<b/>\n");
    // Writing after a close must append: the first element is still there, and no banner comes in
    // to spoil the XML.
    qorLogClose(5);
    qorLogWrite(5, "<c/>\n");
    EXPECT_EQ(qortest::readWholeFile(file("QOR_FACE_SUMMARY.xml")), "<a/>\n<c/>\n");
    EXPECT_EQ(qortest::readWholeFile(file("ZEVAVIZ.xml")), "<b/>\n");
}

TEST_F(ReportChannels, CloseThenWriteAppendsWithoutSecondBanner)
{
    qorLogWrite(1, "one\n");
    // The file pointer shows the state of the channel: set after a write, null after a close. The
    // next write opens the file again by itself and keeps "one".
    EXPECT_NE(qorLogFile(1), nullptr);
    qorLogClose(1);
    EXPECT_EQ(qorLogFile(1), nullptr);
    qorLogWrite(1, "two\n");
    EXPECT_EQ(textAfterBanner(file("QOR_MESH_SUMMARY.txt"), "Unknown", "Not set"), "one\ntwo\n");
}

TEST_F(ReportChannels, ResetTruncatesAndWritesANewBanner)
{
    qorLogWrite(1, "old run\n");
    // A reset ends the run. Unlike a close, it makes the next write start the file afresh, so "old
    // run" is gone.
    qorLogReset();
    EXPECT_EQ(qorLogFile(1), nullptr);
    qorLogWrite(1, "new run\n");
    EXPECT_EQ(textAfterBanner(file("QOR_MESH_SUMMARY.txt"), "Unknown", "Not set"), "new run\n");
}

TEST_F(ReportChannels, StartOpensOnlyOncePerRun)
{
    qorLogStart(2);
    ASSERT_NE(qorLogFile(2), nullptr);
    qorLogClose(2);
    // The channel was already started in this run, so a second start leaves it closed; qorLogOpen
    // below does open it again.
    qorLogStart(2);
    EXPECT_EQ(qorLogFile(2), nullptr);
    qorLogOpen(2);
    EXPECT_NE(qorLogFile(2), nullptr);
    qorLogCloseAll();
    EXPECT_EQ(qorLogFile(2), nullptr);
    // The file was opened twice, yet holds one banner and no text.
    EXPECT_EQ(textAfterBanner(file("QOR_MAPPED_MESH_SUMMARY.txt"), "Unknown", "Not set"), "");
}

TEST_F(ReportChannels, ChannelNumbersOutsideOneToSixDoNothing)
{
    // 0 and 7 are the neighbours of the valid range 1 to 6, and -1 stands for negative numbers.
    // Queries answer null and no call may create a file.
    for (int iChannel : {0, 7, -1}) {
        qorLogWrite(iChannel, "x");
        qorLogOpen(iChannel);
        qorLogStart(iChannel);
        qorLogClose(iChannel);
        EXPECT_EQ(qorLogFile(iChannel), nullptr);
        EXPECT_EQ(qorLogFileName(iChannel), nullptr);
    }
    EXPECT_TRUE(fs::is_empty(m_zDir));
}

TEST_F(ReportChannels, ModelNameGivesSuffixedNamesAndOnlyChannelsOneToFourFollowChanges)
{
    // One model name serves three channels, told apart by suffix: channel 3 gets "part7.txt",
    // channel 4 "part7_face_topology.txt" and channel 6 "part7_YB_ZevAviz.xml".
    m_zHost.debug.modelName = "part7";
    for (int iChannel : {3, 4, 6})
        qorLogWrite(iChannel, "x");
    EXPECT_TRUE(fs::exists(file("part7.txt")));
    EXPECT_TRUE(fs::exists(file("part7_face_topology.txt")));
    EXPECT_EQ(qortest::readWholeFile(file("part7_YB_ZevAviz.xml")), "x");

    m_zHost.debug.modelName = "part8";
    EXPECT_EQ(std::string(qorLogFileName(3)), file("part7.txt").string());  // cached within the run
    qorLogReset();
    EXPECT_EQ(std::string(qorLogFileName(3)), file("part8.txt").string());
    EXPECT_EQ(std::string(qorLogFileName(4)), file("part8_face_topology.txt").string());
    // Channel 6 keeps the name of its first use even across the reset, while channels 3 and 4 have
    // moved on to part8.
    EXPECT_EQ(std::string(qorLogFileName(6)), file("part7_YB_ZevAviz.xml").string());
}

TEST_F(ReportChannels, HostNamesAreUsedAsGiven)
{
    // Channels 1, 2 and 5 each have a name of their own from the host, which gets the report
    // directory in front but no suffix.
    m_zHost.debug.meshSummaryFileName = "bracket_mesh_summary.txt";
    m_zHost.debug.mappedMeshSummaryFileName = "mapped.log";
    m_zHost.debug.xmlSummaryFileName = "faces.xml";
    EXPECT_EQ(std::string(qorLogFileName(1)), file("bracket_mesh_summary.txt").string());
    EXPECT_EQ(std::string(qorLogFileName(2)), file("mapped.log").string());
    EXPECT_EQ(std::string(qorLogFileName(5)), file("faces.xml").string());
}

TEST_F(ReportChannels, UnsafeHostNamesFallBackToTheDefaults)
{
    // A name that could leave the report directory is refused; so is an
    // empty one.
    m_zHost.debug.modelName = "../escape";
    m_zHost.debug.meshSummaryFileName = "sub/summary.txt";
    // A backslash counts as a separator too, even on platforms where it is an ordinary character
    // in file names.
    m_zHost.debug.mappedMeshSummaryFileName = "..\\mapped.txt";
    m_zHost.debug.xmlSummaryFileName = "";
    EXPECT_EQ(std::string(qorLogFileName(1)), file("QOR_MESH_SUMMARY.txt").string());
    EXPECT_EQ(std::string(qorLogFileName(2)), file("QOR_MAPPED_MESH_SUMMARY.txt").string());
    EXPECT_EQ(std::string(qorLogFileName(3)), file("QOR_DEBUG_EDGE_SUMMARY.txt").string());
    EXPECT_EQ(std::string(qorLogFileName(4)), file("QOR_FACE_TOPOLOGY_SUMMARY.txt").string());
    EXPECT_EQ(std::string(qorLogFileName(5)), file("QOR_FACE_SUMMARY.xml").string());
    EXPECT_EQ(std::string(qorLogFileName(6)), file("ZEVAVIZ.xml").string());
    // The debug path is built from the fallback name as well, so the refused name does not come
    // back through it.
    EXPECT_EQ(qorDebugFilePath("f.unv"), file("QOR_MESH_SUMMARY.txt").string() + "_f.unv");
}

namespace {

// One name given for every channel.  A long report directory is made of
// many components (it is never created: only the names are built).
struct UnsafeNameCase {
    const char* psLabel;
    // Owns its text, so the pointers handed to the host stay valid as long as the parameter does.
    std::string sName;
    size_t uDirectoryLength;  // 0: the test's own directory
};

// GoogleTest finds this overload through the namespace of the type and prints the label rather
// than the long name or the raw bytes of the struct.
void PrintTo(const UnsafeNameCase& zCase, std::ostream* pzOut)
{
    *pzOut << zCase.psLabel;
}

// ReportChannels already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnsafeHostName : public ReportChannels, public ::testing::WithParamInterface<UnsafeNameCase> {
protected:
    void SetUp() override
    {
        // Runs first because it creates m_zDir and sets QOR_REPORT, which is then replaced before
        // anything has read it.
        ReportChannels::SetUp();
        if (GetParam().uDirectoryLength > 0) {
            std::string sDir = m_zDir.string();
            // Each round adds a slash and 200 characters, so the path gets long while each added
            // component stays below the usual NAME_MAX of 255.
            while (sDir.size() < GetParam().uDirectoryLength)
                sDir += "/" + std::string(200, 'd');
            setenv("QOR_REPORT", sDir.c_str(), 1);
        }
    }
};

}  // namespace

// ".", a name longer than NAME_MAX (alone or with the channel's suffix) and
// a name whose path would exceed PATH_MAX count as missing, like "..".
TEST_P(UnsafeHostName, FallsBackToTheDefault)
{
    // The same name is given through all four host fields, so each of the six channels has to
    // refuse it.
    const char* psName = GetParam().sName.c_str();
    m_zHost.debug.modelName = psName;
    m_zHost.debug.meshSummaryFileName = psName;
    m_zHost.debug.mappedMeshSummaryFileName = psName;
    m_zHost.debug.xmlSummaryFileName = psName;
    // Asserted, as the next line builds a std::string from the pointer. The directory is asked for
    // because the fixture's m_zDir is not the one in use in the long-path case.
    ASSERT_NE(qorReportDirectory(), nullptr);
    const std::string sDir = qorReportDirectory();
    EXPECT_EQ(std::string(qorLogFileName(1)), sDir + "QOR_MESH_SUMMARY.txt");
    EXPECT_EQ(std::string(qorLogFileName(2)), sDir + "QOR_MAPPED_MESH_SUMMARY.txt");
    EXPECT_EQ(std::string(qorLogFileName(3)), sDir + "QOR_DEBUG_EDGE_SUMMARY.txt");
    EXPECT_EQ(std::string(qorLogFileName(4)), sDir + "QOR_FACE_TOPOLOGY_SUMMARY.txt");
    EXPECT_EQ(std::string(qorLogFileName(5)), sDir + "QOR_FACE_SUMMARY.xml");
    EXPECT_EQ(std::string(qorLogFileName(6)), sDir + "ZEVAVIZ.xml");
    EXPECT_EQ(qorLogPathPrefix(), sDir + "QOR_MESH_SUMMARY.txt");
}

// With a NAME_MAX of 255 the last name has 235 characters, and 253 with the longest suffix,
// "_face_topology.txt". It therefore fits as a file name, and only the length of the whole path
// can rule it out.
INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeHostName,
    ::testing::Values(UnsafeNameCase{"dot", ".", 0}, UnsafeNameCase{"dotdot", "..", 0},
                      UnsafeNameCase{"overNameMax", std::string(NAME_MAX + 1, 'n'), 0},
                      UnsafeNameCase{"overPathMax", std::string(NAME_MAX - 20, 'p'), PATH_MAX - 100}),
    [](const ::testing::TestParamInfo<UnsafeNameCase>& zInfo) { return std::string(zInfo.param.psLabel); });

// The longest names that still fit are used: NAME_MAX with the suffix, and
// a model name whose longer suffixes no longer fit falls back only there.
TEST_F(ReportChannels, HostNamesUpToTheLimitsAreUsed)
{
    const std::string sLongest(NAME_MAX, 'a');
    // With a NAME_MAX of 255 this is 251 characters: ".txt" makes exactly 255, while the suffixes
    // of channels 4 and 6 make 269 and 266.
    const std::string sModel(NAME_MAX - 4, 'm');  // fits with ".txt" only
    m_zHost.debug.meshSummaryFileName = sLongest.c_str();
    m_zHost.debug.modelName = sModel.c_str();
    EXPECT_EQ(std::string(qorLogFileName(1)), file(sLongest.c_str()).string());
    EXPECT_EQ(std::string(qorLogFileName(3)), file((sModel + ".txt").c_str()).string());
    EXPECT_EQ(std::string(qorLogFileName(4)), file("QOR_FACE_TOPOLOGY_SUMMARY.txt").string());
    EXPECT_EQ(std::string(qorLogFileName(6)), file("ZEVAVIZ.xml").string());
}

TEST_F(ReportChannels, DebugFilePathsFollowTheMainReportName)
{
    const std::string sDir = m_zDir.string() + "/";
    // The ending "_mesh_summary.txt" is cut off once, at the end and with regard to case:
    // "a_mesh_summary_b_mesh_summary.txt" keeps its first part. A name without that ending is used
    // whole, ".txt" included.
    const struct {
        const char* psHostName;
        std::string sPrefix;
    } azCases[] = {
        {nullptr, sDir + "QOR_MESH_SUMMARY.txt"},
        {"bracket_mesh_summary.txt", sDir + "bracket"},
        {"a_mesh_summary_b_mesh_summary.txt", sDir + "a_mesh_summary_b"},
        {"plain.txt", sDir + "plain.txt"},
        {"UPPER_MESH_SUMMARY.txt", sDir + "UPPER_MESH_SUMMARY.txt"},
    };
    for (const auto& zCase : azCases) {
        // There is no reset between the cases, so the prefix has to follow the host's present name
        // at each call, unlike the channel 3 name, which is cached within a run.
        m_zHost.debug.meshSummaryFileName = zCase.psHostName;
        EXPECT_EQ(qorLogPathPrefix(), zCase.sPrefix);
        EXPECT_EQ(qorDebugFilePath("sizeField_Mean.pos"), zCase.sPrefix + "_sizeField_Mean.pos");
    }
}

TEST_F(ReportChannels, MainChannelIsHandedToTheLogger)
{
    m_zHost.debug.meshSummaryFileName = "run_mesh_summary.txt";
    qorLogWrite(1, "x");
    // The logger has to hold the very same FILE pointer as the channel, so that both write into
    // one stream.
    EXPECT_EQ(TYX::CaeUtils::Logging::GetLogFile(), qorLogFile(1));
    EXPECT_NE(TYX::CaeUtils::Logging::GetLogFile(), nullptr);
    EXPECT_EQ(TYX::CaeUtils::Logging::GetLogPath(), m_zDir.string() + "/run");
    qorLogClose(1);
    // The logger must let go of the file on close; otherwise it would go on writing to a closed
    // stream.
    EXPECT_EQ(TYX::CaeUtils::Logging::GetLogFile(), nullptr);
}

TEST_F(ReportChannels, PrintfFormatsIntoTheMainChannelAndCutsLongMessages)
{
    qorLogPrintf("value %d and %s\n", 42, "text");
    // Of the 2000 characters 1023 arrive, as many as 1024 bytes hold beside the terminating zero.
    // The rest is dropped without an error.
    const std::string sLong(2000, 'y');
    qorLogPrintf("%s", sLong.c_str());
    EXPECT_EQ(textAfterBanner(file("QOR_MESH_SUMMARY.txt"), "Unknown", "Not set"),
              "value 42 and text\n" + std::string(1023, 'y'));
}

TEST_F(ReportChannels, MemoryDumpGoesIntoTheChannelAndClosesIt)
{
    // The channel was never opened here, so the dump has to open it, banner included, and it
    // leaves the channel closed.
    qorLogMemoryDump(2, "after meshing");
    EXPECT_EQ(qorLogFile(2), nullptr);
    const std::string sText = textAfterBanner(file("QOR_MAPPED_MESH_SUMMARY.txt"), "Unknown", "Not set");
    // Only the caption is looked for, because the memory figures differ from run to run.
    EXPECT_NE(sText.find("after meshing"), std::string::npos);
}

TEST_F(ReportChannels, ConcurrentWritersShareOneBannerAndLoseNothing)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> zThreads;
    for (int t = 0; t < kThreads; ++t)
        zThreads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                qorLogWrite(1, ("line " + std::to_string(t) + " " + std::to_string(i) + "\n").c_str());
                if (i % 50 == 0)
                    qorLogClose(1);
            }
        });
    for (auto& zThread : zThreads)
        zThread.join();
    const std::string sText = textAfterBanner(file("QOR_MESH_SUMMARY.txt"), "Unknown", "Not set");
    // 8 times 200 lines must give 1600 newlines. The next check finds a second banner by its rule
    // of equal signs.
    EXPECT_EQ(std::count(sText.begin(), sText.end(), '\n'), kThreads * kLines);
    EXPECT_EQ(sText.find("====="), std::string::npos);
}

namespace {

// Splits a text into lines; a text that does not end in a newline gives a
// last line marked broken.
std::vector<std::string> linesOf(const std::string& sText)
{
    std::vector<std::string> zLines;
    size_t uStart = 0;
    while (uStart < sText.size()) {
        const size_t uEnd = sText.find('\n', uStart);
        if (uEnd == std::string::npos) {
            // The mark in front keeps a cut line from passing the prefix checks of the callers,
            // even if it begins like a whole one.
            zLines.push_back("<broken>" + sText.substr(uStart));
            break;
        }
        zLines.push_back(sText.substr(uStart, uEnd - uStart));
        uStart = uEnd + 1;
    }
    return zLines;
}

// Checks that a text is a sequence of whole memory dumps (caption, then the
// figures) and answers the captions in file order.
std::vector<std::string> dumpCaptions(const std::string& sText)
{
    const std::vector<std::string> zLines = linesOf(sText);
    std::vector<std::string> zCaptions;
    // The loop header does not advance u; the body does, by two lines for a dump without figures
    // and by three for one with them.
    for (size_t u = 0; u < zLines.size();) {
        const std::string& sCaption = zLines[u];
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        EXPECT_EQ(sCaption.rfind("dump ", 0), 0u) << "line " << u << ": " << sCaption;
        // An EXPECT does not end the function. Returning here keeps one broken dump from being
        // reported again for the lines after it.
        if (sCaption.rfind("dump ", 0) != 0)
            return zCaptions;
        zCaptions.push_back(sCaption);
        ++u;
        if (u < zLines.size() && zLines[u] == "\t Memory figures not available") {
            ++u;
            continue;
        }
        // The length is tested first, so neither line is read when the text ends right after the
        // caption.
        const bool bFigures = u + 1 < zLines.size() && zLines[u].rfind("\t Virtual memory  : ", 0) == 0 &&
                              zLines[u + 1].rfind("\t Resident memory : ", 0) == 0;
        EXPECT_TRUE(bFigures) << "after " << sCaption;
        if (!bFigures)
            return zCaptions;
        u += 2;
    }
    return zCaptions;
}

// Two threads dump into channel 1 while a third closes channels (and, when
// asked, resets them) as fast as it can.
void raceDumpsAgainstCloses(int iDumps, bool bReset)
{
    // Counts the dumpers still at work. It starts at 2 before any thread exists, so the closer
    // cannot see zero and leave early.
    std::atomic<int> iRunning{2};
    auto dumper = [&iRunning, iDumps](char cThread) {
        for (int i = 0; i < iDumps; ++i)
            qorLogMemoryDump(1, ("dump " + std::string(1, cThread) + " " + std::to_string(i)).c_str());
        --iRunning;
    };
    std::thread zCloser([&iRunning, bReset] {
        for (int i = 0; iRunning > 0; ++i) {
            qorLogClose(1);
            qorLogCloseAll();
            // Every fourth pass resets as well, so that some dumps go into a run that has only
            // been closed.
            if (bReset && i % 4 == 0)
                qorLogReset();
            std::this_thread::yield();
        }
    });
    std::thread zA(dumper, 'A');
    std::thread zB(dumper, 'B');
    // All three threads refer to iRunning on this stack frame, so they have to be joined before
    // the function returns.
    zA.join();
    zB.join();
    zCloser.join();
}

// Captions of one thread appear in the order it dumped them.
void expectInThreadOrder(const std::vector<std::string>& zCaptions)
{
    // Starts below the first index, 0, so that the first caption of each thread passes.
    int aiLast[2] = {-1, -1};
    for (const std::string& sCaption : zCaptions) {
        // In "dump B 12" the thread letter is at position 5 and the number begins at position 7.
        const int iThread = sCaption[5] == 'A' ? 0 : 1;
        const int iIndex = std::stoi(sCaption.substr(7));
        // Gaps are allowed, as a reset may drop earlier dumps; a repeated or an older index is
        // not.
        EXPECT_GT(iIndex, aiLast[iThread]) << sCaption;
        aiLast[iThread] = iIndex;
    }
}

}  // namespace

// The memory dump holds the channel lock from open to close: with two
// dumping threads and a third closing the channels, every dump lands whole
// in the file; with resets too, the last run's file holds whole dumps after
// one banner.
TEST_F(ReportChannels, MemoryDumpsRacingClosesAndResetsLoseAndBreakNothing)
{
    constexpr int kDumps = 1500;
    raceDumpsAgainstCloses(kDumps, false);
    const std::vector<std::string> zCaptions =
        dumpCaptions(textAfterBanner(file("QOR_MESH_SUMMARY.txt"), "Unknown", "Not set"));
    // Two threads with 1500 dumps each must leave 3000 captions. Comparing with a set of them
    // below shows that none is there twice.
    EXPECT_EQ(zCaptions.size(), 2u * kDumps);
    expectInThreadOrder(zCaptions);
    EXPECT_EQ(std::set<std::string>(zCaptions.begin(), zCaptions.end()).size(), zCaptions.size());

    // Starts a new run, so that the dumps of the first race are not taken for those of the second.
    qorLogReset();
    raceDumpsAgainstCloses(kDumps, true);
    // Resets truncate, so only the last run's dumps are left; each whole.
    const std::vector<std::string> zLast =
        dumpCaptions(textAfterBanner(file("QOR_MESH_SUMMARY.txt"), "Unknown", "Not set"));
    // How many dumps survive depends on where the last reset fell, so no count is checked, only
    // that some are left, whole and in order.
    EXPECT_FALSE(zLast.empty());
    expectInThreadOrder(zLast);
}

// A timer report fetches the main channel's file and writes its line under
// the channel lock, so a close on another thread cannot pull the file away
// in between: every line in the file is whole.
TEST_F(ReportChannels, TimerReportsRacingClosesStayWhole)
{
    constexpr int kLines = 400;
    std::atomic<int> iRunning{2};
    std::thread zWriter([&iRunning] {
        for (int i = 0; i < kLines; ++i)
            qorLogWrite(1, ("write " + std::to_string(i) + "\n").c_str());
        --iRunning;
    });
    std::thread zTimer([&iRunning] {
        TYX::CaeUtils::Timer zTimer;
        for (int i = 0; i < kLines; ++i) {
            // Opened before each report because the closer may have shut the channel. It may do so
            // again before Print, so the number of timer lines is not fixed.
            qorLogOpen(1);
            zTimer.Print(("timer " + std::to_string(i)).c_str());
        }
        --iRunning;
    });
    std::thread zCloser([&iRunning] {
        while (iRunning > 0) {
            qorLogClose(1);
            std::this_thread::yield();
        }
    });
    zWriter.join();
    zTimer.join();
    zCloser.join();
    int iWrites = 0;
    for (const std::string& sLine :
         linesOf(textAfterBanner(file("QOR_MESH_SUMMARY.txt"), "Unknown", "Not set"))) {
        // Sorts the lines by their first word. A line made of two mixed texts, or cut at the end,
        // fits neither form and fails below.
        if (sLine.rfind("write ", 0) == 0) {
            ++iWrites;
            continue;
        }
        EXPECT_EQ(sLine.rfind("timer ", 0), 0u) << sLine;
        // The timer is not started in this test, so each report is expected to show zero seconds.
        EXPECT_NE(sLine.find(" = 0 sec"), std::string::npos) << sLine;
    }
    // Unlike a timer report, qorLogWrite opens a closed channel itself, so all 400 of its lines
    // must arrive.
    EXPECT_EQ(iWrites, kLines);
}

TEST_F(ReportChannels, WithoutDebugInterfaceNothingIsWritten)
{
    // The services stay registered but offer no debug interface. Pointers are then expected to be
    // null and composed paths to be empty strings.
    m_zServices.pzDebugSupport = nullptr;
    for (int iChannel = 1; iChannel <= 6; ++iChannel) {
        qorLogWrite(iChannel, "x");
        EXPECT_EQ(qorLogFile(iChannel), nullptr);
        EXPECT_EQ(qorLogFileName(iChannel), nullptr);
    }
    qorLogPrintf("y");
    EXPECT_EQ(qorDebugFilePath("a.unv"), "");
    EXPECT_EQ(qorLogPathPrefix(), "");
    EXPECT_TRUE(fs::is_empty(m_zDir));
    // The report directory itself does not depend on the host.
    ASSERT_NE(qorReportDirectory(), nullptr);
    EXPECT_EQ(std::string(qorReportDirectory()), m_zDir.string() + "/");
}

TEST_F(ReportChannels, MissingReportDirectoryDropsTheText)
{
    const fs::path zMissing = m_zDir / "missing";
    // The variable was set to m_zDir in SetUp but not read yet.
    setenv("QOR_REPORT", zMissing.string().c_str(), 1);
    // The text is dropped without an error. The second write shows that another attempt after a
    // failed opening is harmless too.
    qorLogWrite(1, "lost");
    EXPECT_EQ(qorLogFile(1), nullptr);
    qorLogWrite(1, "lost again");
    // The report directory must exist beforehand; a write does not create it.
    EXPECT_FALSE(fs::exists(zMissing));
}

namespace {

struct DirectoryCase {
    const char* psValue;  // null: unset
    const char* psExpected;  // null: no directory
};

class ReportDirectory : public ::testing::TestWithParam<DirectoryCase> {};

}  // namespace

// The first answer is cached, so each case needs a process of its own, as the cached switches do.
TEST_P(ReportDirectory, IsNormalisedAndReadOnce)
{
    const DirectoryCase& zCase = GetParam();
    if (zCase.psValue)
        setenv("QOR_REPORT", zCase.psValue, 1);
    else
        unsetenv("QOR_REPORT");
    const char* psFirst = qorReportDirectory();
    EXPECT_EQ(psFirst ? std::string(psFirst) : "<null>", zCase.psExpected ? zCase.psExpected : "<null>");
    // The new value must be ignored even where the first reading gave no directory: a null answer
    // is kept like any other.
    setenv("QOR_REPORT", "/elsewhere", 1);
    const char* psSecond = qorReportDirectory();
    EXPECT_EQ(psSecond ? std::string(psSecond) : "<null>", zCase.psExpected ? zCase.psExpected : "<null>");
}

// Backslashes become slashes, and one closing slash is added unless it is there already. An empty
// value counts as unset.
INSTANTIATE_TEST_SUITE_P(Values, ReportDirectory,
                         ::testing::Values(DirectoryCase{"C:\\tmp\\rep", "C:/tmp/rep/"},
                                           DirectoryCase{"C:/tmp/rep/", "C:/tmp/rep/"},
                                           DirectoryCase{"/r", "/r/"}, DirectoryCase{"", nullptr},
                                           DirectoryCase{nullptr, nullptr}),
                         [](const ::testing::TestParamInfo<DirectoryCase>& zInfo) {
                             return "case" + std::to_string(zInfo.index);
                         });

// A plain test, since the ReportChannels fixture would set QOR_REPORT. Registration and clean-up
// are therefore done by hand.
TEST(ReportChannelsUnset, NoReportDirectoryCreatesNothing)
{
    unsetenv("QOR_REPORT");
    qorhost::ReferenceHost zHost;
    TYX::CaeQor::MeshGeomSupportServices zServices = zHost.services();
    qorServices::set(&zServices);
    const fs::path zDir = qortest::freshTempDir();
    const fs::path zOld = fs::current_path();
    // The working directory moves to an empty folder, so a file opened by its bare name would turn
    // up there and fail the check at the end.
    fs::current_path(zDir);
    qorLogWrite(1, "x");
    qorLogWrite(5, "x");
    EXPECT_EQ(qorLogFileName(1), nullptr);
    EXPECT_EQ(qorDebugFilePath("a.unv"), "");
    // Put back before the checks that follow, so that later code does not run in the temporary
    // folder.
    fs::current_path(zOld);
    EXPECT_TRUE(fs::is_empty(zDir));
    qorLogReset();
    qorServices::clear();
}

// A host whose name callback throws (an abort on the way) leaves the channel
// unnamed: the next call asks again and gets the whole name, never the bare
// report folder.
TEST_F(ReportChannels, AThrowingNameCallbackLeavesTheChannelToBeNamedAgain)
{
    // The callback holds this flag by reference, so clearing it below changes what the host does
    // without installing another callback.
    bool bThrow = true;
    m_zHost.debug.on_queryMeshSummaryFileName = [&]() -> const char* {
        if (bThrow)
            throw 27;
        return "late_mesh_summary.txt";
    };
    // The callback throws an int, which EXPECT_ANY_THROW accepts; the exception has to pass
    // through qorLogFileName to the caller.
    EXPECT_ANY_THROW(qorLogFileName(1));
    bThrow = false;
    EXPECT_EQ(std::string(qorLogFileName(1)), file("late_mesh_summary.txt").string());
}
