// Plumping a set of non-manifold element edges at their mid-points.
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "IElementEdge.h"
#include "qor3dMeshPostProcess.h"

int qor3dMeshPostProcess::plumpNonManifoldEdges(const ElementEdgeIdSet& edges, std::vector<int>& removedIds)
{
    // A plumping deletes element edges: each edge is found again by its id
    // before it is plumped.
    std::vector<int> ids;
    ids.reserve(edges.size());
    for (IElementEdge* edge : edges)
        if (edge)
            ids.push_back(edge->queryId());
    CFeWorkSpace* database = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    int result = 0;
    for (int id : ids) {
        IElementEdge* edge = database ? database->findElementEdge(id) : nullptr;
        if (!edge || CUtilElementEdge::plumpNonManifoldEdgeAtMidPoint(edge, removedIds, true).empty())
            result = 1;
    }
    return result;
}
