// Narrow-region queries of the host: one face is meshed with triangles at a
// given element size, its mesh is searched for places narrower than a given
// width, and the point pairs spanning those places are kept in the tool
// factory until the host reads them.  The face keeps no mesh afterwards.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "TimerFactory.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

constexpr const char* kNarrowText = "mesh3d/qorSurfaceMesherAdaptor::queryFaceNarrowRegion";
constexpr int kAbort = 27;
constexpr int kNoMemory = 28;
constexpr int kBadInput = 111;
constexpr int kTriangleMode = 0;
constexpr int kTriangles = 3;
constexpr int kHostMesherChoice = 7;
constexpr int kFreeMesher = 2;
constexpr int kSampler = 4;

qorTimerRecord* g_pzNarrowTimer = nullptr;

void clearNarrowRegionStore(qorMeshToolFactory* tools)
{
    if (tools == nullptr)
        return;
    tools->m_iNarrowRegionFaceId = 0;
    tools->m_zNarrowRegionPartners.clear();
    tools->m_zNarrowRegionLabels.clear();
    tools->m_zNarrowRegionPoints.clear();
}

// A width that is not a number would count every place as narrow, and a
// size that is not finite could not be meshed: neither request is run.
bool isUsableRequest(double elementSize, double width)
{
    return std::isfinite(width) && width >= 0.0 && std::isfinite(elementSize);
}

// What the query leaves behind on every way out: the face without mesh and
// with the host's mesher choice, its element shape as it was, the run
// states reset and the report channels closed.
void finishNarrowRegionQuery(qorMeshToolFactory* tools, IMeshFace* face, int shape, bool keepStore)
{
    if (face != nullptr) {
        face->deleteMesh(true);
        IMeshFace* list[1] = {face};
        qorSurfaceMesherAdaptor::removeOrphanNodes(1, list);
        // The working space was made over maps the meshing has since
        // released: the face's next meshing makes its own.
        face->deleteSpaceStrategy();
    }
    qorDebugTimerStop(g_pzNarrowTimer);
    qorRunState::setBoundarySeedingState(0);
    if (face != nullptr)
        face->set2DMesherType(kHostMesherChoice);
    qorRunState::setNarrowRegionQuery(0);
    if (face != nullptr && shape > 0 && shape != kTriangles)
        face->setElementType(shape);
    if (!keepStore)
        clearNarrowRegionStore(tools);
    qorLogCloseAll();
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

int queryFaceNarrowRegion(int faceId, double elementSize, double width, bool* found, int* count, int* ids,
                          int* pointCount)
{
    if (found != nullptr)
        *found = false;
    if (count != nullptr)
        *count = 0;
    if (pointCount != nullptr)
        *pointCount = 0;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return kNoMemory;
    CFeWorkSpace::getInstance();
    tools->getSurfaceMesher(kFreeMesher);
    tools->getSurfaceMesher(kSampler);
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    // No request inherits the decomposition skip of an earlier remesh.
    qorRunState::setSkipMultiblock(0);
    qorLogStart(1);
    qorOptionCache::writeOptionReport();
    // Each query starts from an empty store, also for the face analysed
    // last: the analysis only adds points, and points of an earlier width
    // would be read back as narrow at this one.
    clearNarrowRegionStore(tools);

    qorDebugTimerStart(&g_pzNarrowTimer, kNarrowText);
    IMeshFace* face = nullptr;
    int shape = 0;
    int meshCode = 0;
    int result = 0;
    bool keepStore = pointCount != nullptr;
    try {
        tools->setMeshingMode(kTriangleMode);
        qorRunState::setBoundarySeedingState(0);
        qorOptionCache::overrideBodyAbstractionTolerance(qorOptionCache::getBodyAbstractionTolerance());
        qorRunState::setNarrowRegionQuery(1);
        face = factory != nullptr ? factory->getMeshSurface(faceId, 0, 0) : nullptr;
        if (face == nullptr) {
            result = 1;
        } else if (!isUsableRequest(elementSize, width)) {
            REPORT_WARNING(kNarrowText, kBadInput, faceId, 1);
            result = kBadInput;
        } else {
            if (elementSize > 0.0)
                face->setElementSize(elementSize);
            face->setSizeScale(1.0);
            face->setNarrowRegionWidth(width);
            shape = face->queryElementType();
            if (shape != kTriangles)
                face->setElementType(kTriangles);
            IMeshFace* list[1] = {face};
            // A size so small against the face's boundary that its element
            // count leaves single precision is not meshed either.
            if (!hasMeshableElementSize(face)) {
                REPORT_WARNING(kNarrowText, kBadInput, faceId, 1);
                result = kBadInput;
            } else {
                // The face's working plane, as the face request prepares
                // it before its faces are meshed.
                std::vector<IMeshFace*> flattened(1, face);
                CUtilMeshFace::qorFlattening(flattened);
                meshCode = mesh(1, list, false);
                result = face->queryMeshState();
                if (result != 0) {
                    // A face that does not mesh cleanly counts as narrow.
                    if (found != nullptr)
                        *found = true;
                } else {
                    tools->m_iNarrowRegionFaceId = faceId;
                    const bool narrow = CUtilMeshFace::detectNarrowRegion(
                        face, width, count, ids, nullptr, &tools->m_zNarrowRegionPartners,
                        &tools->m_zNarrowRegionLabels, &tools->m_zNarrowRegionPoints);
                    if (found != nullptr)
                        *found = narrow;
                    if (narrow && pointCount != nullptr)
                        *pointCount = static_cast<int>(tools->m_zNarrowRegionPoints.size());
                }
            }
        }
    } catch (int code) {
        REPORT_FATAL_ERROR(kNarrowText, code, 0, 1);
        result = code;
        keepStore = false;
    } catch (const TYX::CaeQor::Error& error) {
        // An abort leaves the database to the driver; any other error
        // passes on once the face is left as every query leaves it.
        if (error.queryCode() != kAbort) {
            try {
                finishNarrowRegionQuery(tools, face, shape, false);
            } catch (...) {
            }
        }
        throw;
    } catch (...) {
        result = meshCode;
    }
    finishNarrowRegionQuery(tools, face, shape, keepStore);
    return result;
}

int queryFaceNarrowRegionPointData(int faceId, int* count, int* first, int* second, double* points)
{
    if (count != nullptr)
        *count = 0;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return 1;
    // An empty store records no face (0).
    if (count == nullptr || first == nullptr || second == nullptr || points == nullptr ||
        tools->m_iNarrowRegionFaceId == 0 || faceId != tools->m_iNarrowRegionFaceId) {
        clearNarrowRegionStore(tools);
        return 1;
    }
    const int numPoints = static_cast<int>(tools->m_zNarrowRegionPoints.size());
    if (numPoints > 0) {
        *count = numPoints;
        // Each store in the order of its point numbers.
        int k = 0;
        for (const auto& [number, partner] : tools->m_zNarrowRegionPartners)
            first[k++] = partner;
        k = 0;
        for (const auto& [number, label] : tools->m_zNarrowRegionLabels)
            second[k++] = label;
        k = 0;
        for (const auto& [number, xyz] : tools->m_zNarrowRegionPoints) {
            std::copy(xyz.begin(), xyz.end(), points + 3 * k);
            ++k;
        }
    }
    clearNarrowRegionStore(tools);
    return 0;
}

}  // namespace qorSurfaceMesherAdaptor
