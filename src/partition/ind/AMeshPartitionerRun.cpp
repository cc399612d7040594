// The partition run: surface checks, feature edges, pruning, virtual
// vertices and edges, virtual faces and their per-face data, each stage
// reported in log channel 1, with a closing timing report.
#include "AMeshPartitioner.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "CQorUnvWrite.h"
#include "qorDebugWrappers.h"
#include "qorDriverFrames.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Drives a partitioning from the input mesh to the per-face lists. The entry point run wraps
// runStages, which calls the stages in a fixed order; they pass data through member tables and
// flags rather than arguments. Failures leave a stage as exceptions: an int becomes the return
// code, while a TYX::CaeQor::Error passes through to the caller. Progress is reported and an abort
// request is polled between groups of stages, so a cancelled run stops at such a point and not
// inside a stage.
constexpr double kRunRadiansToDegrees = 57.29577951308232;

void runLog(const char* text)
{
    qorLogWrite(1, text);
}

template <class... Args>
void runLogf(const char* format, Args... args)
{
    // snprintf cuts longer text to 511 characters plus the terminator, so a long line is shortened
    // rather than overrunning the buffer.
    char sLine[512];
    std::snprintf(sLine, sizeof(sLine), format, args...);
    qorLogWrite(1, sLine);
}

}  // namespace

// Returns 0 on success, the thrown int on a failed stage, and 1 for other exceptions. The handler
// for Error has to stand before the catch-all, which would otherwise turn an abort into code 1.
int AMeshPartitioner::run(double cosFeatureDA, double cosLowerBoundDA, double featureNodeTA,
                          bool bfKeepInternalEdges, bool /*unused*/)
{
    int iResult = 0;
    try {
        iResult = runStages(cosFeatureDA, cosLowerBoundDA, featureNodeTA, bfKeepInternalEdges);
    } catch (const TYX::CaeQor::Error&) {
        // An abort (or a missing subsystem) leaves the run without the
        // closing report.
        throw;
    } catch (int code) {
        iResult = code;
    } catch (...) {
        iResult = 1;
    }
    writeRunTimingReport();
    return iResult;
}

// Without a progress monitor the call does nothing, so stages need not test for one.
void AMeshPartitioner::reportRunProgress(double percentage)
{
    if (m_pProgressMonitor != nullptr)
        m_pProgressMonitor->reportPartitioning(percentage);
}

void AMeshPartitioner::checkRunAbort()
{
    // Throws an Error and not an int, so run rethrows it and an aborted run has no timing report.
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
}

// Reports the failure and then throws the bare code, which run catches as int and returns. Code
// after a call to this is not reached.
void AMeshPartitioner::failRun(int code, int entityKind)
{
    REPORT_FATAL_ERROR("AMeshPartitioner::run", code, -1, entityKind);
    throw code;
}

void AMeshPartitioner::writeRunTimingReport()
{
    // The total timer is still running since the start of runStages and must be stopped before its
    // time is read below.
    haltStageTimer(TimerTotal);
    static const struct {
        StageTimer eTimer;
        const char* psName;
    } kStages[] = {
        {TimerCurvature, "### Time in computeDiscreteInvariantCurvature"},
        {TimerCloseOpenLocallyStrong, "### Time in closeOpenFeatureEdgesLocallyStrong"},
        {TimerScarSeam, "### Time in markUnwantedScarSeamFeatureEdges"},
        {TimerPruning, "### Time in pruneNonPhysicalScarFeatureEdge"},
        {TimerPcInitialise, "### BuildVirtualFacesWithPolycontainer: Initialise PC triangulation"},
        {TimerPcGroups, "### BuildVirtualFacesWithPolycontainer: Get groups"},
        {TimerPcTriangleGroups, "### BuildVirtualFacesWithPolycontainer: Get Tri groups (this is the hold up!)"},
        {TimerPcVirtualEdges, "### BuildVirtualFacesWithPolycontainer: Retrieve Virtual Edges"},
        {TimerPcLoops, "### BuildVirtualFacesWithPolycontainer: Get Loops"},
        {TimerTotal, "###  Total time : Mesh Partitioning"},
    };
    // The enum value indexes m_azStageTimers, so the order of the table affects just the order of
    // the lines.
    for (const auto& zStage : kStages)
        runLogf(" \n\t %s = %g \n", zStage.psName, m_azStageTimers[static_cast<size_t>(zStage.eTimer)].GetTime());
}

// Logs the shortest, longest and mean edge length. With no edges the average is 0 and the minimum
// is printed as DBL_MAX.
void AMeshPartitioner::logCharacteristicEdgeLengths()
{
    double dMin = DBL_MAX;
    double dMax = 0.0;
    double dSum = 0.0;
    for (int e = 0; e < m_nEdges; ++e) {
        const std::vector<int>& aiNodes = m_aaiEdgeNodes[static_cast<size_t>(e)];
        const double* p = m_adNodeCoords + 3 * static_cast<size_t>(aiNodes[0]);
        const double* q = m_adNodeCoords + 3 * static_cast<size_t>(aiNodes[1]);
        const double dLength = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                         (q[2] - p[2]) * (q[2] - p[2]));
        dMin = std::min(dMin, dLength);
        dMax = std::max(dMax, dLength);
        dSum += dLength;
    }
    const double dAverage = m_nEdges > 0 ? dSum / m_nEdges : 0.0;
    runLogf("\n\t Characteristic element edge lengths : min. = %g max. = %g  average = %g\n\n", dMin, dMax, dAverage);
}

// Lists the triangles of the virtual faces five to a line, with indices shifted to start at 1:
// triangle 0 with nodes 0, 1, 2 prints as 1 and 1 2 3.
void AMeshPartitioner::printVirtualFaces()
{
    runLogf("\n \t total # Virtual Faces found = %d \n", m_nVirtualFaces);
    for (int f = 0; f < m_nVirtualFaces && static_cast<size_t>(f) < m_aaiVirtualFaceTris.size(); ++f) {
        runLogf("\n \t Virtual Face ID %d has elements : ", f + 1);
        std::vector<int>& aiTris = m_aaiVirtualFaceTris[static_cast<size_t>(f)];
        // Sorts the member list itself, not a copy, so later stages see the triangles in ascending
        // order when printing is on.
        std::sort(aiTris.begin(), aiTris.end());
        for (size_t j = 0; j < aiTris.size(); ++j) {
            if (j % 5 == 0)
                runLog("\n");
            const int t = aiTris[j];
            const int* piTri = m_aiTriNodes + 3 * static_cast<size_t>(t);
            runLogf("%d node label %d %d %d ", t + 1, piTri[0] + 1, piTri[1] + 1, piTri[2] + 1);
        }
    }
}

int AMeshPartitioner::runStages(double cosFeatureDA, double cosLowerBoundDA, double featureNodeTA,
                                bool bfKeepInternalEdges)
{
    // 1. Total timer and thresholds.
    startStageTimer(TimerTotal);
    // Stored before the other stages run, because the input checks and the pruning read
    // m_dCosFeatureDA from the member.
    m_dCosFeatureDA = cosFeatureDA;
    m_dCosLowerBoundDA = cosLowerBoundDA;
    m_dFeatureNodeTA = featureNodeTA;

    // 2. Meshing mode and progress monitor.
    if (qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance()) {
        pzFactory->setMeshingMode(12);
        if (qorProgressMonitor* pzMonitor = pzFactory->getProgressMonitor()) {
            pzMonitor->reset();
            // Set just when the factory offers a monitor; otherwise the member keeps its earlier
            // value.
            m_pProgressMonitor = pzMonitor;
        }
    }

    // 3. Input surface as a debug file.
    if (m_bDebugFiles) {
        // Written before the first check, so the input can be inspected even when the run then
        // fails on the normals.
        CQorUnvWrite zFile(qorDebugUnvFileName(0, "partitionerInputSurface", false), true);
        zFile.writeTriangleMesh(1, m_nTris, m_nNodes, m_aiTriNodes, m_adNodeCoords, nullptr);
    }

    // 4 to 6. Input report.
    runLogf("\n\tInput surface mesh : #nodes = %d #Tris = %d\n\n", m_nNodes, m_nTris);
    // The two dihedral limits arrive as cosines and are logged in degrees, 0.5 as 60; a value
    // outside -1 to 1 would log as NaN. The turning angle below is already in degrees and is
    // printed as it is.
    runLogf("\tInput parameters : Feature Edge Dihedral Angle (deg.) = %g Feature Edge Lower Bound Dihedral Angle "
            "(deg.) = %g\n",
            std::acos(cosFeatureDA) * kRunRadiansToDegrees, std::acos(cosLowerBoundDA) * kRunRadiansToDegrees);
    runLogf("\tInput parameters : Feature Node Turning Angle (deg.) = %g ", featureNodeTA);
    runLog(bfKeepInternalEdges ? " bfKeepInternalEdges is ON\n\n" : " bfKeepInternalEdges is OFF\n\n");

    // 7 to 9. Normals, corner angles, edges.
    if (computeTriangleNormals())
        failRun(262, 1);
    reportRunProgress(19);
    // Ends the run with code 1 and, unlike failRun, makes no fatal error report here.
    if (computeTriangleAngles() != 0)
        throw 1;
    // The edge tables must exist before the classification and marking that follow, which index
    // them by edge.
    buildEdges();
    countFreeAndNonManifoldEdges();

    // 10 to 13. Input checks and the first feature edges.
    classifyInputEdges();
    markInactiveEdges();
    markApplicationFeatureEdges();
    reportRunProgress(28);
    checkRunAbort();
    findUnconditionallyStrongFeatureEdges();
    // A non-empty set of split quad parents ends the run with code 265 before feature nodes are
    // built.
    if (!m_setSplitQuadParentElements.empty())
        failRun(265, 5);
    buildFeatureNodes();
    reportRunProgress(37);
    checkRunAbort();

    // 15. Topology report.
    const bool bManifold = m_nNonManifoldEdges <= 0 && m_nNonManifoldVertices <= 0;
    // Both counts are needed: two sheets touching at one point have no non-manifold edge but do
    // have a non-manifold vertex.
    if (!bManifold) {
        runLog("\tThe surface is non-manifold\n");
        runLogf("\t\ttotal # non-manifold edges %d\n", m_nNonManifoldEdges);
        runLogf("\t\ttotal # non-manifold vertices %d\n", m_nNonManifoldVertices);
    } else {
        runLog("\tThe surface is manifold\n");
    }
    if (m_nFreeEdges != 0) {
        runLog("\tThe surface has boundaries:\n");
        runLogf("\t\ttotal # free edges is %d\n", m_nFreeEdges);
    } else {
        runLog("\tThe surface is boundary-free (closed)\n");
    }
    if (bManifold && m_nFreeEdges == 0) {
        // For a closed, connected, orientable surface the Euler characteristic is 2 - 2g, so this
        // solves for g: a sphere with 2 gives 0, a torus with 0 gives 1. Boundaries would alter
        // the characteristic, hence the test above.
        m_nHoles = (2 - computeEulerCharacteristic()) / 2;
        runLogf("\tThe surface has %d holes\n", m_nHoles);
    }

    // 16 to 17. Feature paths.
    if (m_bSnapToClosestExistingFeatureNode)
        runLog("\t AMeshPartitioner::snapToClosestExistingFeatureNode is turned ON \n");
    closeOpenFeatureEdgesLocallyStrong();
    checkForShadowFeatureEdgesAtConcaveCorners();
    seedFeatureEdgesOnSmoothClosedSurface();
    closeApplicationFixedFeatureEdges();
    reportRunProgress(46);
    checkRunAbort();

    // 19. Pruning.
    m_bPruneNonPhysicalScarFeatureEdges = !bfKeepInternalEdges;
    if (m_bPruneNonPhysicalScarFeatureEdges) {
        startStageTimer(TimerPruning);
        // Must precede the scar pass, which picks up the bits set here and includes them in its
        // answer.
        pruneNonPhysicalTrianglesClosedByFeatureEdges();
        // Exactly one of the two passes runs. The scar pass has its own timer, so its time falls
        // within the TimerPruning span too.
        const bool bPruned =
            m_bPruneDanglingChains ? pruneDanglingFeatureEdgeChains() : markUnwantedScarSeamFeatureEdges();
        runLog("\t AMeshPartitioner::pruneNonPhysicalScarFeatureEdges is turned ON \n");
        // The rebuild must come before the virtual vertices and edges are built, so that they
        // start from the compacted lists.
        if (bPruned)
            rebuildFeatureEdgesAfterPruning();
        haltStageTimer(TimerPruning);
    } else {
        runLog("\t AMeshPartitioner::pruneNonPhysicalScarFeatureEdges is turned OFF (ie Keep internal edges) \n");
    }

    // 20. Pruned and non-manifold edges as debug files.
    if (m_bDebugFiles) {
        std::vector<int> aiPruned;
        std::vector<int> aiNonManifold;
        // Scans the whole edge table, because pruned edges have already left the feature list but
        // keep their 0x20 bit.
        for (int e = 0; e < m_nEdges && static_cast<size_t>(e) < m_aiEdgeFlags.size(); ++e) {
            if (m_aiEdgeFlags[static_cast<size_t>(e)] & 0x20)
                aiPruned.push_back(e);
            if (m_aiEdgeFlags[static_cast<size_t>(e)] & 0x10)
                aiNonManifold.push_back(e);
        }
        writeEdgeListsDebugFile("partitionScarVirtualEdgesPruned", aiPruned, {});
        if (!aiNonManifold.empty())
            writeEdgeListsDebugFile("partitionNonManifoldEdges", aiNonManifold, {});
    }

    // 21 to 23. Virtual vertices, edges and faces.
    const int nFeatureEdges = queryNumberOfVirtualFeatureEdges();
    runLogf("\t Final # (u-strong & l-strong) feature edges found = %d \n", nFeatureEdges);
    reportRunProgress(55);
    // Pruning may have removed the last feature edge; with none left the run ends with code 259.
    if (nFeatureEdges <= 0)
        failRun(259, 1);
    buildVirtualVerticesAndEdges();
    // The faces are built by the host's poly container: without one
    // registered, or when the build fails, the run ends with its code.
    if (qorQueryPolyContainerAccess() == nullptr)
        failRun(264, 1);
    const int iFaces = BuildVirtualFacesWithPolycontainer();
    // Code 264 gets the same fatal report as a missing container; other non-zero codes are passed
    // on without a report here.
    if (iFaces == 264)
        failRun(264, 1);
    if (iFaces != 0)
        throw iFaces;
    reportRunProgress(64);
    checkRunAbort();

    // 25 to 27. Faces and their local meshes.
    if (m_bDebugFiles)
        writeColoredVirtualFacesDebugFile();
    runLogf("\t total # virtual faces = %d \n", m_nVirtualFaces);
    computeVirtualFaceMeshes();
    reportRunProgress(73);
    checkRunAbort();

    // 29 to 31. Listing, debug files, loop normalisation.
    if (m_bPrintVirtualFaces)
        printVirtualFaces();
    if (m_bDebugFiles) {
        writeConvexFeatureEdgesDebugFile();
        writeVirtualFacesDebugFile();
    }
    // Comes after the listing and the debug files, which therefore show the loops as they were
    // before this rotation.
    rotateLoopsToSmallestEdge();
    reportRunProgress(82);
    checkRunAbort();

    // 33 to 37. Edge lengths, face properties, node and element lists.
    logCharacteristicEdgeLengths();
    computeVirtualFaceFacetTolerances();
    checkVirtualFaceGenus();
    reportManifoldGroups();
    reportRunProgress(91);
    checkRunAbort();
    collectVirtualFaceNodes();
    collectVirtualFaceElements();
    reportRunProgress(100);
    // An abort requested during the last stages still ends in an Error and not in a return of 0.
    checkRunAbort();
    return 0;
}
