#include "CSuperMeshEdge.h"

#include "qor_error.h"

CSuperMeshEdge::CSuperMeshEdge(int, IMeshEdge* const*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdge::queryId() const { QOR_NOT_YET_BUILT(); }
CSuperMeshEdgeClan::CSuperMeshEdgeClan(int, ISuperMeshEdge* const*) { QOR_NOT_YET_BUILT(); }
int CSuperMeshEdgeClan::queryId() const { QOR_NOT_YET_BUILT(); }
