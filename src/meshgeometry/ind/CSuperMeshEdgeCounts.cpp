// Interval counts and sizes of a super edge.
#include "CSuperMeshEdge.h"
#include "qor_error.h"

int CSuperMeshEdge::meshEdges(bool) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::deleteEdgeMeshes(bool) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::setElementSize(double) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::forceElementSize(double) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::releaseEdgeIntervals(bool) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::resetEdgeIntervals() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getMeanElementSize(double*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::queryIntervalStatus(bool) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::areEdgeIntervalsFixed() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::computeIntervalSum() { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::distributeIntervals(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::computeIntervals(bool, bool) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::countEdgeIntervals(bool) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::getIntervalBounds(int*, int*) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::applyProjectedSoftPointCounts() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::isCountAdjusted() { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::markCountAdjusted(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::queryMaxIntervals() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::computeTargetIntervals(int*, int*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::computeEdgeIntervalsFromSizeControl(IMeshEdge*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::distributeByLength(int, int, const double*, int*, const int*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::capIntervalsByTargetSize(int*) { QOR_NOT_YET_BUILT(); }
