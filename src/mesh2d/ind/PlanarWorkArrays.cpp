/*
 * Resizes SM_alloc arrays of doubles or ints through one template that allocates, copies, frees
 * the old array and then swaps the pointer.
 */
#include "PlanarWorkArrays.h"

#include <cstddef>
#include <cstring>

#include "SM_alloc.h"
#include "qor_error.h"

namespace {

template <class T>
int resizeArray(T** array, int count, int capacity)
{
    // A null address counts as nothing to do and answers 0, not an error.
    if (array == nullptr)
        return 0;
    T* resized = nullptr;
    if (capacity > 0) {
        try {
            resized = static_cast<T*>(SM_alloc(static_cast<std::size_t>(capacity) * sizeof(T)));
        } catch (...) {
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        }
        // Never more than the new array holds, whatever the caller says.
        const int kept = count < capacity ? count : capacity;
        // With a count of 10 and a capacity of 4, four entries are copied; when the array grows,
        // entries past count are not set here.
        if (*array != nullptr && kept > 0)
            std::memcpy(resized, *array, static_cast<std::size_t>(kept) * sizeof(T));
    }
    // The old array goes only after the copy, so the failure return above leaves the caller's
    // pointer valid.
    SM_free(*array);
    *array = resized;
    return 0;
}

}  // namespace

int resizeDoubleArray(double** array, int count, int capacity) { return resizeArray(array, count, capacity); }

int resizeIntArray(int** array, int count, int capacity) { return resizeArray(array, count, capacity); }
