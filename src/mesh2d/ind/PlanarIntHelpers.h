// Integer-array and point helpers of the planar meshers.
#ifndef QOR_PLANAR_INT_HELPERS_H
#define QOR_PLANAR_INT_HELPERS_H

// Sorts values[0 .. *count - 1] ascending and keeps one copy of each value;
// *count becomes the number of distinct values.  Nothing happens for a null
// array or count, or a count of 0 or less.
void sortUniqueInts(int* values, int* count);

// Order of the n keys, ascending, as 1-based positions into order; *status
// becomes 0.  Answers 0.
int sortIndicesByValue(const int* n, const double* keys, int* order, int* status);

// Distance of P from the line through A and B; t receives the parameter of
// P's foot ((P - A).(B - A) / |AB|^2) and inside whether it lies in [0, 1].
// For A and B closer than 2^-52 (squared): |P - A|, with t 0 when that is
// below 2^-52 and -1 otherwise, and inside not written.
double pointSegmentDistance2D(double au, double av, double bu, double bv, double pu, double pv, double* t,
                              bool* inside);

// Sorts values[first - 1 .. last - 1] (1-based positions first..last,
// inclusive) ascending; nothing for an empty range.
void sortIntRange(int* values, int first, int last);

// Looks for key among values[first - 1 .. last - 1] (1-based positions
// first..last, inclusive).  Answers 0 with *position the 1-based position of
// the first match, or 1 with *position -1 when the key is not there.
int findIntInRange(const int* values, int first, int last, int key, int* position);

// From position start (0-based) on, deletes every run of two or more equal
// neighbouring values entirely; the rest keep their order and *count drops
// by what was deleted.  (1, 1, 2) gives (2); (1, 1, 1) gives nothing.
void removeRepeatedRuns(int* values, int start, int* count);

// Intersection of the segments AB and CD.  *s becomes the parameter on CD,
// *t that on AB (each snapped to 0 or 1 within 1e-5; -1 when not formed);
// true when both lie in [0, 1].  Unless skipBoxTest is set, segments whose
// coordinate ranges do not overlap never intersect.  Parallel segments are
// compared by their extents along the dominant axis of the longer one, not
// tested for lying on one line.
bool segmentsIntersect2D(double au, double av, double bu, double bv, double cu, double cv, double du, double dv,
                         double* s, double* t, int skipBoxTest);

// segmentsIntersect2D without the coordinate-range test.
bool segmentsIntersect2DUnboxed(double au, double av, double bu, double bv, double cu, double cv, double du,
                                double dv, double* s, double* t);

#endif
