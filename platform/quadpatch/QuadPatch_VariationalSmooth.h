// Variational smoothing of a planar mesh in its (u, v) plane.
//
// The listed nodes move to the minimum of a weighted quadratic energy of the
// mesh's triangles while every other node stays where it is.  The energy
// sums, per triangle and scaled by the principle weights:
//   - uniformity: the squared lengths of its three edges (springs), which
//     pulls each node toward the middle of its neighbours;
//   - shape: for each corner, |(x_k - x_i) - R (x_j - x_i)|^2 with R the
//     rotation by 60 degrees in the mesh's orientation, zero for an
//     equilateral triangle of the mesh's orientation and any size;
//   - proximity (per moved node): the squared distance from its position at
//     the start of the round, which damps each round to a partial step.
// The normal equations form one sparse symmetric system, factorised once
// and solved once per round.
#ifndef QUADPATCH_VARIATIONAL_SMOOTH_H
#define QUADPATCH_VARIATIONAL_SMOOTH_H

#include <array>
#include <cstdint>

namespace TYX::CaeQor::QuadPatch::Geom {

enum class SmootherPrinciple : int {
    Proximity = 0,
    Uniformity = 1,
    Shape = 2,
};

// One weight per principle; a new value has every weight 0.
class SmootherPrincipleWeights {
public:
    static constexpr int kNumPrinciples = 3;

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
//   rounds: solves, each from the positions the previous one left (below 1
//     counts as 1); only the proximity principle makes later rounds differ.
//   windowA, windowB, windowMode, window: a local solve window of other
//     engines; this one solves for all listed nodes together and ignores
//     them.
// True when the moved nodes hold the smoothed positions (also for an empty
// list).  False, and uv untouched, for invalid input (a bad count or index,
// a negative weight, a mesh of no area), a singular or failed solve, a
// result that is not finite, or one in which a triangle at a moved node
// would be degenerate or turned against the mesh's orientation.
bool VariationalSmooth_local(int nodesPerElement, uint64_t elementCount, const uint64_t* elements,
                             uint64_t movedCount, const uint64_t* moved, uint64_t nodeCount, double* uv,
                             int rounds, const SmootherPrincipleWeights& weights, int windowA, int windowB,
                             int windowMode, const double* window);

}  // namespace TYX::CaeQor::QuadPatch::Geom

#endif
