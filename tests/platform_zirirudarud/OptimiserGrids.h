// Structured test meshes for the mesh optimiser: the unit square or cube cut
// into cells of one type, mid-nodes shared along edges, and a driver that
// runs the optimiser through its public interface.
#ifndef QOR_TEST_OPTIMISER_GRIDS_H
#define QOR_TEST_OPTIMISER_GRIDS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ZirIRUdarud.h"

namespace optimiser_grids {

using Point = std::array<double, 3>;

// Builds small meshes of one cell type and sends them through the optimiser, so a test supplies
// only a boundary rule and compares nodal values. buildGrid creates the lattice corners, cuts them
// into cells, shifts the interior corners, orients the cells and only then adds mid-nodes, since
// each step relies on the positions or indices left by the one before. runGrid feeds the finished
// Grid to the solver, asks the callback about each node and returns a flat solution in RunResult.
// A node's position in Grid::nodes is its identity throughout: in cells, callbacks and solution.
enum class Kind { Triangle, Quad, Tet, Pyramid, Penta, Hex };

// cellType is the number handed to CreateMeshElement. It does not always fix the node count: Tria3
// and Tria6 share 2, Tetra4 and Tetra10 share 5, so the length of the cell's node list has to tell
// them apart.
struct CellKind {
    const char* name;
    Kind kind;
    bool quadratic;
    int cellType;
    int dimension;
};

// Every cell type and node count the optimiser takes.
inline const std::vector<CellKind>& allCellKinds()
{
    // Built once and returned by reference, so pointers to its entries stay valid; test cases keep
    // such pointers.
    static const std::vector<CellKind> kinds = {
        {"Tria3", Kind::Triangle, false, 2, 2}, {"Tria6", Kind::Triangle, true, 2, 2},
        {"Quad4", Kind::Quad, false, 3, 2},     {"Quad8", Kind::Quad, true, 9, 2},
        {"Tetra4", Kind::Tet, false, 5, 3},     {"Tetra10", Kind::Tet, true, 5, 3},
        {"Pyram5", Kind::Pyramid, false, 6, 3}, {"Pyram13", Kind::Pyramid, true, 10, 3},
        {"Penta6", Kind::Penta, false, 7, 3},   {"Penta15", Kind::Penta, true, 11, 3},
        {"Hexa8", Kind::Hex, false, 8, 3},      {"Hexa20", Kind::Hex, true, 12, 3},
    };
    return kinds;
}

// Mid-node edges in the optimiser's node order (corner positions).
inline std::vector<std::pair<int, int>> midEdges(Kind kind)
{
    // Each pair indexes the corner list of one cell, and buildGrid appends the mid-nodes in
    // exactly this order after the corners. For a Quad8, pair number 1, {0, 3}, therefore lands at
    // cell position 4 + 1 = 5. Reordering a list would put mid-nodes on the wrong edges.
    switch (kind) {
    case Kind::Triangle: return {{0, 1}, {0, 2}, {1, 2}};
    case Kind::Quad: return {{0, 1}, {0, 3}, {1, 2}, {2, 3}};
    case Kind::Tet: return {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}};
    case Kind::Pyramid: return {{0, 1}, {0, 3}, {1, 2}, {2, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
    case Kind::Penta: return {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};
    case Kind::Hex:
        // Corners 0 to 3 are the lower face and 4 to 7 the upper one, so the list runs lower
        // edges, uprights, upper edges.
        return {{0, 1}, {0, 3}, {1, 2}, {2, 3}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {6, 7}};
    }
    return {};
}

// Points always hold three coordinates, with z = 0 in plane grids. A cell lists its corners first,
// then its mid-nodes if the kind is quadratic.
struct Grid {
    int dimension = 2;
    std::vector<Point> nodes;
    std::vector<std::vector<int>> cells;
    int cellType = 0;

    // The size must be the one given to buildGrid. The tolerance scales with it, so grids of size
    // 1e-4 and 1e4 are judged alike.
    bool onBoundary(int node, double size) const
    {
        // Only the used coordinates count: in a plane grid z is 0 everywhere and would put every
        // node on the boundary.
        for (int i = 0; i < dimension; ++i) {
            const double c = nodes[static_cast<size_t>(node)][static_cast<size_t>(i)];
            if (std::fabs(c) < 1e-12 * size || std::fabs(c - size) < 1e-12 * size) {
                return true;
            }
        }
        return false;
    }
};

inline Point sub(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline double dot(const Point& a, const Point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The square [0,size]^2 or cube [0,size]^3 with n cells a side, cut into
// cells of the kind; interior corners moved by `distortion` times the cell
// size (deterministic offsets); mid-nodes at the midpoints of straight edges.
inline Grid buildGrid(const CellKind& kind, int n, double size, double distortion)
{
    Grid grid;
    grid.dimension = kind.dimension;
    grid.cellType = kind.cellType;
    const double h = size / n;
    const int dim = kind.dimension;
    const int side = n + 1;
    // x runs fastest. With n = 2, side is 3 and lattice(1, 2, 1) = 1 + 3 * (2 + 3 * 1) = 16. The
    // loops below push nodes in this same order, so no other node may be added before they finish.
    auto lattice = [&](int i, int j, int k) { return i + side * (j + side * k); };
    const int layers = (dim == 3) ? side : 1;
    for (int k = 0; k < layers; ++k) {
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i) {
                grid.nodes.push_back({i * h, j * h, dim == 3 ? k * h : 0.0});
            }
        }
    }
    const int cubes = (dim == 3) ? n : 1;
    std::vector<std::vector<int>> corners;
    for (int k = 0; k < cubes; ++k) {
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int q[4] = {lattice(i, j, k), lattice(i + 1, j, k), lattice(i + 1, j + 1, k),
                                  lattice(i, j + 1, k)};
                // In a plane grid these indices point past the single layer; the plane kinds do
                // not use them.
                const int t[4] = {lattice(i, j, k + 1), lattice(i + 1, j, k + 1), lattice(i + 1, j + 1, k + 1),
                                  lattice(i, j + 1, k + 1)};
                switch (kind.kind) {
                case Kind::Triangle:
                    corners.push_back({q[0], q[1], q[2]});
                    corners.push_back({q[0], q[2], q[3]});
                    break;
                case Kind::Quad: corners.push_back({q[0], q[1], q[2], q[3]}); break;
                case Kind::Hex: corners.push_back({q[0], q[1], q[2], q[3], t[0], t[1], t[2], t[3]}); break;
                case Kind::Penta:
                    // Both prisms share the upright face over the diagonal q[0] to q[2], as the
                    // two triangles share that diagonal in the plane.
                    corners.push_back({q[0], q[1], q[2], t[0], t[1], t[2]});
                    corners.push_back({q[0], q[2], q[3], t[0], t[2], t[3]});
                    break;
                case Kind::Tet: {
                    // Six tetrahedra along the main diagonal, one per axis order.
                    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
                    // Each tetrahedron is a walk from the cube's low corner to its opposite one, a
                    // single axis step at a time: {1, 0, 2} visits (0,0,0), (0,1,0), (1,1,0),
                    // (1,1,1). Neighbouring cubes thus split their common face along the same
                    // diagonal. Half of the walks come out with negative volume and are turned
                    // round further down.
                    for (const auto& p : perms) {
                        int at[3] = {i, j, k};
                        std::vector<int> tet = {lattice(at[0], at[1], at[2])};
                        for (int s = 0; s < 3; ++s) {
                            ++at[p[s]];
                            tet.push_back(lattice(at[0], at[1], at[2]));
                        }
                        corners.push_back(tet);
                    }
                    break;
                }
                case Kind::Pyramid: {
                    // Six pyramids with the cube's centre as apex.
                    const int centre = static_cast<int>(grid.nodes.size());
                    grid.nodes.push_back({(i + 0.5) * h, (j + 0.5) * h, (k + 0.5) * h});
                    // Only the first face has its normal towards the centre as listed; the
                    // orientation pass below reverses the other five.
                    const int faces[6][4] = {{q[0], q[1], q[2], q[3]}, {t[0], t[1], t[2], t[3]},
                                             {q[0], q[1], t[1], t[0]}, {q[1], q[2], t[2], t[1]},
                                             {q[2], q[3], t[3], t[2]}, {q[3], q[0], t[0], t[3]}};
                    for (const auto& f : faces) {
                        corners.push_back({f[0], f[1], f[2], f[3], centre});
                    }
                    break;
                }
                }
            }
        }
    }
    // Distort interior corners before any mid-node exists.
    for (size_t v = 0; v < grid.nodes.size(); ++v) {
        // Boundary nodes stay put, so the domain keeps its exact shape. An offset is at most
        // distortion * h per axis: 0.2 * 0.5 = 0.1 for size 1 and n = 2.
        if (!grid.onBoundary(static_cast<int>(v), size)) {
            const double s = static_cast<double>(v) + 1.0;
            grid.nodes[v][0] += distortion * h * std::sin(7.0 * s);
            grid.nodes[v][1] += distortion * h * std::cos(5.0 * s);
            if (dim == 3) {
                grid.nodes[v][2] += distortion * h * std::sin(3.0 * s);
            }
        }
    }
    // Orient every cell positively (tetrahedra by their volume, pyramids by
    // the base normal towards the apex).
    for (auto& c : corners) {
        auto P = [&](int a) { return grid.nodes[static_cast<size_t>(c[static_cast<size_t>(a)])]; };
        // The triple product is six times the signed volume, taken at the distorted positions. The
        // kind is tested first because P(3) does not exist for a triangle.
        if (kind.kind == Kind::Tet && dot(cross(sub(P(1), P(0)), sub(P(2), P(0))), sub(P(3), P(0))) < 0.0) {
            std::swap(c[1], c[2]);
        }
        // Swapping corners 1 and 3 reverses the base loop but keeps it a loop; swapping 1 and 2
        // would make the base cross itself.
        if (kind.kind == Kind::Pyramid && dot(cross(sub(P(1), P(0)), sub(P(3), P(0))), sub(P(4), P(0))) < 0.0) {
            std::swap(c[1], c[3]);
        }
    }
    // Maps an edge, lower node index first, to its mid-node, so that cells sharing the edge share
    // the node and the mesh stays connected there.
    std::map<std::pair<int, int>, int> mids;
    for (auto& c : corners) {
        std::vector<int> cell = c;
        if (kind.quadratic) {
            for (const auto& e : midEdges(kind.kind)) {
                const int a = c[static_cast<size_t>(e.first)];
                const int b = c[static_cast<size_t>(e.second)];
                // Holds references to a and b, which outlive its use here. An edge met as (4, 1)
                // and later as (1, 4) gives the same key.
                const auto key = std::minmax(a, b);
                auto found = mids.find(key);
                if (found == mids.end()) {
                    const Point& A = grid.nodes[static_cast<size_t>(a)];
                    const Point& B = grid.nodes[static_cast<size_t>(b)];
                    // The point is computed before push_back can reallocate the vector and leave A
                    // and B dangling; neither is used afterwards.
                    grid.nodes.push_back({0.5 * (A[0] + B[0]), 0.5 * (A[1] + B[1]), 0.5 * (A[2] + B[2])});
                    found = mids.emplace(key, static_cast<int>(grid.nodes.size()) - 1).first;
                }
                cell.push_back(found->second);
            }
        }
        grid.cells.push_back(cell);
    }
    return grid;
}

// One optimiser run over a grid with nodes in their index order; `held`
// gives the prescribed displacement of a node or false for a free node.
struct RunResult {
    int state = -1;
    bool ok = false;
    std::vector<double> solution;
};

using HeldFunction = std::function<bool(int node, const Point& x, double* displacement)>;

// Only the fourth model constant varies between runs. The arguments are positional and many
// neighbours convert into each other, so a swapped pair would still compile.
inline TYX::ZirIRUdarud::SolverParameters parametersWithRatio(double lameRatio)
{
    using namespace TYX::ZirIRUdarud;
    const ModelConstants constants(1.0, 1.0, 1.0, lameRatio, 1.0, 1.0, 0.0001, 1.0, 1.0, 1.0, true, 1000000000);
    const LineSearchParameters lineSearch(0, 50, 0.5, 1e-05, 0.0001, 0.95);
    const ArcLengthParameters arcLength(0.1, 1.0, 5);
    const ContactParameters contact(0, 0, -1.0, -1.0);
    const SequencedMinimisationParameters sequenced(500, 0.9, 1.0, 1e-10, true, 0.0001, false);
    const OutputSettings_t output(false, false, false, false, 1, 1, nullptr, nullptr, nullptr);
    return SolverParameters(1, 0, 0, constants, 0, 0, 0, 1, 0, 25, 1e-15, 1e-05, 1e-05, 0.001, 1e-06, 1e-05, false,
                            lineSearch, arcLength, true, false, 0.5, 4, false, 0, false, true, true, 1, 0, 0,
                            sequenced, false, true, false, contact, output);
}

// The driver deletes every handle it creates: nodes, conditions and elements right after adding
// them, the rest at the end.
inline RunResult runGrid(const Grid& grid, const HeldFunction& held, double lameRatio = 9.000000000000002)
{
    using namespace TYX::ZirIRUdarud;
    RunResult result;
    IMesh* mesh = ZirIRUdarudFactory::CreateMesh();
    mesh->reserveElements(static_cast<int>(grid.cells.size()));
    mesh->reserveNodes(static_cast<int>(grid.nodes.size()));
    IDirichletBC* conditions = ZirIRUdarudFactory::CreateDirichletBC();
    for (size_t v = 0; v < grid.nodes.size(); ++v) {
        IMeshNode* node = ZirIRUdarudFactory::CreateMeshNode(grid.dimension, grid.nodes[v].data(),
                                                             static_cast<int>(v), false);
        mesh->addNode(node);
        ZirIRUdarudFactory::DeleteMeshNode(node);
        // Reset for each node. Whatever the callback writes is ignored when it returns false, and
        // an empty callback leaves every node free.
        double d[3] = {0.0, 0.0, 0.0};
        if (held && held(static_cast<int>(v), grid.nodes[v], d)) {
            IDirichletNode* condition = ZirIRUdarudFactory::CreateDirichletNode(static_cast<int>(v), grid.dimension, d);
            conditions->addNode(condition);
            ZirIRUdarudFactory::DeleteDirichletNode(condition);
        }
    }
    for (size_t e = 0; e < grid.cells.size(); ++e) {
        const auto& cell = grid.cells[e];
        IMeshElement* element = ZirIRUdarudFactory::CreateMeshElement(
            grid.cellType, static_cast<int>(cell.size()), cell.data(), static_cast<int>(e), 1);
        mesh->addElement(element);
        ZirIRUdarudFactory::DeleteMeshElement(element);
    }
    // Taken once the mesh is complete and before solving. It is only recorded; the run goes on
    // whatever it says.
    result.state = mesh->queryState();
    conditions->bindMesh(mesh);
    IFESolve* solver = ZirIRUdarudFactory::CreateSolver();
    result.ok = solver->RunMeshOptimiser(mesh, conditions, parametersWithRatio(lameRatio), nullptr, nullptr);
    // Component i of node v sits at v * dimension + i. An entry that getSolution leaves unwritten
    // keeps -12345.0 and stands out in a comparison, also after a refused run.
    result.solution.assign(grid.nodes.size() * static_cast<size_t>(grid.dimension), -12345.0);
    solver->getSolution(result.solution.data());
    // The mesh goes last because the conditions were bound to it.
    ZirIRUdarudFactory::DeleteSolver(solver);
    ZirIRUdarudFactory::DeleteDirichletBC(conditions);
    ZirIRUdarudFactory::DeleteMesh(mesh);
    return result;
}

} // namespace optimiser_grids

#endif
