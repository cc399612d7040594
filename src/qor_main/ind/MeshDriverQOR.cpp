// The driver singleton: creation, destruction (where every other singleton
// of the library is torn down in a fixed order), the operations that act on
// the driver as a whole and the exception frames the operations share.
#include "qor/qor_driver.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "CMeshPatchProxy.h"
#include "CaeUtils_Timer.h"
#include "qorDriverFrames.h"
#include "qorDriverSingletons.h"
#include "qorErrorText.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"

using TYX::CaeQor::Error;
using TYX::CaeQor::MeshDriverQOR;
using TYX::CaeQor::MeshGeomSupportServices;

MeshDriverQOR* MeshDriverQOR::m_pzInstance = nullptr;

namespace {

TYX::PolyContainer::IAbsPolyContainerAccess* s_pzPolyContainerAccess = nullptr;

// Library operations in progress (frames nest: a driver operation may run
// another one).
std::atomic<int> s_iOperationDepth{0};

// Set from the moment an abort deletes the mesh database until the frame
// that catches the abort code has released it again (or the outermost
// operation ends): a host callback reached from the database's destructor or
// during the unwinding must not start a second abort.
std::atomic<bool> s_bAbortInProgress{false};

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
    ++s_iOperationDepth;
}

qorOperationScope::~qorOperationScope()
{
    if (--s_iOperationDepth == 0)
        s_bAbortInProgress = false;
}

bool qorOperationRunning() noexcept
{
    return s_iOperationDepth.load() > 0;
}

void qorReleaseAfterAbort(int code)
{
    if (code != QOR_GENERAL_PROCESS_ABORTED)
        return;
    s_bAbortInProgress = true;
    try {
        CFeWorkSpace::deleteInstance();
    } catch (...) {
    }
    // The abort has reached its frame and is handled.
    s_bAbortInProgress = false;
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
    // A driver without a services record could answer nothing; the request
    // is refused and an existing driver stays.
    if (services == nullptr)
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
    try {
        qorLogMemoryDump(1, " >> qorReleaseMeshMemory - start");
        TYX::CaeUtils::Timer zTimer;
        zTimer.Start();
        CFeWorkSpace::getInstance()->releaseMeshMemory();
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
    // A request made while an earlier abort is still cleaning up (from a
    // host callback that the database's destructor reaches, for example) is
    // refused: the first abort already does what it asks.
    if (s_bAbortInProgress.exchange(true))
        return;
    CFeWorkSpace::deleteInstance();
    // Outside every operation no frame will catch the code and end the
    // clean-up.
    if (!qorOperationRunning())
        s_bAbortInProgress = false;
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
