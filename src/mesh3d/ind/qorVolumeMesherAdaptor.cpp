// Volume meshing is not part of this build yet: every entry fails with
// code 3.
#include "qorVolumeMesherAdaptor.h"

#include "qor_error.h"

namespace qorVolumeMesherAdaptor {

int tetMesh(int, int*)
{
    QOR_NOT_YET_BUILT();
}

int adaptiveTetRemesh(int, const int*)
{
    QOR_NOT_YET_BUILT();
}

int hexSweepMeshVolumes(int, int*, int, int*, int, int*)
{
    QOR_NOT_YET_BUILT();
}

int sweepMeshRepairVolume(int, int, int*, int, const int*, int*, QOR_TzFaceDependency*)
{
    QOR_NOT_YET_BUILT();
}

int hexMeshVarkol(int, const int*)
{
    QOR_NOT_YET_BUILT();
}

void reportTetMeshQuality()
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qorVolumeMesherAdaptor
