#include "DecompositionMesher.h"

#include "qor_error.h"

int evaluateSplitTargets(Mesh2DContext*, const int*, const int*, const double*, const double*, const double*,
                         const double*, const double*, const double*, const int*, const int*, SplitChoice*,
                         const double*, const int*, const double*, const double*, const double*, const int*, int*)
{
    QOR_NOT_YET_BUILT();
}
