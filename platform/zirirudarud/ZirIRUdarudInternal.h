// Internal classes of the mesh optimiser (not part of its interface).
#ifndef ZIRIRUDARUD_INTERNAL_H
#define ZIRIRUDARUD_INTERNAL_H

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "ZirIRUdarud.h"

namespace TYX::ZirIRUdarud {

// Reference shapes of the cells.
enum class CellFamily { Triangle, Quadrilateral, Tetrahedron, Pyramid, Pentahedron, Hexahedron };

struct CellShape {
    int cellType;
    int nodeCount;
    int dimension;
    CellFamily family;
    bool quadratic;
};

// The shape of a cell type with that node count, or null when there is none.
const CellShape* findCellShape(int cellType, int nodeCount);

// Values N[a] and reference derivatives dN[a*dimension + j] of the shape
// functions at reference point xi (dimension values), nodes in solver order.
void evaluateShapeFunctions(const CellShape& shape, const double* xi, double* N, double* dN);

struct QuadraturePoint {
    double xi[3];
    double weight;
};

// Quadrature rule of the reference cell, exact for the stiffness of an
// undistorted cell of that shape.
const std::vector<QuadraturePoint>& cellQuadrature(const CellShape& shape);

class CMesh final : public IMesh {
public:
    struct StoredNode {
        int index = -1;
        int dimension = 0;
        double x[3] = {0.0, 0.0, 0.0};
    };
    struct StoredCell {
        int cellType = 0;
        size_t first = 0;
        int count = 0;
    };

    void reserveElements(int count) override;
    void reserveNodes(int count) override;
    void addNode(const IMeshNode* node) override;
    void addElement(const IMeshElement* element) override;
    int queryState() const override;
    int queryNumNodes() const override;

    // Dimension of the first node (0 for an empty mesh).
    int queryDimension() const;
    const std::vector<StoredNode>& nodes() const { return m_nodes; }
    const std::vector<StoredCell>& cells() const { return m_cells; }
    int cellNode(const StoredCell& cell, int k) const { return m_cellNodes[cell.first + static_cast<size_t>(k)]; }

private:
    std::vector<StoredNode> m_nodes;
    std::vector<StoredCell> m_cells;
    std::vector<int> m_cellNodes;
};

class CDirichletBC final : public IDirichletBC {
public:
    struct StoredCondition {
        int nodeIndex = -1;
        int dimension = 0;
        double values[3] = {0.0, 0.0, 0.0};
    };

    void addNode(const IDirichletNode* node) override;
    void bindMesh(IMesh* mesh) override;
    int queryNumNodes() const override;

    const std::vector<StoredCondition>& conditions() const { return m_conditions; }
    const IMesh* boundMesh() const { return m_mesh; }

private:
    std::vector<StoredCondition> m_conditions;
    std::unordered_map<int, size_t> m_byNode;
    IMesh* m_mesh = nullptr;
};

class CFESolve final : public IFESolve {
public:
    bool RunMeshOptimiser(IMesh* mesh, IDirichletBC* conditions, SolverParameters parameters, void* reserved1,
                          void* reserved2) override;
    void getSolution(double* values) const override;

private:
    std::vector<double> m_solution;
    bool m_solved = false;
};

} // namespace TYX::ZirIRUdarud

#endif
