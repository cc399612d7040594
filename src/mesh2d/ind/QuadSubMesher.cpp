#include "DecompositionMesher.h"
#include "Mesh2DContext.h"

#include "qor_error.h"

int qor_mgquam(Mesh2DContext*, int*, double*, double*, double*, double*, double*, double*, int*, uint8_t, int*)
{
    QOR_NOT_YET_BUILT();
}

int alignFourSidedRegion(uint8_t*, const int*, int*, double*, double*, double*, double*, double*, double*)
{
    QOR_NOT_YET_BUILT();
}

int Mesh2DContext::meshTaperedStrip(int*, int*, int*, const double*, const double*, const int*, int*, const double*)
{
    QOR_NOT_YET_BUILT();
}

int Mesh2DContext::hasQuadElement() const { QOR_NOT_YET_BUILT(); }
