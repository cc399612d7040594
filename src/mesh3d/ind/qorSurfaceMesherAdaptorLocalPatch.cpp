// The adaptor's local patch remesh: loads the listed faces with their
// frozen data and hands those that hold a mesh to the local patch mesher.
#include <new>
#include <unordered_set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "TimerFactory.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceLocalPatchMesher.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

// Runs a remesh request for a list of face ids and, separately, asks faces for their fillet flag.
// The request sets run-wide options, turns the ids into distinct faces, loads their frozen data
// and passes the meshed ones to the mesher in a single call. Afterwards it puts the size control
// back and repairs duplicate shell elements. The size-control override is shared state, so the
// error path that throws resets it as well.
constexpr int kLocalPatchMeshingMode = 9;
constexpr int kTransitionSizeControl = 3;
constexpr int kHostSizeControl = -2;
constexpr int kLoadingTimer = 3;
constexpr int kNothingToRemesh = 222;
constexpr int kAbortCode = 27;

qorTimerRecord* g_pzLocalPatchTimer = nullptr;

// The mesh faces of the ids, each once, in the order first listed.
std::vector<IMeshFace*> localPatchFaces(int count, const int* faceIds)
{
    std::vector<IMeshFace*> faces;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    // A missing factory, a null list or a count below one gives an empty list, which
    // localPatchRemesh answers with kNothingToRemesh.
    if (factory == nullptr || faceIds == nullptr || count <= 0)
        return faces;
    std::unordered_set<IMeshFace*> seen;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = factory->getMeshSurface(faceIds[i], 0, 0);
        // insert reports false for a face already seen, so ids 5, 9, 5 give the faces of 5 and 9
        // in that order.
        if (face != nullptr && seen.insert(face).second)
            faces.push_back(face);
    }
    return faces;
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

int localPatchRemesh(int count, int* faceIds)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = nullptr;
    if (tools != nullptr) {
        tools->setMeshingMode(kLocalPatchMeshingMode);
        monitor = tools->getProgressMonitor();
    }
    // No request skips decomposition because of an earlier one.
    qorRunState::setSkipMultiblock(0);
    // Stays in force while the patch is meshed and is replaced by kHostSizeControl on the way out.
    qorOptionCache::overrideSizeControlOption(kTransitionSizeControl);
    qorOptionCache::resetBetaShockCorrectionThreshold();
    if (monitor != nullptr)
        monitor->reset();

    int result = 0;
    try {
        if (TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport())
            if (options->queryHostPatchMode() == 1)
                qorRunState::setHostPatchMode(1);
        qorDebugTimerScope timer(&g_pzLocalPatchTimer, "mesh3d/qorSurfaceMesherAdaptor::localPatchRemesh");
        qorLogOpen(1);
        qorOptionCache::writeOptionReport();
        if (monitor != nullptr) {
            monitor->startTimer(kLoadingTimer);
            monitor->setCurrentTask(kLoadingTimer);
        }

        const std::vector<IMeshFace*> all = localPatchFaces(count, faceIds);
        // Every face finishes this first load before any face starts the second one below; joining
        // the two loops would change that order.
        for (IMeshFace* face : all)
            face->loadFrozenData(false, true, false);
        for (IMeshFace* face : all)
            face->loadFrozenData(true, false, false);
        std::vector<IMeshFace*> meshed;
        meshed.reserve(all.size());
        for (IMeshFace* face : all)
            if (face->isMeshed())
                meshed.push_back(face);

        if (monitor != nullptr) {
            monitor->stopTimer(kLoadingTimer);
            monitor->setCurrentTask(0);
        }
        if (meshed.empty()) {
            result = kNothingToRemesh;
        } else {
            qorSurfaceLocalPatchMesher* mesher = tools != nullptr ? tools->getLocalPatchMesher() : nullptr;
            // This error is caught by the first handler below and goes on to the caller, not into
            // the result.
            if (mesher == nullptr)
                throw TYX::CaeQor::Error(3);
            result = mesher->remesh(static_cast<int>(meshed.size()), meshed.data());
        }
    } catch (const TYX::CaeQor::Error&) {
        // Rethrowing skips the common end of the function, so the size control is reset here too.
        qorOptionCache::overrideSizeControlOption(kHostSizeControl);
        throw;
    } catch (const std::bad_alloc&) {
        // A failure is no success: the patch may be half done.
        result = QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        // Running out of memory keeps its own code even when it arrives as another exception type;
        // anything else becomes the general failure.
        result = qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY ? QOR_GENERAL_NOT_ENOUGH_MEMORY
                                                                             : QOR_GENERAL_FAILED;
    }

    qorOptionCache::overrideSizeControlOption(kHostSizeControl);
    // Runs after a failed remesh as well as after a good one, since the handlers that set a result
    // fall through to here.
    try {
        checkAndFixDuplicateShellElements();
    } catch (...) {
        // The repair's own failure (a database without elements) does not
        // change the remesh result; an abort or a missing part goes on.
        int code = 0;
        // An exception without an integer code is left to the rethrow helper. With a code, only
        // the abort is thrown on, and other codes are dropped so that result stands.
        if (!qorIntegerCodeOfCurrentException(code))
            qorRethrowIfNotBuiltOrAborted();
        else if (code == kAbortCode)
            throw;
    }
    return result;
}

void cacheFilletFlags(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without a factory the mode is unknown and the faces are asked anyway; with one, only mode 3
    // gets that far.
    if (tools != nullptr && tools->getMeshingMode() != 3)
        return;
    for (int i = 0; i < count && faces != nullptr; ++i)
        if (faces[i] != nullptr)
            faces[i]->isFillet();
}

}  // namespace qorSurfaceMesherAdaptor
