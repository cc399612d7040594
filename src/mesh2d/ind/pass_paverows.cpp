#include "pass_paverows.h"

#include "qor_error.h"

int paveLoopRows(Mesh2DContext*, CPassLoopPaverObj*, int*, int*, double*, double*, double*, int*, int)
{
    QOR_NOT_YET_BUILT();
}

int paveLoopRowStep(Mesh2DContext*, CPassLoopPaverObj*, int*, std::vector<MeshElement2D>&, std::vector<MeshNode2D>&,
                    CPassContourloop*, int*)
{
    QOR_NOT_YET_BUILT();
}

int paveQuadRow(Mesh2DContext*, CPassLoopPaverObj*, int*, std::vector<MeshElement2D>&, std::vector<MeshNode2D>&,
                CPassContourloop*)
{
    QOR_NOT_YET_BUILT();
}

int returnLoopFront(CPassLoopPaverObj*, const PaveLoopCopy&, const PaveFrontOutput&, std::vector<MeshElement2D>&,
                    std::vector<MeshNode2D>&, NodeMap2D&, CPassContourloop&)
{
    QOR_NOT_YET_BUILT();
}

void registerFrontNodes(CPassLoopPaverObj*, int, PaveRowBand*, std::vector<MeshNode2D>&) { QOR_NOT_YET_BUILT(); }

void triangulateFrontCorners(Mesh2DContext*, CPassLoopPaverObj*) { QOR_NOT_YET_BUILT(); }
