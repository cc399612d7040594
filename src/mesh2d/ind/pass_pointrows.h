// Rows paved around hard points that ask for an explicit number of rows
// (single-node inner loops of a face), before the ordinary paving passes.
#ifndef QOR_PASS_POINTROWS_H
#define QOR_PASS_POINTROWS_H

#include "MeshRequest2D.h"

struct Mesh2DContext;

// Paves the counted point loops row by row (all points advance together) and
// replaces their working records with the fronts left.  The per-loop arrays
// have loopCount entries; loop records hold SM_alloc arrays, which a loop
// that needs more room gets replaced.  0 on success.
int pavePointLoopRows(Mesh2DContext* context, PointRecordMap* points, int* countedFlags, int* doneFlags,
                      int* rowCounts, int loopCount, LoopRecord2D* loops);

// Stores rows done in the point record of the node when it asks for rows.
void markPointRowsDone(PointRecordMap* points, int pointId, int rowsDone);

#endif
