// Single-loop regions meshed by the quad-patch mesher (platform/quadpatch):
// the dimple mesher of the planar drivers, which meshes a hole-free face
// region as a disc into the planar meshing context, and the free-map
// region step (quadPatchMeshFreeMapRegion, declared with the free-map
// context), which meshes a region between its corners into a FreeMapContext.
#ifndef QOR_QUAD_PATCH_REGION_H
#define QOR_QUAD_PATCH_REGION_H

#include "Mesh2DContext.h"
#include "PlanarRegionData.h"

namespace TYX::CaeQor::QuadPatch {
class IMesher;
}

// Meshes the region as a disc with rings toward its centre while faces are
// map meshed (qorRunState::isMapMeshAttempt) and the region has no inner
// loops.  New nodes go through the context's numbering and advance the
// region's next node id; true when meshed.  Every failure leaves the
// context with its boundary nodes only (reportDimpleFailure) and answers
// false.
bool meshDimpleRegion(PlanarRegionData* region, Mesh2DContext* ctx);

// Removes the context's interior (tag 0) nodes and all its elements and
// logs "Face <id> - Throwing error from qor_dimple" on report channel 1.
void reportDimpleFailure(Mesh2DContext* ctx, int faceId);

// Deletes the mesher held in the slot, if any, and empties the slot.
void deleteQuadPatchMesher(TYX::CaeQor::QuadPatch::IMesher** slot);

// The face key and attempt number the free-map patch step last passed to the
// mesher (0 and 0 before the first call).
void quadPatchAttemptState(int* lastKey, int* lastAttempt);

// The ring count the dimple mesher asks for: n boundary nodes, r the radius
// of the circle of the region's area, h and s the region's sizes.
int dimpleRingCount(int n, double r, double h, double s);

#endif
