// Growth of the planar meshers' SM_alloc work arrays (per-face loop data that
// grows when loops are joined or points inserted).
#ifndef QOR_PLANAR_WORK_ARRAYS_H
#define QOR_PLANAR_WORK_ARRAYS_H

// Replaces *array by a new array of capacity entries holding its first count
// entries, and frees the old one.  A capacity of 0 or less leaves null.
// Answers 0, or 28 when the allocation fails (the array is then unchanged).
int resizeDoubleArray(double** array, int count, int capacity);
int resizeIntArray(int** array, int count, int capacity);

inline int growRealArray(double** array, int count, int capacity) { return resizeDoubleArray(array, count, capacity); }
inline int growIntArray(int** array, int count, int capacity) { return resizeIntArray(array, count, capacity); }

#endif
