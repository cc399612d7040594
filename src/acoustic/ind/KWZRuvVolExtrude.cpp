// Node extrusion of one domain, with the boundary corner fold repair.
#include "KWZRuvVolDomain.h"

#include "qor_error.h"

void KWZRuvVolDomain::ExtrudeNodes(double, KWZRuvVolProgressReporter*, double) { QOR_NOT_YET_BUILT(); }
