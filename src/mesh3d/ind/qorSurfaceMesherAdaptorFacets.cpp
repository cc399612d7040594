// The adaptor entries that mesh faces from the host's facets and that ask
// whether a face can take a mapped mesh.
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshDataQuery.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IqorSurfaceMesher.h"
#include "TimerFactory.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

// Meshes a list of faces from the host's facets in one request, and answers separately whether a
// single face can take a mapped mesh. The meshing entry resets the run state, loads the faces that
// still lack a mesh, hands them to one mesher in a single call, then marks each face and turns the
// outcome into a return code. Failures travel as exceptions inside each step and become integer
// codes at its end, except the host's abort, which leaves as an exception. The monitor's timers
// bracket loading and meshing, and a null monitor is tolerated throughout.
constexpr int kFacetsAbort = 27;
constexpr int kFacetsNoMesher = 28;
constexpr int kFromFacetsMesher = 9;
constexpr int kFacetsLoadingTimer = 3;
constexpr int kFacetsFinalTimer = 6;
constexpr int kMeshedFromFacets = 9;
constexpr unsigned int kUnmeshableBit = 0x100;
constexpr unsigned int kMeshedFromFacetsBit = 2;
constexpr const char* kMapMeshableText = "mesh3d/qorSurfaceMesherAdaptor::isFaceMapMeshable";

// Turns a pending abort request into an exception, so that it can leave nested loops;
// facetsCodeOfCurrentException recognises it by its code, 27.
void checkFacetsAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(kFacetsAbort);
}

// The code of the exception being handled, the host's abort passed on.
int facetsCodeOfCurrentException()
{
    try {
        // Rethrowing gives the typed handlers below something to match, so this may only be called
        // from inside a catch block.
        throw;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == kFacetsAbort)
            throw;
        return error.queryCode();
    } catch (...) {
        int code = 0;
        // An exception that yields no integer still has to count as a failure, hence 1 and not 0.
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}

// The faces of the ids that are there and have no mesh yet, in order.
std::vector<IMeshFace*> loadUnmeshedFaces(int count, const int* faceIds, qorProgressMonitor* monitor)
{
    std::vector<IMeshFace*> faces;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    // A null factory or id array ends the loop before its first pass, and the caller sees an empty
    // list.
    for (int j = 0; factory != nullptr && faceIds != nullptr && j < count; ++j) {
        IMeshFace* face = factory->getMeshSurface(faceIds[j], 0, 0);
        if (face == nullptr || face->isMeshed())
            continue;
        faces.push_back(face);
        // Polled only for faces that are kept; ids skipped above go by without a check.
        checkFacetsAbort();
        if (monitor != nullptr)
            monitor->reportLoadingFaces(count, j, face);
    }
    return faces;
}

// What a face meshed from its facets records: the method, its status bits
// and its mesh measures.
void markMeshedFromFacets(IMeshFace* face)
{
    face->setMeshingMethod(kMeshedFromFacets);
    face->clearStatusBits(kUnmeshableBit);
    face->setMeshFaceStatus(kMeshedFromFacetsBit);
    face->setMaxAspectRatio(face->evaluateMaxAspectRatio());
    face->setConditionNumber(face->evaluateMeshConditionNumber());
    face->setMinStretch(face->evaluateMinStretch());
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Returns 0 on success, a nonzero error code, or minus the number of failed faces.
int meshFromFacets(int count, const int* faceIds)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    if (monitor != nullptr)
        monitor->reset();
    qorRunState::setBoundarySeedingState(0);
    // No request skips decomposition because of an earlier one.
    qorRunState::setSkipMultiblock(0);
    qorLogStart(1);
    qorOptionCache::writeOptionReport();
    if (monitor != nullptr) {
        monitor->startTimer(kFacetsLoadingTimer);
        monitor->setCurrentTask(kFacetsLoadingTimer);
    }

    int code = 0;
    std::vector<IMeshFace*> faces;
    try {
        faces = loadUnmeshedFaces(count, faceIds, monitor);
    } catch (...) {
        code = facetsCodeOfCurrentException();
    }

    if (monitor != nullptr) {
        monitor->stopTimer(kFacetsLoadingTimer);
        monitor->startTimer(kFacetsFinalTimer);
        monitor->setCurrentTask(kFacetsFinalTimer);
    }
    // Nothing left to mesh is a success: with code 0 and no faces, the mesher and the performance
    // summary are both skipped.
    if (code != 0 || faces.empty()) {
        if (monitor != nullptr)
            monitor->stopTimer(kFacetsFinalTimer);
        return code;
    }

    try {
        IqorSurfaceMesher* mesher = tools != nullptr ? tools->getSurfaceMesher(kFromFacetsMesher) : nullptr;
        // The integer is caught by the catch-all of this same function, so a missing mesher ends
        // as a return code.
        if (mesher == nullptr)
            throw kFacetsNoMesher;
        const int n = static_cast<int>(faces.size());
        seedEdgeDiscontinuities(n, faces.data());
        code = mesher->mesh(n, faces.data());
        // An abort raised during meshing is noticed here, before any face is marked as meshed.
        checkFacetsAbort();
        for (IMeshFace* face : faces) {
            // A face with duplicated facets was left alone by the mesher
            // and keeps its status bits.
            if (code == 0 && !CUtilMeshFace::hasDuplicatedFacets(face))
                markMeshedFromFacets(face);
            // Written for each loaded face, also when the mesher returned an error and nothing was
            // marked.
            face->writeMeshedFaceReport();
        }
        qorLogWrite(1, " qorSurfaceMesherAdaptor::meshFromFacets - end\n\n");
        if (code == 0 && CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->deleteCrushedCylinderFaceMeshes();
    } catch (...) {
        code = facetsCodeOfCurrentException();
    }

    if (monitor != nullptr)
        monitor->stopTimer(kFacetsFinalTimer);
    qorPrintPerformanceSummary();
    if (code == 0) {
        CMeshDataQuery* query = CMeshDataQuery::getInstance();
        // The sign keeps the two outcomes apart: three failed faces give -3, while an error code
        // from above is returned unchanged.
        code = query != nullptr ? -query->queryNumFailedFaces(-1) : 0;
    }
    qorRunState::setBoundarySeedingState(0);
    return code;
}

bool isFaceMapMeshable(int faceId, double* values, int count, double tolerance)
{
    try {
        qorMeshToolFactory::getInstance();
        CAppWorkSpace::getInstance();
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        qorLogStart(1);
        qorOptionCache::writeOptionReport();
        qorOptionCache::overrideBodyAbstractionTolerance(qorOptionCache::getBodyAbstractionTolerance());
        IMeshFace* face = factory != nullptr ? factory->getMeshSurface(faceId, 0, 0) : nullptr;
        if (face == nullptr)
            return false;
        return CUtilMeshFace::isFaceMapMeshable(face, values, count, tolerance);
    } catch (int code) {
        // An integer code is reported and answered with false, so the caller cannot tell it from a
        // face that fails the test.
        REPORT_FATAL_ERROR(kMapMeshableText, code, 0, 1);
        return false;
    } catch (...) {
        // A part not built yet, or the host's abort, is no answer.
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}

}  // namespace qorSurfaceMesherAdaptor
