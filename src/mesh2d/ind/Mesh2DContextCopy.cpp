/*
 * Makes one meshing context an independent duplicate of another. The owned plain arrays are
 * duplicated first into a holder that frees them on failure, then the whole record is copied into
 * a local, which takes over the arrays and is moved into the target last.
 */
#include "Mesh2DContextCopy.h"

#include <cstring>
#include <new>
#include <utility>

#include "Mesh2DContext.h"
#include "SM_alloc.h"
#include "qor_error.h"

namespace {

// A fresh SM_alloc copy of n entries, null for none.
template <class T>
T* duplicateArray(const T* source, int n)
{
    // A null array stays null even when its count is positive; the count itself is still copied
    // with the record.
    if (source == nullptr || n <= 0)
        return nullptr;
    auto* copy = static_cast<T*>(SM_alloc(static_cast<size_t>(n) * sizeof(T)));
    if (copy == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    std::memcpy(copy, source, static_cast<size_t>(n) * sizeof(T));
    return copy;
}

// The owned arrays of a copy; freed unless handed over.
struct OwnedArrays {
    int32_t* hardIds = nullptr;
    int32_t* hardTags = nullptr;
    double* hardUV = nullptr;
    int32_t* pointIds = nullptr;
    int32_t* pointTags = nullptr;
    double* pointUV = nullptr;

    ~OwnedArrays()
    {
        SM_free(hardIds);
        SM_free(hardTags);
        SM_free(hardUV);
        SM_free(pointIds);
        SM_free(pointTags);
        SM_free(pointUV);
    }
};

}  // namespace

void copyMesh2DContext(Mesh2DContext* out, const Mesh2DContext* source)
{
    if (out == nullptr || source == nullptr || out == source)
        return;
    // Declared before the first allocation, so a throw from a later one frees the arrays already
    // made.
    OwnedArrays arrays;
    arrays.hardIds = duplicateArray(source->hardPointIds, source->hardPointCount);
    arrays.hardTags = duplicateArray(source->hardPointTags, source->hardPointCount);
    // Two doubles per point: 3 points copy 6 values.
    arrays.hardUV = duplicateArray(source->hardPointUV, 2 * source->hardPointCount);
    arrays.pointIds = duplicateArray(source->pointIds, source->pointCount);
    arrays.pointTags = duplicateArray(source->pointTags, source->pointCount);
    arrays.pointUV = duplicateArray(source->pointUV, 2 * source->pointCount);

    // The lists and the index are copied before out is touched, so a failure
    // leaves out whole.
    Mesh2DContext copy;
    try {
        // Memberwise, so the owned pointers alias the source's arrays until replaced below;
        // triangleMap and surfaceEvaluator stay shared.
        copy = *source;
    } catch (const std::bad_alloc&) {
        copy.hardPointIds = copy.hardPointTags = nullptr;
        copy.hardPointUV = nullptr;
        copy.pointIds = copy.pointTags = nullptr;
        copy.pointUV = nullptr;
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    // Nulling the holder's pointer keeps its destructor from freeing an array that copy now owns.
    copy.hardPointIds = std::exchange(arrays.hardIds, nullptr);
    copy.hardPointTags = std::exchange(arrays.hardTags, nullptr);
    copy.hardPointUV = std::exchange(arrays.hardUV, nullptr);
    copy.pointIds = std::exchange(arrays.pointIds, nullptr);
    copy.pointTags = std::exchange(arrays.pointTags, nullptr);
    copy.pointUV = std::exchange(arrays.pointUV, nullptr);

    // Must precede the move, which overwrites the hard-point pointers without freeing their
    // arrays.
    out->clearMesh();
    *out = std::move(copy);
}
