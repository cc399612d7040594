/*
 * Turns pairs of mesh nodes into vertices linked as split partners and puts the surviving first
 * ends on the face's split lists. Each node is resolved to the vertex it stands on or to a new
 * virtual vertex on its edge, and a crossing filter decides which pairs are listed. Two further
 * functions stand apart from that path: one indexes a face's edge nodes by triangle-map vertex,
 * the other condenses the values along the medial edges into a smallest, largest and mean.
 */
#include "qorSplitVertexPairs.h"

#include "qorNodeLocation.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMedialObject.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ITriangleMap.h"
#include "MedialRecords.h"
#include "qorVertexHelpers.h"
#include "qor_error.h"

namespace {

// Serves as an absolute limit on the sum of medial values, not as a relative one.
constexpr double kGeomZero = 1.1920928955078125e-7;

// The smallest positive minimum element length of the edge's faces (0 when
// none has one).
double smallestFaceLength(IMeshEdge* edge)
{
    // Zero doubles as "nothing found yet", so lengths of zero or less are passed over: 0, 3 and 2
    // give 2.
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    double best = 0.0;
    for (IMeshFace* face : faces)
        if (face != nullptr) {
            const double length = face->queryMinElementSize();
            if (length > 0.0 && (best <= 0.0 || length < best))
                best = length;
        }
    return best;
}

// The split vertex at a node: the mesh vertex it stands on, or a new
// vertex over a kind-5 soft point where it projects onto its edge.  Null
// for a frozen edge, another geometry or a failed creation.
IMeshVertex* splitVertexAt(INode* node)
{
    // The length matters only for a node on an edge; for other geometry 0 is passed and not used.
    IMeshEdge* edge = dynamic_cast<IMeshEdge*>(node->queryGeometry());
    return createSplitVertexAtNode(node, edge != nullptr ? smallestFaceLength(edge) : 0.0);
}

}  // namespace

IMeshVertex* createSplitVertexAtNode(INode* node, double size)
{
    IMeshGeometry* geometry = node != nullptr ? node->queryGeometry() : nullptr;
    if (geometry == nullptr)
        return nullptr;
    // A node already on a vertex gives that vertex back, so nothing is created and the size is
    // ignored.
    if (IMeshVertex* vertex = dynamic_cast<IMeshVertex*>(geometry))
        return vertex;
    IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry);
    if (edge == nullptr || edge->isFrozen())
        return nullptr;
    ISoftPoint* soft = CUtilMeshEdge::createNodeAtProjection(edge, node, size, 5);
    // The frozen state is asked again because the call before works on the edge; no vertex is made
    // if the edge is frozen by then.
    if (soft == nullptr || edge->isFrozen())
        return nullptr;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    INode* softNode = dynamic_cast<INode*>(soft);
    IMeshVertex* vertex = factory != nullptr && softNode != nullptr ? factory->createMeshVirtualVertex(softNode) : nullptr;
    // Lets the soft point find its vertex by id; the vertex was itself built over the soft point's
    // node.
    if (vertex != nullptr)
        soft->setVertexId(vertex->queryId());
    return vertex;
}

// Entries are added to whatever nodeMap holds already; -1 means there is no triangle map.
int mapEdgeNodesToTriangleMapIndices(IMeshFace* face, std::map<int, INode*>& nodeMap)
{
    ITriangleMap* map = face != nullptr ? face->getTriangleMap() : nullptr;
    if (map == nullptr)
        return -1;
    IMeshGeometry* surface = dynamic_cast<IMeshGeometry*>(face);
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    std::vector<INode*> nodes;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        edge->queryNodeChain(nodes);
        for (INode* node : nodes) {
            double uv[2] = {0.0, 0.0};
            // A boundary node of the discretisation carries no stored
            // location on the face: it is found from the edge.
            if (node == nullptr || (!node->queryParametricLocation(surface, uv) && !get2dLocation(node, face, uv)))
                continue;
            const int index = map->FindNode2d(uv[0], uv[1]);
            // A negative index means no map vertex was found at that place. A node at a corner is
            // reached from both edges that meet there; on an equal index the later one replaces
            // the earlier.
            if (index >= 0)
                nodeMap[index] = node;
        }
    }
    return 0;
}

int computeMedialRecord(IMeshFace* face, double* smallest, double* largest, double* mean)
{
    try {
        IMedialObject* medial = face != nullptr ? face->queryMedialObject() : nullptr;
        // A face without a medial object counts as success and leaves the three outputs as they
        // were, so the caller must set them first.
        if (medial == nullptr)
            return 0;
        MedialEdgeList edges;
        MedialVertexList vertices;
        medial->getMedialEdges(edges);
        medial->getMedialVertices(vertices);
        // The edges at flagged vertices.
        std::set<int> atFlagged;
        for (const MedialVertexRecord& vertex : vertices)
            if (vertex.m_bIsObtuseCorner != 0)
                atFlagged.insert(vertex.m_zEdgeIds.begin(), vertex.m_zEdgeIds.end());
        // An edge is free when its type is 1 and no flagged vertex names it. all_of is true for an
        // empty list, hence the separate test for edges below.
        const bool allFreeCorners = std::all_of(edges.begin(), edges.end(), [&](const MedialEdgeRecord& e) {
            return e.m_nType == 1 && atFlagged.count(e.m_nId) == 0;
        });
        if (!edges.empty() && allFreeCorners) {
            // With free edges only, all three outputs get the largest value: 2, 5 and 3 give 5
            // three times. The start value -1 remains when the edges carry no values.
            double a = -1.0;
            for (const MedialEdgeRecord& e : edges)
                for (double value : e.m_zPointValues)
                    a = std::max(a, value);
            // Turns a negative zero, which compares equal to 0, into a plain one.
            const double record = a == 0.0 ? 0.0 : a;
            *smallest = *largest = *mean = record;
            return 0;
        }
        // In the mixed case the free edges are left out and the other points weigh equally: values
        // 1, 2 and 6 give 1, 6 and 3.
        double low = std::numeric_limits<double>::max(), high = -std::numeric_limits<double>::max(), sum = 0.0;
        int taken = 0;
        for (const MedialEdgeRecord& e : edges) {
            if (e.m_nType == 1 && atFlagged.count(e.m_nId) == 0)
                continue;
            // The smaller of the two counts keeps the index within the stored values.
            const int m = std::min(e.queryNumPoints(), static_cast<int>(e.m_zPointValues.size()));
            for (int k = 0; k < m; ++k) {
                const double value = e.m_zPointValues[static_cast<size_t>(k)];
                low = std::min(low, value);
                high = std::max(high, value);
                sum += value;
                ++taken;
            }
        }
        // Comes before the outputs are written and before the division, so a record without points
        // changes nothing and cannot divide by zero.
        if (taken == 0 || sum < kGeomZero)
            return 1;
        *smallest = low;
        *largest = high;
        *mean = sum / taken;
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int createSplitVertexPairs(IMeshFace* face, int pairCount, const std::pair<INode*, INode*>* pairs)
{
    if (face == nullptr || pairCount <= 0 || pairs == nullptr)
        return 1;
    // Read before any new pair is made, so the filter below can tell the earlier split vertices
    // from the added ones.
    const int n = face->queryNumSplitEdges();
    std::vector<IMeshVertex*> current(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        current.resize(static_cast<size_t>(std::clamp(face->getSplitEdges(current.data()), 0, n)));

    std::vector<IMeshVertex*> added;
    for (int k = 0; k < pairCount; ++k) {
        INode* first = pairs[k].first;
        INode* second = pairs[k].second;
        if (first == nullptr || second == nullptr)
            continue;
        // Both nodes are checked before either is resolved, so an unusable second node does not
        // leave a new vertex at the first.
        auto usable = [](INode* node) {
            IMeshGeometry* g = node->queryGeometry();
            return dynamic_cast<IMeshVertex*>(g) != nullptr || dynamic_cast<IMeshEdge*>(g) != nullptr;
        };
        if (!usable(first) || !usable(second))
            continue;
        IMeshVertex* a = splitVertexAt(first);
        IMeshVertex* b = a != nullptr ? splitVertexAt(second) : nullptr;
        // Two nodes can resolve to the same vertex, which cannot be its own partner.
        if (a == nullptr || b == nullptr || a == b || isEdgeOnFace(a, b))
            continue;
        // The link goes both ways, but only the first vertex is listed below; the second is
        // reached through it.
        a->addPartnerVertex(b);
        b->addPartnerVertex(a);
        a->addFallbackPartner(b);
        b->addFallbackPartner(a);
        added.push_back(a);
    }
    if (added.empty())
        return 1;
    // The filter answers non-zero only when it cannot run: called once.
    int count = static_cast<int>(added.size());
    // The count goes in as the number added and comes back as the number kept, with the kept
    // vertices at the front of the array. The vector itself is not shortened, so only its first
    // count entries may be used afterwards.
    if (CUtilMeshFace::removeCrossingSplitVertices(face, static_cast<int>(current.size()), current.data(), &count,
                                                   added.data()) != 0)
        return 1;
    count = std::clamp(count, 0, static_cast<int>(added.size()));
    // When the filter keeps none, the result is still 0 and the lists stay unchanged; the partner
    // links made above are not undone here.
    if (count > 0) {
        face->addSplitEdges(count, added.data());
        face->addLatestSplitEdges(count, added.data());
    }
    return 0;
}
