#include "qorSurfaceSampler.h"

#include "qor_error.h"

qorSurfaceSampler* qorSurfaceSampler::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorSurfaceSampler::releaseInstance() {}

int qorSurfaceSampler::mesh(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::meshInterior(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::generateMesh(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::projectMeshTo3D(IMeshFace*) { QOR_NOT_YET_BUILT(); }
I2DLinMeshGen* qorSurfaceSampler::select2DMesher(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::setGeneratorOptions(IMeshFace*, I2DLinMeshGen*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::isNarrowerThanElementSize(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int qorSurfaceSampler::limitEdgeSizesByFaces(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
