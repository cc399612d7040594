// Extrusion of every domain and fold-back of the domains' tables into the
// mesh's tables; the pinch nodes.
#include "KWZRuvVolMesh.h"

#include "qor_error.h"

void KWZRuvVolMesh::ExtrudeDomains(KWZRuvVolProgressReporter*, double) { QOR_NOT_YET_BUILT(); }
