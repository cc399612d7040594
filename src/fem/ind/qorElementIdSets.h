// Sets of elements, element edges and nodes ordered by their ids, so that a
// pass over a set visits its members in the same order on every run.  Their
// storage comes from the library allocator (a failed allocation raises code
// 28).
#ifndef QOR_ELEMENT_ID_SETS_H
#define QOR_ELEMENT_ID_SETS_H

#include <set>

#include "IElement.h"
#include "IElementEdge.h"
#include "SM_alloc.h"
#include "qorNodeMap.h"

// Order by id; a null entry comes before every entity.
struct ElementByIdLess {
    bool operator()(const IElement* a, const IElement* b) const
    {
        if (a == nullptr || b == nullptr)
            return a == nullptr && b != nullptr;
        return a->queryId() < b->queryId();
    }
};

struct ElementEdgeByIdLess {
    bool operator()(const IElementEdge* a, const IElementEdge* b) const
    {
        if (a == nullptr || b == nullptr)
            return a == nullptr && b != nullptr;
        return a->queryId() < b->queryId();
    }
};

using ElementIdSet = std::set<IElement*, ElementByIdLess, TYX::Memory::SMAlloc<IElement*>>;
using ElementEdgeIdSet = std::set<IElementEdge*, ElementEdgeByIdLess, TYX::Memory::SMAlloc<IElementEdge*>>;
using NodeIdSet = std::set<INode*, NodeByIdLess, TYX::Memory::SMAlloc<INode*>>;

#endif
