// The skin entries of the volume requests: all skin faces of the volumes
// meshed as one face set before tetrahedral meshing, and the remesh of the
// failed skin faces of volumes whose tetrahedra were deleted.
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "CUtilMeshVolume.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "PlanarWeldRowPrep.h"
#include "TimerFactory.h"
#include "qorDebugWrappers.h"
#include "qorEnvSwitches.h"
#include "qorErrorReport.h"
#include "qorHostPointScreen.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor/qor_values.h"
#include "qor_error.h"

namespace {

// The codes 27, 28, 88, 89 and 111 are request errors, thrown, returned or reported, while
// kFailedToFlatten and kFailedFace are mesh states of a face. The two groups must not be mixed: 14
// and 1 are compared with queryMeshState().
constexpr const char* kSkinText = "qorSurfaceMesherAdaptor::meshVolumeSkin";
constexpr const char* kRemeshSkinText = "qorSurfaceMesherAdaptor::remeshVolumeSkin";
constexpr int kAbort = 27;
constexpr int kNoMemory = 28;
constexpr int kNoVolume = 88;
constexpr int kSkinFailed = 89;
constexpr int kFailedToFlatten = 14;
constexpr int kFailedFace = 1;
constexpr int kBadInput = 111;
constexpr int kLoadingTimer = 3;
// The element-stretch thresholds of a skin: first pass, then the last one.
constexpr double kFirstStretch = 0.8;
constexpr double kLastStretch = 1.0;

// Both timer records outlive a call, because the start function receives the address of the
// pointer and the stop function the pointer itself.
qorTimerRecord* g_pzSkinTimer = nullptr;
qorTimerRecord* g_pzRemeshSkinTimer = nullptr;

// The abort is thrown as an Error object, not as an int, so the handlers of the two entries pass
// it on to their caller instead of turning it into a return code.
void pollAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(kAbort);
}

// The distinct faces of the volumes, in the order they are first met.
std::vector<IMeshFace*> distinctFacesOf(const std::vector<IMeshVolume*>& volumes)
{
    // The set filters repeats while the vector keeps the order, so the result does not depend on
    // pointer values. Volumes with faces {f1, f2} and {f2, f3} give f1, f2, f3; the shared face is
    // meshed once.
    std::vector<IMeshFace*> faces;
    std::set<IMeshFace*> seen;
    for (IMeshVolume* volume : volumes)
        for (IMeshFace* face : volume->getFaceVector())
            if (face != nullptr && seen.insert(face).second)
                faces.push_back(face);
    return faces;
}

// The host's geometry of each skin face still to be meshed is checked once,
// before anything reads it (flattening, edge meshing), as a face request
// checks it.  A volume over a face refused fails (111, reported on the
// volume with a report line naming the face) and leaves `volumes`; the other
// volumes go on.  Answers 111 when a volume failed so, else 0.
int screenSkinFaces(std::vector<IMeshVolume*>& volumes)
{
    // Refused faces are collected first and volumes judged afterwards, since one face can bound
    // several volumes: if f2 is refused, both {f1, f2} and {f2, f3} leave the list.
    qorHostPointScreen points;
    std::set<IMeshFace*> refused;
    for (IMeshFace* face : distinctFacesOf(volumes)) {
        // A face that already has its mesh is not checked, so it cannot make its volume fail here.
        if (face->isMeshed())
            continue;
        // The boundary is screened only when the point check has passed; either nonzero answer
        // refuses the face.
        int bad = points.checkFace(face);
        if (bad == 0)
            bad = qorSurfaceMesherAdaptor::screenFaceBoundary(face);
        if (bad != 0)
            refused.insert(face);
    }
    if (refused.empty())
        return 0;
    std::vector<IMeshVolume*> kept;
    for (IMeshVolume* volume : volumes) {
        // The first refused face in the volume's own order is the one named in the report line;
        // further ones of the same volume are not listed.
        IMeshFace* bad = nullptr;
        for (IMeshFace* face : volume->getFaceVector())
            if (face != nullptr && refused.count(face) > 0) {
                bad = face;
                break;
            }
        if (bad == nullptr) {
            kept.push_back(volume);
            continue;
        }
        qorLogPrintf(" Volume %d : the host's geometry of face %d is refused: the volume is not meshed \n",
                     volume->queryAppId(), bad->queryAppId());
        volume->setVolumeStatus(kSkinFailed);
        REPORT_FATAL_ERROR(kSkinText, kBadInput, volume->queryAppId(), 0);
    }
    // The caller's vector now holds the surviving volumes in their former order, possibly none.
    // The caller must build its face list after this call, or refused faces would still be meshed.
    volumes.swap(kept);
    return kBadInput;
}

// The skin faces get the edge preparation of a face request before the
// unmeshed ones are meshed: meshed faces keep their mesh, whose nodes the
// volume mesh is built on.
int meshSkinFaces(const std::vector<IMeshVolume*>& volumes, std::vector<IMeshFace*>& faces)
{
    using namespace qorSurfaceMesherAdaptor;
    // Flattening comes before the count and the data pointer are taken. The pointer looks into the
    // caller's vector, so the vector must not be resized while the calls below use it.
    CUtilMeshFace::qorFlattening(faces);
    const int count = static_cast<int>(faces.size());
    IMeshFace** all = faces.data();
    meshLowQualityFacesFromFacets(faces);
    snapShortFrozenEdgeVertexNodes(count, all);
    setMinimumEdgeElementCounts();
    // These two lists are filled by the dependency pass and used again by processAsleepMatchEdges,
    // after the edges are meshed and the size controls applied. They have to stay alive and
    // unchanged in between.
    std::vector<IMeshFace*> dependentFaces;
    std::vector<IMeshEdge*> asleepEdges;
    collectFaceDependencies(count, all, dependentFaces, asleepEdges);
    meshEdgesOfFaces(count, all);
    loadEdgeFaceData(count, all);
    applyNodeSizeControls(count, all);
    processAsleepMatchEdges(count, all, dependentFaces, asleepEdges);
    std::vector<IMeshFace*> slivers = findTopoSliverFaces(count, all);
    if (!slivers.empty())
        seedEdgesOnTopoSliverFace(static_cast<int>(slivers.size()), slivers.data());
    if (CFemFactory::hasInstance())
        CFemFactory::getInstance()->forgetRememberedElementEdges();
    buildWeldRowLoopData(count, all);
    seedEdgesForBoundingVolumeSizes(count, all);
    markMappedFaceEdges(count, all);

    std::vector<TYX::CaeQor::qorBoundingVolumeData> sources;
    // The option is raised, never lowered: with at least one bounding volume a setting of 1
    // becomes 3, while 4 stays 4. It is set before the faces are meshed below.
    if (CUtilMeshVolume::collectBoundingVolumes(volumes, sources) > 0 && qorOptionCache::getSizeControlOption() < 3)
        qorOptionCache::overrideSizeControlOption(3);

    // A face whose element size cannot be meshed is left out, as a face
    // request leaves it out; the volume then finds it unmeshed.
    std::vector<IMeshFace*> unmeshed;
    for (IMeshFace* face : faces) {
        // The state is asked here, after the preparation, so a face that has a mesh by now is not
        // handed to the mesher again.
        if (face->isMeshed())
            continue;
        if (!hasMeshableElementSize(face)) {
            double size = 0.0;
            face->queryElementSize(&size);
            qorLogPrintf(" Face %d : element size %g cannot be meshed \n", face->queryAppId(), size);
            REPORT_WARNING(kSkinText, kBadInput, face->queryAppId(), 1);
            continue;
        }
        unmeshed.push_back(face);
    }
    // Nothing left to mesh counts as success, also when each remaining face was left out for its
    // element size.
    if (unmeshed.empty())
        return 0;
    const int code = mesh(static_cast<int>(unmeshed.size()), unmeshed.data(), false);
    // The code is thrown as an int, which meshVolumeSkin catches and turns into its result.
    if (code != 0)
        throw code;
    // The threshold goes in by address, so it is assigned anew before each pass. An error code of
    // the first pass (0.8) ends the skin; the code of the last pass (1.0) is not read, and faces
    // that still fail are recognised by their state.
    double stretch = kFirstStretch;
    const int retried =
        remeshFailedFaces(nullptr, static_cast<int>(unmeshed.size()), unmeshed.data(), false, &stretch);
    if (retried != 0)
        throw retried;
    stretch = kLastStretch;
    remeshFailedFaces(nullptr, static_cast<int>(unmeshed.size()), unmeshed.data(), false, &stretch);
    return 0;
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Gives faces that failed to flatten one more meshing attempt and answers true if one of them
// still fails. It answers false at once without a volume, with the switch off, or while the skin
// mesh is being displayed, and then no face is touched.
bool checkFailedToFlattenFaces(IMeshVolume* volume)
{
    if (volume == nullptr || qorEnvStopFailFlatten() == 0 || qorEnvTempDisplaySkinMesh() != 0)
        return false;
    std::vector<IMeshFace*> failed;
    for (IMeshFace* face : volume->getFaceVector())
        if (face != nullptr && face->queryMeshState() == kFailedToFlatten)
            failed.push_back(face);
    if (failed.empty())
        return false;
    const int count = static_cast<int>(failed.size());
    // The retry with the 0.8 threshold follows only a mesh call that returned 0. Neither code
    // decides the answer; the face states read below do.
    if (mesh(count, failed.data(), false) == 0) {
        double stretch = kFirstStretch;
        remeshFailedFaces(volume, count, failed.data(), false, &stretch);
    }
    bool stillFailing = false;
    for (IMeshFace* face : failed) {
        // States 1 and 14 keep the volume failing; another state counts as recovered. Three faces
        // ending in 1, 14 and 0 give two report lines and the answer true.
        const int state = face->queryMeshState();
        if (state == kFailedFace)
            qorLogPrintf("Meshed Face Tag       = %d, failed to flatten and failed to mesh with node loop mesher.\n",
                         face->queryAppId());
        else if (state == kFailedToFlatten)
            qorLogPrintf("Meshed Face Tag        = %d, failed to flatten.\n", face->queryAppId());
        else
            continue;
        stillFailing = true;
    }
    return stillFailing;
}

// Resolves the ids to volumes, drops those that cannot be skinned, then meshes the distinct faces
// of the rest as one set. It returns 1 for an empty request and otherwise a code, 0 for success;
// Error objects leave as exceptions.
int meshVolumeSkin(int count, const int* volumeIds)
{
    // No request skips the decomposition because an earlier one remeshed.
    qorRunState::setSkipMultiblock(0);
    if (count < 1 || volumeIds == nullptr)
        return 1;
    qorDebugTimerStart(&g_pzSkinTimer, kSkinText);
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
    if (tools == nullptr || geometry == nullptr) {
        qorDebugTimerStop(g_pzSkinTimer);
        return kNoVolume;
    }
    int result = 0;
    int refusal = 0;
    std::vector<IMeshVolume*> volumes;
    try {
        qorProgressMonitor* monitor = tools->getProgressMonitor();
        if (monitor != nullptr) {
            monitor->startTimer(kLoadingTimer);
            monitor->setCurrentTask(kLoadingTimer);
        }
        // An unknown id is reported and passed over, so of ids 5, 6, 7 with 6 unknown two volumes
        // go on. The request fails with 88 only if none is found.
        for (int i = 0; i < count; ++i) {
            IMeshVolume* volume = geometry->getMeshVolume(volumeIds[i], 0);
            if (volume == nullptr)
                REPORT_FATAL_ERROR(kSkinText, kNoVolume, volumeIds[i], 0);
            else
                volumes.push_back(volume);
            pollAbort();
        }
        if (volumes.empty())
            throw kNoVolume;
        if (CFemFactory::hasInstance())
            CFemFactory::getInstance()->forgetRememberedElementEdges();
        if (monitor != nullptr) {
            monitor->stopTimer(kLoadingTimer);
            monitor->setCurrentTask(0);
        }
        // A volume with faces that still fail to flatten is marked and reported, and the others go
        // on without it. The separate list keeps its faces out of the common face set.
        std::vector<IMeshVolume*> skinned;
        for (IMeshVolume* volume : volumes) {
            if (checkFailedToFlattenFaces(volume)) {
                volume->setVolumeStatus(kSkinFailed);
                REPORT_FATAL_ERROR(kSkinText, kSkinFailed, volume->queryAppId(), 0);
            } else {
                skinned.push_back(volume);
            }
        }
        // The refusal is kept apart from result, so a refused volume does not stop the meshing of
        // the others.
        refusal = screenSkinFaces(skinned);
        std::vector<IMeshFace*> faces = distinctFacesOf(skinned);
        if (!faces.empty())
            meshSkinFaces(skinned, faces);
    } catch (const TYX::CaeQor::Error& error) {
        // For an Error other than the abort, the timer and the crushed cylinder meshes are dealt
        // with here, because the rethrow skips the normal ending below.
        if (error.queryCode() != kAbort) {
            qorDebugTimerStop(g_pzSkinTimer);
            if (CFeWorkSpace::hasInstance())
                CFeWorkSpace::getInstance()->deleteCrushedCylinderFaceMeshes();
        }
        throw;
    } catch (...) {
        int code = 0;
        // A failure that is no code still fails the skin.
        result = qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    qorDebugTimerStop(g_pzSkinTimer);
    if (result == 0)
        for (IMeshVolume* volume : volumes)
            result = qorCheckElementsQuality(volume);
    // Failures caught as codes also arrive here, so the crushed cylinder meshes are deleted after
    // them as well as after a success.
    if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->deleteCrushedCylinderFaceMeshes();
    // A meshing or quality code goes before the refusal: 28 with 111 returns 28, and 0 with 111
    // returns 111.
    return result != 0 ? result : refusal;
}

// Works volume by volume on faces that are already there, without the screening and edge
// preparation of meshVolumeSkin. A null volume in the array is skipped in this loop.
int remeshVolumeSkin(int count, IMeshVolume** volumes, int force)
{
    qorDebugTimerStart(&g_pzRemeshSkinTimer, kRemeshSkinText);
    if (qorMeshToolFactory::getInstance() == nullptr) {
        qorDebugTimerStop(g_pzRemeshSkinTimer);
        return kNoMemory;
    }
    int result = 0;
    try {
        // These throws stay inside the function: the last handler turns them into the returned 88
        // or 28, after which the timer is stopped.
        if (count <= 0)
            throw kNoVolume;
        if (volumes == nullptr)
            throw kNoMemory;
        qorOptionCache::writeOptionReport();
        for (int i = 0; i < count; ++i) {
            IMeshVolume* volume = volumes[i];
            if (volume == nullptr)
                continue;
            if (checkFailedToFlattenFaces(volume)) {
                volume->setVolumeStatus(kSkinFailed);
                continue;
            }
            // This is a copy, so erasing null entries leaves the volume's own face list as it is.
            std::vector<IMeshFace*> faces = volume->getFaceVector();
            std::erase(faces, nullptr);
            if (faces.empty())
                continue;
            // State 1 is the failed state, so marking sound faces with it offers them to
            // remeshFailedFaces too. Frozen faces keep their state, and values of force other than
            // 1 change nothing.
            if (force == 1) {
                for (IMeshFace* face : faces)
                    if (!face->isFrozen())
                        face->setMeshState(1);
                volume->setForcedSkinRemesh();
            }
            const int faceCount = static_cast<int>(faces.size());
            // The first pass takes the volume's own threshold where meshSkinFaces starts from 0.8.
            // The second pass goes to 1.0, and its code is not read.
            double stretch = volume->queryStretchThreshold();
            const int code = remeshFailedFaces(nullptr, faceCount, faces.data(), false, &stretch);
            if (code != 0)
                throw code;
            stretch = kLastStretch;
            remeshFailedFaces(nullptr, faceCount, faces.data(), false, &stretch);
            // The abort is polled after a volume's two passes, so an abort never falls between
            // them.
            pollAbort();
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() != kAbort)
            qorDebugTimerStop(g_pzRemeshSkinTimer);
        throw;
    } catch (...) {
        int code = 0;
        result = qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    qorDebugTimerStop(g_pzRemeshSkinTimer);
    if (result != 0)
        return result;
    for (int i = 0; i < count; ++i)
        result = qorCheckElementsQuality(volumes[i]);
    return result;
}

}  // namespace qorSurfaceMesherAdaptor
