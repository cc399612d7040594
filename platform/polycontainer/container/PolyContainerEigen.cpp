#include "PolyContainerEigen.h"

#include "qor_error.h"

namespace TYX::PolyContainer {

IAbsPolyContainer* EigenPolyContainerAccess::createContainer(int, int, int, const int*, const int*, const double*,
                                                             int)
{
    QOR_NOT_YET_BUILT();
}

void* EigenPolyContainerAccess::getFaceHandle(IAbsPolyContainer*, int, int)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace TYX::PolyContainer
