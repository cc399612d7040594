#include "qorLengthFixers.h"
#include "qor_error.h"

int nodeSliderFixMel(qorVectorTable& /*newPositions*/, const ElementIdSet& /*elements*/, int /*criterion*/)
{
    QOR_NOT_YET_BUILT();
}

bool checkSliderTrialPosition(int /*node*/, int /*partner*/, double /*mel*/, double /*maxel*/,
                              const qorIdSet& /*nodeElements*/, const qorIdSet& /*neighbours*/,
                              const qorElementNodeTable& /*elementNodes*/, const qorCoordinateTable& /*trial*/,
                              int /*criterion*/)
{
    QOR_NOT_YET_BUILT();
}
