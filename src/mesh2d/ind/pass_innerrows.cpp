#include "pass_innerrows.h"

#include "qor_error.h"

int paveInnerLoopRows(Mesh2DContext*, int, int*, int*, int*, int, LoopRecord2D*) { QOR_NOT_YET_BUILT(); }
