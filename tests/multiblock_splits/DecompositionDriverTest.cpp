// The multiblock decomposition entries: which calls they accept, the run
// state and progress they leave, and what a failing pass undoes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DecompositionFixture.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockDecomposition.h"
#include "qorMultiblockDriver.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Drives the decomposition entries with empty requests, and the sequence runner with small fake
// passes, to pin down what is accepted, in which order passes run and what a failure leaves
// behind. The fakes append to a shared call list and take their result from a shared failure code,
// which the fixture resets before each test together with the multiblock state. That state must be
// 0 before an entry is called, because a completed state makes it decline. Acceptance is read from
// the state, the monitor's current task and this completion text, since a declined call also
// returns 0.
const char* const kDriverCompletionText = "Multiblock decomposition and virtual face building complete...\n";

// What the fake passes did, in order.
std::vector<std::string> g_zDriverCalls;
// The code that failingPass returns. At 0 that pass succeeds, so one fake serves both outcomes.
int g_iDriverFailure = 0;

int recordCleaner(int, IMeshFace**)
{
    g_zDriverCalls.push_back("clean");
    return 7;  // its answer never counts
}
int passingPass(int, IMeshFace**)
{
    g_zDriverCalls.push_back("pass");
    return 0;
}
// It records "fail" whatever it returns, so that word in a call list shows only that the pass ran.
int failingPass(int, IMeshFace**)
{
    g_zDriverCalls.push_back("fail");
    return g_iDriverFailure;
}
// The cast makes the thrown object exactly an int. A catch (int) handler does not convert types,
// so an enumerator thrown as it is would slip past it.
int throwingPass(int, IMeshFace**)
{
    g_zDriverCalls.push_back("throw");
    throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
}
// No return follows because the macro leaves the function by an exception, and one of another type
// than the int codes.
int unbuiltPass(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }

class DecompositionDriver : public DecompositionFixture {
protected:
    // The call list, failure code and run state outlive a single test, so they are reset here. A
    // state left complete by an earlier test would make the next decomposition call decline.
    void SetUp() override
    {
        DecompositionFixture::SetUp();
        g_zDriverCalls.clear();
        g_iDriverFailure = 0;
        qorRunState::setMultiblockState(0);
    }
    // Counts exact matches, newline included, so a completion text sent twice or altered shows up
    // in the number.
    int completionTexts() const
    {
        return static_cast<int>(
            std::count(host.debug.progressTexts.begin(), host.debug.progressTexts.end(), kDriverCompletionText));
    }
    // Without a monitor the answer is -1, which differs both from the 0 the tests preset and from
    // the 27 they look for.
    static int currentTask()
    {
        qorProgressMonitor* monitor = qorMeshToolFactory::getInstance()->getProgressMonitor();
        return monitor != nullptr ? monitor->getCurrentTask() : -1;
    }
    static void setCurrentTask(int task)
    {
        if (qorProgressMonitor* monitor = qorMeshToolFactory::getInstance()->getProgressMonitor())
            monitor->setCurrentTask(task);
    }
    // A square with a mesh of its own (one quadrilateral over its corners).
    IMeshFace* meshedSquare()
    {
        IMeshFace* face = square();
        if (face == nullptr)
            return nullptr;
        // The nodes run counterclockwise from (0, 0), in the order the quadrilateral needs so that
        // its sides don't cross.
        INode* nodes[4] = {face->createNode(0, 0, 0), face->createNode(10, 0, 0), face->createNode(10, 10, 0),
                           face->createNode(0, 10, 0)};
        face->addQuad(nodes, false);
        return face;
    }
};

TEST_F(DecompositionDriver, AnEmptyRequestRunsOnceAndLeavesTheStateComplete)
{
    // Mode 4, type 2: no pass of the sequence sets a task of its own.
    setMeshingMode(4);
    // Presetting 0 makes any task written by the run visible: 27 afterwards comes from the run,
    // and 0 after the second call shows that nothing was written.
    setCurrentTask(0);
    EXPECT_EQ(qorMultiblockDecomposeFaces(2, 0, nullptr), 0);
    EXPECT_TRUE(qorRunState::isMultiblockComplete());
    EXPECT_EQ(currentTask(), 27);
    EXPECT_EQ(completionTexts(), 1);

    // Complete: the next call declines and sends nothing.
    setCurrentTask(0);
    EXPECT_EQ(qorMultiblockDecomposeFaces(2, 0, nullptr), 0);
    EXPECT_EQ(currentTask(), 0);
    EXPECT_EQ(completionTexts(), 1);
}

TEST_F(DecompositionDriver, OnlyTheModesTypesPairsItKnowsAreAccepted)
{
    struct Case {
        int mode;
        unsigned type;
        bool accepted;
    };
    // Mode 3 takes types 1 and 3, mode 0 takes types 1 and 2, and mode 4 takes type 2 alone. Mode
    // 6 is declined here although the mapped entry accepts it.
    const Case cases[] = {
        {3, 1, true}, {3, 3, false /* reaches the core */}, {3, 2, false}, {0, 1, true}, {0, 2, true},
        {0, 3, false}, {4, 2, true}, {4, 1, false},          {4, 3, false}, {6, 1, false}, {3, 0, false},
        {3, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " type " + std::to_string(c.type));
        // An accepted row leaves the state complete, which would make each later row decline
        // whatever its mode and type.
        qorRunState::setMultiblockState(0);
        setMeshingMode(c.mode);
        setCurrentTask(0);
        // This pair goes to the core decomposition and has a test of its own, so the flag in its
        // row is never compared.
        if (c.mode == 3 && c.type == 3)
            continue;
        // Accepted and declined calls both return 0, so the return value can't tell them apart.
        // The state and the current task do.
        EXPECT_EQ(qorMultiblockDecomposeFaces(c.type, 0, nullptr), 0);
        EXPECT_EQ(qorRunState::isMultiblockComplete(), c.accepted);
        // The boundary seeding of type 1 sets a task of its own.
        if (c.accepted)
            EXPECT_NE(currentTask(), 0);
        else
            EXPECT_EQ(currentTask(), 0);
    }
}

TEST_F(DecompositionDriver, TypeThreeRunsTheCoreDecompositionAlone)
{
    setMeshingMode(3);
    setCurrentTask(0);
    // With no faces the core has nothing to divide, but the run still counts as complete and sends
    // its text once.
    EXPECT_EQ(qorMultiblockDecomposeFaces(3, 0, nullptr), 0);
    EXPECT_EQ(qorRunState::isBlockDecompositionActive(), 0) << "the core's flag is down after it";
    EXPECT_TRUE(qorRunState::isMultiblockComplete());
    EXPECT_EQ(completionTexts(), 1);
}

TEST_F(DecompositionDriver, ModeZeroRunsTheSecondTypesSequence)
{
    // Type 1 begins with the shape pre-passes and the boundary seeding,
    // which sets a task of its own; type 2 begins with the analytic-cylinder marks and ends with the
    // finishing pass.
    int n1 = 0, n2 = 0;
    // The sequence's length comes back through the pointer, and the last pass is reached as two[n2
    // - 1], so the count must be checked as positive first.
    const qorMultiblockPass* one = qorMultiblockGeneralSequence(1, &n1);
    const qorMultiblockPass* two = qorMultiblockGeneralSequence(2, &n2);
    ASSERT_GT(n1, 0);
    ASSERT_GT(n2, 0);
    EXPECT_STREQ(one[0].name, "multiblockPrepareBeadFaces");
    EXPECT_STREQ(one[3].name, "seedFaceBoundaries");
    EXPECT_STREQ(two[0].name, "multiblockMarkAnalyticCylinderFaces");
    EXPECT_STREQ(two[n2 - 1].name, "multiblockFinishFaces");

    setMeshingMode(3);
    EXPECT_EQ(qorMultiblockDecomposeFaces(1, 0, nullptr), 0);
    EXPECT_NE(currentTask(), 27) << "mode 3 runs type 1, with the seeding";
    // The mode 3 run left the state complete. Without this reset the mode 0 call would decline and
    // the task would stay as it was.
    qorRunState::setMultiblockState(0);
    setMeshingMode(0);
    // Type 1 is requested here too, so only the mode differs from the call above. The final task
    // 27 shows that the seeding, which sets another task, did not run.
    EXPECT_EQ(qorMultiblockDecomposeFaces(1, 0, nullptr), 0);
    EXPECT_EQ(currentTask(), 27) << "mode 0 runs type 2, without the seeding";
}

TEST_F(DecompositionDriver, TheCleanUpRunsBeforeAFailureOnlyWhereTheSequenceSaysSo)
{
    struct Case {
        const char* name;
        bool clean;
        int failure;
        std::vector<std::string> calls;
    };
    // In the first row "a" passes, "b" returns 5 and has its flag set, so the cleaner runs before
    // 5 is thrown and "c" is never reached. The second row differs only in the flag and skips the
    // cleaner. In the third "b" returns 0, so "c" runs and the flags have no effect.
    const Case cases[] = {
        {"clean pass fails", true, 5, {"pass", "fail", "clean"}},
        {"plain pass fails", false, 5, {"pass", "fail"}},
        {"clean pass passes", true, 0, {"pass", "fail", "pass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_zDriverCalls.clear();
        g_iDriverFailure = c.failure;
        const qorMultiblockPass passes[] = {{"a", passingPass, true}, {"b", failingPass, c.clean},
                                            {"c", passingPass, true}};
        // It stays 0 when nothing is thrown, which matches the row whose pass succeeds. In the
        // cleaned row it must be 5, not the cleaner's 7.
        int thrown = 0;
        try {
            qorMultiblockRunSequence(passes, 3, 0, nullptr, recordCleaner);
        } catch (int code) {
            thrown = code;
        }
        EXPECT_EQ(thrown, c.failure);
        EXPECT_EQ(g_zDriverCalls, c.calls);
    }
    // The split-edge pass of type 1 is cleaned after, its final clean-up
    // pass and the closing passes are not.
    int n = 0;
    const qorMultiblockPass* one = qorMultiblockGeneralSequence(1, &n);
    std::vector<std::string> order;
    for (int i = 0; i < n; ++i) {
        order.push_back(one[i].name);
        if (std::string(one[i].name) == "multiblockCreateSplitEdges")
            EXPECT_TRUE(one[i].cleanOnFailure);
        if (std::string(one[i].name) == "multiblockCleanFaces" || std::string(one[i].name) == "seedFaceBoundaries")
            EXPECT_FALSE(one[i].cleanOnFailure);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test covering the three shape pre-passes.
        if (std::string(one[i].name).rfind("multiblockPrepare", 0) == 0)
            EXPECT_FALSE(one[i].cleanOnFailure) << one[i].name << ": a failing shape pre-pass is not cleaned after";
    }
    const std::vector<std::string> expected = {
        "multiblockPrepareBeadFaces", "multiblockPrepareAnnularFaces",        "multiblockPrepareCircularFaces",
        "seedFaceBoundaries",         "multiblockFindSingleLoopSplitVertices", "pairSplitVerticesByMedialAxis",
        "findCurvatureSizedSplitVertices", "cutPeriodicFacesAtSeam",        "multiblockCreateSplitEdges",
        "multiblockCleanFaces",       "multiblockSplitEdgesAtSoftPoints",     "multiblockBuildVirtualFaces",
        "multiblockRemoveUnusedSplitVertices", "multiblockAverageSplitVertexSizes"};
    // The whole list is compared, so adding, dropping or moving a pass in type 1 needs a matching
    // change here.
    EXPECT_EQ(order, expected);
}

TEST_F(DecompositionDriver, AFailingPassTakesOnlyTheMeshesItsFacesDidNotBringIn)
{
    struct Case {
        const char* name;
        bool mapped;
        int (*pass)(int, IMeshFace**);
        int failure;
        int expected;
    };
    // The general entry hands back the failing code, so 28 stays 28, while the mapped entry turns
    // it into 1. A thrown code is caught and answered in the same way. The throwing rows carry
    // failure 0 because that pass doesn't read it.
    const Case cases[] = {
        {"general, code 28", false, failingPass, 28, 28},
        {"mapped, code 28", true, failingPass, 28, 1},
        {"general, 28 thrown", false, throwingPass, 0, 28},
        {"mapped, 28 thrown", true, throwingPass, 0, 1},
        {"general, success", false, failingPass, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh face that is meshed before the run starts. That earlier mesh is
        // what protects it when the run fails.
        IMeshFace* meshed = meshedSquare();
        ASSERT_NE(meshed, nullptr);
        ASSERT_TRUE(meshed->isMeshed());
        const int elements = meshed->queryNumElements();
        g_iDriverFailure = c.failure;
        const qorMultiblockPass passes[] = {{"p", c.pass, false}};
        IMeshFace* faces[1] = {meshed};
        EXPECT_EQ(qorMultiblockRunEntry(passes, 1, 1, faces, c.mapped), c.expected);
        EXPECT_TRUE(meshed->isMeshed()) << "a face handed in meshed keeps its mesh";
        // Comparing the count as well catches a mesh that was partly removed or added to while the
        // face still reports itself as meshed.
        EXPECT_EQ(meshed->queryNumElements(), elements);
    }
}

TEST_F(DecompositionDriver, AFaceMeshedByTheFailingRunLosesItsMesh)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // A function can't be defined inside another one, but a static member of a local struct can,
    // and it converts to the plain function pointer a pass needs.
    struct Local {
        static int meshThenFail(int count, IMeshFace** faces)
        {
            for (int i = 0; i < count; ++i) {
                INode* nodes[4] = {faces[i]->createNode(0, 0, 0), faces[i]->createNode(10, 0, 0),
                                   faces[i]->createNode(10, 10, 0), faces[i]->createNode(0, 10, 0)};
                faces[i]->addQuad(nodes, false);
            }
            return 9;
        }
    };
    const qorMultiblockPass passes[] = {{"m", Local::meshThenFail, false}};
    IMeshFace* faces[1] = {face};
    // The face came in without a mesh, so the quadrilateral added during the run belongs to the
    // run. After code 9 its element and all four nodes must be gone.
    EXPECT_EQ(qorMultiblockRunEntry(passes, 1, 1, faces, false), 9);
    EXPECT_EQ(face->queryNumElements(), 0);
    EXPECT_EQ(face->queryNumNodes(), 0);
}

TEST_F(DecompositionDriver, AnUnbuiltPassIsNoFailureToAnswer)
{
    const qorMultiblockPass passes[] = {{"u", unbuiltPass, true}};
    int code = 0;
    // The entry turns int codes into return values but must let this error through. If it answered
    // it instead, code would stay 0 and the check for 3 would fail.
    try {
        qorMultiblockRunEntry(passes, 1, 0, nullptr, false);
    } catch (const TYX::CaeQor::Error& error) {
        code = error.queryCode();
    }
    EXPECT_EQ(code, 3);
}

TEST_F(DecompositionDriver, TheMappedEntryAcceptsOnlyMapModesWithItsOption)
{
    struct Case {
        int mode;
        int option;
        bool accepted;
    };
    // Both conditions are needed: modes 6 and 7 pass with the option at 1, mode 6 with the option
    // at 0 is declined, and modes 3 and 0 are declined even with it on.
    const Case cases[] = {{6, 1, true}, {7, 1, true}, {6, 0, false}, {3, 1, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " option " + std::to_string(c.option));
        qorRunState::setMultiblockState(0);
        setMeshingMode(c.mode);
        const int option = c.option;
        // The lambda captures its own copy of the option, so the hook stays valid after this turn
        // of the loop ends.
        host.meshOptions.on_queryMapMeshMultiblockOption = [option] { return option; };
        // The cached options are reset after the hook is replaced, so that this row's answer is
        // read rather than one kept from the row before.
        qorOptionCache::resetAll();
        EXPECT_EQ(qorMultiblockDecomposeMappedFaces(2, 0, nullptr), 0);
        EXPECT_EQ(qorRunState::isMultiblockComplete(), c.accepted);
    }
}

TEST_F(DecompositionDriver, HostPatchPreparationActsOnlyInHostPatchMode)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    IMeshFace* faces[1] = {face};
    // The mode is a shared setting, so the test sets it explicitly for each case and puts it back
    // to 0 at the end. The call answers 0 with the mode off, with it on for a plain square, and
    // with it on for an empty list.
    qorRunState::setHostPatchMode(0);
    EXPECT_EQ(prepareHostPatchFaces(1, faces), 0);
    qorRunState::setHostPatchMode(1);
    EXPECT_EQ(prepareHostPatchFaces(1, faces), 0);
    EXPECT_EQ(prepareHostPatchFaces(0, nullptr), 0);
    qorRunState::setHostPatchMode(0);
}

}  // namespace
