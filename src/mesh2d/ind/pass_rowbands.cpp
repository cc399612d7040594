#include "pass_rowbands.h"

#include "qor_error.h"

int paveWeldRowBands(Mesh2DContext*, PaveRowBand*, int*, int, LoopRecord2D*, RowBandLoopLink*) { QOR_NOT_YET_BUILT(); }

int paveSizedRowBands(Mesh2DContext*, PaveRowBand*, int*, int, LoopRecord2D*) { QOR_NOT_YET_BUILT(); }
