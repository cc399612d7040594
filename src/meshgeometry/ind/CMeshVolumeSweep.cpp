#include "CMeshVolume.h"

void CMeshVolume::addSourceFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }
void CMeshVolume::addTargetFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getSourceFaces(IMeshFace**) const { QOR_NOT_YET_BUILT(); }
bool CMeshVolume::isSourceFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumSourceBoundaryEdges() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getSourceBoundaryEdges(IMeshEdge**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumSourceInteriorEdges() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getSourceInteriorEdges(IMeshEdge**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumSourceEdges() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getSourceEdges(IMeshEdge**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumSourceVertices() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getSourceVertices(IMeshVertex**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getSourceBoundaryLoops(int*, int*, IMeshEdge**) { QOR_NOT_YET_BUILT(); }
bool CMeshVolume::doSourceAndTargetShareAnEdge() { QOR_NOT_YET_BUILT(); }
IMeshFace* CMeshVolume::queryTargetFace() { QOR_NOT_YET_BUILT(); }
bool CMeshVolume::isTargetFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getTargetFaces(IMeshFace**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumTargetBoundaryEdges() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getTargetBoundaryEdges(IMeshEdge**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumTargetInteriorEdges() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getTargetInteriorEdges(IMeshEdge**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumTargetEdges() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getTargetEdges(IMeshEdge**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumLinkingEdges() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getLinkingEdges(IMeshEdge**) { QOR_NOT_YET_BUILT(); }
int CMeshVolume::queryNumWallFaces() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::getWallFaces(IMeshFace**) { QOR_NOT_YET_BUILT(); }
bool CMeshVolume::hasWallFaceBetweenSourceAndTarget() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::computeLinkingEdges() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::computeNumLayers() { QOR_NOT_YET_BUILT(); }
int CMeshVolume::computeNumLayersFromFrozenWalls() { QOR_NOT_YET_BUILT(); }
