// The mesh optimiser as its callers drive it: whole meshes of every cell
// type, prescribed boundary displacements, and the runs it must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OptimiserGrids.h"

using namespace optimiser_grids;

namespace {

struct GridCase {
    const CellKind* kind;
    double size;
    double distortion;
};

std::string gridCaseName(const GridCase& c)
{
    return std::string(c.kind->name) + " size " + std::to_string(c.size) + " distortion " +
           std::to_string(c.distortion);
}

std::vector<GridCase> everyKindAt(double size, double distortion)
{
    std::vector<GridCase> cases;
    for (const CellKind& kind : allCellKinds()) {
        cases.push_back({&kind, size, distortion});
    }
    return cases;
}

} // namespace

// All boundary nodes moved by one vector: every node moves by it, and the
// prescribed values come back exactly.
TEST(MeshOptimiserSolve, BoundaryTranslationMovesEveryNode)
{
    const double shift[3] = {0.3, -0.2, 0.1};
    for (const GridCase& c : everyKindAt(1.0, 0.15)) {
        SCOPED_TRACE(gridCaseName(c));
        const Grid grid = buildGrid(*c.kind, 2, c.size, c.distortion);
        const int dim = grid.dimension;
        const RunResult run = runGrid(grid, [&](int node, const Point&, double* d) {
            if (!grid.onBoundary(node, c.size)) {
                return false;
            }
            for (int i = 0; i < dim; ++i) {
                d[i] = shift[i];
            }
            return true;
        });
        EXPECT_EQ(0, run.state);
        ASSERT_TRUE(run.ok);
        int interior = 0;
        for (size_t v = 0; v < grid.nodes.size(); ++v) {
            const bool held = grid.onBoundary(static_cast<int>(v), c.size);
            interior += held ? 0 : 1;
            for (int i = 0; i < dim; ++i) {
                const double got = run.solution[v * static_cast<size_t>(dim) + static_cast<size_t>(i)];
                if (held) {
                    EXPECT_EQ(shift[i], got) << "node " << v;
                } else {
                    EXPECT_NEAR(shift[i], got, 1e-10) << "node " << v;
                }
            }
        }
        EXPECT_GT(interior, 0);
    }
}

// Patch test: a linear displacement field on the boundary of a distorted
// mesh is reproduced inside, for every cell type and at extreme scales.
TEST(MeshOptimiserSolve, LinearFieldOnBoundaryIsReproducedInside)
{
    std::vector<GridCase> cases;
    for (double size : {1.0, 1e-4, 1e4}) {
        const auto some = everyKindAt(size, 0.2);
        cases.insert(cases.end(), some.begin(), some.end());
    }
    const double A[3][3] = {{0.02, -0.05, 0.01}, {0.03, 0.04, -0.02}, {-0.01, 0.02, 0.05}};
    const double b[3] = {0.1, -0.3, 0.2};
    for (const GridCase& c : cases) {
        SCOPED_TRACE(gridCaseName(c));
        const Grid grid = buildGrid(*c.kind, 2, c.size, c.distortion);
        const int dim = grid.dimension;
        auto field = [&](const Point& x, int i) {
            double value = b[i] * c.size;
            for (int j = 0; j < dim; ++j) {
                value += A[i][j] * x[static_cast<size_t>(j)];
            }
            return value;
        };
        const RunResult run = runGrid(grid, [&](int node, const Point& x, double* d) {
            if (!grid.onBoundary(node, c.size)) {
                return false;
            }
            for (int i = 0; i < dim; ++i) {
                d[i] = field(x, i);
            }
            return true;
        });
        ASSERT_TRUE(run.ok);
        for (size_t v = 0; v < grid.nodes.size(); ++v) {
            for (int i = 0; i < dim; ++i) {
                EXPECT_NEAR(field(grid.nodes[v], i), run.solution[v * static_cast<size_t>(dim) + static_cast<size_t>(i)],
                            1e-9 * c.size)
                    << "node " << v;
            }
        }
    }
}

// u = (x^2, -2 (lambda + 2 mu) / (lambda + mu) x y, 0) solves the elastic
// equations without load; quadratic cells hold it exactly, so it is met
// inside.  It depends on lambda, which checks that the Lame ratio is used.
TEST(MeshOptimiserSolve, QuadraticElasticFieldIsExactForQuadraticCells)
{
    for (const double ratio : {9.000000000000002, 0.6666666666666666}) {
        const double bFactor = -2.0 * (ratio + 2.0) / (ratio + 1.0);
        for (const CellKind& kind : allCellKinds()) {
            if (!kind.quadratic) {
                continue;
            }
            SCOPED_TRACE(std::string(kind.name) + " ratio " + std::to_string(ratio));
            const Grid grid = buildGrid(kind, 2, 1.0, 0.0);
            const int dim = grid.dimension;
            auto field = [&](const Point& x, int i) {
                return i == 0 ? x[0] * x[0] : (i == 1 ? bFactor * x[0] * x[1] : 0.0);
            };
            const RunResult run = runGrid(
                grid,
                [&](int node, const Point& x, double* d) {
                    if (!grid.onBoundary(node, 1.0)) {
                        return false;
                    }
                    for (int i = 0; i < dim; ++i) {
                        d[i] = field(x, i);
                    }
                    return true;
                },
                ratio);
            ASSERT_TRUE(run.ok);
            for (size_t v = 0; v < grid.nodes.size(); ++v) {
                for (int i = 0; i < dim; ++i) {
                    EXPECT_NEAR(field(grid.nodes[v], i),
                                run.solution[v * static_cast<size_t>(dim) + static_cast<size_t>(i)], 1e-9)
                        << "node " << v;
                }
            }
        }
    }
}
