// A host releases the mesh memory between runs: the driver meshes again
// afterwards and gives the first run's mesh, for edge runs and face runs,
// through the flat interface and the class interface.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

using qorhost::FlatRun;
using qorhost::FlatRunResult;
using RunKind = FlatRun::Kind;

struct ReleaseCase {
    const char* name;
    RunKind first;   // the run before the release
    RunKind second;  // the run after it
    bool classInterface;
};

void PrintTo(const ReleaseCase& zCase, std::ostream* pzOut)
{
    *pzOut << zCase.name;
}

class DriverRelease : public ::testing::TestWithParam<ReleaseCase> {
protected:
    void TearDown() override { qorEnd(); }
};

// The mesh a run of `kind` gives on a fresh driver.
FlatRunResult freshRun(RunKind eKind)
{
    FlatRun zPlate;
    EXPECT_EQ(zPlate.init(), 0);
    FlatRunResult zResult = zPlate.run(eKind);
    qorEnd();
    return zResult;
}

TEST_P(DriverRelease, MeshingAgainAfterAReleaseGivesTheFreshRunsMesh)
{
    const ReleaseCase& zCase = GetParam();
    const FlatRunResult zExpected = freshRun(zCase.second);
    ASSERT_EQ(zExpected.code, 0);
    ASSERT_FALSE(zExpected.empty());

    FlatRun zPlate;
    ASSERT_EQ(zPlate.init(), 0);
    const FlatRunResult zFirst = zPlate.run(zCase.first);
    ASSERT_EQ(zFirst.code, 0);
    ASSERT_FALSE(zFirst.empty());

    // Twice: a second release finds nothing to release and changes nothing.
    for (int iRelease = 0; iRelease < 2; ++iRelease) {
        if (zCase.classInterface)
            GetMeshDriver()->ReleaseMainMeshMemory();
        else
            EXPECT_EQ(qorReleaseMainMeshMemory(), 0);
        EXPECT_TRUE(zPlate.read(RunKind::Faces).empty());
        EXPECT_EQ(qorQueryNumNodes(), 0);
    }

    const FlatRunResult zAgain = zPlate.run(zCase.second);
    EXPECT_EQ(zAgain.code, 0);
    EXPECT_TRUE(zAgain.sameMeshAs(zExpected)) << zAgain.nodeIds.size() << " nodes and " << zAgain.elementIds.size()
                                              << " elements, expected " << zExpected.nodeIds.size() << " and "
                                              << zExpected.elementIds.size();

    // And once more after a further release.
    EXPECT_EQ(qorReleaseMainMeshMemory(), 0);
    EXPECT_TRUE(zPlate.run(zCase.second).sameMeshAs(zExpected));
}

// A host that asks for the release from a callback of a run: the run's
// mesh is not pulled from under it, and the refusal answers 320.
TEST(DriverReleaseDuringARun, IsRefused)
{
    const FlatRunResult zExpected = freshRun(RunKind::Faces);
    ASSERT_EQ(zExpected.code, 0);
    FlatRun zPlate;
    ASSERT_EQ(zPlate.init(), 0);
    int iCalls = 0;
    const FlatRunResult zRun = zPlate.run(RunKind::Faces, [&](const char*) {
        if (++iCalls % 50 == 0) {
            EXPECT_EQ(qorReleaseMainMeshMemory(), 320);
        }
    });
    EXPECT_GT(iCalls, 100);
    EXPECT_EQ(zRun.code, 0);
    EXPECT_TRUE(zRun.sameMeshAs(zExpected));
    qorEnd();
}

// Resident memory of the process, in bytes.
long long residentBytes()
{
    long long iPages = 0, iResident = 0;
    if (std::FILE* pzFile = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(pzFile, "%lld %lld", &iPages, &iResident) != 2)
            iResident = 0;
        std::fclose(pzFile);
    }
    return iResident * sysconf(_SC_PAGESIZE);
}

// The release gives the mesh's memory back to the system, not only to the
// heap, and so does qorEnd: 150 separate squares meshed in one run (some
// 40 000 triangles, the meshers' scratch spread through the heap between
// what lives on).
TEST(DriverReleaseMemory, TheMeshsMemoryGoesBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator keeps freed memory for its own checks";
#endif
    qorhost::ReferenceMeshOptions zOptions = FlatRun::plateOptions();
    zOptions.defaultFaceSize = 1.0 / 25;
    FlatRun zSquares(qorhost::ReferenceGeometry::separateUnitSquares(150, 25), zOptions);
    // The reference host records every call it gets: not the library's
    // memory.
    const auto forgetHostCalls = [&] {
        qorhost::ReferenceHost& zHost = zSquares.host();
        for (qorhost::CallLog* pzLog : std::initializer_list<qorhost::CallLog*>{
                 &zHost.vertex, &zHost.edge, &zHost.face, &zHost.meshVertex, &zHost.meshEdge, &zHost.meshFace,
                 &zHost.debug, &zHost.meshOptions, &zHost.errorHandler})
            pzLog->clearCalls();
    };
    ASSERT_EQ(zSquares.init(), 0);
    const long long iBefore = residentBytes();
    for (int iRound = 0; iRound < 2; ++iRound) {
        SCOPED_TRACE(iRound == 0 ? "release" : "qorEnd");
        ASSERT_EQ(qorMeshFaces(static_cast<int>(zSquares.faceIds().size()), zSquares.faceIds().data()), 0);
        EXPECT_GT(qorQueryNumFaceElements(zSquares.faceIds().back()), 100);
        const long long iGrowth = residentBytes() - iBefore;
        ASSERT_GT(iGrowth, 16ll << 20);
        forgetHostCalls();
        if (iRound == 0)
            EXPECT_EQ(qorReleaseMainMeshMemory(), 0);
        else
            EXPECT_EQ(qorEnd(), 0);
        EXPECT_LT(residentBytes() - iBefore, iGrowth / 5)
            << (residentBytes() >> 20) << " MB resident, " << (iBefore >> 20) << " MB before the mesh, "
            << ((iBefore + iGrowth) >> 20) << " MB with it";
    }
}

std::string caseNameDriverRelease(const ::testing::TestParamInfo<ReleaseCase>& zInfo)
{
    return zInfo.param.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, DriverRelease,
                         ::testing::Values(ReleaseCase{"FacesThenFaces", RunKind::Faces, RunKind::Faces, false},
                                           ReleaseCase{"EdgesThenEdges", RunKind::Edges, RunKind::Edges, false},
                                           ReleaseCase{"EdgesThenFaces", RunKind::Edges, RunKind::Faces, false},
                                           ReleaseCase{"FacesThenEdges", RunKind::Faces, RunKind::Edges, false},
                                           ReleaseCase{"FacesThenFacesThroughTheClass", RunKind::Faces,
                                                       RunKind::Faces, true}),
                         caseNameDriverRelease);

}  // namespace
