// Segments of one closed planar polyline that come near another closed
// polyline, with a side test against the second one.
#ifndef MUT_POLYLINE_NEAR_H
#define MUT_POLYLINE_NEAR_H

#include <vector>

// The segments (i, i+1) of the first closed polyline (n points u1, v1; the
// last segment is (n-1, 0)) that come near the second closed polyline (m
// points u2, v2).  side 0: the second polyline is an outer boundary, and a
// segment is recorded when it comes within `distance` of it or has an end
// outside it.  side 1: the second polyline is a hole, and a segment is
// recorded when it comes within `distance` of it or has an end inside it.
// overlap is set to 1 when a recorded segment has an end on the wrong side
// (outside the boundary, inside the hole), else 0.  pairs receives the
// index pairs, two ints per recorded segment, and count their number.
// Answers 1 when some segment was recorded, 0 when none (also when the
// polylines' boxes widened by the distance do not overlap), -2 when pairs
// is not empty on entry.  mode is reserved (callers pass 1).  Points with a
// coordinate that is not finite or is the largest double (an unplaced
// node) are never near and never inside.  Memory
// exhaustion raises the general error 28.  Cost n log m plus the pairs of
// segments whose widened boxes overlap.
int mutFindPolylineSegmentsNear(int n, const double* u1, const double* v1, int mode, int m, const double* u2,
                                const double* v2, int side, double distance, int* overlap, int* count,
                                std::vector<int>& pairs);

#endif
