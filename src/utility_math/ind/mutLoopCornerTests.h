// Corner tests of closed planar loops used by the paver (mild corners,
// reflex corners, split lines from them) and the nearest perpendicular foot
// on a closed chain in space.
//
// A loop is n points in separate arrays u[n], v[n], closed implicitly,
// 0-based.  Corner angles are those of mutAngleAndBisector2D (0 to 360
// degrees, above 180 where the loop turns clockwise).
#ifndef MUT_LOOP_CORNER_TESTS_H
#define MUT_LOOP_CORNER_TESTS_H

// True for fewer than 13 points.  Otherwise false when some corner exceeds
// 180 + t; else true when the longest run of consecutive corners above
// 180 + min(10, t) has fewer than 6 corners, or, with runLimit given, when
// *runLimit is at least that run's length along the loop (from its first to
// its last corner).  An angle below 2^-23 counts as 360.  The arrays are not
// changed.
bool mutLoopHasMildCorners2D(int n, const double* u, const double* v, double t, const double* runLimit = nullptr);

// The reflex corners (angle above 180 + tolerance) of the loop, 0-based in
// loop order; reflexList needs room for n entries.  0, or 1 when storage
// fails.
int mutFindReflexCorners2D(int n, const double* u, const double* v, double tolerance, int* reflexCount,
                           int* reflexList);

// Split lines of the loop by visibility, cut from its reflex stretches until
// the pieces are close to convex: line q runs from point lineStarts[q] to
// point lineEnds[q] (0-based) and is lengths[q] long; *totalLength is their
// sum.  No line without reflex corners.  The output arrays need room for n
// entries.  0 on success, else the split's code.
int mutVisibilitySplitLines2D(int n, const double* u, const double* v, int reflexCount, const int* reflexList,
                              int* lineCount, int* lineStarts, int* lineEnds, double* lengths, double* totalLength);

// Over the segments of the closed chain (count points, x y z each) whose
// perpendicular foot from P lies within the segment, the closest foot (out)
// and its distance; distance 1e10 (out untouched) when there is none.
void mutClosestPointOnPolygon3D(const double P[3], int count, const double* points, double out[3],
                                double* distance);

#endif
