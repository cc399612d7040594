/*
 * Walks from faces to edges to node chains, looks each node up in the workspace, and sorts and
 * thins the matches once all faces are done.
 */
#include "qorNodeVertices.h"

#include <algorithm>

#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"

std::vector<IMeshVertex*> queryNodeVerticesOfFacesById(int faceCount, IMeshFace* const* faces)
{
    std::vector<IMeshVertex*> out;
    if (faceCount <= 0 || faces == nullptr || !CFeWorkSpace::hasInstance())
        return out;
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    std::vector<IMeshEdge*> edges;
    std::vector<INode*> nodes;
    for (int f = 0; f < faceCount; ++f) {
        IMeshFace* face = faces[f];
        if (face == nullptr)
            continue;
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            edge->queryNodeChain(nodes);
            // Node 12 is looked up as -12, and a node with no vertex under that id adds nothing.
            for (INode* node : nodes)
                if (node != nullptr)
                    if (IMeshVertex* vertex = database->findMeshVertex(-node->queryId()))
                        out.push_back(vertex);
        }
    }
    // std::unique drops only adjacent repeats, so the sort must come first; a node shared by two
    // edges gives its vertex twice.
    std::sort(out.begin(), out.end(),
              [](IMeshVertex* a, IMeshVertex* b) { return a->queryId() < b->queryId(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
