// Merging the extruded domains at the junction nodes of the shell.
#include "KWZRuvVolMesh.h"

#include "qor_error.h"

void KWZRuvVolMesh::MergeDomains(KWZRuvVolProgressReporter*, double) { QOR_NOT_YET_BUILT(); }
