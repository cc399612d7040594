#include "qorCurveMesherHelpers.h"

#include "CMeshEdge.h"
#include "IMeshVertex.h"

namespace qorCurveMesherHelpers {

namespace {

// The longest finite length among the edge and the edges at its ends.
double longestEdgeAtEnds(IMeshEdge* edge)
{
    double longest = edge->queryLength();
    if (!std::isfinite(longest) || longest < 0.0)
        longest = 0.0;
    std::vector<IMeshEdge*> around;
    for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()}) {
        const int n = vertex != nullptr ? vertex->queryNumEdges() : 0;
        if (n <= 0)
            continue;
        around.assign(static_cast<size_t>(n), nullptr);
        const int got = std::clamp(vertex->getEdges(around.data()), 0, n);
        for (int i = 0; i < got; ++i) {
            IMeshEdge* other = around[static_cast<size_t>(i)];
            if (other == nullptr || other == edge)
                continue;
            const double length = other->queryLength();
            if (std::isfinite(length) && length > longest)
                longest = length;
        }
    }
    return longest;
}

}  // namespace

double minArcLength(IMeshEdge* edge)
{
    double size = edge->queryElementSize();
    if (!(size > 0.0) || !std::isfinite(size)) {
        // The faces' mean size stands for no size when the host gave none
        // (it then reads 1): the edge and its neighbours tell the model's
        // unit, the finer of the two counts.
        double faceSize = 0.0;
        edge->queryMeanFaceSize(&faceSize);
        const double around = longestEdgeAtEnds(edge);
        size = faceSize > 0.0 && std::isfinite(faceSize) ? faceSize : around;
        if (around > 0.0 && around < size)
            size = around;
    }
    return size > 0.0 && size < 1.0 ? kMinArcLength * size : kMinArcLength;
}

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
