// The sampler's boundary parity: even segment counts for quad meshing.
#include "qorSurfaceSampler.h"

#include "qor_error.h"

int qorSurfaceSampler::modifyBoundaryDiscretizationForParity(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::makeInteriorEdgeCountsEven(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
IMeshFace* qorSurfaceSampler::pickNextParityFace(IMeshFace*, int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
IMeshFace* qorSurfaceSampler::pickFirstParityFace(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::solveGlobalParity(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::reportParity(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
