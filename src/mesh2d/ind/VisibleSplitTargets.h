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

// The targets collectVisibleTargets lists for origin p (1-based) that can
// lie in the ellipse of foci p and q whose distances from them sum to at
// most `reach`: entry 0 the origin's successor, then in listing order every
// listed point whose distances from p and q (hypot) sum to at most reach, q
// and r (0: none) when they are listed, and the origin's predecessor last.  Some other listed
// points may be among them; no point the full listing leaves out is.  The
// chord tests of points that cannot lie in the ellipse are made only as far
// as the later points' ray tests need them.  Answers as collectVisibleTargets,
// whose listing it makes in full for a loop that is not finite.
int collectVisibleTargetsNear(int p, int q, int r, double reach, int n, const double* u, const double* v, int* m,
                              int* targetPoint, int* error);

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
