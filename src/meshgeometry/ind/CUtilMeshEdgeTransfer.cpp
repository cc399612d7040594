// Moving an existing one-dimensional mesh from one edge onto another, sizes
// from the node spacing of a meshed edge, and clearing the face meshes
// around an edge.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "CElementEdge.h"
#include "CFemFactory.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IEdge.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorDebugWrappers.h"
#include "qorEdgeNodeArrays.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

using qoredge::NodeArray;
using qoredge::offerSize;
using qoredge::readChain;
using qoredge::ValueArray;

constexpr const char* kSourceFile = "meshgeometry/ind/CUtilMeshEdgeTransfer";

// Reports a failed condition only while the checking level is non-zero. The condition and its
// argument are evaluated by the caller either way, so costly tests need their own guard at the
// call.
void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

// A missing node gives length 0.0 rather than an error, so a gap in a node list counts as a
// zero-length segment in the sizes computed from it.
double distance(const INode* a, const INode* b)
{
    if (a == nullptr || b == nullptr)
        return 0.0;
    const std::array<double, 3> p = a->queryCoordinates();
    const std::array<double, 3> q = b->queryCoordinates();
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The point of the edge's geometry at parameter t: the facet cubic of the
// geometry edge (the chord without facet tangents); an edge without
// geometry edge answers for itself.
int pointOnEdge(IMeshEdge* edge, IEdge* geometry, const double* tangents, double t, double* xyz)
{
    // The edge's own evaluation ignores the tangents; they matter only on the geometry path below.
    if (geometry == nullptr)
        return edge->queryPointAtParameter(t, xyz);
    return geometry->queryInterpolatedPoint(t, tangents, xyz, 0.99995, nullptr, false, false);
}

// The facet tangents of the geometry edge, null when it has none.
const double* facetTangents(IEdge* geometry)
{
    // A non-zero return from the query counts as having no tangents, whatever the pointer holds by
    // then. The array is only passed on and is not released here.
    double* tangents = nullptr;
    if (geometry == nullptr || geometry->queryFacetTangents(&tangents) != 0)
        return nullptr;
    return tangents;
}

// A vertex without a node gets one, at edge parameter t with the size.
void seedVertexNode(IMeshVertex* vertex, double t, double size)
{
    // An existing node is left untouched, so neither its parameter nor its size is overwritten by
    // a later copy onto a neighbouring edge.
    if (vertex == nullptr || vertex->queryNode() != nullptr)
        return;
    if (INode* node = vertex->createNode(nullptr)) {
        // The third size slot carries the node's edge parameter; the copy methods below read it
        // back through queryThirdSize.
        node->setThirdSize(t);
        offerSize(node, size);
    }
}

}  // namespace

// Copies the source's nodes at their own coordinates, then builds locked element edges over the
// target's sorted chain. Returns 0 on success, 1 for a logic error, which is also logged, and
// otherwise the code of the caught exception. Nodes created before a failure are not removed here.
int CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge(IMeshEdge* source, IMeshEdge* target, bool sameDirection)
{
    try {
        // The frozen-data flag stands for "meshed" here. The throw lands in the handler at the end
        // of this method, so the caller sees a return value of 1 and no exception.
        if (source == nullptr || target == nullptr || !source->isFrozenDataLoaded())
            throw std::logic_error(" CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge - The from source is not meshed");

        NodeArray nodes;
        readChain(source, nodes);
        // Parameters and sizes are gathered by chain index before the target is touched; a null
        // entry in the chain contributes zeros.
        const size_t n = nodes.size();
        ValueArray parameters(n, 0.0);
        ValueArray sizes(n, 0.0);
        for (size_t i = 0; i < n; ++i) {
            parameters[i] = nodes[i] ? nodes[i]->queryThirdSize() : 0.0;
            sizes[i] = nodes[i] ? nodes[i]->queryFirstSize() : 0.0;
        }

        // Vertex nodes that exist already keep their parameter and size.
        if (n > 0) {
            const double first = sizes[0];
            const double last = sizes[n - 1];
            // Opposite directions swap the end sizes: with 2 at the source's start and 5 at its
            // end, the target's start is offered 5 and its end 2. The parameters stay 0 and 1
            // because they belong to the target.
            seedVertexNode(target->queryStartVertex(), 0.0, sameDirection ? first : last);
            seedVertexNode(target->queryEndVertex(), 1.0, sameDirection ? last : first);
        }

        // Interior nodes at the source's places, in source order.
        for (size_t i = 1; i + 1 < n; ++i) {
            // The loop bound is written as i + 1 < n because n is unsigned: n - 1 would wrap
            // around for an empty chain.
            if (nodes[i] == nullptr)
                continue;
            double xyz[3] = {0.0, 0.0, 0.0};
            nodes[i]->queryCoordinates(xyz);
            INode* copy = target->createNodeOnEdge(xyz);
            if (copy == nullptr)
                continue;
            // The parameter is mirrored for opposite directions, so a source node at 0.25 is
            // stored at 0.75 on the target. The coordinates need no such change.
            copy->setThirdSize(sameDirection ? parameters[i] : 1.0 - parameters[i]);
            offerSize(copy, sizes[i]);
        }

        // Element edges over the target's chain, locked; a quadratic target
        // has a mid-node between each pair of corners.
        const int order = target->queryElementOrder() == 2 ? 2 : 1;
        const size_t step = static_cast<size_t>(order);
        // With opposite directions the interior nodes were created in descending target parameter.
        // The chain has to be in order before it is read, since neighbours in it become element
        // edges.
        target->sortNodes();
        NodeArray chain;
        readChain(target, chain);
        CFemFactory* factory = CFemFactory::getInstance();
        // Consecutive elements share a corner. Five nodes give four edges with step 1; with step 2
        // they give two, 0-2 with mid-node 1 and 2-4 with mid-node 3. The bound keeps both i +
        // step and the mid-node index i + 1 inside the chain.
        for (size_t i = 0; i + step < chain.size(); i += step) {
            IElementEdge* edge = factory->createElementEdge(chain[i], chain[i + step], nullptr);
            if (edge == nullptr)
                continue;
            addLockedElementEdge(edge);
            if (order == 2)
                edge->setMidNode(chain[i + 1]);
        }

        target->sortNodes();
        // This sets the same flag that is tested on the source at the top, so the target can
        // itself serve as a source afterwards.
        target->setFrozenDataLoaded(true);
        return 0;
    } catch (const std::logic_error& e) {
        qorLogPrintf("%s\n", e.what());
        return 1;
    } catch (...) {
        // The code of a called operation's failure (the library's error
        // included) is the answer.
        return qorCodeOfCurrentException();
    }
}

// Copies nodes by parameter instead of by position: each interior node is re-evaluated on the
// target's own geometry. Every copy is entered in the map under its source node, which
// copyEdgeMeshThroughNodeMap relies on later. Both edges must be non-null. Entries already in the
// map are kept unless their key is written again.
int CUtilMeshEdge::copyEdgeNodesByParameter(IMeshEdge* from, IMeshEdge* to, bool reversed, NodeToNodeMap& map,
                                            int /*unused*/, bool swapSeamNodes)
{
    try {
        from->sortNodes();
        const int sense = reversed ? -1 : 1;
        // Each source end is paired with the target vertex that matches it in the requested sense,
        // so the loop below needs no further case for reversal.
        IMeshVertex* const ends[2][2] = {{from->queryStartVertex(), to->queryFirstVertex(sense)},
                                         {from->queryEndVertex(), to->queryLastVertex(sense)}};
        for (const auto& [source, target] : ends) {
            INode* s1 = source ? source->queryNode() : nullptr;
            INode* s2 = source ? source->queryCloneNode() : nullptr;
            INode* t1 = (s1 && target) ? target->createNode(nullptr) : nullptr;
            INode* t2 = (s2 && target) ? target->createCloneNode() : nullptr;
            // A vertex carrying a second, cloned node needs both nodes mapped. The swap crosses
            // the pairs, s1 to t2 and s2 to t1. Without a target clone only s1 is entered, and the
            // swap has no effect.
            if (s1 != nullptr && s2 != nullptr && t2 != nullptr) {
                map[s1] = swapSeamNodes ? t2 : t1;
                map[s2] = swapSeamNodes ? t1 : t2;
            } else if (s1 != nullptr) {
                map[s1] = t1;
            }
        }

        // With fewer than three nodes there is no interior, so the end nodes mapped above complete
        // the copy and only the flag remains to be set.
        if (from->queryNumNodes() < 3) {
            check(from->isFrozenDataLoaded(), __LINE__, "pzFromEdge->isMeshed()");
            to->setFrozenDataLoaded(true);
            return 0;
        }

        // The array is sized from the count and then cut to the number actually delivered; a
        // negative result from either call is treated as zero.
        NodeArray interior(static_cast<size_t>(std::max(countInteriorNodes(from), 0)), nullptr);
        interior.resize(static_cast<size_t>(std::max(getInteriorNodes(from, interior.data()), 0)));
        const size_t m = interior.size();
        IEdge* geometry = to->queryGeomEdge();
        const double* tangents = facetTangents(geometry);
        for (size_t i = 0; i < m; ++i) {
            // Reversal walks the source backwards so that target nodes are created in ascending
            // parameter. Source parameters 0.2, 0.5, 0.9 are visited from the last and become 0.1,
            // 0.5, 0.8.
            INode* node = interior[reversed ? m - 1 - i : i];
            if (node == nullptr)
                continue;
            const double x = reversed ? 1.0 - node->queryThirdSize() : node->queryThirdSize();
            double xyz[3] = {0.0, 0.0, 0.0};
            pointOnEdge(to, geometry, tangents, x, xyz);
            INode* copy = to->createNodeOnEdge(xyz);
            if (copy == nullptr)
                continue;
            copy->setThirdSize(x);
            map[node] = copy;
        }
        to->setFrozenDataLoaded(true);

        // A seam slave's interior nodes are the scar partners of its master's.
        if (to->isNodeCopySlave()) {
            IMeshEdge* master = to->queryMasterEdge();
            const int n = std::max(to->queryNumNodes() - 2, 0);
            // Partners are matched index by index, so the interior counts must agree. A missing
            // master gives -1, which no count can equal, and the pairing is skipped.
            const int nm = master ? std::max(master->queryNumNodes() - 2, 0) : -1;
            if (n > 0 && n == nm) {
                NodeArray own(static_cast<size_t>(n), nullptr);
                NodeArray theirs(static_cast<size_t>(n), nullptr);
                const int a = getInteriorNodes(to, own.data());
                const int b = getInteriorNodes(master, theirs.data());
                for (int j = 0; j < std::min(a, b); ++j)
                    if (own[static_cast<size_t>(j)] && theirs[static_cast<size_t>(j)])
                        own[static_cast<size_t>(j)]->setMasterScarNode(theirs[static_cast<size_t>(j)]);
            }
        }
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// Rebuilds the source's element edges between the mapped nodes, so the map must have been filled
// by the node copy first. Only quadratic targets are handled; for others it returns 0 without
// creating anything. There is no handler here, so exceptions reach the caller.
int CUtilMeshEdge::copyEdgeMeshThroughNodeMap(IMeshEdge* source, IMeshEdge* target, NodeToNodeMap& map)
{
    if (target->queryElementOrder() != 2)
        return 0;
    CFemFactory* factory = CFemFactory::getInstance();
    const std::vector<IElementEdge*> edges = collectElementEdgesOfMeshEdge(source);
    const bool closed = target->isClosed();
    for (IElementEdge* edge : edges) {
        // An element edge without a mid-node is passed over, as there is no third node to map for
        // it.
        INode* mid = edge ? edge->queryMidNode() : nullptr;
        if (mid == nullptr)
            continue;
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        INode* a = map[ends[0]];
        INode* b = map[ends[1]];
        INode* t = map[mid];
        // On a closed target both ends may be the seam's node: its partner
        // closes the element.
        if (closed) {
            if (a && a->queryMasterScarNode())
                a = a->queryMasterScarNode();
            if (b && b->queryMasterScarNode())
                b = b->queryMasterScarNode();
        }
        factory->createElementEdge(a, b, t);
    }
    // The detour through the master is taken only when the source has no element edges at all, not
    // when its edges were merely skipped above.
    if (!edges.empty())
        return 0;

    // A slave source carries no element edges: those of its master give
    // them through the master's scar partners.
    IMeshEdge* master = source->queryMasterEdge();
    if (master == nullptr)
        return 0;
    for (IElementEdge* edge : collectElementEdgesOfMeshEdge(master)) {
        INode* mid = edge ? edge->queryMidNode() : nullptr;
        // The map is keyed by the source's own nodes, so a master node takes two steps: first to
        // its slave partner, then through the map to the target's node.
        INode* slaveMid = mid ? mid->querySlaveScarNode() : nullptr;
        if (slaveMid == nullptr)
            continue;
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        INode* a = map[ends[0] ? ends[0]->querySlaveScarNode() : nullptr];
        INode* b = map[ends[1] ? ends[1]->querySlaveScarNode() : nullptr];
        INode* t = map[slaveMid];
        factory->createElementEdge(a, b, t);
    }
    return 0;
}

// Derives sizes from the spacing of the existing nodes: an end takes the length of its only
// segment, an interior node the mean of its two. Segments of 1, 3 and 2 give 1, 2, 2.5 and 2. The
// optional endSizes needs room for two values and is left unwritten when the method returns early.
// The return value is 0 in every case.
int CUtilMeshEdge::setNodeSizesFromFrozenNodes(IMeshEdge* edge, double* endSizes)
{
    if (edge == nullptr || !edge->isFrozenDataLoaded())
        return 0;
    IMeshVertex* start = edge->queryStartVertex();
    IMeshVertex* end = edge->queryEndVertex();
    NodeArray nodes(static_cast<size_t>(std::max(edge->queryNumNodes(), 0)), nullptr);
    nodes.resize(static_cast<size_t>(std::max(edge->getNodes(nodes.data()), 0)));
    const size_t n = nodes.size();
    // The outer test keeps isShort from being evaluated when checking is off, since check would
    // receive its result already computed.
    if (MACH__checking_level.value() != 0)
        check(isShort(edge) || n >= 2, __LINE__,
              "CUtilMeshEdge::isShort(pzMeshEdge) || ( !CUtilMeshEdge::isShort(pzMeshEdge) && (iRetNumKeyNodes >= 2) )");

    // Without a small-feature factor a single segment is not sized below
    // the smallest element size of the faces around it; an edge on no face
    // has no such bound.
    const bool noSmallFeatures = qorOptionCache::getSmallFeatureFactor() == 0.0;
    double floor = 0.0;
    if (noSmallFeatures && n <= 2) {
        // The face list is tested first because getMinFaceElementSize answers DBL_MAX for an edge
        // without faces, which as a floor would swamp the real length.
        std::vector<IMeshFace*> faces;
        edge->queryFaces(faces);
        if (!faces.empty())
            floor = getMinFaceElementSize(edge);
    }
    // Everything below indexes nodes[1] and nodes[n - 2], so at least two nodes are required.
    if (n < 2)
        return 0;

    // The floor can be non-zero only with two nodes or fewer. On longer chains the maximum changes
    // nothing, and the averages below use true segment lengths.
    double h = distance(nodes[0], nodes[1]);
    if (noSmallFeatures)
        h = std::max(floor, h);
    // The size goes to the vertex as well as to its node; the two are separate records.
    if (start)
        start->proposeSize(h);
    offerSize(nodes[0], h);
    if (endSizes)
        endSizes[0] = h;
    for (size_t i = 1; i + 1 < n; ++i) {
        const double next = distance(nodes[i], nodes[i + 1]);
        offerSize(nodes[i], 0.5 * (next + h));
        // The segment just measured becomes the left-hand one of the next node, so each length in
        // the loop is computed once.
        h = next;
    }
    double v = distance(nodes[n - 2], nodes[n - 1]);
    if (noSmallFeatures)
        v = std::max(floor, v);
    if (end)
        end->proposeSize(v);
    offerSize(nodes[n - 1], v);
    if (endSizes)
        endSizes[1] = v;
    return 0;
}

// The minimum over the adjoining faces. A null edge or one without faces gives DBL_MAX, which is
// neutral in a further minimum but must be ruled out before it is used as a size.
double CUtilMeshEdge::getMinFaceElementSize(IMeshEdge* edge)
{
    double smallest = DBL_MAX;
    if (edge == nullptr)
        return smallest;
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    for (IMeshFace* face : faces)
        if (face)
            smallest = std::min(smallest, CUtilMeshFace::getMinElementSize(face));
    return smallest;
}

void CUtilMeshEdge::loadFrozenDataOfEdges(const std::vector<IMeshEdge*>& edges)
{
    // Null entries and edges that are not frozen are skipped, so a mixed list may be passed.
    for (IMeshEdge* edge : edges)
        if (edge && edge->isFrozen())
            edge->loadFrozenData();
}

// Asks each face around the edge to drop its mesh and resets the state only of those whose
// deletion returns 0. Nothing is deleted during a partial facet data load. The result is 0 even if
// a face refuses, so it does not tell the caller whether anything was removed.
int CUtilMeshEdge::deleteTransientMeshOnFaces(IMeshEdge* edge)
{
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (options != nullptr && options->isPartialFacetDataLoad())
        return 0;
    qorDebugWriteProgressText(" CUtilMeshEdge::deleteTransientMeshOnFaces \n");
    if (edge == nullptr)
        return 0;
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        char text[96];
        std::snprintf(text, sizeof text, " \t deleteElements Face : %d  \n", face->queryAppId());
        qorDebugWriteProgressText(text);
        // A frozen face keeps its mesh (and its state).
        if (face->deleteMesh(true) == 0)
            face->setMeshState(-2);
    }
    return 0;
}
