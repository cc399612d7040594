// The edge and face passes of the element-order object.
#include "qorElementOrder.h"

#include "qor_error.h"

int qorElementOrder::modifyEdgeElementOrder(int, IMeshEdge**)
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::modifyElementOrder(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::InsertFrozenElementEdgesDroppedMidnodes(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

void qorElementOrder::repairBoundaryMidNodeParameters(IMeshFace*, const std::vector<IElement*>&)
{
    QOR_NOT_YET_BUILT();
}
