#include "qorSkewDistortion.h"

#include "qor_error.h"

int relaxFailingElement(const ElementRecord&, SmoothNodeMap&, SmoothElementMap&, double, double, double,
                        const ReferenceNormalTable&, bool, bool)
{
    QOR_NOT_YET_BUILT();
}
int markFoldingCorners(const double (*)[3], nodesmooth* const*, const ElementRecord&, const SmoothNodeMap&,
                       const SmoothElementMap&, int*, const ReferenceNormalTable&)
{
    QOR_NOT_YET_BUILT();
}
