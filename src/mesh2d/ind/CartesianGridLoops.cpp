#include "C2DCartesianMeshGen.h"

#include "qor_error.h"

int C2DCartesianMeshGen::pruneCells(int, int, const LoopRecord2D*, std::vector<MeshNode2D>&,
                                    std::vector<MeshElement2D>&, double)
{
    QOR_NOT_YET_BUILT();
}

int C2DCartesianMeshGen::chamferCorners(int, const LoopRecord2D*, std::vector<MeshNode2D>&,
                                        std::vector<MeshElement2D>&)
{
    QOR_NOT_YET_BUILT();
}

int C2DCartesianMeshGen::traceBoundaryLoops(const std::vector<MeshNode2D>&, EdgeMultimap&, int*, LoopRecord2D*)
{
    QOR_NOT_YET_BUILT();
}
