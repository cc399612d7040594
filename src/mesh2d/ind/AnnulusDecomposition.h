// Annulus decomposition of a two-loop face: the ring between the outer loop
// and one hole is joined into a single contour and split into two regions,
// each meshed by the free-map mesher into the face's planar context.
#ifndef QOR_ANNULUS_DECOMPOSITION_H
#define QOR_ANNULUS_DECOMPOSITION_H

struct Mesh2DContext;
struct MeshRequest2D;

// 0 when the face was meshed into the context; 1 when the face is no annulus
// candidate or the decomposition failed (the context's mesh is then as it
// was); another non-zero status of a failing step.
int annulusMeshFace(MeshRequest2D* request, Mesh2DContext* context);

// Joins the outer loop and the hole of the request into one contour through
// a bridge.  Allocates (SM_alloc) the contour and bridge arrays, each of
// 20 x (inner loops + boundary nodes) entries; the pointers must be null on
// entry (otherwise -2).  The bridge arrays receive the nodes the joiner
// placed inside the bridge.  0, 1 when the join failed, or -2.
int annulusJoinLoops(MeshRequest2D* request, Mesh2DContext* context, int* contourCount, int** contourIds,
                     double** contourU, double** contourV, double** contourSizes, int* bridgeCount,
                     int** bridgeIds, double** bridgeU, double** bridgeV, double** bridgeSizes);

// Splits the joined contour (n entries, 0-based) into two four-sided
// regions by a second bridge opposite the first.  The nodes of the second
// bridge are appended to the bridge arrays (which must hold 2 x bridgeCount
// entries) and bridgeCount grows by their number.  The region arrays hold
// 20 x (inner loops + boundary nodes) entries each; corners receive four
// (u, v) pairs per region.  0, or 1 when the contour is not the join of two
// loops or a region does not fit.
int annulusSplitContour(MeshRequest2D* request, Mesh2DContext* context, int n, const int* ids, const double* u,
                        const double* v, const double* sizes, int& bridgeCount, int*& bridgeIds, double*& bridgeU,
                        double*& bridgeV, double*& bridgeSizes, int* firstCount, int* firstIds, double* firstU,
                        double* firstV, double* firstSizes, int* secondCount, int* secondIds, double* secondU,
                        double* secondV, double* secondSizes, double* firstCorners, double* secondCorners);

#endif
