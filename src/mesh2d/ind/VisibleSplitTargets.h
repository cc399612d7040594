// Targets of a split line that the decomposition mesher's origin point can
// see.  Region arrays are 1-based (point k at element k), counter-clockwise.
#ifndef QOR_VISIBLE_SPLIT_TARGETS_H
#define QOR_VISIBLE_SPLIT_TARGETS_H

// Lists the region points visible from origin *p: entry 0 the origin's
// successor, then in loop order every point from p + 2 to p - 2 that lies
// strictly left of the last accepted target's ray and whose chord from p is
// admissible, finally the origin's predecessor.  Target arrays are 0-based
// with capacity n; with any of the four arrays null only the points and *m
// are produced.  Answers *error: 0, 1 when *n <= 2, 28 when memory runs out,
// or the chord test's code.
int collectVisibleTargets(const int* p, const int* n, const double* u, const double* v, const double* segLength,
                          int* m, double* targetLength, double* targetCosine, double* targetSine, int* targetPoint,
                          int* error);

// Distance of every listed target from origin *p and the cosine and sine of
// its direction measured from the origin's outgoing segment.
void computeTargetDirections(const int* p, const int* m, const double* u, const double* v, const double* segLength,
                             double* targetLength, double* targetCosine, double* targetSine,
                             const int* targetPoint);

namespace mg4 {

// Drops the targets whose line from the origin p passes too close to other
// region points (mutRefineVisiblePoints); size and nodeId are not read.
// Answers 0 or an error code.
int qor_RefineVisiblePoints(const int* p, const int* n, const double* u, const double* v, const double* size,
                            int* m, double* targetLength, double* targetCosine, double* targetSine, int* targetPoint,
                            const int* nodeId);

}  // namespace mg4

#endif
