// The C entry points of the installed container library.
#include <new>

#include "PolyContainerEigen.h"
#include "qor/qor_polycontainer.h"

QOR_PolyContainerAccess* qorCreatePolyContainerAccess(void)
{
    return new (std::nothrow) TYX::PolyContainer::EigenPolyContainerAccess();
}

void qorDeletePolyContainerAccess(QOR_PolyContainerAccess* access)
{
    delete static_cast<TYX::PolyContainer::EigenPolyContainerAccess*>(access);
}
