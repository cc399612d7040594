// Per-face steps that the surface-mesher base runs around a face's mesh.
#include "CUtilMeshFace.h"

#include <cmath>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorFaceEntityLists.h"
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

// The mapped fallback meshes the face again with its added edges (ridge
// curves) inside: each must be there with a mesh of its own.  A face without
// added edges has nothing to check.
int CUtilMeshFace::checkMappedFallbackA(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    for (IMeshEdge* edge : qorFaceLists::ridgeCurves(face))
        if (edge == nullptr || edge->queryNumNodes() < 2)
            return 1;
    return 0;
}

// Every node of the added edges must have its place on the face: the
// generator takes them as constraints in the face's parameter plane.
int CUtilMeshFace::checkMappedFallbackB(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    std::vector<INode*> nodes;
    for (IMeshEdge* edge : qorFaceLists::ridgeCurves(face)) {
        if (edge == nullptr)
            return 1;
        nodes.clear();
        edge->queryOwnNodes(nodes);
        for (INode* node : nodes) {
            double uv[2] = {0.0, 0.0};
            if (node == nullptr || geometry == nullptr || !node->queryParametricLocation(geometry, uv) || !std::isfinite(uv[0]) ||
                !std::isfinite(uv[1]))
                return 1;
        }
    }
    return 0;
}
