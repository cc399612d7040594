// The meshing frames: how each family turns results and exceptions into the
// code the host receives, and the driver's meshing operations over the
// subsystems of this build.
#include <climits>
#include <cstdlib>
#include <functional>
#include <list>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CFeWorkSpace.h"
#include "ReferenceHost.h"
#include "ScriptedPxbToolkit.h"
#include "qor/qor.h"
#include "qorDriverFrames.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSweepErrorTypes.h"

using namespace TYX::CaeQor;

namespace {

enum class Thrown { None, Error27, Int, Sweep, General28, BadAlloc, Other };

struct FrameCase {
    const char* psName;
    int iWorkResult;  // what the work returns when it does not throw
    Thrown eThrown;
    int iStandard;    // expected code of each frame family
    int iWithInt;
    int iWithSweep;
};

// The work returns or throws; an int or sweep value thrown is 209.
const FrameCase kFrameCases[] = {
    {"success", 0, Thrown::None, 0, 0, 0},
    {"code 5", 5, Thrown::None, 5, 5, 5},
    {"Error 27", 0, Thrown::Error27, 27, 27, 27},
    {"int", 0, Thrown::Int, 1, 209, 1},
    {"sweep enumeration", 0, Thrown::Sweep, 1, 1, 209},
    {"general 28", 0, Thrown::General28, 28, 28, 28},
    {"bad_alloc", 0, Thrown::BadAlloc, 28, 28, 28},
    {"anything else", 0, Thrown::Other, 1, 1, 1},
};

int runWork(const FrameCase& zCase)
{
    switch (zCase.eThrown) {
    case Thrown::None:
        return zCase.iWorkResult;
    case Thrown::Error27:
        throw Error(27);
    case Thrown::Int:
        throw 209;
    case Thrown::Sweep:
        throw QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
    case Thrown::General28:
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    case Thrown::BadAlloc:
        throw std::bad_alloc();
    case Thrown::Other:
        throw std::runtime_error("other");
    }
    return -1;
}

class DriverFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        m_pzDriver = CreateMeshDriver(&m_zServices);
        ASSERT_NE(m_pzDriver, nullptr);
    }
    void TearDown() override { DestroyMeshDriver(); }

    qorhost::ReferenceHost m_zHost;
    MeshGeomSupportServices m_zServices;
    MeshDriverQOR* m_pzDriver = nullptr;
};

TEST_F(DriverFrames, EveryFrameFamilyMapsResultsAndExceptions)
{
    const unsigned auFamilies[] = {QOR_FRAME_ERROR_ONLY, QOR_FRAME_INT, QOR_FRAME_SWEEP};
    for (const FrameCase& zCase : kFrameCases) {
        const int aiExpected[] = {zCase.iStandard, zCase.iWithInt, zCase.iWithSweep};
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(std::string(zCase.psName) + " in family " + std::to_string(f));
            CFeWorkSpace::getInstance();
            EXPECT_EQ(qorRunStandardFrame(auFamilies[f], [&] { return runWork(zCase); }), aiExpected[f]);
            // Only the abort code releases the mesh database.
            EXPECT_EQ(CFeWorkSpace::hasInstance(), zCase.eThrown != Thrown::Error27);
        }
    }
}

TEST_F(DriverFrames, TimingReportOnSuccessScratchReleaseUnlessKeptOrThrown)
{
    struct StepCase {
        const char* psName;
        int iResult;
        bool bThrows;
        bool bKeepScratch;
        int iTimingQuestions;
        int iScratchQuestions;
    };
    const StepCase kCases[] = {
        {"success", 0, false, false, 1, 1},
        {"failure code", 5, false, false, 0, 1},
        {"success, scratch kept", 0, false, true, 1, 0},
        {"work throws", 0, true, false, 0, 0},
    };
    for (const StepCase& zCase : kCases) {
        SCOPED_TRACE(zCase.psName);
        m_zHost.debug.clearCalls();
        const bool bKeep = zCase.bKeepScratch;
        const int iCode = qorRunStandardFrame(
            QOR_FRAME_ERROR_ONLY,
            [&] {
                if (zCase.bThrows)
                    throw Error(88);
                return zCase.iResult;
            },
            &bKeep);
        EXPECT_EQ(iCode, zCase.bThrows ? 88 : zCase.iResult);
        EXPECT_EQ(m_zHost.debug.calls("queryReportTiming"), zCase.iTimingQuestions);
        EXPECT_EQ(m_zHost.debug.calls("keepNodeScratchData"), zCase.iScratchQuestions);
    }
}

// Every meshing operation of the driver reaches a subsystem that is not in
// this build and answers "Mesher Not Implemented", never success.
TEST_F(DriverFrames, MeshingOperationsAnswerNotImplemented)
{
    int aiIds[4] = {1, 2, 3, 4};
    double adXYZ[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    std::vector<QOR_TzEdgeSection> zSections(1);
    unsigned auIds[4] = {1, 2, 3, 4};
    const double dOne = 1.0;
    const std::list<qorBoundingVolumeData> zNoBoundingVolumes;
    MeshDriverQOR* d = m_pzDriver;

    struct Op {
        const char* psName;
        std::function<int()> zCall;
        int iExpected;
    };
    // The adaptive remesh is built: without a volume it is 88; the repair
    // sweep is built: a source that is its own target is 190.
    const Op kOps[] = {
        {"adaptiveTetRemesh", [&] { return d->adaptiveTetRemesh(1, aiIds); }, 88},
        {"HexSweepMeshRepairVolume", [&] { return d->HexSweepMeshRepairVolume(1, 1, aiIds, 1, aiIds, aiIds, nullptr); },
         190},
    };
    for (const Op& zOp : kOps) {
        SCOPED_TRACE(zOp.psName);
        int iCode = -1;
        ASSERT_NO_THROW(iCode = zOp.zCall());
        EXPECT_EQ(iCode, zOp.iExpected);
    }
    // The hex sweep is built: a source that is its own target is 190.
    int iSweep = -1;
    ASSERT_NO_THROW(iSweep = d->HexSweepMesh(1, aiIds, 1, aiIds, 1, aiIds));
    EXPECT_EQ(iSweep, 190);
    // The hex-dominant request is built: without the outside library (and
    // here without a volume) it is 88.
    ASSERT_NO_THROW(iSweep = d->HexMeshVarkol(1, aiIds));
    EXPECT_EQ(iSweep, 88);
    // The mapped and dependent-face entries are built: a face the host does
    // not know is 19, a dependent face without a record 1.  The AM run is
    // built: the host's empty build description (no powder size) is invalid input.
    int iCode = -1;
    ASSERT_NO_THROW(iCode = d->generateAmSupportMeshes());
    EXPECT_EQ(iCode, 302);
    ASSERT_NO_THROW(iCode = d->mapMeshFaces(1, aiIds));
    EXPECT_EQ(iCode, 19);
    ASSERT_NO_THROW(iCode = d->meshDependentFace(nullptr));
    EXPECT_EQ(iCode, 1);
    // The medial-object file entry and the face queries are built: a file
    // that is not there and an id that names no face answer 1.
    EXPECT_EQ(d->generateMedialObjectFromOrphanDelaunayMesh("none.txt"), 1);
    EXPECT_EQ(d->computeFaceAxis(1, adXYZ, adXYZ, nullptr), 1);
    EXPECT_EQ(d->computeFaceCrashDirection(1, adXYZ, adXYZ), 1);
    // The remesher loads its toolkit first: without one it answers 282.
    qorhost::ScriptedPxbLibraryLoader zFailingLoader;
    zFailingLoader.loadResult = 1;
    m_zServices.pzPxbLibraryLoader = &zFailingLoader;
    EXPECT_EQ(d->remeshSurfaceMesh(dOne, dOne, dOne, dOne, false, dOne, dOne, 4, auIds, adXYZ, 0, nullptr, 0, nullptr,
                                   0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr),
              282);
    EXPECT_EQ(zFailingLoader.loadCalls, 1);
    m_zServices.pzPxbLibraryLoader = nullptr;
    // The edge and face entries are built: ids that name no edge mesh
    // nothing, an id that names no face answers "Face not found", and the
    // single-edge entries answer "Edge not found".  Meshing from facets
    // passes over ids that name no face: nothing to mesh; a remesh of faces
    // none of which is meshed does nothing.
    const std::pair<Op, int> kEdgeOps[] = {
        {{"meshFaces", [&] { return d->meshFaces(1, aiIds); }}, 19},
        {{"meshFacesFromFacets", [&] { return d->meshFacesFromFacets(1, aiIds); }}, 0},
        {{"remeshFaces", [&] { return d->remeshFaces(1, aiIds); }}, 0},
        // An adaptive remesh finds no meshed face to remesh.
        {{"adaptiveRemesh", [&] { return d->adaptiveRemesh(1, aiIds); }}, 229},
        {{"meshEdges", [&] { return d->meshEdges(1, aiIds); }}, 0},
        {{"meshFaceEdges", [&] { return d->meshFaceEdges(1, aiIds); }}, 0},
        {{"meshEdgeDensity", [&] { return d->meshEdgeDensity(1, nullptr); }}, 18},
        {{"meshEdgeSections", [&] { return d->meshEdgeSections(1, zSections); }}, 18},
    };
    for (const auto& [zOp, iExpected] : kEdgeOps) {
        SCOPED_TRACE(zOp.psName);
        int iCode = -1;
        ASSERT_NO_THROW(iCode = zOp.zCall());
        EXPECT_EQ(iCode, iExpected);
    }
    // The geodesic test is built: its source and target nodes (212, 220,
    // 294) are beyond a surface of four nodes, a failure without a search.
    EXPECT_EQ(d->runGeodesicTest(4, 0, adXYZ, aiIds), 1);
    EXPECT_FALSE(d->isFaceMapMeshable(1, adXYZ, 0, 0.1));
    // Shell-to-solid is built: a triangle label beyond the nodes fails the
    // request before any run.
    int aiTriangle[3] = {1, 2, 4};
    int aiShellResults[5] = {};
    EXPECT_EQ(d->shellToSolid(1.0, 1.0, 1.0, false, false, false, 4, adXYZ, nullptr, 1, aiTriangle, 0, nullptr, 0,
                              nullptr, nullptr, nullptr, zNoBoundingVolumes, &aiShellResults[0], &aiShellResults[1],
                              &aiShellResults[2], &aiShellResults[3], &aiShellResults[4]),
              1);
    // Tetrahedral meshing is built: a volume the host gives no faces is not
    // meshed ("Failed to volume mesh"), and the quality of an empty mesh is
    // evaluated with 0.
    EXPECT_EQ(d->tetMesh(1, aiIds), 88);
    EXPECT_EQ(d->evaluateQualityOfTheMesh(0, 0, adXYZ, aiIds), 0);
    // The quality statistics are built: an empty mesh is evaluated with 0.
    EXPECT_EQ(d->evaluateUnvSurfaceMeshQuality(0, 0, adXYZ, aiIds, 0.5), 0);
    // Edge meshing is built: ids the host has no entity for mesh nothing,
    // and the one-edge entries answer 18 "Edge not found".
    EXPECT_EQ(d->meshEdges(1, aiIds), 0);
    EXPECT_EQ(d->meshFaceEdges(1, aiIds), 0);
    EXPECT_EQ(d->meshEdgeDensity(1, nullptr), 18);
    EXPECT_EQ(d->meshEdgeSections(1, zSections), 18);
}

TEST_F(DriverFrames, QualityEvaluationRefusesElementsOfUnknownNodes)
{
    double adXYZ[6] = {0, 0, 0, 1, 0, 0};
    int aiElement[4] = {1, 2, 7, 1};
    EXPECT_EQ(m_pzDriver->evaluateUnvSurfaceMeshQuality(2, 1, adXYZ, aiElement, 0.5), 15);
    EXPECT_EQ(m_pzDriver->evaluateQualityOfTheMesh(2, 1, adXYZ, aiElement), 15);
}

TEST_F(DriverFrames, LocalPatchRemeshNormalisesItsCopyOfTheHoleData)
{
    struct HoleCase {
        bool bNull;
        QOR_TzLocalMappedHoleData zIn;
        QOR_TzLocalMappedHoleData zStored;
    };
    const HoleCase kCases[] = {
        {true, {0, 0, 0.0}, {0, 0, 0.0}},
        {false, {-3, 5, 0.0}, {0, 5, 0.0}},
        {false, {-3, 5, 7.0}, {0, 5, 7.0}},
        {false, {-3, 0, 0.0}, {-3, 0, 0.0}},
        {false, {-3, 0, 1e-3}, {0, 0, 1e-3}},
        {false, {-3, 0, 1e-8}, {-3, 0, 1e-8}},
        {false, {4, 5, 1.0}, {4, 5, 1.0}},
    };
    int aiFaces[1] = {1};
    for (const HoleCase& zCase : kCases) {
        QOR_TzLocalMappedHoleData zIn = zCase.zIn;
        qorRunState::setLocalPatchRemeshTarget({99, 99, 99.0});
        // The host has no face 1: nothing to remesh.
        EXPECT_EQ(m_pzDriver->localPatchRemesh(1, aiFaces, zCase.bNull ? nullptr : &zIn), 222);
        QOR_TzLocalMappedHoleData zStored = {0, 0, 0.0};
        qorRunState::getLocalPatchRemeshTarget(zStored);
        EXPECT_EQ(zStored.iFirstCount, zCase.zStored.iFirstCount);
        EXPECT_EQ(zStored.iSecondCount, zCase.zStored.iSecondCount);
        EXPECT_EQ(zStored.dSize, zCase.zStored.dSize);
        // The host's record is never changed.
        EXPECT_EQ(zIn.iFirstCount, zCase.zIn.iFirstCount);
    }
}

TEST_F(DriverFrames, VoxelizeWithoutSupportReturns1AndKeepsMember18)
{
    IVoxelizerSupport* pzBefore = m_zServices.pzVoxelizerSupport;
    EXPECT_EQ(m_pzDriver->Voxelize(nullptr, nullptr), 1);
    EXPECT_EQ(m_zServices.pzVoxelizerSupport, pzBefore);

    // Without a mesh to fill the run fails.
    qorhost::HostVoxelizerSupport zOther;
    EXPECT_EQ(m_pzDriver->Voxelize(&zOther, nullptr), 1);
    EXPECT_EQ(m_zServices.pzVoxelizerSupport, &zOther);
}

TEST_F(DriverFrames, QuadraticNodeLoopsAreRefusedWithUnsupportedElementType)
{
    const std::filesystem::path zDir = qortest::freshTempDir();
    setenv("QOR_REPORT", zDir.string().c_str(), 1);
    m_zHost.debug.modelName = "loops";
    int aiIds[3] = {1, 2, 3};
    int aiPerLoop[1] = {3};
    double adXYZ[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    EXPECT_EQ(m_pzDriver->meshLoops(7, 1, aiPerLoop, aiIds, adXYZ, 10, 0.5, 3, 2, 4), 4);
    EXPECT_EQ(qorMeshLoops(7, 1, aiPerLoop, aiIds, adXYZ, 10, 0.5, 3, 2), 4);

    const char* psChannel = qorLogFileName(1);
    ASSERT_NE(psChannel, nullptr);
    EXPECT_NE(qortest::readWholeFile(psChannel)
                  .find("MeshDriverQOR::meshLoops -- Parabolic element order is not implemented yet\n"),
              std::string::npos);
}

TEST_F(DriverFrames, AnAbortDuringMeshingReturns27AndEmptiesTheDatabase)
{
    CFeWorkSpace::getInstance();
    EXPECT_EQ(qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&]() -> int {
                  m_pzDriver->abort();
                  return 0;
              }),
              27);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
}

TEST_F(DriverFrames, QueriesOfUnknownEntitiesAnswerNothing)
{
    int iNode = 5;
    double adXYZ[3] = {7.0, 7.0, 7.0};
    int iHardPoint = 9;
    EXPECT_EQ(m_pzDriver->queryNumFaceNodes(1), 0);
    EXPECT_EQ(m_pzDriver->getNextNode(&iNode, adXYZ, &iHardPoint), 1);
    EXPECT_EQ(m_pzDriver->getNextElement(&iNode, &iNode, &iNode), 1);
    EXPECT_EQ(m_pzDriver->getNextNode(), nullptr);
    EXPECT_EQ(m_pzDriver->getVolElemSizeReductionFactor(1), 1.0);
    // No conversion ran: the mesher has no converter to ask.
    EXPECT_EQ(m_pzDriver->queryNumShellToSolidTetElements(), -1);
    EXPECT_EQ(m_pzDriver->queryNumShellToSolidFailedNodes(), 0);
    EXPECT_EQ(m_pzDriver->queryNumFaceFailedElements(1), 0);
    int aiIds[1] = {3};
    m_pzDriver->queryNodes(1, aiIds, adXYZ);
    EXPECT_EQ(adXYZ[0], 7.0);  // an id without a node leaves its triple
    EXPECT_EQ(m_pzDriver->queryBoundaryLayerWarningType(), 0);
    EXPECT_EQ(m_pzDriver->queryAmSupports_onError_numSurfaceElements(), 0);
}

TEST_F(DriverFrames, FaceNarrowRegionClearsItsOutputsFirst)
{
    bool bFound = true;
    int iCount = 5;
    int iData = 5;
    // The host has no face 1; a read without its arrays answers 1.
    EXPECT_EQ(m_pzDriver->queryFaceNarrowRegion(1, 0.1, 0.2, &bFound, &iCount, nullptr, nullptr), 1);
    EXPECT_FALSE(bFound);
    EXPECT_EQ(iCount, 0);
    EXPECT_EQ(m_pzDriver->queryFaceNarrowRegionPointData(1, &iData, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(iData, 0);
}

TEST_F(DriverFrames, PartitionQueriesBeforeAnyRunAnswerAnEmptyPartition)
{
    int iFirst = 4;
    int iSecond = 4;
    // The first query creates an empty partitioner: no edges, no faces.
    EXPECT_NO_THROW(m_pzDriver->QueryPartitionFreeEdges(iFirst, iSecond));
    EXPECT_EQ(iFirst, 0);
    EXPECT_EQ(iSecond, 0);
    EXPECT_NO_THROW(qorQueryPartitionFreeEdges(&iFirst, &iSecond));
    EXPECT_EQ(qorQueryNumberOfVirtualFaces(0), 0);
    EXPECT_EQ(qorQueryNumberOfVirtualVolumes(), 1);
    // Before any remesh run the remesher has no output.
    EXPECT_EQ(qorQueryRemesherNumOutputNodes(), 0u);
    EXPECT_EQ(qorCleanupMeshPartitioning(), 0);
    EXPECT_EQ(qorCleanupMeshPartitioning(), 0);
}

}  // namespace
