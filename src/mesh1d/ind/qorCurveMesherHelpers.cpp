#include "qorCurveMesherHelpers.h"

#include "CMeshEdge.h"

namespace qorCurveMesherHelpers {

void NodeRollback::undo() noexcept
{
    try {
        IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(m_pOwner);
        if (geometry == nullptr)
            return;
        // A mesh edge releases them in one pass over its list.
        if (CMeshEdge* edge = dynamic_cast<CMeshEdge*>(m_pOwner)) {
            edge->releaseNodesNotIn(m_zBefore);
            return;
        }
        std::vector<INode*> now;
        m_pOwner->queryOwnNodes(now);
        // Newest (last) first: each leaves the owner's list from its end.
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            INode* node = *it;
            if (node == nullptr || std::binary_search(m_zBefore.begin(), m_zBefore.end(), node))
                continue;
            if (node->queryGeometry() != geometry || node->queryNumElementEdges() > 0 ||
                node->queryNumElements() > 0)
                continue;
            if (node->release() == 0)
                delete node;
        }
    } catch (...) {
    }
}

}  // namespace qorCurveMesherHelpers
