// The volume adaptor: free functions that run the volume meshing requests
// and return 0 or an error code.
#ifndef QOR_VOLUME_MESHER_ADAPTOR_H
#define QOR_VOLUME_MESHER_ADAPTOR_H

#include "qor/qor_records.h"

class IMeshVolume;
struct LDR_module;

namespace qorVolumeMesherAdaptor {

// Tetrahedral meshing of host volumes: their skins, then the volumes, the
// re-tet cycles for bad tetrahedra, transitions, reports and mid-nodes.
int tetMesh(int count, int* volumeIds);
int adaptiveTetRemesh(int count, const int* volumeIds);
int hexSweepMeshVolumes(int volumeCount, int* volumeIds, int sourceCount, int* sourceFaceIds, int targetCount,
                        int* targetFaceIds);
int sweepMeshRepairVolume(int repairVolumeId, int sourceCount, int* sourceFaceIds, int wallCount,
                          const int* wallFaceIds, int* targetFaceId, QOR_TzFaceDependency* dependency);
int hexMeshVarkol(int count, const int* volumeIds);
// The hex-dominant mesh library from the kit directory "vuqe/qor", loaded
// on the first call and kept: its module, null when it is missing or does
// not load.
void loadVarkolMeshLibrary(LDR_module** module);
// Links every slave node of the stored face dependency with its master.
void linkDependencyNodePairs(IMeshVolume* volume);
// Closes a repair volume and settles its sweep layer count: 0, 1, 225, 226
// or the code of the volume repair.
int HexSweepMeshRepairVolume(IMeshVolume* volume);
// Mid-nodes for a volume of element order 2 (others: 0 at once): every
// element edge without one gets it, then the volume's elements are raised;
// 0 or 11.
int raiseVolumeToSecondOrder(IMeshVolume* volume);
// Writes the whole mesh database to the universal file model name + name +
// ".unv" in the report directory ("qor" names a model the host leaves
// unnamed); nothing without a report directory.
void writeWorkspaceUnv(const char* name);

// The re-tet loop: volumes whose tetrahedra fail the quality check are
// meshed again with a smaller element size.  0, 89 (a skin remesh failed)
// or the tetrahedral mesher's code.
int reTetMesh(int count, IMeshVolume** volumes);
// Mid-side nodes on the skin faces and inside every second-order volume;
// 0 when all went well or nothing was to be done, else a code.  The
// library's own errors (abort, missing parts) go on to the caller.
int generateMidnodes(int count, IMeshVolume** volumes, bool buildElementEdgeHash);
// False when the volume has faces whose mid-node placement failed and that
// may be remeshed with smaller elements.
bool midnodeFacesAreValid(IMeshVolume* volume);
// Prepares the faces whose mid-node placement failed for remeshing.
void processFacesForMidnodeRemeshing(int count, IMeshVolume** volumes);
// Releases the faces' meshing aids after a run and reports the share of
// solids with element faces.
void destroyMeshServiceHelperObjects(int count, IMeshVolume** volumes);
// Registers the volumes with the hybrid hex mesher and lets it run, when
// hybrid meshing is on; answers 0.
int startHybridHexMeshing(int count, IMeshVolume** volumes);

// Prints the quality statistics of the volume's solid elements (of the
// whole mesh database without one) to report channel 1 and smooths the
// nodes of the failing elements of a given volume.
void reportTetMeshQuality(IMeshVolume* volume);

}  // namespace qorVolumeMesherAdaptor

#endif
