// A cancel from another host thread while a long face run is busy: the
// 10 x 10 plate with a 2 x 2 square hole at element size 0.004 (several
// minutes of work; the loop joining alone takes minutes) is aborted through
// qorAbort from a second thread at a few moments of the run.  The run
// answers 27 within a second of the request (with a margin for a loaded
// machine), keeps no mesh, and the same session then meshes the plate at a
// sound size as it did before.
#include <chrono>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorDriverFrames.h"

namespace {

using qorhost::FlatRun;
using qorhost::FlatRunResult;
using qorhost::ReferenceGeometry;
using qorhost::ReferenceMeshOptions;
using LongRunClock = std::chrono::steady_clock;

// Time from the request to the run's answer allowed on a loaded test
// machine: on an idle one the run answers within about a tenth of a second
// (the release of what it built included); with every core busy several
// times over, up to about 0.9 s were seen.
constexpr double kMostSecondsAfterAbort = 1.5;
constexpr double kLongRunSize = 0.004;
constexpr double kSoundSize = 0.4;

// 10 x 10 plate with a 2 x 2 square hole in its middle.
ReferenceGeometry plateWithSmallSquareHole()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(10, 0, 0), c = g.addVertex(10, 10, 0),
              d = g.addVertex(0, 10, 0);
    const int ab = g.addLine(a, b, 5), bc = g.addLine(b, c, 5), cd = g.addLine(c, d, 5), da = g.addLine(d, a, 5);
    const int e = g.addVertex(4, 4, 0), f = g.addVertex(6, 4, 0), h = g.addVertex(6, 6, 0),
              k = g.addVertex(4, 6, 0);
    const int ef = g.addLine(e, f, 2), fh = g.addLine(f, h, 2), hk = g.addLine(h, k, 2), ke = g.addLine(k, e, 2);
    // The hole's loop runs clockwise: its edges backwards.
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}, {{ke, -1}, {hk, -1}, {fh, -1}, {ef, -1}}});
    return g;
}

struct LongRunCase {
    const char* name;
    int shape;          // 3 triangles, 4 quadrilaterals
    int mesherOption;   // the host's 2-D mesher option
    int optionFlags;    // the host's option flags
    double abortAfter;  // seconds into the run
};

void PrintTo(const LongRunCase& zCase, std::ostream* pzOut)
{
    *pzOut << zCase.name;
}

ReferenceMeshOptions longRunOptions(const LongRunCase& zCase, double size)
{
    ReferenceMeshOptions zOptions;
    zOptions.elementShape = zCase.shape;
    zOptions.mesherOption = zCase.mesherOption;
    zOptions.optionFlags = zCase.optionFlags;
    zOptions.defaultFaceSize = size;
    zOptions.faceElementType = zCase.shape;
    return zOptions;
}

class DriverAbortLongRun : public ::testing::TestWithParam<LongRunCase> {
protected:
    void TearDown() override { qorEnd(); }
};

TEST_P(DriverAbortLongRun, AnswersWithinASecondAndTheSessionMeshesOn)
{
    const LongRunCase& zCase = GetParam();
    FlatRun zPlate(plateWithSmallSquareHole(), longRunOptions(zCase, kSoundSize));
    ASSERT_EQ(zPlate.init(), 0);
    const FlatRunResult zSound = zPlate.run(FlatRun::Kind::Faces);
    ASSERT_EQ(zSound.code, 0);
    ASSERT_FALSE(zSound.empty());
    ASSERT_EQ(qorReleaseMainMeshMemory(), 0);

    longRunOptions(zCase, kLongRunSize).install(zPlate.host());
    const LongRunClock::time_point zStart = LongRunClock::now();
    LongRunClock::time_point zRequested{};
    std::thread zCancel([&] {
        std::this_thread::sleep_until(zStart + std::chrono::duration<double>(zCase.abortAfter));
        zRequested = LongRunClock::now();
        qorAbort();
    });
    const FlatRunResult zAborted = zPlate.run(FlatRun::Kind::Faces);
    const LongRunClock::time_point zAnswered = LongRunClock::now();
    zCancel.join();

    EXPECT_EQ(zAborted.code, 27);
    EXPECT_TRUE(zAborted.empty());
    EXPECT_FALSE(qorRunInProgress());
    const double dAfterAbort = std::chrono::duration<double>(zAnswered - zRequested).count();
    EXPECT_LT(dAfterAbort, kMostSecondsAfterAbort);
    RecordProperty("secondsAfterAbort", std::to_string(dAfterAbort));

    // The session goes on: the plate at the sound size meshes as before.
    longRunOptions(zCase, kSoundSize).install(zPlate.host());
    const FlatRunResult zAgain = zPlate.run(FlatRun::Kind::Faces);
    EXPECT_EQ(zAgain.code, 0);
    EXPECT_TRUE(zAgain.sameMeshAs(zSound));
}

// Without option flags the loops are joined into one before meshing (the
// join of the plate's thousands of boundary nodes alone takes minutes);
// with flag 0x2 the face is triangulated with its hole (refinement of
// millions of triangles); quadrilaterals are paved.
INSTANTIATE_TEST_SUITE_P(Moments, DriverAbortLongRun,
                         ::testing::Values(LongRunCase{"Option0At200ms", 3, 0, 0, 0.2},
                                           LongRunCase{"Option5At200ms", 3, 5, 0, 0.2},
                                           LongRunCase{"Option0At50ms", 3, 0, 0, 0.05},
                                           LongRunCase{"Option5At1s", 3, 5, 0, 1.0},
                                           LongRunCase{"TriangulatedAt200ms", 3, 5, 0x2, 0.2},
                                           LongRunCase{"TriangulatedAt1s", 3, 0, 0x2, 1.0},
                                           LongRunCase{"PavingAt200ms", 4, 1, 0, 0.2},
                                           LongRunCase{"PavingAt1s", 4, 1, 0, 1.0}),
                         [](const ::testing::TestParamInfo<LongRunCase>& zInfo) { return zInfo.param.name; });

}  // namespace
