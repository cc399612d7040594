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

#endif
