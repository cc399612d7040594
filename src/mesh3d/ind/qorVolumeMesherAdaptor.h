// The volume adaptor: free functions that run the volume meshing requests
// and return 0 or an error code.
#ifndef QOR_VOLUME_MESHER_ADAPTOR_H
#define QOR_VOLUME_MESHER_ADAPTOR_H

#include "qor/qor_records.h"

namespace qorVolumeMesherAdaptor {

int tetMesh(int count, int* volumeIds);
int adaptiveTetRemesh(int count, const int* volumeIds);
int hexSweepMeshVolumes(int volumeCount, int* volumeIds, int sourceCount, int* sourceFaceIds, int targetCount,
                        int* targetFaceIds);
int sweepMeshRepairVolume(int repairVolumeId, int sourceCount, int* sourceFaceIds, int wallCount,
                          const int* wallFaceIds, int* targetFaceId, QOR_TzFaceDependency* dependency);
int hexMeshVarkol(int count, const int* volumeIds);
// Prints the quality statistics of the mesh database's tetrahedra to report
// channel 1.
void reportTetMeshQuality();

}  // namespace qorVolumeMesherAdaptor

#endif
