// Split pairs of the multiblock decomposition found on a face's boundary:
// from the concave corners of a single-loop face (and the virtual vertices
// already on its edges for it), and from the bridges and split lines of the
// face's joined contour.  Each pair is recorded as two vertices that are
// split partners of each other; the first vertex of each pair is handed
// back to the caller.
#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ITriangleMap.h"
#include "PlanarDebugDisplay.h"
#include "mutPlanarPolygonKernels.h"
#include "mutPolygonOrientation.h"
#include "mutSplitLineCost.h"
#include "mutVisibilitySplitContour.h"
#include "qorEdgePointVertex.h"
#include "qorGeometryOnFace.h"
#include "qorJoinFaceLoops.h"
#include "qorLoopTraversal.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"
#include "qorVertexHelpers.h"
#include "qor_error.h"

namespace {

constexpr double kTiny = 1.1920928955078125e-7;  // 2^-23
constexpr double kUnlocated = 9999.99;            // plane position of a point the map cannot place
constexpr int kBoundaryDiscretisationFailed = 129;
constexpr double kConcaveAngleTolerance = 10.0;   // concave corners: at least 270 - 10 degrees
constexpr double kCandidateDistance = 1e10;       // every edge of the loop offers its closest point
constexpr double kAcceptableSplitRating = 4.0;
constexpr double kPartnerCornerRating = 10.0;
constexpr double kJoinSize = 1000000.0;           // bridge size: bridges get no nodes of their own
constexpr int kQuadElements = 4;

// Soft points of the cuts are of kind 5 while the decomposition runs.
int splitSoftPointKind() { return qorRunState::isMultiblockRunning() ? 5 : 4; }

void linkAsSplitPartners(IMeshVertex* a, IMeshVertex* b)
{
    a->addPartnerVertex(b);
    b->addPartnerVertex(a);
}

std::vector<IMeshLoop*> loopsOf(IMeshFace* face)
{
    const int n = face->queryNumLoops();
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, n)));
    loops.erase(std::remove(loops.begin(), loops.end(), nullptr), loops.end());
    return loops;
}

// The loop's nodes in loop order, short edges kept.
void loopNodesOf(IMeshLoop* loop, std::vector<INode*>& nodes)
{
    const int n = countLoopNodes(loop, false);
    nodes.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        nodes.resize(static_cast<size_t>(std::clamp(getLoopNodes(loop, nodes.data()), 0, n)));
}

// Reverses entries 1..n-1 of a list, the first staying first.
template <class T>
void reverseKeepingFirst(std::vector<T>& list)
{
    if (list.size() > 2)
        std::reverse(list.begin() + 1, list.end());
}

IMeshVertex* vertexWithId(int id)
{
    return CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance()->findMeshVertex(id) : nullptr;
}

// A virtual vertex is listed on the faces on which its node lies.
bool listsFace(IMeshVertex* vertex, IMeshFace* face)
{
    return vertex != nullptr && vertex->isVirtual() && isGeometryOnFace(vertex, face, nullptr);
}

// The soft point a node stands for: a soft-point node is its own soft
// point; other nodes may carry one.
ISoftPoint* softPointOf(INode* node)
{
    if (!node->isSoftPoint())
        return nullptr;
    if (auto* soft = dynamic_cast<ISoftPoint*>(node))
        return soft;
    return node->querySoftPoint();
}

// The vertex recorded on the soft point of a node on an edge: the soft
// point must store a (virtual, so negative) vertex id.
IMeshVertex* storedSoftPointVertex(INode* node)
{
    ISoftPoint* soft = softPointOf(node);
    if (soft == nullptr)
        return nullptr;
    const int id = soft->queryVertexId();
    return id < 0 ? vertexWithId(id) : nullptr;
}

// Where a vertex for a boundary node of the corner search comes from.
IMeshVertex* cornerVertexOfNode(INode* node)
{
    IMeshGeometry* geometry = node->queryGeometry();
    if (geometry == nullptr)
        return nullptr;
    if (geometry->queryDimension() == 1)
        return storedSoftPointVertex(node);
    return dynamic_cast<IMeshVertex*>(geometry);
}

// The vertex at a point of an edge for a cut: the edge's soft point there
// (kind, minimum end distance and element size as given) and the vertex of
// that soft point.  refused is set when the edge gives no soft point.
IMeshVertex* vertexAtEdgePoint(IMeshEdge* edge, double parameter, const double point[3], int kind,
                               double minEndDistance, double size, bool& refused)
{
    refused = false;
    const int id = CFeWorkSpace::getInstance()->queryNextSoftPointId();
    double limit = minEndDistance;
    ISoftPoint* soft = edge->createSoftPointOnEdge(id, kind, parameter, point, limit > 0.0 ? &limit : nullptr, size);
    if (soft == nullptr) {
        refused = true;
        return nullptr;
    }
    return createVertexAtEdgePoint(edge, soft, parameter, point);
}

// Working lists of the corner search over the face's single loop.
struct CornerSearch {
    IMeshFace* face = nullptr;
    ITriangleMap* map = nullptr;
    IMeshLoop* loop = nullptr;
    double threshold = 0.0;
    double size = 0.0;
    int kind = 4;

    std::vector<INode*> nodes;
    std::vector<int> ids;
    std::vector<double> u, v;
    std::vector<double> cornerU, cornerV;
    std::vector<IMeshVertex*> cornerVertices;
    std::vector<INode*> startNodes;

    // Candidate buffers, reused for every start vertex.
    std::vector<double> points, params, distances, candidateUV;
    std::vector<IMeshEdge*> edges;
    std::vector<int> order;
    std::vector<char> acceptable;

    int cornerIndexOf(IMeshVertex* vertex) const
    {
        const auto it = std::find(cornerVertices.begin(), cornerVertices.end(), vertex);
        return it == cornerVertices.end() ? -1 : static_cast<int>(it - cornerVertices.begin());
    }
};

// Reads the loop nodes (step 3) and gives each its vertex (step 4).
void collectLoopNodes(CornerSearch& search)
{
    loopNodesOf(search.loop, search.nodes);
    const size_t n = search.nodes.size();
    search.ids.assign(n, 0);
    search.u.assign(n, 0.0);
    search.v.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        INode* node = search.nodes[i];
        if (node == nullptr)
            continue;
        search.ids[i] = node->queryLabel();
        get2dLocationUV(node, search.face, search.u[i], search.v[i]);
        IMeshVertex* vertex = cornerVertexOfNode(node);
        if (vertex == nullptr)
            continue;
        IMeshGeometry* geometry = node->queryGeometry();
        if (geometry != nullptr && geometry->queryDimension() == 1 && listsFace(vertex, search.face))
            search.startNodes.push_back(node);
        search.cornerU.push_back(search.u[i]);
        search.cornerV.push_back(search.v[i]);
        search.cornerVertices.push_back(vertex);
    }
}

// The start vertices of the start nodes, by ascending vertex id, each once.
std::vector<IMeshVertex*> startVerticesOf(CornerSearch& search)
{
    std::vector<IMeshVertex*> starts;
    for (INode* node : search.startNodes) {
        IMeshGeometry* geometry = node->queryGeometry();
        if (geometry == nullptr)
            continue;
        IMeshVertex* vertex = nullptr;
        if (geometry->queryDimension() == 1) {
            vertex = storedSoftPointVertex(node);
            if (!listsFace(vertex, search.face))
                vertex = nullptr;
        } else {
            vertex = dynamic_cast<IMeshVertex*>(geometry);
        }
        if (vertex != nullptr)
            starts.push_back(vertex);
    }
    // Of several vertices of one id the first found stays.
    std::stable_sort(starts.begin(), starts.end(),
                     [](IMeshVertex* a, IMeshVertex* b) { return a->queryId() < b->queryId(); });
    starts.erase(std::unique(starts.begin(), starts.end(),
                             [](IMeshVertex* a, IMeshVertex* b) { return a->queryId() == b->queryId(); }),
                 starts.end());
    return starts;
}

// Split line from the start vertex to a point of another edge (steps 9.1 to
// 9.3).  False when the start vertex is dropped.
bool linkToNearestBoundaryPoint(CornerSearch& search, IMeshVertex* start, int cornerIndex)
{
    const int numEdges = std::max(search.loop->queryNumEdges(), 0);
    search.points.assign(3 * static_cast<size_t>(numEdges), 0.0);
    search.params.assign(static_cast<size_t>(numEdges), 0.0);
    search.distances.assign(static_cast<size_t>(numEdges), 0.0);
    search.edges.assign(static_cast<size_t>(numEdges), nullptr);
    double position[3] = {0.0, 0.0, 0.0};
    start->queryCoordinates(position);
    const int found = numEdges > 0 ? search.loop->findEdgesNearPoint(1, position, kCandidateDistance,
                                                                      search.points.data(), search.params.data(),
                                                                      search.distances.data(), search.edges.data())
                                   : 0;
    const int m = std::clamp(found, 0, numEdges);
    search.order.resize(static_cast<size_t>(m));
    std::iota(search.order.begin(), search.order.end(), 0);
    std::stable_sort(search.order.begin(), search.order.end(),
                     [&search](int a, int b) { return search.distances[a] < search.distances[b]; });

    double startUV[2] = {0.0, 0.0};
    if (INode* node = start->queryNode())
        get2dLocationUV(node, search.face, startUV[0], startUV[1]);
    const int numCorners = static_cast<int>(search.cornerVertices.size());
    search.acceptable.assign(static_cast<size_t>(m), 0);
    search.candidateUV.assign(2 * static_cast<size_t>(m), kUnlocated);
    for (int k = 0; k < m; ++k) {
        double* uv = search.candidateUV.data() + 2 * k;
        if (search.map->ProjectPointTo2D(search.points.data() + 3 * k, uv, 0) != 0)
            uv[0] = uv[1] = kUnlocated;
        if (cornerIndex < 0)
            continue;
        const double segment[4] = {startUV[0], startUV[1], uv[0], uv[1]};
        double rating = 0.0;
        if (mutSplitTowardBoundaryCost2D(segment, cornerIndex, numCorners, search.cornerU.data(),
                                         search.cornerV.data(), &rating) == 0 &&
            rating <= kAcceptableSplitRating)
            search.acceptable[static_cast<size_t>(k)] = 1;
    }

    for (const int k : search.order) {
        if (!search.acceptable[static_cast<size_t>(k)])
            continue;
        IMeshEdge* edge = search.edges[static_cast<size_t>(k)];
        if (edge == nullptr || edge->isFrozen())
            continue;
        bool refused = false;
        IMeshVertex* other = vertexAtEdgePoint(edge, search.params[static_cast<size_t>(k)],
                                               search.points.data() + 3 * k, search.kind, search.threshold,
                                               search.size, refused);
        if (refused)
            continue;
        if (other == nullptr)
            break;
        if (isEdgeOnFace(start, other))
            return false;
        linkAsSplitPartners(start, other);
        break;
    }
    return true;
}

// The best partner corner of the start vertex (step 9.4).
void linkToPartnerCorner(CornerSearch& search, IMeshVertex* start, int cornerIndex)
{
    const int numCorners = static_cast<int>(search.cornerVertices.size());
    if (cornerIndex < 0 || numCorners == 0)
        return;
    int best = -1;
    double rating = 0.0;
    if (mutBestSplitPartner2D(numCorners, search.cornerU.data(), search.cornerV.data(), cornerIndex, &best,
                              &rating) != 0)
        return;
    if (!(rating < kPartnerCornerRating) || best < 0 || best >= numCorners)
        return;
    IMeshVertex* partner = search.cornerVertices[static_cast<size_t>(best)];
    if (partner != nullptr && partner != start && !isEdgeOnFace(start, partner))
        linkAsSplitPartners(start, partner);
}

// Steps 1 to 9 of the corner search; the caller deletes the mesh.
int searchCornerSplitPairs(IMeshFace* face, int& count, IMeshVertex** out)
{
    ITriangleMap* map = face->getLoadedTriangleMap();
    if (map == nullptr || face->queryNumLoops() > 1)
        return 0;
    IFace* geometry = face->queryGeomFace();
    if (geometry == nullptr || geometry->queryNumFacetNodes() <= 0)
        return 1;
    // The caller's list has room for the face's vertices, counted before
    // the boundary is discretised again.
    const int room = countVerticesOfFace(face);

    if (qorSmartBoundarySeeder::discretizeFaceBoundary(face, true, 0) != 0 &&
        qorSmartBoundarySeeder::discretizeFaceBoundary(face, true, 0) != 0)
        return kBoundaryDiscretisationFailed;

    const std::vector<IMeshLoop*> loops = loopsOf(face);
    if (loops.empty())
        return 0;
    CornerSearch search;
    search.face = face;
    search.map = map;
    search.loop = loops.front();
    search.kind = splitSoftPointKind();
    face->queryElementSize(&search.size);
    const double target = face->queryMinElementSize();
    search.threshold = target > kTiny ? target : 0.2 * search.size;
    collectLoopNodes(search);

    const int n = static_cast<int>(search.nodes.size());
    if (n > 0 && !mutIsPolygonCCW(n, search.u.data(), search.v.data())) {
        const int oriented = mutOrientPolygonCCW(n, search.ids.data(), search.u.data(), search.v.data(), nullptr);
        if (oriented != 0)
            return oriented;
        reverseKeepingFirst(search.nodes);
        reverseKeepingFirst(search.cornerU);
        reverseKeepingFirst(search.cornerV);
        reverseKeepingFirst(search.cornerVertices);
    }
    int shown = 0;
    displayMeshContours2D(n, search.ids.data(), search.u.data(), search.v.data(), nullptr, &shown);

    if (n >= 3) {
        std::vector<int> concave(static_cast<size_t>(n), 0);
        int numConcave = 0;
        const int found = mutFindCornersInAngleRange2D(n, 0, search.u.data(), search.v.data(), 270.0, 360.0,
                                                       kConcaveAngleTolerance, 0.0, &numConcave, concave.data(),
                                                       nullptr, nullptr);
        if (found != 0)
            return found;
        for (int i = 0; i < std::clamp(numConcave, 0, n); ++i)
            search.startNodes.push_back(search.nodes[static_cast<size_t>(concave[static_cast<size_t>(i)])]);
    }

    for (IMeshVertex* start : startVerticesOf(search)) {
        const int cornerIndex = search.cornerIndexOf(start);
        if (!linkToNearestBoundaryPoint(search, start, cornerIndex))
            continue;
        linkToPartnerCorner(search, start, cornerIndex);
        // A list fuller than its room would be overrun.
        if (count >= room)
            return 1;
        out[count++] = start;
    }
    return 0;
}

// ---- contour split pairs

// Boundary nodes of all loops, each loop counter-clockwise, one after
// another.
struct ContourNodes {
    std::vector<int> loopEnds;
    std::vector<int> ids;
    std::vector<double> u, v;
    int largestId = 0;
};

void collectContourNodes(IMeshFace* face, const std::vector<IMeshLoop*>& loops, ContourNodes& contour)
{
    std::vector<INode*> nodes;
    std::vector<int> ids;
    std::vector<double> u, v;
    for (IMeshLoop* loop : loops) {
        loopNodesOf(loop, nodes);
        const size_t n = nodes.size();
        ids.assign(n, 0);
        u.assign(n, 0.0);
        v.assign(n, 0.0);
        for (size_t i = 0; i < n; ++i) {
            if (nodes[i] == nullptr)
                continue;
            ids[i] = nodes[i]->queryLabel();
            contour.largestId = std::max(contour.largestId, ids[i]);
            get2dLocationUV(nodes[i], face, u[i], v[i]);
        }
        const int count = static_cast<int>(n);
        if (count > 0 && !mutIsPolygonCCW(count, u.data(), v.data()))
            mutReversePolygon(count, ids.data(), u.data(), v.data(), nullptr);
        contour.ids.insert(contour.ids.end(), ids.begin(), ids.end());
        contour.u.insert(contour.u.end(), u.begin(), u.end());
        contour.v.insert(contour.v.end(), v.begin(), v.end());
        contour.loopEnds.push_back(static_cast<int>(contour.ids.size()));
    }
}

// The joined contour of the loops and the positions of its bridge ends.
struct JoinedContour {
    int count = 0;
    std::vector<int> ids;
    std::vector<double> u, v;
    int numBridgeEnds = 0;
    std::vector<int> bridgeEnds;
};

int joinContour(const ContourNodes& nodes, JoinedContour& joined)
{
    const int numLoops = static_cast<int>(nodes.loopEnds.size());
    const int total = static_cast<int>(nodes.ids.size());
    JoinRequest request;
    request.elementSize = kJoinSize;
    request.elementKind = kQuadElements;
    request.lineLoopStart = numLoops;  // every loop after the first is a hole

    // Bridges of no nodes of their own add two nodes each; the extra room
    // only keeps a longer answer from failing.
    const int outRoom = 2 * total + 2 * numLoops + 8;
    const int newRoom = total + 8;
    const int positionRoom = 2 * numLoops + 2;
    joined.ids.assign(static_cast<size_t>(outRoom), 0);
    joined.u.assign(static_cast<size_t>(outRoom), 0.0);
    joined.v.assign(static_cast<size_t>(outRoom), 0.0);
    std::vector<double> outSizes(static_cast<size_t>(outRoom), 0.0);
    std::vector<int> newIds(static_cast<size_t>(newRoom), 0);
    std::vector<double> newU(static_cast<size_t>(newRoom), 0.0), newV(newU), newSizes(newU);
    joined.bridgeEnds.assign(static_cast<size_t>(positionRoom), 0);
    const std::vector<double> values(static_cast<size_t>(total), kJoinSize);

    int maxNodeId = nodes.largestId;
    int newCount = 0;
    int status = 0;
    const int result = joinFaceLoops(&request, numLoops, nodes.loopEnds.data(), nodes.ids.data(), nodes.u.data(),
                                     nodes.v.data(), nullptr, values.data(), &maxNodeId, outRoom, &joined.count,
                                     joined.ids.data(), joined.u.data(), joined.v.data(), outSizes.data(), newRoom,
                                     &newCount, newIds.data(), positionRoom, &joined.numBridgeEnds,
                                     joined.bridgeEnds.data(), newU.data(), newV.data(), newSizes.data(), nullptr,
                                     &status);
    if (result != 0)
        return result;
    if (status != 0)
        return status;
    joined.count = std::clamp(joined.count, 0, outRoom);
    joined.numBridgeEnds = std::clamp(joined.numBridgeEnds, 0, positionRoom);
    return 0;
}

// Node id to the face edge that holds the node, first edge winning.
std::unordered_map<int, IMeshEdge*> edgesByNodeId(IMeshFace* face)
{
    std::unordered_map<int, IMeshEdge*> map;
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    std::vector<INode*> nodes;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        const int room = edge->queryNumChainNodes();
        if (room <= 0)
            continue;
        nodes.assign(static_cast<size_t>(room), nullptr);
        const int got = std::clamp(edge->getNodeChain(nodes.data()), 0, room);
        for (int i = 0; i < got; ++i)
            if (INode* node = nodes[static_cast<size_t>(i)])
                map.emplace(node->queryLabel(), edge);
    }
    return map;
}

// The vertex of a contour node (step 8), made on its edge when needed.
IMeshVertex* contourVertexOfNode(bool isVirtual, INode* node,
                                 const std::unordered_map<int, IMeshEdge*>& nodeEdges, int kind)
{
    if (ISoftPoint* soft = softPointOf(node)) {
        const int id = soft->queryVertexId();
        return id > 0 || (id < 0 && isVirtual) ? vertexWithId(id) : nullptr;
    }
    IMeshGeometry* geometry = node->queryGeometry();
    if (geometry == nullptr)
        return nullptr;
    if (geometry->queryDimension() > 0 && isVirtual) {
        const auto it = nodeEdges.find(node->queryLabel());
        if (it == nodeEdges.end())
            return nullptr;
        double point[3] = {0.0, 0.0, 0.0};
        node->queryCoordinates(point);
        return createVertexAtEdgePoint(it->second, nullptr, node->queryThirdSize(), point);
    }
    if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry)) {
        if (edge->isFrozen())
            return nullptr;
        ISoftPoint* soft = CUtilMeshEdge::createNodeAtProjection(edge, node, 0.0, kind);
        INode* softNode = dynamic_cast<INode*>(soft);
        if (softNode == nullptr)
            return nullptr;
        IMeshVertex* vertex = CMeshGeomFactory::getInstance()->createMeshVirtualVertex(softNode);
        if (vertex != nullptr)
            soft->setVertexId(vertex->queryId());
        return vertex;
    }
    return dynamic_cast<IMeshVertex*>(geometry);
}

// Steps 1 to 10 of the contour pairs.
int searchContourSplitPairs(IMeshFace* face, int& count, IMeshVertex** out)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr || tools->getSurfaceMesher(4) == nullptr)
        return 0;
    IMeshFace* base = face->queryBaseFace();
    if (base == nullptr || base->getLoadedTriangleMap() == nullptr)
        return 0;

    const std::vector<IMeshLoop*> loops = loopsOf(face);
    double size = 0.0;
    face->queryElementSize(&size);
    const int room = std::max(face->queryNumBoundaryNodes(), 0);
    face->setSizeScale(1.0);

    ContourNodes nodes;
    collectContourNodes(face, loops, nodes);
    JoinedContour joined;
    int result = joinContour(nodes, joined);
    if (result != 0)
        return result;
    result = mutOrientPolygonCCW(joined.count, joined.ids.data(), joined.u.data(), joined.v.data(), nullptr);
    if (result != 0)
        return result;
    int shown = 0;
    displayMeshContours2D(joined.count, joined.ids.data(), joined.u.data(), joined.v.data(), nullptr, &shown);

    // Split lines never outnumber the contour's points by much; the room
    // is generous.
    std::vector<int> splits(4 * static_cast<size_t>(joined.count) + 16, 0);
    int numSplits = 0;
    result = mutVisibilitySplitContour(joined.count, joined.ids.data(), joined.u.data(), joined.v.data(), 30.0, 150.0,
                                       5.0, kQuadElements, face->queryAppId(), size, nodes.largestId, 0, &numSplits,
                                       splits.data());
    if (result != 0)
        return result;
    numSplits = std::clamp(numSplits, 0, static_cast<int>(splits.size() / 2));

    // Node ids of the pairs: the bridge ends first, then the split lines.
    std::vector<int> pairIds;
    pairIds.reserve(static_cast<size_t>(joined.numBridgeEnds + 2 * numSplits));
    for (int i = 0; i < joined.numBridgeEnds; ++i) {
        const int position = joined.bridgeEnds[static_cast<size_t>(i)];
        pairIds.push_back(position >= 0 && position < joined.count ? joined.ids[static_cast<size_t>(position)] : 0);
    }
    pairIds.insert(pairIds.end(), splits.begin(), splits.begin() + 2 * numSplits);

    const bool isVirtual = face->isVirtual();
    const std::unordered_map<int, IMeshEdge*> nodeEdges =
        isVirtual ? edgesByNodeId(face) : std::unordered_map<int, IMeshEdge*>();
    const int kind = splitSoftPointKind();
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    for (size_t k = 0; k + 1 < pairIds.size(); k += 2) {
        INode* first = database->findNode(pairIds[k]);
        INode* second = database->findNode(pairIds[k + 1]);
        if (first == nullptr || second == nullptr)
            continue;
        IMeshVertex* a = contourVertexOfNode(isVirtual, first, nodeEdges, kind);
        if (a == nullptr)
            continue;
        IMeshVertex* b = contourVertexOfNode(isVirtual, second, nodeEdges, kind);
        if (b == nullptr)
            continue;
        if (!isEdgeOnFace(a, b))
            linkAsSplitPartners(a, b);
        // A list fuller than its room would be overrun.
        if (count >= room)
            return 1;
        out[count++] = a;
    }
    return 0;
}

}  // namespace

int CUtilMeshFace::createCornerSplitPairs(IMeshFace* face, int* count, IMeshVertex** vertices)
{
    if (count != nullptr)
        *count = 0;
    if (face == nullptr || count == nullptr || vertices == nullptr)
        return 1;
    int result = 0;
    try {
        result = searchCornerSplitPairs(face, *count, vertices);
    } catch (...) {
        result = qorCodeOfCurrentException();
    }
    // The face leaves without the boundary mesh made for the search, and
    // with its edges whole again.
    try {
        face->deleteMesh(true);
    } catch (...) {
        // Nothing to undo: the result stands.
    }
    try {
        IMeshFace* const faces[1] = {face};
        qorSmartBoundarySeeder::mergeSubEdgesOfFaces(1, faces);
    } catch (...) {
        // The merge answers nothing the search relies on.
    }
    return result;
}

int CUtilMeshFace::createContourSplitPairs(IMeshFace* face, int* count, IMeshVertex** vertices)
{
    if (count != nullptr)
        *count = 0;
    if (face == nullptr || count == nullptr || vertices == nullptr)
        return 1;
    try {
        return searchContourSplitPairs(face, *count, vertices);
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

int CUtilMeshFace::addContourSplitVertices(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    try {
        const int numListed = std::max(face->queryNumSplitEdges(), 0);
        std::vector<IMeshVertex*> listed(static_cast<size_t>(numListed), nullptr);
        if (numListed > 0)
            listed.resize(static_cast<size_t>(std::clamp(face->getSplitEdges(listed.data()), 0, numListed)));

        std::vector<IMeshVertex*> added(static_cast<size_t>(std::max(face->queryNumBoundaryNodes(), 0)) + 1, nullptr);
        int numAdded = 0;
        int result = createContourSplitPairs(face, &numAdded, added.data());
        if (result != 0)
            return result;
        result = removeCrossingSplitVertices(face, static_cast<int>(listed.size()), listed.data(), &numAdded,
                                             added.data());
        if (result != 0)
            return result;
        if (numAdded > 0)
            face->addSplitEdges(numAdded, added.data());
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}
