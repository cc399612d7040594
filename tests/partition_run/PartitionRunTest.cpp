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
        AMeshPartitioner::deleteInstance();
        IqorMeshPartition* pzPartition = AMeshPartitioner::getInstance();
        const std::vector<int> aiTris = surface.triangleIndices();
        pzPartition->setInputMesh(surface.numNodes(), surface.nodeIds.data(), surface.xyz.data(),
                                  surface.numElements(), surface.elementIds.data(), aiTris.data());
        return *AMeshPartitioner::queryExistingInstance();
    }

    // The run's code; a library error (an abort, or a subsystem missing
    // from the build) as its code.
    static int runCode(AMeshPartitioner& partitioner, double cosFeature, double turning, bool keepInternalEdges)
    {
        try {
            return partitioner.run(cosFeature, 0.94, turning, keepInternalEdges, false);
        } catch (const TYX::CaeQor::Error& error) {
            return -1000 - error.queryCode();
        }
    }

    static size_t countOf(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
            ++n;
        return n;
    }

    // The closing report: every stage line once, in order, after `from`.
    static void expectTimingReport(const std::string& log)
    {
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
    const int a = aiTris[0];
    const int c = aiTris[2];
    for (int k = 0; k < 3; ++k)
        zSurface.xyz[static_cast<size_t>(3 * c + k)] = zSurface.xyz[static_cast<size_t>(3 * a + k)];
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
    ASSERT_FALSE(host.errorHandler.fatalErrors.empty());
    EXPECT_EQ(host.errorHandler.fatalErrors.back().code, 262);
    EXPECT_EQ(host.errorHandler.fatalErrors.back().entityKind, 1);
    EXPECT_EQ(host.errorHandler.fatalErrors.back().entityId, -1);
    // Nothing after the normals ran.
    EXPECT_EQ(zPartitioner.m_nEdges, 0);
    expectTimingReport(sLog);
}

TEST_F(PartitionRun, InputReportAndMeshingMode)
{
    ReferencePartitionSurface zSurface = ReferencePartitionSurface::box();
    // A sliver stops the run right after the input report.
    zSurface.xyz[0] = std::nan("");
    AMeshPartitioner& zPartitioner = load(zSurface);
    EXPECT_EQ(runCode(zPartitioner, 0.5, 60.0, true), 262);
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
    EXPECT_GT(zPartitioner.m_nEdges, 0);
    EXPECT_EQ(zPartitioner.m_aadTriAngles.size(), static_cast<size_t>(zPartitioner.m_nTris));
    EXPECT_EQ(iCode, -1003);
}

}  // namespace
