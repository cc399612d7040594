#include "qorINRIATetMesher.h"

#include <new>
#include <string>

#include "CQorUnvWrite.h"
#include "IMeshVolume.h"
#include "qorDebugResults.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorINRIAErrorTypes.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qorShellToVolume.h"
#include "qor_error.h"

namespace {

qorINRIATetMesher* g_pzTetMesher = nullptr;

}  // namespace

qorINRIATetMesher* qorINRIATetMesher::getInstance()
{
    if (g_pzTetMesher == nullptr)
        g_pzTetMesher = new (std::nothrow) qorINRIATetMesher();
    return g_pzTetMesher;
}

void qorINRIATetMesher::releaseInstance()
{
    qorINRIATetMesher* pzMesher = g_pzTetMesher;
    g_pzTetMesher = nullptr;
    delete pzMesher;
}

// Out of line: the shell converter's type is complete only here.
qorINRIATetMesher::qorINRIATetMesher() = default;

// The last shell converter goes with the mesher.
qorINRIATetMesher::~qorINRIATetMesher() = default;

// ---------------------------------------------------------------------------
// Volumes

void qorINRIATetMesher::writeFailedSkin(IMeshVolume* volume)
{
    std::string sPath = qorReportFilePath("Failed_TetMesh_", nullptr);
    if (sPath.empty())
        return;
    sPath += "_bodyID_" + std::to_string(volume->queryAppId()) + "-SurfaceSkinMesh.unv";
    CQorUnvWrite zWriter(sPath, false);
    zWriter.writeMeshObject(volume, false);
}

int qorINRIATetMesher::mesh(int count, IMeshVolume** volumes)
{
    if (qorProgressMonitor* pzMonitor = qorProgressMonitor::getInstance())
        pzMonitor->setBasePercent(0.0);
    m_bRemeshAllowed = qorRunState::isRemeshPrevented() != 1;
    // The first failure decides the answer: a later volume that meshes does
    // not hide it.
    int iFirstFailure = 0;
    try {
        for (int i = 0; i < count && volumes != nullptr; ++i) {
            IMeshVolume* pzVolume = volumes[i];
            m_dElementSizeFactor = 1.05;
            if (pzVolume == nullptr || pzVolume->queryVolumeStatus() == 3)
                continue;
            qorDebugAbortCheckpoint();
            const int iResult = MeshVolume(pzVolume);
            qorDebugAbortCheckpoint();
            if (iResult == 0)
                continue;
            // The status names the failure where the flow set one; a volume
            // that failed before any status was set keeps the flow's code.
            const int iStatus = pzVolume->queryVolumeStatus();
            const int iCode = (iStatus == -1 || iStatus == 0) ? iResult : iStatus;
            REPORT_FATAL_ERROR("qorINRIATetMesher::mesh", iCode, pzVolume->queryAppId(), 0);
            writeFailedSkin(pzVolume);
            if (iFirstFailure == 0)
                iFirstFailure = iCode;
        }
    } catch (int iCode) {
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (qor_TeINRIAErrorType) {
        throw;
    } catch (...) {
        return 88;
    }
    return iFirstFailure;
}
