// The free functions over the host's debug interface, with and without one.
#include <gtest/gtest.h>

#include "ReferenceHost.h"
#include "qorDebugWrappers.h"
#include "qorDriverFrames.h"
#include "qorServices.h"
#include "qor_error.h"

using namespace TYX::CaeQor;

namespace {

// DrawingArgumentsAndResultsPassUnchanged compares these arrays by address, so a wrapper that
// handed the host a copy would fail there.
const int kIds[2] = {1, 2};
const double kPoints[6] = {0, 0, 1, 0, 1, 1};
const int kNodesPerElement[1] = {3};
const int kConnectivity[8] = {1, 2, 1, 0, 0, 0, 0, 0};

// Calls every drawing wrapper once; answers the sum of their results.
int drawEverything()
{
    // Tests with drawing off expect the sum 0, while expectDrawn ignores the sum and reads the
    // host's call counts instead.
    return qorDebugDrawElements3D(1, 7, 2, kIds, kPoints, 1, kIds, kNodesPerElement,
                                  kConnectivity) +
           qorDebugDrawNodes2D(1, 7, 2, kIds, kPoints) +
           qorDebugDrawElements(1, 7, 2, kIds, kPoints, 1, kIds, kNodesPerElement,
                                kConnectivity) +
           qorDebugDrawPolyline(-1, -1, 2, kIds, kPoints, 4) + qorDebugUpdateDisplay() +
           qorDebugResetDisplay();
}

// Installs a services record wired to a reference host for the length of one test. The tests set
// fields or on_ handlers on debug(), call the free functions, then read what the host recorded.
class DebugWrappers : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        // The record is installed by address, so a later change to m_zServices is seen by the
        // wrappers without installing it again.
        qorServices::set(&m_zServices);
    }
    // The installed pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed.
    void TearDown() override { qorServices::clear(); }

    qorhost::HostDebugSupport& debug() { return m_zHost.debug; }

    // Every drawing wrapper draws: the host saw each display operation.
    void expectDrawn()
    {
        // Earlier calls are dropped first, because each operation must be counted exactly once.
        // The level queries made on the way are not checked.
        m_zHost.debug.clearCalls();
        drawEverything();
        for (const char* op : {"displayMesh3D", "displayNodes2D", "displayMesh2D",
                               "displayPolyline", "refreshDisplay2D", "refreshDisplay3D"})
            EXPECT_EQ(m_zHost.debug.calls(op), 1) << op;
    }

    qorhost::ReferenceHost m_zHost;
    MeshGeomSupportServices m_zServices;
};

}  // namespace

TEST(DebugWrappersWithoutInterface, AnswerTheirDefaultsAndDropEverything)
{
    qorhost::ReferenceHost host;
    MeshGeomSupportServices services = host.services();
    // A record without a debug interface is a separate case from no record at all; both must give
    // the same defaults.
    services.pzDebugSupport = nullptr;
    for (MeshGeomSupportServices* installed : {static_cast<MeshGeomSupportServices*>(nullptr),
                                               &services}) {
        qorServices::set(installed);
        EXPECT_EQ(qorDebugLevel(), 0);
        EXPECT_FALSE(qorDebugShowResults());
        EXPECT_FALSE(qorDebugDisplayFlag());
        EXPECT_FALSE(qorDebugCleanerFlag());
        EXPECT_FALSE(qorDebugTimingEnabled());
        EXPECT_FALSE(qorDebugIsAbortRequested());
        EXPECT_NO_THROW(qorDebugAbortCheckpoint());
        EXPECT_EQ(drawEverything(), 0);
        EXPECT_EQ(qorDebugWriteProgressText("progress\n"), 0);
        EXPECT_EQ(qorDebugWriteProgressTextAtLevel("progress\n", 1), 0);
        EXPECT_EQ(qorDebugPrintText("text\n"), 0);
        EXPECT_EQ(qorDebugAsk("Continue?", 1), 1);
        qorDebugReportProgress(nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // The host is never reachable through either setting, so a single recorded call would mean a
    // wrapper had found it some other way.
    EXPECT_EQ(host.debug.totalCalls(), 0);
    // The loop leaves the local record installed, so it is withdrawn before it goes out of scope.
    qorServices::clear();
}

TEST_F(DebugWrappers, LevelIsTheHostLevelWhenNonZero)
{
    // The negative level shows that zero alone is special: other values come back unchanged,
    // neither clamped nor made positive.
    for (int level : {1, 2, 3, -4, 17}) {
        debug().debugLevel = level;
        debug().clearCalls();
        EXPECT_EQ(qorDebugLevel(), level);
        // A non-zero level settles it: no switch is asked.
        EXPECT_EQ(debug().totalCalls(), 1);
    }
}

TEST_F(DebugWrappers, LevelZeroBecomesOneWhenAnySwitchIsOn)
{
    // Each switch is turned on alone and off again before the next, so every one of the four is
    // shown to raise the level by itself.
    bool qorhost::HostDebugSupport::*switches[] = {
        &qorhost::HostDebugSupport::showResults, &qorhost::HostDebugSupport::debugDisplay,
        &qorhost::HostDebugSupport::cleanerDisplay, &qorhost::HostDebugSupport::extraDebug};
    EXPECT_EQ(qorDebugLevel(), 0);
    for (auto flag : switches) {
        debug().*flag = true;
        EXPECT_EQ(qorDebugLevel(), 1);
        debug().*flag = false;
    }
    // The switches are asked in order and the first true one ends the asking.
    debug().debugDisplay = true;
    // The second switch is the one that is on, so the expected sequence stops there and the last
    // two switches are not queried.
    debug().clearCalls();
    qorDebugLevel();
    EXPECT_EQ(debug().sequence(), (std::vector<std::string>{"queryDebugLevel", "isShowResultsOn",
                                                            "isDebugDisplayOn"}));
}

TEST_F(DebugWrappers, OnlyTheCleanerSwitchDrawsButNeitherAsksNorShowsResults)
{
    // This switch lifts the level from 0 to 1, which is enough for drawing but short of the level
    // 2 that questions need.
    debug().cleanerDisplay = true;
    EXPECT_EQ(qorDebugLevel(), 1);
    expectDrawn();
    EXPECT_EQ(qorDebugAsk("Show?", 1), 1);
    EXPECT_TRUE(debug().questions.empty());
    EXPECT_FALSE(qorDebugShowResults());
    EXPECT_TRUE(qorDebugCleanerFlag());
}

TEST_F(DebugWrappers, ShowResultsSwitchAloneRaisesTheLevelAndShowsResults)
{
    debug().showResults = true;
    EXPECT_EQ(qorDebugLevel(), 1);
    EXPECT_TRUE(qorDebugShowResults());
}

TEST_F(DebugWrappers, LevelTwoWithDebugDisplayAsksButDoesNotShowResults)
{
    debug().debugLevel = 2;
    debug().debugDisplay = true;
    // An answer other than 1 is needed here, since 1 is also what qorDebugAsk returns when it does
    // not ask.
    debug().questionAnswer = 6;
    // At level 2 the debug display switch holds the results back, though questions still go out;
    // the end of the test turns it off and the results return.
    EXPECT_FALSE(qorDebugShowResults());
    EXPECT_EQ(qorDebugAsk("Show mesh?", 1), 6);
    ASSERT_EQ(debug().questions.size(), 1u);
    EXPECT_EQ(debug().questions[0], "Show mesh?");
    EXPECT_EQ(debug().questionModes[0], 1);

    // Without any display switch, level 2 shows results.
    debug().debugDisplay = false;
    EXPECT_TRUE(qorDebugShowResults());
}

TEST_F(DebugWrappers, QuestionsAreAskedAtLevelExactlyTwo)
{
    debug().questionAnswer = 7;
    // Levels on both sides of 2 are tried, and -2 shows that the sign counts.
    for (int level : {0, 1, 2, 3, -2}) {
        debug().debugLevel = level;
        // The list is emptied for each level, so its size tells whether this very call reached the
        // host.
        debug().questions.clear();
        int expected = level == 2 ? 7 : 1;
        EXPECT_EQ(qorDebugAsk("Stop?", 1), expected) << level;
        EXPECT_EQ(debug().questions.size(), level == 2 ? 1u : 0u) << level;
    }
    debug().debugLevel = 2;
    debug().questions.clear();
    // Even at the asking level a null question stays inside the wrapper and yields 1.
    EXPECT_EQ(qorDebugAsk(nullptr, 1), 1);
    EXPECT_TRUE(debug().questions.empty());
}

TEST_F(DebugWrappers, LevelThreeDrawsAndShowResultsFollowsTheShowSwitchOnly)
{
    // Level 3 draws like level 1 but asks nothing. Unlike level 2, it does not show results by
    // itself, and the debug display switch makes no difference to that.
    debug().debugLevel = 3;
    expectDrawn();
    EXPECT_EQ(qorDebugAsk("Show?", 1), 1);
    EXPECT_FALSE(qorDebugShowResults());
    debug().debugDisplay = true;
    EXPECT_FALSE(qorDebugShowResults());
    debug().showResults = true;
    EXPECT_TRUE(qorDebugShowResults());
}

TEST_F(DebugWrappers, LevelZeroWithoutSwitchesDrawsNothing)
{
    EXPECT_EQ(drawEverything(), 0);
    EXPECT_TRUE(debug().drawings.empty());
    // The refresh is gated as well as the drawing, so an idle display is not redrawn.
    EXPECT_EQ(debug().calls("refreshDisplay2D"), 0);
}

TEST_F(DebugWrappers, DrawingArgumentsAndResultsPassUnchanged)
{
    debug().debugLevel = 1;
    // The handler packs its arguments into separate decimal places: 6, 3, 2 and 4 give 6000 + 300
    // + 20 + 4 = 6324, so swapped arguments or an altered result would show.
    debug().on_displayPolyline = [](int kind, int id, int n, const int* ids, const double* p,
                                    int colour) {
        EXPECT_EQ(ids, kIds);
        EXPECT_EQ(p, kPoints);
        return kind * 1000 + id * 100 + n * 10 + colour;
    };
    EXPECT_EQ(qorDebugDrawPolyline(6, 3, 2, kIds, kPoints, 4), 6324);
    // One element plus 40 gives the 41 expected below, which checks both the element count and the
    // returned value.
    debug().on_displayMesh2D = [](int, int, int, const int*, const double*, int ne, const int*,
                                  const int* npe, const int* conn) {
        EXPECT_EQ(npe, kNodesPerElement);
        EXPECT_EQ(conn, kConnectivity);
        return ne + 40;
    };
    EXPECT_EQ(qorDebugDrawElements(1, 7, 2, kIds, kPoints, 1, kIds, kNodesPerElement,
                                   kConnectivity),
              41);
}

TEST_F(DebugWrappers, ProgressTextAtLevelThreeIsSuppressed)
{
    // The second argument is the level of the text, not that of the host, which stays at 0 here: a
    // text of level 3 is dropped and one of level 2 goes through.
    EXPECT_EQ(qorDebugWriteProgressTextAtLevel("Start 2D mesh smoothing...\n", 3), 0);
    EXPECT_TRUE(debug().progressTexts.empty());
    debug().on_writeProgressText = [](const char*) { return 5; };
    EXPECT_EQ(qorDebugWriteProgressTextAtLevel("Start boundary discretization...\n", 2), 5);
    // Counts both attempts, so 1 proves that the first text did not reach the host.
    EXPECT_EQ(debug().calls("writeProgressText"), 1);
}

TEST_F(DebugWrappers, NullTextsDoNotReachTheHost)
{
    EXPECT_EQ(qorDebugPrintText(nullptr), 0);
    EXPECT_EQ(qorDebugWriteProgressText(nullptr), 0);
    EXPECT_EQ(debug().calls("printText"), 0);
    EXPECT_EQ(debug().calls("writeProgressText"), 0);

    debug().on_printText = [](const char*) { return 9; };
    EXPECT_EQ(qorDebugPrintText("line\n"), 9);
    // No handler is set for progress text, so the result is 0 as for a null text; the recorded
    // entry is what proves that this one arrived.
    EXPECT_EQ(qorDebugWriteProgressText("step\n"), 0);
    ASSERT_EQ(debug().progressTexts.size(), 1u);
    EXPECT_EQ(debug().progressTexts[0], "step\n");
}

TEST_F(DebugWrappers, ProgressRecordsPassTheirPointersThrough)
{
    // Five locals give five distinct addresses, so a pointer arriving in the wrong end slot is
    // noticed.
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    void* seen[5] = {};
    debug().on_reportProgress = [&](void* p1, void* p2, void* p3, void* p4, void* p5) {
        seen[0] = p1, seen[1] = p2, seen[2] = p3, seen[3] = p4, seen[4] = p5;
        return 0;
    };
    qorDebugReportProgress(&a, &b, &c, &d, &e);
    EXPECT_EQ(seen[0], &a);
    EXPECT_EQ(seen[4], &e);
}

TEST_F(DebugWrappers, AbortCheckpointThrowsCodeTwentySeven)
{
    EXPECT_NO_THROW(qorDebugAbortCheckpoint());
    debug().abortRequested = true;
    EXPECT_TRUE(qorDebugIsAbortRequested());
    try {
        qorDebugAbortCheckpoint();
        // Reached only when the checkpoint returns normally; an exception of another type would
        // also fail the test.
        FAIL() << "no abort";
    } catch (const Error& e) {
        EXPECT_EQ(e.queryCode(), 27);
    }
}

// The poll of hot loops: the request the library holds stops it at once,
// without asking the host; the host is asked at every 256th poll only, a
// count that restarts when the request is cleared (as each run starts), so
// that a run asks the host equally often whenever it runs.
TEST_F(DebugWrappers, AbortPollAsksTheHostAtEveryTwoHundredFiftySixthPoll)
{
    // Clearing restarts the poll count, which earlier polls may have left anywhere; without it the
    // 256th poll below could not be located.
    qorDebugClearAbortRequest();
    debug().clearCalls();
    // Runs polls 1 to 255, all silent; the next one is the 256th and asks the host.
    for (int i = 1; i < 256; ++i)
        EXPECT_NO_THROW(qorDebugAbortPoll());
    EXPECT_EQ(debug().calls("isAbortRequested"), 0);
    EXPECT_NO_THROW(qorDebugAbortPoll());
    EXPECT_EQ(debug().calls("isAbortRequested"), 1);

    // A yes at the host's next turn: the 256th poll after it stops.
    debug().abortRequested = true;
    // This drops the held request and the count but not the host's own flag, so the host still
    // says yes when it is next asked.
    qorDebugClearAbortRequest();
    for (int i = 1; i < 256; ++i)
        EXPECT_NO_THROW(qorDebugAbortPoll());
    try {
        qorDebugAbortPoll();
        FAIL() << "no abort";
    } catch (const Error& e) {
        EXPECT_EQ(e.queryCode(), 27);
    }
    // Two questions over 512 polls, one for each full round of 256.
    EXPECT_EQ(debug().calls("isAbortRequested"), 2);
    debug().abortRequested = false;
}

TEST_F(DebugWrappers, AbortPollStopsAtOnceOnAHeldRequest)
{
    qorDebugClearAbortRequest();
    debug().clearCalls();
    // The request is made on the library's side, and the host's flag stays off throughout.
    qorDebugRequestAbort();
    EXPECT_TRUE(qorDebugAbortRequestHeld());
    // The first three polls are far from the 256th, so their aborts come from the held request.
    // Throwing does not use it up: it stops each poll until it is cleared.
    for (int i = 0; i < 3; ++i) {
        try {
            qorDebugAbortPoll();
            // Records the failure without leaving the test, so the remaining polls are still
            // tried.
            ADD_FAILURE() << "no abort at poll " << i;
        } catch (const Error& e) {
            EXPECT_EQ(e.queryCode(), 27);
        }
    }
    EXPECT_EQ(debug().calls("isAbortRequested"), 0);
    qorDebugClearAbortRequest();
    EXPECT_FALSE(qorDebugAbortRequestHeld());
    EXPECT_NO_THROW(qorDebugAbortPoll());
}

// Inside a run the host's yes is held: later polls answer it although the
// host says no again, and the run answers 27 (a handler inside the library
// may have taken the first abort for an ordinary failure).  Outside a run
// the host's answer is only reported.
TEST_F(DebugWrappers, AHostsYesInsideARunIsHeldUntilTheRunEnds)
{
    int answers = 0;
    // Says yes to the first question and no to later ones, so a second yes can only come from a
    // held request.
    debug().on_isAbortRequested = [&] { return ++answers == 1; };
    {
        // The run lasts as long as this object, and the inner block ends it before the checks that
        // follow.
        qorOperationScope zRun;
        EXPECT_TRUE(qorDebugIsAbortRequested());
        EXPECT_TRUE(qorDebugAbortRequestHeld());
        EXPECT_TRUE(qorDebugIsAbortRequested());
        EXPECT_THROW(qorDebugAbortCheckpoint(), Error);
        // A result of 0 handed to the scope comes back as 27 because the request is still held.
        EXPECT_EQ(zRun.answer(0), 27);
        // One question served all the checks in the run; the later ones were answered from the
        // held request.
        EXPECT_EQ(answers, 1);
    }
    EXPECT_FALSE(qorDebugAbortRequestHeld());
    // Starting the count again makes the host say yes once more. Outside a run that yes is not
    // kept, so the next call gets the host's no.
    answers = 0;
    EXPECT_TRUE(qorDebugIsAbortRequested());
    EXPECT_FALSE(qorDebugAbortRequestHeld());
    EXPECT_FALSE(qorDebugIsAbortRequested());
    // The handler refers to a local variable, so it is removed before that variable is gone.
    debug().on_isAbortRequested = nullptr;
}

TEST_F(DebugWrappers, AnswersAreFetchedAnewAtEveryCall)
{
    int answers = 0;
    // The answer alternates, true on odd calls and false on even ones, so a cached first answer
    // would fail the second check.
    debug().on_queryReportTiming = [&] { return ++answers % 2 == 1; };
    EXPECT_TRUE(qorDebugTimingEnabled());
    EXPECT_FALSE(qorDebugTimingEnabled());
    EXPECT_EQ(debug().calls("queryReportTiming"), 2);

    // A record replaced between calls is obeyed at once.
    qorhost::HostDebugSupport other;
    other.debugLevel = 2;
    // Swaps the interface inside the record that is already installed, without calling
    // qorServices::set again.
    m_zServices.pzDebugSupport = &other;
    EXPECT_EQ(qorDebugLevel(), 2);
}

TEST(DisplaySwitch, IsOnOnlyWhileItHoldsOne)
{
    // Expects the switch to be on at the start, before anything here has set it.
    EXPECT_TRUE(qorDisplaySwitchOn());
    qorSetDisplaySwitch(0);
    EXPECT_FALSE(qorDisplaySwitchOn());
    // A non-zero value other than 1 counts as off, so the value is compared with 1 and not just
    // tested for zero.
    qorSetDisplaySwitch(2);
    EXPECT_FALSE(qorDisplaySwitchOn());
    // Besides checking the way back to on, this leaves the switch as the test found it.
    qorSetDisplaySwitch(1);
    EXPECT_TRUE(qorDisplaySwitchOn());
}
