#include "DecompositionMesher.h"

#include "qor_error.h"

int qor_mgtria(Mesh2DContext*, int*, double*, double*, double*, double*, double*, double*, int*, int*)
{
    QOR_NOT_YET_BUILT();
}
