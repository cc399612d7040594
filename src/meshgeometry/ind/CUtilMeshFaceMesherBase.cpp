// Per-face steps that the surface-mesher base runs around a face's mesh.
#include "CUtilMeshFace.h"

#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qor_error.h"

// The face's triangles come loaded with the face, and the sampler's own
// passes prepare its boundary: nothing is left to do here before the sample
// mesh.
int CUtilMeshFace::prepareSampleStageFace(IMeshFace* /*face*/)
{
    return 0;
}

void CUtilMeshFace::releaseEdgeNodeMarks(IMeshFace* face)
{
    if (face == nullptr)
        return;
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    std::vector<INode*> nodes;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        nodes.clear();
        edge->queryOwnNodes(nodes);
        for (INode* node : nodes)
            if (node != nullptr && face->queryNodeMark(node) > 0)
                face->setNodeMark(node, 0);
    }
}

int CUtilMeshFace::checkMappedFallbackA(IMeshFace*)
{
    QOR_NOT_YET_BUILT();
}

int CUtilMeshFace::checkMappedFallbackB(IMeshFace*)
{
    QOR_NOT_YET_BUILT();
}
