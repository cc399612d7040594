// Matching opposite super edges.
#include "CSuperMeshEdge.h"
#include "qor_error.h"

int CSuperMeshEdge::queryChainLength() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getChain(ISuperMeshEdge**) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::matchSegmentIntervals(ISuperMeshEdge*) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::propagateToOpposite() { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::hasSimilarSplits(ISuperMeshEdge*) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::setDirection(int, int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::resolveDirection() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::matchOpposite(ISuperMeshEdge*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::hasMirroredSplits(ISuperMeshEdge*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::transferSegmentIntervals(ISuperMeshEdge*, int*, int*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::imprintProjectedNodes(ISuperMeshEdge*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::imprintOppositeNodes(ISuperMeshEdge*) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::segmentIntervalsDiffer(ISuperMeshEdge*) { QOR_NOT_YET_BUILT(); }
