// Sorting helpers for integer lists and for lists ordered by parallel keys.
#ifndef MUT_SORT_HELPERS_H
#define MUT_SORT_HELPERS_H

#include <cstdint>

// Sorts the first n integers of a ascending in place.
void mutSortInts(int64_t n, int* a);

// Sorts both arrays, then removes from list one occurrence of every value of
// remove.  Returns the new length of list, or -1 when some value of remove
// was not found (list then holds its initial values ascending).
int mutRemoveSortedInts(int m, int* remove, int n, int* list);

// Reorders values so that their keys ascend (equal keys by ascending value);
// keys keep their order.
void mutSortByKeys(int n, const double* keys, int* values);
void mutSortIntsByKeys(int n, const int* keys, int* values);

#endif
