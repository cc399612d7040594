// Hard points of the tetrahedral mesher: the volume's own points, points
// seeded inside bounding-volume controls, and the removal of those no
// element uses after meshing.
#include "qorINRIATetMesher.h"

#include "CaeUtils_SpatialHash.h"
#include "CaeUtils_Tesselation.h"
#include "qor_error.h"
#include "qor/qor_values.h"

using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeUtils::FemutSpatialHashTable;
using TYX::CaeUtils::Tesselation;

int qorINRIATetMesher::createHardPointsFromBoundingVolumes(const std::vector<qorBoundingVolumeData>&,
                                                           const Tesselation*, bool, std::vector<double>&,
                                                           std::vector<double>&)
{
    QOR_NOT_YET_BUILT();
}

int qorINRIATetMesher::createHardPointsFromBoundingVolumes(const std::list<qorBoundingVolumeData>&,
                                                           const Tesselation*, bool, std::vector<double>&,
                                                           std::vector<double>&)
{
    QOR_NOT_YET_BUILT();
}

void qorINRIATetMesher::filterUserHardPoints(const Tesselation&, int&, int*, double*, double*)
{
    QOR_NOT_YET_BUILT();
}

bool qorINRIATetMesher::isValidBoundingVolumeHardPoint(const double[3], const qorBoundingVolumeData&,
                                                       const Tesselation*, bool, double, const std::vector<double>&,
                                                       const FemutSpatialHashTable*)
{
    QOR_NOT_YET_BUILT();
}
