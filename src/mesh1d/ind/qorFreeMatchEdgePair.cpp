// Meshing a free-match edge pair: mesh one edge, lock its element edges and
// copy its nodes onto the other.
#include "qorFreeMatchEdgePair.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "CElementEdge.h"
#include "CFemFactory.h"
#include "CUtilMeshEdge.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"

namespace {

// Report channel 1 stays open for the pair and is closed on every path.
struct ChannelOne {
    ChannelOne() { qorLogOpen(1); }
    ~ChannelOne() { qorLogClose(1); }
    ChannelOne(const ChannelOne&) = delete;
    ChannelOne& operator=(const ChannelOne&) = delete;
};

// Locks the element edge between each two consecutive corner nodes of the
// edge; on a quadratic edge each gets its mid-side node on the edge.  Nodes
// of the chain that are mid-nodes already are not corners.
void lockElementEdges(IMeshEdge* edge)
{
    std::vector<INode*, TYX::Memory::SMAlloc<INode*>> chain(
        static_cast<size_t>(std::max(edge->queryNumChainNodes(), 0)), nullptr);
    chain.resize(static_cast<size_t>(std::max(edge->getNodeChain(chain.data()), 0)));
    const bool quadratic = edge->queryElementOrder() == 2;
    IMeshGeometry* owner = dynamic_cast<IMeshGeometry*>(edge);
    CFemFactory* factory = CFemFactory::getInstance();
    INode* previous = nullptr;
    for (INode* node : chain) {
        if (node == nullptr || node->isMidnode() || node->isDropMidNode())
            continue;
        if (previous != nullptr) {
            if (IElementEdge* elementEdge = factory->createElementEdge(previous, node, nullptr)) {
                addLockedElementEdge(elementEdge);
                if (quadratic)
                    if (CElementEdge* concrete = dynamic_cast<CElementEdge*>(elementEdge))
                        concrete->createMidNode(owner, 0, true);
            }
        }
        previous = node;
    }
}

}  // namespace

int qorFreeMatchEdgePair::meshPair(bool sameSense)
{
    if (first == nullptr || partner == nullptr)
        return 0;
    if (first->isFrozen() || partner->isFrozen())
        return 0;
    const bool firstMeshed = first->isFrozenDataLoaded();
    const bool partnerMeshed = partner->isFrozenDataLoaded();
    if (firstMeshed && partnerMeshed)
        return 0;

    // A meshed edge is always the source: copying onto it would put a
    // second set of nodes on it.
    IMeshEdge* source = partner;
    IMeshEdge* target = first;
    double faceValue = 0.0;
    if (!partnerMeshed && (firstMeshed || !CUtilMeshEdge::getMinAdjacentFaceValue(partner, &faceValue))) {
        source = first;
        target = partner;
    }

    ChannelOne channel;
    char text[128];
    std::snprintf(text, sizeof text, "Processing Pair Free Match Edges YB-Id : %d, %d ", source->queryAppId(),
                  target->queryAppId());
    qorLogWrite(1, text);
    qorLogWrite(1, sameSense ? "- same sense/direction \n" : "- opposite sense/direction \n");

    int status = 3;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (qorCurveFreeMesher* mesher = tools != nullptr ? tools->get1DMesher(0) : nullptr) {
        qorMeshControlRecord record;
        if (source->queryMeshControl(&record))
            status = mesher->meshWithDensity(source, &record);
        else
            status = mesher->meshEdge(source);
    }

    // Locking and copying run whatever the meshing answered; the copy
    // reports its own failures.
    lockElementEdges(source);
    source->sortNodes();
    CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge(source, target, sameSense);
    return status;
}
