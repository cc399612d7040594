// Whether a closed planar contour is close enough to convex that splitting
// it further gains nothing.
#ifndef MUT_CONTOUR_CONVEXITY_H
#define MUT_CONTOUR_CONVEXITY_H

// True for fewer than 13 vertices.  Otherwise false when a corner exceeds
// 180 + angleTolerance degrees (20 when the tolerance is 0); else the
// longest run of corners above 180 + min(10, tolerance) decides: its
// incoming edge lengths sum to at most lengthLimit when that is not 0, or
// it has fewer than 6 vertices.  Arrays 0-based.
bool mutIsContourNearlyConvex2D(int n, const double* x, const double* y, double angleTolerance, double lengthLimit);

#endif
