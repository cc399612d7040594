// Loop and constraint hand-over of the free surface mesher.
#include "qorSurfaceFreeMesher.h"

#include "qor_error.h"

int qorSurfaceFreeMesher::set2DMeshLoops(IMeshFace*, I2DLinMeshGen*, void*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::set2DMeshConstraint(IMeshFace*, I2DLinMeshGen*, void*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::applyBoundingVolumeSizes(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::applyFacetPointSizes(IMeshFace*) { QOR_NOT_YET_BUILT(); }
