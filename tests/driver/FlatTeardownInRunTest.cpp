// A host that tears the library down from inside a run (a cancel handler
// calling qorEnd, a callback restarting it with qorInit, a release of the
// mesh memory): each request is refused with 320 and changes nothing; the
// run completes with the mesh a run left alone gives, and the library
// stays usable afterwards.
#include <atomic>
#include <cstring>
#include <mutex>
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

constexpr int kRefusedDuringARun = 320;
constexpr int kTeardownFaceNotFound = 19;
// An id no face of the model has: its request reports a fatal error on it
// before the other faces are meshed.
constexpr int kUnknownFaceId = 999;

enum class Teardown { End, Init, Release, DestroyDriver, CreateDriver };

struct TeardownCase {
    const char* name;
    Teardown what;
    const char* callback;  // the host operation during which it is asked
    int atCall;            // at its n-th call in the run (1 = first)
    bool unknownFace;      // the request also names an unknown face id
};

void PrintTo(const TeardownCase& zCase, std::ostream* pzOut)
{
    *pzOut << zCase.name;
}

class FlatTeardownInRun : public ::testing::TestWithParam<TeardownCase> {
protected:
    void TearDown() override { qorEnd(); }
};

// The faces a request names: the model's, and the unknown id when asked.
std::vector<int> requestOf(FlatRun& zRun, bool bUnknownFace)
{
    std::vector<int> aiIds = zRun.faceIds();
    if (bUnknownFace)
        aiIds.push_back(kUnknownFaceId);
    return aiIds;
}

// The code and mesh of the request on a fresh driver, nobody interfering.
FlatRunResult undisturbedRun(bool bUnknownFace)
{
    FlatRun zPlate;
    EXPECT_EQ(zPlate.init(), 0);
    std::vector<int> aiIds = requestOf(zPlate, bUnknownFace);
    const int iCode = qorMeshFaces(static_cast<int>(aiIds.size()), aiIds.data());
    FlatRunResult zResult = zPlate.read(RunKind::Faces, iCode);
    qorEnd();
    return zResult;
}

TEST_P(FlatTeardownInRun, IsRefusedAndTheRunCompletes)
{
    const TeardownCase& zCase = GetParam();
    const FlatRunResult zExpected = undisturbedRun(zCase.unknownFace);
    ASSERT_FALSE(zExpected.empty());
    ASSERT_EQ(zExpected.code, zCase.unknownFace ? kTeardownFaceNotFound : 0);

    FlatRun zPlate;
    ASSERT_EQ(zPlate.init(), 0);
    TYX::CaeQor::MeshDriverQOR* const pzDriver = GetMeshDriver();
    ASSERT_NE(pzDriver, nullptr);

    // Faces are loaded on several threads: the callback may come from any.
    std::mutex zMutex;
    int iCalls = 0;
    std::vector<int> aiAnswers;
    std::vector<TYX::CaeQor::MeshDriverQOR*> azDriversSeen;
    TYX::CaeQor::MeshGeomSupportServices zOtherServices = zPlate.host().services();
    qorhost::CallLog::setCallObserver([&](const char* psOperation) {
        if (std::strcmp(psOperation, zCase.callback) != 0)
            return;
        {
            const std::lock_guard<std::mutex> zLock(zMutex);
            if (++iCalls != zCase.atCall)
                return;
        }
        int iAnswer = 0;
        switch (zCase.what) {
            case Teardown::End:
                iAnswer = qorEnd();
                break;
            case Teardown::Init:
                iAnswer = zPlate.init();
                break;
            case Teardown::Release:
                iAnswer = qorReleaseMainMeshMemory();
                break;
            case Teardown::DestroyDriver:
                DestroyMeshDriver();
                iAnswer = GetMeshDriver() == pzDriver ? kRefusedDuringARun : 0;
                break;
            case Teardown::CreateDriver:
                // Refused, the entry answers the driver there is.
                iAnswer = CreateMeshDriver(&zOtherServices) == pzDriver ? kRefusedDuringARun : 0;
                break;
        }
        const std::lock_guard<std::mutex> zLock(zMutex);
        aiAnswers.push_back(iAnswer);
        azDriversSeen.push_back(GetMeshDriver());
    });
    std::vector<int> aiIds = requestOf(zPlate, zCase.unknownFace);
    const int iCode = qorMeshFaces(static_cast<int>(aiIds.size()), aiIds.data());
    qorhost::CallLog::setCallObserver(nullptr);

    ASSERT_GE(iCalls, zCase.atCall) << zCase.callback << " was not called often enough";
    ASSERT_EQ(aiAnswers.size(), 1u);
    EXPECT_EQ(aiAnswers[0], kRefusedDuringARun);
    EXPECT_EQ(azDriversSeen[0], pzDriver);
    EXPECT_EQ(GetMeshDriver(), pzDriver);

    const FlatRunResult zRun = zPlate.read(RunKind::Faces, iCode);
    EXPECT_EQ(zRun.code, zExpected.code);
    EXPECT_TRUE(zRun.sameMeshAs(zExpected))
        << zRun.nodeIds.size() << " nodes and " << zRun.elementIds.size() << " elements, expected "
        << zExpected.nodeIds.size() << " and " << zExpected.elementIds.size();

    // Outside the run each request does its work again.
    EXPECT_EQ(qorReleaseMainMeshMemory(), 0);
    EXPECT_EQ(qorQueryNumNodes(), 0);
    EXPECT_EQ(qorEnd(), 0);
    EXPECT_EQ(GetMeshDriver(), nullptr);
    ASSERT_EQ(zPlate.init(), 0);
    EXPECT_TRUE(zPlate.run(RunKind::Faces).sameMeshAs(undisturbedRun(false)));
}

std::string caseNameFlatTeardownInRun(const ::testing::TestParamInfo<TeardownCase>& zInfo)
{
    return zInfo.param.name;
}

// The host operations: a geometry query (a vertex's coordinates, read while
// the faces load), the abort poll, the progress report, and the fatal
// report on the unknown face (made before the other faces are meshed).
INSTANTIATE_TEST_SUITE_P(
    Callbacks, FlatTeardownInRun,
    ::testing::Values(TeardownCase{"EndInGeometryQuery", Teardown::End, "queryCoordinates", 2, false},
                      TeardownCase{"EndInAbortPoll", Teardown::End, "isAbortRequested", 3, false},
                      TeardownCase{"EndInProgressReport", Teardown::End, "reportProgress", 2, false},
                      TeardownCase{"EndInFatalReport", Teardown::End, "reportFatalError", 1, true},
                      TeardownCase{"InitInGeometryQuery", Teardown::Init, "queryCoordinates", 2, false},
                      TeardownCase{"InitInAbortPoll", Teardown::Init, "isAbortRequested", 3, false},
                      TeardownCase{"InitInFatalReport", Teardown::Init, "reportFatalError", 1, true},
                      TeardownCase{"ReleaseInGeometryQuery", Teardown::Release, "queryCoordinates", 2, false},
                      TeardownCase{"ReleaseInAbortPoll", Teardown::Release, "isAbortRequested", 3, false},
                      TeardownCase{"ReleaseInFatalReport", Teardown::Release, "reportFatalError", 1, true},
                      TeardownCase{"DestroyDriverInAbortPoll", Teardown::DestroyDriver, "isAbortRequested", 3, false},
                      TeardownCase{"CreateDriverInAbortPoll", Teardown::CreateDriver, "isAbortRequested", 3, false}),
    caseNameFlatTeardownInRun);

}  // namespace
