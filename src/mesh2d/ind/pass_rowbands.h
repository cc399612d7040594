// Bands of element rows paved along chains of boundary nodes before the
// ordinary paving passes: weld-row bands and sized row bands.
#ifndef QOR_PASS_ROWBANDS_H
#define QOR_PASS_ROWBANDS_H

#include "MeshRequest2D.h"
#include "PaveRowBand.h"

struct Mesh2DContext;

// Paves the context's weld-row bands around the loops they lie on; links
// (one per loop) receive how the bands lie on each loop.  0, or the crack
// closure's answer for a one-loop face.  0 at once while the context's
// weld-row skip value is positive.
int paveWeldRowBands(Mesh2DContext* context, PaveRowBand* weldRows, int* doneFlags, int loopCount,
                     LoopRecord2D* loops, RowBandLoopLink* links);

// Paves the context's sized row bands (width and element size per band).
// 1 when the context or the list is missing or the paving raised, else 0.
int paveSizedRowBands(Mesh2DContext* context, PaveRowBand* sizedBands, int* doneFlags, int loopCount,
                      LoopRecord2D* loops);

#endif
