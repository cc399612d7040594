// Targets of a split line that the decomposition mesher's origin point can
// see.  Region arrays are 1-based (point k at element k), counter-clockwise.
#ifndef QOR_VISIBLE_SPLIT_TARGETS_H
#define QOR_VISIBLE_SPLIT_TARGETS_H

namespace mg4 {

// Drops the targets whose line from the origin p passes too close to other
// region points (mutRefineVisiblePoints); size and nodeId are not read.
// Answers 0 or an error code.
int qor_RefineVisiblePoints(const int* p, const int* n, const double* u, const double* v, const double* size,
                            int* m, double* targetLength, double* targetCosine, double* targetSine, int* targetPoint,
                            const int* nodeId);

}  // namespace mg4

#endif
