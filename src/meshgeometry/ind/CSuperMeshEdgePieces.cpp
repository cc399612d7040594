// Soft points, pieces and segments of a super edge.
#include "CSuperMeshEdge.h"
#include "qor_error.h"

int CSuperMeshEdge::queryNumHardPoints() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::queryNumSoftPoints() { QOR_NOT_YET_BUILT(); }
ISoftPoint* CSuperMeshEdge::createSoftPoint(int, int, double, double, double) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::queryNumSegments() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getSegmentEnds(double*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::addSoftPointId(int) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::hasSoftPointId(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::removeSoftPointId(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::queryNumSoftPointIds() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getSoftPointIds(int*) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::deleteSoftPoints() { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::deleteSoftPointsOfKind(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::removeCrowdedSoftPoints(int) { QOR_NOT_YET_BUILT(); }
double CSuperMeshEdge::querySoftPointFraction(int) { QOR_NOT_YET_BUILT(); }
double CSuperMeshEdge::queryHardPointFraction(int) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::containsSoftPoint(ISoftPoint*) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::hasMatchingSoftPoint(ISoftPoint*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::splitAtSoftPoints(int, IMeshEdge**) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::queryNumSubEdges() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getSubEdges(IMeshEdge**) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::deleteSubEdges() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::assignSubEdgeIntervals(int, const int*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getSubEdgeFractions(double*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getSegmentIntervals(int*) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::hasOppositeCountConflict() { QOR_NOT_YET_BUILT(); }
