#include "qorSurfaceFreeMesher.h"

#include "qor_error.h"

qorSurfaceFreeMesher* qorSurfaceFreeMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceFreeMesher::releaseInstance() {}

int qorSurfaceFreeMesher::mesh(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::projectMeshTo3D(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::checkMeshFailure(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::visitLoopNodePairs(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::splitFailingQuads(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::setAspectRatioCheck(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::applyElementShape(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceFreeMesher::prepareQuadPatchRemesh(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
