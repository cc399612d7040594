#include "CUtilMeshEdge.h"

#include <vector>

#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorReportChannels.h"
#include "qorVertexHelpers.h"

// A tiny edge marked for collapse has short status 1.
bool CUtilMeshEdge::isShort(const IMeshEdge* edge)
{
    return edge != nullptr && edge->queryShortEdgeStatus() == 1;
}

namespace {

// Whether the start node is kept when the tiny edge collapses (else the
// end node): frozen nodes stay, then nodes at seam edges, then the nodes
// that already carry elements.
bool keepsStartNode(IMeshVertex* v0, IMeshVertex* v1, INode* n0, INode* n1)
{
    if (v0->isFrozen())
        return true;
    if (v1->isFrozen())
        return false;
    if (v0->hasNodeCopySlaveEdge())
        return true;
    if (v1->hasNodeCopySlaveEdge())
        return false;
    const int a = n0->queryNumElements();
    const int b = n1->queryNumElements();
    if (a < 1) {
        if (b >= 1)
            return false;
        if (v0->hasNonCollapsibleEdge())
            return true;
        if (v1->hasNonCollapsibleEdge())
            return false;
        return v0->isMarked() ||
               (!v1->isMarked() && (hasSeveralShortEdgesAtVertex(v0) || !hasSeveralShortEdgesAtVertex(v1)));
    }
    if (b < 1)
        return true;
    return a >= b;
}

}  // namespace

int CUtilMeshEdge::collapseTinyEdge(IMeshEdge* edge)
{
    if (edge == nullptr)
        return 1;
    IMeshVertex* v0 = edge->queryStartVertex();
    IMeshVertex* v1 = edge->queryEndVertex();
    INode* n0 = v0 ? v0->queryNode() : nullptr;
    INode* n1 = v1 ? v1->queryNode() : nullptr;
    if (n0 == nullptr || n1 == nullptr)
        return 1;

    const int tag = edge->queryId();
    const int hostId = edge->queryAppId();
    if (v0->isFrozen() && v1->isFrozen()) {
        qorLogPrintf(" \t .... tiny edge Tag %d YB-Id %d cannot be honored both vertices have frozen nodes \n", tag,
                     hostId);
        return 1;
    }
    if (v0->hasNonCollapsibleEdge() && v1->hasNonCollapsibleEdge()) {
        qorLogPrintf(" \t .... tiny edge Tag %d YB-Id %d cannot be honored both vertices attached to noncollapsible "
                     "edges \n",
                     tag, hostId);
        return 1;
    }
    if (v0->hasNodeCopySlaveEdge() && v1->hasNodeCopySlaveEdge()) {
        qorLogPrintf(" \t .... tiny edge Tag %d YB-Id %d cannot be honored both vertices attached to a seam edge \n",
                     tag, hostId);
        return 1;
    }

    edge->setShortEdgeStatus(1);
    // A closed edge, or vertices already on one node: nothing to merge.
    if (n0 == n1)
        return 0;
    const bool keepStart = keepsStartNode(v0, v1, n0, n1);
    INode* kept = keepStart ? n0 : n1;
    INode* dropped = keepStart ? n1 : n0;
    // The dropped node's partner link names the kept node: the edge's node
    // chain then holds the kept node once, and undoing the collapse cuts
    // that link again.
    dropped->setMasterScarNode(kept);
    const int count = dropped->queryNumElements();
    if (count > 0) {
        qorLogPrintf(" \t .... Replacing Node %d With %d nElm to update node connectivity = %d \n",
                     dropped->queryLabel(), kept->queryLabel(), count);
        const std::vector<IElement*> elements = dropped->queryElementVector();
        for (IElement* element : elements)
            if (element)
                element->replaceNode(dropped, kept);
    }
    return 0;
}
