// Super-edge operations that come with the interval counts, soft points,
// pieces and matching of opposite sides, and the facet-point curvature
// radius: not in this build yet, each fails with code 3.
#include "CSuperMeshEdge.h"
#include "qor_error.h"

// Interval counts and sizes.
int CSuperMeshEdge::meshEdges(bool) { QOR_NOT_YET_BUILT(); }
// No stub has a return statement, so the macro itself has to leave the function by raising its
// error. Were it ever to fall through, running off the end of a function with a return type would
// be undefined behaviour.
int CSuperMeshEdge::deleteEdgeMeshes(bool) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::setElementSize(double) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::forceElementSize(double) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::releaseEdgeIntervals(bool) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::resetEdgeIntervals() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getMeanElementSize(double*) { QOR_NOT_YET_BUILT(); }
// createSoftPoint asks this first, with false, and returns null on 1 to 4, which it takes as
// meshed or frozen members. An error raised here ends that call before any node is touched.
int CSuperMeshEdge::queryIntervalStatus(bool) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::areEdgeIntervalsFixed() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::computeIntervalSum() { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::distributeIntervals(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::computeIntervals(bool, bool) { QOR_NOT_YET_BUILT(); }
// hasOppositeCountConflict compares this count, taken with false, between a side and its opposite.
// Only two positive, different counts conflict: 4 against 6 does, 0 against 6 does not.
int CSuperMeshEdge::countEdgeIntervals(bool) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::getIntervalBounds(int*, int*) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::applyProjectedSoftPointCounts() { QOR_NOT_YET_BUILT(); }
// Gate for hasOppositeCountConflict: an opposite side answering 0 or less is skipped before any
// counts are compared. The catch there rethrows the not-implemented and aborted codes and turns
// other failures into false.
int CSuperMeshEdge::isCountAdjusted() { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::markCountAdjusted(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::queryMaxIntervals() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::computeTargetIntervals(int*, int*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::computeEdgeIntervalsFromSizeControl(IMeshEdge*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::distributeByLength(int, int, const double*, int*, const int*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::capIntervalsByTargetSize(int*) { QOR_NOT_YET_BUILT(); }

// Soft points, pieces and segments.
int CSuperMeshEdge::queryNumHardPoints() { QOR_NOT_YET_BUILT(); }
// removeCrowdedSoftPoints measures its request against this total: with 5 points, asking for 6
// returns 1, asking for 5 deletes them all, and asking for 2 goes on to rank them by spacing.
int CSuperMeshEdge::queryNumSoftPoints() { QOR_NOT_YET_BUILT(); }
ISoftPoint* CSuperMeshEdge::createSoftPoint(int, int, double, double, double) { QOR_NOT_YET_BUILT(); }
// getSegmentEnds and getSegmentIntervals use this as the capacity of the caller's array, so it
// bounds what they write.
int CSuperMeshEdge::queryNumSegments() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getSegmentEnds(double*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::addSoftPointId(int) { QOR_NOT_YET_BUILT(); }
// createSoftPoint checks here before adding an id, because the list append does not look for
// duplicates.
bool CSuperMeshEdge::hasSoftPointId(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::removeSoftPointId(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::queryNumSoftPointIds() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getSoftPointIds(int*) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::deleteSoftPoints() { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::deleteSoftPointsOfKind(int) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::removeCrowdedSoftPoints(int) { QOR_NOT_YET_BUILT(); }
// getSegmentEnds drops negative fractions, so -1 can stand for a point that is off the chain.
double CSuperMeshEdge::querySoftPointFraction(int) { QOR_NOT_YET_BUILT(); }
double CSuperMeshEdge::queryHardPointFraction(int) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::containsSoftPoint(ISoftPoint*) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdge::hasMatchingSoftPoint(ISoftPoint*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::splitAtSoftPoints(int, IMeshEdge**) { QOR_NOT_YET_BUILT(); }
// 0 means that no member is split, not that the chain is empty; assignSubEdgeIntervals then falls
// back to the member count.
int CSuperMeshEdge::queryNumSubEdges() { QOR_NOT_YET_BUILT(); }
// Callers pass null first to learn the count, then an array of that size.
int CSuperMeshEdge::getSubEdges(IMeshEdge**) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdge::deleteSubEdges() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::assignSubEdgeIntervals(int, const int*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getSubEdgeFractions(double*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::getSegmentIntervals(int*) { QOR_NOT_YET_BUILT(); }
// assignSubEdgeIntervals asks this after writing the new counts, and on true puts the remembered
// member counts back.
bool CSuperMeshEdge::hasOppositeCountConflict() { QOR_NOT_YET_BUILT(); }

// Matching opposite sides.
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
