// Splitting the elements of an element edge at a node.
#include "CUtilElementEdge.h"

#include "qor_error.h"

int CUtilElementEdge::splitElementsAtMidNode(IElementEdge* /*edge*/, INode* /*midNode*/, bool /*separateOwners*/,
                                             bool /*creation*/)
{
    QOR_NOT_YET_BUILT();
}
