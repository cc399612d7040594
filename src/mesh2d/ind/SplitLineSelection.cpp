#include "DecompositionMesher.h"

#include "qor_error.h"

int qor_split(Mesh2DContext*, int*, double*, double*, double*, double*, double*, double*, int*, int*)
{
    QOR_NOT_YET_BUILT();
}
