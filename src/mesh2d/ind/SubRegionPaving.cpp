#include "SubRegionPaving.h"

#include "qor_error.h"

int paveSubRegionRows(Mesh2DContext*, int*, int**, double**, double**, double**, double**, double**, double**, int*)
{
    QOR_NOT_YET_BUILT();
}

int paveSubRegionLoop(Mesh2DContext*, int*, int**, double**, double**, double**, double**, double**, double**,
                      double, int*)
{
    QOR_NOT_YET_BUILT();
}
