// Bands of element rows paved along chains of boundary nodes before the
// ordinary paving passes: weld-row bands and sized row bands.
#ifndef QOR_PASS_ROWBANDS_H
#define QOR_PASS_ROWBANDS_H

#include <cstdint>
#include <vector>

#include "MeshRequest2D.h"
#include "PaveRowBand.h"

struct Mesh2DContext;

// Paves the context's weld-row bands around the loops they lie on; links
// (one per loop) receive how the last group of bands lies on each loop.  0,
// or the crack closure's answer for a one-loop face.  0 at once while the
// context's weld-row skip value is positive.  A loop record that receives a
// front larger than its node count gets new SM_alloc arrays; the arrays it
// had are freed before the call returns.
int paveWeldRowBands(Mesh2DContext* context, PaveRowBand* weldRows, int* doneFlags, int loopCount,
                     LoopRecord2D* loops, RowBandLoopLink* links);

// Paves the context's sized row bands (width and element size per band).
// 1 when the context or the list is missing or the paving raised, else 0.
int paveSizedRowBands(Mesh2DContext* context, PaveRowBand* sizedBands, int* doneFlags, int loopCount,
                      LoopRecord2D* loops);

// The paving of paveWeldRowBands for the context's sized bands (bands
// prepared with rows wanted); always 0.
int paveRowBands(Mesh2DContext* context, PaveRowBand* bands, int* doneFlags, int loopCount, LoopRecord2D* loops,
                 RowBandLoopLink* links);

// Groups the n bands by shared chain nodes.  groupSizes receives the size of
// each group and members the band positions of all groups one after the
// other.  A grouping that does not add up gives one group of all bands.
void groupRowBands(int n, const PaveRowBand* bands, int* groupCount, std::vector<int>& groupSizes,
                   std::vector<int>& members);

// Links the group's bands (groupSize of them, positions within the group) to
// the loops they share at least two nodes with; one link per loop.
void linkRowBandsToLoops(int loopCount, const LoopRecord2D* loops, int groupSize, const PaveRowBand* groupBands,
                         RowBandLoopLink* links);

// Whether every node of the loop lies on a chain of the group.
bool rowBandsCoverLoop(const LoopRecord2D& loop, int groupSize, const PaveRowBand* groupBands);

// How many of the first count ids occur among the second (id 0 never does).
int countSharedNodes(int count, const int32_t* ids, int count2, const int32_t* ids2);

#endif
