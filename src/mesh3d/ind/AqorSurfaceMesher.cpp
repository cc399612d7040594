// The common surface-mesher base: final-mesh driver and per-face template.
#include "AqorSurfaceMesher.h"

#include "qor_error.h"

int AqorSurfaceMesher::mesh(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::meshWithLoopPoints(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::generateMesh(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::generateMeshWithPoints(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::assignVertexSizes(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::synchronizeGrading(int, IMeshFace**) { return 0; }
int AqorSurfaceMesher::prepareSpace(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::projectBoundary(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::store2DMeshWithPoints(IMeshFace*, I2DLinMeshGen*) { return 0; }
int AqorSurfaceMesher::set2DMeshPointLoops(IMeshFace*, I2DLinMeshGen*) { return 0; }
int AqorSurfaceMesher::isNarrowerThanElementSize(IMeshFace*) { return 0; }
int AqorSurfaceMesher::limitEdgeSizesByFaces(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::meshFacesInAdjacencyOrder(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
IMeshFace* AqorSurfaceMesher::getNextAdjacentFace(int, IMeshFace**, IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::moveSeamFacesFirst(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::loadFacesWithBackgroundMap(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::alignTriangleDiagonals(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::alignQuadOrientation(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::checkHostFlaggedEdges(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int AqorSurfaceMesher::resetMappedFallback(IMeshFace*) { QOR_NOT_YET_BUILT(); }
