// The adaptor's adaptive remesh entry: loads the listed faces, keeps those
// that carry a mesh and hands them to the adaptive remesh controller, then
// repairs duplicate shell elements and checks the host's node limit.
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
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

constexpr int kAdaptiveMeshingMode = 10;
constexpr int kTransitionSizeControl = 3;
constexpr int kHostSizeControl = -2;
constexpr int kLoadingTimer = 3;
constexpr int kNoMeshedFace = 229;
constexpr int kNodeLimitExceeded = 230;
constexpr int kNoFrozenData = 233;
constexpr unsigned int kFrozenMeshLoaded = 0x1;

}  // namespace

namespace qorSurfaceMesherAdaptor {

int adaptiveRemesh(int count, int* faceIds, int mode)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = nullptr;
    if (tools != nullptr) {
        tools->setMeshingMode(kAdaptiveMeshingMode);
        monitor = tools->getProgressMonitor();
    }
    qorOptionCache::resetBetaShockCorrectionThreshold();
    qorOptionCache::overrideSizeControlOption(kTransitionSizeControl);
    qorOptionCache::setBetaShockCorrectionThreshold(1.3);
    if (monitor != nullptr)
        monitor->reset();

    int result = 0;
    try {
        qorLogOpen(1);
        qorOptionCache::writeOptionReport();
        if (monitor != nullptr) {
            monitor->startTimer(kLoadingTimer);
            monitor->setCurrentTask(kLoadingTimer);
        }
        std::vector<IMeshFace*> faces;
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        if (factory != nullptr && faceIds != nullptr)
            for (int i = 0; i < count; ++i) {
                IMeshFace* face = factory->getMeshSurface(faceIds[i], 0, 0);
                if (face == nullptr)
                    continue;
                bool repeated = false;
                for (IMeshFace* other : faces)
                    repeated = repeated || other == face;
                if (repeated)
                    continue;
                face->setMeshFaceStatus(kFrozenMeshLoaded);
                if (face->isMeshed())
                    faces.push_back(face);
                else
                    REPORT_FATAL_ERROR("qorSurfaceMesherAdaptor::adaptiveRemesh", kNoFrozenData, face->queryAppId(),
                                       1);
            }
        if (monitor != nullptr) {
            monitor->stopTimer(kLoadingTimer);
            monitor->setCurrentTask(0);
        }
        if (faces.empty()) {
            result = kNoMeshedFace;
        } else {
            qorSurfaceAdaptiveRemesh* controller = tools != nullptr ? tools->getSurfaceAdaptiveRemesher() : nullptr;
            if (controller == nullptr)
                throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
            if (const int code = controller->remeshFaces(static_cast<int>(faces.size()), faces.data(), mode != 0))
                throw code;
            checkAndFixDuplicateShellElements();
            const int limit = queryAnalysisEntityCount(controller);
            if (limit > 0 && CFeWorkSpace::getInstance()->queryNodeCount() > limit * 1.00001) {
                REPORT_FATAL_ERROR("mesh3d/qorSurfaceMesherAdaptor::adaptiveRemesh", kNodeLimitExceeded, 0, -1);
                result = kNodeLimitExceeded;
            }
        }
    } catch (const TYX::CaeQor::Error&) {
        qorOptionCache::overrideSizeControlOption(kHostSizeControl);
        qorPrintPerformanceSummary();
        throw;
    } catch (...) {
        qorOptionCache::overrideSizeControlOption(kHostSizeControl);
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code)) {
            qorPrintPerformanceSummary();
            return code;
        }
        return qorCodeOfCurrentException();
    }
    qorOptionCache::overrideSizeControlOption(kHostSizeControl);
    return result;
}

}  // namespace qorSurfaceMesherAdaptor
