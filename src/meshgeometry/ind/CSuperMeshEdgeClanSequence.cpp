// The strip of members through one member, sweep candidacy and the shape
// tests of a sequence of sides.
#include "CSuperMeshEdgeClan.h"
#include "qor_error.h"

bool CSuperMeshEdgeClan::getSimpleSequence(ISuperMeshEdge*, SuperEdgeSequence&, int*) { QOR_NOT_YET_BUILT(); }
bool CSuperMeshEdgeClan::isSweepCandidate() { QOR_NOT_YET_BUILT(); }
bool checkSequenceSpacing(const SuperEdgeSequence&, double) { QOR_NOT_YET_BUILT(); }
bool checkRowQuads(const SuperEdgeSequence&, const SweepDataMap&, const double*) { QOR_NOT_YET_BUILT(); }
