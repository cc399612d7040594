// Merge records of the side copies at a junction node.
#include "KWZRuvVolMesh.h"

#include "qor_error.h"

void KWZRuvVolMesh::BuildMergeRecords(KWZRuvVolJunction&, KWZRuvVolProgressReporter*) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolMesh::ListHasEdge(const KWZEdgePtr&, KWZEdgeList) { QOR_NOT_YET_BUILT(); }
