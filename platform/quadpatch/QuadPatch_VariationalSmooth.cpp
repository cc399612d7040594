/*
 * Moves chosen mesh nodes to the minimum of a quadratic energy by one sparse linear solve, with
 * the other nodes held as fixed data. The plane smoothers share smoothListed, which gathers
 * element terms in an Assembler, factorises the normal equations and then tests triangle
 * orientation. LaplacianSmooth works in one to three dimensions on weighted neighbour pairs and
 * solves for displacements along each node's free directions. The two _local variants first narrow
 * the movable nodes to those near sides whose squared length lies outside a band. A false return
 * leaves the caller's coordinates unchanged.
 */
#include "QuadPatch_VariationalSmooth.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace TYX::CaeQor::QuadPatch::Geom {

// The index goes through at(), so a principle outside the array throws std::out_of_range. A
// negative value becomes a huge size_t and throws as well.
double& SmootherPrincipleWeights::operator[](SmootherPrinciple principle)
{
    return m_adWeights.at(static_cast<size_t>(static_cast<int>(principle)));
}

double SmootherPrincipleWeights::operator[](SmootherPrinciple principle) const
{
    return m_adWeights.at(static_cast<size_t>(static_cast<int>(principle)));
}

// smoothListed's energy is linear in the weights and its pivot test is relative, so one positive
// factor on all weights changes the balance between principles not at all and leaves the minimum
// where it was.
void SmootherPrincipleWeights::Scale(double factor)
{
    for (double& w : m_adWeights)
        w *= factor;
}

// Searches from the top for a weight that is not zero; weights 0, 2, 0, ... give 1, and -1 means
// that all are zero.
int SmootherPrincipleWeights::GetLastIndex() const
{
    for (int i = kNumPrinciples - 1; i >= 0; --i)
        if (m_adWeights[static_cast<size_t>(i)] != 0.0)
            return i;
    return -1;
}

void SmootherPrincipleWeights::TurnOffAll()
{
    m_adWeights.fill(0.0);
}

namespace {

// A pivot of the factorised system this small against its largest diagonal
// entry means the moved nodes are not held in place (for instance a group
// of moved nodes with no fixed neighbour and no proximity weight).
constexpr double kPivotTolerance = 1e-10;

// Node indices in element order, with the factor applied to this triangle's share of the area sum
// and of the uniformity and shape terms.
struct Triangle {
    uint64_t node[3];
    double weight;
};

// 2 x 2 matrix, row-major.
using Mat2 = std::array<double, 4>;

constexpr Mat2 kIdentity{1.0, 0.0, 0.0, 1.0};
constexpr Mat2 kMinusIdentity{-1.0, 0.0, 0.0, -1.0};

// Twice the signed area of the triangle.
double twiceArea(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Normal equations of a sum of weighted squared residuals r = sum_p M_p x_p
// over the moved unknowns (two per moved node: u then v).
class Assembler {
public:
    // Keeps a reference to unknownOf and the pointer uv, so both must outlive the assembler, and
    // uv must hold the starting positions until the last addTerm.
    Assembler(const std::vector<int64_t>& unknownOf, const double* uv, size_t unknowns)
        : m_unknownOf(unknownOf), m_uv(uv), m_rhs(Eigen::VectorXd::Zero(static_cast<Eigen::Index>(unknowns)))
    {
    }

    void reserve(size_t n) { m_triplets.reserve(n); }

    // One residual of up to three nodes.
    void addTerm(const uint64_t* nodes, const Mat2* mats, int count, double weight)
    {
        // Each moved node p gets the two equations that come from setting the derivative by x_p to
        // zero. The mirrored block is added when p and q change places, which keeps the matrix
        // symmetric as the LDLT solver requires.
        for (int p = 0; p < count; ++p) {
            const int64_t row = m_unknownOf[nodes[p]];
            // A fixed node has no unknown and so no equation; its effect enters through the rows
            // of the moved nodes.
            if (row < 0)
                continue;
            const Mat2& mp = mats[p];
            for (int q = 0; q < count; ++q) {
                const Mat2& mq = mats[q];
                // weight * mp^T * mq
                const double b00 = weight * (mp[0] * mq[0] + mp[2] * mq[2]);
                const double b01 = weight * (mp[0] * mq[1] + mp[2] * mq[3]);
                const double b10 = weight * (mp[1] * mq[0] + mp[3] * mq[2]);
                const double b11 = weight * (mp[1] * mq[1] + mp[3] * mq[3]);
                const int64_t col = m_unknownOf[nodes[q]];
                if (col >= 0) {
                    add(2 * row, 2 * col, b00);
                    add(2 * row, 2 * col + 1, b01);
                    add(2 * row + 1, 2 * col, b10);
                    add(2 * row + 1, 2 * col + 1, b11);
                } else {
                    // A fixed node's part moves to the right-hand side.
                    const double* x = m_uv + 2 * nodes[q];
                    m_rhs[2 * row] -= b00 * x[0] + b01 * x[1];
                    m_rhs[2 * row + 1] -= b10 * x[0] + b11 * x[1];
                }
            }
        }
    }

    void addDiagonal(int64_t unknown, double value) { add(unknown, unknown, value); }

    std::vector<Eigen::Triplet<double>>& triplets() { return m_triplets; }
    const Eigen::VectorXd& rhs() const { return m_rhs; }

private:
    void add(int64_t row, int64_t col, double value)
    {
        // Zero entries are left out to save memory; a spring has nothing off the diagonal of its 2
        // x 2 blocks, so half of its entries are never stored.
        if (value != 0.0)
            m_triplets.emplace_back(static_cast<Eigen::Index>(row), static_cast<Eigen::Index>(col), value);
    }

    const std::vector<int64_t>& m_unknownOf;
    const double* m_uv;
    std::vector<Eigen::Triplet<double>> m_triplets;
    Eigen::VectorXd m_rhs;
};

}  // namespace

namespace {

// Checks the input, numbers the moved nodes, assembles and solves, then places the result in one
// of two ways. Without backtrack the exact minimum is taken or refused as a whole, and rounds is
// not used. With backtrack up to rounds partial steps are made toward it. Each false return comes
// before the first write to uv.
bool smoothListed(int nodesPerElement, uint64_t elementCount, const uint64_t* elements, uint64_t movedCount,
                  const uint64_t* moved, uint64_t nodeCount, double* uv, int rounds,
                  const SmootherPrincipleWeights& weights, bool backtrack = false)
{
    if (nodesPerElement != 3 && nodesPerElement != 4)
        return false;
    if ((elementCount > 0 && !elements) || (movedCount > 0 && !moved) || (nodeCount > 0 && !uv))
        return false;
    // Only these four principles take part in the solve; a weight set for another one has no
    // effect here. They must not be negative, since a negative term could leave the energy without
    // a minimum.
    const double wSides = weights[SmootherPrinciple::Sides];
    const double wUniformity = weights[SmootherPrinciple::Uniformity];
    const double wShape = weights[SmootherPrinciple::Shape];
    const double wRightAngle = weights[SmootherPrinciple::RightAngle];
    for (double w : {wSides, wUniformity, wShape, wRightAngle})
        if (!std::isfinite(w) || w < 0.0)
            return false;
    for (uint64_t k = 0; k < 2 * nodeCount; ++k)
        if (!std::isfinite(uv[k]))
            return false;
    const uint64_t indexCount = elementCount * static_cast<uint64_t>(nodesPerElement);
    for (uint64_t i = 0; i < indexCount; ++i)
        if (elements[i] >= nodeCount)
            return false;
    for (uint64_t i = 0; i < movedCount; ++i)
        if (moved[i] >= nodeCount)
            return false;
    // Nothing to move counts as success, but only after the input has passed the checks above.
    if (movedCount == 0)
        return true;

    // Unknown number of each moved node, -1 for a fixed one.
    std::vector<int64_t> unknownOf(nodeCount, -1);
    std::vector<uint64_t> movedNodes;
    movedNodes.reserve(movedCount);
    for (uint64_t i = 0; i < movedCount; ++i)
        if (unknownOf[moved[i]] < 0) {
            // A node listed twice keeps its first number: moved = 7, 4, 7 gives node 7 unknown 0,
            // node 4 unknown 1 and m = 2. Unknown k owns rows 2k for u and 2k + 1 for v.
            unknownOf[moved[i]] = static_cast<int64_t>(movedNodes.size());
            movedNodes.push_back(moved[i]);
        }
    const size_t m = movedNodes.size();

    // The triangles; a quadrilateral as its four corner triangles at half
    // weight, so that each of its corners is tested for a turn.
    // Quadrilaterals are also kept whole for the sides and right-angle terms.
    std::vector<Triangle> triangles;
    std::vector<const uint64_t*> quads;
    triangles.reserve(static_cast<size_t>(elementCount) * (nodesPerElement == 4 ? 4 : 1));
    for (uint64_t e = 0; e < elementCount; ++e) {
        const uint64_t* n = elements + e * static_cast<uint64_t>(nodesPerElement);
        // A quadrilateral whose last two indices are equal is a triangle and enters once at full
        // weight.
        if (nodesPerElement == 3 || n[3] == n[2]) {
            triangles.push_back({{n[0], n[1], n[2]}, 1.0});
        } else {
            quads.push_back(n);
            for (int k = 0; k < 4; ++k)
                triangles.push_back({{n[k], n[(k + 1) % 4], n[(k + 2) % 4]}, 0.5});
        }
    }

    // The mesh's orientation in the plane: the sign of its total area.
    double total = 0.0;
    // The half weight makes both element kinds count alike. A unit square has four corner
    // triangles of doubled area 1 each, so it adds 4 * 0.5 = 2, twice its area, just as a triangle
    // adds twice its own.
    for (const Triangle& t : triangles)
        total += t.weight * twiceArea(uv + 2 * t.node[0], uv + 2 * t.node[1], uv + 2 * t.node[2]);
    // With a zero or NaN total there is no orientation to turn the shape terms by or to test
    // triangles against. The negated comparison is what catches NaN.
    if (!(std::fabs(total) > 0.0))
        return false;
    const double orientation = total > 0.0 ? 1.0 : -1.0;

    // A triangle of fixed nodes only adds a constant to the energy and cannot turn over, so it is
    // left out of both assembly and orientation tests.
    auto touchesMoved = [&](const Triangle& t) {
        return unknownOf[t.node[0]] >= 0 || unknownOf[t.node[1]] >= 0 || unknownOf[t.node[2]] >= 0;
    };

    const size_t unknowns = 2 * m;
    Assembler assembler(unknownOf, uv, unknowns);
    // Each triangle has three corners, and each corner adds up to 4 blocks for the edge and 9 for
    // the shape term, of 4 entries each: 3 * (16 + 36) = 156. The side and right-angle terms come
    // on top, and the vector grows for them if needed.
    assembler.reserve(triangles.size() * 156 + unknowns);
    const double s = orientation * std::sqrt(3.0) / 2.0;
    // Turn by 60 degrees in the mesh's orientation. For an equilateral triangle with x_i = (0, 0)
    // and x_j = (1, 0) it gives (0.5, 0.866), which is x_l, so the shape residual is zero there.
    const Mat2 rotation{0.5, -s, s, 0.5};
    const Mat2 rotationLessIdentity{rotation[0] - 1.0, rotation[1], rotation[2], rotation[3] - 1.0};
    const Mat2 minusRotation{-rotation[0], -rotation[1], -rotation[2], -rotation[3]};
    for (const Triangle& t : triangles) {
        if (!touchesMoved(t))
            continue;
        for (int k = 0; k < 3; ++k) {
            const uint64_t i = t.node[k];
            const uint64_t j = t.node[(k + 1) % 3];
            const uint64_t l = t.node[(k + 2) % 3];
            // In a quadrilateral each side and each diagonal occurs in two of the corner triangles
            // at weight 0.5. This term therefore pulls on the diagonals as strongly as on the
            // sides, while the Sides term leaves the diagonals alone.
            if (wUniformity > 0.0) {
                const uint64_t edge[2] = {i, j};
                const Mat2 mats[2] = {kIdentity, kMinusIdentity};
                assembler.addTerm(edge, mats, 2, wUniformity * t.weight);
            }
            if (wShape > 0.0) {
                // (x_l - x_i) - R (x_j - x_i)
                const uint64_t corner[3] = {i, j, l};
                // The residual sorted by node: x_i has the factor R - I, x_j has -R and x_l has I.
                // The order must match that of corner.
                const Mat2 mats[3] = {rotationLessIdentity, minusRotation, kIdentity};
                assembler.addTerm(corner, mats, 3, wShape * t.weight);
            }
        }
    }
    // Springs on element sides: a triangle's three sides (a triangle stands
    // alone, its corner triangle has weight 1), a quadrilateral's four.
    auto addSide = [&](uint64_t a, uint64_t b) {
        if (unknownOf[a] < 0 && unknownOf[b] < 0)
            return;
        const uint64_t side[2] = {a, b};
        const Mat2 mats[2] = {kIdentity, kMinusIdentity};
        assembler.addTerm(side, mats, 2, wSides);
    };
    if (wSides > 0.0) {
        // The weight is exactly 1.0 for whole triangles and 0.5 for corner triangles, so the
        // equality test tells them apart without a separate flag.
        for (const Triangle& t : triangles)
            if (t.weight == 1.0)
                for (int k = 0; k < 3; ++k)
                    addSide(t.node[k], t.node[(k + 1) % 3]);
        // A side shared by two elements gets a spring from each, so it pulls twice as hard as a
        // border side.
        for (const uint64_t* q : quads)
            for (int k = 0; k < 4; ++k)
                addSide(q[k], q[(k + 1) % 4]);
    }
    if (wRightAngle > 0.0) {
        // Corner i of a quadrilateral with next node j and previous node l:
        // (x_l - x_i) - Q (x_j - x_i), Q the quarter turn of the orientation.
        const Mat2 quarterLessIdentity{-1.0, -orientation, orientation, -1.0};
        const Mat2 minusQuarter{0.0, orientation, -orientation, 0.0};
        for (const uint64_t* q : quads)
            for (int k = 0; k < 4; ++k) {
                const uint64_t corner[3] = {q[k], q[(k + 1) % 4], q[(k + 3) % 4]};
                if (unknownOf[corner[0]] < 0 && unknownOf[corner[1]] < 0 && unknownOf[corner[2]] < 0)
                    continue;
                const Mat2 mats[3] = {quarterLessIdentity, minusQuarter, kIdentity};
                assembler.addTerm(corner, mats, 3, wRightAngle);
            }
    }

    const auto n = static_cast<Eigen::Index>(unknowns);
    Eigen::SparseMatrix<double> system(n, n);
    // Triplets at the same row and column are summed here, which joins the shares of all elements
    // around a node.
    system.setFromTriplets(assembler.triplets().begin(), assembler.triplets().end());
    // The sums are already in the matrix, so the triplets are given back before the factorisation
    // asks for memory of its own.
    assembler.triplets().clear();
    assembler.triplets().shrink_to_fit();
    const double largest = Eigen::VectorXd(system.diagonal()).maxCoeff();
    // Zero here means that no term with a positive weight reaches a moved node, for instance when
    // all four weights are zero.
    if (!(largest > 0.0) || !std::isfinite(largest))
        return false;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(system);
    if (solver.info() != Eigen::Success)
        return false;
    const Eigen::VectorXd pivots = solver.vectorD();
    // The test is relative to the largest diagonal entry, so it does not depend on the scale of
    // the weights: with largest = 8 each pivot must exceed 8e-10. A NaN pivot fails too.
    for (Eigen::Index k = 0; k < pivots.size(); ++k)
        if (!(pivots[k] > kPivotTolerance * largest))
            return false;

    // The energy is quadratic: one solve is its minimum.
    const Eigen::VectorXd current = solver.solve(assembler.rhs());
    if (solver.info() != Eigen::Success)
        return false;
    for (Eigen::Index k = 0; k < n; ++k)
        if (!std::isfinite(current[k]))
            return false;

    if (backtrack) {
        // Steps toward the minimum, each halved until the number of corner
        // triangles at moved nodes that are degenerate or turned over does
        // not grow; a step that cannot be placed ends the run.
        Eigen::VectorXd position(n);
        for (size_t k = 0; k < m; ++k) {
            position[static_cast<Eigen::Index>(2 * k)] = uv[2 * movedNodes[k]];
            position[static_cast<Eigen::Index>(2 * k + 1)] = uv[2 * movedNodes[k] + 1];
        }
        // Counts on trial positions held in the unknown vector, while fixed nodes are read from
        // uv. A NaN area counts as turned over because the comparison is negated.
        auto invertedAt = [&](const Eigen::VectorXd& x) {
            auto pt = [&](uint64_t node) -> const double* {
                const int64_t u = unknownOf[node];
                return u >= 0 ? x.data() + 2 * u : uv + 2 * node;
            };
            size_t count = 0;
            for (const Triangle& t : triangles)
                if (touchesMoved(t) && !(orientation * twiceArea(pt(t.node[0]), pt(t.node[1]), pt(t.node[2])) > 0.0))
                    ++count;
            return count;
        };
        // At least one step is tried even for rounds of zero or less. When the full step is
        // accepted, the next round finds nothing left to move and ends the loop; after a shorter
        // one, the next round starts from the new place and aims at the same minimum.
        for (int step = 0; step < std::max(rounds, 1); ++step) {
            const size_t now = invertedAt(position);
            bool placed = false;
            // Ten fractions are tried, 1, 1/2, ... down to 1/512.
            for (double f = 1.0; f > 1.0 / 1024.0 && !placed; f *= 0.5) {
                const Eigen::VectorXd trial = position + f * (current - position);
                if (invertedAt(trial) <= now) {
                    // A trial equal to the present position passes the count test without any
                    // progress, so it must not count as placed, or the remaining rounds would
                    // repeat it.
                    placed = trial != position;
                    position = trial;
                    if (!placed)
                        break;
                }
            }
            if (!placed)
                break;
        }
        // Reached even when no step could be placed; the starting coordinates are then written
        // back and the call still succeeds.
        for (size_t k = 0; k < m; ++k) {
            uv[2 * movedNodes[k]] = position[static_cast<Eigen::Index>(2 * k)];
            uv[2 * movedNodes[k] + 1] = position[static_cast<Eigen::Index>(2 * k + 1)];
        }
        return true;
    }

    // No triangle at a moved node may end degenerate or turned over.
    auto at = [&](uint64_t node) -> const double* {
        const int64_t u = unknownOf[node];
        return u >= 0 ? current.data() + 2 * u : uv + 2 * node;
    };
    for (const Triangle& t : triangles)
        if (touchesMoved(t) && !(orientation * twiceArea(at(t.node[0]), at(t.node[1]), at(t.node[2])) > 0.0))
            return false;

    for (size_t k = 0; k < m; ++k) {
        uv[2 * movedNodes[k]] = current[static_cast<Eigen::Index>(2 * k)];
        uv[2 * movedNodes[k] + 1] = current[static_cast<Eigen::Index>(2 * k + 1)];
    }
    return true;
}

}  // namespace

// Picks the listed nodes that end a side outside the band, widens that set along element sides,
// and solves for this subset while the remaining listed nodes stay fixed. Without a usable window
// all listed nodes are solved for. Both ways run without backtrack, so a result with a degenerate
// or turned triangle at a moved node is refused.
bool VariationalSmooth_local(int nodesPerElement, uint64_t elementCount, const uint64_t* elements,
                             uint64_t movedCount, const uint64_t* moved, uint64_t nodeCount, double* uv,
                             int rounds, const SmootherPrincipleWeights& weights, int windowA, int /*windowB*/,
                             int windowMode, const double* window)
{
    if (windowMode <= 0 || !window || movedCount == 0 || (nodesPerElement != 3 && nodesPerElement != 4) ||
        (elementCount > 0 && !elements) || !moved || !uv)
        return smoothListed(nodesPerElement, elementCount, elements, movedCount, moved, nodeCount, uv, rounds,
                            weights);
    if (windowMode != 1 && windowMode != 2)
        return false;
    // Mode 1 takes the band from window[0] and window[1], mode 2 from window[1] and window[2], so
    // mode 2 needs an array of three.
    const double lo = windowMode == 1 ? window[0] : window[1];
    const double hi = windowMode == 1 ? window[1] : window[2];
    if (std::isnan(lo) || std::isnan(hi))
        return false;
    const uint64_t per = static_cast<uint64_t>(nodesPerElement);
    for (uint64_t i = 0; i < elementCount * per; ++i)
        if (elements[i] >= nodeCount)
            return false;
    std::vector<char> listed(nodeCount, 0), chosen(nodeCount, 0);
    for (uint64_t k = 0; k < movedCount; ++k) {
        if (moved[k] >= nodeCount)
            return false;
        listed[moved[k]] = 1;
    }
    // Every element side once per element; a repeated fourth index gives a
    // side of no length, which is skipped.
    auto forEachSide = [&](auto&& visit) {
        for (uint64_t e = 0; e < elementCount; ++e) {
            const uint64_t* n = elements + e * per;
            const uint64_t corners = (per == 4 && n[3] != n[2]) ? 4 : 3;
            for (uint64_t k = 0; k < corners; ++k)
                visit(n[k], n[(k + 1) % corners]);
        }
    };
    forEachSide([&](uint64_t a, uint64_t b) {
        const double du = uv[2 * a] - uv[2 * b];
        const double dv = uv[2 * a + 1] - uv[2 * b + 1];
        const double sq = du * du + dv * dv;
        // The bounds are compared with the squared length: a band of 1 to 4 accepts sides from 1
        // to 2 long. The negated form also selects the ends of a side whose length is NaN.
        if (!(sq >= lo && sq <= hi)) {
            if (listed[a])
                chosen[a] = 1;
            if (listed[b])
                chosen[b] = 1;
        }
    });
    // Grows into a copy so that each pass adds exactly one layer of neighbours. With listed nodes
    // 1-2-3-4 in a row and seed 1, one pass gives 1 and 2, two passes give 1, 2 and 3. The set
    // spreads only through listed nodes, and at least one pass is made.
    for (int ring = 0; ring < std::max(windowA, 1); ++ring) {
        std::vector<char> grown = chosen;
        forEachSide([&](uint64_t a, uint64_t b) {
            if (chosen[a] && listed[b])
                grown[b] = 1;
            if (chosen[b] && listed[a])
                grown[a] = 1;
        });
        chosen.swap(grown);
    }
    std::vector<uint64_t> subset;
    for (uint64_t k = 0; k < movedCount; ++k)
        if (chosen[moved[k]]) {
            subset.push_back(moved[k]);
            // Clearing the mark keeps a node that is listed twice from entering the subset twice.
            chosen[moved[k]] = 0;
        }
    // One solve is the minimum of the quadratic energy: repeating it with the
    // same nodes changes nothing, so the repeat count is not needed here.
    return smoothListed(nodesPerElement, elementCount, elements, subset.size(), subset.data(), nodeCount, uv,
                        rounds, weights);
}

// Uses the backtracking placement, so it accepts a mesh that already has turned triangles and can
// return true while some remain; their number does not rise. The steps argument limits the partial
// steps, not the number of solves.
bool VariationalSmooth(int nodesPerElement, uint64_t elementCount, const uint64_t* elements, uint64_t movedCount,
                       const uint64_t* moved, uint64_t nodeCount, double* uv, int steps,
                       const SmootherPrincipleWeights& weights)
{
    return smoothListed(nodesPerElement, elementCount, elements, movedCount, moved, nodeCount, uv, steps, weights,
                        true);
}

// Minimises the sum of w |x_i - x_j|^2 over the adjacency entries plus a pull of each movable node
// toward its start. The unknowns are displacements along an orthonormal basis of the directions
// left free by the node's constraint vectors, so a node cannot leave its constraint line or plane.
// Positions are written only after the solve has been checked.
bool LaplacianSmooth(int dimension, uint64_t nodeCount, const uint64_t* adjacencyCounts, const uint64_t* adjacency,
                     uint64_t movableCount, const uint64_t* movable, const uint64_t* constraintCounts,
                     const double* constraintVectors, const double* weights, const double* factors,
                     double* positions)
{
    if (dimension < 1 || dimension > 3)
        return false;
    if (movableCount == 0)
        return true;
    if (!adjacencyCounts || !movable || !factors || !positions || (constraintCounts && !constraintVectors))
        return false;
    const auto d = static_cast<uint64_t>(dimension);
    uint64_t entries = 0;
    for (uint64_t i = 0; i < nodeCount; ++i)
        entries += adjacencyCounts[i];
    if (entries > 0 && (!adjacency || !weights))
        return false;
    for (uint64_t e = 0; e < entries; ++e)
        if (adjacency[e] >= nodeCount || !std::isfinite(weights[e]))
            return false;
    for (uint64_t k = 0; k < d * nodeCount; ++k)
        if (!std::isfinite(positions[k]))
            return false;

    // Free directions of each movable node: an orthonormal basis of the
    // complement of its constraint vectors.
    std::vector<int64_t> slotOf(nodeCount, -1);
    std::vector<double> basis;  // dimension doubles per unknown
    // Running offsets: node k owns the unknowns from firstUnknown[k] up to firstUnknown[k + 1]. In
    // three dimensions a node with one constraint followed by a free one gives 0, 2, 5.
    std::vector<uint64_t> firstUnknown(movableCount + 1, 0);
    std::vector<double> start(movableCount, 0.0);
    uint64_t vectorAt = 0;
    for (uint64_t k = 0; k < movableCount; ++k) {
        const uint64_t node = movable[k];
        // A repeated node is refused here, because each entry has its own factor and constraints.
        if (node >= nodeCount || slotOf[node] >= 0 || !std::isfinite(factors[k]) || factors[k] < 0.0)
            return false;
        slotOf[node] = static_cast<int64_t>(k);
        double span[3][3];
        int spanned = 0;
        // Gram-Schmidt step: removes the parts of v along the directions already in span and keeps
        // the normalised rest. Blocked directions enter span only; free ones go to basis as well.
        auto addDirection = [&](const double* v, bool keep) {
            double w[3] = {0, 0, 0};
            for (uint64_t a = 0; a < d; ++a)
                w[a] = v[a];
            for (int s = 0; s < spanned; ++s) {
                double dot = 0.0;
                for (uint64_t a = 0; a < d; ++a)
                    dot += w[a] * span[s][a];
                for (uint64_t a = 0; a < d; ++a)
                    w[a] -= dot * span[s][a];
            }
            double len = 0.0;
            for (uint64_t a = 0; a < d; ++a)
                len += w[a] * w[a];
            len = std::sqrt(len);
            // What is left of a dependent vector is only rounding noise, and dividing by its
            // length would give a meaningless direction.
            if (!(len > 1e-6))
                return;
            for (uint64_t a = 0; a < d; ++a)
                span[spanned][a] = w[a] / len;
            if (keep)
                basis.insert(basis.end(), span[spanned], span[spanned] + d);
            ++spanned;
        };
        const uint64_t count = constraintCounts ? constraintCounts[k] : 0;
        // vectorAt runs on through all nodes because the constraint vectors are stored back to
        // back. It must advance even when the space is already full and the vector is not used.
        for (uint64_t c = 0; c < count; ++c, ++vectorAt) {
            for (uint64_t a = 0; a < d; ++a)
                if (!std::isfinite(constraintVectors[d * vectorAt + a]))
                    return false;
            if (spanned < dimension)
                addDirection(constraintVectors + d * vectorAt, false);
        }
        // The axes fill up whatever the constraints left free. With the constraint (0, 0, 1), x
        // and y are kept as free directions and z reduces to zero and is dropped.
        for (uint64_t a = 0; a < d && spanned < dimension; ++a) {
            const double axis[3] = {a == 0 ? 1.0 : 0.0, a == 1 ? 1.0 : 0.0, a == 2 ? 1.0 : 0.0};
            addDirection(axis, true);
        }
        firstUnknown[k + 1] = basis.size() / d;
    }
    const uint64_t unknowns = firstUnknown[movableCount];
    // Every movable node is fully constrained, so the positions are already the answer.
    if (unknowns == 0)
        return true;

    // rowStart[i] is where node i's entries begin in adjacency and weights: counts 2, 3, 1 give 0,
    // 2, 5, 6.
    std::vector<uint64_t> rowStart(nodeCount + 1, 0);
    for (uint64_t i = 0; i < nodeCount; ++i)
        rowStart[i + 1] = rowStart[i] + adjacencyCounts[i];

    std::vector<Eigen::Triplet<double>> triplets;
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(unknowns));
    auto dotBasis = [&](uint64_t u, const double* v) {
        double s = 0.0;
        for (uint64_t a = 0; a < d; ++a)
            s += basis[d * u + a] * v[a];
        return s;
    };
    auto dotBases = [&](uint64_t u, uint64_t v) { return dotBasis(u, &basis[d * v]); };
    // weight |x_i - x_j|^2 with x = given + B y: the block of i against j.
    auto addPair = [&](uint64_t i, uint64_t j, double w) {
        double diff[3] = {0, 0, 0};
        for (uint64_t a = 0; a < d; ++a)
            diff[a] = positions[d * i + a] - positions[d * j + a];
        const int64_t si = slotOf[i], sj = slotOf[j];
        // Adds the equations of both ends, so an edge listed under both nodes enters twice, with
        // the sum of its two weights. The sign turns diff round for the second end.
        for (int side = 0; side < 2; ++side) {
            const int64_t s = side == 0 ? si : sj;
            const int64_t t = side == 0 ? sj : si;
            if (s < 0)
                continue;
            const double sign = side == 0 ? 1.0 : -1.0;
            for (uint64_t u = firstUnknown[s]; u < firstUnknown[s + 1]; ++u) {
                rhs[static_cast<Eigen::Index>(u)] -= w * sign * dotBasis(u, diff);
                // Within one node the basis is orthonormal, so this block is w times the identity.
                // Against the other end the entries measure how far the two sets of free
                // directions overlap.
                for (uint64_t v = firstUnknown[s]; v < firstUnknown[s + 1]; ++v)
                    triplets.emplace_back(u, v, w * dotBases(u, v));
                if (t >= 0)
                    for (uint64_t v = firstUnknown[t]; v < firstUnknown[t + 1]; ++v)
                        triplets.emplace_back(u, v, -w * dotBases(u, v));
            }
        }
    };
    for (uint64_t i = 0; i < nodeCount; ++i)
        for (uint64_t e = rowStart[i]; e < rowStart[i + 1]; ++e)
            if (slotOf[i] >= 0 || slotOf[adjacency[e]] >= 0)
                addPair(i, adjacency[e], weights[e]);
    for (uint64_t k = 0; k < movableCount; ++k) {
        const uint64_t node = movable[k];
        const uint64_t n = adjacencyCounts[node];
        // A node without neighbours has no mean distance, and skipping it avoids a division by
        // zero. If no other node lists it either, its diagonal stays empty and the solve is
        // refused.
        if (n == 0 || factors[k] == 0.0)
            continue;
        double mean = 0.0;
        for (uint64_t e = rowStart[node]; e < rowStart[node + 1]; ++e)
            for (uint64_t a = 0; a < d; ++a) {
                const double diff = positions[d * node + a] - positions[d * adjacency[e] + a];
                mean += diff * diff;
            }
        mean /= static_cast<double>(n);
        // Pull toward the starting position, scaled by the mean squared distance to the
        // neighbours. In one dimension, a node at 1 that alone lists fixed nodes at 0 and 4 with
        // weight 1 gets 2y = 2 and moves to 2; with factor 1 the mean is (1 + 9) / 2 = 5, so 7y =
        // 2 and it moves only to about 1.29.
        for (uint64_t u = firstUnknown[k]; u < firstUnknown[k + 1]; ++u)
            triplets.emplace_back(u, u, factors[k] * mean);
    }

    const auto n = static_cast<Eigen::Index>(unknowns);
    Eigen::SparseMatrix<double> system(n, n);
    system.setFromTriplets(triplets.begin(), triplets.end());
    const double largest = Eigen::VectorXd(system.diagonal()).maxCoeff();
    if (!(largest > 0.0) || !std::isfinite(largest))
        return false;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(system);
    if (solver.info() != Eigen::Success)
        return false;
    const Eigen::VectorXd pivots = solver.vectorD();
    for (Eigen::Index k = 0; k < pivots.size(); ++k)
        if (!(pivots[k] > kPivotTolerance * largest))
            return false;
    const Eigen::VectorXd y = solver.solve(rhs);
    if (solver.info() != Eigen::Success)
        return false;
    for (Eigen::Index k = 0; k < n; ++k)
        if (!std::isfinite(y[k]))
            return false;
    // The solution holds displacements, so they are added to the old position along the basis
    // directions.
    for (uint64_t k = 0; k < movableCount; ++k)
        for (uint64_t u = firstUnknown[k]; u < firstUnknown[k + 1]; ++u)
            for (uint64_t a = 0; a < d; ++a)
                positions[d * movable[k] + a] += y[static_cast<Eigen::Index>(u)] * basis[d * u + a];
    return true;
}

// Runs LaplacianSmooth one or more times, on all movable nodes or only on those near a side
// outside the band. Repeats matter here because each solve pulls toward the positions left by the
// one before and measures the mean distances anew, so nodes with a positive factor move on.
bool LaplacianSmooth_local(int dimension, uint64_t nodeCount, const uint64_t* adjacencyCounts,
                           const uint64_t* adjacency, uint64_t movableCount, const uint64_t* movable,
                           const uint64_t* constraintCounts, const double* constraintVectors, const double* weights,
                           const double* factors, double* positions, int rings, int repeats, int pairs,
                           const double* window)
{
    const int solves = std::max(repeats, 1);
    if (pairs <= 0 || !window || movableCount == 0) {
        // These cases need no copy, or have arguments from which none could be made;
        // LaplacianSmooth decides on them itself.
        if (solves == 1 || movableCount == 0 || dimension < 1 || dimension > 3 || !positions)
            return LaplacianSmooth(dimension, nodeCount, adjacencyCounts, adjacency, movableCount, movable,
                                   constraintCounts, constraintVectors, weights, factors, positions);
        // Later solves work on a copy, so that a failure leaves the input.
        std::vector<double> work(positions, positions + static_cast<uint64_t>(dimension) * nodeCount);
        for (int r = 0; r < solves; ++r)
            if (!LaplacianSmooth(dimension, nodeCount, adjacencyCounts, adjacency, movableCount, movable,
                                 constraintCounts, constraintVectors, weights, factors, work.data()))
                return false;
        std::copy(work.begin(), work.end(), positions);
        return true;
    }
    if (dimension < 1 || dimension > 3 || !adjacencyCounts || !movable || !positions || (pairs != 1 && pairs != 2))
        return false;
    // As in VariationalSmooth_local, pairs selects which two window entries bound the squared
    // length.
    const double lo = pairs == 1 ? window[0] : window[1];
    const double hi = pairs == 1 ? window[1] : window[2];
    if (std::isnan(lo) || std::isnan(hi))
        return false;
    const auto d = static_cast<uint64_t>(dimension);
    std::vector<uint64_t> rowStart(nodeCount + 1, 0);
    for (uint64_t i = 0; i < nodeCount; ++i)
        rowStart[i + 1] = rowStart[i] + adjacencyCounts[i];
    for (uint64_t e = 0; e < rowStart[nodeCount]; ++e)
        if (!adjacency || adjacency[e] >= nodeCount)
            return false;
    std::vector<int64_t> slotOf(nodeCount, -1);
    for (uint64_t k = 0; k < movableCount; ++k) {
        if (movable[k] >= nodeCount || slotOf[movable[k]] >= 0)
            return false;
        slotOf[movable[k]] = static_cast<int64_t>(k);
    }
    // Seeds: movable nodes ending a side outside the band.
    std::vector<char> chosen(movableCount, 0);
    for (uint64_t k = 0; k < movableCount; ++k) {
        const uint64_t node = movable[k];
        // Looks only at entries listed under the movable node itself and stops at the first one
        // outside the band.
        for (uint64_t e = rowStart[node]; e < rowStart[node + 1] && !chosen[k]; ++e) {
            double sq = 0.0;
            for (uint64_t a = 0; a < d; ++a) {
                const double diff = positions[d * node + a] - positions[d * adjacency[e] + a];
                sq += diff * diff;
            }
            if (!(sq >= lo && sq <= hi))
                chosen[k] = 1;
        }
    }
    // Each pass reads chosen and writes grown, so the set widens by one layer of listed
    // neighbours; fixed neighbours have no slot and stop the spread.
    for (int ring = 0; ring < std::max(rings, 1); ++ring) {
        std::vector<char> grown = chosen;
        for (uint64_t k = 0; k < movableCount; ++k)
            if (chosen[k])
                for (uint64_t e = rowStart[movable[k]]; e < rowStart[movable[k] + 1]; ++e)
                    if (slotOf[adjacency[e]] >= 0)
                        grown[static_cast<size_t>(slotOf[adjacency[e]])] = 1;
        chosen.swap(grown);
    }
    std::vector<uint64_t> subset, subCounts;
    std::vector<double> subVectors, subFactors;
    uint64_t vectorAt = 0;
    for (uint64_t k = 0; k < movableCount; ++k) {
        const uint64_t count = constraintCounts ? constraintCounts[k] : 0;
        if (chosen[k]) {
            subset.push_back(movable[k]);
            subCounts.push_back(count);
            subFactors.push_back(factors ? factors[k] : 0.0);
            if (count > 0)
                subVectors.insert(subVectors.end(), constraintVectors + d * vectorAt,
                                  constraintVectors + d * (vectorAt + count));
        }
        // Vectors of nodes left out must be stepped over too. With counts 1, 0, 2 the third node's
        // vectors start at index 1, whether or not the first node was chosen.
        vectorAt += count;
    }
    if (!factors)
        return false;
    // All solves work on a copy, so a failure in a later one leaves the caller's positions as they
    // were. If no node was chosen, each solve returns true at once and the same values are copied
    // back.
    std::vector<double> work(positions, positions + d * nodeCount);
    for (int r = 0; r < solves; ++r)
        if (!LaplacianSmooth(dimension, nodeCount, adjacencyCounts, adjacency, subset.size(), subset.data(),
                             constraintCounts ? subCounts.data() : nullptr, subVectors.data(), weights,
                             subFactors.data(), work.data()))
            return false;
    std::copy(work.begin(), work.end(), positions);
    return true;
}

}  // namespace TYX::CaeQor::QuadPatch::Geom
