// Joining the slabs of domains that touch at single nodes.
#include "KWZRuvVolMesh.h"

#include "qor_error.h"

void KWZRuvVolMesh::MergePinchNodes() { QOR_NOT_YET_BUILT(); }
