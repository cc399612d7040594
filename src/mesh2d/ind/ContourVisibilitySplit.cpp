#include "Mesh2DContext.h"

#include "qor_error.h"

bool Mesh2DContext::hasNearbySplitEnd(int, const int*, int, const double*, const double*, int, const int*) const
{
    QOR_NOT_YET_BUILT();
}

int Mesh2DContext::mutSplitContourBasedOnVisibility(int*, double*, double*, double*, double*, double*, double*, int*,
                                                    int, int*, int*, int*)
{
    QOR_NOT_YET_BUILT();
}
