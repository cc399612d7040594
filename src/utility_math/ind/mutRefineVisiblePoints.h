// Thinning of the list of contour vertices visible from a start vertex: the
// candidates for the other end of a split line.
#ifndef MUT_REFINE_VISIBLE_POINTS_H
#define MUT_REFINE_VISIBLE_POINTS_H

// The contour has n vertices numbered 1..n, closed; x[k] and y[k] hold vertex
// k (element 0 is not read).  The visible list holds *m entries (0-based):
// distance from the start vertex s, cosine and sine of the direction, and the
// vertex number; its first entry is the vertex after s and its last the one
// before s.  Entries whose line of sight runs within 1e-6 of another contour
// vertex are removed for good; entries that pass close to other vertices,
// relative to the local edge length, are removed as long as more than two
// entries stay (the threshold shrinks pass by pass, and a few of the clearest
// entries come back when most were removed).  The neighbours of s are never
// removed.  The arrays are compacted in place and *m shrinks.  Answers 0, or
// an error code with the list unchanged (28 when memory runs out).
int mutRefineVisiblePoints(int s, int n, const double* x, const double* y, int* m, double* distances,
                           double* cosines, double* sines, int* vertices);

// The same answer by the plain clearance loop (every test in its first
// order), the reference of the tests.
int mutRefineVisiblePointsPlain(int s, int n, const double* x, const double* y, int* m, double* distances,
                                double* cosines, double* sines, int* vertices);

// The clearance of each of the m entries (0-based, in clearances) as the
// refinement takes it before it removes any, the quick way or the plain one;
// the lists are left as they are.  0, or an error code.
int mutVisibleClearances(int s, int n, const double* x, const double* y, int m, double* distances,
                         double* cosines, double* sines, int* vertices, bool plain, double* clearances);

#endif
