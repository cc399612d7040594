// Building, point location and interpolation of the ground-truth record are
// not in this build: each fails with code 3.
#include "GroundTruthVectors.h"

#include "qor_error.h"

void GroundTruthVectors::release()
{
    for (GroundTruthCell* cell : m_zCells)
        delete cell;
    for (GroundTruthNode* node : m_zNodes)
        delete node;
    std::vector<GroundTruthCell*>().swap(m_zCells);
    std::vector<GroundTruthNode*>().swap(m_zNodes);
    m_zNodeMap.clear();
    m_zCellMap.clear();
}

void GroundTruthVectors::buildFromMesh2D(const std::vector<Mesh2DElement>&, const std::vector<Mesh2DNode>&)
{
    QOR_NOT_YET_BUILT();
}

void GroundTruthVectors::computeCellBoundingBoxes()
{
    QOR_NOT_YET_BUILT();
}

GroundTruthCell* GroundTruthVectors::findQuadContainingPoint(const double*)
{
    QOR_NOT_YET_BUILT();
}

void GroundTruthVectors::queryCellCornerValences(const GroundTruthCell&, std::vector<int>&)
{
    QOR_NOT_YET_BUILT();
}

int GroundTruthVectors::interpolateAtPoint(const GroundTruthCell*, const double*, double*, double*)
{
    QOR_NOT_YET_BUILT();
}
