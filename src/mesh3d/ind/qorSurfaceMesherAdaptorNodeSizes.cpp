// Node size controls before face meshing.
//
// A host size pair (size s, influence distance d) on a vertex or on a hard
// point becomes discrete size carriers on the face boundaries: the size on
// the vertex itself, sized virtual vertices on kind-6 soft points at d (and,
// for vertices, a second ring at 3d carrying the face size) along every edge
// running away from the point, and, per face, the two virtual vertices that
// flank the point on that face, recorded with the vertex or hard point.
// Finally every edge carrying a node size control is meshed at once.
#include "qorSurfaceMesherAdaptor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <unordered_set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "qorCurveMesherAdaptor.h"
#include "qorCurveMesherHelpers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

namespace {

// Parameters on an edge within this of each other match; sizes and lengths
// are judged with isSizeFor against the faces' longest edge.
constexpr double kEps23 = 1.1920928955078125e-7;
// Soft points made here carry a node size control.
constexpr int kNodeSizeSoftPointKind = 6;
// The volume mesher that sizes its boundary itself.
constexpr int kSelfSizingVolumeMesher = 6;

// Sorted, distinct host face ids.
using FaceSet = std::vector<int>;

// A sized vertex or hard point with the first-ring virtual vertices made for
// it, in the order they were made.
struct ControlledPoint {
    IMeshVertex* vertex = nullptr;  // vertices only
    std::vector<IMeshVertex*> points;
};

struct NodeSizeTables {
    std::unordered_set<int> controlledVertices;       // vertex ids
    std::map<int, std::vector<int>> verticesByFace;   // host face id -> vertex ids
    std::map<int, ControlledPoint> vertexPoints;      // vertex id
    std::map<int, FaceSet> softPointFaces;            // virtual vertex id -> faces
    std::map<int, std::vector<int>> hardPointsByFace; // host face id -> hard-point ids
    std::map<int, ControlledPoint> hardPointPoints;   // hard-point id
    // The longest edge of the faces: a size or length is none when tiny
    // against it, in whatever unit the model is.
    double unit = 1.0;
    // Scratch buffers reused over the points.
    std::vector<IMeshFace*> faces;
    std::vector<IMeshEdge*> edges;
    std::vector<INode*> chain;
};

using qorCurveMesherAdaptor::facesOfEdge;
using qorCurveMesherHelpers::isSizeFor;
using qorCurveMesherAdaptor::takesSizePoints;

// A ring is placed only strictly inside the edge.
bool isInsideEdge(double t) { return t > 0.0 && t < 1.0; }

void record(NodeSizeTables& tables, ControlledPoint& owner, IMeshVertex* vertex, const FaceSet& faces)
{
    owner.points.push_back(vertex);
    tables.softPointFaces[vertex->queryId()] = faces;
}

// Virtual vertices of size s on the frozen edge's nodes at parameter t,
// recorded with the owner (when given).
void sizeFrozenNodesAt(NodeSizeTables& tables, ControlledPoint* owner, IMeshEdge* edge, double t, double s,
                       const FaceSet& faces)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (!factory)
        return;
    tables.chain.clear();
    edge->queryNodeChain(tables.chain);
    const size_t count = tables.chain.size();
    for (size_t i = 0; i < count; ++i) {
        INode* node = tables.chain[i];
        if (!node || std::fabs(qorCurveMesherAdaptor::nodeParameter(edge, node, i, count) - t) > kEps23)
            continue;
        if (IMeshVertex* vertex = factory->createMeshVirtualVertex(node)) {
            vertex->proposeSize(s);
            if (owner)
                record(tables, *owner, vertex, faces);
        }
    }
}

// A kind-6 soft point of size s at parameter t on an edge without frozen
// mesh, with its virtual vertex of size vertexSize; null when the edge
// refuses the point (too close to an end, a hard point or another soft
// point).
IMeshVertex* placeSizedSoftPoint(IMeshEdge* edge, double t, double s, double vertexSize)
{
    double at[3] = {0.0, 0.0, 0.0};
    if (edge->queryPointAtParameter(t, at) != 0)
        return nullptr;
    double closest[3] = {at[0], at[1], at[2]};
    double u = t;
    double distance = 0.0;
    if (edge->projectPointOnEdge(at, closest, &u, &distance, false) <= 0) {
        u = t;
        std::copy(at, at + 3, closest);
    }
    const int id = CFeWorkSpace::getInstance()->queryNextSoftPointId();
    ISoftPoint* soft = edge->createSoftPointOnEdge(id, kNodeSizeSoftPointKind, u, closest, nullptr, s);
    if (!soft)
        return nullptr;
    IMeshVertex* vertex = qorCurveMesherAdaptor::vertexOfSoftPoint(soft);
    if (vertex)
        vertex->proposeSize(vertexSize);
    return vertex;
}

// A first-ring point of the owner at parameter t: a soft point, or on an edge
// with frozen mesh the nodes already there.
void placeFirstRing(NodeSizeTables& tables, ControlledPoint& owner, IMeshEdge* edge, bool frozen, double t,
                    double s, const FaceSet& faces)
{
    if (frozen) {
        sizeFrozenNodesAt(tables, &owner, edge, t, s, faces);
        return;
    }
    if (IMeshVertex* vertex = placeSizedSoftPoint(edge, t, s, s))
        record(tables, owner, vertex, faces);
}

void sizeVertices(NodeSizeTables& tables, const std::vector<IMeshVertex*>& vertices)
{
    for (IMeshVertex* vertex : vertices) {
        if (!vertex || vertex->isVirtual())
            continue;
        double s = 0.0;
        double d = 0.0;
        vertex->queryHostSize(&s, &d);
        if (!isSizeFor(s, tables.unit))
            continue;

        const int id = vertex->queryId();
        tables.controlledVertices.insert(id);
        tables.faces.assign(static_cast<size_t>(std::max(0, countFacesAroundVertex(vertex))), nullptr);
        tables.faces.resize(static_cast<size_t>(std::max(0, queryFacesAroundVertex(vertex, tables.faces.data()))));
        for (IMeshFace* face : tables.faces) {
            if (!face)
                continue;
            std::vector<int>& list = tables.verticesByFace[face->queryAppId()];
            if (list.empty())
                list.reserve(vertices.size());
            list.push_back(id);
        }
        vertex->proposeSize(s);

        ControlledPoint& owner = tables.vertexPoints[id];
        owner.vertex = vertex;
        owner.points.reserve(4);
        tables.edges.assign(static_cast<size_t>(std::max(0, vertex->queryNumEdges())), nullptr);
        tables.edges.resize(static_cast<size_t>(std::max(0, vertex->getEdges(tables.edges.data()))));
        // The edge list is copied: the faces of each edge reuse the scratch.
        const std::vector<IMeshEdge*> around = tables.edges;
        for (IMeshEdge* edge : around) {
            if (!takesSizePoints(edge))
                continue;
            const double length = edge->queryLength();
            if (!isSizeFor(length, tables.unit))
                continue;
            const FaceSet faces = facesOfEdge(edge);
            // The element size of the edge's first face.
            double h = 0.0;
            tables.faces.clear();
            edge->queryFaces(tables.faces);
            if (!tables.faces.empty() && tables.faces.front())
                tables.faces.front()->queryElementSize(&h);
            double t1 = d / length;
            double t2 = length > 3.0 * d + h ? 3.0 * d / length : 0.0;
            // A ring past the far end of the edge is not placed.
            if (!isInsideEdge(t1))
                continue;
            if (edge->queryEndVertex() == vertex) {
                t1 = 1.0 - t1;
                if (t2 != 0.0)
                    t2 = 1.0 - t2;
            }
            const bool frozen = edge->isFrozen();
            placeFirstRing(tables, owner, edge, frozen, t1, s, faces);
            // The second ring's vertex carries the face size, easing back
            // from s; frozen edges get none.
            if (!frozen && t2 > kEps23 && isInsideEdge(t2))
                placeSizedSoftPoint(edge, t2, s, h);
        }
    }
}

// Calls add(owner id, first, last) for every owner listed under a face that
// has exactly two of its points on that face.  An owner without points
// records nothing.
template <class Add>
void recordPairs(const NodeSizeTables& tables, const std::map<int, std::vector<int>>& byFace,
                 const std::map<int, ControlledPoint>& table, Add add)
{
    for (const auto& [face, owners] : byFace) {
        for (int ownerId : owners) {
            auto it = table.find(ownerId);
            if (it == table.end())
                continue;
            IMeshVertex* first = nullptr;
            IMeshVertex* last = nullptr;
            int n = 0;
            for (IMeshVertex* vertex : it->second.points) {
                auto faces = tables.softPointFaces.find(vertex->queryId());
                if (faces == tables.softPointFaces.end() ||
                    !std::binary_search(faces->second.begin(), faces->second.end(), face))
                    continue;
                if (n == 0)
                    first = vertex;
                last = vertex;
                ++n;
            }
            if (n == 2)
                add(ownerId, it->second, first, last);
        }
    }
}

// Gives an end vertex reached by a hard point's influence the point's size,
// unless the vertex is controlled already (the first hard point wins).
void sizeReachedVertex(NodeSizeTables& tables, IMeshVertex* vertex, double s)
{
    if (vertex && tables.controlledVertices.insert(vertex->queryId()).second)
        vertex->proposeSize(s);
}

void sizeHardPoints(NodeSizeTables& tables, const std::vector<IMeshEdge*>& edges)
{
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    std::vector<int> ids;
    std::vector<double> xyz;
    for (IMeshEdge* edge : edges) {
        if (!takesSizePoints(edge))
            continue;
        const int n = edge->queryNumHostHardPoints();
        if (n <= 0)
            continue;
        ids.assign(static_cast<size_t>(n), 0);
        xyz.assign(3 * static_cast<size_t>(n), 0.0);
        const int got = std::min(n, edge->getHostHardPoints(ids.data(), xyz.data()));
        if (got <= 0)
            continue;
        const bool frozen = edge->isFrozen();
        const FaceSet faces = facesOfEdge(edge);
        IEdge* geometry = edge->queryGeomEdge();
        const double length = edge->queryLength();

        for (int i = 0; i < got; ++i) {
            const int id = ids[static_cast<size_t>(i)];
            const double* point = xyz.data() + 3 * i;
            double s = 0.0;
            double d = 0.0;
            qorOptionCache::queryEntitySizePair(id, &s, &d);
            if (!isSizeFor(s, tables.unit))
                continue;

            if (!frozen) {
                IHardPoint* hard = db->findHardPoint(1, id);
                if (!hard)
                    hard = dynamic_cast<IHardPoint*>(edge->createHardPointOnEdge(id, point));
                if (INode* node = dynamic_cast<INode*>(hard)) {
                    double u = 0.0;
                    if (edge->projectPointOnEdge(point, nullptr, &u, nullptr, false) > 0)
                        node->setThirdSize(u);
                    node->setFirstSize(s);
                    node->setSecondSize(s);
                }
            }
            for (int face : faces) {
                std::vector<int>& list = tables.hardPointsByFace[face];
                if (list.empty())
                    list.reserve(static_cast<size_t>(n));
                list.push_back(id);
            }
            ControlledPoint& owner = tables.hardPointPoints[id];

            double u0 = 0.0;
            if (!geometry || !isSizeFor(length, tables.unit) || geometry->queryParameterAtPoint(point, &u0) != 0)
                continue;
            const double t = d / length;
            const double lower = u0 - t;
            const double upper = u0 + t;
            // A candidate at or past an end sizes that end vertex instead.
            if (lower > kEps23) {
                if (isInsideEdge(lower))
                    placeFirstRing(tables, owner, edge, frozen, lower, s, faces);
            } else if (lower <= 0.0) {
                sizeReachedVertex(tables, edge->queryStartVertex(), s);
            }
            if (upper < 1.0) {
                if (isInsideEdge(upper))
                    placeFirstRing(tables, owner, edge, frozen, upper, s, faces);
            } else {
                sizeReachedVertex(tables, edge->queryEndVertex(), s);
            }
        }
    }
}

}  // namespace

int applyNodeSizeControls(int count, IMeshFace** faces)
{
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (options && options->getVolumeMesherType() == kSelfSizingVolumeMesher)
        return 0;
    if (count <= 0 || !faces)
        return 0;
    try {
        const std::vector<IMeshFace*> faceList(faces, faces + count);
        const std::vector<IMeshEdge*> edges = collectEdgesOfFaces(faceList);
        const std::vector<IMeshVertex*> vertices = collectVerticesOfFaces(faceList);

        NodeSizeTables tables;
        tables.unit = 0.0;
        for (IMeshEdge* edge : edges) {
            const double length = edge != nullptr ? edge->queryLength() : 0.0;
            if (std::isfinite(length))
                tables.unit = std::max(tables.unit, length);
        }
        sizeVertices(tables, vertices);
        recordPairs(tables, tables.verticesByFace, tables.vertexPoints,
                    [](int, const ControlledPoint& owner, IMeshVertex* a, IMeshVertex* b) {
                        if (owner.vertex)
                            owner.vertex->addVertexPair(a, b);
                    });

        sizeHardPoints(tables, edges);
        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        recordPairs(tables, tables.hardPointsByFace, tables.hardPointPoints,
                    [db](int id, const ControlledPoint&, IMeshVertex* a, IMeshVertex* b) {
                        if (IHardPoint* hard = db->findHardPoint(1, id))
                            hard->addFlankingPair(a, b);
                    });

        int status = 0;
        for (IMeshEdge* edge : edges)
            if (edge && CUtilMeshEdge::hasNodeSizeControl(edge))
                status = seedSubEdgesFromVertexSizes(edge);
        return status;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return code;
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

}  // namespace qorSurfaceMesherAdaptor
