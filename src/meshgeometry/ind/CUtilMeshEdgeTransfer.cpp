// Moving an existing one-dimensional mesh from one edge onto another.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "CElementEdge.h"
#include "CFemFactory.h"
#include "CUtilMeshEdge.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

using NodeArray = std::vector<INode*, TYX::Memory::SMAlloc<INode*>>;
using ValueArray = std::vector<double, TYX::Memory::SMAlloc<double>>;

// Sets the size when the node has none, otherwise only lowers it.
void offerSize(INode* node, double size)
{
    if (node == nullptr || !(size > 0.0))
        return;
    const double current = node->queryFirstSize();
    if (current <= 0.0 || size < current)
        node->setFirstSize(size);
}

// The edge's node chain, vertex nodes included.
void readChain(IMeshEdge* edge, NodeArray& out)
{
    out.assign(static_cast<size_t>(std::max(edge->queryNumChainNodes(), 0)), nullptr);
    out.resize(static_cast<size_t>(std::max(edge->getNodeChain(out.data()), 0)));
}

// A vertex without a node gets one, at edge parameter t with the size.
void seedVertexNode(IMeshVertex* vertex, double t, double size)
{
    if (vertex == nullptr || vertex->queryNode() != nullptr)
        return;
    if (INode* node = vertex->createNode(nullptr)) {
        node->setThirdSize(t);
        offerSize(node, size);
    }
}

}  // namespace

int CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge(IMeshEdge* source, IMeshEdge* target, bool sameDirection)
{
    try {
        if (source == nullptr || target == nullptr || !source->isFrozenDataLoaded())
            throw std::logic_error(" CUtilMeshEdge::DuplicateNodesOnFreeMatchedEdge - The from source is not meshed");

        NodeArray nodes;
        readChain(source, nodes);
        const size_t n = nodes.size();
        ValueArray parameters(n, 0.0);
        ValueArray sizes(n, 0.0);
        for (size_t i = 0; i < n; ++i) {
            parameters[i] = nodes[i] ? nodes[i]->queryThirdSize() : 0.0;
            sizes[i] = nodes[i] ? nodes[i]->queryFirstSize() : 0.0;
        }

        // Vertex nodes that exist already keep their parameter and size.
        if (n > 0) {
            const double first = sizes[0];
            const double last = sizes[n - 1];
            seedVertexNode(target->queryStartVertex(), 0.0, sameDirection ? first : last);
            seedVertexNode(target->queryEndVertex(), 1.0, sameDirection ? last : first);
        }

        // Interior nodes at the source's places, in source order.
        for (size_t i = 1; i + 1 < n; ++i) {
            if (nodes[i] == nullptr)
                continue;
            double xyz[3] = {0.0, 0.0, 0.0};
            nodes[i]->queryCoordinates(xyz);
            INode* copy = target->createNodeOnEdge(xyz);
            if (copy == nullptr)
                continue;
            copy->setThirdSize(sameDirection ? parameters[i] : 1.0 - parameters[i]);
            offerSize(copy, sizes[i]);
        }

        // Element edges over the target's chain, locked; a quadratic target
        // has a mid-node between each pair of corners.
        const int order = target->queryElementOrder() == 2 ? 2 : 1;
        const size_t step = static_cast<size_t>(order);
        target->sortNodes();
        NodeArray chain;
        readChain(target, chain);
        CFemFactory* factory = CFemFactory::getInstance();
        for (size_t i = 0; i + step < chain.size(); i += step) {
            IElementEdge* edge = factory->createElementEdge(chain[i], chain[i + step], nullptr);
            if (edge == nullptr)
                continue;
            addLockedElementEdge(edge);
            if (order == 2)
                edge->setMidNode(chain[i + 1]);
        }

        target->sortNodes();
        target->setFrozenDataLoaded(true);
        return 0;
    } catch (const std::logic_error& e) {
        qorLogPrintf("%s\n", e.what());
        return 1;
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return static_cast<int>(code);
    }
}
