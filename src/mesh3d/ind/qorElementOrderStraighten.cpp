// Straightening of second-order elements that fail the Jacobian check, and
// the mid-node report of an element-order object.
#include "qorElementOrder.h"

#include "qor_error.h"

void qorElementOrder::fixInvalidElementsByStraightening(int, IElement**, bool)
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::straightenInvalidElement(IElement*, int, INode**, bool)
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::straightenMidNodesStepwise(int, double*, INode**, int, int, bool)
{
    QOR_NOT_YET_BUILT();
}

bool qorElementOrder::markFacesForMidNodeRemeshing(int, int, INode**)
{
    QOR_NOT_YET_BUILT();
}

void qorElementOrder::printMidNodeReport()
{
    QOR_NOT_YET_BUILT();
}
