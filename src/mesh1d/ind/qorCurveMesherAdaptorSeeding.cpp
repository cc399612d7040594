// Local-size seeding before edges are meshed.
//
// A local size (size, influence distance) of a mesh vertex or of a hard
// point on an edge becomes: the size on the vertex itself (a hard point's
// neighbouring end vertex when the distance reaches past it), and sized
// virtual vertices on soft points of kind 6 at the influence distance on
// every edge running away from the point, which the curve mesher splits
// the edge at.  For every face around the point, the two virtual vertices
// that flank it on that face are recorded on the vertex or hard point.
#include "qorCurveMesherAdaptor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <map>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "IEdge.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "qorCurveMesherHelpers.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "mutCountDistribution.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace qorCurveMesherAdaptor {

// The virtual vertex of a soft point: the one whose id it stores, else a new
// one on its node (its id then stored on the point).
IMeshVertex* vertexOfSoftPoint(ISoftPoint* soft)
{
    if (IMeshVertex* vertex = soft->queryMeshVertex())
        return vertex;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    INode* node = dynamic_cast<INode*>(soft);
    if (!factory || !node)
        return nullptr;
    IMeshVertex* vertex = factory->createMeshVirtualVertex(node);
    if (vertex)
        soft->setVertexId(vertex->queryId());
    return vertex;
}

// A node's parameter on the edge: its third size, or for a node without one
// its chain end or its projection.
double nodeParameter(IMeshEdge* edge, INode* node, size_t index, size_t count)
{
    const double t = node->queryThirdSize();
    if (t != DBL_MAX)
        return t;
    if (index == 0)
        return 0.0;
    if (index + 1 == count)
        return 1.0;
    double projected = -1.0;
    double xyz[3];
    node->queryCoordinates(xyz);
    if (edge->projectPointOnEdge(xyz, nullptr, &projected, nullptr, false) <= 0)
        return -1.0;
    return projected;
}

// The sorted, distinct host ids of the edge's faces.
std::vector<int> facesOfEdge(IMeshEdge* edge)
{
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    std::vector<int> ids;
    ids.reserve(faces.size());
    for (IMeshFace* face : faces)
        if (face)
            ids.push_back(face->queryAppId());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Slaves that share their master's nodes and masters of slaves get no points.
bool takesSizePoints(IMeshEdge* edge)
{
    return edge && !edge->isNodeSharingSlave() && !edge->hasSlaveEdge();
}

namespace {

// Parameters and node matches within this coincide; sizes and lengths are
// judged with isSizeFor against the longest edge.
constexpr double kEps23 = 1.1920928955078125e-7;
// Soft points made here carry a local size.
constexpr int kSeededSoftPointKind = 6;

// Sorted, distinct host face ids.
using FaceSet = std::vector<int>;
using qorCurveMesherHelpers::isSizeFor;

// The virtual vertices made for one vertex or hard point.
struct SeededOwner {
    IMeshVertex* vertex = nullptr;  // the vertex itself (vertex table only)
    std::vector<IMeshVertex*> points;
};

struct SeedTables {
    std::map<int, SeededOwner> vertexTable;         // vertex id
    std::map<int, SeededOwner> pointTable;          // host hard-point id
    std::map<int, FaceSet> faceSets;                // virtual vertex id
    std::map<int, std::vector<int>> verticesByFace; // host face id -> vertex ids
    std::map<int, std::vector<int>> pointsByFace;   // host face id -> hard-point ids
    std::unordered_set<int> sizedEndVertices{16};   // vertices sized from an edge point
    // The longest of the edges: a size or length is none when tiny against
    // it, in whatever unit the model is.
    double unit = 1.0;
};

template <class T>
void appendOnce(std::vector<T>& list, const T& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

void record(SeedTables& tables, SeededOwner& owner, IMeshVertex* vertex, const FaceSet& faces)
{
    appendOnce(owner.points, vertex);
    FaceSet& set = tables.faceSets[vertex->queryId()];
    FaceSet merged;
    merged.reserve(set.size() + faces.size());
    std::set_union(set.begin(), set.end(), faces.begin(), faces.end(), std::back_inserter(merged));
    set.swap(merged);
}

// Puts a size point of size s at parameter t (0 < t < 1) on the edge and
// records its virtual vertices with the owner.  A frozen edge gets virtual
// vertices only on its existing nodes at t (the first one when firstOnly).
void createSizePoint(SeedTables& tables, SeededOwner& owner, IMeshEdge* edge, double t, double s,
                     const FaceSet& faces, bool firstOnly)
{
    if (!edge->isFrozen()) {
        double at[3] = {0.0, 0.0, 0.0};
        if (edge->queryPointAtParameter(t, at) != 0)
            return;
        double closest[3] = {at[0], at[1], at[2]};
        double tp = t;
        double dist = 0.0;
        if (edge->projectPointOnEdge(at, closest, &tp, &dist, false) <= 0) {
            tp = t;
            std::copy(at, at + 3, closest);
        }
        const int id = CFeWorkSpace::getInstance()->queryNextSoftPointId();
        // The size is the edge's distance tolerance: a soft point closer than
        // it is the one already there, and a point closer than it to an end
        // vertex or a hard point is refused (and left out).
        ISoftPoint* soft = edge->createSoftPointOnEdge(id, kSeededSoftPointKind, tp, closest, &s, 0.0);
        if (!soft)
            return;
        IMeshVertex* vertex = vertexOfSoftPoint(soft);
        if (!vertex)
            return;
        vertex->proposeSize(s);
        record(tables, owner, vertex, faces);
        return;
    }

    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (!factory)
        return;
    std::vector<INode*> chain;
    edge->queryNodeChain(chain);
    for (size_t i = 0; i < chain.size(); ++i) {
        INode* node = chain[i];
        if (!node || std::fabs(nodeParameter(edge, node, i, chain.size()) - t) >= kEps23)
            continue;
        if (IMeshVertex* vertex = factory->createMeshVirtualVertex(node)) {
            vertex->proposeSize(s);
            record(tables, owner, vertex, faces);
        }
        if (firstOnly)
            return;
    }
}

// Records a flanking pair on every owner listed under a face whose virtual
// vertices lie on exactly two on that face.
template <class Add>
void recordFlankingPairs(SeedTables& tables, const std::map<int, std::vector<int>>& byFace,
                         std::map<int, SeededOwner>& table, Add add)
{
    for (const auto& [face, owners] : byFace) {
        for (int ownerId : owners) {
            auto it = table.find(ownerId);
            if (it == table.end())
                continue;
            IMeshVertex* pair[2] = {nullptr, nullptr};
            int n = 0;
            for (IMeshVertex* vertex : it->second.points) {
                const FaceSet& set = tables.faceSets[vertex->queryId()];
                if (!std::binary_search(set.begin(), set.end(), face))
                    continue;
                if (n < 2)
                    pair[n] = vertex;
                ++n;
            }
            if (n == 2)
                add(ownerId, it->second, pair[0], pair[1]);
        }
    }
}

void seedVertices(SeedTables& tables, int count, IMeshEdge** edges, bool* seeded)
{
    const int n = countVerticesOfEdges(count, edges);
    if (n <= 0)
        return;
    std::vector<IMeshVertex*> vertices(static_cast<size_t>(n), nullptr);
    vertices.resize(static_cast<size_t>(std::max(0, queryVerticesOfEdges(count, edges, vertices.data()))));

    std::vector<IMeshFace*> faces;
    std::vector<IMeshEdge*> around;
    for (IMeshVertex* vertex : vertices) {
        // A virtual vertex has no host size of its own.
        if (!vertex || vertex->isVirtual())
            continue;
        double size = 0.0;
        double distance = 0.0;
        vertex->queryHostSize(&size, &distance);
        if (!isSizeFor(size, tables.unit))
            continue;
        if (seeded)
            *seeded = true;

        faces.assign(static_cast<size_t>(std::max(0, countFacesAroundVertex(vertex))), nullptr);
        faces.resize(static_cast<size_t>(std::max(0, queryFacesAroundVertex(vertex, faces.data()))));
        for (IMeshFace* face : faces) {
            if (!face)
                continue;
            std::vector<int>& list = tables.verticesByFace[face->queryAppId()];
            if (list.empty())
                list.reserve(vertices.size());
            // Each vertex comes once, and its faces are distinct.
            list.push_back(vertex->queryId());
        }

        vertex->proposeSize(size);

        SeededOwner& owner = tables.vertexTable[vertex->queryId()];
        owner.vertex = vertex;
        around.assign(static_cast<size_t>(std::max(0, vertex->queryNumEdges())), nullptr);
        around.resize(static_cast<size_t>(std::max(0, vertex->getEdges(around.data()))));
        for (IMeshEdge* edge : around) {
            if (!takesSizePoints(edge))
                continue;
            const double length = edge->queryLength();
            if (!isSizeFor(length, tables.unit))
                continue;
            const double t = distance / length;
            // Nothing is asked of the edge at or beyond its ends.
            if (!(t > kEps23 && t < 1.0))
                continue;
            const FaceSet edgeFaces = facesOfEdge(edge);
            const bool atEnd = edge->queryEndVertex() == vertex;
            const bool atStart = edge->queryStartVertex() == vertex || !atEnd;
            // A closed edge runs away from its vertex both ways.
            if (atStart)
                createSizePoint(tables, owner, edge, t, size, edgeFaces, false);
            if (atEnd)
                createSizePoint(tables, owner, edge, 1.0 - t, size, edgeFaces, false);
        }
    }

    recordFlankingPairs(tables, tables.verticesByFace, tables.vertexTable,
                        [](int, SeededOwner& owner, IMeshVertex* a, IMeshVertex* b) {
                            if (owner.vertex)
                                owner.vertex->addVertexPair(a, b);
                        });
}

// Gives an end vertex an edge point's size, once per vertex and call.
void sizeEndVertex(SeedTables& tables, IMeshVertex* vertex, double size)
{
    if (vertex && tables.sizedEndVertices.insert(vertex->queryId()).second)
        vertex->proposeSize(size);
}

void seedHardPoints(SeedTables& tables, int count, IMeshEdge** edges, bool* seeded)
{
    std::vector<int> ids;
    std::vector<double> xyz;
    for (int e = 0; e < count; ++e) {
        IMeshEdge* edge = edges[e];
        if (!takesSizePoints(edge))
            continue;
        // A list longer than an edge carries nodes is not read: the edge
        // itself fails with 28 when it is meshed.
        const int n = edge->queryNumHostHardPoints();
        if (n <= 0 || n > kMaxEdgeNodeCount)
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
            double* point = xyz.data() + 3 * i;
            double size = 0.0;
            double distance = 0.0;
            qorOptionCache::queryEntitySizePair(id, &size, &distance);
            if (!isSizeFor(size, tables.unit))
                continue;
            if (seeded)
                *seeded = true;
            if (!frozen)
                edge->createHardPointOnEdge(id, point);
            // A point met twice (an edge listed twice) is gathered twice; the
            // hard point keeps each pair once.
            for (int face : faces)
                tables.pointsByFace[face].push_back(id);
            SeededOwner& owner = tables.pointTable[id];

            double p = 0.0;
            if (!geometry || !isSizeFor(length, tables.unit) || geometry->queryParameterAtPoint(point, &p) != 0)
                continue;
            const double lower = p - distance / length;
            const double upper = p + distance / length;
            // A candidate at an end (or past it) sizes that end vertex instead:
            // nothing is put at or beyond the edge's ends.
            if (lower > kEps23)
                createSizePoint(tables, owner, edge, lower, size, faces, true);
            else
                sizeEndVertex(tables, edge->queryStartVertex(), size);
            if (upper < 1.0)
                createSizePoint(tables, owner, edge, upper, size, faces, true);
            else
                sizeEndVertex(tables, edge->queryEndVertex(), size);
        }
    }

    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    recordFlankingPairs(tables, tables.pointsByFace, tables.pointTable,
                        [db](int id, SeededOwner&, IMeshVertex* a, IMeshVertex* b) {
                            if (IHardPoint* hard = db->findHardPoint(1, id))
                                hard->addFlankingPair(a, b);
                        });
}

}  // namespace

int seedLocalSizePoints(int count, IMeshEdge** edges, bool* seeded)
{
    if (seeded)
        *seeded = false;
    if (count <= 0 || !edges)
        return 0;
    try {
        SeedTables tables;
        tables.sizedEndVertices.max_load_factor(1.0f);
        tables.unit = 0.0;
        for (int e = 0; e < count; ++e) {
            const double length = edges[e] != nullptr ? edges[e]->queryLength() : 0.0;
            if (std::isfinite(length))
                tables.unit = std::max(tables.unit, length);
        }
        seedVertices(tables, count, edges, seeded);
        seedHardPoints(tables, count, edges, seeded);
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return code;
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        // Never a silent success.
        return QOR_GENERAL_FAILED;
    }
}

}  // namespace qorCurveMesherAdaptor
