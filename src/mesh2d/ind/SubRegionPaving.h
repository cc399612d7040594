// Row paving of one sub-region loop of the decomposition mesher: the loop
// is held in separately allocated arrays (SM_alloc, 0-based) of ids, u, v,
// sizes and the segment lengths, cosines and sines of its corners; the
// arrays are replaced by larger ones when the front grows.
#ifndef QOR_SUB_REGION_PAVING_H
#define QOR_SUB_REGION_PAVING_H

struct Mesh2DContext;

// Paves *rows rows (0: no limit) once and hands the new front back in the
// same arrays; *rows receives the number paved.  0, or 1 when no loop paver
// could be made or the arrays could not be reallocated.
int paveSubRegionRows(Mesh2DContext* context, int* n, int** ids, double** u, double** v, double** sizes,
                      double** lengths, double** cosines, double** sines, int* rows);

// Judges whether the loop is worth paving and paves it row by row; *paved
// becomes 1 when a row was paved.  0; a failing step raises its code.
int paveSubRegionLoop(Mesh2DContext* context, int* n, int** ids, double** u, double** v, double** sizes,
                      double** lengths, double** cosines, double** sines, double angleTolerance, int* paved);

#endif
