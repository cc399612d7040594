#include "DecompositionMesher.h"

#include "qor_error.h"

int closeCornerPair(Mesh2DContext*, int*, const int*, const int*, double*, double*, double*, double*, double*,
                    double*, int*, const int*, const double*)
{
    QOR_NOT_YET_BUILT();
}
