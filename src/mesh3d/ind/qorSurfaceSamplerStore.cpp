// The sampler's store-back: the planar sample mesh kept as the face's
// background triangle map.
#include "qorSurfaceSampler.h"

#include "qor_error.h"

int qorSurfaceSampler::store2DMesh(IMeshFace*, I2DLinMeshGen*, void*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::store2DMeshWithPoints(IMeshFace*, I2DLinMeshGen*) { QOR_NOT_YET_BUILT(); }
