#include "Mesh2DContext.h"

#include "qor_error.h"

int Mesh2DContext::meshFivePointRegion(const double*, const double*, const double*, const double*, const double*,
                                       const int*)
{
    QOR_NOT_YET_BUILT();
}

int Mesh2DContext::meshSixPointRegion(const double*, const double*, const double*, const double*, const double*,
                                      const int*)
{
    QOR_NOT_YET_BUILT();
}
