// The adaptive remesh entries of the adaptor: the listed meshed faces, or
// the skins of volumes, handed to the adaptive remesh controller with the
// run's set-up, the duplicate-element repair and the host's node limit.
#include <algorithm>
#include <set>
#include <vector>

#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "TimerFactory.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

// Runs the adaptive remesher over a list of faces, or over the skin faces of volumes. The volume
// entry reduces its volumes to one set of distinct faces, prepares their edges and calls the face
// entry with their host ids, so both requests share one path to the remesher. That path sets the
// meshing mode and size control first, then gathers the faces, runs, repairs duplicates and checks
// the node count. The two entries report failure differently: the face entry rethrows integer
// codes, while the volume entry returns them.
constexpr const char* kAdaptiveText = "qorSurfaceMesherAdaptor::adaptiveRemesh";
constexpr const char* kAdaptiveTimerText = "mesh3d/qorSurfaceMesherAdaptor::adaptiveRemesh";
constexpr const char* kSkinTimerText = "qorSurfaceMesherAdaptor::adaptiveRemeshVolumeSkin";
constexpr int kAdaptiveMeshingMode = 10;
constexpr int kTransitionSizeControl = 3;
constexpr int kHostSizeControl = -2;
constexpr double kAdaptiveBetaShock = 1.3;
constexpr int kLoadingTimer = 3;
constexpr unsigned int kFrozenMeshLoaded = 0x1;
// Of the codes below, 229 and 230 are both reported and returned by adaptiveRemesh, while 233 is
// only reported, once per face without a mesh, and does not end the run.
constexpr int kNoFaceMeshed = 229;
constexpr int kTooManyNodes = 230;
constexpr int kNoFrozenData = 233;
constexpr int kNoVolume = 88;
constexpr int kSkinFailed = 89;
constexpr int kAbortCode = 27;
// The node limit is exceeded only beyond this share of it.
constexpr double kNodeLimitSlack = 1.00001;

// Two records are needed because adaptiveRemeshVolumeSkin calls adaptiveRemesh while its own timer
// is still running.
qorTimerRecord* g_pzAdaptiveTimer = nullptr;
qorTimerRecord* g_pzAdaptiveSkinTimer = nullptr;

// The size-control override of an adaptive run is given back on every way
// out.
struct AdaptiveSizeControlOverride {
    AdaptiveSizeControlOverride()
    {
        qorOptionCache::resetBetaShockCorrectionThreshold();
        qorOptionCache::overrideSizeControlOption(kTransitionSizeControl);
        qorOptionCache::setBetaShockCorrectionThreshold(kAdaptiveBetaShock);
    }
    ~AdaptiveSizeControlOverride() { qorOptionCache::overrideSizeControlOption(kHostSizeControl); }
    AdaptiveSizeControlOverride(const AdaptiveSizeControlOverride&) = delete;
    AdaptiveSizeControlOverride& operator=(const AdaptiveSizeControlOverride&) = delete;
};

// The faces of the request at their request positions (null where none
// could be had); one retry for the missing ones, which then load their
// frozen data (a failing load is thrown as its code).
std::vector<IMeshFace*> adaptiveRequestFaces(int count, const int* faceIds)
{
    // The count must not be negative, since the cast would turn it into a huge size;
    // adaptiveRemesh clamps it beforehand. Without a geometry factory the result is all nulls,
    // which the caller ends up treating as "no face meshed".
    std::vector<IMeshFace*> faces(static_cast<size_t>(count), nullptr);
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr)
        return faces;
    for (int i = 0; i < count; ++i)
        faces[static_cast<size_t>(i)] = factory->getMeshSurface(faceIds[i], 0, 0);
    for (int i = 0; i < count; ++i) {
        if (faces[static_cast<size_t>(i)] != nullptr)
            continue;
        IMeshFace* face = factory->getMeshSurface(faceIds[i], 0, 0);
        if (face == nullptr)
            continue;
        // Only faces obtained on this second try load their frozen data here. A nonzero status
        // leaves as a plain int, which the integer handler of adaptiveRemesh passes on to its
        // caller.
        const int status = face->loadFrozenData(true, true, false);
        if (status != 0)
            throw status;
        faces[static_cast<size_t>(i)] = face;
    }
    return faces;
}

// Orders by id rather than by address, so the skin is walked in the same order from run to run.
// Both pointers are dereferenced, so a null must never reach the set, and two faces with equal ids
// count as one.
struct AdaptiveFaceById {
    bool operator()(IMeshFace* a, IMeshFace* b) const { return a->queryId() < b->queryId(); }
};

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Returns 0, 229, 230 or the code found for an otherwise unknown exception. Integer codes,
// including those of the remesher, and Error objects leave as exceptions, so a caller has to
// handle both ways.
int adaptiveRemesh(int count, int* faceIds, int flag)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = nullptr;
    if (tools != nullptr) {
        tools->setMeshingMode(kAdaptiveMeshingMode);
        monitor = tools->getProgressMonitor();
    }
    const AdaptiveSizeControlOverride zSizeControl;
    if (monitor != nullptr)
        monitor->reset();
    const qorDebugTimerScope zTimer(&g_pzAdaptiveTimer, kAdaptiveTimerText);

    int result = 0;
    try {
        if (CFeWorkSpace::getInstance()->queryRunState() == 0) {
            qorLogStart(1);
            qorOptionCache::writeOptionReport();
        }
        qorSurfaceAdaptiveRemesh* remesher = tools != nullptr ? tools->getSurfaceAdaptiveRemesher() : nullptr;
        if (!isAnalysisResultAvailable(remesher))
            deleteLockedElementEdgeSet();
        if (monitor != nullptr) {
            monitor->startTimer(kLoadingTimer);
            monitor->setCurrentTask(kLoadingTimer);
        }

        // A null id list counts as an empty request whatever the count says: count 5 with no ids
        // gives 0 faces and ends in 229.
        const int requested = faceIds != nullptr ? std::max(count, 0) : 0;
        const std::vector<IMeshFace*> faces = adaptiveRequestFaces(requested, faceIds);
        std::vector<IMeshFace*> kept;
        std::set<IMeshFace*> seen;
        for (IMeshFace* face : faces) {
            // A face named twice is remeshed once.
            if (face == nullptr || !seen.insert(face).second)
                continue;
            // The status is set on each distinct face before it is asked for its mesh. A face
            // without one is reported under its host id and dropped, and the others go on in
            // request order.
            face->setMeshFaceStatus(kFrozenMeshLoaded);
            if (face->isMeshed())
                kept.push_back(face);
            else
                REPORT_FATAL_ERROR(kAdaptiveText, kNoFrozenData, face->queryAppId(), 1);
        }
        if (kept.empty()) {
            REPORT_FATAL_ERROR(kAdaptiveText, kNoFaceMeshed, 0, 1);
            return kNoFaceMeshed;
        }

        // Without the tool factory there is no remesher to run: a failure, not a gap.
        if (remesher == nullptr)
            throw 1;
        const int code = remesher->run(static_cast<int>(kept.size()), kept.data(), flag != 0);
        // Thrown rather than returned, so that the handler below prints the performance summary;
        // the duplicate repair and the node check are skipped.
        if (code != 0)
            throw code;
        checkAndFixDuplicateShellElements();

        const int limit = queryAnalysisEntityCount(remesher);
        // A limit of zero or less switches the check off. With a limit of 1000000 the threshold is
        // about 1000010, so 1000005 nodes pass and 1000020 give 230. The new mesh is not undone
        // here.
        if (limit > 0 && static_cast<double>(CFeWorkSpace::getInstance()->queryNodeCount()) >
                             static_cast<double>(limit) * kNodeLimitSlack) {
            REPORT_FATAL_ERROR(kAdaptiveTimerText, kTooManyNodes, 0, 1);
            result = kTooManyNodes;
        }
    } catch (int) {
        qorPrintPerformanceSummary();
        throw;
    } catch (const TYX::CaeQor::Error& error) {
        // An abort passes through without the summary. This handler must stay ahead of the
        // catch-all, which would turn the abort into a return code.
        if (error.queryCode() != kAbortCode)
            qorPrintPerformanceSummary();
        throw;
    } catch (...) {
        // A failure that carries no code is no success either.
        int code = 0;
        result = qorKnownCodeOfCurrentException(code) ? code : QOR_GENERAL_FAILED;
    }
    return result;
}

int adaptiveRemeshVolumeSkin(int count, int* volumeIds)
{
    qorDebugTimerStart(&g_pzAdaptiveSkinTimer, kSkinTimerText);
    qorLogOpen(1);
    qorOptionCache::writeOptionReport();
    int result = 0;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        CMeshGeomFactory* geometry = CMeshGeomFactory::getInstance();
        std::vector<IMeshVolume*> volumes;
        if (geometry != nullptr && volumeIds != nullptr)
            for (int i = 0; i < count; ++i)
                if (IMeshVolume* volume = geometry->getMeshVolume(volumeIds[i], 0))
                    volumes.push_back(volume);
        if (tools == nullptr || volumes.empty())
            throw kNoVolume;
        // Runs before the skin is prepared, and only if a factory already exists.
        if (CFemFactory::hasInstance())
            CFemFactory::getInstance()->forgetRememberedElementEdges();
        if (qorProgressMonitor* monitor = tools->getProgressMonitor()) {
            monitor->stopTimer(kLoadingTimer);
            monitor->setCurrentTask(0);
        }

        // A face shared by two of the volumes enters once.
        std::set<IMeshFace*, AdaptiveFaceById> skin;
        for (IMeshVolume* volume : volumes) {
            // The failure is recorded on the volume itself, and the remaining volumes still
            // contribute their faces.
            if (checkFailedToFlattenFaces(volume)) {
                volume->setVolumeStatus(kSkinFailed);
                continue;
            }
            for (IMeshFace* face : volume->getFaceVector())
                if (face != nullptr)
                    skin.insert(face);
        }
        if (!skin.empty()) {
            std::vector<IMeshFace*> faces(skin.begin(), skin.end());
            const int n = static_cast<int>(faces.size());
            // Both edge preparations come before the remesh.
            snapShortFrozenEdgeVertexNodes(n, faces.data());
            setMinimumEdgeElementCounts();
            std::vector<int> hostIds;
            hostIds.reserve(faces.size());
            // adaptiveRemesh looks the faces up again by host id, so the id used for sorting would
            // not do here.
            for (IMeshFace* face : faces)
                hostIds.push_back(face->queryAppId());
            const int code = adaptiveRemesh(n, hostIds.data(), 0);
            if (code != 0)
                throw code;
        }
    } catch (int code) {
        result = code;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() != kAbortCode)
            qorDebugTimerStop(g_pzAdaptiveSkinTimer);
        throw;
    } catch (...) {
        int code = 0;
        result = qorKnownCodeOfCurrentException(code) ? code : QOR_GENERAL_FAILED;
    }
    qorDebugTimerStop(g_pzAdaptiveSkinTimer);
    // Also reached after a failure that became a return code, but not when an Error was passed on.
    if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->deleteCrushedCylinderFaceMeshes();
    return result;
}

}  // namespace qorSurfaceMesherAdaptor
