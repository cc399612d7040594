#include "pass_holerows.h"

#include "qor_error.h"

int holeRowStep(Mesh2DContext*, HoleRowRecord*, int*, int, LoopRecord2D*) { QOR_NOT_YET_BUILT(); }
