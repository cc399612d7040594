// Integer-array helpers of the planar meshers.
#ifndef QOR_PLANAR_INT_HELPERS_H
#define QOR_PLANAR_INT_HELPERS_H

// Sorts values[0 .. *count - 1] ascending and keeps one copy of each value;
// *count becomes the number of distinct values.  Nothing happens for a null
// array or count, or a count of 0 or less.
void sortUniqueInts(int* values, int* count);

#endif
