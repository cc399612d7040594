// The surface-mesh post-processing chains: the full chain after face
// meshing, the shorter chain after an orphan-patch remesh (with its quality
// report and debug mesh) and the chain over a face rebuilt for quality
// correction.  Each runs a fixed order of passes; the passes guard their own
// work and report through results the chains do not read.
#include <cstdio>
#include <vector>

#include "CQorUnvWrite.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "qor/qor_supports.h"
#include "qor3dMeshPostProcess.h"
#include "qor3dMeshPostProcessChain.h"
#include "qor3dMeshPostProcessOpt.h"
#include "qor3dMeshPostProcessQuality.h"
#include "qor3dMeshPostProcessSeam.h"
#include "qor3dMeshPostProcessTriQuad.h"
#include "qorGlobalSmoother.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceMesherAdaptorIrregularity.h"

namespace qor3dMeshPostProcess {

namespace {

// Lengths at or below this count as unset.
constexpr double kLengthFloor = 1.1920928955078125e-07;  // 2^-23

constexpr int kGlobalSmoothTimer = 61;
constexpr int kOptimisationTimer = 58;

// Optimisation-smoother metrics.
constexpr int kMetricMinLength = 0;
constexpr int kMetricMaxLength = 1;
constexpr int kMetricTaper = 2;
constexpr int kMetricAngles = 3;

// Numbers the debug meshes of the remeshed-patch chain.
int g_iRemeshedPatchFileCounter = 1000;
char g_acRemeshedPatchFileName[256];

enum class ChainKind { Surface, RemeshedPatch, QualityCorrection };

// The host's debug support decides whether the passes run; without one
// they run.
bool isPostProcessAllowed(IMeshFace** faces)
{
    TYX::CaeQor::IDebugSupport* debug = qorServices::getDebugSupport();
    return debug == nullptr || debug->allowPatchQualityPasses(faces);
}

// The passes read a face's triangle map, over which its nodes' (u, v) were
// placed.  The face road hands the face's loaded map back before the chain
// when it released its working map after projecting the mesh (a virtual
// face reads its base face's loaded map by itself and owns what it holds).
void giveBackLoadedMaps(int count, IMeshFace** faces)
{
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isVirtual() || face->getTriangleMap() != nullptr)
            continue;
        if (ITriangleMap* loaded = face->getLoadedTriangleMap())
            face->setTriangleMap(loaded);
    }
}

// One line in the mesh summary: what the global smoothing stage answered
// and how many of the faces' nodes it moved.
void reportGlobalSmoothing(int count, IMeshFace** faces, int result)
{
    const int moved = qorSurfaceMesherAdaptor::countNodesMovedSinceRecorded(count, faces);
    char line[160];
    std::snprintf(line, sizeof line, "Global smoothing of %d faces: result %d, %d nodes moved\n", count, result,
                  moved);
    qorLogWrite(1, line);
}

// The target length of an improvement cycle: the target minimum element
// length of quad meshing, or the face target size when that is unset.
double cycleTargetLength()
{
    const double length = qorOptionCache::getTargetMELForQuadMeshing();
    if (length >= kLengthFloor)
        return length;
    const double faceSize = qorRunState::getFaceTargetSize();
    return faceSize >= kLengthFloor ? faceSize : 0.0;
}

// Starts a progress timer and stops it when the scope ends.
class TimerScope {
public:
    TimerScope(qorProgressMonitor* monitor, int slot) : m_pzMonitor(monitor), m_iSlot(slot)
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->startTimer(m_iSlot);
    }
    ~TimerScope()
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->stopTimer(m_iSlot);
    }
    TimerScope(const TimerScope&) = delete;
    TimerScope& operator=(const TimerScope&) = delete;

private:
    qorProgressMonitor* m_pzMonitor;
    int m_iSlot;
};

// Sets a run-state switch to 1 for the scope (0 afterwards, also when an
// error leaves the scope); does nothing when not enabled.
class SwitchScope {
public:
    SwitchScope(void (*set)(int), bool enabled) : m_pfnSet(enabled ? set : nullptr)
    {
        if (m_pfnSet != nullptr)
            m_pfnSet(1);
    }
    ~SwitchScope()
    {
        if (m_pfnSet != nullptr)
            m_pfnSet(0);
    }
    SwitchScope(const SwitchScope&) = delete;
    SwitchScope& operator=(const SwitchScope&) = delete;

private:
    void (*m_pfnSet)(int);
};

// The node-movement update flag: set by the first cycle that needs it,
// cleared when the chain ends (also when an error ends it).
class MovementUpdateFlag {
public:
    MovementUpdateFlag() = default;
    ~MovementUpdateFlag()
    {
        if (m_bSet)
            qorRunState::setInNodeMovementUpdate(0);
    }
    MovementUpdateFlag(const MovementUpdateFlag&) = delete;
    MovementUpdateFlag& operator=(const MovementUpdateFlag&) = delete;

    void set()
    {
        if (m_bSet)
            return;
        qorRunState::setInNodeMovementUpdate(1);
        m_bSet = true;
    }
    void clear()
    {
        if (!m_bSet)
            return;
        qorRunState::setInNodeMovementUpdate(0);
        m_bSet = false;
    }

private:
    bool m_bSet = false;
};

struct Chain {
    const SurfacePostProcessPasses& passes;
    ChainKind kind;
    int count;
    IMeshFace** faces;
    qorProgressMonitor* monitor;
    AngleTargetList targets;
    bool hostPatch;
    MovementUpdateFlag movementUpdate;

    void runOptimisation(int faceCount, IMeshFace** list, bool allElements, bool sliding,
                         const std::vector<int>& metrics)
    {
        OptSmooth::TargetMetrics request;
        request.ClearFlags();
        for (int metric : metrics)
            request.enabled[metric] = true;
        TimerScope timer(monitor, kOptimisationTimer);
        passes.optimisationSmoother(faceCount, list, allElements, sliding, request);
    }

    // The minimum-length fix; in host patch mode the post-process step flag
    // is up while it runs.
    void fixMinElementLength()
    {
        SwitchScope step(&qorRunState::setInPostProcessStep, hostPatch);
        passes.fixMinElementLength(count, faces);
    }

    // The global smoothing stage, when quality checks and correction are on
    // and the mesh is linear.
    void globalSmoothing(double tolerance)
    {
        int corrections = 0;
        if (!qorOptionCache::isQualityChecksOn() || !qorOptionCache::getQualityCorrectionCount(&corrections) ||
            qorOptionCache::getElementOrder() != 1)
            return;
        const std::vector<GlobalSmoothFaceOptions> first(static_cast<size_t>(count),
                                                         firstStageGlobalSmoothOptions(corrections));
        const std::vector<GlobalSmoothFaceOptions> second(static_cast<size_t>(count),
                                                          secondStageGlobalSmoothOptions(corrections));
        double length = 0.0;
        bool lengthStage = false;
        if (qorOptionCache::isTargetMELQuadMeshingOn() != 0) {
            length = cycleTargetLength();
            lengthStage = true;
        }
        const double exponents[2] = {0.0, 1.0};
        int result = 1;
        {
            TimerScope timer(monitor, kGlobalSmoothTimer);
            result = passes.globalSmoothFaces(count, faces, tolerance, 30, first, 10, second, exponents, lengthStage,
                                              length, true);
        }
        reportGlobalSmoothing(count, faces, result);
    }

    // One improvement cycle of the full chain (Surface) or of the
    // quality-correction chain.
    double improvementCycle(int cycle)
    {
        const bool surface = kind == ChainKind::Surface;
        const double length = cycleTargetLength();
        if (surface) {
            const bool correction = qorOptionCache::isQualityCorrectionOn();
            if (cycle <= 2 || cycle == 4) {
                std::vector<int> metrics;
                if (cycle == 4)
                    metrics.push_back(kMetricMinLength);
                metrics.push_back(kMetricMaxLength);
                metrics.push_back(kMetricTaper);
                if (!correction)
                    metrics.push_back(kMetricAngles);
                runOptimisation(count, faces, true, true, metrics);
            }
        }
        if (cycle == 0) {
            fixMinElementLength();
            if (length / 2 > kLengthFloor)
                passes.seamMesh(count, faces, length / 2, 0, 0, false, 0, nullptr);
            passes.skewDistortionSmooth(count, faces, 0.45, false);
            passes.correctWarp(count, faces);
        } else {
            movementUpdate.set();
        }
        angleRepairPasses(cycle);
        if (length > kLengthFloor) {
            int changed = 0;
            const int mode = (cycle == 0 || cycle == 4) ? 1 : 2;
            {
                SwitchScope freeEdges(&qorRunState::setAllowMoveFreeEdgeNodes, surface && hostPatch);
                passes.seamMesh(count, faces, length, 1, 1, cycle == 1, mode, &changed);
            }
            if (surface && changed != 0)
                fixMinElementLength();
            passes.optimiseAnglesTowardsTargets(count, targets, faces);
        }
        passes.combineTrisToQuads(count, faces, true);
        if (surface)
            passes.fixMaxElementLength(count, faces);
        return length;
    }

    // The angle repairs every cycle of both chains runs: bad-quad splits,
    // edge swaps, splits of quads failing the angle limits (the one-degree
    // floor from the second cycle on), angle optimisation, skew smoothing.
    void angleRepairPasses(int cycle)
    {
        passes.splitBadQuads(count, faces);
        passes.edgeSwapToFixMinTriAngle(count, faces, true, false, true);
        passes.splitQuadsFailingAngleLimits(count, faces, cycle >= 1);
        passes.optimiseAngles(count, faces);
        passes.skewDistortionSmooth(count, faces, 0.45, true);
    }

    // One cycle of the remeshed-patch chain.
    double remeshedPatchCycle(int cycle)
    {
        const double length = cycleTargetLength();
        if (cycle == 0) {
            if (length / 2 > kLengthFloor)
                passes.seamMesh(count, faces, length / 2, 0, 0, false, 0, nullptr);
        } else {
            movementUpdate.set();
        }
        angleRepairPasses(cycle);
        if (length > kLengthFloor) {
            int changed = 0;
            passes.seamMesh(count, faces, length, 0, 0, false, cycle == 1 ? 2 : 1, &changed);
            passes.optimiseAnglesTowardsTargets(count, targets, faces);
        }
        passes.combineTrisToQuads(count, faces, true);
        return length;
    }
};

void runRemeshedPatchReport(int count, IMeshFace** faces, double elementSize, int& result)
{
    qorQualityStatsReset();
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr)
            result = qorCheckFaceQuality(faces[i]);
    qorPrintFacesFailingQuality();
    qorPrintQualityStatistics(elementSize);

    ++g_iRemeshedPatchFileCounter;
    std::snprintf(g_acRemeshedPatchFileName, sizeof(g_acRemeshedPatchFileName), "RemeshedOEPAfterPostprocessing%d.unv",
                  g_iRemeshedPatchFileCounter);
    CQorUnvWrite file(g_acRemeshedPatchFileName, true);
    file.writeFaces(faces, faces + count);
}

}  // namespace

const SurfacePostProcessPasses& SurfacePostProcessPasses::standard()
{
    static const SurfacePostProcessPasses table = [] {
        SurfacePostProcessPasses t;
        t.recordInitialNodeStates = &qor3dMeshPostProcess::recordInitialNodeStates;
        t.globalSmoothFaces = &qor3dMeshPostProcess::globalSmoothFaces;
        t.optimisationSmoother = &qor3dMeshPostProcess::OptimisationSmootherWrapper;
        t.reportSoftPoints = &qorPrintSoftPointReport;
        t.fixMinElementLength = &qor3dMeshPostProcess::fixMinElementLength;
        t.fixMaxElementLength = &qor3dMeshPostProcess::fixMaxElementLength;
        t.correctWarp = &qor3dMeshPostProcess::correctWarp;
        t.splitBadQuads = &qor3dMeshPostProcess::splitBadQuadsOfFaces;
        t.optimiseAngles = &qor3dMeshPostProcess::optimiseAngles;
        t.seamMesh = &qor3dMeshPostProcess::seamMesh;
        t.skewDistortionSmooth = &qor3dMeshPostProcess::skewDistortionSmoothFaces;
        t.edgeSwapToFixMinTriAngle = &qor3dMeshPostProcess::edgeSwapToFixMinTriAngle;
        t.splitQuadsFailingAngleLimits = &qor3dMeshPostProcess::splitQuadsFailingAngleLimits;
        t.optimiseAnglesTowardsTargets = &qor3dMeshPostProcess::optimiseAnglesTowardsTargets;
        t.combineTrisToQuads = &qor3dMeshPostProcess::combineTrisToQuads;
        t.reportMeshIrregularity = &qor3dMeshPostProcess::reportMeshIrregularity;
        t.recordNodeMovements = &qorSurfaceMesherAdaptor::measureNodeMovementOffGeometry;
        return t;
    }();
    return table;
}

int postProcessSurfaceMesh(int count, IMeshFace** faces)
{
    return postProcessSurfaceMesh(count, faces, SurfacePostProcessPasses::standard());
}

int postProcessRemeshedPatch(int count, IMeshFace** faces)
{
    return postProcessRemeshedPatch(count, faces, SurfacePostProcessPasses::standard());
}

int postProcessQualityCorrectionPatch(int count, IMeshFace** faces)
{
    return postProcessQualityCorrectionPatch(count, faces, SurfacePostProcessPasses::standard());
}

int postProcessSurfaceMesh(int count, IMeshFace** faces, const SurfacePostProcessPasses& passes)
{
    if (count < 1 || faces == nullptr)
        return 0;
    if (!isPostProcessAllowed(faces) || qorRunState::isOrphanPatchRemeshing())
        return 0;
    giveBackLoadedMaps(count, faces);

    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    Chain chain{passes, ChainKind::Surface, count, faces, tools != nullptr ? tools->getProgressMonitor() : nullptr,
                kDefaultAngleTargets, qorRunState::isHostPatchMode(), {}};
    if (chain.hostPatch)
        qorRunState::setPostProcessHostPatchMode(0);

    if (tools != nullptr)
        tools->clearNodeMovementStates();
    passes.recordInitialNodeStates(count, faces);

    chain.globalSmoothing(0.01);

    std::vector<IMeshFace*> code14Faces;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && faces[i]->isDimple())
            code14Faces.push_back(faces[i]);
    chain.runOptimisation(static_cast<int>(code14Faces.size()), code14Faces.empty() ? nullptr : code14Faces.data(),
                          true, false, {kMetricMinLength, kMetricMaxLength});
    chain.runOptimisation(count, faces, true, true, {kMetricMaxLength, kMetricTaper});

    passes.reportSoftPoints(count, faces, 1);

    double length = 0.0;
    for (int cycle = 0; cycle < 5; ++cycle)
        length = chain.improvementCycle(cycle);

    passes.reportMeshIrregularity(count, faces);
    passes.recordNodeMovements(count, faces, 0.1 * length);
    chain.movementUpdate.clear();
    return 0;
}

int postProcessRemeshedPatch(int count, IMeshFace** faces, const SurfacePostProcessPasses& passes)
{
    if (count < 1 || faces == nullptr)
        return 0;
    if (!isPostProcessAllowed(faces) || !qorRunState::isOrphanPatchRemeshing())
        return 0;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr || tools->getMeshingMode() != 9)
        return 0;
    giveBackLoadedMaps(count, faces);

    double elementSize = 0.0;
    if (faces[0] != nullptr)
        faces[0]->queryElementSize(&elementSize);
    Chain chain{passes, ChainKind::RemeshedPatch, count, faces, tools->getProgressMonitor(),
                kDefaultAngleTargets, qorRunState::isHostPatchMode(), {}};
    if (chain.hostPatch) {
        qorRunState::setPostProcessHostPatchMode(1);
        qorOptionCache::overrideQualityCorrection(true);
    }

    tools->clearNodeMovementStates();
    passes.recordInitialNodeStates(count, faces);

    chain.globalSmoothing(0.0016);

    double length = 0.0;
    for (int cycle = 0; cycle < 3; ++cycle)
        length = chain.remeshedPatchCycle(cycle);

    passes.recordNodeMovements(count, faces, 0.1 * length);
    chain.movementUpdate.clear();
    passes.reportMeshIrregularity(count, faces);

    int result = 0;
    runRemeshedPatchReport(count, faces, elementSize, result);
    return result;
}

int postProcessQualityCorrectionPatch(int count, IMeshFace** faces, const SurfacePostProcessPasses& passes)
{
    if (count < 1 || faces == nullptr)
        return 0;
    if (!isPostProcessAllowed(faces))
        return 0;
    giveBackLoadedMaps(count, faces);
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    Chain chain{passes, ChainKind::QualityCorrection, count, faces,
                tools != nullptr ? tools->getProgressMonitor() : nullptr, kDefaultAngleTargets,
                qorRunState::isHostPatchMode(), {}};
    for (int cycle = 0; cycle < 5; ++cycle)
        chain.improvementCycle(cycle);
    passes.reportMeshIrregularity(count, faces);
    chain.movementUpdate.clear();
    return 0;
}

}  // namespace qor3dMeshPostProcess
