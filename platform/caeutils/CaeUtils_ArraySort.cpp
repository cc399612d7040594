/*
 * Sorts a slice of an index array by the doubles its entries select, leaving the keys themselves
 * untouched.
 */
#include "CaeUtils_ArraySort.h"

#include <algorithm>

namespace TYX::CaeUtils {

void ArraySortDouble_index_quicksort(const double* keys, int* index, int first, int last)
{
    if (keys == nullptr || index == nullptr || last <= first)
        return;
    std::sort(index + first, index + last + 1, [keys](int a, int b) { return keys[a] < keys[b]; });
}

}  // namespace TYX::CaeUtils
