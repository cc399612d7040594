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

// No shell converter is ever made yet, so there is none to delete.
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

// ---------------------------------------------------------------------------
// Shell to solid.  The converters are not part of the build yet: every
// result query answers as without a converter, a conversion fails with 3.

int qorINRIATetMesher::shellToSolidFromTriangles(const qorTetraParameters& parameters, const qorTriangleShell& shell)
{
    if (shell.pointCount == 0 || shell.triangleCount == 0)
        return 0;
    std::list<std::vector<int>> zRequiredEdges;
    const std::list<TYX::CaeQor::qorBoundingVolumeData> zBoundingVolumes;
    int aiResults[5] = {0, 0, 0, 0, 0};
    return shellToSolid(nullptr, parameters, false, false, shell.pointCount, shell.coordinates.data(), nullptr,
                        shell.triangleCount, const_cast<int*>(shell.triangles.data()), 0, nullptr, 0, nullptr,
                        nullptr, nullptr, zRequiredEdges, zBoundingVolumes, &aiResults[0], &aiResults[1],
                        &aiResults[2], &aiResults[3], &aiResults[4]);
}

int qorINRIATetMesher::shellToSolid(const char* /*timerName*/, const qorTetraParameters& /*parameters*/,
                                    bool /*quadraticInput*/, bool /*quadraticOutput*/, int /*nodeCount*/,
                                    const double* /*coordinates*/, int* /*unread*/, int /*triangleCount*/,
                                    int* /*triangles*/, int /*diagonalCount*/, int* /*diagonals*/,
                                    int /*hardPointCount*/, int* /*hardPointIds*/, double* /*hardPointCoordinates*/,
                                    double* /*hardPointSizes*/, std::list<std::vector<int>>& /*requiredEdges*/,
                                    const std::list<TYX::CaeQor::qorBoundingVolumeData>& /*boundingVolumes*/,
                                    int* /*tetCount*/, int* /*pyramidCount*/, int* /*hexaCount*/,
                                    int* /*componentCount*/, int* /*interiorNodeCount*/)
{
    return QOR_GENERAL_NOT_IMPLEMENTED;
}

int qorINRIATetMesher::queryNumShellToSolidTetElements() { return -1; }
int qorINRIATetMesher::queryNumShellToSolidPyraElements() { return -1; }
int qorINRIATetMesher::queryNumShellToSolidHexaElements() { return -1; }
int qorINRIATetMesher::queryShellToSolidTetElements(int* /*elements*/) { return -1; }
int qorINRIATetMesher::queryShellToSolidPyraElements(int* /*elements*/) { return -1; }
int qorINRIATetMesher::queryShellToSolidHexaElements(int* /*elements*/) { return -1; }
int qorINRIATetMesher::queryNumShellToSolidInteriorNodes() { return -1; }
int qorINRIATetMesher::queryShellToSolidInteriorNodes(int* /*nodeIds*/, double* /*coordinates*/) { return -1; }
int qorINRIATetMesher::queryShellToSolidTetComponents(int* /*components*/) { return -1; }
int qorINRIATetMesher::queryShellToSolidPyraComponents(int* /*components*/) { return -1; }
int qorINRIATetMesher::queryShellToSolidHexaComponents(int* /*components*/) { return -1; }
int qorINRIATetMesher::queryNumShellToSolidFailedNodes() { return 0; }
int qorINRIATetMesher::queryNumShellToSolidFailedElements() { return 0; }
int qorINRIATetMesher::queryShellToSolidFailedNodes(int* /*nodes*/) { return 0; }
int qorINRIATetMesher::queryShellToSolidFailedElements(int* /*elements*/) { return 0; }

// Without a converter there is nothing to release.
void qorINRIATetMesher::cleanupShellToSolid() {}
