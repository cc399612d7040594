// The sampler's boundary discretisation and its repair.
#include "qorSurfaceSampler.h"

#include "qor_error.h"

int qorSurfaceSampler::discretizeBoundary(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::discretizeFaceBoundaries(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::setMaxAreaPlaneStrategy(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::applyAdjacentFaceEdgeSizes(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
