/*
 * Finds the edges, edge pieces and faces that meet at a mesh vertex; for a virtual vertex the way
 * leads through its node to the edge or face the node stands on. The queries are written once as
 * helpers that count and, when given an output array, also fill it. The public count and get
 * functions call the same helper, so a caller counts first, sizes the array and then fetches, with
 * no change to the mesh in between. No function checks the size of the array it fills.
 */
#include "qorSubEdgeHelpers.h"

#include <algorithm>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshNavigationScratch.h"

namespace {

// Null for a null vertex, a real vertex and a virtual vertex without a node alike, so callers need
// a single test.
INode* nodeOfVirtualVertex(IMeshVertex* vertex)
{
    if (vertex == nullptr || !vertex->isVirtual()) {
        return nullptr;
    }
    return vertex->queryNode();
}

using qorNavigation::edgesOfVertex;

// The pieces of the edge that end at the vertex, appended to out (when given);
// answers how many.
int piecesEndingAt(IMeshEdge* edge, IMeshVertex* vertex, IMeshEdge** out)
{
    const int k = edge->queryNumSubEdges();
    if (k <= 0) {
        return 0;
    }
    // The slots start as null, so one that getSubEdges leaves unwritten is skipped below.
    std::vector<IMeshEdge*> pieces(static_cast<size_t>(k), nullptr);
    edge->getSubEdges(pieces.data());
    int found = 0;
    for (IMeshEdge* piece : pieces) {
        // A piece with the vertex at both ends counts once.
        if (piece != nullptr && (piece->queryStartVertex() == vertex || piece->queryEndVertex() == vertex)) {
            if (out != nullptr) {
                out[found] = piece;
            }
            ++found;
        }
    }
    return found;
}

int subEdgesAtVirtualVertex(IMeshVertex* vertex, IMeshEdge** out)
{
    IMeshEdge* host = getHostEdgeOfVirtualVertex(vertex);
    return host != nullptr ? piecesEndingAt(host, vertex, out) : 0;
}

// A virtual vertex is looked up on its host edge alone; a real one has no host, so the pieces of
// each edge at it are gathered.
int subEdgesAtVertex(IMeshVertex* vertex, IMeshEdge** out)
{
    if (vertex == nullptr) {
        return 0;
    }
    if (vertex->isVirtual()) {
        return subEdgesAtVirtualVertex(vertex, out);
    }
    int found = 0;
    for (IMeshEdge* edge : edgesOfVertex(vertex)) {
        if (edge != nullptr) {
            // Each edge writes behind the pieces already found: after 2 pieces from the first
            // edge, the second starts at out + 2. Pointer arithmetic is skipped when only
            // counting.
            found += piecesEndingAt(edge, vertex, out != nullptr ? out + found : nullptr);
        }
    }
    return found;
}

// A node inside a face gives that one face, a node on an edge gives the faces of the edge. Without
// a soft point on the node the answer is 0, whatever the node stands on.
int virtualVertexFaces(IMeshVertex* vertex, IMeshFace** out)
{
    INode* node = nodeOfVirtualVertex(vertex);
    if (node == nullptr || node->querySoftPoint() == nullptr) {
        return 0;
    }
    IMeshGeometry* geometry = node->queryGeometry();
    if (auto* face = dynamic_cast<IMeshFace*>(geometry)) {
        if (out != nullptr) {
            out[0] = face;
        }
        return 1;
    }
    if (auto* edge = dynamic_cast<IMeshEdge*>(geometry)) {
        return out != nullptr ? queryEdgeFaces(edge, out) : queryEdgeFaceCount(edge);
    }
    return 0;
}

// Null entries in the vertex's edge list are copied and counted too, so users of the result must
// test each entry.
int virtualVertexEdges(IMeshVertex* vertex, IMeshEdge** out)
{
    if (nodeOfVirtualVertex(vertex) == nullptr) {
        return 0;
    }
    const auto edges = edgesOfVertex(vertex);
    int n = 0;
    for (IMeshEdge* edge : edges) {
        if (out != nullptr) {
            out[n] = edge;
        }
        ++n;
    }
    if (IMeshEdge* host = getHostEdgeOfVirtualVertex(vertex)) {
        if (out != nullptr) {
            out[n] = host;
        }
        ++n;
    }
    return n;
}

}  // namespace

// The cast also gives null when the node stands on a face, so a null answer does not mean that the
// vertex is real.
IMeshEdge* getHostEdgeOfVirtualVertex(IMeshVertex* vertex)
{
    INode* node = nodeOfVirtualVertex(vertex);
    return node != nullptr ? dynamic_cast<IMeshEdge*>(node->queryGeometry()) : nullptr;
}

ISoftPoint* getVirtualVertexSoftPoint(IMeshVertex* vertex)
{
    INode* node = nodeOfVirtualVertex(vertex);
    return node != nullptr ? node->querySoftPoint() : nullptr;
}

IMeshVertex* getSoftPointVertexOfNode(INode* node)
{
    if (node == nullptr)
        return nullptr;
    // A node made as a soft point is its own soft point (nothing links it).
    ISoftPoint* point = dynamic_cast<ISoftPoint*>(node);
    if (point == nullptr)
        point = node->querySoftPoint();
    return point != nullptr ? point->queryMeshVertex() : nullptr;
}

bool isVirtualVertexOnEdge(IMeshVertex* vertex, IMeshEdge* edge)
{
    IMeshEdge* host = getHostEdgeOfVirtualVertex(vertex);
    if (host == nullptr || edge == nullptr) {
        return false;
    }
    if (edge == host) {
        return true;
    }
    // The parent must be the host itself, so a sub-edge whose parent is another piece does not
    // match.
    return edge->queryDisplayId() == host->queryDisplayId() && edge->isSubEdge() && edge->queryParentEdge() == host;
}

int countVirtualVertexEdges(IMeshVertex* vertex)
{
    return virtualVertexEdges(vertex, nullptr);
}

int getVirtualVertexEdges(IMeshVertex* vertex, IMeshEdge** out)
{
    return virtualVertexEdges(vertex, out);
}

int countVirtualVertexFaces(IMeshVertex* vertex)
{
    return virtualVertexFaces(vertex, nullptr);
}

int getVirtualVertexFaces(IMeshVertex* vertex, IMeshFace** out)
{
    return virtualVertexFaces(vertex, out);
}

// An exception becomes 0, which the caller cannot tell from a vertex without pieces.
int countSubEdgesAtVertex(IMeshVertex* vertex)
{
    try {
        return subEdgesAtVertex(vertex, nullptr);
    } catch (...) {
        return 0;
    }
}

// After a failure out may already hold some pieces, so only the entries covered by the answer
// count.
int collectSubEdgesAtVertex(IMeshFace* /*face*/, IMeshVertex* vertex, IMeshEdge** out)
{
    try {
        return subEdgesAtVertex(vertex, out);
    } catch (...) {
        return 0;
    }
}

int countSubEdgesAtVirtualVertex(IMeshVertex* vertex)
{
    try {
        return subEdgesAtVirtualVertex(vertex, nullptr);
    } catch (...) {
        return 0;
    }
}

int collectSubEdgesAtVirtualVertex(IMeshFace* /*face*/, IMeshVertex* vertex, IMeshEdge** out)
{
    try {
        return subEdgesAtVirtualVertex(vertex, out);
    } catch (...) {
        return 0;
    }
}

double getVirtualVertexEdgeParameter(IMeshVertex* vertex, IMeshEdge* edge)
{
    if (!isVirtualVertexOnEdge(vertex, edge)) {
        return -1.0;
    }
    // The test above has shown that the vertex is virtual and has a node, so neither needs another
    // null check.
    INode* node = vertex->queryNode();
    IMeshGeometry* geometry = node->queryGeometry();
    // A sub-edge of the host passes the first test but gets no parameter: the node's location is
    // read on the geometry it stands on, which is the host.
    if (dynamic_cast<IMeshEdge*>(geometry) != edge) {
        return -1.0;
    }
    double uv[2] = {-1.0, 0.0};
    if (!node->queryParametricLocation(geometry, uv)) {
        return -1.0;
    }
    return uv[0];
}

// Works on a local copy of the edge list, so replacing edge ends cannot disturb the loop. The host
// edge is in that list too, but it changes only if the vertex is one of its ends.
int detachVirtualVertexFromEdges(IMeshVertex* vertex)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr || vertex == nullptr || !vertex->isVirtual()) {
        return 0;
    }
    std::vector<IMeshEdge*> edges(static_cast<size_t>(countVirtualVertexEdges(vertex)), nullptr);
    const int n = getVirtualVertexEdges(vertex, edges.data());
    for (int i = 0; i < n; ++i) {
        IMeshEdge* edge = edges[static_cast<size_t>(i)];
        if (edge == nullptr) {
            continue;
        }
        if (edge->queryStartVertex() == vertex) {
            factory->replaceEdgeStartVertex(edge, nullptr);
        } else if (edge->queryEndVertex() == vertex) {
            factory->replaceEdgeEndVertex(edge, nullptr);
        }
    }
    return 0;
}
