// The sweep face entries of the volume requests: the source and wall faces
// of sweep volumes remeshed through the map mesher, and the map mesher's
// remesh step they use.
#include <algorithm>
#include <vector>

#include "CFemFactory.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "CUtilMeshVolume.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "IqorSurfaceMesher.h"
#include "TimerFactory.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorMirloHexSweepMesher.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSweepErrorTypes.h"
#include "qor_error.h"

namespace {

// Maps the source and wall faces of sweep volumes, either from lists of source and target ids or
// again on volumes whose faces already carry their roles. Both volume entries set the free-map
// parameters, turn ids into volumes, pass over volumes with faces that failed to flatten, and
// treat the others one after another. With several volumes, each is bound to the sweep mesher and
// the shared layer count is zeroed before its faces are meshed. Integer codes become the return
// value, while sweep errors and library errors leave as exceptions.
constexpr const char* kRemeshSweepText = "qorSurfaceMesherAdaptor::meshSourceAndWalls";
constexpr const char* kMapStepText = "mesh3d/qorSurfaceMesherAdaptor::MapMeshFaces";
constexpr int kAbort = 27;
constexpr int kNoMemory = 28;
constexpr int kLinearMesh = 26;
constexpr int kSkinFailed = 89;
constexpr int kMapMesher = 6;
constexpr int kLoadingTimer = 3;

constexpr int kNoVolume = 88;
// Used for the report only; the exception thrown with it carries the sweep error type.
constexpr int kPoorSource = 207;
// A volume status, compared after the layers are counted, not a code thrown as an integer.
constexpr int kWallsOverconstrained = 213;
constexpr int kMapMeshFailed = 73;
constexpr int kHexSweepMode = 5;
constexpr int kQuadMode = 3;
constexpr int kWallOfFirstKind = 1;
// A two-loop source flattened worse than this cannot be swept.
constexpr double kPoorFlattening = 0.1;

// Each entry has its own record, because the mapped-face remesh runs its timer inside that of the
// sweep remesh.
qorTimerRecord* g_pzSourceWallsTimer = nullptr;
qorTimerRecord* g_pzRemeshSweepTimer = nullptr;
qorTimerRecord* g_pzRemeshMappedTimer = nullptr;

// A volume-level sweep failure: the volume's status, then the error on to
// the hex-sweep driver.
[[noreturn]] void failVolume(IMeshVolume* volume, qor_TeSweepErrorType code)
{
    // The status has to be set before the throw. The thrown value keeps its enum type, so the
    // entries' integer handlers do not catch it; the sweep-error handlers stop the timer and pass
    // it on.
    volume->setVolumeStatus(static_cast<int>(code));
    throw code;
}

// A null list or a count of zero holds nothing, so callers may pass absent id lists.
bool listed(int count, const int* ids, int id)
{
    for (int i = 0; i < count && ids != nullptr; ++i)
        if (ids[i] == id)
            return true;
    return false;
}

// The code is thrown as a plain integer, which the volume entry catches and answers as its result.
// The steps after a failed one are therefore not run.
void throwIfFailed(int code)
{
    if (code != 0)
        throw code;
}

// Several volumes in one request: the map mesher reads the volume it meshes
// faces for from the sweep mesher, so each volume is bound, with its own
// targets, before its faces are meshed.
void bindSweepVolume(IMeshVolume* volume, std::vector<IMeshFace*>& targets)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorMirloHexSweepMesher* sweeper = tools != nullptr ? tools->getHexSweepMesher(0) : nullptr;
    if (sweeper != nullptr)
        sweeper->setSweepVolume(volume, static_cast<int>(targets.size()), targets.data());
}

// The faces of the volume the request names as its targets, as the faces
// are classified below.
std::vector<IMeshFace*> requestTargetsOf(IMeshVolume* volume, int index, int sourceCount, const int* sourceIds,
                                         int targetCount, const int* targetIds)
{
    std::vector<IMeshFace*> targets;
    for (IMeshFace* face : volume->getFaceVector()) {
        if (face == nullptr)
            continue;
        const int id = face->queryAppId();
        // A face listed as both source and target counts as a source, in line with the order of
        // the tests in mapSweepVolume. With sources {4} and targets {4, 9}, only face 9 is
        // collected.
        if (!listed(sourceCount, sourceIds, id) &&
            (listed(targetCount, targetIds, id) ||
             (targetIds != nullptr && index < targetCount && targetIds[index] == id)))
            targets.push_back(face);
    }
    return targets;
}

// One sweep volume: its faces classified into sources, targets and walls,
// checked, and the sources and walls mapped.
void mapSweepVolume(IMeshVolume* volume, int index, int sourceCount, const int* sourceIds, int targetCount,
                    int* targetIds)
{
    using namespace qorSurfaceMesherAdaptor;
    std::vector<IMeshFace*> faces = volume->getFaceVector();
    // Null entries are dropped once here, so the loops below can use each face without a test.
    std::erase(faces, nullptr);
    std::vector<IMeshFace*> sources;
    std::vector<IMeshFace*> targets;
    std::vector<IMeshFace*> mapped;
    // The faces not loaded yet are loaded and flattened as a face request
    // prepares them: the map mesher finds a face's corners on its flattened
    // loop.
    std::vector<IMeshFace*> unloaded;
    // A face that is already meshed or already has its triangle map is not flattened again.
    for (IMeshFace* face : faces)
        if (!face->isMeshed() && face->getLoadedTriangleMap() == nullptr)
            unloaded.push_back(face);
    if (!unloaded.empty())
        CUtilMeshFace::qorFlattening(unloaded);
    // The edges of all the faces, targets included, are meshed before any face is mapped.
    meshEdgesOfFaces(static_cast<int>(faces.size()), faces.data());
    for (IMeshFace* face : faces) {
        const int id = face->queryAppId();
        // Each face gets exactly one role, tested as source, then target, then wall. With sources
        // {4} and targets {9}, faces 4, 9 and 11 become source, target and wall, and the mapped
        // list holds 4 and 11.
        if (listed(sourceCount, sourceIds, id)) {
            // Starts at a good value, so a query that writes nothing does not refuse the face. A
            // two-loop source at 0.05 is refused; one at exactly 0.1, or with a single loop,
            // passes.
            double flattening = 1.0;
            face->queryFlatteningResult(&flattening);
            if (face->queryNumLoops() == 2 && flattening < kPoorFlattening) {
                REPORT_FATAL_ERROR(kRemeshSweepText, kPoorSource, id, 1);
                throw QOR_SWEEP_POOR_SOURCE;
            }
            volume->addSourceFace(face);
            sources.push_back(face);
            mapped.push_back(face);
            face->setSweepSource();
        } else if (listed(targetCount, targetIds, id) ||
                   (targetIds != nullptr && index < targetCount && targetIds[index] == id)) {
            volume->addTargetFace(face);
            targets.push_back(face);
            face->setSweepTarget();
            if (CUtilMeshFace::hasEdgeSlavedToMaster(face))
                failVolume(volume, QOR_SWEEP_TARGET_SCAR);
        } else {
            face->setWallFace();
            mapped.push_back(face);
            if (CUtilMeshFace::hasEdgeSlavedToMaster(face))
                failVolume(volume, QOR_SWEEP_WALL_SCAR);
        }
    }
    bool secondaryWalls = false;
    // Goes over the faces again after classification. One secondary wall is enough to make the
    // published layer count 0 further down.
    for (IMeshFace* face : faces)
        if (isSecondaryWallFace(face)) {
            face->setWallFaceB();
            secondaryWalls = true;
        }
    if (volume->doSourceAndTargetShareAnEdge())
        failVolume(volume, QOR_SWEEP_SOURCE_TARGET_SHARE_EDGE);
    // The volume's linking edges run from source to target: without any
    // there is nothing to sweep along.
    const int numLinking = volume->queryNumLinkingEdges();
    if (numLinking <= 0)
        throw QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
    std::vector<IMeshEdge*> linking(static_cast<size_t>(numLinking), nullptr);
    // The array is sized by the announced count and then cut to the number actually delivered, for
    // example from 6 to 4. The lower bound of 0 keeps a negative answer from turning into a huge
    // unsigned size.
    linking.resize(static_cast<size_t>(std::max(0, volume->getLinkingEdges(linking.data()))));
    // The layers are counted before the status is read, so an overconstrained status set during
    // the count is still seen by the next test.
    const int layers = volume->queryNumLayers();
    if (volume->queryVolumeStatus() == kWallsOverconstrained)
        throw QOR_SWEEP_WALLS_OVERCONSTRAINED;
    // Publishes the count in the shared run state, so it has to be set before the mapping calls
    // below.
    qorRunState::setSweepLayerCount(secondaryWalls ? 0 : layers);
    for (IMeshEdge* edge : linking)
        if (edge != nullptr) {
            edge->setUniformSpacing(1);
            edge->setEdgeMark();
        }
    qorMirloHexSweepMesher* sweeper = qorMeshToolFactory::getInstance()->getHexSweepMesher(0);
    // The answer is kept because it decides whether the targets are meshed after the walls are
    // mapped.
    const bool copyTargets = CUtilMeshVolume::buildVolumeEdgeUses(volume);
    // With several targets, or a sweep mesher that wants it so, the sources are mapped and the
    // targets meshed before the walls. The sources are also in the mapped list, so they are handed
    // to the map step a second time below.
    if (targetCount > 1 || (sweeper != nullptr && sweeper->meshesSourcesFirst())) {
        throwIfFailed(MapMeshFaces(static_cast<int>(sources.size()), sources.data(), false));
        throwIfFailed(meshTargetFaces(targetCount, targetIds));
    }
    throwIfFailed(MapMeshFaces(static_cast<int>(mapped.size()), mapped.data(), false));
    if (copyTargets)
        throwIfFailed(meshTargetFaces(targetCount, targetIds));
    // With post checks skipped the face meshers stop at the boundaries: an
    // unmeshed wall is what the host asked for, not a failed map.
    if (qorOptionCache::getSkipPostChecksOption() == 0)
        for (IMeshFace* face : mapped)
            if (face->queryWallState() == kWallOfFirstKind && face->queryMeshState() != 0 &&
                face->queryMeshState() != 3)
                throw kMapMeshFailed;
    const int mode = qorMeshToolFactory::getInstance()->getMeshingMode();
    const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() != 0;
    // Other modes leave the mapped quadrilaterals as they are. In hex-sweep mode, faces with a
    // wall state are passed over too, and frozen faces and those of the mapped-mesh kind are left
    // alone in both modes.
    if (mode == kQuadMode || mode == kHexSweepMode)
        for (IMeshFace* face : mapped) {
            if (mode == kHexSweepMode && face->queryWallState() != 0)
                continue;
            if (face->isFrozen() || qorRunState::isFaceMappedMeshKind(face))
                continue;
            // Quadrilaterals only: a straight corner is relaxed, not split.
            if (quadOnly)
                CUtilMeshFace::relaxStraightQuadCorners(face);
            else
                CUtilMeshFace::splitBadQuads(face, 1e30, 1e30);
        }
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// The order of the volumes matters: the first integer code ends the loop, and the volumes behind
// it are not mapped. Ids for which the factory has no volume are dropped, and code 88 is answered
// when none is left.
int meshSourceAndWalls(int volumeCount, int* volumeIds, int sourceCount, int* sourceIds, int targetCount,
                       int* targetIds)
{
    qorDebugTimerStart(&g_pzSourceWallsTimer, kRemeshSweepText);
    qorOptionCache::resetQuadOnlyOption();
    qorOptionCache::resetSuperEdgeSweepOption();
    qorLogOpen(1);
    qorOptionCache::writeOptionReport();
    int result = 0;
    std::vector<IMeshVolume*> volumes;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
        // Integers thrown inside this block do not leave the method; the handler below turns them
        // into the result.
        if (tools == nullptr || geometry == nullptr)
            throw kNoMemory;
        qorProgressMonitor* monitor = tools->getProgressMonitor();
        if (monitor != nullptr) {
            monitor->startTimer(kLoadingTimer);
            monitor->setCurrentTask(kLoadingTimer);
        }
        setSweepFreeMapParameters();
        for (int i = 0; i < volumeCount && volumeIds != nullptr; ++i) {
            IMeshVolume* volume = geometry->getMeshVolume(volumeIds[i], 0);
            if (volume != nullptr)
                volumes.push_back(volume);
        }
        if (CFemFactory::hasInstance())
            CFemFactory::getInstance()->forgetRememberedElementEdges();
        if (monitor != nullptr) {
            monitor->stopTimer(kLoadingTimer);
            monitor->setCurrentTask(0);
        }
        if (volumes.empty())
            throw kNoVolume;
        for (size_t v = 0; v < volumes.size(); ++v) {
            IMeshVolume* volume = volumes[v];
            // A volume with unflattened faces is marked with status 89 and left out, but does not
            // fail the request; the next volume is still mapped.
            if (checkFailedToFlattenFaces(volume)) {
                volume->setVolumeStatus(kSkinFailed);
                continue;
            }
            // A request for a single volume does no binding here and leaves the published layer
            // count alone.
            if (volumes.size() > 1) {
                std::vector<IMeshFace*> own =
                    requestTargetsOf(volume, static_cast<int>(v), sourceCount, sourceIds, targetCount, targetIds);
                bindSweepVolume(volume, own);
                // The layer count the volume before published is not this
                // volume's: its edges are meshed as in a request of its own.
                qorRunState::setSweepLayerCount(0);
            }
            mapSweepVolume(volume, static_cast<int>(v), sourceCount, sourceIds, targetCount, targetIds);
            // The count its walls settled on stays the volume's own.
            if (volumes.size() > 1)
                volume->queryNumLayers();
        }
    } catch (int code) {
        result = code;
    } catch (qor_TeSweepErrorType) {
        qorDebugTimerStop(g_pzSourceWallsTimer);
        throw;
    } catch (const TYX::CaeQor::Error& error) {
        // An abort leaves the timer running, while other library errors stop it before they are
        // passed on.
        if (error.queryCode() != kAbort)
            qorDebugTimerStop(g_pzSourceWallsTimer);
        throw;
    } catch (...) {
    }
    qorDebugTimerStop(g_pzSourceWallsTimer);
    if (result == 0 && qorOptionCache::getSkipPostChecksOption() == 0)
        for (IMeshVolume* volume : volumes)
            result = qorCheckElementsQuality(volume);
    return result;
}

// Must run before any face is mapped, as the block is shared run state. It differs from
// setRemeshFreeMapParameters in leaving entry 4 at its reset value and setting the second field of
// entry 6.
void setSweepFreeMapParameters()
{
    qorRunState::setSurfaceMeshingContext(0);
    qorRunState::resetFreeMapParameterBlock();
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    block.zEntry2.d2 = 360.0;  // second limit
    block.zEntry5.i1 = 1;      // switch A
    block.zEntry6.i1 = 1;      // block-interval switch
    block.zEntry6.i2 = 1;      // sweep pre-seeding switch
    qorRunState::setFreeMapParameterBlock(block);
}

// Answers 0 for an empty request without starting the timer. Library and sweep errors pass through
// to the caller, while integer codes are reported and answered.
int remeshMappedFaces(int count, IMeshFace** faces, bool generateMidNodes)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    qorDebugTimerStart(&g_pzRemeshMappedTimer, kMapStepText);
    int result = 0;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        IqorSurfaceMesher* mapper = tools != nullptr ? tools->getSurfaceMesher(kMapMesher) : nullptr;
        if (mapper == nullptr)
            throw kNoMemory;
        // The code is kept rather than thrown, so the mid-node step still runs after a failed
        // remesh when it was asked for.
        result = mapper->remeshFaces(count, faces, 1);
        if (generateMidNodes) {
            const int code = generateFaceMidNodes(count, faces);
            // Code 26 is let through here as no failure; other nonzero codes go to the handler
            // below, which reports them and makes them the result.
            if (code != 0 && code != kLinearMesh)
                throw code;
            // A failed remesh keeps its code: mid-nodes on it are no success.
            if (result == 0)
                result = code;
        }
    } catch (int code) {
        REPORT_FATAL_ERROR(kMapStepText, code, 0, 1);
        result = code;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() != kAbort)
            qorDebugTimerStop(g_pzRemeshMappedTimer);
        throw;
    } catch (qor_TeSweepErrorType) {
        qorDebugTimerStop(g_pzRemeshMappedTimer);
        throw;
    } catch (...) {
    }
    qorDebugTimerStop(g_pzRemeshMappedTimer);
    return result;
}

// Works on the roles the faces already carry, so the volumes must have been classified before. The
// last two parameters are ignored.
int remeshSourceAndWalls(int count, int* volumeIds, int /*unused*/, int* /*unused*/)
{
    qorDebugTimerStart(&g_pzRemeshSweepTimer, kRemeshSweepText);
    // Forces the option to 0 for this pass, where meshSourceAndWalls resets it instead.
    qorOptionCache::overrideSuperEdgeSweepOption(0);
    int result = 0;
    std::vector<IMeshVolume*> volumes;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        if (tools == nullptr)
            throw kNoMemory;
        qorProgressMonitor* monitor = tools->getProgressMonitor();
        if (monitor != nullptr) {
            monitor->startTimer(kLoadingTimer);
            monitor->setCurrentTask(kLoadingTimer);
        }
        setSweepFreeMapParameters();
        CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
        for (int i = 0; i < count && volumeIds != nullptr && geometry != nullptr; ++i) {
            IMeshVolume* volume = geometry->getMeshVolume(volumeIds[i], 0);
            if (volume != nullptr)
                volumes.push_back(volume);
        }
        if (monitor != nullptr) {
            monitor->stopTimer(kLoadingTimer);
            monitor->setCurrentTask(0);
        }
        // An empty list answers the memory code 28 here, unlike the 88 of meshSourceAndWalls, so
        // callers cannot tell the two causes apart by the code.
        if (volumes.empty())
            throw kNoMemory;
        qorLogOpen(1);
        qorOptionCache::writeOptionReport();
        std::vector<IMeshFace*> remesh;
        for (IMeshVolume* volume : volumes) {
            if (checkFailedToFlattenFaces(volume)) {
                volume->setVolumeStatus(kSkinFailed);
                continue;
            }
            if (volumes.size() > 1) {
                // No target ids are passed to this entry, so the targets are asked from the volume
                // itself. Slots left null are removed before the binding.
                std::vector<IMeshFace*> own(static_cast<size_t>(std::max(0, volume->queryNumTargetFaces())), nullptr);
                volume->getTargetFaces(own.data());
                std::erase(own, nullptr);
                bindSweepVolume(volume, own);
                qorRunState::setSweepLayerCount(0);
            }
            // The list is reused from volume to volume; without the clear, the faces of the volume
            // before would be remeshed again under this one.
            remesh.clear();
            for (IMeshFace* face : volume->getFaceVector()) {
                if (face == nullptr)
                    continue;
                if (face->isSweepSource()) {
                    if (CUtilMeshFace::hasEdgeSlavedToMaster(face))
                        failVolume(volume, QOR_SWEEP_SOURCE_SCAR);
                    remesh.push_back(face);
                    continue;
                }
                if (CUtilMeshFace::hasEdgeSlavedToMaster(face))
                    failVolume(volume, QOR_SWEEP_WALL_SCAR);
                // Faces that are neither sources nor carry a wall state are left out of the
                // remesh.
                if (face->queryWallState() != 0)
                    remesh.push_back(face);
            }
            // Replaces the zero set above with this volume's own count just before its faces are
            // remeshed.
            qorRunState::setSweepLayerCount(volume->queryNumLayers());
            // Mid-nodes are not generated in this step, so raising the element order is left to
            // the caller.
            const int code = remeshMappedFaces(static_cast<int>(remesh.size()), remesh.data(), false);
            if (code != 0)
                throw code;
            if (volumes.size() > 1)
                volume->queryNumLayers();
        }
    } catch (int code) {
        result = code;
    } catch (qor_TeSweepErrorType) {
        qorDebugTimerStop(g_pzRemeshSweepTimer);
        throw;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() != kAbort)
            qorDebugTimerStop(g_pzRemeshSweepTimer);
        throw;
    } catch (...) {
    }
    qorDebugTimerStop(g_pzRemeshSweepTimer);
    if (result == 0 && qorOptionCache::getSkipPostChecksOption() == 0)
        for (IMeshVolume* volume : volumes)
            result = qorCheckElementsQuality(volume);
    return result;
}

}  // namespace qorSurfaceMesherAdaptor
