// The volume requests of the adaptor.  The tetrahedral request: skins,
// volume collection, boundary layers and hybrid hex core, tetrahedra,
// re-tet cycles, transitions, reports and mid-nodes, repeated at most twice
// when mid-node placement leaves faces to remesh; then the adaptive
// tetrahedral remesh, the hex sweep of volumes and of repair volumes, and
// the hex-dominant request.
#include "qorVolumeMesherAdaptor.h"

#include <algorithm>
#include <initializer_list>
#include <cfloat>
#include <cmath>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_map>
#include <new>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFemFactory.h"
#include "CGeomFactory.h"
#include "CMeshVolumeRepairFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "qorSurfaceDependencyMesher.h"
#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "LDR_loader.h"
#include "SearchServices.h"
#include "qorElementOrder.h"
#include "IMeshFace.h"
#include "qorErrorReport.h"
#include "qorMirloHexSweepMesher.h"
#include "qorSweepErrorTypes.h"
#include "CMeshGeomFactory.h"
#include "CQorUnvWrite.h"
#include "CUtilMeshVolume.h"
#include "IMeshVolume.h"
#include "IqorTetMesher.h"
#include "TimerFactory.h"
#include "qor3dMeshPostProcess.h"
#include "qorBoundaryLayerMesher.h"
#include "qorDebugWrappers.h"
#include "qorHybridHexMesher.h"
#include "qorINRIAErrorTypes.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor/qor_supports.h"
#include "qor_error.h"

namespace {

constexpr int kAbort = 27;
constexpr int kNoMemory = 28;
constexpr int kLinearMesh = 26;
constexpr int kMidnodesFailed = 11;
constexpr int kVolumeMeshFailed = 88;
constexpr int kSkinFailed = 89;
constexpr int kBadInput = 111;
constexpr int kFrozenDataFailed = 93;
constexpr int kFrozenVolumeLoaded = 3;
constexpr int kLayerFailure = 245;
constexpr int kTetMeshingMode = 4;

// The mesher's answer as the request's code: its internal failures (-1, -2:
// a skin it could not read, a result it could not store) carry no code of
// the error table, so the host hears "Failed to volume mesh".
int requestCodeOfMesher(int code)
{
    return code < 0 ? kVolumeMeshFailed : code;
}
constexpr int kTetTimer = 11;
constexpr int kMidnodeTimer = 13;
constexpr int kLastPass = 2;
constexpr const char* kDashes =
    " ---------------------------------------------------------------------------- \n";

void pollAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(kAbort);
}

qorVolumeMesherOptions& options()
{
    qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
    if (pzOptions == nullptr)
        throw kNoMemory;
    return *pzOptions;
}

// The whole mesh database as a universal file in the report directory,
// named after the model ("emptyFile" when the host names none).
void writeFailureDump()
{
    if (qorReportDirectory() == nullptr || !CFeWorkSpace::hasInstance())
        return;
    const char* model = qorUsableModelName();
    const std::string name = std::string("Failed_TetMesh_") + (model != nullptr ? model : "emptyFile") +
                             "-SurfaceSkinMesh.unv";
    CQorUnvWrite writer(name, true);
    writer.writeWorkspace(CFeWorkSpace::getInstance());
}

// The code of a thrown integer, general error or tetrahedral mesher error;
// false for anything else.
bool requestCodeOfCurrentException(int& code)
{
    try {
        throw;
    } catch (qor_TeINRIAErrorType value) {
        code = static_cast<int>(value);
        return true;
    } catch (...) {
        return qorIntegerCodeOfCurrentException(code);
    }
}

// A layer step passes the library's errors and integer codes on; anything
// else becomes code 245.
template <class Step>
void runLayerStep(Step step)
{
    try {
        step();
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        int code = 0;
        if (requestCodeOfCurrentException(code))
            throw code;
        throw kLayerFailure;
    }
}

void startTask(qorProgressMonitor* monitor, int task)
{
    if (monitor != nullptr) {
        monitor->startTimer(task);
        monitor->setCurrentTask(task);
    }
}

void stopTask(qorProgressMonitor* monitor, int task)
{
    if (monitor != nullptr) {
        monitor->stopTimer(task);
        monitor->setCurrentTask(0);
    }
}

// Deletes the driver singletons of one request.
void releaseDriverSingletons()
{
    qorBoundaryLayerMesher::releaseInstance();
    qorHybridHexMesher::deleteInstance();
}

// Quality reports and pyramid transitions after the tetrahedra (quad
// skins or layer transitions only).
void insertTransitions(std::vector<IMeshVolume*>& volumes)
{
    const int n = static_cast<int>(volumes.size());
    for (IMeshVolume* volume : volumes) {
        qorVolumeMesherAdaptor::reportTetMeshQuality(volume);
        ElementEdgeIdSet diagonals;
        qor3dMeshPostProcess::pyramidLayersInsertion(volume, diagonals);
        qorVolumeMesherAdaptor::reportTetMeshQuality(volume);
        if (qor3dMeshPostProcess::isPyramidSmoothEnabled()) {
            qorVolumeMesherAdaptor::reportTetMeshQuality(volume);
            qorVolumeMesherAdaptor::reportTetMeshQuality(volume);
        }
        pollAbort();
    }
    CFeWorkSpace::getInstance()->reportWorstTetCollapseRatio(n, volumes.data());
    std::vector<INode*> nodes;
    std::vector<IElement*> failing;
    CUtilMeshVolume::collectCollapsedTets(volumes.front(), nodes, failing);
    if (!failing.empty()) {
        qorLogWrite(1, kDashes);
        qorLogPrintf(" #### FAILURE - Final mesh has %d solver specific tet collapse failures (too flat)  \n",
                     static_cast<int>(failing.size()));
        qorLogWrite(1, kDashes);
    }
}

// One pass of the request (skin to mid-node check).  Answers true when
// the faces of some volume must be remeshed for their mid-nodes.
bool runPass(int count, int* volumeIds, std::vector<IMeshVolume*>& volumes, int& rememberedCode, int& refusedCode)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;

    const int skin = qorSurfaceMesherAdaptor::meshVolumeSkin(count, volumeIds);
    if (skin != 0)
        writeFailureDump();
    // A volume whose host geometry the skin refused has failed with 111.
    if (skin == kBadInput && refusedCode == 0)
        refusedCode = kBadInput;

    volumes.clear();
    try {
        volumes.reserve(static_cast<size_t>(std::max(count, 0)));
    } catch (const std::bad_alloc&) {
        throw kNoMemory;
    }
    CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
    IqorTetMesher* mesher = tools != nullptr ? tools->getTetMesher(0) : nullptr;
    if (tools == nullptr || geometry == nullptr || mesher == nullptr)
        throw kSkinFailed;

    for (int i = 0; i < count; ++i) {
        IMeshVolume* volume = geometry->getMeshVolume(volumeIds[i], 0);
        if (volume != nullptr) {
            const int status = volume->queryVolumeStatus();
            if (status == kFrozenDataFailed) {
                volume->reportFrozenStatus(0);
                throw kFrozenDataFailed;
            }
            if (status != kSkinFailed)
                volumes.push_back(volume);
        }
        pollAbort();
    }
    if (volumes.empty())
        throw refusedCode != 0 ? refusedCode : kSkinFailed;
    const int n = static_cast<int>(volumes.size());
    IMeshVolume** list = volumes.data();

    // The factory finds element faces through the element edges they share;
    // it keeps no separate map of them to forget here.
    qorHybridHexMesher* hybrid = qorHybridHexMesher::getInstance();
    if (list[0]->queryElementOrder() > 1 && (hybrid->isHybridOn() || layers->queryGlobalBoundaryLayer()))
        options().setElementFaceSwitchOn();

    runLayerStep([&] {
        for (IMeshVolume* volume : volumes)
            layers->AddMeshVolume(volume);
        layers->ModifyMeshingVolumes();
    });

    qorVolumeMesherAdaptor::startHybridHexMeshing(n, list);

    startTask(monitor, kTetTimer);
    qorLogMemoryDump(1, " Before pzTetMesher->mesh");
    const int tetCode = requestCodeOfMesher(mesher->mesh(n, list));
    if (tetCode != 0) {
        if (count == 1)
            throw tetCode;
        rememberedCode = tetCode;
    }
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    fe->reportWorstTetCollapseRatio(n, list);
    fe->reportSolidMeshPerBody(n, list);
    const int reTet = qorVolumeMesherAdaptor::reTetMesh(n, list);
    if (reTet != 0)
        throw reTet;
    stopTask(monitor, kTetTimer);

    if (options().isQuadDominantSkinOn() || layers->queryTransitionPyramids())
        insertTransitions(volumes);

    if (layers->queryTransitionPyramids())
        options().setElementFaceSwitchOff();
    if (layers->queryGlobalBoundaryLayer()) {
        runLayerStep([&] {
            if (layers->GetBoundaryLayerElementOrder() > 1)
                options().setElementFaceSwitchOn();
            layers->AddLayersToVolumes();
            options().setElementFaceSwitchOff();
        });
    }
    if (hybrid->isHybridOn()) {
        if (hybrid->GetHexaOrder() > 1)
            options().setElementFaceSwitchOn();
        hybrid->AddHexasToVolumes();
        options().setElementFaceSwitchOn();
        hybrid->AddPyramidsToVolumes();
        hybrid->CreateDropMidNodes();
    }

    startTask(monitor, kMidnodeTimer);
    qorLogMemoryDump(1, " Before generateMidnodes");
    const int midnodes = qorVolumeMesherAdaptor::generateMidnodes(n, list, true);
    if (midnodes != 0 && midnodes != kLinearMesh)
        throw kMidnodesFailed;
    for (IMeshVolume* volume : volumes)
        volume->MarkTinyEdges();
    for (IMeshVolume* volume : volumes)
        if (volume->queryVolumeStatus() == kFrozenDataFailed)
            volume->reportFrozenStatus(0);
    for (IMeshVolume* volume : volumes)
        if (volume->queryNumElements() < 1)
            throw kVolumeMeshFailed;
    stopTask(monitor, kMidnodeTimer);

    for (IMeshVolume* volume : volumes)
        if (!qorVolumeMesherAdaptor::midnodeFacesAreValid(volume))
            return true;
    return false;
}

// Clean-up of a request: reports, stray nodes, the faces' meshing aids,
// the volume list, channel 1 and the driver singletons.  Element faces are
// off after every request.
void finishRequest(int result, std::vector<IMeshVolume*>& volumes)
{
    if (result == 0)
        qorDebugReportTimers();
    else if (qorReportDirectory() != nullptr)
        CUtilMeshVolume::reportVolumesWithFatalErrors();
    qorLogMemoryDump(1, " Before CMeshTimer::printPerformanceSummary");
    qorPrintPerformanceSummary();
    const int n = static_cast<int>(volumes.size());
    if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->removeUnusedSlaveNodes();
    CUtilMeshVolume::removeStrayNodesUsingHashTable(n, volumes.data());
    qorLogMemoryDump(1, " Before destroyMeshServiceHelperObjects");
    qorVolumeMesherAdaptor::destroyMeshServiceHelperObjects(n, volumes.data());
}

// The sweep-direction marks and uniform spacing of the edges of the
// volumes' faces, taken before a sweep request chooses its linking edges:
// a request that fails puts them back, so that the next request does not
// take the old linking edges for sides along its sweep.
class EdgeSweepMarks {
public:
    void take(const std::vector<IMeshVolume*>& volumes)
    {
        std::set<IMeshEdge*> seen;
        std::vector<IMeshEdge*> edges;
        for (IMeshVolume* volume : volumes)
            for (IMeshFace* face : volume->getFaceVector()) {
                if (face == nullptr)
                    continue;
                edges.clear();
                face->getEdgeVector(edges);
                for (IMeshEdge* edge : edges)
                    if (edge != nullptr && seen.insert(edge).second)
                        m_zEntries.push_back({edge, edge->queryUniformSpacing(), edge->hasEdgeMark()});
            }
    }
    void restore() const
    {
        for (const Entry& entry : m_zEntries) {
            entry.edge->setUniformSpacing(entry.spacing);
            if (!entry.marked)
                entry.edge->clearEdgeMark();
        }
    }

private:
    struct Entry {
        IMeshEdge* edge;
        int spacing;
        bool marked;
    };
    std::vector<Entry> m_zEntries;
};

// A first failure of the sources and walls: final codes (the list, and
// 244 to 254) are thrown, any other has them meshed once more; a second
// failure is thrown.  True: they were meshed again.
bool remeshAfterWallFailure(int code, std::initializer_list<int> finalCodes, int count, int* ids)
{
    if (std::find(finalCodes.begin(), finalCodes.end(), code) != finalCodes.end() || (code >= 244 && code <= 254))
        throw code;
    code = qorSurfaceMesherAdaptor::remeshSourceAndWalls(count, ids, 0, nullptr);
    if (code != 0)
        throw code;
    return true;
}

// The end of a sweep request: a failed one puts the edges back; the layer
// count belongs to the request (a later request or volume query must not
// take it for its own).
void closeSweepRequest(int result, const EdgeSweepMarks& marks)
{
    if (result != 0)
        marks.restore();
    qorRunState::setSweepLayerCount(0);
    if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->removeUnusedSlaveNodes();
}

// Closes a request the host aborted, step by step.  The host may still
// answer yes to the abort poll while the request is put back: a step a
// second abort stops does not keep the later ones from running, and the
// first abort is the one passed on.
template <class... Steps>
void closeAbortedRequest(Steps&&... steps) noexcept
{
    const auto run = [](auto& step) {
        try {
            step();
        } catch (...) {
        }
    };
    (run(steps), ...);
}

void releaseRequest(std::vector<IMeshVolume*>& volumes)
{
    std::vector<IMeshVolume*>().swap(volumes);
    qorLogClose(1);
    releaseDriverSingletons();
    if (qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance())
        pzOptions->setElementFaceSwitchOff();
}

// One sweep of the volumes; a thrown code is its answer.  With a binding
// per volume each volume is swept bound with its own targets.
int sweepOnce(qorMirloHexSweepMesher* sweeper, std::vector<IMeshVolume*>& volumes,
              std::vector<std::vector<IMeshFace*>>* bindings)
{
    try {
        if (bindings == nullptr || bindings->size() != volumes.size())
            return sweeper->mesh(static_cast<int>(volumes.size()), volumes.data());
        int result = 0;
        for (size_t v = 0; v < volumes.size(); ++v) {
            std::vector<IMeshFace*>& own = (*bindings)[v];
            sweeper->setSweepVolume(volumes[v], static_cast<int>(own.size()), own.data());
            // The run's layer count is the one its walls were meshed with,
            // not the count of the volume prepared last.
            qorRunState::setSweepLayerCount(0);
            qorRunState::setSweepLayerCount(volumes[v]->queryNumLayers());
            result = sweeper->mesh(1, &volumes[v]);
            if (result != 0)
                return result;
        }
        return result;
    } catch (int value) {
        return value;
    } catch (qor_TeSweepErrorType value) {
        return static_cast<int>(value);
    }
}

// Sweeps the volumes. A failed sweep leaves no solid element behind; unless
// the sources and walls were remeshed already, they are remeshed once and
// the sweep runs again. A final failure is thrown.
void sweepWithOneRetry(qorMirloHexSweepMesher* sweeper, std::vector<IMeshVolume*>& volumes, bool retried,
                       int remeshCount, int* remeshIds, std::vector<std::vector<IMeshFace*>>* bindings = nullptr)
{
    int swept = sweepOnce(sweeper, volumes, bindings);
    if (swept == 0)
        return;
    for (IMeshVolume* volume : volumes)
        sweeper->discardFailedSweep(volume);
    if (retried)
        throw swept;
    for (IMeshVolume* volume : volumes)
        volume->setVolumeStatus(0);
    const int code = qorSurfaceMesherAdaptor::remeshSourceAndWalls(remeshCount, remeshIds, 0, nullptr);
    if (code != 0)
        throw code;
    swept = sweepOnce(sweeper, volumes, bindings);
    if (swept != 0) {
        for (IMeshVolume* volume : volumes)
            sweeper->discardFailedSweep(volume);
        throw swept;
    }
}

}  // namespace

namespace qorVolumeMesherAdaptor {

int tetMesh(int count, int* volumeIds)
{
    int result = 0;
    int rememberedCode = 0;
    int refusedCode = 0;
    std::vector<IMeshVolume*> volumes;
    try {
        CFeWorkSpace::getInstance();
        qorBoundaryLayerMesher::clearLastRequestWarning();
        qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        if (tools != nullptr)
            tools->setMeshingMode(kTetMeshingMode);
        qorRunState::setRemeshIteration(0);
        if (TYX::CaeQor::IMeshOptionsSupport* host = qorServices::getMeshOptionsSupport()) {
            const int method = host->queryVolumeMeshMethod();
            if (method == 0)
                options().setVolumeMesherType(1);
            else if (method == 1)
                options().setVolumeMesherType(6);
        }
        qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
        if (monitor != nullptr) {
            monitor->reset();
            layers->SetProgressMonitor(monitor);
        }
        qorRunState::setBoundarySeedingState(0);
        qorRunState::setMultiblockState(0);
        qorLogStart(1);
        qorOptionCache::writeOptionReport();

        for (int pass = 0;; ++pass) {
            const bool remesh = runPass(count, volumeIds, volumes, rememberedCode, refusedCode);
            if (pass == kLastPass || !remesh)
                break;
            qorLogOpen(1);
            qorLogWrite(1, "process faces for midnode remeshing");
            qorLogClose(1);
            processFacesForMidnodeRemeshing(static_cast<int>(volumes.size()), volumes.data());
            for (IMeshVolume* volume : volumes) {
                volume->deleteMesh();
                CUtilMeshVolume::resetFailedFaces(volume);
            }
            qorRunState::setRemeshIteration(pass + 1);
        }
    } catch (const TYX::CaeQor::Error& error) {
        // The request ends here: what it holds is released before the
        // error goes on (an abort leaves the faces' aids to the driver,
        // which drops the whole mesh database).
        if (error.queryCode() != kAbort)
            destroyMeshServiceHelperObjects(static_cast<int>(volumes.size()), volumes.data());
        releaseRequest(volumes);
        throw;
    } catch (...) {
        int code = 0;
        result = requestCodeOfCurrentException(code) ? code : kVolumeMeshFailed;
    }
    // The other volumes were meshed; the request still answers the refusal.
    if (result == 0)
        result = refusedCode;
    try {
        finishRequest(result, volumes);
    } catch (...) {
        releaseRequest(volumes);
        throw;
    }
    releaseRequest(volumes);
    if ((result != 0 || rememberedCode != 0) && qorReportDirectory() != nullptr)
        writeFailureDump();
    return result;
}

int reTetMesh(int count, IMeshVolume** volumes)
{
    qorVolumeMesherOptions& settings = options();
    settings.setVolumeRemeshState(1);
    if (TYX::CaeQor::IMeshOptionsSupport* host = qorServices::getMeshOptionsSupport()) {
        if (!host->queryReTetMeshing() || host->queryVolumeMeshMethod() == 1) {
            // Nothing is remeshed: the remeshing flag is off again.
            settings.clearVolumeRemeshState();
            return 0;
        }
    }
    const bool reporting = qorReportDirectory() != nullptr;
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    int result = 0;
    int deletedCount = 0;
    int cycle = 0;
    bool remeshed = false;
    try {
        for (;;) {
            int counted = 0;
            bool exhausted = false;
            for (int i = 0; i < count && !exhausted; ++i) {
                IMeshVolume* volume = volumes[i];
                if (volume == nullptr)
                    continue;
                int deleted = 0;
                const bool needsRemesh = volume->reportTetQuality(true, true, 1, &deleted);
                if (deleted > 0)
                    deletedCount += deleted;
                if (!needsRemesh || settings.getVolumeRemeshOption() == 0)
                    continue;
                const double factor = volume->queryElemSizeReductionFactor();
                if (factor <= 0.4) {
                    if (reporting) {
                        qorLogWrite(1, kDashes);
                        qorLogPrintf(" #### FAILURE - Final reTetMesh iteration exhausted - dElemSizeRF = %g  \n",
                                     factor);
                        qorLogWrite(1, kDashes);
                    }
                    exhausted = true;
                    break;
                }
                fe->reportWorstTetCollapseRatio(count, volumes);
                volume->setElementSizeReductionFactor(factor - 0.1);
                if (reporting)
                    qorLogPrintf("\t >>>>>> New volume Element Size Reduction Factor %g <<<<<< \n", factor - 0.1);
                volume->deleteMesh();
                remeshed = true;
                volume->setVolumeStatus(1);
                ++counted;
            }
            if (exhausted || counted == 0)
                break;
            ++cycle;
            if (reporting) {
                qorLogOpen(1);
                if (cycle == 1)
                    qorLogWrite(1, "==========B E G I N    V O L U M E    R E M E S H I N G =================\n");
                qorLogPrintf("----------Begin New Volume Remeshing Iteration Number = %d---------------\n", cycle);
                qorLogClose(1);
            }
            if (qorSurfaceMesherAdaptor::remeshVolumeSkin(count, volumes, 0) != 0) {
                settings.clearVolumeRemeshState();
                return kSkinFailed;
            }
            qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
            IqorTetMesher* mesher = tools != nullptr ? tools->getTetMesher(0) : nullptr;
            if (mesher == nullptr)
                throw kSkinFailed;
            const int code = requestCodeOfMesher(mesher->mesh(count, volumes));
            deletedCount = 0;
            if (reporting) {
                qorLogOpen(1);
                qorLogPrintf("----------End Volume Remeshing Iteration Number = %d---------------------\n", cycle);
                qorLogClose(1);
            }
            if (code != 0) {
                result = code;
                break;
            }
        }
    } catch (const TYX::CaeQor::Error&) {
        settings.clearVolumeRemeshState();
        throw;
    } catch (...) {
        int code = 0;
        if (requestCodeOfCurrentException(code))
            result = code;
    }
    settings.clearVolumeRemeshState();
    if (result != 0)
        return result;
    if (!reporting)
        return 0;
    if (deletedCount > 0 || remeshed) {
        qorLogOpen(1);
        if (cycle > 0)
            qorLogWrite(1, "==========E N D        V O L U M E    R E M E S H I N G  ================\n");
        if (deletedCount > 0)
            qorLogPrintf("Number of Bad Tet Elements Deleted                     = %d\n", deletedCount);
        qorLogWrite(1, "=========================================================================\n");
        qorLogClose(1);
        fe->reportWorstTetCollapseRatio(count, volumes);
    }
    fe->reportFilletAndCylinderMeshing(count, volumes);
    return 0;
}

int startHybridHexMeshing(int count, IMeshVolume** volumes)
{
    qorHybridHexMesher* hybrid = qorHybridHexMesher::getInstance();
    if (!hybrid->isHybridOn())
        return 0;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr)
        hybrid->SetProgressMonitor(monitor);
    hybrid->Reset();
    qorLogWrite(1, "HHMM: Hybrid hex meshing is ON\n");
    for (int i = 0; i < count; ++i)
        hybrid->AddMeshVolume(volumes[i]);
    hybrid->ModifyMeshVolumes();
    return 0;
}

// The adaptive tetrahedral remesh: the volumes' skins are remeshed from the
// host's analysis results, then the volumes are meshed again with
// tetrahedra.  A mesh over the host's node limit (x 1.2) is kept and
// answered 230.
int adaptiveTetRemesh(int count, const int* volumeIds)
{
    constexpr const char* kText = "MeshDriverQOR::adaptiveTetMesh";
    constexpr int kAdaptiveMode = 10;
    constexpr int kTooManyNodes = 230;
    constexpr double kNodeLimitShare = 1.2;
    int result = 0;
    std::vector<IMeshVolume*> volumes;
    try {
        CFeWorkSpace* fe = CFeWorkSpace::getInstance();
        qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
        if (tools != nullptr)
            tools->setMeshingMode(kAdaptiveMode);
        if (monitor != nullptr) {
            monitor->reset();
            layers->SetProgressMonitor(monitor);
        }
        if (count < 1 || volumeIds == nullptr)
            throw 1;

        // The skin is remeshed below: tetrahedra of an earlier run would
        // keep nodes the new skin no longer has.
        CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
        if (geometry != nullptr)
            for (int i = 0; i < count; ++i)
                if (IMeshVolume* volume = geometry->getMeshVolume(volumeIds[i], 0))
                {
                    if (volume->queryNumElements() > 0) {
                        volume->deleteMesh();
                        volume->setVolumeStatus(1);
                    }
                    // An earlier request released the faces' flattened maps:
                    // the remesh of the skin needs them back.
                    std::vector<IMeshFace*> released;
                    for (IMeshFace* face : volume->getFaceVector())
                        if (face != nullptr && face->getLoadedTriangleMap() == nullptr)
                            released.push_back(face);
                    if (!released.empty())
                        CUtilMeshFace::qorFlattening(released);
                }

        std::vector<int> ids(volumeIds, volumeIds + count);
        const int skin = qorSurfaceMesherAdaptor::adaptiveRemeshVolumeSkin(count, ids.data());
        if (skin != 0)
            throw skin;

        try {
            volumes.reserve(static_cast<size_t>(count));
        } catch (const std::bad_alloc&) {
            throw kNoMemory;
        }
        IqorTetMesher* mesher = tools != nullptr ? tools->getTetMesher(0) : nullptr;
        if (geometry == nullptr || mesher == nullptr)
            throw kSkinFailed;
        for (int i = 0; i < count; ++i) {
            IMeshVolume* volume = geometry->getMeshVolume(volumeIds[i], 0);
            if (volume != nullptr) {
                const int status = volume->queryVolumeStatus();
                if (status == kFrozenDataFailed || status == 232 || status == 233) {
                    volume->reportFrozenStatus(0);
                    throw status;
                }
                if (status != kSkinFailed && std::find(volumes.begin(), volumes.end(), volume) == volumes.end())
                    volumes.push_back(volume);
            }
            pollAbort();
        }
        if (volumes.empty())
            throw 1;
        const int n = static_cast<int>(volumes.size());
        IMeshVolume** list = volumes.data();

        if (qorOptionCache::getMidnodeCurvingOption() != 0 && list[0]->queryElementOrder() > 1)
            options().setElementFaceSwitchOn();
        runLayerStep([&] {
            for (IMeshVolume* volume : volumes)
                layers->AddMeshVolume(volume);
            layers->ModifyMeshingVolumes();
            if (layers->queryTransitionPyramids())
                options().setElementFaceSwitchOn();
        });

        startTask(monitor, kTetTimer);
        qorLogMemoryDump(1, " Before pzTetMesher->mesh");
        const int tetCode = requestCodeOfMesher(mesher->mesh(n, list));
        if (tetCode != 0)
            throw tetCode;
        fe->reportWorstTetCollapseRatio(n, list);
        stopTask(monitor, kTetTimer);

        if (options().isQuadDominantSkinOn() || layers->queryTransitionPyramids())
            insertTransitions(volumes);
        if (layers->queryTransitionPyramids())
            options().setElementFaceSwitchOff();
        if (layers->queryGlobalBoundaryLayer())
            runLayerStep([&] {
                if (layers->GetBoundaryLayerElementOrder() > 1)
                    options().setElementFaceSwitchOn();
                layers->AddLayersToVolumes();
            });

        startTask(monitor, kMidnodeTimer);
        qorLogMemoryDump(1, " Before generateMidnodes");
        const int midnodes = generateMidnodes(n, list, true);
        if (midnodes != 0 && midnodes != kLinearMesh)
            throw kMidnodesFailed;
        for (IMeshVolume* volume : volumes) {
            if (volume->queryOrphanCheck() != 0)
                volume->removeOrphanNodes();
            if (volume->queryVolumeStatus() == kFrozenDataFailed)
                volume->reportFrozenStatus(0);
        }
        stopTask(monitor, kMidnodeTimer);
        for (IMeshVolume* volume : volumes)
            if (volume->queryNumElements() < 1)
                throw kVolumeMeshFailed;

        const int limit = queryAnalysisEntityCount(qorSurfaceAdaptiveRemesh::getInstance());
        if (limit > 0 &&
            static_cast<double>(fe->queryNodeCount()) > static_cast<double>(limit) * kNodeLimitShare) {
            REPORT_FATAL_ERROR(kText, kTooManyNodes, 0, 0);
            result = kTooManyNodes;
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() != kAbort)
            destroyMeshServiceHelperObjects(static_cast<int>(volumes.size()), volumes.data());
        releaseRequest(volumes);
        throw;
    } catch (...) {
        int code = 0;
        result = requestCodeOfCurrentException(code) ? code : kVolumeMeshFailed;
    }
    try {
        finishRequest(result, volumes);
    } catch (...) {
        releaseRequest(volumes);
        throw;
    }
    releaseRequest(volumes);
    return result;
}

int hexSweepMeshVolumes(int volumeCount, int* volumeIds, int sourceCount, int* sourceFaceIds, int targetCount,
                        int* targetFaceIds)
{
    constexpr const char* kText = "MeshDriverQOR::HexSweepMesh";
    constexpr int kSameSourceAndTarget = 190;
    constexpr int kSweepTimer = 20;
    int result = 0;
    std::vector<IMeshVolume*> volumes;
    EdgeSweepMarks edgeMarks;
    std::exception_ptr abort;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    try {
        if (tools == nullptr)
            return kSkinFailed;
        tools->setMeshingMode(5);
        if (monitor != nullptr)
            monitor->reset();
        qorRunState::setSweepLayerCount(0);
        // Every volume names its source and target: shorter lists are
        // refused before an id is read.
        if (volumeCount < 1 || volumeIds == nullptr)
            throw kNoMemory;
        if (sourceFaceIds == nullptr || targetFaceIds == nullptr || sourceCount < volumeCount ||
            targetCount < volumeCount)
            throw kBadInput;
        for (int i = 0; i < volumeCount; ++i)
            if (sourceFaceIds[i] == targetFaceIds[i]) {
                REPORT_FATAL_ERROR(kText, kSameSourceAndTarget, sourceFaceIds[i], 1);
                throw kSameSourceAndTarget;
            }
        if (targetCount > 1 && sourceCount != targetCount)
            throw QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
        CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
        if (geometry == nullptr)
            throw kSkinFailed;
        qorMirloHexSweepMesher* sweeper = tools->getHexSweepMesher(0);
        if (sweeper == nullptr)
            throw 1;
        // A volume that carries its mesh already is left as it is: meshing
        // its source and walls again would delete nodes its elements use.
        std::vector<int> kept;
        bool meshedBefore = false;
        for (int i = 0; i < volumeCount; ++i) {
            IMeshVolume* volume = geometry->getMeshVolume(volumeIds[i], 0);
            const bool meshed = volume != nullptr && volume->queryNumElements() > 0;
            meshedBefore = meshedBefore || meshed;
            if (volume != nullptr && !meshed && volume->queryVolumeStatus() != kSkinFailed &&
                volume->queryVolumeStatus() != kFrozenDataFailed &&
                std::find(volumes.begin(), volumes.end(), volume) == volumes.end()) {
                volumes.push_back(volume);
                kept.push_back(i);
            }
            if (i % 5 == 0)
                pollAbort();
        }
        if (volumes.empty()) {
            if (meshedBefore)
                return 0;
            throw 1;
        }
        if (qorOptionCache::getMidnodeCurvingOption() != 0 && volumes.front()->queryElementOrder() > 1)
            options().setElementFaceSwitchOn();

        // Each request starts from the sources and targets it names: roles
        // an earlier (refused) request gave the faces and volumes would turn
        // a source into a wall or keep a stale target.
        // A failure code an earlier request left as the volume's status
        // (a stale 213 stops the walls) goes too; a loaded frozen mesh stays.
        for (IMeshVolume* volume : volumes) {
            volume->clearSweepFaces();
            if (volume->queryVolumeStatus() != kFrozenVolumeLoaded)
                volume->setVolumeStatus(0);
            for (IMeshFace* face : volume->getFaceVector())
                if (face != nullptr)
                    face->clearSweepRoles();
        }

        edgeMarks.take(volumes);

        std::vector<IMeshFace*> targets;
        for (int i = 0; i < targetCount; ++i) {
            IMeshFace* face = CAppWorkSpace::getInstance()->findMeshFace(targetFaceIds[i]);
            if (face == nullptr)
                face = geometry->getMeshSurface(targetFaceIds[i], 0, 0);
            targets.push_back(face);
        }
        const bool allFrozen =
            !targets.empty() && std::all_of(targets.begin(), targets.end(),
                                            [](IMeshFace* f) { return f != nullptr && f->isFrozen(); });
        if (sourceCount == targetCount && allFrozen) {
            for (int i = 0; i < sourceCount; ++i)
                std::swap(sourceFaceIds[i], targetFaceIds[i]);
            targets.clear();
            for (int i = 0; i < targetCount; ++i) {
                IMeshFace* face = CAppWorkSpace::getInstance()->findMeshFace(targetFaceIds[i]);
                targets.push_back(face != nullptr ? face : geometry->getMeshSurface(targetFaceIds[i], 0, 0));
            }
        }
        const int n = static_cast<int>(volumes.size());
        // Several volumes: each is bound with the request's targets among its
        // own faces.  All targets bound to one volume would ask a source
        // dependency of every target, though each volume names its own.
        std::vector<std::vector<IMeshFace*>> bindings;
        if (n > 1) {
            std::unordered_map<IMeshFace*, std::vector<int>> targetSlots;
            for (int i = 0; i < targetCount; ++i)
                if (targets[static_cast<size_t>(i)] != nullptr)
                    targetSlots[targets[static_cast<size_t>(i)]].push_back(i);
            bindings.resize(volumes.size());
            std::vector<int> slots;
            for (size_t v = 0; v < volumes.size(); ++v) {
                slots.clear();
                for (IMeshFace* face : volumes[v]->getFaceVector()) {
                    auto it = face != nullptr ? targetSlots.find(face) : targetSlots.end();
                    if (it != targetSlots.end())
                        slots.insert(slots.end(), it->second.begin(), it->second.end());
                }
                std::sort(slots.begin(), slots.end());
                slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
                for (int i : slots)
                    bindings[v].push_back(targets[static_cast<size_t>(i)]);
                sweeper->setSweepVolume(volumes[v], static_cast<int>(bindings[v].size()), bindings[v].data());
            }
        } else {
            sweeper->setSweepVolume(volumes.back(), targetCount, targets.data());
        }

        // The surface steps see the volumes kept, each with its own target
        // when every volume names one.
        std::vector<int> keptIds, keptTargets;
        for (int i : kept) {
            keptIds.push_back(volumeIds[i]);
            if (targetCount == volumeCount)
                keptTargets.push_back(targetFaceIds[i]);
        }
        if (targetCount != volumeCount)
            keptTargets.assign(targetFaceIds, targetFaceIds + targetCount);
        const int keptCount = static_cast<int>(keptIds.size());
        bool retried = false;
        int code = qorSurfaceMesherAdaptor::meshSourceAndWalls(keptCount, keptIds.data(), sourceCount, sourceFaceIds,
                                                               static_cast<int>(keptTargets.size()),
                                                               keptTargets.data());
        if (code != 0)
            retried = remeshAfterWallFailure(code, {73, 190, 191, 192, 193, 194, 209, 213, 271}, keptCount,
                                             keptIds.data());
        if (qorOptionCache::getSkipPostChecksOption() != 0) {
            std::vector<IMeshVolume*>().swap(volumes);
            return 0;
        }

        startTask(monitor, kSweepTimer);
        qorLogMemoryDump(1, " Before pzHexSweepMesher->mesh");
        sweepWithOneRetry(sweeper, volumes, retried, keptCount, keptIds.data(), n > 1 ? &bindings : nullptr);
        stopTask(monitor, kSweepTimer);

        startTask(monitor, kMidnodeTimer);
        qorLogMemoryDump(1, " Before generateMidnodes");
        const int midnodes = qorVolumeMesherAdaptor::generateMidnodes(n, volumes.data(), true);
        if (midnodes != 0 && midnodes != kLinearMesh)
            throw kMidnodesFailed;
        for (IMeshVolume* volume : volumes) {
            if (volume->queryOrphanCheck() != 0)
                volume->removeOrphanNodes();
            if (volume->queryVolumeStatus() == kFrozenDataFailed)
                volume->reportFrozenStatus(0);
        }
        stopTask(monitor, kMidnodeTimer);
        result = 0;
    } catch (const TYX::CaeQor::Error& error) {
        result = error.queryCode();
        if (result == kAbort)
            abort = std::current_exception();
        else
            REPORT_FATAL_ERROR(kText, result, volumeIds != nullptr && volumeCount > 0 ? volumeIds[0] : 0, 0);
    } catch (qor_TeSweepErrorType code) {
        result = static_cast<int>(code);
        REPORT_FATAL_ERROR(kText, result, volumeIds != nullptr && volumeCount > 0 ? volumeIds[0] : 0, 0);
    } catch (int code) {
        result = code < 0 ? kVolumeMeshFailed : code;
        REPORT_FATAL_ERROR(kText, result, volumeIds != nullptr && volumeCount > 0 ? volumeIds[0] : 0, 0);
    } catch (...) {
        result = kVolumeMeshFailed;
        REPORT_FATAL_ERROR(kText, result, volumeIds != nullptr && volumeCount > 0 ? volumeIds[0] : 0, 0);
    }
    const auto close = [&] { closeSweepRequest(result, edgeMarks); };
    const auto release = [&] {
        qorVolumeMesherAdaptor::destroyMeshServiceHelperObjects(static_cast<int>(volumes.size()), volumes.data());
    };
    if (abort) {
        closeAbortedRequest(close, release);
        std::rethrow_exception(abort);
    }
    close();
    release();
    if (result == 0)
        qorDebugReportTimers();
    qorLogMemoryDump(1, " Before CMeshTimer::printPerformanceSummary");
    qorPrintPerformanceSummary();
    return result;
}

void linkDependencyNodePairs(IMeshVolume* volume)
{
    if (volume == nullptr || !qorSurfaceDependencyMesher::hasInstance())
        return;
    qorSurfaceDependencyMesher* dependency = qorSurfaceDependencyMesher::getInstance();
    if (dependency == nullptr || !dependency->hasDependencyObject() || !CFeWorkSpace::hasInstance())
        return;
    const int n = dependency->queryNumMappedPairs();
    if (n <= 0)
        return;
    std::vector<int> masters(static_cast<size_t>(n)), slaves(static_cast<size_t>(n));
    const int got = std::min(n, dependency->queryMappedPairs(masters.data(), slaves.data()));
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    for (int i = 0; i < got; ++i) {
        INode* master = fe->findNode(masters[static_cast<size_t>(i)]);
        INode* slave = fe->findNode(slaves[static_cast<size_t>(i)]);
        if (master == nullptr || slave == nullptr || master == slave || slave->isSlaveNode())
            continue;
        master->addSlaveNode(slave);
        slave->setMasterNode(master);
    }
}

// Closes the repair volume and settles its layer count: 0, 1, 225, 226 or
// the volume repair's code.
int HexSweepMeshRepairVolume(IMeshVolume* volume)
{
    constexpr const char* kText = "qorVolumeMesherAdaptor::HexSweepMeshRepairVolume";
    constexpr int kNotWatertight = 225;
    constexpr int kLayerMismatch = 226;
    if (volume == nullptr)
        return 1;
    linkDependencyNodePairs(volume);
    CVolumeRepairFactory::getInstance();
    CMeshVolumeRepairFactory* repair = CMeshVolumeRepairFactory::getInstance(volume);
    if (repair == nullptr)
        return 1;

    double size = 0.0;
    volume->queryElementSize(&size);
    int shape = volume->queryElementShape();
    int order = volume->queryElementOrder();
    if (shape <= 0)
        shape = 4;
    if (order <= 0)
        order = 1;
    if (volume->queryNumSourceFaces() == 0) {
        // The frozen faces' mean element size becomes every face's size.
        const std::vector<IMeshFace*> faces = volume->getFaceVector();
        double sum = 0.0;
        int counted = 0;
        for (IMeshFace* face : faces) {
            if (face == nullptr || !face->isFrozen() || face->queryNumFrozenElements() <= 0)
                continue;
            double count = face->queryNumFrozenElements();
            const int type = face->queryElementType();
            if (type == 3 || type == 6)
                count *= 2.0;
            double local = std::sqrt(std::max(0.0, face->queryArea()) / count);
            if (!(local > FLT_EPSILON)) {
                local = 0.0;
                face->queryElementSize(&local);
            }
            sum += local;
            ++counted;
        }
        if (counted > 0) {
            size = sum / counted;
            for (IMeshFace* face : faces)
                if (face != nullptr)
                    face->setElementSize(size);
        }
    }
    if (size > 0.0 && std::isfinite(size))
        qorRunState::setRepairFaceMeshDefaults(shape, order, size);

    const int repaired = repair->repairVolume();
    if (repaired != 0)
        return repaired;
    if (!volume->checkRepairEdges()) {
        REPORT_FATAL_ERROR(kText, kNotWatertight, volume->queryAppId(), 0);
        return kNotWatertight;
    }
    if (volume->queryRepairCode() == 1)
        return 0;

    // The edges along the sweep must agree on their interval count.
    std::vector<IMeshEdge*> sides(static_cast<size_t>(std::max(0, volume->queryNumLinkingEdges())));
    sides.resize(static_cast<size_t>(std::max(0, volume->getLinkingEdges(sides.data()))));
    int common = 0;
    for (IMeshEdge* edge : sides) {
        if (edge == nullptr)
            continue;
        int count = edge->queryIntervals();
        if (edge->isClosed() && edge->isFrozen() && edge->hasFixedIntervals() && count > 0)
            --count;
        if (count <= 0)
            continue;
        if (common != 0 && count != common) {
            REPORT_FATAL_ERROR(kText, kLayerMismatch, volume->queryAppId(), 0);
            return kLayerMismatch;
        }
        common = count;
    }
    if (common > 0) {
        for (IMeshEdge* edge : sides)
            if (edge != nullptr && edge->queryIntervals() <= 0)
                edge->setFixedIntervals(&common);
        qorRunState::setSweepLayerCount(common);
    }
    return 0;
}

// The sweep of a repair volume assembled from host faces: the source,
// walls and target (any may be missing) are closed into a volume, its
// source and walls meshed and the volume swept.  The first source id and
// the target id come back as the faces finally used.
int sweepMeshRepairVolume(int repairVolumeId, int sourceCount, int* sourceFaceIds, int wallCount,
                          const int* wallFaceIds, int* targetFaceId, QOR_TzFaceDependency* dependency)
{
    constexpr const char* kText = "qorVolumeMesherAdaptor::HexSweepMeshRepairVolume";
    constexpr int kSameSourceAndTarget = 190;
    constexpr int kSourceSlaved = 192;
    constexpr int kTargetSlaved = 193;
    constexpr int kNoSourceMesh = 204;
    constexpr int kDependentTarget = 205;
    constexpr int kNonManifold = 225;
    constexpr int kSweepTimer = 20;
    int result = 0;
    std::vector<IMeshVolume*> volumes;
    EdgeSweepMarks edgeMarks;
    // The target this request copied its source onto.
    IMeshFace* copiedTarget = nullptr;
    std::exception_ptr abort;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    const int firstSource = sourceFaceIds != nullptr && sourceCount > 0 ? sourceFaceIds[0] : 0;
    const int target = targetFaceId != nullptr ? *targetFaceId : 0;
    try {
        if (tools == nullptr)
            throw kSkinFailed;
        tools->setMeshingMode(5);
        if (monitor != nullptr)
            monitor->reset();
        qorRunState::setSweepLayerCount(0);
        if (firstSource != 0 && target != 0 && firstSource == target) {
            REPORT_FATAL_ERROR(kText, kSameSourceAndTarget, firstSource, 1);
            throw kSameSourceAndTarget;
        }
        CGeomFactory* geometryFaces = CGeomFactory::getInstance();
        CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
        if (geometryFaces == nullptr || geometry == nullptr)
            throw 1;
        qorMirloHexSweepMesher* sweeper = tools->getHexSweepMesher(0);
        qorSurfaceDependencyMesher* dependencyMesher = tools->getSurfaceDependencyMesher();
        options().setElementFaceSwitchOn();

        const int sources = firstSource != 0 ? std::max(sourceCount, 0) : 0;
        const int walls = wallFaceIds != nullptr ? std::max(wallCount, 0) : 0;
        std::vector<IFace*> faces;
        try {
            faces.reserve(static_cast<size_t>(sources) + static_cast<size_t>(walls) + 1);
        } catch (const std::bad_alloc&) {
            throw kNoMemory;
        }
        for (int i = 0; i < sources; ++i)
            if (IFace* face = geometryFaces->createSurface(sourceFaceIds[i]))
                faces.push_back(face);
        for (int i = 0; i < walls; ++i)
            if (IFace* face = geometryFaces->createSurface(wallFaceIds[i]))
                faces.push_back(face);
        if (target > 0)
            if (IFace* face = geometryFaces->createSurface(target))
                faces.push_back(face);

        IMeshFace* source = nullptr;
        if (sources > 0) {
            source = geometry->getMeshSurface(firstSource, 0, 0);
            if (source == nullptr) {
                REPORT_FATAL_ERROR(kText, kNoSourceMesh, firstSource, 1);
                throw kNoSourceMesh;
            }
            double size = 0.0;
            source->queryElementSize(&size);
            qorRunState::setRepairFaceMeshDefaults(4, source->queryElementOrder(), size);
        }

        const bool madeBefore = CAppWorkSpace::getInstance()->findMeshVolume(repairVolumeId) != nullptr;
        IMeshVolume* volume =
            geometry->createMeshRepairVolume(repairVolumeId, static_cast<int>(faces.size()), faces.data());
        if (volume == nullptr || volume->queryVolumeStatus() == kSkinFailed)
            throw kSkinFailed;
        volumes.push_back(volume);
        // A repair volume an earlier request made keeps the source and
        // target that request gave it; a request naming another source
        // starts from its own.
        if (madeBefore && source != nullptr && !volume->isSourceFace(source)) {
            volume->clearSweepFaces();
            for (IMeshFace* face : volume->getFaceVector())
                if (face != nullptr)
                    face->clearSweepRoles();
        }

        if (source != nullptr) {
            if (!source->isFrozen() && !source->isMeshed()) {
                // Loaded and flattened first, as a face request prepares it.
                if (source->getLoadedTriangleMap() == nullptr) {
                    std::vector<IMeshFace*> unloaded{source};
                    CUtilMeshFace::qorFlattening(unloaded);
                }
                IMeshFace* one[1] = {source};
                if (qorSurfaceMesherAdaptor::mesh(1, one, false) != 0 || !source->isMeshed()) {
                    REPORT_FATAL_ERROR(kText, kNoSourceMesh, firstSource, 1);
                    throw kNoSourceMesh;
                }
            }
            if (!volume->isSourceFace(source))
                volume->addSourceFace(source);
        }
        IMeshFace* targetFace = target > 0 ? geometry->getMeshSurface(target, 0, 0) : nullptr;
        if (targetFace != nullptr && !volume->isTargetFace(targetFace))
            volume->addTargetFace(targetFace);
        if (dependencyMesher != nullptr && dependency != nullptr) {
            qorSurfaceDependencyMesher::setDependencyObject(dependency);
            if (source != nullptr && CUtilMeshFace::hasEdgeSlavedToMaster(source))
                throw kSourceSlaved;
            if (targetFace != nullptr && CUtilMeshFace::hasEdgeSlavedToMaster(targetFace))
                throw kTargetSlaved;
            const bool targetWasMeshed = targetFace != nullptr && targetFace->isMeshed();
            const int copied = dependencyMesher->buildSourceTargetMaps();
            if (targetFace != nullptr && !targetWasMeshed && !targetFace->isFrozen())
                copiedTarget = targetFace;
            if (copied > 0 && targetFace != nullptr && !targetFace->isFrozen() && walls == 0)
                throw kDependentTarget;
        }
        if ((source != nullptr && CUtilMeshFace::hasNonManifoldEdge(source)) ||
            (targetFace != nullptr && CUtilMeshFace::hasNonManifoldEdge(targetFace))) {
            REPORT_FATAL_ERROR(kText, kNonManifold, repairVolumeId, 0);
            throw kNonManifold;
        }

        // The host's layer count for the repair volume, when it gives one.
        const int layers = volume->queryDivisionCount();
        if (layers > 0)
            qorRunState::setSweepLayerCount(layers);

        if (HexSweepMeshRepairVolume(volume) != 0) {
            REPORT_FATAL_ERROR(kText, kNonManifold, repairVolumeId, 0);
            throw kNonManifold;
        }

        // The faces finally used go back to the caller.
        IMeshFace* used[1] = {nullptr};
        if (sourceFaceIds != nullptr && sourceCount > 0 && volume->getSourceFaces(used) > 0 && used[0] != nullptr)
            sourceFaceIds[0] = used[0]->queryAppId();
        IMeshFace* finalTarget = volume->queryTargetFace();
        if (targetFaceId != nullptr && finalTarget != nullptr)
            *targetFaceId = finalTarget->queryAppId();
        if (CFemFactory::hasInstance())
            CFemFactory::getInstance()->forgetRememberedElementEdges();
        if (sweeper == nullptr)
            throw 1;
        sweeper->setSweepVolume(volume, finalTarget != nullptr ? 1 : 0, finalTarget != nullptr ? &finalTarget : nullptr);
        const int mapped = volume->checkRepairWalls();
        if (mapped != 0)
            throw mapped;

        edgeMarks.take(volumes);
        int volumeId = volume->queryAppId();
        int sourceId = used[0] != nullptr ? used[0]->queryAppId() : 0;
        int targetId = finalTarget != nullptr ? finalTarget->queryAppId() : 0;
        bool retried = false;
        int code = qorSurfaceMesherAdaptor::meshSourceAndWalls(1, &volumeId, sourceId != 0 ? 1 : 0, &sourceId,
                                                               targetId != 0 ? 1 : 0, &targetId);
        if (code != 0)
            retried = remeshAfterWallFailure(code, {73, 107, 190, 191, 192, 193, 194, 206, 213}, 1, &volumeId);
        if (qorOptionCache::getSkipPostChecksOption() != 0) {
            std::vector<IMeshVolume*>().swap(volumes);
            return 0;
        }

        startTask(monitor, kSweepTimer);
        qorLogMemoryDump(1, " Before pzHexSweepMesher->mesh");
        sweepWithOneRetry(sweeper, volumes, retried, 1, &volumeId);
        stopTask(monitor, kSweepTimer);

        startTask(monitor, kMidnodeTimer);
        qorLogMemoryDump(1, " Before generateMidnodes");
        const int midnodes = generateMidnodes(1, volumes.data(), true);
        if (midnodes != 0 && midnodes != kLinearMesh)
            throw kMidnodesFailed;
        volume->setOrphanCheck(1);
        volume->removeOrphanNodes();
        if (volume->queryVolumeStatus() == kFrozenDataFailed)
            volume->reportFrozenStatus(0);
        stopTask(monitor, kMidnodeTimer);
        result = 0;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == kAbort)
            abort = std::current_exception();
        result = error.queryCode();
    } catch (qor_TeSweepErrorType code) {
        result = static_cast<int>(code);
        REPORT_FATAL_ERROR(kText, result, repairVolumeId, 0);
    } catch (int code) {
        result = code < 0 ? kVolumeMeshFailed : code;
    } catch (...) {
        result = kVolumeMeshFailed;
    }
    // Every way out, an abort included, puts back what the request set: an
    // aborted request is closed as a failed one, then the abort goes on.
    // A request that failed hands back no copy of its source on the target.
    const auto dropCopiedTarget = [&] {
        if (result != 0 && copiedTarget != nullptr &&
            (copiedTarget->queryNumElements() > 0 || copiedTarget->queryNumNodes() > 0)) {
            copiedTarget->deleteMesh(false);
            if (CFeWorkSpace::hasInstance())
                CFeWorkSpace::getInstance()->removeOrphanNodes();
        }
    };
    const auto close = [&] { closeSweepRequest(result, edgeMarks); };
    const auto release = [&] { destroyMeshServiceHelperObjects(static_cast<int>(volumes.size()), volumes.data()); };
    const auto facesOff = [] {
        if (qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance())
            pzOptions->setElementFaceSwitchOff();
    };
    if (abort) {
        closeAbortedRequest(dropCopiedTarget, close, release, facesOff);
        std::rethrow_exception(abort);
    }
    dropCopiedTarget();
    close();
    release();
    facesOff();
    if (result == 0)
        qorDebugReportTimers();
    qorLogMemoryDump(1, " Before CMeshTimer::printPerformanceSummary");
    qorPrintPerformanceSummary();
    return result;
}

void writeWorkspaceUnv(const char* name)
{
    if (qorReportDirectory() == nullptr || !CFeWorkSpace::hasInstance())
        return;
    const char* model = qorUsableModelName();
    const std::string file = std::string(model != nullptr ? model : "qor") + (name != nullptr ? name : "") + ".unv";
    CQorUnvWrite writer(file, true);
    writer.writeWorkspace(CFeWorkSpace::getInstance());
}

// What raising one volume changes, so that a failure can put the volume
// back as it was: the elements that were linear and the element edges that
// had no mid-node.
class SecondOrderUndo {
public:
    void noteElements(const std::vector<IElement*>& elements)
    {
        for (IElement* element : elements)
            if (element != nullptr && element->queryOrder() < 2)
                m_zLinear.push_back(element);
    }
    void noteEdge(IElementEdge* edge) { m_zFreshEdges.push_back(edge); }

    // Elements raised go back to their corners; the mid-nodes made here
    // leave their element edges, their geometry and the mesh database.
    void undo()
    {
        INode* corners[8] = {};
        for (IElement* element : m_zLinear) {
            if (element->queryOrder() < 2)
                continue;
            const int n = element->queryNumKeyNodes();
            if (n <= 0 || n > 8 || element->queryKeyNodes(corners) != n)
                continue;
            element->setOrder(1);
            element->setNodes(n, corners);
        }
        for (IElementEdge* edge : m_zFreshEdges) {
            INode* mid = edge->queryMidNode();
            if (mid == nullptr)
                continue;
            edge->setMidNode(nullptr);
            if (mid->queryNumElementEdges() == 0 && mid->queryNumElements() == 0 && mid->release() == 0)
                delete mid;
        }
    }

private:
    std::vector<IElement*> m_zLinear;
    std::vector<IElementEdge*> m_zFreshEdges;
};

int raiseVolumeToSecondOrder(IMeshVolume* volume)
{
    if (volume == nullptr || volume->queryElementOrder() != 2)
        return 0;
    std::vector<IElement*> elements(static_cast<size_t>(std::max(0, volume->queryNumElements())), nullptr);
    elements.resize(static_cast<size_t>(std::max(0, volume->getElements(elements.data()))));
    SecondOrderUndo undo;
    undo.noteElements(elements);
    // Solids made while the element-face switch was off (a sweep, say)
    // carry no element faces and so no element edges; the switch is on
    // here, so they get theirs now, shared with their neighbours.
    CFemFactory* factory = CFemFactory::getInstance();
    std::set<IElementEdge*> edges;
    for (IElement* element : elements) {
        if (element == nullptr)
            continue;
        if (factory != nullptr && element->queryDimension() == 3 && element->queryNumElementFaces() == 0)
            factory->createSolidElementFaces(element);
        IElementEdge* own[20] = {};
        if (element->queryNumEdges() > 20)
            continue;
        const int n = element->queryElementEdges(own);
        edges.insert(own, own + std::max(0, n));
    }
    // The skin's elements share the solids' element edges, which will carry
    // mid-nodes: they take them too, or their faces would hold mid-nodes no
    // element of theirs uses.  Elements already of second order (a face
    // shared with a volume raised earlier) are left as they are.
    std::vector<std::pair<IMeshGeometry*, std::vector<IElement*>>> skins;
    for (IMeshFace* face : volume->getFaceVector()) {
        auto* geometry = dynamic_cast<IMeshGeometry*>(face);
        if (face == nullptr || geometry == nullptr)
            continue;
        std::vector<IElement*> skin(static_cast<size_t>(std::max(0, face->queryNumElements())), nullptr);
        skin.resize(static_cast<size_t>(std::max(0, face->getElements(skin.data()))));
        if (skin.empty())
            continue;
        undo.noteElements(skin);
        skins.emplace_back(geometry, std::move(skin));
    }
    for (IElementEdge* edge : edges)
        if (edge != nullptr && edge->queryMidNode() == nullptr) {
            undo.noteEdge(edge);
            edge->createMidNodeOnSharedGeometry(1, true);
        }
    // A volume whose mid-nodes cannot all be made (the host's node labels
    // leave no id, say) stays linear as a whole: a half-raised volume would
    // not conform between its linear and quadratic elements.
    qorElementOrder order;
    bool failed = order.modifyElementOrder(1, &volume) != 0;
    for (auto& [geometry, skin] : skins)
        if (!failed && order.createElementMidNodes(0, geometry, nullptr, static_cast<int>(skin.size()), skin.data(), 2) != 0)
            failed = true;
    if (failed) {
        undo.undo();
        return kMidnodesFailed;
    }
    return 0;
}

// The outside hex-dominant mesh library, loaded from its kit directory once
// and kept loaded for the process (no entry point of it is called here).
void loadVarkolMeshLibrary(LDR_module** module)
{
    static LDR_module* loaded = nullptr;
    if (loaded == nullptr) {
        const std::string directory = TYX::System::SearchServices::LocateKitDirectory("vuqe/qor", true);
        if (!directory.empty())
            loaded = LDR_LoadModule("varkol_unstructured_mesh.dll", directory.c_str(), LDR_LOAD_NOW | LDR_LOAD_LOCAL);
    }
    if (module != nullptr)
        *module = loaded;
}

// The hex-dominant request: the outside mesh library must load from its
// kit directory; every volume of order 2 is then raised to second order.
int hexMeshVarkol(int count, const int* volumeIds)
{
    constexpr const char* kText = "MeshDriverQOR::VarkolHexDominantMesh";
    constexpr int kHexDominantTimer = 21;
    qorLogOpen(1);
    int result = 0;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr) {
        qorLogClose(1);
        return kSkinFailed;
    }
    qorProgressMonitor* monitor = tools->getProgressMonitor();
    try {
        tools->setMeshingMode(5);
        if (monitor != nullptr)
            monitor->reset();
        std::vector<IMeshVolume*> volumes;
        CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
        for (int i = 0; i < count && volumeIds != nullptr && geometry != nullptr; ++i) {
            IMeshVolume* volume = geometry->getMeshVolume(volumeIds[i], 0);
            if (volume != nullptr && volume->queryVolumeStatus() != kFrozenDataFailed)
                volumes.push_back(volume);
            if (i % 5 == 0)
                pollAbort();
        }
        if (volumes.empty())
            throw kVolumeMeshFailed;
        options().setElementFaceSwitchOn();
        startTask(monitor, kHexDominantTimer);
        LDR_module* module = nullptr;
        loadVarkolMeshLibrary(&module);
        if (module == nullptr)
            throw kVolumeMeshFailed;
        for (IMeshVolume* volume : volumes) {
            result = raiseVolumeToSecondOrder(volume);
            if (result != 0)
                break;
        }
        stopTask(monitor, kHexDominantTimer);
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == kAbort)
            throw;
        result = error.queryCode();
    } catch (...) {
        REPORT_FATAL_ERROR(kText, kVolumeMeshFailed, volumeIds != nullptr && count > 0 ? volumeIds[0] : 0, 0);
        result = kVolumeMeshFailed;
    }
    qorLogClose(1);
    return result;
}

}  // namespace qorVolumeMesherAdaptor
