// Mesh-edge flags and predicates, node/face/sub-edge helpers, loop runs and
// element-count tests of CUtilMeshEdge.  Everything here is stateless and
// works through the interfaces of the entities it is handed.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IFace.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "geomEdgeHelpers.h"
#include "mutCountDistribution.h"
#include "qorLoopTraversal.h"
#include "qorSubEdgeHelpers.h"
#include "qorVertexHelpers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorVolumeMesherOptions.h"
#include "qor/qor_supports.h"
#include "qor_error.h"

namespace {

// The library's small-value threshold for lengths and sizes (2^-23).
constexpr double kEps = 1.1920928955078125e-7;

using EdgeVector = std::vector<IMeshEdge*>;
using FaceVector = std::vector<IMeshFace*>;

// A null edge has no flags, which lets the one-line flag tests below accept null.
bool hasFlag(IMeshEdge* edge, int bit) { return edge != nullptr && (edge->queryEdgeFlags() & bit) != 0; }

// The reported number sizes the buffer and the number actually delivered then trims it. Entries
// may still be null, so callers test each one. A null edge gives an empty list.
FaceVector facesOf(IMeshEdge* edge)
{
    FaceVector faces;
    if (!edge)
        return faces;
    const int n = edge->queryNumFaces();
    if (n <= 0)
        return faces;
    faces.resize(static_cast<size_t>(n));
    faces.resize(static_cast<size_t>(std::max(edge->getFaces(faces.data()), 0)));
    return faces;
}

// Works like facesOf, but the edge must not be null.
EdgeVector subEdgesOf(IMeshEdge* edge)
{
    EdgeVector pieces;
    const int n = edge->queryNumSubEdges();
    if (n <= 0)
        return pieces;
    pieces.resize(static_cast<size_t>(n));
    pieces.resize(static_cast<size_t>(std::max(edge->getSubEdges(pieces.data()), 0)));
    return pieces;
}

// A null super-edge gives an empty list, which decides the answer of the predicates that loop over
// its members.
EdgeVector membersOf(ISuperMeshEdge* superEdge)
{
    EdgeVector members;
    if (!superEdge)
        return members;
    const int n = superEdge->queryNumEdges();
    if (n <= 0)
        return members;
    members.resize(static_cast<size_t>(n));
    members.resize(static_cast<size_t>(std::max(superEdge->getEdges(members.data()), 0)));
    return members;
}

EdgeVector edgesAt(IMeshVertex* vertex)
{
    EdgeVector edges;
    if (!vertex)
        return edges;
    const int n = vertex->queryNumEdges();
    if (n <= 0)
        return edges;
    edges.resize(static_cast<size_t>(n));
    edges.resize(static_cast<size_t>(std::max(vertex->getEdges(edges.data()), 0)));
    return edges;
}

// The helper is called twice: with a null buffer to learn the number, then to fill the list.
FaceVector facesAround(IMeshVertex* vertex)
{
    FaceVector faces;
    const int n = queryFacesAroundVertex(vertex, nullptr);
    if (n <= 0)
        return faces;
    faces.resize(static_cast<size_t>(n));
    faces.resize(static_cast<size_t>(std::max(queryFacesAroundVertex(vertex, faces.data()), 0)));
    return faces;
}

void verticesOf(IMeshEdge* edge, IMeshVertex*& start, IMeshVertex*& end)
{
    IMeshVertex* pair[2] = {nullptr, nullptr};
    edge->queryVertices(pair);
    start = pair[0];
    end = pair[1];
}

// The null test matters because an edge may lack an end vertex; without it a null vertex would
// match that missing end.
bool endsAt(IMeshEdge* edge, IMeshVertex* vertex)
{
    IMeshVertex* s = nullptr;
    IMeshVertex* e = nullptr;
    verticesOf(edge, s, e);
    return vertex != nullptr && (s == vertex || e == vertex);
}

// Without a tool factory the mode is 0, which needsMoreElements handles in the same way as mode 4.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 0;
}

CFeWorkSpace* meshDatabase() { return CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr; }

// The host's free-match definition of the edge: asked with a record of kind
// -1, two zero words and the doubles 0.0 and 1.0.
bool hasFreeMatchDefinition(IMeshEdge* edge)
{
    qorMeshControlRecord record;
    return edge->queryMeshControl(&record);
}

// The kind of a free-match entry: the first int of the host's record.
int freeMatchEntryKind(const TYX::CaeQor::qorFreeMatchDefinition& entry)
{
    // The record is raw bytes, so the int is copied out instead of being read through a cast
    // pointer, which could break alignment and aliasing rules.
    int kind = 0;
    std::memcpy(&kind, entry.aucData, sizeof(kind));
    return kind;
}

// A mesh vertex's coordinates: a virtual vertex's own location, else its
// geometry vertex's point.
void vertexPoint(IMeshVertex* vertex, double* xyz)
{
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    if (vertex->isVirtual())
        vertex->queryLocation(xyz);
    else
        vertex->queryCoordinates(xyz);
}

double distance(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The edge's minimum element size: the smallest positive size of its
// faces, else the target minimum element length for quad meshing.
double minimumSize(IMeshEdge* edge)
{
    double m = edge->queryMinAdjacentFaceSize();
    if (m < kEps)
        m = qorOptionCache::getTargetMELForQuadMeshing();
    return m;
}

// The length that counts for count elements: the polygon of a closed edge,
// else the chord, or the arc when the arc is more than ratioLimit times a
// chord above eps.
double effectiveLength(IMeshEdge* edge, int count, double ratioLimit)
{
    // The ends of a closed edge coincide and their chord says nothing, so the polygon with count
    // sides is measured instead.
    if (edge->isClosed())
        return CUtilMeshEdge::closedEdgePolygonLength(edge, count);
    IMeshVertex* s = nullptr;
    IMeshVertex* e = nullptr;
    verticesOf(edge, s, e);
    double chord = 0.0;
    if (s && e) {
        double a[3], b[3];
        vertexPoint(s, a);
        vertexPoint(e, b);
        chord = distance(a, b);
    }
    const double arc = edge->queryLength();
    // With a limit of 2, an arc of 12 over a chord of 5 (ratio 2.4) returns 12, while an arc of 8
    // returns the chord 5. A chord of kEps or less is returned as it is, which avoids dividing by
    // it.
    if (chord > kEps && arc / chord > ratioLimit)
        return arc;
    return chord;
}

// The vertex two consecutive pieces of a loop share, or null.
IMeshVertex* sharedVertex(IMeshEdge* n, IMeshEdge* o)
{
    IMeshVertex* ns = nullptr;
    IMeshVertex* ne = nullptr;
    IMeshVertex* os = nullptr;
    IMeshVertex* oe = nullptr;
    verticesOf(n, ns, ne);
    verticesOf(o, os, oe);
    // The first piece's start is tested before its end, so for two pieces that share both ends the
    // start vertex of n is the answer.
    if (ns && (ns == os || ns == oe))
        return ns;
    if (ne && (ne == oe || ne == os))
        return ne;
    return nullptr;
}

// Whether the edge's two ends are exactly the vertices a and b.
bool joins(IMeshEdge* edge, IMeshVertex* a, IMeshVertex* b)
{
    IMeshVertex* s = nullptr;
    IMeshVertex* e = nullptr;
    verticesOf(edge, s, e);
    return (s == a && e == b) || (s == b && e == a);
}

// The parameter of an end vertex of a sub-edge on its parent edge.
double parameterOnParent(IMeshVertex* vertex, IMeshEdge* parent)
{
    double xyz[3];
    vertexPoint(vertex, xyz);
    // A stored parameter is preferred for a virtual vertex, but only when positive; 0 is treated
    // as not stored and the parameter is computed from the location.
    if (vertex->isVirtual()) {
        const double stored = getVirtualVertexEdgeParameter(vertex, parent);
        if (stored > 0.0)
            return stored;
    }
    double t = 0.0;
    if (IEdge* geometry = parent->queryGeomEdge())
        geometry->queryParameterAtPoint(xyz, &t);
    // For a virtual vertex the geometry edge's answer is only a fallback: a successful projection
    // onto the parent mesh edge replaces it.
    if (vertex->isVirtual()) {
        double closest[3] = {0.0, 0.0, 0.0};
        double projected = t;
        double dist = 0.0;
        if (parent->projectPointOnEdge(xyz, closest, &projected, &dist, false) > 0)
            t = projected;
    }
    return t;
}

}  // namespace

// ---- flag tests

bool CUtilMeshEdge::isMarkedFrozen(IMeshEdge* edge) { return hasFlag(edge, ET_FROZEN); }
bool CUtilMeshEdge::hasBoundaryLayerDistribution(IMeshEdge* edge) { return hasFlag(edge, ET_FROZEN_BL_DISTRIBUTION); }
bool CUtilMeshEdge::isFrozenMatchedEdge(IMeshEdge* edge) { return hasFlag(edge, ET_FROZEN_MATCH); }
bool CUtilMeshEdge::isReversedToMaster(IMeshEdge* edge) { return hasFlag(edge, ET_REVERSED_TO_MASTER); }
bool CUtilMeshEdge::isPairedFreeMatchEdge(IMeshEdge* edge) { return hasFlag(edge, ET_PAIRED_FREE_MATCH); }
bool CUtilMeshEdge::isMarkedStraight(IMeshEdge* edge) { return hasFlag(edge, ET_STRAIGHT); }
bool CUtilMeshEdge::isMatchEdgeProcessed(IMeshEdge* edge) { return hasFlag(edge, ET_MATCH_PROCESSED); }

void CUtilMeshEdge::markBoundaryLayerDistribution(IMeshEdge* edge)
{
    if (edge)
        edge->addEdgeFlags(ET_FROZEN_BL_DISTRIBUTION);
}

// ---- free-match, feature and face predicates

bool CUtilMeshEdge::isFreeMatchedEdge(IMeshEdge* edge)
{
    return edge != nullptr && hasFreeMatchDefinition(edge) && edge->queryNumMatchDefinitions() >= 1;
}

bool CUtilMeshEdge::isFrozenOrFreeMatched(IMeshEdge* edge)
{
    return edge != nullptr && (edge->isFrozen() || isFreeMatchedEdge(edge));
}

// Demands exactly one match entry, both by the returned number and by the list size, and that
// entry must be of kind 0.
bool CUtilMeshEdge::isSingleFreeMatchEdge(IMeshEdge* edge)
{
    if (!edge || !hasFreeMatchDefinition(edge))
        return false;
    std::vector<TYX::CaeQor::qorFreeMatchDefinition> entries;
    if (edge->queryMatchDefinitions(entries) != 1 || entries.size() != 1)
        return false;
    return freeMatchEntryKind(entries[0]) == 0;
}

bool CUtilMeshEdge::isFeatureEdge(IMeshEdge* edge)
{
    IEdge* geometry = edge ? edge->queryGeomEdge() : nullptr;
    return geometry != nullptr && geomEdgeIsSharp(geometry);
}

// An edge counts as free when it is in no master or slave relation and borders exactly one face
// that is neither virtual nor a repair face.
bool CUtilMeshEdge::isFreeEdge(IMeshEdge* edge)
{
    if (!edge || edge->hasSlaveEdge() || edge->hasMasterEdge())
        return false;
    return getRealFaces(edge, nullptr) == 1;
}

// The test is made with isFillet, and one such face is enough. A null edge has no faces and gives
// false.
bool CUtilMeshEdge::isOnMappedMeshFace(IMeshEdge* edge)
{
    for (IMeshFace* face : facesOf(edge))
        if (face && face->isFillet())
            return true;
    return false;
}

bool CUtilMeshEdge::isOnMappedOrSizedFace(IMeshEdge* edge)
{
    for (IMeshFace* face : facesOf(edge))
        if (face && (face->isFillet() || CUtilMeshFace::hasExplicitCountOrSize(face)))
            return true;
    return false;
}

bool CUtilMeshEdge::isOnFlaggedVirtualFace(IMeshEdge* edge)
{
    if (!edge || !edge->isVirtual())
        return false;
    for (IMeshFace* face : facesOf(edge))
        if (face && face->isVirtual() && face->usesBaseFaceSize())
            return true;
    return false;
}

// Each member that has faces must have exactly two, both passing isFillet and of mesh type 4.
// Members that are null or have no faces are skipped, so an empty or null super-edge gives true.
bool CUtilMeshEdge::isBetweenMappedFaces(ISuperMeshEdge* superEdge)
{
    for (IMeshEdge* member : membersOf(superEdge)) {
        if (!member)
            continue;
        const FaceVector faces = facesOf(member);
        if (faces.empty())
            continue;
        if (faces.size() != 2)
            return false;
        for (IMeshFace* face : faces)
            if (!face || !face->isFillet() || face->queryMeshType() != 4)
                return false;
    }
    return true;
}

// One member with fewer than two sub-edges makes this false; a null or empty super-edge gives
// true.
bool CUtilMeshEdge::areAllEdgesSplit(ISuperMeshEdge* superEdge)
{
    for (IMeshEdge* member : membersOf(superEdge))
        if (member && member->queryNumSubEdges() < 2)
            return false;
    return true;
}

// Has two modes. With useRule the node counts as found when isNodeMovableOnFace refuses it on some
// adjacent face; otherwise when the host shape tag of an adjacent face is in faceIds.
bool CUtilMeshEdge::isNodeOnListedFace(INode* node, bool useRule, int count, const int* faceIds)
{
    if (count <= 0 || !faceIds || !node)
        return false;
    IMeshGeometry* geometry = node->queryGeometry();
    // Only nodes on edges or vertices go further; dimension 2 and above is answered with false.
    if (!geometry || geometry->queryDimension() >= 2)
        return false;
    bool found = false;
    // An exception ends the search without an error, and whatever was found up to then is
    // returned.
    try {
        FaceVector faces;
        if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry))
            faces = facesOf(edge);
        else if (IMeshVertex* vertex = dynamic_cast<IMeshVertex*>(geometry))
            faces = facesAround(vertex);
        for (IMeshFace* face : faces) {
            if (!face)
                continue;
            if (useRule) {
                if (!CUtilMeshFace::isNodeMovableOnFace(face, node, count, faceIds))
                    found = true;
                continue;
            }
            int tag = 0;
            if (face->queryHostShape(&tag) && std::find(faceIds, faceIds + count, tag) != faceIds + count)
                found = true;
        }
    } catch (...) {
    }
    return found;
}

// ---- node, face and sub-edge helpers

int CUtilMeshEdge::getInteriorNodes(IMeshEdge* edge, INode** out)
{
    // The first and last nodes are left out: of five nodes, those at index 1 to 3 are written to
    // out[0] to out[2]. The buffer must hold n - 2 pointers.
    const int n = edge->queryNumNodes();
    if (n <= 0)
        return 0;
    if (n > 2) {
        std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
        const int got = std::min(edge->getNodes(nodes.data()), n);
        for (int i = 1; i < got - 1; ++i)
            out[i - 1] = nodes[static_cast<size_t>(i)];
    }
    return n - 2;
}

// Gives the same number as getInteriorNodes returns, so it can be used to size that method's
// buffer.
int CUtilMeshEdge::countInteriorNodes(IMeshEdge* edge)
{
    const int n = edge->queryNumNodes();
    return n <= 0 ? 0 : n - 2;
}

// Pass a null buffer to count only. Both uses run the same filter, so a buffer sized by the first
// call fits the second while the edge is unchanged.
int CUtilMeshEdge::getRealFaces(IMeshEdge* edge, IMeshFace** out)
{
    int n = 0;
    for (IMeshFace* face : facesOf(edge)) {
        if (!face || face->isVirtual() || face->isRepairFace())
            continue;
        if (out)
            out[n] = face;
        ++n;
    }
    return n;
}

int CUtilMeshEdge::countVirtualVerticesAtNodes(IMeshEdge* edge) { return getVirtualVerticesAtNodes(edge, nullptr); }

int CUtilMeshEdge::getVirtualVerticesAtNodes(IMeshEdge* edge, IMeshVertex** out)
{
    CFeWorkSpace* database = meshDatabase();
    if (!database || !edge)
        return 0;
    const int capacity = edge->queryNumChainNodes();
    if (capacity <= 0)
        return 0;
    std::vector<INode*> nodes(static_cast<size_t>(capacity), nullptr);
    const int n = std::min(edge->getNodeChain(nodes.data()), capacity);
    int found = 0;
    for (int i = 0; i < n; ++i) {
        INode* node = nodes[static_cast<size_t>(i)];
        if (!node)
            continue;
        // A vertex belonging to a node is stored under the negated node label, so node 57 is
        // looked up as -57. Nodes without such a vertex are passed over.
        if (IMeshVertex* vertex = database->findMeshVertex(-node->queryLabel())) {
            if (out)
                out[found] = vertex;
            ++found;
        }
    }
    return found;
}

// Puts the sub-edges in walking order from start by repeatedly taking a piece that touches the
// current vertex and moving on to its other end. A gap ends the walk early, so the result may be
// less than the number of sub-edges.
int CUtilMeshEdge::getSubEdgeChain(IMeshEdge* edge, IMeshVertex* start, IMeshEdge** out)
{
    EdgeVector candidates = subEdgesOf(edge);
    const size_t total = candidates.size();
    IMeshVertex* current = start;
    int chained = 0;
    while (static_cast<size_t>(chained) < total) {
        auto next = std::find_if(candidates.begin(), candidates.end(),
                                 [&](IMeshEdge* piece) { return piece && endsAt(piece, current); });
        if (next == candidates.end())
            break;
        IMeshEdge* piece = *next;
        // Removing the piece stops it from being chosen again, since it also touches the vertex
        // the walk moves to.
        candidates.erase(next);
        IMeshVertex* s = nullptr;
        IMeshVertex* e = nullptr;
        verticesOf(piece, s, e);
        // Pieces may point either way along the parent, so the far end is whichever vertex the
        // walk did not arrive at.
        current = (s == current) ? e : s;
        out[chained++] = piece;
    }
    return chained;
}

// Scales the edge size and then lowers the sizes at its two vertices and their nodes to match.
// Vertex and node sizes that are already smaller are kept.
void CUtilMeshEdge::scaleEdgeSize(IMeshEdge* edge, double factor)
{
    double s = edge->queryElementSize();
    // A missing size or a vanishing factor leaves everything as it was, so a zero size is never
    // spread to the vertices.
    if (s < 1e-6 || factor < 1e-6)
        return;
    s *= factor;
    edge->offerElementSize(s);
    IMeshVertex* ends[2] = {nullptr, nullptr};
    verticesOf(edge, ends[0], ends[1]);
    for (IMeshVertex* vertex : ends) {
        if (!vertex)
            continue;
        // Starting from the largest double makes a vertex that reports nothing take the edge size.
        // With an edge size of 3, a vertex size of 5 drops to 3 and a size of 2 stays.
        double size = DBL_MAX;
        vertex->querySize(&size);
        if (size <= 0.0 || size > s)
            size = s;
        vertex->setSize(&size);
        if (INode* node = vertex->queryNode()) {
            double nodeSize = node->queryFirstSize();
            if (nodeSize <= 0.0 || nodeSize > s)
                nodeSize = s;
            node->setFirstSize(nodeSize);
        }
    }
}

// Returns 1 for virtual, sub- and repair edges, for a missing workspace and on an exception; 0
// otherwise, also when there was nothing to remove. An edge already split into several pieces
// keeps its soft points.
int CUtilMeshEdge::removeSoftPointsOfKind(IMeshEdge* edge, int kind)
{
    if (edge->isVirtual() || edge->isSubEdge() || edge->isRepairEdge())
        return 1;
    if (edge->queryNumSubEdges() > 1)
        return 0;
    const int n = edge->queryNumSoftPoints();
    if (n <= 0)
        return 0;
    CFeWorkSpace* database = meshDatabase();
    if (!database)
        return 1;
    try {
        std::vector<ISoftPoint*> points(static_cast<size_t>(n), nullptr);
        const int got = std::min(edge->getSoftPoints(points.data()), n);
        std::vector<int> ids;
        for (int i = 0; i < got; ++i) {
            ISoftPoint* point = points[static_cast<size_t>(i)];
            // Points that already carry a mesh vertex are kept. Ids are gathered first and removed
            // afterwards, so no point pointer is used once removal has begun.
            if (point && point->queryKind() == kind && point->queryMeshVertex() == nullptr)
                ids.push_back(point->queryId());
        }
        for (int id : ids)
            database->removeSoftPoint(id);
    } catch (...) {
        return 1;
    }
    return 0;
}

void CUtilMeshEdge::resetSubEdgeIntervals(IMeshEdge* edge)
{
    // The cast lets only CMeshEdge objects through and also rejects null, so the sub-edge query
    // after it has a valid edge.
    if (!dynamic_cast<CMeshEdge*>(edge) || edge->queryNumSubEdges() <= 1)
        return;
    for (IMeshEdge* piece : subEdgesOf(edge))
        if (piece)
            piece->resetIntervals(true);
}

int CUtilMeshEdge::orientCornersAlongLoop(int count, IMeshEdge* const* edges, const int* senses,
                                          IMeshVertex** corners)
{
    // The result is 0 when the corners are left as given and -1 when one of the first three
    // corners, an edge or its first vertex is missing. It is 1 when the scan below reverses them.
    if (count < 2)
        return 0;
    if (!corners[0] || !corners[1] || !corners[2])
        return -1;
    // A null fourth entry means a three-corner face, so the array must have four slots in either
    // case.
    const int k = corners[3] ? 4 : 3;
    try {
        auto startOf = [&](int i) -> IMeshVertex* {
            IMeshVertex* v = edges[i] ? edges[i]->queryFirstVertex(senses[i]) : nullptr;
            // The value thrown here is caught at the end of the method and becomes its return
            // value.
            if (!v)
                throw -1;
            return v;
        };
        int first = -1;
        for (int i = 0; i < count; ++i)
            if (startOf(i) == corners[0]) {
                first = i;
                break;
            }
        // If no edge starts at corner 0, the scan simply begins after the first edge.
        if (first < 0)
            first = 0;
        else if (k == 3 && count == 3 && first == 2 && edges[2]->queryLastVertex(senses[2]) == corners[2]) {
            // Corner 0 starts the last of three edges, which leaves the scan below nothing to look
            // at. The vertex where that edge ends decides the order instead.
            std::swap(corners[1], corners[2]);
            return 0;
        }
        // Whichever corner turns up first after corner 0 tells the direction: corner 1 means the
        // order already follows the loop, while the last corner or corner 2 means it runs against
        // it.
        for (int i = first + 1; i < count; ++i) {
            IMeshVertex* v = startOf(i);
            if (v == corners[1])
                return 0;
            if (v == corners[2] || (k == 4 && v == corners[3])) {
                if (k == 4) {
                    // Four corners A, B, C, D become D, C, B, A. Three corners keep A in front and
                    // become A, C, B.
                    std::swap(corners[0], corners[3]);
                    std::swap(corners[1], corners[2]);
                } else {
                    std::swap(corners[1], corners[2]);
                }
                return 1;
            }
        }
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        return 0;
    }
}

// Turns short-edge status 1 into -1, unless the merged vertex touches a face that is already
// meshed. The return value is 0 on every path, so the outcome has to be read from the edge.
int CUtilMeshEdge::confirmCollapsedEdge(IMeshEdge* edge)
{
    if (edge->isFrozenDataLoaded() || edge->queryShortEdgeStatus() != 1)
        return 0;
    IMeshVertex* s = nullptr;
    IMeshVertex* e = nullptr;
    verticesOf(edge, s, e);
    INode* startNode = s ? s->queryNode() : nullptr;
    INode* endNode = e ? e->queryNode() : nullptr;
    if (!startNode || !endNode)
        return 0;
    IMeshVertex* merged = nullptr;
    // The merged vertex is the one whose node has the other end's node as its master.
    if (startNode->queryMasterScarNode() == endNode)
        merged = s;
    else if (endNode->queryMasterScarNode() == startNode)
        merged = e;
    if (merged) {
        for (IMeshFace* face : facesAround(merged))
            if (face && face->isMeshed()) {
                // A face around the merged vertex is already meshed, so the status stays at 1 and
                // the edge is marked instead. That mark makes later calls return at once.
                edge->setFrozenDataLoaded(true);
                return 0;
            }
    }
    // Also reached when neither node is the other's master.
    edge->setShortEdgeStatus(-1);
    return 0;
}

// ---- loop runs and edge topology queries

int CUtilMeshEdge::collectEdgesBetween(IMeshFace*, IMeshLoop* loop, IMeshVertex* a, IMeshVertex* b, int* count,
                                       IMeshEdge** out)
{
    if (count)
        *count = 0;
    // Inside this block, throw 1 is the common failure exit: the handler sets *count to 0 and
    // returns 1. Other exceptions pass on to the caller.
    try {
        if (!loop || !a || !b)
            throw 1;
        int n = countLoopSubEdges(loop);
        if (n <= 0)
            throw 1;
        EdgeVector pieces(static_cast<size_t>(n), nullptr);
        n = std::min(getLoopSubEdges(loop, pieces.data()), n);
        if (n <= 0)
            throw 1;
        pieces.resize(static_cast<size_t>(n));
        // The index wraps round, so i + 1 after the last piece is the first one again. A null
        // piece fails the whole call.
        auto at = [&](int i) -> IMeshEdge* {
            IMeshEdge* piece = pieces[static_cast<size_t>(i % n)];
            if (!piece)
                throw 1;
            return piece;
        };

        // The piece that arrives at a comes first.
        int k = -1;
        // If piece 0 starts at a, the piece arriving there is the last in the loop. Otherwise the
        // junctions are searched one by one for a.
        if (at(0)->queryStartVertex() == a) {
            k = n - 1;
        } else {
            for (int i = 0; i < n && k < 0; ++i) {
                IMeshVertex* p = sharedVertex(at(i), at(i + 1));
                if (!p)
                    throw 1;
                if (p == a)
                    k = i;
            }
        }
        // Vertex a is not on this loop.
        if (k < 0)
            throw 1;

        EdgeVector run;
        MeshEdgeIdSet taken;
        IMeshVertex* target = nullptr;
        bool started = false;
        bool done = false;
        // With pieces a-c, c-b, b-d, d-a the walk begins at d-a, meets a, collects a-c and c-b,
        // and stops when the junction is b.
        for (int i = 0; i < n && !done; ++i) {
            IMeshEdge* current = at(k + i);
            IMeshEdge* next = at(k + i + 1);
            IMeshVertex* p = sharedVertex(current, next);
            if (!p)
                throw 1;
            if (!started) {
                // Junctions before the first of the two vertices are passed over; the other vertex
                // then becomes the target.
                if (p != a && p != b)
                    continue;
                started = true;
                target = (p == a) ? b : a;
                // A single piece joining both vertices is preferred to a longer run, even when it
                // is the piece before the junction and so lies on the other side of the loop.
                if (joins(current, p, target)) {
                    run.assign(1, current);
                    done = true;
                } else if (joins(next, p, target)) {
                    run.assign(1, next);
                    done = true;
                } else {
                    run.push_back(next);
                    taken.insert(next);
                }
                continue;
            }
            // Reaching the target ends the run before the next piece is added. Meeting a piece
            // already taken ends it too, which keeps the walk from going round twice.
            if (taken.count(next) != 0 || p == target) {
                done = true;
                continue;
            }
            run.push_back(next);
            taken.insert(next);
        }
        // All junctions were visited without an end to the run.
        if (!done)
            throw 1;
        // A null buffer gives the number alone, so a caller can ask for the size first.
        if (out)
            std::copy(run.begin(), run.end(), out);
        if (count)
            *count = static_cast<int>(run.size());
        return 0;
    } catch (int code) {
        if (code != 1)
            throw;
        if (count)
            *count = 0;
        return 1;
    }
}

IMeshEdge* CUtilMeshEdge::findEdgeOfTwoNodes(INode* a, INode* b)
{
    // Both nodes must lie on an edge or a vertex; nodes inside a face cannot name an edge.
    if (!a || !b || !a->isOnGeometryBelowDimension(2) || !b->isOnGeometryBelowDimension(2))
        return nullptr;
    try {
        IMeshGeometry* ga = a->queryGeometry();
        IMeshGeometry* gb = b->queryGeometry();
        IMeshEdge* ea = dynamic_cast<IMeshEdge*>(ga);
        IMeshEdge* eb = dynamic_cast<IMeshEdge*>(gb);
        // Two nodes on edges must share the same edge. One node on an edge and one on a vertex
        // give null further down.
        if (ea && eb)
            return ea == eb ? ea : nullptr;
        IMeshVertex* va = dynamic_cast<IMeshVertex*>(ga);
        IMeshVertex* vb = dynamic_cast<IMeshVertex*>(gb);
        if (!va || !vb)
            return nullptr;
        if (IMeshEdge* edge = findEdgeBetweenVertices(va, vb))
            return edge;
        // The vertex may have been joined to its partner across a short edge, so the search is
        // repeated from there. If va has a partner, that result is final and the partner of vb is
        // not tried.
        if (IMeshVertex* pa = getShortEdgePartnerVertex(va))
            return findEdgeBetweenVertices(pa, vb);
        if (IMeshVertex* pb = getShortEdgePartnerVertex(vb))
            return findEdgeBetweenVertices(va, pb);
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Finds the other pieces of the parent that touch an end of sub. A piece touching both ends is
// listed once, and a null buffer gives the number alone.
int CUtilMeshEdge::collectAdjacentSubEdges(IMeshEdge* parent, IMeshEdge* sub, IMeshEdge** out)
{
    if (!parent || !sub || parent->queryNumSubEdges() <= 1)
        return 0;
    IMeshVertex* s = nullptr;
    IMeshVertex* e = nullptr;
    verticesOf(sub, s, e);
    int n = 0;
    for (IMeshEdge* piece : subEdgesOf(parent)) {
        if (!piece || piece == sub)
            continue;
        if ((s && endsAt(piece, s)) || (e && endsAt(piece, e))) {
            if (out)
                out[n] = piece;
            ++n;
        }
    }
    return n;
}

// Maps t linearly between the parent parameters of the sub-edge's two ends. An edge that is no
// sub-edge returns t unchanged; a missing parent or end, or an exception, gives 0.
double CUtilMeshEdge::subEdgeParameterToParent(IMeshEdge* edge, double t)
{
    if (!edge->isSubEdge())
        return t;
    try {
        IMeshEdge* parent = edge->queryParentEdge();
        if (!parent)
            return 0.0;
        const bool closed = parent->isClosed();
        const double w = edge->querySplitParameter();
        IMeshVertex* s = nullptr;
        IMeshVertex* e = nullptr;
        verticesOf(edge, s, e);
        if (!s || !e)
            return 0.0;
        double a = parameterOnParent(s, parent);
        double b = parameterOnParent(e, parent);
        // On a closed parent the seam is both parameter 0 and 1. An end found at 0 may therefore
        // have to be read as 1, depending on which side of the split the piece lies.
        if (closed && (a == 0.0 || b == 0.0)) {
            // Here the split parameter does not tell the sides apart, so a point on the chord
            // between the two ends is projected onto the parent to see where the piece runs.
            if (w <= 0.0 || w == 0.5) {
                double p0[3], p1[3];
                vertexPoint(a == 0.0 ? s : e, p0);
                vertexPoint(a == 0.0 ? e : s, p1);
                double point[3];
                for (int i = 0; i < 3; ++i)
                    point[i] = (1.0 - t) * p0[i] + t * p1[i];
                double closest[3] = {0.0, 0.0, 0.0};
                double sParam = 0.0;
                double dist = 0.0;
                parent->projectPointOnEdge(point, closest, &sParam, &dist, false);
                // With a = 0.5 and a projected value of 0.75 the piece lies beyond a, so its end
                // becomes 1. At 0.25 the end stays 0.
                if (b == 0.0 && a <= sParam)
                    b = 1.0;
                if (a == 0.0 && b <= sParam)
                    a = 1.0;
            } else if (w > 0.5) {
                // The piece lies past the split: with ends at 0.8 and 0 the second becomes 1, and
                // t = 0.5 gives 0.9. For a split parameter between 0 and 0.5 the 0 is kept.
                if (b == 0.0)
                    b = 1.0;
                else
                    a = 1.0;
            }
        }
        // Also holds when a is greater than b, that is, when the sub-edge runs against its parent.
        return a + (b - a) * t;
    } catch (...) {
        return 0.0;
    }
}

// Returns how many ends were written. The caller provides room for two ids and six doubles.
int CUtilMeshEdge::querySubEdgeEnds(IMeshEdge* edge, int* ids, double* points)
{
    if (!edge->isSubEdge())
        return 0;
    IMeshVertex* s = nullptr;
    IMeshVertex* e = nullptr;
    verticesOf(edge, s, e);
    if (!s || !e)
        return 0;
    ids[0] = s->queryDisplayId();
    vertexPoint(s, points);
    // A sub-edge that closes on itself has one end, and the second half of the arrays is left
    // untouched.
    if (s == e)
        return 1;
    ids[1] = e->queryDisplayId();
    vertexPoint(e, points + 3);
    return 2;
}

bool CUtilMeshEdge::isBetweenTwoMapMeshableFaces(IMeshEdge* edge)
{
    const FaceVector faces = facesOf(edge);
    return faces.size() == 2 && faces[0] && faces[1] && faces[0]->isFillet() && faces[1]->isFillet();
}

bool CUtilMeshEdge::hasParallelEdge(IMeshEdge* edge)
{
    // A closed edge has the same vertex at both ends, so every edge there would seem to be
    // parallel to it.
    if (!edge || edge->isClosed())
        return false;
    IMeshVertex* s = nullptr;
    IMeshVertex* e = nullptr;
    verticesOf(edge, s, e);
    const EdgeVector atStart = edgesAt(s);
    const EdgeVector endEdges = edgesAt(e);
    const std::set<IMeshEdge*> atEnd(endEdges.begin(), endEdges.end());
    std::set<IMeshEdge*> common;
    for (IMeshEdge* other : atStart)
        if (other && atEnd.count(other) != 0)
            common.insert(other);
    // The edge itself joins both vertices and is in the set, so a parallel edge exists only from
    // the second entry on. Using a set keeps an edge listed twice from counting double.
    return common.size() > 1;
}

// True when the edge next to this one, on either side in the loop, has a slave edge. Only periodic
// faces are examined, without those that are block decomposed or virtual with the base face size.
bool CUtilMeshEdge::hasMasterNeighbourInFaceLoop(IMeshEdge* edge)
{
    for (IMeshFace* face : facesOf(edge)) {
        if (!face)
            continue;
        IFace* geometry = face->queryGeomFace();
        if (!geometry || !geometry->isPeriodic() || face->isBlockDecomposed() ||
            (face->isVirtual() && face->usesBaseFaceSize()))
            continue;
        IMeshLoop* loop = findFaceLoopOfEdge(face, edge);
        if (!loop)
            continue;
        IMeshEdge* neighbour = nullptr;
        int sense = 0;
        if (loop->queryNextEdge(edge, &neighbour, &sense) == 0 && neighbour && neighbour->hasSlaveEdge())
            return true;
        // Cleared so that the next edge is not mistaken for the previous one.
        neighbour = nullptr;
        if (loop->queryPreviousEdge(edge, &neighbour, &sense) == 0 && neighbour && neighbour->hasSlaveEdge())
            return true;
    }
    return false;
}

bool CUtilMeshEdge::hasMeshControlOnParentLoop(IMeshEdge* edge)
{
    for (IMeshFace* face : facesOf(edge)) {
        if (!face)
            continue;
        IMeshFace* base = face->queryBaseFace();
        // A face derived from a base face is judged by the loop of that base face.
        IMeshLoop* loop = findFaceLoopOfEdge(base ? base : face, edge);
        if (loop && loop->hasEdgeWithHostIntervals())
            return true;
    }
    return false;
}

bool CUtilMeshEdge::hasHostEdgeAttribute(IMeshEdge* edge)
{
    if (!edge || edge->isVirtual() || edge->isRepairEdge())
        return false;
    // The question goes to the parent for a sub-edge; without a parent the answer is false.
    if (edge->isSubEdge()) {
        edge = edge->queryParentEdge();
        if (!edge)
            return false;
    }
    return edge->queryGeomAnswer();
}

// ---- element counts and size tests

bool CUtilMeshEdge::reduceCountForMinSize(IMeshEdge* edge, int count, int* countOut, double* lengthOut)
{
    // Both outputs get their defaults first, so a false return leaves the original count and a
    // length of 0. Either pointer may be null.
    if (countOut)
        *countOut = count;
    if (lengthOut)
        *lengthOut = 0.0;
    // Only mode 3 with the minimum-length option on can reduce a count. In other modes false does
    // not mean that the elements are long enough.
    if (meshingMode() != 3 || !qorOptionCache::isTargetMELQuadMeshingOn() || count <= 1)
        return false;
    const double m = minimumSize(edge);
    if (m <= kEps)
        return false;
    const double length = effectiveLength(edge, count, qorRunState::isHostPatchMode() ? 1.5 : 2.0);
    // The edge is long enough to give each element the minimum size, so the count stands.
    if (length > count * m)
        return false;
    // The extra 2 percent keeps the new elements a little above the minimum. With m = 2, count 5
    // and length 7, the 7 is below 10 and the new count comes from 7 / 2.04 = 3.43. The lower
    // bound of 1 also protects the division below.
    const int n = std::max(1, truncatedCount(length / (1.02 * m)));
    if (countOut)
        *countOut = n;
    if (lengthOut)
        *lengthOut = length / n;
    return true;
}

bool CUtilMeshEdge::needsMoreElements(IMeshEdge* edge, int count)
{
    const int mode = meshingMode();
    // Outside mode 3 only a count below 2 is questioned. The count is used as a divisor further
    // down, so it must not be 0.
    if ((mode != 3 && count >= 2) || edge->isVirtual() || edge->isRepairEdge())
        return false;
    double s = edge->queryElementSize();
    // An edge without its own size falls back to a second source; if that gives nothing either,
    // there is no target to compare with.
    if (s < kEps) {
        s = 0.0;
        edge->queryFallbackSize(&s);
    }
    if (s < kEps)
        return false;
    const double m = minimumSize(edge);
    const double maxSize = qorOptionCache::getMaxElementSize();
    // The maximum size is checked before the ratio and is enough by itself. A maximum of 10 asks
    // for more elements once the arc length per element exceeds about 9.76.
    if (maxSize > kEps && maxSize / 1.025 < edge->queryLength() / count)
        return true;
    double length = effectiveLength(edge, count, 2.0);
    if (!edge->isClosed()) {
        IMeshVertex* ends[2] = {nullptr, nullptr};
        verticesOf(edge, ends[0], ends[1]);
        for (IMeshVertex* vertex : ends) {
            double other = 0.0;
            // Neighbour edges no longer than the minimum size are added to the length, one at most
            // for each end.
            if (vertex && shortestOtherEdgeAtVertex(vertex, edge, &other) && other <= m)
                length += other;
        }
    }
    // Element length relative to the wanted size: length 12 with 2 elements and size 3 gives 2.
    // That exceeds the mode 3 limit of 1.6 but not the limit of 2 in modes 0 and 4.
    const double r = (length / count) / s;
    if (mode == 3)
        return r > elementLengthRatioLimit();
    if (mode == 0 || mode == 4)
        return r > 2.0;
    return false;
}

// Measures the closed polygon through count points at equal parameter steps. A virtual edge
// returns its own length; an open edge, a count below 1 or missing geometry gives 0.
double CUtilMeshEdge::closedEdgePolygonLength(IMeshEdge* edge, int count)
{
    if (edge->isVirtual())
        return edge->queryLength();
    if (!edge->isClosed() || count < 1)
        return 0.0;
    IEdge* geometry = edge->queryGeomEdge();
    if (!geometry)
        return 0.0;
    double* tangents = nullptr;
    geometry->queryFacetTangents(&tangents);
    double first[3] = {0.0, 0.0, 0.0};
    double previous[3] = {0.0, 0.0, 0.0};
    double sum = 0.0;
    // Four elements are sampled at 0, 0.25, 0.5 and 0.75. The start is not sampled again at 1, and
    // the closing side is added in the return statement.
    for (int i = 0; i < count; ++i) {
        double point[3] = {0.0, 0.0, 0.0};
        geometry->queryInterpolatedPoint(static_cast<double>(i) / count, tangents, point, 0.99995, nullptr, false,
                                         false);
        if (i == 0)
            std::copy(point, point + 3, first);
        else
            sum += distance(previous, point);
        std::copy(point, point + 3, previous);
    }
    // One element gives 0, as the only point is joined to itself; two elements give twice the
    // distance between the two points.
    return sum + distance(previous, first);
}

double CUtilMeshEdge::elementLengthRatioLimit() { return meshingMode() == 3 ? 1.6 : 2.5; }

IMeshEdge* CUtilMeshEdge::shortestOtherEdgeAtVertex(IMeshVertex* vertex, IMeshEdge* excluded, double* length)
{
    // This value is also what *length receives when no other edge is found, so callers must check
    // the returned pointer before using the length.
    double best = 1e10;
    IMeshEdge* shortest = nullptr;
    for (IMeshEdge* edge : edgesAt(vertex)) {
        if (!edge || edge == excluded)
            continue;
        const double l = edge->queryLength();
        // The strict comparison keeps the first of several equally short edges.
        if (l < best) {
            best = l;
            shortest = edge;
        }
    }
    if (length)
        *length = best;
    return shortest;
}

// Takes the smallest override size among the edge's faces. The return value tells whether a face
// answered at all; if none did, *value is 0.
bool CUtilMeshEdge::getMinAdjacentFaceValue(IMeshEdge* edge, double* value)
{
    if (value)
        *value = 0.0;
    const FaceVector faces = facesOf(edge);
    if (faces.empty())
        return false;
    double best = 1e10;
    bool answered = false;
    for (IMeshFace* face : faces) {
        double v = 0.0;
        if (face && face->queryOverrideSize(&v)) {
            answered = true;
            best = std::min(best, v);
        }
    }
    if (answered && value)
        *value = best;
    return answered;
}

// Looks for a host size first at the two end vertices, then at the hard points along the edge.
// Only the first value of each size pair counts.
bool CUtilMeshEdge::hasNodeSizeControl(IMeshEdge* edge)
{
    IMeshVertex* ends[2] = {nullptr, nullptr};
    verticesOf(edge, ends[0], ends[1]);
    for (IMeshVertex* vertex : ends) {
        double first = 0.0;
        double second = 0.0;
        if (vertex) {
            vertex->queryHostSize(&first, &second);
            if (first > kEps)
                return true;
        }
    }
    if (edge->queryNumHostHardPoints() <= 0)
        return false;
    HardPointList hardPoints;
    edge->queryHardPoints(hardPoints);
    for (IHardPoint* point : hardPoints) {
        // Hard points that are not nodes have no label to look a size up by and are passed over.
        INode* node = dynamic_cast<INode*>(point);
        if (!node)
            continue;
        double first = 0.0;
        double second = 0.0;
        qorOptionCache::queryEntitySizePair(node->queryLabel(), &first, &second);
        if (first > kEps)
            return true;
    }
    return false;
}

int CUtilMeshEdge::superEdgeElementCount(ISuperMeshEdge* superEdge)
{
    double z = 0.0;
    // This face-based size is used only for sub-edges that have no interval count of their own.
    superEdge->getFaceElementSize(&z);
    // Counts from host sizes may be as large as an int holds: the sum
    // saturates instead of overflowing.
    long long sum = 0;
    for (IMeshEdge* member : membersOf(superEdge)) {
        if (!member)
            continue;
        // A member that is not split computes its own graded count; a split one is summed piece by
        // piece.
        if (member->queryNumSubEdges() < 2) {
            sum += member->computeGradedIntervals();
            continue;
        }
        for (IMeshEdge* piece : subEdgesOf(member)) {
            if (!piece)
                continue;
            // A piece's own count comes first. Without one it counts as a single element if there
            // is no face size, else by length over size: length 7 at size 2 is counted from 3.5,
            // with 1 as the least.
            const int q = piece->queryIntervals();
            if (q >= 1)
                sum += q;
            else if (z < kEps)
                sum += 1;
            else
                sum += std::max(1, truncatedCount(piece->queryLength() / z));
        }
    }
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

// A result of 0 means the sum does not apply, as for virtual or unsplit edges or those with a host
// size. A result of -1 means that some piece has no count yet.
int CUtilMeshEdge::subEdgeIntervalSum(IMeshEdge* edge)
{
    if (edge->isVirtual() || edge->isSubEdge() || edge->hasHostElementSize() || edge->queryNumSubEdges() < 2)
        return 0;
    int sum = 0;
    for (IMeshEdge* piece : subEdgesOf(edge)) {
        if (!piece)
            continue;
        const int q = piece->queryIntervals();
        if (q == 0)
            return -1;
        sum += q;
    }
    return sum;
}

bool CUtilMeshEdge::superEdgeHasMarkedEdge(ISuperMeshEdge* superEdge)
{
    for (IMeshEdge* member : membersOf(superEdge))
        if (member && member->hasSideMark())
            return true;
    return false;
}

// Decides whether one element along this edge is too few. Although it reads like a query, its last
// branch can raise the edge's interval count to 2.
bool CUtilMeshEdge::needsTwoElements(IMeshEdge* edge)
{
    if (hasFlag(edge, ET_MIN_TWO_ELEMENTS))
        return true;
    IMeshVertex* s = nullptr;
    IMeshVertex* e = nullptr;
    verticesOf(edge, s, e);
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    // With this option on, the edge's surroundings alone decide and the comparison with shared
    // edges below is not reached.
    if (options && options->isTwoElementsThroughThickness()) {
        if (hasParallelEdge(edge))
            return true;
        // A vertex where just two edges meet rules the edge out before the sharp-feature test is
        // made.
        if ((s && s->queryNumEdges() == 2) || (e && e->queryNumEdges() == 2))
            return false;
        return isBridgingSharpFeatures(edge);
    }
    const int n = countCommonEdgesOfVertices(s, e);
    if (n <= 0)
        return false;
    EdgeVector shared(static_cast<size_t>(n), nullptr);
    // Trimmed to the number delivered, but never beyond the buffer that was counted beforehand.
    shared.resize(static_cast<size_t>(std::min(std::max(queryCommonEdgesOfVertices(s, e, shared.data()), 0), n)));
    if (shared.empty())
        return false;

    const int a = edge->queryIntervals();
    if (a > 0) {
        for (IMeshEdge* other : shared) {
            if (!other || other == edge || other->isFrozen())
                continue;
            const int b = other->queryIntervals();
            // Both counts are at least 1 here, so a sum of 2 or less means that each edge has a
            // single element.
            if (b > 0 && a + b <= 2 && other->queryRequestedNodeCount() > 0)
                return true;
        }
        return false;
    }
    // This edge has no count yet. If only one edge joins the two vertices, there is nothing to
    // compare with and the answer is yes.
    if (shared.size() == 1)
        return true;
    for (IMeshEdge* other : shared) {
        if (!other || other == edge)
            continue;
        if (other->isFrozen()) {
            // A frozen edge without own nodes, or with one own node in second-order elements,
            // carries a single element.
            const int own = other->queryNumOwnNodes();
            if (own == 0 || (own == 1 && other->queryFrozenElementOrder() == 2))
                return true;
            continue;
        }
        // The other edge already has two elements or more, so it puts no demand on this one.
        if (other->queryIntervals() >= 2)
            continue;
        // The call serves as a test: false means that two elements on the other edge would not be
        // cut back for the minimum size.
        if (!reduceCountForMinSize(other, 2, nullptr, nullptr))
            return true;
        // The other edge cannot take two elements, so this one is considered instead, but only
        // when the two are the sole edges between the vertices.
        if (shared.size() != 2)
            return false;
        if (!reduceCountForMinSize(edge, 2, nullptr, nullptr))
            return false;
        // Two elements fit on this edge, so the count is raised here before the answer is
        // returned.
        int two = 2;
        edge->raiseIntervals(&two);
        return true;
    }
    return false;
}
