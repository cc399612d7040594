// Seam and scar edges of a face: master/slave queries and seam refinement.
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

std::vector<IMeshEdge*> edgesOfVertex(IMeshVertex* vertex)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(vertex->queryNumEdges()));
    edges.resize(static_cast<size_t>(vertex->getEdges(edges.data())));
    return edges;
}

}  // namespace

bool CUtilMeshFace::isFaceOnNodeSeam(IMeshFace* face, INode* node)
{
    if (!node)
        return true;
    if (!node->queryMasterScarNode() && !node->querySlaveScarNode())
        return true;
    IMeshGeometry* geometry = node->queryGeometry();
    if (auto* edge = dynamic_cast<IMeshEdge*>(geometry))
        return edge->hasSlaveEdge();
    if (auto* vertex = dynamic_cast<IMeshVertex*>(geometry)) {
        // The seam edges at the vertex are those carrying a slave edge.
        for (IMeshEdge* e : edgesOfVertex(vertex)) {
            if (!e || !e->hasSlaveEdge())
                continue;
            for (IMeshFace* f : getFacesOfEdge(e))
                if (f == face)
                    return true;
        }
    }
    return false;
}

bool CUtilMeshFace::isScarNodeOnFace(IMeshFace*, INode*) { QOR_NOT_YET_BUILT(); }
