#include "CSizeMap.h"

#include "qor_error.h"

CSizeMap::CSizeMap(MeshRequest2D* /*owner*/, SizeSampleSet* /*samples*/, const double* /*u*/, const double* /*v*/,
                   const double* /*values*/, double /*elementSize*/)
{
    QOR_NOT_YET_BUILT();
}

double CSizeMap::get2DGrading(double /*u*/, double /*v*/, double /*extra*/, double /*defaultSize*/)
{
    QOR_NOT_YET_BUILT();
}

void CSizeMap::writeFieldData(int /*format*/, const char* /*name*/, int /*dimension*/, int /*fieldType*/) {}
