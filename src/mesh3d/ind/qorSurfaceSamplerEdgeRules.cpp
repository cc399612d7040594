// The sampler's edge preparation rules around the boundary discretisation.
#include "qorSurfaceSampler.h"

#include "qor_error.h"

int qorSurfaceSampler::applyRequestedEdgeCounts(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::checkFrozenLoopCollapse(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::checkShortEdgeFaces(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::resolveFrozenShortEdges(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::balancePeriodicSides(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::adjustSmartSizeEdges(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::adjustSmartSizeEdgesOfFaces(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::fixPeriodicSideCounts(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::recordEdgeCountsAsRequested(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::clearSatisfiedRequests(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::applyFaceMeshType(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
