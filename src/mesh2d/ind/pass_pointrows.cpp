#include "pass_pointrows.h"

#include "qor_error.h"

int pavePointLoopRows(Mesh2DContext*, PointRecordMap*, int*, int*, int*, int, LoopRecord2D*) { QOR_NOT_YET_BUILT(); }

void markPointRowsDone(PointRecordMap*, int, int) { QOR_NOT_YET_BUILT(); }
