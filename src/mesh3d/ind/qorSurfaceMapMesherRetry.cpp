// The map mesher's second chances: the hex-sweep re-mesh of faces that
// failed with the mapped attempt first, a face group meshed with its error
// reported, and the pass over faces whose gap smoothing left no measure.
#include <vector>

#include "CErrorContainer.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSurfaceMapMesher.h"
#include "qorSweepErrorTypes.h"
#include "qor_error.h"

namespace {

constexpr int kRetryHexSweepMode = 5;
constexpr int kRetryRemeshRunning = 1;
constexpr int kGapSmoothed = 169;
constexpr int kRetryNeverFreeMap = 6;
constexpr int kRetryFailedToMesh = 1;
constexpr double kZeroGapMeasure = 1e-5;
constexpr const char* kRetryTag = "mesh3d/qorSurfaceMapMesher";

int retryMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without the tool factory the mode reads as 4, which is not the hex-sweep mode, so
    // retryFailedSweepFaces then returns before it touches a face.
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

// Drops what the first attempt left on the face: its recorded errors, the
// split state and the pieces of its split edges, and its sides.
void clearFirstAttempt(IMeshFace* face)
{
    if (CErrorContainer::hasInstance())
        CErrorContainer::getInstance()->clearEntityErrors(face->queryId());
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges)
        if (edge != nullptr) {
            edge->resetSplitState();
            CUtilMeshEdge::deleteSubEdges(edge, true);
        }
    // The sides go last, after the edges have lost their split state and sub-edges, so the next
    // attempt has to build new sides over the restored edges.
    face->resetMapSides();
}

}  // namespace

// Returns 0 when the retry does not apply or no face failed, the answer of remeshFaces when it
// ran, or the integer code that was thrown. The map mesher state must be 0 on entry, so a call
// made while a re-mesh is running does nothing.
int qorSurfaceMapMesher::retryFailedSweepFaces(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr || retryMeshingMode() != kRetryHexSweepMode ||
        qorRunState::isRemeshPrevented() || qorOptionCache::getSkipPostChecksOption() == 1 ||
        qorRunState::getMapMesherState() != 0 || !qorOptionCache::getInitialAttemptMappingOption())
        return 0;
    int result = 0;
    try {
        // The second attempt meshes what the mapped generator refused.
        qorOptionCache::overrideInitialAttemptMappingOption(false);
        qorOptionCache::overrideSuperEdgeSweepOption(0);
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                clearFirstAttempt(faces[i]);
        bool failed = false;
        // A face counts as failed when its mesh state is nonzero and it holds no elements. The
        // first such face ends the search, because one failure is enough to send the whole group,
        // not just that face, through remeshFaces.
        for (int i = 0; i < count && !failed; ++i)
            failed = faces[i] != nullptr && faces[i]->queryMeshState() != 0 && faces[i]->queryNumElements() <= 0;
        if (!failed)
            return 0;
        // A nonzero state makes the sweep's layer matching and parity steps return early, so the
        // re-mesh below runs without starting them again.
        qorRunState::setMapMesherState(kRetryRemeshRunning);
        if (qorSurfaceDependencyMesher* dependency = qorSurfaceDependencyMesher::getInstance())
            dependency->clearNodeMaps();
        result = remeshFaces(count, faces, 1);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        if (code != 0)
            REPORT_FATAL_ERROR(kRetryTag, code, 0, 1);
        result = code;
    } catch (...) {
        REPORT_FATAL_ERROR(kRetryTag, 1, 0, 1);
        result = 1;
    }
    return result;
}

// An integer code is reported here and then answered with 0, so the caller sees it only through
// the report. Other foreign exceptions give 1 without a report, and the library's own error type
// passes through unchanged.
int qorSurfaceMapMesher::meshFaceGroup(int count, IMeshFace** faces)
{
    try {
        return meshMappedFaces(count, faces);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        if (code != 0)
            REPORT_FATAL_ERROR(kRetryTag, code, 0, 1);
        return 0;
    } catch (...) {
        return 1;
    }
}

bool qorSurfaceMapMesher::hasZeroGap(IMeshFace* face)
{
    return face != nullptr && face->queryMinStretch() < kZeroGapMeasure;
}

// Only a face with both the gap-smoothed state and a stretch below 1e-5 loses its mesh. A smoothed
// face with a stretch of 0.001 keeps its elements.
void qorSurfaceMapMesher::resetGapSmoothedFaces(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->queryMeshState() != kGapSmoothed || !hasZeroGap(face))
            continue;
        face->deleteMesh(false);
        face->setMeshType(kRetryNeverFreeMap);
    }
}

int qorSurfaceMapMesher::collectMapReadyFaces(int count, IMeshFace** faces, std::vector<IMeshFace*>& ready)
{
    ready.clear();
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        // Already meshed faces, faces whose side intervals disagree and faces marked as failed
        // stay out. The rest keep their input order in the list.
        if (face == nullptr || face->isMeshed() || !face->areSideIntervalsMatched() ||
            face->queryMeshState() == kRetryFailedToMesh)
            continue;
        face->setSweepSetting(0);
        ready.push_back(face);
    }
    return static_cast<int>(ready.size());
}

int qorSurfaceMapMesher::remeshGapSmoothedFaces(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    // The reset has to come before the collection: a face passes the unmeshed test there only once
    // its zero-gap mesh has been deleted.
    resetGapSmoothedFaces(count, faces);
    std::vector<IMeshFace*> ready;
    if (collectMapReadyFaces(count, faces, ready) == 0)
        return 0;
    return meshMapReadyFaces(static_cast<int>(ready.size()), ready.data());
}

int qorSurfaceMapMesher::meshMapReadyFaces(int count, IMeshFace** faces)
{
    return qorSurfaceFreeMesher::mesh(count, faces);
}
