#include "CartesianGridCore.h"

#include "qor_error.h"

int cartesianGridCore(MeshRequest2D*, int*, int, int*, const int*, const double*, const double*, const double*, int,
                      int, int*, double*, double*, double*, Mesh2DContext*)
{
    QOR_NOT_YET_BUILT();
}

void rotatePoints2D(int, const double*, const double*, const double[4], double*, double*)
{
    QOR_NOT_YET_BUILT();
}

int layCartesianGrid(double, int, const double*, const double*, std::vector<MeshElement2D>&, std::vector<MeshNode2D>&)
{
    QOR_NOT_YET_BUILT();
}

int storeGridInContext(int*, Mesh2DContext*, std::vector<MeshNode2D>&, std::vector<MeshElement2D>&)
{
    QOR_NOT_YET_BUILT();
}

int collectGridBoundaryEdges(const std::vector<MeshNode2D>&, const std::vector<MeshElement2D>&, EdgeMultimap&)
{
    QOR_NOT_YET_BUILT();
}

int clearFreeMapContext(FreeMapContext* fmc)
{
    return freeMapClearContexts(fmc, 1);
}
