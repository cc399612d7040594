// The face meshing sequence: the driver's face request (load, prepare and
// mesh the edges, mesh the faces with the general surface mesher, retry the
// failed ones, post-process, check, raise the element order, clean up and
// report), the common step that meshes a face list and the sliver scan
// before meshing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshDataQuery.h"
#include "CMeshGeomFactory.h"
#include "CQorUnvWrite.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IqorSurfaceMesher.h"
#include "PlanarWeldRowPrep.h"
#include "TimerFactory.h"
#include "qor3dMeshPostProcess.h"
#include "qorCurveFreeMesher.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorFaceFailureHold.h"
#include "qorHostPointScreen.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorRunFatalLog.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceBoundaryLayerMesher.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

#include "CUtilMeshFace.h"

namespace {

constexpr const char* kMeshText = "mesh3d/qorSurfaceMesherAdaptor::mesh";
constexpr int kAbort = 27;
constexpr int kLinearMesh = 26;
constexpr int kNoMesher = 28;
constexpr int kSizeTooSmall = 5;
constexpr int kFaceNotFound = 19;
constexpr int kBadInput = 111;
constexpr int kGeneralMesher = 1;
constexpr double kGeometricZero = 1.1920928955078125e-7;
// Most elements the sliver seeding asks of one edge (as many as the edge
// mesher places on one span at most).
constexpr double kMostSliverEdgeElements = 1000000.0;
constexpr int kRemeshAgain = 999;
constexpr int kUnmeshed = -2;
constexpr int kFailed = 1;
constexpr unsigned int kBadQualityBit = 0x400;
constexpr unsigned int kSliverBit = 0x400;
constexpr unsigned int kStrongSliverBit = 0x800;
constexpr int kLoadingTimer = 3;
constexpr int kMeshingTimer = 4;

// Debug timers of the sequence and of the common step (separate slots
// under one name).
qorTimerRecord* g_pzSequenceTimer = nullptr;
qorTimerRecord* g_pzMeshTimer = nullptr;

// Set the first time the host asks for host patch mode; asks for the
// surface-mesh universal file after a successful request for the life of
// the process.
bool g_bWriteSurfaceMeshUnv = false;

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : -1;
}

void checkAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(kAbort);
}

int countOf(const std::vector<IMeshFace*>& faces) { return static_cast<int>(faces.size()); }
IMeshFace** arrayOf(std::vector<IMeshFace*>& faces) { return faces.empty() ? nullptr : faces.data(); }

double elementSizeOf(IMeshFace* face)
{
    double size = 0.0;
    if (face != nullptr)
        face->queryElementSize(&size);
    return size;
}

int numFailedFaces()
{
    CMeshDataQuery* query = CMeshDataQuery::getInstance();
    return query != nullptr ? query->queryNumFailedFaces(-1) : 0;
}

void markCrushedCylinderFaces()
{
    if (CFeWorkSpace::hasInstance())
        CFeWorkSpace::getInstance()->deleteCrushedCylinderFaceMeshes();
}

// The adaptivity tolerance of a face (the last of its six adaptivity
// values).
double adaptivityTolerance(IMeshFace* face)
{
    int first = 0;
    int second = 0;
    int third = 0;
    double firstValue = 0.0;
    double secondValue = 0.0;
    double tolerance = 0.0;
    face->queryMidNodeControls(&first, &firstValue, &second, &secondValue, &third, &tolerance);
    return tolerance;
}

// Distinct edges of the faces, in the order the collection gives them.
std::vector<IMeshEdge*> distinctEdgesOf(int count, IMeshFace** faces)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(countEdgesOfFaces(count, faces), 0)), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::max(queryEdgesOfFaces(count, faces, edges.data()), 0)));
    return edges;
}

// The largest of the host's per-edge values over the face's edges (-1.0 when
// no edge has one).
double maxHostEdgeValue(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    double largest = -1.0;
    bool any = false;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        const double value = edge->queryHostEdgeValue();
        largest = any ? std::max(largest, value) : value;
        any = true;
    }
    return largest;
}

// The surface-mesh universal file of a successful request in host patch
// mode: the model name follows the debug file naming rule ("qor" when the
// host gives none usable in a file name).
void writeSurfaceMeshUnv(int entryMode)
{
    if (!g_bWriteSurfaceMeshUnv || qorReportDirectory() == nullptr || (entryMode != 0 && entryMode != 3))
        return;
    if (!CFeWorkSpace::hasInstance())
        return;
    const char* model = qorUsableModelName();
    const std::string name = std::string(model != nullptr ? model : "qor") + "-SurfaceMesh.unv";
    CQorUnvWrite writer(name, true);
    writer.writeWorkspace(CFeWorkSpace::getInstance());
}

// The quality report of step 24, when the report directory is set and the
// host asks for arc element counts or a triangle angle check.
void reportQualityAfterMeshing(IMeshFace* first)
{
    if (qorReportDirectory() == nullptr)
        return;
    int arcElements = 0;
    if (TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport())
        arcElements = options->queryElementsPerQuarterCircle();
    double threshold = 0.0;
    const bool angleCheck =
        qorOptionCache::getMaxTriAngleThreshold(&threshold) || qorOptionCache::getMinTriAngleThreshold(&threshold);
    if (arcElements <= 0 && !angleCheck)
        return;
    const double size = elementSizeOf(first);
    qorOptionCache::setDefaultQualityThresholds();
    qorQualityStatsReset();
    qorCheckWorkspaceQuality(size);
    qorPrintFacesFailingQuality();
    qorPrintQualityStatistics(size);
}

// The quality summary of a successful pass over the quadrilateral faces;
// answers the pass code.
int summariseQuadQuality(std::vector<IMeshFace*>& meshList)
{
    qorQualityStatsReset();
    const int orphanPatches =
        CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance()->queryOrphanElementPatchCount() : 0;
    int code = 0;
    int checked = 0;
    double largestSize = 0.0;
    int largestOrder = 1;
    for (IMeshFace* face : meshList) {
        if (face == nullptr || face->queryElementType() != 4)
            continue;
        ++checked;
        const int result = qorCheckFaceQuality(face);
        code = orphanPatches > 0 ? 0 : result;
        largestSize = std::max(largestSize, elementSizeOf(face));
        largestOrder = std::max(largestOrder, face->queryElementOrder());
    }
    if (checked > 0 && largestOrder == 1) {
        qorPrintFacesFailingQuality();
        qorPrintQualityStatistics(largestSize);
    }
    return code;
}

// The request's ids, each once, in the order first named: a face named
// twice would be loaded twice and meshed, graded and post-processed twice
// in one pass.
std::vector<int> distinctIds(int count, const int* faceIds)
{
    std::vector<int> ids;
    if (count <= 0 || faceIds == nullptr)
        return ids;
    ids.reserve(static_cast<size_t>(count));
    std::unordered_set<int> seen;
    seen.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (seen.insert(faceIds[i]).second)
            ids.push_back(faceIds[i]);
    return ids;
}

// Whether the face's element size can be meshed: finite, positive and not
// so small against the face's boundary that its count of boundary elements
// leaves single precision (a size of 1e-300 on a unit face).
bool isMeshableElementSize(IMeshFace* face)
{
    const double size = elementSizeOf(face);
    if (!std::isfinite(size) || !(size > 0.0))
        return false;
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    double boundary = 0.0;
    for (IMeshEdge* edge : edges)
        if (edge != nullptr && std::isfinite(edge->queryLength()))
            boundary += std::fabs(edge->queryLength());
    return size > kGeometricZero * boundary;
}

// Leaves out of the request the ids the host does not know (code 19 "Face
// not found"), the faces to mesh whose element size cannot be meshed
// (warning 111 "Bad input" naming the face), those that depend on a
// point the host answered wrongly (fatal 111 naming the point's entity and
// the face) and those whose boundary the host gives unsound
// (screenFaceBoundary), each reported with its id; the other faces are
// meshed.  Answers the code of the first id left out, 0 when none was.
int screenRequest(std::vector<int>& ids)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    qorHostPointScreen points;
    int code = 0;
    std::vector<int> kept;
    kept.reserve(ids.size());
    for (int id : ids) {
        IMeshFace* face = factory != nullptr ? factory->getMeshSurface(id, 0, 0) : nullptr;
        if (face == nullptr) {
            REPORT_FATAL_ERROR(kMeshText, kFaceNotFound, id, 1);
            if (code == 0)
                code = kFaceNotFound;
            continue;
        }
        if (!face->isMeshed() && !isMeshableElementSize(face)) {
            qorLogPrintf(" Face %d : element size %g cannot be meshed \n", id, elementSizeOf(face));
            REPORT_WARNING(kMeshText, kBadInput, id, 1);
            if (code == 0)
                code = kBadInput;
            continue;
        }
        if (!face->isMeshed()) {
            int bad = points.checkFace(face);
            if (bad == 0)
                bad = qorSurfaceMesherAdaptor::screenFaceBoundary(face);
            if (bad != 0) {
                if (code == 0)
                    code = bad;
                continue;
            }
        }
        kept.push_back(id);
    }
    ids.swap(kept);
    return code;
}

// Quad-dominant meshing (mode 3) holds a face to the host's maximum element
// size as the triangle road does: a face sized above it is meshed at it,
// its edge meshes too.
void capElementSize(IMeshFace* face)
{
    if (qorMeshToolFactory::getInstance()->getMeshingMode() != 3 || qorOptionCache::isMaxElementSizeOn() != 1)
        return;
    const double cap = qorOptionCache::getMaxElementSize();
    double size = 0.0;
    face->queryElementSize(&size);
    if (std::isfinite(cap) && cap > 0.0 && size > cap)
        face->setElementSize(cap);
}

// The face is placed by the loading of step 8 (into the all-face list, and
// into the mesh list when not meshed).
void loadFaces(int count, const int* faceIds, int pass, bool tetHexRun, std::vector<IMeshFace*>& allFaces,
               std::vector<IMeshFace*>& meshList)
{
    qorProgressMonitor* monitor = qorMeshToolFactory::getInstance()->getProgressMonitor();
    for (int j = 0; j < count; ++j) {
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        if (factory == nullptr)
            break;
        IMeshFace* face = factory->getMeshSurface(faceIds[j], 0, 0);
        if (face != nullptr) {
            if (!face->isMeshed()) {
                allFaces.push_back(face);
                meshList.push_back(face);
                if (monitor != nullptr)
                    monitor->reportLoadingFaces(count, j, face);
                if (pass == 0) {
                    face->setSizeScale(1.0);
                    capElementSize(face);
                }
            } else {
                int sources = 0;
                if ((!tetHexRun && face->queryElementOrder() == 2) || face->queryDependencySource(&sources))
                    allFaces.push_back(face);
            }
        }
        if (j % 5 == 0)
            checkAbort();
    }
}

// The multiblock state of step 17: abandoned (-1) when matched edges or a
// face with a dependency record exist.
void decideMultiblockState(const std::vector<IMeshFace*>& allFaces, const std::vector<IMeshEdge*>& asleepEdges)
{
    if (!asleepEdges.empty()) {
        qorRunState::setMultiblockState(-1);
        return;
    }
    for (IMeshFace* face : allFaces) {
        int sources = 0;
        if (face == nullptr || !face->queryDependencySource(&sources) || sources <= 0)
            continue;
        QOR_TzFaceDependency record{};
        record.iCsysKind = 3;
        if (face->getDependencyRecord(&record) > 0) {
            qorRunState::setMultiblockState(-1);
            return;
        }
    }
}

// The surface post-processing of step 24 by meshing mode.
void postProcess(int mode, std::vector<IMeshFace*>& meshList)
{
    if (mode == 3)
        qor3dMeshPostProcess::postProcessSurfaceMesh(countOf(meshList), arrayOf(meshList));
    else if (mode == 0)
        qor3dMeshPostProcess::improveTrisMeshEntry(countOf(meshList), arrayOf(meshList));
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

bool hasMeshableElementSize(IMeshFace* face) { return face != nullptr && isMeshableElementSize(face); }

int mesh(int count, IMeshFace** faces, bool generateMidNodes)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools != nullptr)
        tools->getProgressMonitor();
    qorDebugTimerStart(&g_pzMeshTimer, kMeshText);
    int code = 0;
    try {
        qorLogMemoryDump(1, " >> qorSurfaceMesherAdaptor::mesh - start");
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                faces[i]->prepareForMeshing();
        const std::vector<IMeshFace*> list(faces, faces + count);
        code = meshLowQualityFacesFromFacets(list);
        checkAbort();
        IqorSurfaceMesher* mesher = tools != nullptr ? tools->getSurfaceMesher(kGeneralMesher) : nullptr;
        if (mesher == nullptr)
            throw kNoMesher;
        code = mesher->mesh(count, faces);
        qorLogMemoryDump(1, " >> qorSurfaceMesherAdaptor::mesh - end");
        markCrushedCylinderFaces();
        if (generateMidNodes) {
            const int midNodes = generateFaceMidNodes(count, faces);
            if (midNodes != 0 && midNodes != kLinearMesh)
                throw midNodes;
            // A mesher failure stays the answer: the mid-node step only
            // raises the order of what was meshed.
        }
        qorLogMemoryDump(1, " >> qorSurfaceMesherAdaptor::mesh - midnode end");
    } catch (int thrown) {
        reportFailureOnUnmeshedFaces(kMeshText, thrown, count, faces);
        code = thrown;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() != kAbort)
            qorDebugTimerStop(g_pzMeshTimer);
        throw;
    } catch (...) {
    }
    qorDebugTimerStop(g_pzMeshTimer);
    qorLogMemoryDump(1, " >> qorSurfaceMesherAdaptor::mesh - done ");
    return code;
}

int loadEdgeFaceData(int count, IMeshFace** faces)
{
    try {
        for (IMeshEdge* edge : distinctEdgesOf(count, faces))
            if (edge->hasHostElementSize())
                edge->loadFaceUseRecords();
    } catch (int thrown) {
        return thrown;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
    }
    return 0;
}

void markMappedFaceEdges(int count, IMeshFace** faces)
{
    TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
    if (options == nullptr || options->queryHostPatchMode() != 1 || meshingMode() != 3)
        return;
    std::vector<IMeshEdge*> edges;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        int type = 0;
        const bool mapped = face->queryHostShape(&type) && (type == 8 || type == 13);
        if (!face->isFillet() && !mapped)
            continue;
        edges.clear();
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && !edge->hasEdgeMark())
                edge->setEdgeMark();
    }
}

void reduceSizeForRemeshRequest(int count, IMeshFace** faces)
{
    try {
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || !face->isMeshed() || face->isFrozen())
                continue;
            if (adaptivityTolerance(face) <= kGeometricZero)
                continue;
            if (face->queryFrozenReuse() != kRemeshAgain)
                continue;
            face->setFrozenReuse(0);
            face->setSizeScale(face->querySizeScale() * 0.7);
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == kAbort)
            throw;
    } catch (...) {
    }
}

std::vector<IMeshFace*> findTopoSliverFaces(int count, IMeshFace** faces)
{
    std::vector<IMeshFace*> slivers;
    try {
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            const double size = elementSizeOf(face);
            double width = 0.0;
            if (face->queryHydraulicDiameter(&width) != 0 || !(width > 0.0))
                continue;
            if (width < 0.01 * size) {
                face->addAttributeFlags(kStrongSliverBit);
                slivers.push_back(face);
            } else if (width < 0.1 * size) {
                face->addAttributeFlags(kSliverBit);
            }
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == kAbort || error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
    } catch (...) {
    }
    return slivers;
}

int seedEdgesOnTopoSliverFace(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr || faces[0] == nullptr)
        return 0;
    if (qorOptionCache::getSmallFeatureFactor() > 0.0 || meshingMode() != 0)
        return 0;
    if (maxHostEdgeValue(faces[0]) == -1.0)
        return 0;
    int code = 0;
    try {
        qorCurveFreeMesher* curveMesher = qorMeshToolFactory::getInstance()->get1DMesher(0);
        std::vector<IMeshEdge*> edges;
        int lastCount = 0;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || (face->queryAttributeFlags() & kStrongSliverBit) == 0)
                continue;
            double width = 0.0;
            if (face->queryHydraulicDiameter(&width) != 0 || face->queryNumEdges() <= 3)
                continue;
            char line[128];
            std::snprintf(line, sizeof line, "\t\t --> TOPO Sliver Face Id : %d \n", face->queryLabel());
            qorLogWrite(1, line);
            edges.clear();
            face->getEdgeVector(edges);
            for (IMeshEdge* edge : edges) {
                if (edge == nullptr)
                    continue;
                const double length = edge->queryLength();
                if (length > kGeometricZero && width > 0.0) {
                    // A length or width beyond any mesh (infinite, not a
                    // number) is held to a count an int carries.
                    const double q = std::floor(length / (8.0 * width) + 0.5);
                    lastCount = q >= 1.0 ? static_cast<int>(std::min(q, kMostSliverEdgeElements)) : 1;
                }
                std::snprintf(line, sizeof line, "\t --> seedEdgesOnTopoSliverFace - edge Id : %d \n",
                              edge->queryId());
                qorLogWrite(1, line);
                int elements = lastCount;
                const int required = edge->queryRequestedNodeCount();
                if (required > 0)
                    elements = std::max(elements, required);
                QOR_TzEdgeDensityData record{0, static_cast<double>(elements), 1.0, 0.0, 1.0};
                if (curveMesher != nullptr)
                    code = curveMesher->meshWithDensity(edge, &record);
            }
        }
    } catch (int thrown) {
        return thrown;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
    }
    return code;
}

// The elements a face's size asks for, from its area: equilateral
// triangles of side h (element shape 3) or squares of side h; 0 when the
// face answers no usable area or size.  The global maximum element size
// caps the face's size.
double estimatedFaceElements(IMeshFace* face, bool triangles)
{
    double size = 0.0;
    if (face == nullptr || face->queryElementSize(&size) != 0 || !(size > 0.0) || !std::isfinite(size))
        return 0.0;
    if (qorOptionCache::isMaxElementSizeOn() == 1) {
        const double cap = qorOptionCache::getMaxElementSize();
        if (cap > 0.0 && std::isfinite(cap))
            size = std::min(size, cap);
    }
    const double area = face->queryArea();
    if (!(area > 0.0) || !std::isfinite(area))
        return 0.0;
    const double perElement = triangles ? 0.25 * std::sqrt(3.0) * size * size : size * size;
    return area / perElement;
}

// Most elements one face may ask for: at the about 3 kB an element the
// default route's peak takes (the mesh, the planar work arrays and the
// host's copy; 2.3 to 3.1 kB measured from 0.1 M to 0.8 M elements), 1e8
// already need 300 GB.  The same bound as for node-loop families, and the
// same on every machine.
constexpr double kMostFaceElements = 1e8;

// A face whose size asks for more elements than kMostFaceElements is
// refused before its edges are meshed: 5 ("Mesh size is too small", as for
// node-loop families whose size asks too much), told for the face.  0 when
// every face fits.
int refuseOversizedFaces(const std::vector<IMeshFace*>& faces, bool triangles)
{
    const double capacity = kMostFaceElements;
    int refused = 0;
    for (IMeshFace* face : faces) {
        const double wanted = estimatedFaceElements(face, triangles);
        if (wanted <= capacity)
            continue;
        qorLogPrintf(" %s : face %d asks for about %.3g elements, more than the %.3g a face may have \n",
                     kMeshText, face->queryAppId(), wanted, capacity);
        refused = kSizeTooSmall;
    }
    return refused;
}

void reportFailureOnUnmeshedFaces(const char* text, int code, int count, IMeshFace* const* faces)
{
    bool named = false;
    for (int i = 0; faces != nullptr && i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isMeshed())
            continue;
        REPORT_FATAL_ERROR(text, code, face->queryAppId(), 1);
        named = true;
    }
    if (!named)
        REPORT_FATAL_ERROR(text, code, 0, 1);
}

int meshFaces(int requested, const int* requestedIds)
{
    // A request of no face (a count of 0 or less) is a host's mistake, not
    // a run that meshed nothing: refused with 111, before anything runs.
    if (requested <= 0) {
        qorLogPrintf(" %s : a request of %d faces is refused \n", kMeshText, requested);
        return kBadInput;
    }
    // No request skips the decomposition because an earlier one remeshed.
    qorRunState::setSkipMultiblock(0);
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    CMeshDataQuery::getInstance();
    std::vector<int> ids = distinctIds(requested, requestedIds);
    const int entryMode = tools->getMeshingMode();
    const bool tetHexRun = entryMode == 4 || entryMode == 5;
    tools->setMeshingMode(qorOptionCache::getElementShape() == 3 ? 0 : 3);

    qorProgressMonitor* monitor = tools->getProgressMonitor();
    if (monitor != nullptr)
        monitor->reset();
    qorRunState::setRemeshIteration(0);
    qorRunState::setBoundarySeedingState(0);
    qorRunState::setMultiblockState(0);
    qorOptionCache::resetQuadOnlyOption();
    qorRunState::setQuadOnlyDowngraded(0);
    if (TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport())
        if (options->queryHostPatchMode() == 1) {
            qorRunState::setHostPatchMode(1);
            g_bWriteSurfaceMeshUnv = true;
        }
    if (tools->getMeshingMode() == 3 && qorRunState::isHostPatchMode()) {
        const double direction[3] = {1.0, 0.0, 0.0};
        qorRunState::setCrashDirection(direction);
        qorRunState::setSmartBoundarySeeding(1);
    }
    // What the host is told failed in this request stays failed (see the
    // end of the request).
    qorRunFatalLog::Scope fatalLog;
    const int screened = screenRequest(ids);
    const int count = static_cast<int>(ids.size());
    const int* faceIds = ids.empty() ? nullptr : ids.data();

    int pass = 0;
    int result = 0;
    for (;;) {
        std::vector<IMeshFace*> allFaces;
        std::vector<IMeshFace*> meshList;
        allFaces.reserve(static_cast<size_t>(std::max(count, 0)));
        meshList.reserve(static_cast<size_t>(std::max(count, 0)));
        std::vector<IMeshFace*> sourceFaces;
        std::vector<IMeshEdge*> asleepEdges;
        int code = 0;
        int failedFaces = 0;
        qorSurfaceBoundaryLayerMesher* layers = nullptr;
        try {
            qorDebugTimerStart(&g_pzSequenceTimer, kMeshText);
            layers = qorSurfaceBoundaryLayerMesher::getInstance();
            layers->SetProgressMonitor(monitor);
            if (monitor != nullptr) {
                monitor->startTimer(kLoadingTimer);
                monitor->setCurrentTask(kLoadingTimer);
            }
            qorLogStart(1);
            qorOptionCache::writeOptionReport();

            loadFaces(count, faceIds, pass, tetHexRun, allFaces, meshList);
            if (const int oversized = refuseOversizedFaces(meshList, tools->getMeshingMode() == 0))
                throw oversized;
            CUtilMeshFace::qorFlattening(allFaces);
            if (allFaces.empty())
                throw 0;
            IMeshFace** all = arrayOf(allFaces);
            const int numAll = countOf(allFaces);

            code = meshLowQualityFacesFromFacets(meshList);
            code = snapShortFrozenEdgeVertexNodes(numAll, all);
            code = setMinimumEdgeElementCounts();

            collectFaceDependencies(numAll, all, sourceFaces, asleepEdges);

            code = meshEdgesOfFaces(numAll, all);
            code = loadEdgeFaceData(numAll, all);
            code = applyNodeSizeControls(numAll, all);
            code = processAsleepMatchEdges(numAll, all, sourceFaces, asleepEdges);

            std::vector<IMeshFace*> slivers = findTopoSliverFaces(numAll, all);
            if (!slivers.empty())
                code = seedEdgesOnTopoSliverFace(countOf(slivers), arrayOf(slivers));

            if (CFemFactory::hasInstance())
                CFemFactory::getInstance()->forgetRememberedElementEdges();

            if (monitor != nullptr) {
                monitor->stopTimer(kLoadingTimer);
                monitor->setCurrentTask(0);
                monitor->startTimer(kMeshingTimer);
                monitor->setCurrentTask(kMeshingTimer);
            }

            buildWeldRowLoopData(numAll, all);
            applyFeatureAbstractionIfSet(numAll, all);
            seedEdgesForBoundingVolumeSizes(numAll, all);
            decideMultiblockState(allFaces, asleepEdges);
            markMappedFaceEdges(numAll, all);

            if (meshList.empty()) {
                qorPrintSurfaceMeshReport(numAll, all);
            } else {
                for (IMeshFace* face : meshList)
                    layers->AddMeshFace(face);
                code = mesh(countOf(meshList), arrayOf(meshList), false);
                if (code != 0)
                    throw code;
                double stretch = 0.8;
                if (qorOptionCache::getSizeControlOption() == 4)
                    stretch = 1.0;
                for (IMeshFace* face : meshList)
                    if ((face->queryMeshFaceStatus() & kBadQualityBit) != 0)
                        stretch = 1.0;
                code = remeshFailedFaces(nullptr, countOf(meshList), arrayOf(meshList), false, &stretch);
                if (tetHexRun && code != 0)
                    throw code;
            }

            markCrushedCylinderFaces();

            if (!meshList.empty()) {
                failedFaces = numFailedFaces();
                if (failedFaces > 0) {
                    std::vector<IMeshFace*> unmeshed;
                    for (IMeshFace* face : meshList)
                        if (face->queryMeshState() == kUnmeshed)
                            unmeshed.push_back(face);
                    if (!unmeshed.empty()) {
                        const int retry = mesh(countOf(unmeshed), arrayOf(unmeshed), false);
                        if (retry != 0)
                            throw retry;
                    }
                }
            }
            if (monitor != nullptr)
                monitor->clearSurfaceMeshingTimes();

            if (!meshList.empty()) {
                reportQualityAfterMeshing(meshList.front());
                postProcess(tools->getMeshingMode(), meshList);
            }

            if (layers->CollectBoundaryLayerFaces())
                layers->reportErrorCode();

            code = generateFaceMidNodes(numAll, all);
            if (code != 0 && code != kLinearMesh)
                throw code;
            if (!meshList.empty()) {
                removeOrphanNodes(countOf(meshList), arrayOf(meshList));
                if (CFeWorkSpace::hasInstance())
                    CFeWorkSpace::getInstance()->removeUnusedSlaveNodes();
                failedFaces = numFailedFaces();
            }
            qorSurfaceBoundaryLayerMesher::releaseInstance();
            layers = nullptr;
        } catch (int thrown) {
            // 0 ends a pass with nothing to mesh (every face named was left
            // out or is unknown, each reported already): no failure to report.
            if (thrown != 0)
                reportFailureOnUnmeshedFaces(kMeshText, thrown, countOf(meshList), arrayOf(meshList));
            code = thrown;
        } catch (const TYX::CaeQor::Error& error) {
            // The boundary-layer mesher holds the pass's faces: it goes with
            // the pass, or a later request would find them again.
            if (layers != nullptr)
                qorSurfaceBoundaryLayerMesher::releaseInstance();
            if (error.queryCode() != kAbort) {
                if (monitor != nullptr) {
                    monitor->stopTimer(kMeshingTimer);
                    monitor->setCurrentTask(0);
                }
                qorDebugTimerStop(g_pzSequenceTimer);
            }
            throw;
        } catch (...) {
        }
        if (layers != nullptr)
            qorSurfaceBoundaryLayerMesher::releaseInstance();

        if (monitor != nullptr) {
            monitor->stopTimer(kMeshingTimer);
            monitor->setCurrentTask(0);
        }
        qorDebugTimerStop(g_pzSequenceTimer);
        // No face is handed back with 0 over a broken mesh, nor keeps a mesh
        // over an edge whose mesh failed (whatever else failed in the pass).
        if (!meshList.empty()) {
            const int unmeshedEdges = failFacesOverUnmeshedEdges(countOf(meshList), arrayOf(meshList));
            if (code == 0)
                code = unmeshedEdges;
        }
        if (code == 0 && !meshList.empty())
            code = checkFaceMeshes(countOf(meshList), arrayOf(meshList));
        if (code == 0 && !meshList.empty()) {
            code = summariseQuadQuality(meshList);
            if (code == 0)
                writeSurfaceMeshUnv(entryMode);
        }
        qorPrintPerformanceSummary();
        result = code != 0 ? code : -failedFaces;
        qorRunState::setBoundarySeedingState(0);

        if ((entryMode == 0 || entryMode == 3) && pass < 2 && result == 0 && !meshList.empty() &&
            !isRemeshIterationDone(countOf(meshList), arrayOf(meshList))) {
            reduceSizeForRemeshRequest(countOf(meshList), arrayOf(meshList));
            for (IMeshFace* face : meshList)
                face->deleteMesh(true);
            ++pass;
            qorRunState::setRemeshIteration(pass);
            continue;
        }
        break;
    }
    result = qorHoldToldFaceFailures(ids, result);
    reportFailedFaces(count, faceIds);
    // An id left out of the request makes it fail, whatever became of the
    // other faces.
    if (screened != 0 && result <= 0)
        result = screened;
    return result;
}

}  // namespace qorSurfaceMesherAdaptor
