// While a face releases its whole mesh, the nodes leaving its node list are
// gathered and taken out in one pass at the end, in the order the rest
// keeps: searching the list once per leaving node made the release
// quadratic in the face's nodes.
#pragma once

#include <vector>

#include "IElement.h"

class AMeshSurface;
class INode;

class LeavingNodeBatch {
public:
    LeavingNodeBatch(AMeshSurface* face, NodeList& list);
    ~LeavingNodeBatch();
    LeavingNodeBatch(const LeavingNodeBatch&) = delete;
    LeavingNodeBatch& operator=(const LeavingNodeBatch&) = delete;

    // Whether a batch of this face took the node (its list is then left as
    // it is until the batch ends).
    static bool take(AMeshSurface* face, INode* node);

private:
    AMeshSurface* m_pzFace;
    NodeList& m_zList;
    std::vector<INode*> m_zLeaving;
    LeavingNodeBatch* m_pzOuter;
};
