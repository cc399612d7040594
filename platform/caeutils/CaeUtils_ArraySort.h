// Index sorting of the CAE utilities layer.
#ifndef QOR_CAEUTILS_ARRAY_SORT_H
#define QOR_CAEUTILS_ARRAY_SORT_H

namespace TYX::CaeUtils {

// Reorders index[first..last] (inclusive) so that the keys they select
// ascend.  Equal keys keep no guaranteed order.  Nothing for last < first.
void ArraySortDouble_index_quicksort(const double* keys, int* index, int first, int last);

}  // namespace TYX::CaeUtils

#endif
