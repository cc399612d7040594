// The sampler's vertex grading synchronisation and medial-axis road.
#include "qorSurfaceSampler.h"

#include "qor_error.h"

int qorSurfaceSampler::synchronizeGrading(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::synchronizeVerticesGradingBarrier(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::generateMedialAxis(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
