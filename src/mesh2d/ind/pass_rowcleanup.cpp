#include "pass_rowcleanup.h"

#include "qor_error.h"

int untangleNewFront(Mesh2DContext*, CPassLoopPaverObj*, CPassContourloop*, int, int, std::vector<MeshElement2D>&,
                     std::vector<MeshNode2D>&, NodeMap2D*, double)
{
    QOR_NOT_YET_BUILT();
}

int checkAndUntangleFront(Mesh2DContext*, CPassLoopPaverObj*, CPassContourloop*, int, std::vector<MeshElement2D>&,
                          std::vector<MeshNode2D>&, double)
{
    QOR_NOT_YET_BUILT();
}

int cleanJoinerRow(Mesh2DContext*, CPassLoopPaverObj*, CPassContourloop*, std::vector<MeshElement2D>&,
                   std::vector<MeshNode2D>&, NodeMap2D*)
{
    QOR_NOT_YET_BUILT();
}

int dropElementsNearLoops(CPassLoopPaverObj*, int, int, std::vector<MeshElement2D>&, const std::vector<RowElementBox>&,
                          const NodeMap2D&, NodeMap2D&, NodeMap2D&, double, int*, std::vector<int32_t>&)
{
    QOR_NOT_YET_BUILT();
}

int dropOverlappingElements(std::vector<MeshElement2D>&, const std::vector<RowElementBox>&, const NodeMap2D&,
                            NodeMap2D&, NodeMap2D&, int*, std::vector<int32_t>&)
{
    QOR_NOT_YET_BUILT();
}

int removeListedElements(std::vector<MeshElement2D>&, NodeMap2D&, int, const int32_t*) { QOR_NOT_YET_BUILT(); }

int collectFrontNodesOfElements(const std::vector<MeshElement2D>&, const NodeMap2D&, NodeMap2D&)
{
    QOR_NOT_YET_BUILT();
}

int rebuildFrontFromElements(Mesh2DContext*, CPassLoopPaverObj*, CPassContourloop*, const std::vector<MeshElement2D>&,
                             const std::vector<MeshNode2D>&, const NodeMap2D&)
{
    QOR_NOT_YET_BUILT();
}

bool elementsOverlap2D(const MeshElement2D&, const MeshElement2D&, const NodeMap2D&, double) { QOR_NOT_YET_BUILT(); }

bool elementNearSegment2D(const MeshElement2D&, const int32_t[2], const double[4], const NodeMap2D&, int, double)
{
    QOR_NOT_YET_BUILT();
}

void removeCutCornerNodes(int, const int32_t*, const int32_t*, CPassLoopPaverObj*) { QOR_NOT_YET_BUILT(); }
