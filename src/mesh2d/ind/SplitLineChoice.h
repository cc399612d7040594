// The split-line choice of the decomposition mesher: the origin search over
// the region's reflex points, the run around the chosen point, the ranges of
// visible targets scored in turn and the balance test.  Region arrays are
// 1-based (point k at element k), counter-clockwise.
#ifndef QOR_SPLIT_LINE_CHOICE_H
#define QOR_SPLIT_LINE_CHOICE_H

#include <vector>

#include "DecompositionMesher.h"

struct Mesh2DContext;

// Search state of one region (one qor_mg4 call).
struct SplitSearch {
    int n = 0;
    std::vector<int> visited;  // 1..n; 1: no origin again in this call
    std::vector<int> deep;     // points above 225 degrees on faces with many holes
    int passCount = 1;
    int pass = 0;
    bool found = false;  // a reflex point was met
    int searches = 0;    // origin searches of the current pass
    // Visible targets of the current origin, 0-based, capacity n.
    int m = 0;
    std::vector<double> targetLength, targetCosine, targetSine;
    std::vector<int> targetPoint;
    // The last origin's visible targets as listed, before their refinement
    // (lengths and points, 0-based): the size fit of its split line starts
    // from the same list.
    int listedOrigin = 0;
    int listedCount = 0;
    std::vector<double> listedLength;
    std::vector<int> listedPoint;
};

enum class SplitStep { Line, CornerPair, PassEnd };

// Sets up the search of a region of n points (deep list from innerLoopCount).
void initSplitSearch(const Mesh2DContext* context, int n, const double* cosAngle, const double* sinAngle,
                     SplitSearch& search);

// One origin search: *chosen the chosen point, 0 when the pass ends.
// Answers 0, or 1 when no usable point is left after a reflex point was met.
int findSplitOrigin(const Mesh2DContext* context, const double* u, const double* v, const double* cosAngle,
                    const double* sinAngle, SplitSearch& search, int* chosen);

// The origin of the run of similar reflex points around the chosen point, or
// a corner-pair request (*cornerPair true) for a lone mildly reflex point
// between two sharp corners.
int splitRunOrigin(const Mesh2DContext* context, const double* cosAngle, const double* sinAngle,
                   const SplitSearch& search, int chosen, bool* cornerPair);

// Lists the visible targets of origin and scores them in ranges; cj is the
// chosen point's cosine.  choice->target 0 when none qualified.  Answers 0,
// 1 (zero-length candidate), 66 (a zero shortest target, reported) or the
// target list's code.
int chooseSplitTarget(Mesh2DContext* context, int origin, double cj, const double* u, const double* v,
                      const double* size, const double* segLength, const double* cosAngle, const double* sinAngle,
                      const int* nodeId, SplitSearch& search, SplitChoice* choice);

// The whole choice: repeats origin searches and passes until a split line
// (*origin, choice), a corner-pair request at *origin, or the end of the last
// pass.  Answers 0 or the code of a failed step.
int chooseSplitLine(Mesh2DContext* context, const double* u, const double* v, const double* size,
                    const double* segLength, const double* cosAngle, const double* sinAngle, const int* nodeId,
                    SplitSearch& search, SplitStep* step, int* origin, SplitChoice* choice);

// 1 when one of the count sizes of the line points is not positive (NaN
// included): such a line gives the sub-regions no size to follow.
int splitPointSizesUnusable(int count, const double* sizes);

#endif
