// The layer between the driver's edge-meshing entries and the curve mesher:
// host ids become mesh entities, local sizes are seeded before meshing,
// second-order edges get their mid-side nodes, and every failure becomes a
// reported status.  Only the library's Error (abort, not built) leaves an
// operation.
#include "qorCurveMesherAdaptor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <set>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "TimerFactory.h"
#include "qorCurveFreeMesher.h"
#include "qorElementOrder.h"
#include "qorErrorReport.h"
#include "qorHostPointScreen.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor/qor_supports.h"
#include "qor_error.h"

namespace {

constexpr const char* kMeshTag = "mesh1d/qorCurveMesherAdaptor::mesh";
constexpr const char* kDensityTag = "mesh1d/qorCurveMesherAdaptor::qorMeshEdgeDensity";
constexpr const char* kSectionsTag = "mesh1d/qorCurveMesherAdaptor::meshEdgeSections";
constexpr const char* kFaceEdgesTag = "mesh1d/qorCurveMesherAdaptor::meshFaceEdges";
constexpr const char* kMidnodesTag = "mesh1d/qorCurveMesherAdaptor::generateMidnodes";

constexpr int kEntityEdge = 3;
constexpr int kFailed = 1;
constexpr int kEdgeNotFound = 18;
constexpr int kLinearMesh = 26;
constexpr int kNoMemory = 28;
constexpr int kBadInput = 111;
constexpr int kEdgeNotMeshed = 45;
constexpr int kLocalLengthMissed = 48;
// Longest over shortest element of an edge meshed by sections.
constexpr double kMaxSectionElementRatio = 1000.0;

// Timer slots: the two levels of mesh and of meshFaceEdges time apart.
qorTimerRecord* g_pzMeshIdsTimer = nullptr;
qorTimerRecord* g_pzMeshEdgesTimer = nullptr;
qorTimerRecord* g_pzDensityTimer = nullptr;
qorTimerRecord* g_pzSectionsTimer = nullptr;
qorTimerRecord* g_pzFaceIdsTimer = nullptr;
qorTimerRecord* g_pzFacesTimer = nullptr;
qorTimerRecord* g_pzMidnodesTimer = nullptr;

qorCurveFreeMesher* curveMesher()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorCurveFreeMesher* mesher = tools != nullptr ? tools->get1DMesher(0) : nullptr;
    if (mesher == nullptr)
        throw kNoMemory;
    return mesher;
}

// The mesh edge of a host id, or null when the host has no such edge.  The
// geometry factory makes an edge of any id it is asked for, so an id not met
// before is first put to the host: it names an edge when the host answers
// its end vertices.
IMeshEdge* findEdge(int hostId)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr || hostId < 0)
        return nullptr;
    if (CAppWorkSpace* app = CAppWorkSpace::getInstance())
        if (IMeshEdge* known = app->findMeshEdge(hostId))
            return known;
    TYX::CaeQor::IEdgeSupport* support = qorServices::getEdgeSupport();
    int ends[2] = {0, 0};
    if (support == nullptr || support->queryEndVertices(hostId, ends) < 0)
        return nullptr;
    return factory->getMeshEdge(hostId);
}

// The code of what an operation caught (the library's Error is rethrown by
// the caller before): integer codes as they are, memory exhaustion 28,
// anything else 1.
int codeOfCurrentException()
{
    try {
        throw;
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return static_cast<int>(code);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    } catch (...) {
        return kFailed;
    }
}

// Reports what an operation caught on the entity and answers its code; a
// caught 0 stays 0 and is not reported.
int reportCurrentException(const char* tag, int entityId)
{
    const int code = codeOfCurrentException();
    if (code != 0)
        REPORT_FATAL_ERROR(tag, code, entityId, kEntityEdge);
    return code;
}

// True when the mesher left the edge without its mesh; a node-sharing slave
// has none of its own.
bool isLeftUnmeshed(IMeshEdge* edge)
{
    if (edge == nullptr || edge->isFrozenDataLoaded())
        return false;
    return !(edge->hasMasterEdge() && edge->isNodeSharingSlave());
}

bool isFiniteNode(const INode* node)
{
    const std::array<double, 3> p = node->queryCoordinates();
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// Takes back the mesh of an edge that failed: its nodes (those nothing
// else uses) go and it counts as not meshed, so that no later request
// takes the broken mesh for a finished one.
void dropMesh(IMeshEdge* edge)
{
    if (edge->isFrozen())
        return;
    if (edge->queryNumElements() > 0)
        edge->deleteElements(true);
    else
        edge->deleteNodes(true);
    edge->setFrozenDataLoaded(false);
    // A vertex node that no element uses goes too when it is off every
    // finite position or no other edge's mesh ends at it: it would stand as
    // the edge's end in any later answer.
    IMeshVertex* vertices[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
    std::vector<IMeshEdge*> around;
    for (int k = 0; k < 2; ++k) {
        IMeshVertex* vertex = vertices[k];
        if (vertex == nullptr || (k == 1 && vertex == vertices[0]) || vertex->isFrozen())
            continue;
        INode* node = vertex->queryNode();
        if (node == nullptr || node->queryNumElements() > 0 || node->queryNumElementEdges() > 0)
            continue;
        if (isFiniteNode(node)) {
            around.assign(static_cast<size_t>(std::max(vertex->queryNumEdges(), 0)), nullptr);
            around.resize(static_cast<size_t>(std::max(vertex->getEdges(around.data()), 0)));
            const bool used = std::any_of(around.begin(), around.end(), [edge](IMeshEdge* other) {
                return other != nullptr && other != edge && other->isFrozenDataLoaded();
            });
            if (used)
                continue;
        }
        vertex->releaseNode(node);
        if (node->queryGeometry() == nullptr && node->release() == 0)
            delete node;
    }
}

// A meshed edge must not answer success with a node off every finite
// position (a host vertex or curve point that was not a number went into
// it): such an edge is reported as not meshed (45), and so is the run.
int checkFiniteNodes(int count, IMeshEdge** edges, const char* tag)
{
    std::vector<INode*> nodes;
    std::vector<IMeshEdge*> broken;
    int status = 0;
    for (int i = 0; i < count; ++i) {
        IMeshEdge* edge = edges[i];
        const int n = edge != nullptr ? edge->queryNumChainNodes() : 0;
        if (n <= 0)
            continue;
        nodes.assign(static_cast<size_t>(n), nullptr);
        const int got = std::min(n, edge->getNodeChain(nodes.data()));
        bool finite = true;
        for (int k = 0; k < got && finite; ++k) {
            const INode* node = nodes[static_cast<size_t>(k)];
            finite = node == nullptr || isFiniteNode(node);
        }
        if (!finite) {
            REPORT_FATAL_ERROR(tag, kEdgeNotMeshed, edge->queryAppId(), kEntityEdge);
            status = kEdgeNotMeshed;
            broken.push_back(edge);
        }
    }
    // Taken back once all are found: a vertex node going with one edge
    // would hide the others' broken ends.
    for (IMeshEdge* edge : broken)
        dropMesh(edge);
    return status;
}

// Leaves out of a request for faces' edges the faces whose vertices, edge
// points, facet nodes or loops the host answers unsound (each reported with
// its entities); answers the first refusal's code, 0 when none.
int screenFaces(std::vector<IMeshFace*>& faces)
{
    qorHostPointScreen points;
    int code = 0;
    std::vector<IMeshFace*> kept;
    kept.reserve(faces.size());
    for (IMeshFace* face : faces) {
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
        kept.push_back(face);
    }
    faces.swap(kept);
    return code;
}

}  // namespace

namespace qorCurveMesherAdaptor {

int mesh(int count, int* edgeIds)
{
    if (count <= 0 || edgeIds == nullptr)
        return 0;
    const qorDebugTimerScope timer(&g_pzMeshIdsTimer, kMeshTag);
    try {
        std::vector<IMeshEdge*> edges;
        edges.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (CMeshGeomFactory::getInstance() == nullptr)
                break;
            if (IMeshEdge* edge = findEdge(edgeIds[i]))
                edges.push_back(edge);
        }
        // The host's geometry of the edges is checked once, before any is
        // meshed: a refused edge is left out and reported, the others are
        // meshed, and the request answers the refusal.
        qorHostPointScreen points;
        const int screened = edges.empty() ? 0 : points.checkEdges(edges);
        int status = 0;
        if (!edges.empty()) {
            status = mesh(static_cast<int>(edges.size()), edges.data());
            if (status != 0)
                throw status;
        }
        return screened;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return reportCurrentException(kMeshTag, 0);
    }
}

int mesh(int count, IMeshEdge** edges)
{
    if (count <= 0 || edges == nullptr)
        return 0;
    const qorDebugTimerScope timer(&g_pzMeshEdgesTimer, kMeshTag);
    try {
        qorCurveFreeMesher* mesher = curveMesher();
        const int seeding = seedLocalSizePoints(count, edges, nullptr);
        // Each edge that fails is reported by the mesher; what it left
        // unmeshed is checked below.  Values no mesh can follow (111) and
        // the node limit (28) are answered as such, any other failure as 45.
        const int meshed = mesher->meshEdges(count, edges);
        int status = 0;
        for (int i = 0; i < count && status == 0; ++i)
            if (isLeftUnmeshed(edges[i]))
                status = meshed == kBadInput || meshed == kNoMemory ? meshed : kEdgeNotMeshed;
        if (status == 0)
            status = checkFiniteNodes(count, edges, kMeshTag);
        const int midnodes = generateMidnodes(count, edges);
        if (status == 0)
            status = midnodes;
        // Sizes that could not be seeded are a failure of the run too.
        if (status == 0)
            status = seeding;
        return status;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return reportCurrentException(kMeshTag, 0);
    }
}

int qorMeshEdgeDensity(int edgeId, QOR_TzEdgeDensityData* density)
{
    const qorDebugTimerScope timer(&g_pzDensityTimer, kDensityTag);
    try {
        // An id that names no edge never reaches the mesher.
        IMeshEdge* edge = findEdge(edgeId);
        if (edge == nullptr)
            throw kEdgeNotFound;
        qorCurveFreeMesher* mesher = curveMesher();
        int status = kFailed;
        if (density != nullptr) {
            status = mesher->meshWithDensity(edge, density);
        } else {
            // The host's own record of the edge, if it has one.
            qorMeshControlRecord record;
            if (edge->queryMeshControl(&record))
                status = mesher->meshWithDensity(edge, &record);
        }
        if (status != 0)
            throw status;
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return reportCurrentException(kDensityTag, edgeId);
    }
}

int meshEdgeSections(int edgeId, const std::vector<QOR_TzEdgeSection>& sections)
{
    const qorDebugTimerScope timer(&g_pzSectionsTimer, kSectionsTag);
    try {
        IMeshEdge* edge = findEdge(edgeId);
        if (edge == nullptr)
            throw kEdgeNotFound;
        qorCurveFreeMesher* mesher = curveMesher();
        bool seeded = false;
        IMeshEdge* list[1] = {edge};
        seedLocalSizePoints(1, list, &seeded);

        if (sections.empty()) {
            // The host's own sections of the edge, if it has any.
            if (edge->queryNumSections() < 1)
                return 0;
            std::vector<QOR_TzEdgeSection> hostSections;
            edge->querySections(&hostSections);
            if (hostSections.empty())
                return 0;
            int status = 0;
            if (seeded) {
                edge->offerElementSize(hostSections.front().value1);
                status = mesher->meshEdges(1, list);
            } else {
                status = mesher->mesh(edge, hostSections);
            }
            if (status != 0)
                throw status;
            return 0;
        }

        const int status = mesher->mesh(edge, sections);
        if (status != 0)
            throw status;
        if (edge->queryMaxSegmentRatio() > kMaxSectionElementRatio)
            throw kLocalLengthMissed;
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return reportCurrentException(kSectionsTag, edgeId);
    }
}

int meshFaceEdges(int count, int* faceIds)
{
    if (count <= 0 || faceIds == nullptr)
        return 0;
    const qorDebugTimerScope timer(&g_pzFaceIdsTimer, kFaceEdgesTag);
    try {
        std::vector<IMeshFace*> faces;
        faces.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
            IMeshFace* face = factory != nullptr ? factory->getMeshSurface(faceIds[i], 0, 0) : nullptr;
            if (face != nullptr)
                faces.push_back(face);
        }
        // The host's geometry of each face still to be meshed is checked
        // once, as a face request checks it: a face refused is reported and
        // its edges are meshed only where a sound face shares them.
        const int screened = screenFaces(faces);
        CFemFactory::getInstance()->forgetRememberedElementEdges();
        if (!faces.empty()) {
            const int status = meshFaceEdges(static_cast<int>(faces.size()), faces.data());
            if (status != 0)
                throw status;
        }
        return screened;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return reportCurrentException(kFaceEdgesTag, 0);
    }
}

int meshFaceEdges(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    const qorDebugTimerScope timer(&g_pzFacesTimer, kFaceEdgesTag);
    try {
        size_t total = 0;
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                total += static_cast<size_t>(std::max(faces[i]->queryNumEdges(), 0));
        std::vector<IMeshEdge*> edges(total, nullptr);
        // Each edge once, in ascending workspace id.
        MeshEdgeIdSet distinct;
        for (int i = 0; i < count; ++i) {
            if (faces[i] == nullptr || faces[i]->queryNumEdges() <= 0)
                continue;
            const int n = faces[i]->getEdges(edges.data());
            for (int k = 0; k < n; ++k)
                if (edges[static_cast<size_t>(k)] != nullptr)
                    distinct.insert(edges[static_cast<size_t>(k)]);
        }
        edges.assign(distinct.begin(), distinct.end());
        distinct.clear();
        // Each edge is checked on its own too: a face's own check sees only
        // the edges its loops name, which a lying host may leave out.
        qorHostPointScreen points;
        const int refused = edges.empty() ? 0 : points.checkEdges(edges);
        if (edges.empty())
            return refused;
        const int status = curveMesher()->meshEdges(static_cast<int>(edges.size()), edges.data());
        if (status != 0)
            return status;
        const int finite = checkFiniteNodes(static_cast<int>(edges.size()), edges.data(), kFaceEdgesTag);
        return finite != 0 ? finite : refused;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return reportCurrentException(kFaceEdgesTag, 0);
    }
}

int generateMidnodes(int count, IMeshEdge** edges)
{
    if (edges == nullptr)
        return 0;
    const qorDebugTimerScope timer(&g_pzMidnodesTimer, kMidnodesTag);
    try {
        // The first edge's order decides for the whole list.
        if (edges[0] != nullptr && edges[0]->queryElementOrder() != 2)
            return 0;
        qorElementOrder order;
        const int code = order.modifyEdgeElementOrder(count, edges);
        if (code == 0 || code == kLinearMesh)
            return 0;
        REPORT_FATAL_ERROR(kMidnodesTag, code, 0, -1);
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        if (code == 0 || code == kLinearMesh)
            return 0;
        REPORT_FATAL_ERROR(kMidnodesTag, code, 0, kEntityEdge);
        return code;
    } catch (qor_TeGeneralErrorType code) {
        REPORT_FATAL_ERROR(kMidnodesTag, static_cast<int>(code), 0, kEntityEdge);
        return static_cast<int>(code);
    } catch (const std::bad_alloc&) {
        REPORT_FATAL_ERROR(kMidnodesTag, kNoMemory, 0, kEntityEdge);
        return kNoMemory;
    } catch (...) {
        REPORT_FATAL_ERROR("Failed to generate mid nodes", kFailed, 0, kEntityEdge);
        return kFailed;
    }
}

}  // namespace qorCurveMesherAdaptor
