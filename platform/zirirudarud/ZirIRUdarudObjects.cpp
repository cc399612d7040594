// Nodes, cells, meshes and Dirichlet sets of the mesh optimiser.
#include "ZirIRUdarudInternal.h"

#include <algorithm>

namespace TYX::ZirIRUdarud {

namespace {

// Holds the optimiser's input: value objects for a node, a cell and a prescribed displacement, the
// mesh and condition set that collect them, and the factory that allocates and frees them. Data is
// copied twice, from the caller's arrays into a value object and then by addNode or addElement
// into flat vectors, so an object may be deleted once it has been added. Adding does not check
// consistency; CMesh::queryState judges the collected mesh as a whole, so nodes and cells may
// arrive in either order.
class CMeshNode final : public IMeshNode {
public:
    CMeshNode(int dimension, const double* coordinates, int index) : m_index(index), m_dimension(dimension)
    {
        // Only the copy is clamped; m_dimension keeps the caller's number. A dimension of 5 stores
        // three coordinates but still reports 5, which lets CMesh::queryState reject the mesh.
        const int stored = std::clamp(dimension, 0, 3);
        for (int i = 0; i < stored && coordinates != nullptr; ++i) {
            m_coordinates[i] = coordinates[i];
        }
    }
    int queryIndex() const override { return m_index; }
    int queryDimension() const override { return m_dimension; }
    // Out-of-range axes read as 0.0, and a planar node has 0.0 on its third axis, because
    // CMesh::addNode asks for three values whatever the dimension.
    double queryCoordinate(int i) const override { return (i >= 0 && i < 3) ? m_coordinates[i] : 0.0; }

private:
    int m_index;
    int m_dimension;
    double m_coordinates[3] = {0.0, 0.0, 0.0};
};

class CMeshElement final : public IMeshElement {
public:
    CMeshElement(int cellType, int nodeCount, const int* nodeIndices, int index)
        : m_cellType(cellType), m_index(index)
    {
        // A null array or a count of zero or less leaves the cell without nodes. No entry of the
        // shape table has zero nodes, so queryState then returns 1.
        if (nodeCount > 0 && nodeIndices != nullptr) {
            m_nodes.assign(nodeIndices, nodeIndices + nodeCount);
        }
    }
    int queryCellType() const override { return m_cellType; }
    int queryIndex() const override { return m_index; }
    int queryNumNodes() const override { return static_cast<int>(m_nodes.size()); }
    int queryNodeIndex(int k) const override
    {
        return (k >= 0 && k < static_cast<int>(m_nodes.size())) ? m_nodes[static_cast<size_t>(k)] : -1;
    }

private:
    int m_cellType;
    int m_index;
    std::vector<int> m_nodes;
};

class CDirichletNode final : public IDirichletNode {
public:
    CDirichletNode(int nodeIndex, int dimension, const double* displacement)
        : m_nodeIndex(nodeIndex), m_dimension(dimension)
    {
        const int stored = std::clamp(dimension, 0, 3);
        for (int i = 0; i < stored && displacement != nullptr; ++i) {
            m_values[i] = displacement[i];
        }
    }
    int queryNodeIndex() const override { return m_nodeIndex; }
    int queryDimension() const override { return m_dimension; }
    double queryDisplacement(int i) const override { return (i >= 0 && i < 3) ? m_values[i] : 0.0; }

private:
    int m_nodeIndex;
    int m_dimension;
    double m_values[3] = {0.0, 0.0, 0.0};
};

} // namespace

// ---- mesh ----

void CMesh::reserveElements(int count)
{
    // A negative count cast to size_t would become huge and make reserve throw.
    if (count > 0) {
        m_cells.reserve(static_cast<size_t>(count));
    }
}

void CMesh::reserveNodes(int count)
{
    if (count > 0) {
        m_nodes.reserve(static_cast<size_t>(count));
    }
}

void CMesh::addNode(const IMeshNode* node)
{
    if (node == nullptr) {
        return;
    }
    StoredNode stored;
    stored.index = node->queryIndex();
    stored.dimension = node->queryDimension();
    for (int i = 0; i < 3; ++i) {
        stored.x[i] = node->queryCoordinate(i);
    }
    m_nodes.push_back(stored);
}

void CMesh::addElement(const IMeshElement* element)
{
    if (element == nullptr) {
        return;
    }
    StoredCell cell;
    cell.cellType = element->queryCellType();
    // Cells share one index array, so the offset is taken before the indices are appended. A
    // triangle followed by a quadrilateral gives first 0, count 3 and then first 3, count 4.
    cell.first = m_cellNodes.size();
    cell.count = std::max(0, element->queryNumNodes());
    for (int k = 0; k < cell.count; ++k) {
        m_cellNodes.push_back(element->queryNodeIndex(k));
    }
    m_cells.push_back(cell);
}

int CMesh::queryDimension() const
{
    return m_nodes.empty() ? 0 : m_nodes.front().dimension;
}

// Returns 0 for a consistent or entirely empty mesh and 1 at the first violation. Nothing is
// cached, so a call walks the data afresh.
int CMesh::queryState() const
{
    const size_t n = m_nodes.size();
    if (n == 0) {
        return m_cells.empty() ? 0 : 1;
    }
    const int dimension = m_nodes.front().dimension;
    if (dimension != 2 && dimension != 3) {
        return 1;
    }
    // Node indices must be 0..n-1, each once.
    std::vector<char> seen(n, 0);
    for (const StoredNode& node : m_nodes) {
        // With n nodes, n in-range indices without a repeat must cover 0..n-1, so gaps need no
        // check of their own. The order 2, 0, 1 passes; 0, 1, 1 fails at the repeat. The range
        // tests must precede the lookup in seen.
        if (node.dimension != dimension || node.index < 0 || static_cast<size_t>(node.index) >= n ||
            seen[static_cast<size_t>(node.index)] != 0) {
            return 1;
        }
        seen[static_cast<size_t>(node.index)] = 1;
    }
    for (const StoredCell& cell : m_cells) {
        const CellShape* shape = findCellShape(cell.cellType, cell.count);
        if (shape == nullptr || shape->dimension != dimension) {
            return 1;
        }
        for (int k = 0; k < cell.count; ++k) {
            const int index = m_cellNodes[cell.first + static_cast<size_t>(k)];
            if (index < 0 || static_cast<size_t>(index) >= n) {
                return 1;
            }
        }
    }
    return 0;
}

int CMesh::queryNumNodes() const
{
    return static_cast<int>(m_nodes.size());
}

// ---- Dirichlet conditions ----

void CDirichletBC::addNode(const IDirichletNode* node)
{
    if (node == nullptr) {
        return;
    }
    StoredCondition condition;
    condition.nodeIndex = node->queryNodeIndex();
    condition.dimension = node->queryDimension();
    for (int i = 0; i < 3; ++i) {
        condition.values[i] = node->queryDisplacement(i);
    }
    // A second condition for the same node replaces the first in its old slot. Adding nodes 4, 7
    // and 4 again leaves two conditions, with the latest values for node 4 in slot 0.
    const auto found = m_byNode.find(condition.nodeIndex);
    if (found != m_byNode.end()) {
        m_conditions[found->second] = condition;
        return;
    }
    // The size before push_back is the slot the new condition will occupy, so these two lines must
    // keep their order.
    m_byNode.emplace(condition.nodeIndex, m_conditions.size());
    m_conditions.push_back(condition);
}

void CDirichletBC::bindMesh(IMesh* mesh)
{
    // Only the pointer is kept; the set neither copies nor deletes the mesh.
    m_mesh = mesh;
}

int CDirichletBC::queryNumNodes() const
{
    return static_cast<int>(m_conditions.size());
}

// ---- factory ----

IMesh* ZirIRUdarudFactory::CreateMesh()
{
    return new CMesh();
}

void ZirIRUdarudFactory::DeleteMesh(IMesh* mesh)
{
    delete mesh;
}

IMeshNode* ZirIRUdarudFactory::CreateMeshNode(int dimension, const double* coordinates, int nodeIndex,
                                              bool /*option*/)
{
    return new CMeshNode(dimension, coordinates, nodeIndex);
}

void ZirIRUdarudFactory::DeleteMeshNode(IMeshNode* node)
{
    delete node;
}

IMeshElement* ZirIRUdarudFactory::CreateMeshElement(int cellType, int nodeCount, const int* nodeIndices,
                                                    int elementIndex, int /*option*/)
{
    return new CMeshElement(cellType, nodeCount, nodeIndices, elementIndex);
}

void ZirIRUdarudFactory::DeleteMeshElement(IMeshElement* element)
{
    delete element;
}

IDirichletBC* ZirIRUdarudFactory::CreateDirichletBC()
{
    return new CDirichletBC();
}

void ZirIRUdarudFactory::DeleteDirichletBC(IDirichletBC* conditions)
{
    delete conditions;
}

IDirichletNode* ZirIRUdarudFactory::CreateDirichletNode(int nodeIndex, int dimension, const double* displacement)
{
    return new CDirichletNode(nodeIndex, dimension, displacement);
}

void ZirIRUdarudFactory::DeleteDirichletNode(IDirichletNode* node)
{
    delete node;
}

IFESolve* ZirIRUdarudFactory::CreateSolver()
{
    return new CFESolve();
}

void ZirIRUdarudFactory::DeleteSolver(IFESolve* solver)
{
    delete solver;
}

} // namespace TYX::ZirIRUdarud
