// Row paving of one sub-region loop of the decomposition mesher: the loop
// is held in separately allocated arrays (SM_alloc, 0-based) of ids, u, v,
// sizes and the segment lengths, cosines and sines of its corners; the
// arrays are replaced by larger ones when the front grows.
#ifndef QOR_SUB_REGION_PAVING_H
#define QOR_SUB_REGION_PAVING_H

#include <algorithm>
#include <cstddef>

#include "SM_alloc.h"
#include "qor_error.h"

struct Mesh2DContext;

// A sub-region loop in the paver's form: seven SM_alloc arrays, 0-based,
// released on every path (the paver may replace them by larger ones).
struct SubRegionLoopArrays {
    int* ids = nullptr;
    double* u = nullptr;
    double* v = nullptr;
    double* sizes = nullptr;
    double* lengths = nullptr;
    double* cosines = nullptr;
    double* sines = nullptr;

    SubRegionLoopArrays() = default;
    SubRegionLoopArrays(const SubRegionLoopArrays&) = delete;
    SubRegionLoopArrays& operator=(const SubRegionLoopArrays&) = delete;
    ~SubRegionLoopArrays()
    {
        SM_free(ids);
        SM_free(u);
        SM_free(v);
        SM_free(sizes);
        SM_free(lengths);
        SM_free(cosines);
        SM_free(sines);
    }

    // Copies the n points of a 1-based region into arrays with room for
    // `room` entries (at least n); raises 28 when memory runs out.
    void load(int n, int room, const int* nodeId, const double* pu, const double* pv, const double* size,
              const double* segLength, const double* cosAngle, const double* sinAngle)
    {
        room = std::max({room, n, 1});
        ids = copyOf(nodeId + 1, n, room);
        u = copyOf(pu + 1, n, room);
        v = copyOf(pv + 1, n, room);
        sizes = copyOf(size + 1, n, room);
        lengths = copyOf(segLength + 1, n, room);
        cosines = copyOf(cosAngle + 1, n, room);
        sines = copyOf(sinAngle + 1, n, room);
    }

    // Writes the first n points back into a 1-based region.
    void store(int n, int* nodeId, double* pu, double* pv, double* size, double* segLength, double* cosAngle,
               double* sinAngle) const
    {
        std::copy(ids, ids + n, nodeId + 1);
        std::copy(u, u + n, pu + 1);
        std::copy(v, v + n, pv + 1);
        std::copy(sizes, sizes + n, size + 1);
        std::copy(lengths, lengths + n, segLength + 1);
        std::copy(cosines, cosines + n, cosAngle + 1);
        std::copy(sines, sines + n, sinAngle + 1);
    }

private:
    template <class T>
    static T* copyOf(const T* from, int n, int room)
    {
        T* block = static_cast<T*>(SM_alloc(sizeof(T) * static_cast<std::size_t>(room)));
        if (block == nullptr)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        std::copy(from, from + n, block);
        return block;
    }
};

// Paves *rows rows (0: no limit) once and hands the new front back in the
// same arrays; *rows receives the number paved.  0, or 1 when no loop paver
// could be made or the arrays could not be reallocated.
int paveSubRegionRows(Mesh2DContext* context, int* n, int** ids, double** u, double** v, double** sizes,
                      double** lengths, double** cosines, double** sines, int* rows);

// Judges whether the loop is worth paving and paves it row by row; *paved
// becomes 1 when a row was paved.  0; a failing step raises its code.
int paveSubRegionLoop(Mesh2DContext* context, int* n, int** ids, double** u, double** v, double** sizes,
                      double** lengths, double** cosines, double** sines, double angleTolerance, int* paved);

#endif
