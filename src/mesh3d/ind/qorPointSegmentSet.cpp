/*
 * Keeps private copies of a set of points and the segments between them, and hands the data back
 * into arrays the caller supplies. The set owns its three arrays from initPointSegmentSet until
 * freePointSegmentSet, so a filled set must be freed before it is initialised again, because the
 * old pointers are overwritten.
 */
#include "qorPointSegmentSet.h"

#include <algorithm>
#include <cstddef>

#include "SM_alloc.h"

namespace {

// The result comes from SM_alloc and has to go back through SM_free. An empty or null source gives
// null, not an error.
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
    // Cleared before the first copy, so that if a later allocation throws, the handler frees only
    // what was really made.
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

namespace {

// Answers 0 even when nothing was copied; out must have room for count values.
template <class T>
int copyOut(const T* source, long count, T* out)
{
    if (source != nullptr && out != nullptr && count > 0)
        std::copy(source, source + count, out);
    return 0;
}

}  // namespace

int copyPointSegmentSetIds(const PointSegmentSet* set, int32_t* out)
{
    return set ? copyOut(set->pointIds, static_cast<long>(set->pointCount), out) : 0;
}

int copyPointSegmentSetCoordinates(const PointSegmentSet* set, double* out)
{
    return set ? copyOut(set->coordinates, static_cast<long>(set->dimension) * set->pointCount, out) : 0;
}

int copyPointSegmentSetSegments(const PointSegmentSet* set, int32_t* out)
{
    return set ? copyOut(set->segments, 2L * set->segmentCount, out) : 0;
}
