// Store-back of the free surface mesher: planar result to face nodes and
// elements.
#include "qorSurfaceFreeMesher.h"

#include "qor_error.h"

int qorSurfaceFreeMesher::store2DMesh(IMeshFace*, I2DLinMeshGen*, void*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::improveQuadMesh(IMeshFace*, qorMesh*) { QOR_NOT_YET_BUILT(); }
bool qorSurfaceFreeMesher::improvePatchQuadMesh(IMeshFace*, qorMesh*) { QOR_NOT_YET_BUILT(); }
