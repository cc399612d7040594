// Reference cells of the mesh optimiser: node positions in solver order,
// shape functions and quadrature.
#include <gtest/gtest.h>

#include <cmath>

#include "OptimiserGrids.h"
#include "ZirIRUdarudInternal.h"

namespace {

using TYX::ZirIRUdarud::CellShape;

// One cell in its own reference coordinates. The corners are in solver order, and measure is the
// area in 2-D or the volume in 3-D that the quadrature weights must add up to.
struct ReferenceCell {
    optimiser_grids::Kind kind;
    std::vector<optimiser_grids::Point> corners;
    double measure;
};

const ReferenceCell& referenceCellOf(optimiser_grids::Kind kind)
{
    using optimiser_grids::Kind;
    // The measures follow from the corners: the pyramid has a base of 2 * 2 and height 1, so 4 /
    // 3; the Penta cell has a base of 0.5 and height 2, so 1.
    static const std::vector<ReferenceCell> cells = {
        {Kind::Triangle, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0.5},
        {Kind::Quad, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 4.0},
        {Kind::Tet, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1.0 / 6.0},
        {Kind::Pyramid, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}, 4.0 / 3.0},
        {Kind::Penta, {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 1.0},
        {Kind::Hex,
         {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
         8.0},
    };
    for (const ReferenceCell& cell : cells) {
        if (cell.kind == kind) {
            return cell;
        }
    }
    // Reached only for a kind missing from the table. It then yields the triangle, so a new kind
    // needs its own row.
    return cells.front();
}

// Reference positions of all nodes in solver order.
std::vector<optimiser_grids::Point> referenceNodes(const optimiser_grids::CellKind& kind)
{
    const ReferenceCell& cell = referenceCellOf(kind.kind);
    std::vector<optimiser_grids::Point> nodes = cell.corners;
    if (kind.quadratic) {
        // Corners come first, then one node per edge in the order of midEdges. For a triangle edge
        // joining corners 0 and 1 the midpoint is (0.5, 0, 0).
        for (const auto& e : optimiser_grids::midEdges(kind.kind)) {
            const auto& a = cell.corners[static_cast<size_t>(e.first)];
            const auto& b = cell.corners[static_cast<size_t>(e.second)];
            nodes.push_back({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])});
        }
    }
    return nodes;
}

// Interior points of each reference cell, away from the pyramid's apex.
const std::vector<optimiser_grids::Point>& interiorPointsOf(optimiser_grids::Kind kind)
{
    using optimiser_grids::Kind;
    // Shared by triangle and tetrahedron: x + y + z stays below 1 (0.6, 0.85, 0.85), and as z is
    // positive x + y does too.
    static const std::vector<optimiser_grids::Point> simplex = {{0.2, 0.3, 0.1}, {0.1, 0.15, 0.6}, {0.55, 0.1, 0.2}};
    static const std::vector<optimiser_grids::Point> box = {{0.3, -0.6, 0.2}, {-0.8, 0.1, -0.45}, {0.05, 0.7, 0.9}};
    // Inside means |x| and |y| below 1 - z; for (0.4, 0.35, 0.5) that is 0.4 against 0.5.
    static const std::vector<optimiser_grids::Point> pyramid = {{0.3, -0.2, 0.1}, {-0.1, 0.2, 0.7}, {0.4, 0.35, 0.5}};
    static const std::vector<optimiser_grids::Point> penta = {{0.2, 0.3, -0.4}, {0.5, 0.25, 0.8}, {0.1, 0.1, 0.0}};
    switch (kind) {
    case Kind::Triangle:
    case Kind::Tet: return simplex;
    case Kind::Pyramid: return pyramid;
    case Kind::Penta: return penta;
    // Quad and hexahedron, whose coordinates run from -1 to 1.
    default: return box;
    }
}

} // namespace

TEST(MeshOptimiserCell, EveryCellTypeIsKnownWithItsNodeCountsOnly)
{
    for (const auto& kind : optimiser_grids::allCellKinds()) {
        const size_t count = referenceNodes(kind).size();
        const CellShape* shape = TYX::ZirIRUdarud::findCellShape(kind.cellType, static_cast<int>(count));
        ASSERT_NE(nullptr, shape) << kind.name;
        EXPECT_EQ(kind.dimension, shape->dimension) << kind.name;
        // A known type with one node too many must not be found, so the lookup has to match type
        // and count together.
        EXPECT_EQ(nullptr, TYX::ZirIRUdarud::findCellShape(kind.cellType, static_cast<int>(count) + 1)) << kind.name;
    }
    for (const int unknown : {0, 1, 4, 13, -1}) {
        for (int count = 0; count <= 20; ++count) {
            EXPECT_EQ(nullptr, TYX::ZirIRUdarud::findCellShape(unknown, count)) << unknown << " " << count;
        }
    }
}

// Each shape function is 1 at its own node and 0 at the others, so the
// solver order of the nodes is the one of the mid-node table.
TEST(MeshOptimiserCell, ShapeFunctionsInterpolateAtTheirNodes)
{
    for (const auto& kind : optimiser_grids::allCellKinds()) {
        SCOPED_TRACE(kind.name);
        const auto nodes = referenceNodes(kind);
        const CellShape* shape = TYX::ZirIRUdarud::findCellShape(kind.cellType, static_cast<int>(nodes.size()));
        ASSERT_NE(nullptr, shape);
        for (size_t b = 0; b < nodes.size(); ++b) {
            // Room for a quadratic hexahedron: 8 corners plus 12 mid-edge nodes.
            double N[20];
            // This loop also visits the pyramid's apex, which the derivative test avoids; null
            // asks for values without derivatives.
            TYX::ZirIRUdarud::evaluateShapeFunctions(*shape, nodes[b].data(), N, nullptr);
            for (size_t a = 0; a < nodes.size(); ++a) {
                EXPECT_NEAR(a == b ? 1.0 : 0.0, N[a], 1e-9) << "function " << a << " at node " << b;
            }
        }
    }
}

// Derivatives agree with central differences of the values, and the
// functions sum to 1 with derivatives summing to 0.
TEST(MeshOptimiserCell, DerivativesMatchDifferencesAndSumToZero)
{
    for (const auto& kind : optimiser_grids::allCellKinds()) {
        SCOPED_TRACE(kind.name);
        const int count = static_cast<int>(referenceNodes(kind).size());
        const CellShape* shape = TYX::ZirIRUdarud::findCellShape(kind.cellType, count);
        ASSERT_NE(nullptr, shape);
        const int dim = shape->dimension;
        for (const auto& p : interiorPointsOf(kind.kind)) {
            double N[20];
            // 20 functions times 3 directions, stored function by function. In 2-D the y
            // derivative of function 3 is at 3 * 2 + 1 = 7.
            double dN[60];
            TYX::ZirIRUdarud::evaluateShapeFunctions(*shape, p.data(), N, dN);
            double sum = 0.0;
            double gradientSum[3] = {0.0, 0.0, 0.0};
            for (int a = 0; a < count; ++a) {
                sum += N[a];
                for (int j = 0; j < dim; ++j) {
                    gradientSum[j] += dN[a * dim + j];
                }
            }
            EXPECT_NEAR(1.0, sum, 1e-12);
            for (int j = 0; j < dim; ++j) {
                // The functions sum to the constant 1, whose derivative is 0 in any direction.
                EXPECT_NEAR(0.0, gradientSum[j], 1e-12);
                // Truncation error is of order step squared, about 1e-12, and rounding adds about
                // 1e-16 / 1e-6 = 1e-10, so the tolerance of 1e-6 leaves ample room.
                const double step = 1e-6;
                // Both copies start from p again for each j, so the quotient isolates one
                // direction.
                optimiser_grids::Point plus = p;
                optimiser_grids::Point minus = p;
                plus[static_cast<size_t>(j)] += step;
                minus[static_cast<size_t>(j)] -= step;
                double Np[20];
                double Nm[20];
                TYX::ZirIRUdarud::evaluateShapeFunctions(*shape, plus.data(), Np, nullptr);
                TYX::ZirIRUdarud::evaluateShapeFunctions(*shape, minus.data(), Nm, nullptr);
                for (int a = 0; a < count; ++a) {
                    EXPECT_NEAR((Np[a] - Nm[a]) / (2.0 * step), dN[a * dim + j], 1e-6) << "function " << a;
                }
            }
        }
    }
}

// The quadrature weights add up to the reference cell's measure, with every
// point strictly inside the cell (never on the pyramid's apex).
TEST(MeshOptimiserCell, QuadratureCoversTheReferenceCell)
{
    for (const auto& kind : optimiser_grids::allCellKinds()) {
        SCOPED_TRACE(kind.name);
        const CellShape* shape =
            TYX::ZirIRUdarud::findCellShape(kind.cellType, static_cast<int>(referenceNodes(kind).size()));
        ASSERT_NE(nullptr, shape);
        const auto& rule = TYX::ZirIRUdarud::cellQuadrature(*shape);
        ASSERT_FALSE(rule.empty());
        double total = 0.0;
        for (const auto& q : rule) {
            // With positive weights no term can cancel another in the total.
            EXPECT_GT(q.weight, 0.0);
            total += q.weight;
            if (kind.kind == optimiser_grids::Kind::Pyramid) {
                // At height z the square section reaches 1 - z from the axis, so z = 0.5 allows
                // |x| below 0.5. At z = 1 it shrinks to the apex.
                EXPECT_LT(q.xi[2], 1.0);
                EXPECT_LT(std::fabs(q.xi[0]), 1.0 - q.xi[2]);
            }
        }
        EXPECT_NEAR(referenceCellOf(kind.kind).measure, total, 1e-12);
    }
}
