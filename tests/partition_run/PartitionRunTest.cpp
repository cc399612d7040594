// The partition run over reference shells: its report lines, failure codes,
// progress and timing report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AMeshPartitioner.h"
#include "MeshGeometryTestBase.h"
#include "ReferencePartitionSurfaces.h"
#include "ReportCaptureTestBase.h"
#include "qorMeshToolFactory.h"
#include "qor_error.h"

namespace {

using qorhost::ReferencePartitionSurface;

// A run over a valid surface without a poly container registered stops
// before the faces: its code and the progress steps it reports.
constexpr int kCodeWithoutContainer = 264;
// Of the ten percentages listed in ProgressOfTaskThirtyInSteps, a run that returns a nonzero code
// is expected to have reported the first five: 19, 28, 37, 46 and 55.
constexpr int kProgressStepsReached = 5;

// Keep these in the order the run writes them, because expectTimingReport looks for each one from
// the position of the one before. Each text stops at the equals sign, since the measured time
// after it changes from run to run.
const char* const kRunTimingLines[] = {
    " \n\t ### Time in computeDiscreteInvariantCurvature = ",
    " \n\t ### Time in closeOpenFeatureEdgesLocallyStrong = ",
    " \n\t ### Time in markUnwantedScarSeamFeatureEdges = ",
    " \n\t ### Time in pruneNonPhysicalScarFeatureEdge = ",
    " \n\t ### BuildVirtualFacesWithPolycontainer: Initialise PC triangulation = ",
    " \n\t ### BuildVirtualFacesWithPolycontainer: Get groups = ",
    " \n\t ### BuildVirtualFacesWithPolycontainer: Get Tri groups (this is the hold up!) = ",
    " \n\t ### BuildVirtualFacesWithPolycontainer: Retrieve Virtual Edges = ",
    " \n\t ### BuildVirtualFacesWithPolycontainer: Get Loops = ",
    " \n\t ###  Total time : Mesh Partitioning = ",
};

// No poly container is registered here, so even a valid surface ends with kCodeWithoutContainer.
// PartitionWholeRun is the fixture that registers one.
class PartitionRun : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void TearDown() override
    {
        AMeshPartitioner::deleteInstance();
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }

    // Hands a triangle shell to a fresh partitioner: node ids as labels,
    // element ids as triangle labels.
    AMeshPartitioner& load(const ReferencePartitionSurface& surface)
    {
        // Cases in one test call load repeatedly. Without this delete, counts and flags of the
        // previous run would still be in the instance.
        AMeshPartitioner::deleteInstance();
        IqorMeshPartition* pzPartition = AMeshPartitioner::getInstance();
        const std::vector<int> aiTris = surface.triangleIndices();
        pzPartition->setInputMesh(surface.numNodes(), surface.nodeIds.data(), surface.xyz.data(),
                                  surface.numElements(), surface.elementIds.data(), aiTris.data());
        // The mesh goes in through the host interface, but the tests get the concrete class back
        // because they read its m_ members.
        return *AMeshPartitioner::queryExistingInstance();
    }

    // The run's code; a library error (an abort, or a subsystem missing
    // from the build) as its code.
    static int runCode(AMeshPartitioner& partitioner, double cosFeature, double turning, bool keepInternalEdges)
    {
        try {
            return partitioner.run(cosFeature, 0.94, turning, keepInternalEdges, false);
        } catch (const TYX::CaeQor::Error& error) {
            // Maps a thrown library error away from the codes that run returns itself: error 27
            // becomes -1000 - 27 = -1027, the value the abort test expects.
            return -1000 - error.queryCode();
        }
    }

    static size_t countOf(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        // The search restarts one character after each hit, so overlapping occurrences would be
        // counted too.
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
            ++n;
        return n;
    }

    // The closing report: every stage line once, in order, after `from`.
    static void expectTimingReport(const std::string& log)
    {
        // The search position moves to each hit in turn, so a line written before its predecessor
        // is not found and the check fails. ASSERT_NE leaves only this helper, not the calling
        // test, and it needs the void return type.
        size_t nAt = 0;
        for (const char* psLine : kRunTimingLines) {
            SCOPED_TRACE(psLine);
            EXPECT_EQ(countOf(log, psLine), 1u);
            const size_t nFound = log.find(psLine, nAt);
            ASSERT_NE(nFound, std::string::npos);
            nAt = nFound;
        }
    }
};

TEST_F(PartitionRun, ZeroAreaTriangleFailsWith262AndItsLabels)
{
    ReferencePartitionSurface zSurface = ReferencePartitionSurface::box();
    // Collapse one triangle by moving its third node onto its first.
    const std::vector<int> aiTris = zSurface.triangleIndices();
    // These are zero-based node indices into xyz, not labels. Once c has the coordinates of a, two
    // corners of triangle 0 coincide and its area is exactly 0. Other triangles that use c change
    // shape as well.
    const int a = aiTris[0];
    const int c = aiTris[2];
    for (int k = 0; k < 3; ++k)
        zSurface.xyz[static_cast<size_t>(3 * c + k)] = zSurface.xyz[static_cast<size_t>(3 * a + k)];
    // Moves the node labels away from the node indices, so a report that printed indices instead
    // of labels would not match the text expected below.
    zSurface.shiftIds(1000, 0);
    AMeshPartitioner& zPartitioner = load(zSurface);
    EXPECT_EQ(runCode(zPartitioner, 0.5, 60.0, false), 262);

    const std::string sLog = channel1();
    char sExpected[160];
    std::snprintf(sExpected, sizeof(sExpected), "\t Invalid normal triangle labels : %d %d %d area = 0 \n",
                  zSurface.nodeIds[static_cast<size_t>(a)], zSurface.nodeIds[static_cast<size_t>(aiTris[1])],
                  zSurface.nodeIds[static_cast<size_t>(c)]);
    EXPECT_NE(sLog.find(sExpected), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("Invalid normals (ie degenerate tris)"), std::string::npos);
    // Stops the test here if nothing was reported, because calling back() on an empty vector is
    // undefined.
    ASSERT_FALSE(host.errorHandler.fatalErrors.empty());
    EXPECT_EQ(host.errorHandler.fatalErrors.back().code, 262);
    EXPECT_EQ(host.errorHandler.fatalErrors.back().entityKind, 1);
    EXPECT_EQ(host.errorHandler.fatalErrors.back().entityId, -1);
    // Nothing after the normals ran.
    EXPECT_EQ(zPartitioner.m_nEdges, 0);
    // A run that fails early still writes the whole closing report, including the lines for stages
    // it never reached.
    expectTimingReport(sLog);
}

TEST_F(PartitionRun, InputReportAndMeshingMode)
{
    // The value written is a NaN, which spreads through the arithmetic into the normals of the
    // triangles at node 0. The run therefore ends with 262, the same code as for a zero area.
    ReferencePartitionSurface zSurface = ReferencePartitionSurface::box();
    // A sliver stops the run right after the input report.
    zSurface.xyz[0] = std::nan("");
    AMeshPartitioner& zPartitioner = load(zSurface);
    EXPECT_EQ(runCode(zPartitioner, 0.5, 60.0, true), 262);
    // The run failed, yet its arguments can be read back, so they are stored before the normals
    // are checked. The 0.94 is the fixed second argument in runCode.
    EXPECT_DOUBLE_EQ(zPartitioner.m_dCosFeatureDA, 0.5);
    EXPECT_DOUBLE_EQ(zPartitioner.m_dCosLowerBoundDA, 0.94);
    EXPECT_DOUBLE_EQ(zPartitioner.m_dFeatureNodeTA, 60.0);
    ASSERT_NE(qorMeshToolFactory::getInstance(), nullptr);
    EXPECT_EQ(qorMeshToolFactory::getInstance()->getMeshingMode(), 12);

    const std::string sLog = channel1();
    char sExpected[96];
    std::snprintf(sExpected, sizeof(sExpected), "\n\tInput surface mesh : #nodes = %d #Tris = %d\n\n",
                  zSurface.numNodes(), zSurface.numElements());
    EXPECT_NE(sLog.find(sExpected), std::string::npos);
    // acos(0.5) is 60 degrees, acos(0.94) about 19.95 degrees.
    EXPECT_NE(sLog.find("\tInput parameters : Feature Edge Dihedral Angle (deg.) = 60 Feature Edge Lower Bound "
                        "Dihedral Angle (deg.) = 19.9484\n"),
              std::string::npos)
        << sLog;
    EXPECT_NE(sLog.find("\tInput parameters : Feature Node Turning Angle (deg.) = 60  bfKeepInternalEdges is ON\n\n"),
              std::string::npos);
}

TEST_F(PartitionRun, AValidSurfaceRunsIntoTheFeatureStages)
{
    AMeshPartitioner& zPartitioner = load(ReferencePartitionSurface::box());
    const int iCode = runCode(zPartitioner, 0.5, 60.0, false);
    // Normals, corner angles and edges exist before the feature passes.
    EXPECT_EQ(zPartitioner.m_nFreeEdges, 0);
    EXPECT_EQ(zPartitioner.m_nNonManifoldEdges, 0);
    // The box has 8 triangles on each of 6 sides. With every edge shared by exactly two triangles,
    // 48 triangles give 48 * 3 / 2 = 72 edges.
    EXPECT_GT(zPartitioner.m_nEdges, 0);
    EXPECT_EQ(zPartitioner.m_aadTriAngles.size(), static_cast<size_t>(zPartitioner.m_nTris));
    EXPECT_EQ(iCode, kCodeWithoutContainer);
}


// What the topology report says about a shell, and the run's answer.
struct PartitionTopologyCase {
    // Each text in asLines must occur exactly once in the log, and no text in asAbsent may occur
    // at all.
    const char* psName;
    // A plain function pointer cannot carry default or bound arguments, so the small functions
    // below wrap calls such as icosphere(2).
    ReferencePartitionSurface (*make)();
    std::vector<std::string> asLines;
    std::vector<std::string> asAbsent;
    // A value of -1 is itself an expected result: the flat patch has free edges and gets no hole
    // count.
    int iHoles;
    int iCode;
};

ReferencePartitionSurface partitionRunTorus()
{
    return ReferencePartitionSurface::torus();
}
ReferencePartitionSurface partitionRunSphere()
{
    return ReferencePartitionSurface::icosphere(2);
}
ReferencePartitionSurface partitionRunBox()
{
    return ReferencePartitionSurface::box();
}
ReferencePartitionSurface partitionRunFlatPatch()
{
    return ReferencePartitionSurface::flatPatchWithFlippedTriangle();
}

TEST_F(PartitionRun, TopologyReportAndHoles)
{
    // For a closed surface, nodes - edges + triangles = 2 - 2 * holes. The box has 26 - 72 + 48 =
    // 2, which gives 0 holes, while a torus has a sum of 0, which gives 1.
    const PartitionTopologyCase kCases[] = {
        {"torus", partitionRunTorus,
         {"\tThe surface is manifold\n", "\tThe surface is boundary-free (closed)\n", "\tThe surface has 1 holes\n"},
         {"boundaries"}, 1, kCodeWithoutContainer},
        {"sphere", partitionRunSphere,
         {"\tThe surface is manifold\n", "\tThe surface is boundary-free (closed)\n", "\tThe surface has 0 holes\n"},
         {"boundaries"}, 0, kCodeWithoutContainer},
        {"box", partitionRunBox, {"\tThe surface has 0 holes\n"}, {"The surface is non-manifold"}, 0, kCodeWithoutContainer},
        {"flat patch", partitionRunFlatPatch,
         {"\tThe surface is manifold\n", "\tThe surface has boundaries:\n", "\t\ttotal # free edges is 12\n"},
         {"holes", "boundary-free"}, -1, kCodeWithoutContainer},
    };
    for (const PartitionTopologyCase& zCase : kCases) {
        SCOPED_TRACE(zCase.psName);
        AMeshPartitioner& zPartitioner = load(zCase.make());
        EXPECT_EQ(runCode(zPartitioner, 0.5, 60.0, false), zCase.iCode);
        EXPECT_EQ(zPartitioner.m_nHoles, zCase.iHoles);
        const std::string sLog = channel1();
        for (const std::string& sLine : zCase.asLines)
            EXPECT_EQ(countOf(sLog, sLine), 1u) << sLine << "\n" << sLog;
        for (const std::string& sPart : zCase.asAbsent)
            EXPECT_EQ(sLog.find(sPart), std::string::npos) << sPart;
        // Each case must see only its own log. Otherwise the manifold line of the torus would be
        // counted again for the sphere, and the check for exactly one occurrence would fail.
        qorLogReset();
    }
}

TEST_F(PartitionRun, NonManifoldSurfaceIsReportedWithoutHoles)
{
    // Three triangles on one edge.
    ReferencePartitionSurface zSurface;
    zSurface.addNode(0, 0, 0);
    zSurface.addNode(1, 0, 0);
    zSurface.addNode(0.5, 1, 0);
    zSurface.addNode(0.5, 0, 1);
    zSurface.addNode(0.5, -1, 0.2);
    zSurface.addElement({0, 1, 2});
    zSurface.addElement({1, 0, 3});
    zSurface.addElement({0, 1, 4});
    AMeshPartitioner& zPartitioner = load(zSurface);
    // The returned code is ignored, as only the topology report and the hole count matter here.
    runCode(zPartitioner, 0.5, 60.0, false);
    const std::string sLog = channel1();
    EXPECT_NE(sLog.find("\tThe surface is non-manifold\n\t\ttotal # non-manifold edges 1\n"), std::string::npos)
        << sLog;
    // Three triangles have 9 sides. Three of these lie on the shared edge between nodes 0 and 1,
    // and the other 6 each belong to a single triangle.
    EXPECT_NE(sLog.find("\tThe surface has boundaries:\n\t\ttotal # free edges is 6\n"), std::string::npos);
    EXPECT_EQ(sLog.find("holes"), std::string::npos);
    EXPECT_EQ(zPartitioner.m_nHoles, -1);
}

TEST_F(PartitionRun, SplitDiagonalOnANonManifoldEdgeFailsWith265)
{
    // Two quadrilaterals split on the diagonal they share: four triangles on
    // one inactive edge.
    const ReferencePartitionSurface zQuads = ReferencePartitionSurface::splitQuadsSharingDiagonal();
    ReferencePartitionSurface zSurface;
    zSurface.nodeIds = zQuads.nodeIds;
    zSurface.xyz = zQuads.xyz;
    // Both triangles cut from one quadrilateral carry the same element id, so 11 and 12 each
    // appear twice.
    zSurface.elementIds = {11, 11, 12, 12};
    zSurface.connectivity = {1, 2, 3, 1, 3, 4, 1, 5, 3, 1, 3, 6};
    AMeshPartitioner& zPartitioner = load(zSurface);
    // The pair holds zero-based node indices, so {0, 2} is the edge between nodes 1 and 3 that all
    // four triangles above contain. It must be set after load, which replaces the instance, and
    // before the run.
    zPartitioner.setInactiveEntities({}, {{0, 2}});
    EXPECT_EQ(runCode(zPartitioner, 0.5, 60.0, false), 265);
    ASSERT_FALSE(host.errorHandler.fatalErrors.empty());
    EXPECT_EQ(host.errorHandler.fatalErrors.back().code, 265);
    EXPECT_EQ(host.errorHandler.fatalErrors.back().entityKind, 5);
    EXPECT_EQ(host.errorHandler.fatalErrors.back().entityId, -1);
    // The host reads the parent elements back.
    IqorMeshPartition* pzPartition = AMeshPartitioner::getInstance();
    // This must stop the test on a mismatch, because the buffer below has room for two labels
    // only. Four triangles give two entries, as each parent element is listed once.
    ASSERT_EQ(pzPartition->queryNumberOfBadElemToReportBack(), 2);
    int aiBad[2] = {0, 0};
    pzPartition->queryBadElemToReportBack(aiBad);
    EXPECT_EQ(aiBad[0], 11);
    EXPECT_EQ(aiBad[1], 12);
    // Feature nodes were not built.
    EXPECT_EQ(zPartitioner.m_nFeatureNodes, 0);
    const std::string sLog = channel1();
    EXPECT_NE(sLog.find("Duplicate tris created during quad splitting"), std::string::npos);
    expectTimingReport(sLog);
}

TEST_F(PartitionRun, AbortIsNoticedAtTheFirstCheckpointWithoutTheClosingReport)
{
    // The request is already pending when the run starts, so the first place that looks for it
    // ends the run with a library error, which runCode turns into a number.
    host.debug.abortRequested = true;
    AMeshPartitioner& zPartitioner = load(ReferencePartitionSurface::box());
    EXPECT_EQ(runCode(zPartitioner, 0.5, 60.0, false), -1027);
    // The passes before the first checkpoint ran, the later ones did not.
    EXPECT_FALSE(zPartitioner.m_adEdgeCosDA.empty());
    EXPECT_EQ(zPartitioner.m_nFeatureEdges, 0);
    const std::string sLog = channel1();
    // The abort leaves the run as an exception, and the closing report is missing. Runs that end
    // with a returned code, such as 262 or 265, do write it.
    EXPECT_EQ(sLog.find("Total time : Mesh Partitioning"), std::string::npos);
}

TEST_F(PartitionRun, ProgressOfTaskThirtyInSteps)
{
    AMeshPartitioner& zPartitioner = load(ReferencePartitionSurface::box());
    const int iCode = runCode(zPartitioner, 0.5, 60.0, false);
    std::vector<double> adPercent;
    for (const auto& zRecord : host.debug.progressRecords) {
        EXPECT_EQ(zRecord.first, 30);
        adPercent.push_back(zRecord.second);
    }
    const std::vector<double> adAll = {19, 28, 37, 46, 55, 64, 73, 82, 91, 100};
    // A run that returns 0 must report all ten steps, up to 100. Any other code is held to the
    // first five, which end at 55.
    const size_t nExpected = iCode == 0 ? adAll.size() : static_cast<size_t>(kProgressStepsReached);
    EXPECT_EQ(adPercent, std::vector<double>(adAll.begin(), adAll.begin() + static_cast<std::ptrdiff_t>(nExpected)));
}

}  // namespace
