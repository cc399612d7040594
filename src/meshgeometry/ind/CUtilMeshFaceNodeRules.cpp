// The face rules that the node location and movability tests of the
// element-edge utilities ask.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"

namespace {

// Decides whether a node may move on a face, and whether the surroundings of a face exempt it from
// that rule. mayNodeMoveOnFace reduces the face to one kind number, looks it up in the caller's
// codes and measures the distance to the nearest neighbour only when it is listed.
// isFaceRuleExempt looks at the other faces around an edge or a vertex. Neither calls the other,
// so a caller that needs both answers has to combine them.
constexpr double kSmallLength = 1.1920928955078125e-7;  // 2^-23

std::vector<IMeshEdge*> edgesOfVertex(IMeshVertex* vertex)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(vertex->queryNumEdges()));
    edges.resize(static_cast<size_t>(vertex->getEdges(edges.data())));
    return edges;
}

bool hostKindOf(IMeshFace* face, int* kind)
{
    *kind = 0;
    return face->queryHostShape(kind);
}

}  // namespace

// An edge takes precedence over a vertex; with neither, there is nothing to look at and the answer
// is false.
bool CUtilMeshFace::isFaceRuleExempt(IMeshFace* face, IMeshEdge* edge, IMeshVertex* vertex)
{
    if (!face)
        return false;
    std::vector<IMeshFace*> around;
    if (edge) {
        around = getFacesOfEdge(edge);
    } else if (vertex) {
        // Two edges of the vertex can share a face, so each face is kept once.
        for (IMeshEdge* e : edgesOfVertex(vertex))
            for (IMeshFace* f : getFacesOfEdge(e))
                if (std::find(around.begin(), around.end(), f) == around.end())
                    around.push_back(f);
    }
    for (IMeshFace* f : around) {
        if (!f || f == face)
            continue;
        if (f->isFillet())
            return true;
        int kind = 0;
        hostKindOf(f, &kind);
        if (kind == 3 || kind == 8 || kind == 12 || kind == 13 || kind == 14)
            return true;
    }
    return false;
}

// True means free to move, which is also the answer for missing arguments or an empty code list.
bool CUtilMeshFace::mayNodeMoveOnFace(IMeshFace* face, INode* node, int count, const int* codes)
{
    if (!face || !node || count <= 0 || !codes)
        return true;
    int kind = 0;
    // The first match wins: a fillet counts as 8 even if it is a bead too.
    if (face->isFillet())
        kind = 8;
    else if (face->isBead())
        kind = 12;
    else
        hostKindOf(face, &kind);
    if (std::find(codes, codes + count, kind) == codes + count)
        return true;
    // A node whose nearest neighbour is only a little closer than the face
    // size may still move.
    const double size = face->queryTargetSize();
    if (size > kSmallLength) {
        double p[3] = {0.0, 0.0, 0.0};
        node->queryCoordinates(p);
        // A negative value means that no neighbour has been measured yet.
        double nearest = -1.0;
        std::vector<INode*> neighbours(static_cast<size_t>(node->queryNumElementEdges()));
        neighbours.resize(static_cast<size_t>(node->queryAdjacentNodes(neighbours.data())));
        for (INode* other : neighbours) {
            if (!other)
                continue;
            double q[3] = {0.0, 0.0, 0.0};
            other->queryCoordinates(q);
            const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                       (p[2] - q[2]) * (p[2] - q[2]));
            if (nearest < 0.0 || d < nearest)
                nearest = d;
        }
        // With size 10, a nearest distance of 9 (0.9) lets the node move, while 8 (0.8) or 10
        // holds it.
        if (nearest >= 0.0 && nearest < size && nearest / size > 0.85)
            return true;
    }
    return false;
}

bool CUtilMeshFace::isNodeMovableOnFace(IMeshFace*, INode*, int, const int*) { QOR_NOT_YET_BUILT(); }
