// Size and collision helpers shared by the paving steps: node sizes of a
// loop from its edges blended with the size function, the row height of a
// band node, the size one step along a direction, whether a new front comes
// too close to the face's other loops, and a point's row request.
#ifndef QOR_PASS_SIZES_H
#define QOR_PASS_SIZES_H

#include <cstdint>
#include <vector>

#include "CPassContourloop.h"
#include "MeshRequest2D.h"
#include "NodeMap2D.h"
#include "PaveRowBand.h"

struct Mesh2DContext;

// Each node size becomes the geometric mean of its two adjacent edge lengths
// (kept when that is at most 1e-5).  1 when n <= 1 (nothing changed), else 0.
int setLoopSizesFromEdges(int n, const double* u, const double* v, double* sizes);
// Harmonic mean of s and the size function at (u, v); s with failed set when
// the function answers 0 or less; s without a function.
double blendNodeSize(SizeCallback function, double u, double v, double s, int* failed);
// Sizes from edges, blended with the size function, for the loops whose
// hole-row record asks rows and has rows done.
void blendHoleRowLoopSizes(SizeCallback function, int loopCount, const HoleRowRecord* holeRows,
                           LoopRecord2D* loops);
// Sizes from edges for the loops a row band lies on, blended at the bands'
// front nodes.
void blendBandLoopSizes(SizeCallback function, int bandCount, const PaveRowBand* bands, int loopCount,
                        const RowBandLoopLink* links, LoopRecord2D* loops);
// Sizes from edges for the flagged loops, pulled towards the context's
// element size.
void blendPointLoopSizes(Mesh2DContext* context, const int* loopFlags, int loopCount, LoopRecord2D* loops);
// Band width over rows wanted for the node's band (1-based), 0 when none.
double bandRowHeight(const Node2DRecord& node, const PaveRowBand* bands);
// Size one step of the size function's length from the origin along the
// direction; point is moved to that step.  s without a function.
double sizeOneStepAlong(SizeCallback function, double originU, double originV, double directionU,
                        double directionV, double s, double point[2], int* failed);
// 1 when the new front of loop ownIndex comes within tolerance of (or
// crosses) another loop of the face, else 0.
int frontCollidesWithLoops(int ownIndex, int mode, int n, const double* u, const double* v, int loopCount,
                           const std::vector<CPassContourloop*>& loops, double tolerance);
// Copies the row request of the point record of node id (key id - 1) when it
// asks rows explicitly; 1 when the node has no point record, else 0.
int readPointRowRecord(const PointRecordMap* points, int id, unsigned char* rowRequest);

#endif
