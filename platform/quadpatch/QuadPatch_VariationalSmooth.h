// Variational smoothing of a planar mesh in its (u, v) plane.
//
// The listed nodes move to the minimum of a weighted quadratic energy of the
// mesh's elements while every other node stays where it is.  The energy
// sums, scaled by the principle weights:
//   0 sides: the squared lengths of the element sides (springs on the sides
//     only, never on a quadrilateral's diagonals), which pulls each node to
//     the mean of the nodes it shares a side with; on a regular grid of
//     quadrilaterals the balance is the grid itself;
//   1 uniformity: the squared lengths of the three edges of every triangle
//     (a quadrilateral's four corner triangles at half weight, so its
//     diagonals pull too); a node pulled across its neighbours comes back
//     to their middle, which untangles it;
//   2 shape: per triangle corner, |(x_k - x_i) - R (x_j - x_i)|^2 with R the
//     rotation by 60 degrees in the mesh's orientation, zero for an
//     equilateral triangle of the mesh's orientation and any size;
//   3 right angles: per quadrilateral corner, the same with R the rotation
//     by 90 degrees, zero for a square corner of either size; triangles
//     take no part.
// Every term is quadratic, so the normal equations form one sparse
// symmetric system whose single solve is the minimum.
#ifndef QUADPATCH_VARIATIONAL_SMOOTH_H
#define QUADPATCH_VARIATIONAL_SMOOTH_H

#include <array>
#include <cstdint>

namespace TYX::CaeQor::QuadPatch::Geom {

enum class SmootherPrinciple : int {
    Sides = 0,
    Uniformity = 1,
    Shape = 2,
    RightAngle = 3,
};

// One weight per principle; a new value has every weight 0.
class SmootherPrincipleWeights {
public:
    static constexpr int kNumPrinciples = 4;

    // The weight of a principle by reference; std::out_of_range for a value
    // outside the enumeration.
    double& operator[](SmootherPrinciple principle);
    double operator[](SmootherPrinciple principle) const;
    // Multiplies every weight by the factor.
    void Scale(double factor);
    // Index of the last principle with a non-zero weight, -1 when none.
    int GetLastIndex() const;
    // Sets every weight to 0.
    void TurnOffAll();

private:
    std::array<double, kNumPrinciples> m_adWeights{};
};

// Smooths the (u, v) of the listed nodes.
//   nodesPerElement: 3 (triangles) or 4 (quadrilaterals; an entry whose
//     fourth index repeats its third is a triangle).  A quadrilateral counts
//     as its four corner triangles at half weight, so it must stay convex.
//   elements: nodesPerElement indices per element, each below nodeCount.
//   moved: indices of the nodes that may move (repeats are harmless).
//   uv: two doubles per node, read, and rewritten for the moved nodes.
//   rounds: accepted for the callers' sake; the quadratic energy reaches
//     its minimum in one solve, so further rounds change nothing.
//   windowA, windowB, windowMode, window: windowMode says how many pairs of
//     squared side lengths the window holds ({lo, hi} for 1, {hard lo, lo,
//     hi, hard hi} for 2; only the inner pair is used) and only that many
//     values are read; for 0 or less or a null window every listed node is
//     solved.  Otherwise only the listed nodes ending an element side whose
//     squared length lies outside [lo, hi], grown by windowA rings of
//     listed neighbours (at least 1), are solved; windowB (repeats) changes
//     nothing, one solve being the minimum.
// True when the moved nodes hold the smoothed positions (also for an empty
// list).  False, and uv untouched, for invalid input (a bad count or index,
// a coordinate or weight that is not finite, a negative weight, a mesh of
// no area), a singular or failed solve, a
// result that is not finite, or one in which a triangle at a moved node
// would be degenerate or turned against the mesh's orientation.
bool VariationalSmooth_local(int nodesPerElement, uint64_t elementCount, const uint64_t* elements,
                             uint64_t movedCount, const uint64_t* moved, uint64_t nodeCount, double* uv,
                             int rounds, const SmootherPrincipleWeights& weights, int windowA, int windowB,
                             int windowMode, const double* window);

// The same energy over every listed node, by Newton steps (steps below 1
// count as 1): each step goes toward the minimum and is halved until the
// number of degenerate or turned corner triangles at listed nodes does not
// grow; a step that cannot be placed ends the run, which still answers
// true.  False, uv untouched, for the invalid input listed above.
bool VariationalSmooth(int nodesPerElement, uint64_t elementCount, const uint64_t* elements, uint64_t movedCount,
                       const uint64_t* moved, uint64_t nodeCount, double* uv, int steps,
                       const SmootherPrincipleWeights& weights);

// Laplacian smoothing of the movable nodes of a graph in `dimension` (1 to 3)
// coordinates: one sparse symmetric solve minimising
//   sum over every row i and neighbour j of it: weight_ij |x_i - x_j|^2
//   + sum over movable k: factor_k * m_k * |x_k - x_k,given|^2,
// m_k the mean squared distance of node k to its neighbours as given.
//   adjacencyCounts, adjacency, weights: compressed rows, one count per node,
//     one neighbour index and weight per entry.
//   movable: node indices (repeats are refused).
//   constraintCounts (per movable node, in list order) and constraintVectors
//     (dimension doubles each, flat): the node moves only orthogonally to its
//     vectors; null means no constraints.
//   factors: one per movable node, in list order, not negative.
// True when the movable positions hold the result (also for an empty
// list); false, every position as given, for invalid input, a non-finite
// value, or a singular or failed solve.
bool LaplacianSmooth(int dimension, uint64_t nodeCount, const uint64_t* adjacencyCounts, const uint64_t* adjacency,
                     uint64_t movableCount, const uint64_t* movable, const uint64_t* constraintCounts,
                     const double* constraintVectors, const double* weights, const double* factors,
                     double* positions);

// LaplacianSmooth restricted to a window: `window` holds `pairs` pairs of
// squared side lengths ({lo, hi} for 1, {hard lo, lo, hi, hard hi} for 2;
// only the inner pair {lo, hi} is used); nothing is read for pairs of 0 or
// less or a null window, and then every movable node is solved.  Otherwise
// the movable nodes ending a row entry whose squared length lies outside
// [lo, hi], grown by `rings` rings of movable neighbours (at least 1), are
// solved `repeats` times (at least once); every other node stays.
bool LaplacianSmooth_local(int dimension, uint64_t nodeCount, const uint64_t* adjacencyCounts,
                           const uint64_t* adjacency, uint64_t movableCount, const uint64_t* movable,
                           const uint64_t* constraintCounts, const double* constraintVectors, const double* weights,
                           const double* factors, double* positions, int rings, int repeats, int pairs,
                           const double* window);

}  // namespace TYX::CaeQor::QuadPatch::Geom

#endif
