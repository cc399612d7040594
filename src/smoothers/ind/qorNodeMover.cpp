#include "qorLengthFixers.h"
#include "qor_error.h"

int nodeMoverFixMel(qorVectorTable& /*newPositions*/, const ElementIdSet& /*elements*/, int /*criterion*/)
{
    QOR_NOT_YET_BUILT();
}

bool checkMoverTrialPosition(int /*node*/, double /*mel*/, const qorIdSet& /*neighbours*/,
                             const qorCoordinateTable& /*trial*/)
{
    QOR_NOT_YET_BUILT();
}
