// Building and point location of the ground-truth record are not in this
// build: each fails with code 3.
#include "GroundTruthVectors.h"

#include "qor_error.h"

void GroundTruthVectors::release()
{
    QOR_NOT_YET_BUILT();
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
