/*
 * Copies the nodes of a mapped hole's loop into a contour as ids and face coordinates, leaving out
 * those that cannot be located.
 */
#include "qorMappedHoleContour.h"

#include <vector>

#include "CPassContourloop.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "qorLoopTraversal.h"
#include "qorNodeLocation.h"

int buildMappedHoleContourLoop(IMeshFace* face, IMeshLoop* loop, CPassContourloop* contour)
{
    if (loop == nullptr || contour == nullptr)
        return 1;
    if (loop->queryNumEdges() <= 0)
        throw 1;
    // This return comes before the contour is touched, so its old contents remain.
    if (!loop->hasEdgeWithHostIntervals())
        return 0;
    const int n = countLoopNodes(loop, false);
    // Cleared first, so a loop without nodes leaves an empty contour.
    contour->m_nNodes = 0;
    contour->resize(n > 0 ? n : 0);
    if (n <= 0)
        return 0;
    std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
    const int got = getLoopNodesFiltered(loop, nodes.data());
    int length = 0;
    for (int i = 0; i < got && i < n; ++i) {
        INode* node = nodes[static_cast<size_t>(i)];
        double uv[2] = {0.0, 0.0};
        // A node that cannot be placed on the face would pull the contour
        // anywhere: it is left out.
        if (node == nullptr || !get2dLocation(node, face, uv))
            continue;
        // The index advances only for nodes that are kept, so the arrays have no gaps.
        const auto k = static_cast<size_t>(length++);
        contour->m_NodeIds[k] = node->queryId();
        contour->m_U[k] = uv[0];
        contour->m_V[k] = uv[1];
        contour->m_W[k] = 0.0;
    }
    contour->m_nNodes = length;
    return 0;
}
