#include "qorPointSegmentSet.h"

#include <algorithm>
#include <cstddef>

#include "SM_alloc.h"

namespace {

template <class T>
T* copyOf(const T* source, int count)
{
    if (count <= 0 || source == nullptr)
        return nullptr;
    T* copy = static_cast<T*>(SM_alloc(sizeof(T) * static_cast<size_t>(count)));
    std::copy(source, source + count, copy);
    return copy;
}

}  // namespace

void initPointSegmentSet(PointSegmentSet* set, int dimension, int pointCount, const int32_t* pointIds,
                         const double* coordinates, int segmentCount, const int32_t* segments)
{
    if (set == nullptr)
        return;
    set->dimension = dimension;
    set->pointCount = pointCount;
    set->segmentCount = segmentCount;
    set->coordinates = nullptr;
    set->pointIds = nullptr;
    set->segments = nullptr;
    try {
        set->coordinates = copyOf(coordinates, dimension * pointCount);
        set->pointIds = copyOf(pointIds, pointCount);
        set->segments = copyOf(segments, 2 * segmentCount);
    } catch (...) {
        freePointSegmentSet(set);
        throw;
    }
}

void freePointSegmentSet(PointSegmentSet* set)
{
    if (set == nullptr)
        return;
    SM_free(set->pointIds);
    SM_free(set->coordinates);
    SM_free(set->segments);
    set->pointIds = nullptr;
    set->coordinates = nullptr;
    set->segments = nullptr;
}
