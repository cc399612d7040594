// Clan passes over the mesh database (seeding, free-map and map passes),
// vertex mapping by fractions, interior-vertex projection and sweep.
#include "CSuperMeshEdgeClan.h"
#include "qor_error.h"

// ---- seeding and the mesher passes

int CSuperMeshEdgeClan::seedClans(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int projectClanVertices(std::vector<ISuperMeshEdgeClan*>&, ClanVertexPass) { QOR_NOT_YET_BUILT(); }
int prepareSweepSources(std::vector<ISuperMeshEdgeClan*>&) { QOR_NOT_YET_BUILT(); }
void propagateSoftPoints(int, int, std::vector<ISoftPoint*>&) { QOR_NOT_YET_BUILT(); }
void adjustFreeMapClanMembers() { QOR_NOT_YET_BUILT(); }
int resolveFreeMapClans(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
ISuperMeshEdgeClan* pickClanWithMostFirstDirectionMembers() { QOR_NOT_YET_BUILT(); }
void reconcileAdjustedMemberCounts() { QOR_NOT_YET_BUILT(); }
int reimposeDeviatingClans(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int reimposeFrozenClans(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdgeClan::classifyMembersByDirection() { QOR_NOT_YET_BUILT(); }
ISuperMeshEdge* CSuperMeshEdgeClan::findMemberOnSweepSourceFace() { QOR_NOT_YET_BUILT(); }

// ---- vertex mapping by fractions

int CSuperMeshEdgeClan::collectMappedParameters(double*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdgeClan::mapInteriorVertices() { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdgeClan::insertMappedVertices(int, const double*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdgeClan::mapVertex(ISoftPoint*) { QOR_NOT_YET_BUILT(); }
double CSuperMeshEdgeClan::computeMappingTolerance() { QOR_NOT_YET_BUILT(); }

// ---- interior-vertex projection

int CSuperMeshEdgeClan::projectInteriorVertices() { QOR_NOT_YET_BUILT(); }
bool getCandidateVertProjPtData(ISuperMeshEdge*, VertProjDataMap&) { QOR_NOT_YET_BUILT(); }
bool selectProjectedVertices(VertProjDataMap&) { QOR_NOT_YET_BUILT(); }

// ---- interior-vertex sweep (checkRowQuads is in CSuperMeshEdgeClanSequence.cpp)

int CSuperMeshEdgeClan::sweepInteriorVertices() { QOR_NOT_YET_BUILT(); }
void buildSweepData(const SuperEdgeSequence&, SweepDataMap&) { QOR_NOT_YET_BUILT(); }
bool prepareSweepSource(ISuperMeshEdge*, SweepDataMap&, SweepRowFlags&) { QOR_NOT_YET_BUILT(); }
void carryRows(ISuperMeshEdge*, ISuperMeshEdge*, const SweepRowFlags&, SweepDataMap&) { QOR_NOT_YET_BUILT(); }
