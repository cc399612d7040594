// The sampler's hand-over to the planar generator: loops with node sizes,
// size map, soft and hard points.
#include "qorSurfaceSampler.h"

#include "qor_error.h"

int qorSurfaceSampler::set2DMeshLoops(IMeshFace*, I2DLinMeshGen*, void*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::set2DMeshPointLoops(IMeshFace*, I2DLinMeshGen*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::set2DMeshConstraint(IMeshFace*, I2DLinMeshGen*, void*) { QOR_NOT_YET_BUILT(); }
