// Mid-side node generation is not part of this build yet: its passes fail
// with code 3.
#include "qorElementOrder.h"

#include "qor_error.h"

qorElementOrder::qorElementOrder() = default;

qorElementOrder::~qorElementOrder() = default;

int qorElementOrder::modifyEdgeElementOrder(int, IMeshEdge**)
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::modifyElementOrder(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

void qorElementOrder::printMidNodeReport()
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::CreateSolidElementsBRep(const std::vector<IElement*>&)
{
    QOR_NOT_YET_BUILT();
}
