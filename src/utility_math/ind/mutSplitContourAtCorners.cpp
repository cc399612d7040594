#include "mutVisibilitySplitContour.h"

#include "qor_error.h"

int mutSplitContourAtCorners(Mesh2DContext*, int, const int*, const double*, const double*, const double*,
                             const double*, int*, int*)
{
    QOR_NOT_YET_BUILT();
}
