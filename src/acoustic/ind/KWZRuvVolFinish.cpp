// Finishing passes of the volumizer: closing the remaining boundary loops
// and orienting the elements.
#include "KWZRuvVolMesh.h"

#include "qor_error.h"

void KWZRuvVolMesh::CloseHoles() { QOR_NOT_YET_BUILT(); }
void KWZRuvVolMesh::OrientElements() { QOR_NOT_YET_BUILT(); }
