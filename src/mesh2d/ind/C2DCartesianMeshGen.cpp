#include "C2DCartesianMeshGen.h"

#include "qor_error.h"

int C2DCartesianMeshGen::Generate()
{
    QOR_NOT_YET_BUILT();
}
