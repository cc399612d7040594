// Node arrays of the edge utilities: the edge's node chain read into a
// system-allocator array, and offering a size to a node.
#ifndef QOR_EDGE_NODE_ARRAYS_H
#define QOR_EDGE_NODE_ARRAYS_H

#include <algorithm>
#include <vector>

#include "IMeshEdge.h"
#include "INode.h"
#include "SM_alloc.h"

namespace qoredge {

using NodeArray = std::vector<INode*, TYX::Memory::SMAlloc<INode*>>;
using ValueArray = std::vector<double, TYX::Memory::SMAlloc<double>>;

// The edge's node chain, vertex nodes included, in edge order.
inline void readChain(IMeshEdge* edge, NodeArray& out)
{
    out.assign(static_cast<size_t>(std::max(edge->queryNumChainNodes(), 0)), nullptr);
    if (!out.empty())
        out.resize(static_cast<size_t>(std::max(edge->getNodeChain(out.data()), 0)));
}

// Sets the size when the node has none, otherwise only lowers it.
inline void offerSize(INode* node, double size)
{
    if (node == nullptr || !(size > 0.0))
        return;
    const double current = node->queryFirstSize();
    if (current <= 0.0 || size < current)
        node->setFirstSize(size);
}

}  // namespace qoredge

#endif
