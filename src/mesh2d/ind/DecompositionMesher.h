// Recursive split-line decomposition of a planar region into triangles or
// quadrilaterals.
//
// A region is a closed counter-clockwise loop of n points held in seven
// parallel arrays, 1-based (point k at element k, element 0 not read):
// u, v, size (element size at the point), segLength (length of the segment
// ending at the point), cosAngle and sinAngle (interior angle at the point,
// sine negative at reflex points) and nodeId (the point's node in the
// Mesh2DContext).  Nodes and elements go into the context.
#ifndef QOR_DECOMPOSITION_MESHER_H
#define QOR_DECOMPOSITION_MESHER_H

#include <cstdint>

struct Mesh2DContext;

// ---- Driver ---------------------------------------------------------------

// Meshes the region of *n points into the context: the free-map kernel and
// the paver pass first for quadrilaterals, then recursive split lines until
// the sub-meshers close the pieces.  *error is what callers read: 0 when
// the region is meshed.  Answers 0 or the code its handler caught.
int qor_mg4(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
            double* cosAngle, double* sinAngle, int* nodeId, int* error);

// Paves rows along the region's boundary before the decomposition (first
// level, quadrilaterals, more than 12 points, paver pass on); the region
// becomes the loop that remains.  pair[0] is the status (1 when a row was
// paved), pair[1] the capacity.  0 or the paver's code.
int paveRegionPrePass(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
                      double* cosAngle, double* sinAngle, int* nodeId, int* pair);

// ---- Split-line choice ------------------------------------------------------

// The chosen target of a split line and the cosines and sines of the four
// corners the line makes: at the origin towards its outgoing segment and the
// rest of its angle, at the target likewise.
struct SplitChoice {
    int target = 0;     // point index, 0 = none
    int position = 0;   // 1-based position in the target list
    double cost = 1e20;
    double originForwardCos = 0.0, originForwardSin = 0.0;
    double originRestCos = 0.0, originRestSin = 0.0;
    double targetForwardCos = 0.0, targetForwardSin = 0.0;
    double targetRestCos = 0.0, targetRestSin = 0.0;
};

// Scores the targets at list positions first..last (1-based) of origin *j
// and keeps the cheapest in *choice (later positions win ties).  The target
// list is 0-based (entry 0 the origin's successor).  Answers *error: 0, or 1
// for a zero-length candidate or target segment.
int evaluateSplitTargets(Mesh2DContext* context, const int* j, const int* n, const double* u, const double* v,
                         const double* size, const double* segLength, const double* cosAngle,
                         const double* sinAngle, const int* first, const int* last, SplitChoice* choice,
                         const double* shortest, const int* nodeId, const double* targetLength,
                         const double* targetCosine, const double* targetSine, const int* targetPoint, int* error);

// ---- Corner-pair closure ----------------------------------------------------

// Closes the slightly reflex point between the sharp corners *a and *b
// (its neighbours) with one new node and two quadrilaterals; the region
// loses two points.  degree < 0: no size polynomial (the new node's size is
// the mean of the corner sizes).  0 or an error code.
int closeCornerPair(Mesh2DContext* context, int* n, const int* a, const int* b, double* u, double* v, double* size,
                    double* segLength, double* cosAngle, double* sinAngle, int* nodeId, const int* degree,
                    const double* grid);

// ---- Split-line selection ---------------------------------------------------

// Chooses the best split line of the region and rotates the arrays so that
// it runs from point 1 to point *secondEnd (points 1..m the longer side).
// 0, or 63, 1, 28 or a chord-test code.
int qor_split(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
              double* cosAngle, double* sinAngle, int* nodeId, int* secondEnd);
// qor_split with every candidate's chord tests run at once, in pair order,
// every offset and every pair scored (no grid of near pairs) and every touch
// test run (the choice qor_split takes its shortcuts for; a reference for
// its tests).
int qor_splitTestingEveryCandidate(Mesh2DContext* context, int* n, double* u, double* v, double* size,
                                   double* segLength, double* cosAngle, double* sinAngle, int* nodeId,
                                   int* secondEnd);

// ---- Sub-meshers ------------------------------------------------------------

// Corner pattern of an even loop: 1 four corners with one long side, 2 three
// corners, 0 none; *start the first point of the pattern.  1 when *n is odd.
int classifyCornerPattern(const int* n, int* pattern, int* start, const double* cosAngle, const double* sinAngle);

// One recursion step of the quadrilateral decomposition.  checkFlag: 1 asks
// for the four-sided alignment test.  *error: 0 on success.
int qor_mgquam(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
               double* cosAngle, double* sinAngle, int* nodeId, uint8_t checkFlag, int* error);

// Rotates a four-sided region with equal opposite sides to start in the
// middle of a side; clears *checkFlag when the corner test passes.  0.
int alignFourSidedRegion(uint8_t* checkFlag, const int* n, int* nodeId, double* u, double* v, double* size,
                         double* sinAngle, double* cosAngle, double* segLength);

// One recursion step of the triangle decomposition.  *error: 0 on success.
// Positions first < second (1-based) of a node a region of n points meets
// twice such that either loop between them has at least three points and
// encloses area counter-clockwise: the region is two lobes joined there.
bool findPinchPoint(int n, const int* nodeId, const double* u, const double* v, int* first, int* second);

int qor_mgtria(Mesh2DContext* context, int* n, double* u, double* v, double* size, double* segLength,
               double* cosAngle, double* sinAngle, int* nodeId, int* error);

#endif
