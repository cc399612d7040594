// Optimisation smoother of a surface mesh of linear triangles and
// quadrilaterals held in plain arrays.  Every movable node of an element that
// misses a target is moved, one at a time, to the position a constrained
// minimiser finds best for an objective over the elements around it; sweeps
// repeat until no element fails or the iteration cap is reached.
//
// The minimiser keeps process-wide state: one smoother call at a time.
#ifndef OPTSMOOTH_SMOOTHER_H
#define OPTSMOOTH_SMOOTHER_H

#include <cstdint>
#include <vector>

#include "OptSmoothEvaluators.h"

namespace OptSmooth {

// Returns true when the sweeps ran to their end; the counts are then the
// numbers of failing elements before and after.  Returns false, nothing
// changed and the counts untouched, without nodes or elements, with an
// element index out of range, when the elements cannot be oriented alike
// (orient set) or when a free node has no single fan of elements.
bool OptimisationSmoother(std::vector<Point>& nodes, std::vector<Element>& elements,
                          const std::vector<uint64_t>& fixedNodes, Objective& objective,
                          const std::vector<GeometryLimit>& geometryLimits,
                          const std::vector<QualityBound>& constraintBounds,
                          const std::vector<QualityBound>& targetBounds, const SlideMap& slideMap, bool orient,
                          bool normalise, uint64_t maxIterations, uint64_t& initialFailing, uint64_t& finalFailing);

// The sweeps themselves, on oriented (and possibly normalised) arrays.
bool SmoothFreeNodes(std::vector<Point>& nodes, const std::vector<Element>& elements,
                     const std::vector<uint64_t>& fixedNodes, const Objective& objective,
                     const std::vector<GeometryLimit>& geometryLimits,
                     const std::vector<QualityBound>& constraintBounds,
                     const std::vector<QualityBound>& targetBounds, const SlideMap& slideMap,
                     uint64_t maxIterations, uint64_t& initialFailing, uint64_t& finalFailing);

// Ascending indices of the elements whose value of some target bound lies
// outside its bounds.
std::vector<uint64_t> CollectFailingElements(const std::vector<Element>& elements, const std::vector<Point>& nodes,
                                             const std::vector<QualityBound>& targetBounds);

// Processing-order key: the smallest cosine between consecutive spokes (1
// without ring elements); wider openings come first.
double SpokeOpeningKey(uint64_t node, const RingRecord& ring, const std::vector<Point>& nodes);

}  // namespace OptSmooth

#endif
