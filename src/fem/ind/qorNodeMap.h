// Nodes ordered by their id, and node-to-node maps in that order (source
// node to target node when one mesh is copied onto another).
#ifndef QOR_NODE_MAP_H
#define QOR_NODE_MAP_H

#include <map>

#include "INode.h"

// Orders nodes by id; a null node comes before every node.
struct NodeByIdLess {
    bool operator()(const INode* a, const INode* b) const
    {
        if (a == nullptr || b == nullptr)
            return a == nullptr && b != nullptr;
        return a->queryId() < b->queryId();
    }
};

using NodeToNodeMap = std::map<INode*, INode*, NodeByIdLess>;

#endif
