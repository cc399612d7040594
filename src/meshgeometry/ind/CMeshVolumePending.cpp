// Volume operations that come with their own part of the build.
#include "CMeshVolume.h"

int CMeshVolume::deleteMesh() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumMeshNodes() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getMeshNodes(INode**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumLayers() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryDivisionCount() { QOR_NOT_YET_BUILT(); }
void CMeshVolume::setFaceScale(double) { QOR_NOT_YET_BUILT(); }
void CMeshVolume::resetFaceScales() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>&) { QOR_NOT_YET_BUILT(); }
bool CMeshVolume::hasBoundingVolumes() { QOR_NOT_YET_BUILT(); }
void CMeshVolume::loadBoundingVolumes() { QOR_NOT_YET_BUILT(); }
