// Target choice of the contour split by visibility, and the work arrays the
// contour splits share.
#ifndef QOR_CONTOUR_VISIBILITY_SPLIT_H
#define QOR_CONTOUR_VISIBILITY_SPLIT_H

#include <cstddef>

#include "SM_alloc.h"

struct Mesh2DContext;

// Cosines and sines of the corners a split line leaves at its two ends: the
// start vertex where it comes first in its piece (f, g) and where it comes
// last (h, j); the target where it comes first (o, q) and last (s, u).
struct SplitEndCorners {
    double f = 0.0, g = 0.0, h = 0.0, j = 0.0;
    double o = 0.0, q = 0.0, s = 0.0, u = 0.0;
};

// Chooses, among the visible-list positions first..last, the cheapest target
// of a split line from start vertex s0 (restricted split-line cost, angle
// weight 1, length weight 5).  Contour arrays are 1-based (vertex k at
// element k), the visible list too (position i at element i).  Targets at
// 5 dmin or farther, and the start's neighbours, are never taken; of equal
// costs the later wins; a cost below 1e-6 ends the search.  *bestCost,
// *target and *targetPosition are updated when a target is taken, and
// corners receives its end corners.  Answers 0, or 1 (also written to
// *error) when a candidate's outgoing edge has zero length.
int mutChooseSplitTarget(const Mesh2DContext* context, int s0, int n, const int* ids, const double* x,
                         const double* y, const double* lengths, const double* cosines, const double* sines,
                         int first, int last, const double* distances, const double* visibleCosines,
                         const double* visibleSines, const int* visibleVertices, double dmin, double* bestCost,
                         int* target, int* targetPosition, SplitEndCorners* corners, int pairCount,
                         const int* pairs, int* error);

// A work array of SM_alloc (28 thrown when memory runs out), zeroed, freed
// with its holder.
template <class T>
class ContourSplitArray {
public:
    explicit ContourSplitArray(std::size_t count)
        : m_data(static_cast<T*>(SM_alloc((count > 0 ? count : 1) * sizeof(T))))
    {
        for (std::size_t k = 0; k < count; ++k)
            m_data[k] = T();
    }
    ~ContourSplitArray() { SM_free(m_data); }
    ContourSplitArray(const ContourSplitArray&) = delete;
    ContourSplitArray& operator=(const ContourSplitArray&) = delete;

    T* get() const { return m_data; }
    T& operator[](std::size_t k) const { return m_data[k]; }

private:
    T* m_data;
};

#endif
