#include "DecompositionMesher.h"

#include "qor_error.h"

int classifyCornerPattern(const int*, int*, int*, const double*, const double*) { QOR_NOT_YET_BUILT(); }
