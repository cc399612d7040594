// Edge swap between triangles failing the minimum angle and neighbouring
// quadrilaterals, with its size tests and scoring.
#include "qor3dMeshPostProcessTriQuad.h"

#include "qor_error.h"

namespace qor3dMeshPostProcess {

int edgeSwapToFixMinTriAngle(int, IMeshFace**, bool, bool, bool)
{
    QOR_NOT_YET_BUILT();
}

bool isBelowTargetMinElementLength(const double*, int)
{
    QOR_NOT_YET_BUILT();
}

bool exceedsMaxElementSize(const double*, int)
{
    QOR_NOT_YET_BUILT();
}

int meanAngleDeviation(int, const double*, double*)
{
    QOR_NOT_YET_BUILT();
}

int gatherRegionAdjacency(const NodeIdSet&, qorCoordinateTable&, qorIdSetTable&, qorElementNodeTable&)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qor3dMeshPostProcess
