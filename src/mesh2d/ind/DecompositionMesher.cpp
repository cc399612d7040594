#include "DecompositionMesher.h"

#include "qor_error.h"

int qor_mg4(Mesh2DContext*, int*, double*, double*, double*, double*, double*, double*, int*, int*)
{
    QOR_NOT_YET_BUILT();
}

int paveRegionPrePass(Mesh2DContext*, int*, double*, double*, double*, double*, double*, double*, int*, int*)
{
    QOR_NOT_YET_BUILT();
}
