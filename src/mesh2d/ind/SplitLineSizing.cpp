#include "SplitLineSizing.h"

#include "qor_error.h"

int fitSplitSizeField(SizeCallback, int, const double*, const double*, const double*, const double*, int, int, int,
                      int*, double*)
{
    QOR_NOT_YET_BUILT();
}

int countSplitPointsGuarded(Mesh2DContext*, double, double, double, double, double, int, const double*, int*, double*,
                            int*)
{
    QOR_NOT_YET_BUILT();
}
