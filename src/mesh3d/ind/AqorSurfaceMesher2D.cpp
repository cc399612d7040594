// The planar stage of the surface-mesher base: generator choice, switches,
// the meshing variants and their retry rules.
#include "AqorSurfaceMesher.h"

#include "qor_error.h"

int AqorSurfaceMesher::meshIn2DSpace(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::meshIn2DSpaceWithPoints(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::meshIn2DSpaceVirtualFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::meshVirtualFaces(IMeshFace*) { QOR_NOT_YET_BUILT(); }
I2DLinMeshGen* AqorSurfaceMesher::select2DMesher(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::setGeneratorOptions(IMeshFace*, I2DLinMeshGen*) { QOR_NOT_YET_BUILT(); }
