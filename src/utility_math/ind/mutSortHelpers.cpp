/*
 * Sorts integer lists in place, removes one list from another and orders values by parallel keys.
 * Both key sorts go through one template that sorts pairs of key and value, so the caller's keys
 * stay untouched.
 */
#include "mutSortHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "SM_alloc.h"

namespace {

// Short lists are common (loop corners, element sides); an exchange sort
// avoids the runtime sort's call overhead for them.
constexpr int64_t kQsortThreshold = 20;

int compareInts(const void* a, const void* b)
{
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    // Subtracting the two comparisons gives -1, 0 or 1 and cannot overflow, as x - y could for
    // values of opposite sign.
    return (x > y) - (x < y);
}

template <class Key>
void sortValuesByKeys(int n, const Key* keys, int* values)
{
    if (n < 2)
        return;
    using Pair = std::pair<Key, int>;
    std::vector<Pair, TYX::Memory::SMAlloc<Pair>> pairs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pairs[i] = {keys[i], values[i]};
    std::sort(pairs.begin(), pairs.end());
    for (int i = 0; i < n; ++i)
        values[i] = pairs[i].second;
}

}  // namespace

void mutSortInts(int64_t n, int* a)
{
    if (n < 2)
        return;
    if (n >= kQsortThreshold) {
        std::qsort(a, static_cast<size_t>(n), sizeof(int), compareInts);
        return;
    }
    for (int64_t i = 0; i < n - 1; ++i)
        for (int64_t j = i; j < n; ++j)
            if (a[i] > a[j])
                std::swap(a[i], a[j]);
}

// One merge pass over the sorted lists lets each entry of remove cancel one equal entry. With list
// {5, 2, 2, 7} and remove {2} it keeps 2, 5, 7 and returns 3, because 3 + 1 == 4.
int mutRemoveSortedInts(int m, int* remove, int n, int* list)
{
    mutSortInts(m, remove);
    mutSortInts(n, list);
    int read = 0;
    int write = 0;
    for (int r = 0; r < m; ++r) {
        const int v = remove[r];
        while (read < n) {
            const int e = list[read++];
            if (e == v)
                break;
            list[write++] = e;
        }
    }
    while (read < n)
        list[write++] = list[read++];
    return write + m == n ? write : -1;
}

void mutSortByKeys(int n, const double* keys, int* values)
{
    sortValuesByKeys(n, keys, values);
}

void mutSortIntsByKeys(int n, const int* keys, int* values)
{
    sortValuesByKeys(n, keys, values);
}
