// The regions a volume is filled in: the envelopes that the hybrid hex and
// boundary-layer meshers leave, or the volume's own skin.
#include "IMeshVolume.h"
#include "qorINRIATetMesher.h"
#include "qor_InpMesh_Tria.h"
#include "qor_error.h"

int qorINRIATetMesher::queryNumRegions(IMeshVolume* /*volume*/)
{
    return 1;
}

int qorINRIATetMesher::buildRegionSkin(IMeshVolume* volume, int /*region*/, qor_InpMesh_Tria** skin)
{
    return getInputMeshFromQOR(volume, skin);
}

void qorINRIATetMesher::restartHybridMeshing(IMeshVolume* /*volume*/) {}
