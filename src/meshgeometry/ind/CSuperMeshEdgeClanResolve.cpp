// Interval resolution of a clan: range, governing member, orientation, the
// count handed to the members, and the order in which clans are resolved.
#include "CSuperMeshEdgeClan.h"
#include "qor_error.h"

void CSuperMeshEdgeClan::computeIntervalRange() { QOR_NOT_YET_BUILT(); }
ISuperMeshEdge* CSuperMeshEdgeClan::chooseGoverningEdge() { QOR_NOT_YET_BUILT(); }
ISuperMeshEdge* CSuperMeshEdgeClan::findGoverningEdge() { QOR_NOT_YET_BUILT(); }
ISuperMeshEdge* CSuperMeshEdgeClan::chooseGoverning(bool) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdgeClan::findDominantOfTwo(ISuperMeshEdge**) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdgeClan::orientMembers() { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdgeClan::resetIntervals(int) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdgeClan::getDeviatingMembers(int*, ISuperMeshEdge**) { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdgeClan::imposeNumIntervals() { QOR_NOT_YET_BUILT(); }
void CSuperMeshEdgeClan::getNeighbourClans(ISuperMeshEdge*, int*, ISuperMeshEdgeClan**) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdgeClan::queryNumNeighbourClans() { QOR_NOT_YET_BUILT(); }
int resolveClanIntervals(ISuperMeshEdgeClan*) { QOR_NOT_YET_BUILT(); }
int resolveSweptClanIntervals(ISuperMeshEdgeClan*) { QOR_NOT_YET_BUILT(); }
void orderMembersForSweep(ISuperMeshEdgeClan*, SuperEdgeSequence&) { QOR_NOT_YET_BUILT(); }
ISuperMeshEdgeClan* findSmallerNeighbourClan(ISuperMeshEdgeClan*) { QOR_NOT_YET_BUILT(); }
ISuperMeshEdgeClan* pickNextClanToResolve() { QOR_NOT_YET_BUILT(); }
void resolveClanByMean(ISuperMeshEdgeClan*) { QOR_NOT_YET_BUILT(); }
