// Linear-elastic deformation of a mesh under prescribed displacements.
//
// The reference is the mesh as handed in; mu = 1 and lambda = the model
// constants' Lame ratio (2-D meshes in plane strain).  Prescribed
// displacements are eliminated from the system exactly; the free ones solve
// K_ff u_f = -K_fp u_p with a sparse Cholesky factorisation.
#include "ZirIRUdarudInternal.h"

#include <algorithm>
#include <cmath>

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

namespace TYX::ZirIRUdarud {

namespace {

// Smallest pivot of the factorisation, relative to the matrix's diagonal
// entry of the same row, below which the system counts as singular (a part
// of the mesh free to move as a rigid body).
constexpr double kSingularPivotRatio = 1e-10;

constexpr int kMaxCellNodes = 20;

double determinant(const double J[3][3], int dimension)
{
    if (dimension == 2) {
        return J[0][0] * J[1][1] - J[0][1] * J[1][0];
    }
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}

// Inverse of J (determinant det, non-zero).
void invert(const double J[3][3], int dimension, double det, double inverse[3][3])
{
    if (dimension == 2) {
        inverse[0][0] = J[1][1] / det;
        inverse[0][1] = -J[0][1] / det;
        inverse[1][0] = -J[1][0] / det;
        inverse[1][1] = J[0][0] / det;
        return;
    }
    inverse[0][0] = (J[1][1] * J[2][2] - J[1][2] * J[2][1]) / det;
    inverse[0][1] = (J[0][2] * J[2][1] - J[0][1] * J[2][2]) / det;
    inverse[0][2] = (J[0][1] * J[1][2] - J[0][2] * J[1][1]) / det;
    inverse[1][0] = (J[1][2] * J[2][0] - J[1][0] * J[2][2]) / det;
    inverse[1][1] = (J[0][0] * J[2][2] - J[0][2] * J[2][0]) / det;
    inverse[1][2] = (J[0][2] * J[1][0] - J[0][0] * J[1][2]) / det;
    inverse[2][0] = (J[1][0] * J[2][1] - J[1][1] * J[2][0]) / det;
    inverse[2][1] = (J[0][1] * J[2][0] - J[0][0] * J[2][1]) / det;
    inverse[2][2] = (J[0][0] * J[1][1] - J[0][1] * J[1][0]) / det;
}

} // namespace

bool CFESolve::RunMeshOptimiser(IMesh* meshIn, IDirichletBC* conditionsIn, SolverParameters parameters,
                                void* /*reserved1*/, void* /*reserved2*/)
{
    m_solved = false;
    m_solution.clear();
    const auto* mesh = dynamic_cast<const CMesh*>(meshIn);
    if (mesh == nullptr || mesh->queryState() != 0) {
        return false;
    }
    const auto* conditions = dynamic_cast<const CDirichletBC*>(conditionsIn);
    const size_t n = mesh->nodes().size();
    if (n == 0) {
        m_solved = true;
        return true;
    }
    const int dim = mesh->queryDimension();
    const auto udim = static_cast<size_t>(dim);
    const double mu = 1.0;
    const double lambda = parameters.modelConstants.lameRatio;
    // The strain energy is positive definite only for lambda > -2 mu / dim.
    if (!std::isfinite(lambda) || dim * lambda + 2.0 * mu <= 0.0) {
        return false;
    }

    std::vector<double> X(n * udim);
    for (const CMesh::StoredNode& node : mesh->nodes()) {
        for (size_t i = 0; i < udim; ++i) {
            if (!std::isfinite(node.x[i])) {
                return false;
            }
            X[static_cast<size_t>(node.index) * udim + i] = node.x[i];
        }
    }

    std::vector<double> u(n * udim, 0.0);
    std::vector<char> fixed(n, 0);
    bool anyPrescribedMotion = false;
    if (conditions != nullptr) {
        for (const CDirichletBC::StoredCondition& condition : conditions->conditions()) {
            if (condition.nodeIndex < 0 || static_cast<size_t>(condition.nodeIndex) >= n ||
                condition.dimension != dim) {
                return false;
            }
            const auto node = static_cast<size_t>(condition.nodeIndex);
            fixed[node] = 1;
            for (size_t i = 0; i < udim; ++i) {
                if (!std::isfinite(condition.values[i])) {
                    return false;
                }
                u[node * udim + i] = condition.values[i];
                anyPrescribedMotion = anyPrescribedMotion || condition.values[i] != 0.0;
            }
        }
    }

    // Equation numbers of the free displacements (nodes outside every cell
    // have no stiffness and stay where they are).
    std::vector<int> equation(n * udim, -1);
    size_t cellValues = 0;
    for (const CMesh::StoredCell& cell : mesh->cells()) {
        for (int k = 0; k < cell.count; ++k) {
            const auto node = static_cast<size_t>(mesh->cellNode(cell, k));
            if (fixed[node] == 0) {
                equation[node * udim] = 0;
            }
        }
        const size_t values = static_cast<size_t>(cell.count) * udim;
        cellValues += values * values;
    }
    int freeCount = 0;
    for (size_t node = 0; node < n; ++node) {
        if (equation[node * udim] == 0) {
            for (size_t i = 0; i < udim; ++i) {
                equation[node * udim + i] = freeCount++;
            }
        }
    }

    std::vector<Eigen::Triplet<double>> triplets;
    // Without prescribed motion (no Dirichlet node, or all held in place) the
    // free displacements are 0: the cells are only checked, nothing is
    // assembled or solved.
    const bool assemble = freeCount > 0 && anyPrescribedMotion;
    if (assemble) {
        triplets.reserve(cellValues / 2 + cellValues / 8);
    }
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(freeCount);
    std::vector<double> Ke(static_cast<size_t>(kMaxCellNodes * 3 * kMaxCellNodes * 3));
    double N[kMaxCellNodes];
    double dN[kMaxCellNodes * 3];
    double G[kMaxCellNodes][3];
    int meshSign = 0;

    for (const CMesh::StoredCell& cell : mesh->cells()) {
        const CellShape* shape = findCellShape(cell.cellType, cell.count);
        const int m = cell.count;
        const int size = m * dim;
        std::fill(Ke.begin(), Ke.begin() + size * size, 0.0);
        int cellSign = 0;
        for (const QuadraturePoint& point : cellQuadrature(*shape)) {
            evaluateShapeFunctions(*shape, point.xi, N, dN);
            double J[3][3] = {};
            for (int a = 0; a < m; ++a) {
                const size_t node = static_cast<size_t>(mesh->cellNode(cell, a));
                for (int i = 0; i < dim; ++i) {
                    for (int j = 0; j < dim; ++j) {
                        J[i][j] += X[node * udim + static_cast<size_t>(i)] * dN[a * dim + j];
                    }
                }
            }
            const double det = determinant(J, dim);
            // Every point of a cell, and every cell, must map with one
            // orientation; a vanishing or changing sign is an inverted or
            // degenerate cell.
            const int sign = (det > 0.0) ? 1 : (det < 0.0 ? -1 : 0);
            if (!std::isfinite(det) || sign == 0 || (cellSign != 0 && sign != cellSign) ||
                (meshSign != 0 && sign != meshSign)) {
                return false;
            }
            cellSign = sign;
            double inverse[3][3];
            invert(J, dim, det, inverse);
            for (int a = 0; a < m; ++a) {
                for (int i = 0; i < dim; ++i) {
                    double g = 0.0;
                    for (int j = 0; j < dim; ++j) {
                        g += dN[a * dim + j] * inverse[j][i];
                    }
                    G[a][i] = g;
                }
            }
            const double w = point.weight * std::fabs(det);
            // K(ai, bj) = lambda dNa/di dNb/dj + mu (delta_ij gradNa.gradNb + dNa/dj dNb/di)
            for (int a = 0; a < m; ++a) {
                for (int b = 0; b < m; ++b) {
                    double dot = 0.0;
                    for (int k = 0; k < dim; ++k) {
                        dot += G[a][k] * G[b][k];
                    }
                    for (int i = 0; i < dim; ++i) {
                        double* row = &Ke[static_cast<size_t>((a * dim + i) * size + b * dim)];
                        for (int j = 0; j < dim; ++j) {
                            double value = lambda * G[a][i] * G[b][j] + mu * G[a][j] * G[b][i];
                            if (i == j) {
                                value += mu * dot;
                            }
                            row[j] += w * value;
                        }
                    }
                }
            }
        }
        meshSign = cellSign;
        if (!assemble) {
            continue;
        }
        for (int a = 0; a < m; ++a) {
            const size_t nodeA = static_cast<size_t>(mesh->cellNode(cell, a));
            for (int i = 0; i < dim; ++i) {
                const int row = equation[nodeA * udim + static_cast<size_t>(i)];
                if (row < 0) {
                    continue;
                }
                for (int b = 0; b < m; ++b) {
                    const size_t nodeB = static_cast<size_t>(mesh->cellNode(cell, b));
                    for (int j = 0; j < dim; ++j) {
                        const double value = Ke[static_cast<size_t>((a * dim + i) * size + b * dim + j)];
                        const size_t slot = nodeB * udim + static_cast<size_t>(j);
                        const int column = equation[slot];
                        if (column >= 0) {
                            // The factorisation reads the lower triangle only.
                            if (column <= row) {
                                triplets.emplace_back(row, column, value);
                            }
                        } else {
                            rhs[row] -= value * u[slot];
                        }
                    }
                }
            }
        }
    }

    // Prescribed motion that reaches no free displacement leaves them 0.
    if (assemble && rhs.cwiseAbs().maxCoeff() > 0.0) {
        Eigen::SparseMatrix<double> K(freeCount, freeCount);
        K.setFromTriplets(triplets.begin(), triplets.end());
        triplets.clear();
        triplets.shrink_to_fit();
        Eigen::SimplicialLLT<Eigen::SparseMatrix<double>, Eigen::Lower> factor(K);
        if (factor.info() != Eigen::Success) {
            return false;
        }
        // A pivot that has lost all but rounding noise of its row's own
        // stiffness marks a singular system (Cholesky of a semi-definite
        // matrix need not fail outright).
        const Eigen::VectorXd diagonal = factor.permutationP() * Eigen::VectorXd(K.diagonal());
        const Eigen::VectorXd pivots = factor.matrixL().nestedExpression().diagonal().cwiseAbs2();
        for (Eigen::Index i = 0; i < pivots.size(); ++i) {
            if (!(diagonal[i] > 0.0) || !(pivots[i] > kSingularPivotRatio * diagonal[i])) {
                return false;
            }
        }
        const Eigen::VectorXd solution = factor.solve(rhs);
        if (factor.info() != Eigen::Success || !solution.allFinite()) {
            return false;
        }
        for (size_t slot = 0; slot < equation.size(); ++slot) {
            if (equation[slot] >= 0) {
                u[slot] = solution[equation[slot]];
            }
        }
    }
    m_solution = std::move(u);
    m_solved = true;
    return true;
}

void CFESolve::getSolution(double* values) const
{
    if (!m_solved || values == nullptr) {
        return;
    }
    std::copy(m_solution.begin(), m_solution.end(), values);
}

} // namespace TYX::ZirIRUdarud
