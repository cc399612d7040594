// The driver singleton: creation, destruction (where every other singleton
// of the library is torn down in a fixed order), the operations that act on
// the driver as a whole and the exception frames the operations share.
#include "qor/qor_driver.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <new>

#include "CMeshPatchProxy.h"
#include "CaeUtils_Timer.h"
#include "SM_alloc.h"
#include "qorCleanerSwitches.h"
#include "qorDriverFrames.h"
#include "qorDebugWrappers.h"
#include "qorDriverSingletons.h"
#include "qorErrorText.h"
#include "qorMirloHexSweepMesher.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"

using TYX::CaeQor::Error;
using TYX::CaeQor::MeshDriverQOR;
using TYX::CaeQor::MeshGeomSupportServices;

MeshDriverQOR* MeshDriverQOR::m_pzInstance = nullptr;

namespace {

TYX::PolyContainer::IAbsPolyContainerAccess* s_pzPolyContainerAccess = nullptr;

// Library operations in progress on this thread (frames nest: a driver
// operation may run another one).
thread_local int t_iOperationDepth = 0;

// The run on this thread was aborted: its operations answer 27 and the mesh
// database goes when the outermost one has unwound.
thread_local bool t_bRunAborted = false;

// This thread is deleting the mesh database after an abort: a host callback
// reached from the deletion must not start another abort.
thread_local bool t_bReleasing = false;

// Threads with a library operation in progress.  Guarded together with the
// held abort request, so that a request from another thread is held only
// while a run is in progress and never outlives it.
std::mutex s_zRunMutex;
int s_iRunningThreads = 0;

void deleteDatabaseAfterAbort() noexcept
{
    if (t_bReleasing)
        return;
    t_bReleasing = true;
    try {
        // The sweep mesher outlives the database: it keeps no volume of it.
        if (qorMirloHexSweepMesher::hasInstance())
            qorMirloHexSweepMesher::getInstance()->setSweepVolume(nullptr, 0, nullptr);
        CFeWorkSpace::deleteInstance();
    } catch (...) {
    }
    t_bReleasing = false;
}

void writeElapsed(const char* psFormat, const TYX::CaeUtils::Timer& zTimer)
{
    char acCaption[256];
    std::snprintf(acCaption, sizeof acCaption, psFormat, zTimer.GetTime());
    qorLogMemoryDump(1, acCaption);
}

}  // namespace

// ---------------------------------------------------------------------------
// Frames

qorOperationScope::qorOperationScope() noexcept
{
    if (t_iOperationDepth++ > 0)
        return;
    // A new run: nothing of an earlier run's abort is left.
    t_bRunAborted = false;
    const std::lock_guard<std::mutex> zLock(s_zRunMutex);
    ++s_iRunningThreads;
    qorDebugClearAbortRequest();
}

qorOperationScope::~qorOperationScope()
{
    if (--t_iOperationDepth > 0)
        return;
    // The run's frames have unwound: nothing on this thread uses the mesh
    // database any more.
    if (t_bRunAborted) {
        deleteDatabaseAfterAbort();
        t_bRunAborted = false;
    }
    const std::lock_guard<std::mutex> zLock(s_zRunMutex);
    --s_iRunningThreads;
    qorDebugClearAbortRequest();
}

int qorOperationScope::answer(int code) const noexcept
{
    return t_bRunAborted ? static_cast<int>(QOR_GENERAL_PROCESS_ABORTED) : code;
}

bool qorOperationRunning() noexcept
{
    return t_iOperationDepth > 0;
}

bool qorRunInProgress() noexcept
{
    if (t_iOperationDepth > 0)
        return true;
    const std::lock_guard<std::mutex> zLock(s_zRunMutex);
    return s_iRunningThreads > 0;
}

qorAbortRoute qorRouteAbortRequest() noexcept
{
    if (t_bReleasing)
        return qorAbortRoute::Refused;
    if (t_iOperationDepth > 0) {
        // The run's own thread (a host callback): the run is over.  Every
        // later poll answers the request too, in case a handler inside the
        // library takes the abort for an ordinary failure.
        t_bRunAborted = true;
        qorDebugRequestAbort();
        // An exception thrown while another unwinds would end the process.
        return std::uncaught_exceptions() > 0 ? qorAbortRoute::Held : qorAbortRoute::Unwind;
    }
    // Another thread (the host's cancel button, a pool thread's callback):
    // the run answers at its next poll.
    const std::lock_guard<std::mutex> zLock(s_zRunMutex);
    if (s_iRunningThreads == 0)
        return qorAbortRoute::NoRun;
    qorDebugRequestAbort();
    return qorAbortRoute::Held;
}

void qorReleaseAfterAbort(int code)
{
    if (code != QOR_GENERAL_PROCESS_ABORTED)
        return;
    if (t_iOperationDepth > 0) {
        t_bRunAborted = true;
        qorDebugRequestAbort();
        return;
    }
    deleteDatabaseAfterAbort();
}

int qorCodeOfCurrentException(unsigned frameCatch, bool* wasError)
{
    if (wasError != nullptr)
        *wasError = false;
    try {
        throw;
    } catch (const Error& zError) {
        if (wasError != nullptr)
            *wasError = true;
        const int iCode = zError.queryCode();
        qorReleaseAfterAbort(iCode);
        return iCode;
    } catch (int iValue) {
        return (frameCatch & QOR_FRAME_INT) != 0 ? iValue : QOR_GENERAL_FAILED;
    } catch (qor_TeSweepErrorType eValue) {
        return (frameCatch & QOR_FRAME_SWEEP) != 0 ? static_cast<int>(eValue) : QOR_GENERAL_FAILED;
    } catch (qor_TeGeneralErrorType eValue) {
        return eValue == QOR_GENERAL_NOT_ENOUGH_MEMORY ? QOR_GENERAL_NOT_ENOUGH_MEMORY : QOR_GENERAL_FAILED;
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

void qorFrameReset()
{
    qorLogReset();
    qorCleanerResetSwitches();
}

void qorFrameReportTimers()
{
    qorDebugReportTimers();
}

void qorFrameReleaseScratch()
{
    releaseNodeScratchData();
}

TYX::PolyContainer::IAbsPolyContainerAccess* qorQueryPolyContainerAccess()
{
    return s_pzPolyContainerAccess;
}

// ---------------------------------------------------------------------------
// Lifecycle

namespace TYX::CaeQor {

MeshDriverQOR* MeshDriverQOR::createInstance(MeshGeomSupportServices* services)
{
    // A driver without a services record could answer nothing, and one made
    // while a library operation runs would delete the driver the run uses:
    // either request is refused and an existing driver stays.
    if (services == nullptr || qorRunInProgress())
        return nullptr;
    deleteInstance();
    try {
        m_pzInstance = new MeshDriverQOR(services);
    } catch (...) {
        m_pzInstance = nullptr;
    }
    return m_pzInstance;
}

MeshDriverQOR* MeshDriverQOR::getInstance()
{
    return m_pzInstance;
}

void MeshDriverQOR::deleteInstance()
{
    // Not under a run (from one of its callbacks, or from another thread):
    // the run goes on using the driver.
    if (qorRunInProgress())
        return;
    MeshDriverQOR* pzDriver = m_pzInstance;
    m_pzInstance = nullptr;
    delete pzDriver;
}

int MeshDriverQOR::PolyContainerAccessInit(TYX::PolyContainer::IAbsPolyContainerAccess* access)
{
    s_pzPolyContainerAccess = access;
    return 0;
}

MeshDriverQOR::MeshDriverQOR(MeshGeomSupportServices* services)
{
    qorServices::set(services);
    try {
        // Unless the host serves patches itself, the library's own patch
        // bookkeeping sits in front of the host's patch support.
        int iHostPatchMode = 0;
        if (services->pzMeshOptionsSupport != nullptr)
            iHostPatchMode = services->pzMeshOptionsSupport->queryHostPatchMode();
        if (iHostPatchMode == 0 && dynamic_cast<CMeshPatchProxy*>(services->pzPatchSupport) == nullptr) {
            // Without a proxy the host's own support stays in the record.
            if (CMeshPatchProxy* pzProxy = CMeshPatchProxy::createInstance(services->pzPatchSupport))
                services->pzPatchSupport = pzProxy;
        }
        qorServices::set(services);
        CGeomFactory::resetInstance();
        CMeshGeomFactory::resetInstance();
        createLockedElementEdgeSet();
    } catch (...) {
        // Construction always completes; the failing step's code shows in
        // the operations that need what it would have made.
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
}

MeshDriverQOR::~MeshDriverQOR()
{
    TYX::CaeUtils::Timer zTimer;
    zTimer.Start();
    try {
        qorLogMemoryDump(1, " >> MeshDriverQOR::~MeshDriverQOR - start");
    } catch (...) {
    }
    try {
        qorOptionCache::resetAll();
        // The quality answers of this driver's host go too: a later driver
        // asks its own host again.
        qorOptionCache::resetQualityThresholds();
        qorOptionCache::setDefaultQualityThresholds();
        qorVolumeMesherOptions::resetOverrides();

        qorSourceTargetMapper::deleteInstance();
        CMeshGeomFactory::deleteInstance();
        CGeomFactory::deleteInstance();
        CFemFactory::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        CVolumeRepairFactory::deleteInstance();
        CMeshVolumeRepairFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        FreeMeshStrategyChooser::releaseInstance();
        TimerFactory::deleteInstance();
        qorAmSupportMesher::deleteInstance();
        qorBoundaryLayerMesher::releaseInstance();
        qorBoundaryLayerMesher::clearLastRequestWarning();
        qorHybridHexMesher::deleteInstance();
        qorVoxelizer::deleteInstance();
        qorSurfaceAdaptiveLocalRemesh::releaseInstance();
        AMeshPartitioner::deleteInstance();
        qorSurfaceRemesher::deleteInstance();
        typeElemStrategy::releaseAll();
        deleteLockedElementEdgeSet();
        releaseErrorTextTable();

        // The host gets its own patch support back.  The proxy goes with the
        // driver even when the record no longer holds it (qorEnd clears the
        // patch member before the driver is destroyed).
        if (MeshGeomSupportServices* pzServices = qorServices::get()) {
            if (auto* pzProxy = dynamic_cast<CMeshPatchProxy*>(pzServices->pzPatchSupport))
                pzServices->pzPatchSupport = pzProxy->queryHostPatchSupport();
        }
        CMeshPatchProxy::deleteInstance();
        qorServices::clear();
    } catch (...) {
    }
    // The heap gives what the library's teardown freed back to the system.
    SM_release_free_memory();
    try {
        zTimer.Stop();
        writeElapsed(" \t Time spent in MeshDriverQOR::~MeshDriverQOR =  %15.6f seconds \n", zTimer);
        qorLogMemoryDump(1, " >> MeshDriverQOR::~MeshDriverQOR - end");
        qorLogCloseAll();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// The driver as a whole

void MeshDriverQOR::ReleaseMainMeshMemory()
{
    // A request made while a run uses the mesh (from one of its callbacks,
    // or from another thread) would delete it under the run: refused.
    if (qorRunInProgress())
        return;
    try {
        qorLogMemoryDump(1, " >> qorReleaseMeshMemory - start");
        TYX::CaeUtils::Timer zTimer;
        zTimer.Start();
        // The whole mesh database is emptied, the geometry and mesh-geometry
        // entities with the mesh: an entity kept over a release would still
        // take itself for meshed and never mesh again.  The next request
        // makes them afresh from the host's answers, as after an abort.
        CFeWorkSpace::getInstance()->clear();
        // What the mesh held goes back to the system, not only to the heap.
        SM_release_free_memory();
        zTimer.Stop();
        writeElapsed(" \t Time spent in qorReleaseMeshMemory =  %15.6f seconds \n", zTimer);
        qorLogMemoryDump(1, " >> qorReleaseMeshMemory - End");
        qorLogCloseAll();
    } catch (...) {
    }
}

MeshGeomSupportServices* MeshDriverQOR::GetMeshGeomSupportServices()
{
    return qorServices::get();
}

IVolumeSupport* MeshDriverQOR::GetVolumeSupport()
{
    return qorServices::getVolumeSupport();
}

IMeshEdgeSupport* MeshDriverQOR::GetMeshEdgeSupport()
{
    return qorServices::getMeshEdgeSupport();
}

IMeshFaceSupport* MeshDriverQOR::GetMeshFaceSupport()
{
    return qorServices::getMeshFaceSupport();
}

IMeshVertexSupport* MeshDriverQOR::GetMeshVertexSupport()
{
    return qorServices::getMeshVertexSupport();
}

void MeshDriverQOR::abort()
{
    switch (qorRouteAbortRequest()) {
    case qorAbortRoute::Unwind:
        throw Error(QOR_GENERAL_PROCESS_ABORTED);
    case qorAbortRoute::Held:
    case qorAbortRoute::Refused:
        return;
    case qorAbortRoute::NoRun:
        break;
    }
    // Outside every operation nothing uses the mesh database: it goes now,
    // and the code reaches the caller.
    deleteDatabaseAfterAbort();
    throw Error(QOR_GENERAL_PROCESS_ABORTED);
}

char* MeshDriverQOR::decodeError(int code)
{
    static char s_acMessage[1024];
    try {
        decodeErrorText(code, s_acMessage, sizeof s_acMessage);
    } catch (...) {
        qorCodeOfCurrentException(QOR_FRAME_ERROR_ONLY);
    }
    return s_acMessage;
}

}  // namespace TYX::CaeQor

// ---------------------------------------------------------------------------
// Unmangled entries of the class interface

extern "C" {

QOR_API TYX::CaeQor::MeshDriverQOR* CreateMeshDriver(TYX::CaeQor::MeshGeomSupportServices* services)
{
    MeshDriverQOR::createInstance(services);
    return MeshDriverQOR::m_pzInstance;
}

QOR_API TYX::CaeQor::MeshDriverQOR* GetMeshDriver()
{
    return MeshDriverQOR::getInstance();
}

QOR_API void DestroyMeshDriver()
{
    MeshDriverQOR::deleteInstance();
}

}
