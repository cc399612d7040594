// A host that aborts at any one of its callbacks: a face run and an edge
// run of a plate with a hole, served through the callback tables as a C
// host serves them, with qorAbort called from the k-th callback of the run
// for every k the clean run reaches (and the abort poll answered yes at
// each of its polls).  Every aborted run answers 27, leaves no mesh, and
// the same driver then meshes the clean run's mesh again.  The positions
// are spread over a few test cases (each its own process) to keep every one
// short; under AddressSanitizer the sweep also shows that nothing reads
// memory the abort released.
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

using qorhost::FlatRun;
using qorhost::FlatRunResult;

using RunKind = FlatRun::Kind;

// The clean run: its mesh and the number of callbacks (and of abort polls)
// it makes.
struct CleanRun {
    FlatRunResult result;
    int callbacks = 0;
    int polls = 0;
};

CleanRun cleanRun(RunKind eKind)
{
    FlatRun zPlate;
    EXPECT_EQ(zPlate.init(), 0);
    CleanRun zClean;
    zClean.result = zPlate.run(eKind, [&](const char* psOperation) {
        ++zClean.callbacks;
        if (std::string(psOperation) == "isAbortRequested")
            ++zClean.polls;
    });
    qorEnd();
    return zClean;
}

// The test cases split the callback positions among themselves.
constexpr int kSlices = 12;

struct SweepCase {
    RunKind kind;
    int slice;
};

void PrintTo(const SweepCase& zCase, std::ostream* pzOut)
{
    *pzOut << (zCase.kind == RunKind::Faces ? "face run" : "edge run") << ", slice " << zCase.slice;
}

std::string caseName(const ::testing::TestParamInfo<SweepCase>& zInfo)
{
    return std::string(zInfo.param.kind == RunKind::Faces ? "FaceRun" : "EdgeRun") + "Slice" +
           std::to_string(zInfo.param.slice);
}

std::vector<SweepCase> allCases()
{
    std::vector<SweepCase> zCases;
    for (RunKind eKind : {RunKind::Faces, RunKind::Edges})
        for (int i = 0; i < kSlices; ++i)
            zCases.push_back({eKind, i});
    return zCases;
}

class DriverAbortSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(DriverAbortSweep, AbortAtEveryCallbackAnswers27AndTheDriverMeshesAgain)
{
    const RunKind eKind = GetParam().kind;
    const CleanRun zClean = cleanRun(eKind);
    ASSERT_EQ(zClean.result.code, 0);
    ASSERT_FALSE(zClean.result.empty());
    ASSERT_GT(zClean.callbacks, 50);

    // Positions slice, slice + kSlices, ... (1-based); QOR_SWEEP_ONLY=k
    // runs position k alone (to look at one position in a debugger).
    int kFirst = 1 + GetParam().slice, kStep = kSlices;
    if (const char* ps = std::getenv("QOR_SWEEP_ONLY")) {
        kFirst = std::atoi(ps);
        kStep = zClean.callbacks + 1;
    }
    for (int k = kFirst; k <= zClean.callbacks; k += kStep) {
        SCOPED_TRACE("abort at callback " + std::to_string(k) + " of " + std::to_string(zClean.callbacks));
        FlatRun zPlate;
        ASSERT_EQ(zPlate.init(), 0);
        int iCalls = 0;
        std::string sAbortedIn;
        std::vector<std::string> zAfter;
        const FlatRunResult zAborted = zPlate.run(eKind, [&](const char* psOperation) {
            ++iCalls;
            if (!sAbortedIn.empty()) {
                zAfter.emplace_back(psOperation);
            } else if (iCalls == k) {
                sAbortedIn = psOperation;
                qorAbort();
            }
        });
        ASSERT_FALSE(sAbortedIn.empty());
        EXPECT_EQ(zAborted.code, 27) << "aborted in " << sAbortedIn;
        EXPECT_TRUE(zAborted.empty()) << "aborted in " << sAbortedIn;
        // The abort unwinds the run: the host is asked nothing more about
        // its geometry (the report channels may still ask for file names).
        for (const std::string& sAfter : zAfter)
            EXPECT_TRUE(sAfter.rfind("query", 0) == 0 && sAfter.find("FileName") != std::string::npos)
                << "aborted in " << sAbortedIn << ", then called " << sAfter;

        const FlatRunResult zAgain = zPlate.run(eKind);
        EXPECT_EQ(zAgain.code, 0) << "aborted in " << sAbortedIn;
        EXPECT_TRUE(zAgain.sameMeshAs(zClean.result)) << "aborted in " << sAbortedIn;
        qorEnd();
        if (HasFatalFailure() || HasNonfatalFailure())
            break;
    }
}

// The host answers its abort poll with yes once, at one poll of the face
// run (the edge run does not poll).
TEST(DriverAbortPolls, AYesAtAnyPollOfAFaceRunAnswers27)
{
    const CleanRun zClean = cleanRun(RunKind::Faces);
    ASSERT_EQ(zClean.result.code, 0);
    ASSERT_GT(zClean.polls, 0);
    for (int j = 1; j <= zClean.polls; ++j) {
        SCOPED_TRACE("abort requested at poll " + std::to_string(j) + " of " + std::to_string(zClean.polls));
        FlatRun zPlate;
        ASSERT_EQ(zPlate.init(), 0);
        int iPolls = 0;
        zPlate.host().debug.on_isAbortRequested = [&] { return ++iPolls == j; };
        const FlatRunResult zAborted = zPlate.run(RunKind::Faces);
        EXPECT_EQ(zAborted.code, 27);
        EXPECT_TRUE(zAborted.empty());
        zPlate.host().debug.on_isAbortRequested = nullptr;
        const FlatRunResult zAgain = zPlate.run(RunKind::Faces);
        EXPECT_EQ(zAgain.code, 0);
        EXPECT_TRUE(zAgain.sameMeshAs(zClean.result));
        qorEnd();
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, DriverAbortSweep, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
