// Curved second-order meshes over the mesh optimiser.
#include "qorElementOrder.h"

#include "qor_error.h"

void CurveSurfaceMeshGlobal(std::unordered_set<int32_t>&, IMeshFace*, std::vector<IElement*>&, int)
{
    QOR_NOT_YET_BUILT();
}

void CurveSurfaceMeshLocalPatch(std::unordered_set<int32_t>&, IMeshFace*, std::vector<ElementIdSet>&, int, bool)
{
    QOR_NOT_YET_BUILT();
}

void CurveVolumeMeshGlobal(std::unordered_set<int32_t>&, IMeshVolume*, std::vector<IElement*>&, int)
{
    QOR_NOT_YET_BUILT();
}

void CurveVolumeMeshLocalPatch(std::unordered_set<int32_t>&, IMeshVolume*, std::vector<ElementIdSet>&, int)
{
    QOR_NOT_YET_BUILT();
}

int toSolverCellType(int, int)
{
    QOR_NOT_YET_BUILT();
}

int toSolverNodeOrder(int, int, int*)
{
    QOR_NOT_YET_BUILT();
}

std::map<int, std::pair<int, int>> buildSolverMidNodeTable(int)
{
    QOR_NOT_YET_BUILT();
}

bool isFixedCurvingNode(const INode*)
{
    QOR_NOT_YET_BUILT();
}
