// Meshes and conditions the mesh optimiser must refuse or treat specially:
// inverted and degenerate cells, values that are not finite, inconsistent
// meshes, conditions outside the mesh, singular systems.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OptimiserGrids.h"

using namespace TYX::ZirIRUdarud;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The index is stored apart from the position in MeshSpec::nodes, so that a case can repeat an
// index or leave a gap. x has three components even for a 2-D node.
struct SpecNode {
    int index;
    int dimension;
    std::array<double, 3> x;
};

// The node count handed to the factory is nodes.size(), so adding an entry is enough to build a
// cell whose count does not fit its type.
struct SpecCell {
    int cellType;
    std::vector<int> nodes;
};

struct SpecCondition {
    int index;
    int dimension;
    std::array<double, 3> d;
};

// A plain description of one run. Being copyable, it lets a case start from a good fan and spoil a
// single detail before anything is built from it.
struct MeshSpec {
    std::vector<SpecNode> nodes;
    std::vector<SpecCell> cells;
    std::vector<SpecCondition> conditions;
    double lameRatio = 9.000000000000002;
};

// The initial -1 values differ from the states 0 and 1 and from the counts the tests expect, so a
// field left unset cannot pass for a result.
struct SpecResult {
    int state = -1;
    int conditionCount = -1;
    bool ok = false;
    std::vector<double> solution;
};

// Fills the solution buffer before getSolution; an entry that still holds it was not written. The
// value is exact in a double, so the tests may compare it with ==.
constexpr double kUntouched = -777.0;

// Builds the mesh and conditions from the spec, runs the optimiser once and collects what the
// tests compare. solutionRoom counts doubles, not nodes: getSolution receives a bare pointer
// without a size, so the caller must provide at least nodes times dimension, such as 5 * 3 = 15
// for the tetrahedron fan.
SpecResult runSpec(const MeshSpec& spec, size_t solutionRoom)
{
    SpecResult result;
    IMesh* mesh = ZirIRUdarudFactory::CreateMesh();
    for (const SpecNode& n : spec.nodes) {
        IMeshNode* node = ZirIRUdarudFactory::CreateMeshNode(n.dimension, n.x.data(), n.index, false);
        mesh->addNode(node);
        // The node object is deleted as soon as it has been added, so the run below must work
        // without it. Elements and Dirichlet nodes are handled the same way.
        ZirIRUdarudFactory::DeleteMeshNode(node);
    }
    for (size_t e = 0; e < spec.cells.size(); ++e) {
        const SpecCell& c = spec.cells[e];
        IMeshElement* element = ZirIRUdarudFactory::CreateMeshElement(c.cellType, static_cast<int>(c.nodes.size()),
                                                                      c.nodes.data(), static_cast<int>(e), 1);
        mesh->addElement(element);
        ZirIRUdarudFactory::DeleteMeshElement(element);
    }
    IDirichletBC* conditions = ZirIRUdarudFactory::CreateDirichletBC();
    for (const SpecCondition& c : spec.conditions) {
        IDirichletNode* node = ZirIRUdarudFactory::CreateDirichletNode(c.index, c.dimension, c.d.data());
        conditions->addNode(node);
        ZirIRUdarudFactory::DeleteDirichletNode(node);
    }
    // Binding comes after the mesh and the conditions are complete and before the run. The state
    // and the condition count are read between the two, so they describe the input rather than the
    // outcome of the solve.
    conditions->bindMesh(mesh);
    result.state = mesh->queryState();
    result.conditionCount = conditions->queryNumNodes();
    IFESolve* solver = ZirIRUdarudFactory::CreateSolver();
    result.ok = solver->RunMeshOptimiser(mesh, conditions, optimiser_grids::parametersWithRatio(spec.lameRatio),
                                         nullptr, nullptr);
    result.solution.assign(solutionRoom, kUntouched);
    // Called even when the run was refused; that is how the tests see that a refusal leaves the
    // buffer alone.
    solver->getSolution(result.solution.data());
    ZirIRUdarudFactory::DeleteSolver(solver);
    ZirIRUdarudFactory::DeleteDirichletBC(conditions);
    ZirIRUdarudFactory::DeleteMesh(mesh);
    return result;
}

// Unit square of two triangles plus an interior-free node setup: corners
// 0-3 held, node 4 (centre) free, four triangles around the centre.
MeshSpec fanOfFourTriangles()
{
    MeshSpec spec;
    spec.nodes = {{0, 2, {0, 0, 0}}, {1, 2, {1, 0, 0}}, {2, 2, {1, 1, 0}}, {3, 2, {0, 1, 0}}, {4, 2, {0.5, 0.5, 0}}};
    // Each triangle lists two neighbouring corners and then the centre, counter-clockwise.
    // Triangle 0-1-4 has the signed area 0.5 * 1 * 0.5 = 0.25, and the other three match it.
    spec.cells = {{2, {0, 1, 4}}, {2, {1, 2, 4}}, {2, {2, 3, 4}}, {2, {3, 0, 4}}};
    for (int i = 0; i < 4; ++i) {
        // The same displacement on all corners describes a pure translation, so the free centre
        // must move by (0.1, 0.2) as well.
        spec.conditions.push_back({i, 2, {0.1, 0.2, 0.0}});
    }
    return spec;
}

// One tetrahedron per octant corner around node 4: a small 3-D fan of four
// tetrahedra sharing the free node 4, corners 0-3 held.
MeshSpec tetraFan()
{
    MeshSpec spec;
    // Node 4 lies inside because its coordinates sum to 0.6, below the 1 of the slanted face
    // 1-2-3.
    spec.nodes = {{0, 3, {0, 0, 0}}, {1, 3, {1, 0, 0}}, {2, 3, {0, 1, 0}}, {3, 3, {0, 0, 1}}, {4, 3, {0.2, 0.2, 0.2}}};
    // Each face of tetrahedron 0-1-2-3 joined to node 4 inside it, positive.
    spec.cells = {{5, {0, 2, 1, 4}}, {5, {0, 1, 3, 4}}, {5, {0, 3, 2, 4}}, {5, {1, 2, 3, 4}}};
    for (int i = 0; i < 4; ++i) {
        spec.conditions.push_back({i, 3, {0.1, 0.2, -0.1}});
    }
    return spec;
}

// state is the value queryState must give once the conditions are bound. In the cases below, 1
// goes with a mesh whose nodes and cells do not fit together, and 0 with one that fits together
// but whose run must still fail.
struct RefusalCase {
    const char* name;
    MeshSpec spec;
    int state;
};

} // namespace

// The fans themselves are accepted and move the free node with the corners.
TEST(MeshOptimiserRefusal, FansAreAcceptedAndTranslated)
{
    for (const MeshSpec& spec : {fanOfFourTriangles(), tetraFan()}) {
        const int dim = spec.nodes.front().dimension;
        const SpecResult r = runSpec(spec, spec.nodes.size() * static_cast<size_t>(dim));
        EXPECT_EQ(0, r.state);
        ASSERT_TRUE(r.ok);
        for (int i = 0; i < dim; ++i) {
            // Solutions are stored node by node, so component i of node 4 is at 4 * dim + i:
            // entries 8 and 9 in 2-D, 12 to 14 in 3-D.
            EXPECT_NEAR(spec.conditions[0].d[static_cast<size_t>(i)], r.solution[4 * static_cast<size_t>(dim) + static_cast<size_t>(i)], 1e-12);
        }
    }
}

// Slivers and very short edges are poor but valid: a linear field on the
// held corners still reaches the free node exactly.
TEST(MeshOptimiserRefusal, SliversAreSolvedNotRefused)
{
    struct SliverCase {
        const char* name;
        MeshSpec spec;
        std::array<double, 3> centre;
    };
    const std::vector<SliverCase> cases = {
        {"triangle fan, centre 1e-7 from an edge", fanOfFourTriangles(), {0.5, 1e-7, 0.0}},
        {"triangle fan, centre 1e-6 from a corner", fanOfFourTriangles(), {1e-6, 1e-6, 0.0}},
        {"tetrahedron fan, centre 1e-6 above a face", tetraFan(), {0.3, 0.3, 1e-6}},
        {"tetrahedron fan, centre 1e-5 from a corner", tetraFan(), {1e-5, 1e-5, 1e-5}},
    };
    for (const SliverCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshSpec spec = c.spec;
        // Only the free node moves; the corners stay, so the cells become thin or tiny without
        // turning over.
        spec.nodes[4].x = c.centre;
        const int dim = spec.nodes.front().dimension;
        // u = (0.1 + 0.02 y, -0.03 x + 0.01 z, 0.05 z)
        auto field = [](const std::array<double, 3>& x, int i) {
            // For the centre (0.5, 1e-7, 0) this gives 0.1 + 2e-9 in x and -0.015 in y.
            return i == 0 ? 0.1 + 0.02 * x[1] : (i == 1 ? -0.03 * x[0] + 0.01 * x[2] : 0.05 * x[2]);
        };
        // Replaces the uniform displacement of the fan by the field at each corner; corner 2 of
        // the square, at (1, 1, 0), gets (0.12, -0.03). Using the condition's index as a position
        // works because the fans number their nodes in order.
        for (auto& condition : spec.conditions) {
            for (int i = 0; i < 3; ++i) {
                // In 2-D the third component is set to 0 instead of taken from the field.
                condition.d[static_cast<size_t>(i)] =
                    i < dim ? field(spec.nodes[static_cast<size_t>(condition.index)].x, i) : 0.0;
            }
        }
        const SpecResult r = runSpec(spec, spec.nodes.size() * static_cast<size_t>(dim));
        ASSERT_TRUE(r.ok);
        for (int i = 0; i < dim; ++i) {
            EXPECT_NEAR(field(c.centre, i), r.solution[4 * static_cast<size_t>(dim) + static_cast<size_t>(i)], 1e-9);
        }
    }
}

// Every refused run answers false and writes no solution.
TEST(MeshOptimiserRefusal, RefusedRunsAnswerFalseAndLeaveNoSolution)
{
    std::vector<RefusalCase> cases;
    // The spec is taken by value and moved into the list, so each case owns its copy.
    auto add = [&cases](const char* name, MeshSpec spec, int state) { cases.push_back({name, std::move(spec), state}); };
    {
        MeshSpec s = fanOfFourTriangles();
        // Swapping two corners flips the sign of this triangle's area while the other three keep
        // theirs. The mixture is what must be refused; a mesh turned as a whole is accepted in
        // RunsWithoutFreeMotion.
        std::swap(s.cells[1].nodes[0], s.cells[1].nodes[1]);
        add("one triangle turned against the others", s, 0);
    }
    {
        MeshSpec s = tetraFan();
        std::swap(s.cells[2].nodes[0], s.cells[2].nodes[1]);
        add("one tetrahedron inverted", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        // Past the edge x = 1, triangle 1-2-4 turns over: its signed area goes from 0.25 to -0.25
        // while the others stay positive.
        s.nodes[4].x = {1.5, 0.5, 0};
        add("centre outside: two triangles fold over", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        // Triangle 0-1-4 now has exactly zero area. The sliver test accepts a centre just 1e-7
        // above this edge, so the limit must not be drawn much wider.
        s.nodes[4].x = {0.5, 0.0, 0};
        add("degenerate triangle (centre on an edge)", s, 0);
    }
    {
        MeshSpec s;
        // Nodes 3 and 4 are the midpoints of edges 0-1 and 0-2. Node 5 would be at (0.5, 0.5) on
        // edge 1-2 but lies past corner 0. The corners alone still form a triangle of area 0.5, so
        // looking at them does not reveal the fold.
        s.nodes = {{0, 2, {0, 0, 0}}, {1, 2, {1, 0, 0}}, {2, 2, {0, 1, 0}},
                   {3, 2, {0.5, 0, 0}}, {4, 2, {0, 0.5, 0}}, {5, 2, {-0.4, -0.4, 0}}};
        s.cells = {{2, {0, 1, 2, 3, 4, 5}}};
        s.conditions = {{0, 2, {0.1, 0, 0}}, {1, 2, {0, 0, 0}}, {2, 2, {0, 0, 0}}};
        add("quadratic triangle whose mid-node lies beyond the opposite corner", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        // Comparisons with NaN are false, so a check written as area <= 0 would let this mesh
        // through.
        s.nodes[4].x = {kNaN, 0.5, 0};
        add("NaN coordinate", s, 0);
    }
    {
        MeshSpec s = tetraFan();
        s.nodes[1].x = {kInf, 0, 0};
        add("infinite coordinate", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        // The mesh itself is sound here; the bad number comes in through the conditions.
        s.conditions[2].d = {kNaN, 0, 0};
        add("NaN prescribed displacement", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        // The fan has the indices 0 to 4, so 9 names no node.
        s.conditions.push_back({9, 2, {0, 0, 0}});
        add("Dirichlet node outside the mesh", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        s.conditions.push_back({-1, 2, {0, 0, 0}});
        add("Dirichlet node of negative index", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        s.conditions[1].dimension = 3;
        add("Dirichlet node of another dimension", s, 0);
    }
    {
        MeshSpec s = tetraFan();
        s.lameRatio = -1.0;
        add("Lame ratio without positive energy in 3-D", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        s.lameRatio = kNaN;
        add("Lame ratio NaN", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        // Holding one node stops both translations but leaves the rotation, so the stiffness
        // matrix has no unique solution.
        s.conditions = {{0, 2, {0.1, 0.0, 0.0}}};
        add("one node pulled, the rest free to rotate about it (singular)", s, 0);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        // The indices run from 0 to 4, so 5 is the first one past the end.
        s.cells[0].nodes[2] = 5;
        add("cell refers to a node index never added", s, 1);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        // Index 1 now occurs twice and index 3 is gone, although two triangles still refer to it.
        s.nodes[3].index = 1;
        add("node index added twice", s, 1);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        // The indices are 0 to 3 and 7, while the cells still name node 4.
        s.nodes[4].index = 7;
        add("node indices with a gap", s, 1);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        s.nodes[4].dimension = 3;
        add("nodes of mixed dimension", s, 1);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        for (auto& n : s.nodes) {
            // All nodes change together, so the refusal is due to the dimension itself and not to
            // a mixture.
            n.dimension = 1;
        }
        add("dimension 1", s, 1);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        s.cells[0].nodes.push_back(3);
        add("triangle with four nodes", s, 1);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        s.cells[0].cellType = 13;
        add("unknown cell type", s, 1);
    }
    {
        MeshSpec s = tetraFan();
        // Nodes 0, 1 and 4 exist and the count suits a triangle; what does not fit is a flat cell
        // among 3-D nodes.
        s.cells[0] = {2, {0, 1, 4}};
        add("triangle in a 3-D mesh", s, 1);
    }
    {
        MeshSpec s = fanOfFourTriangles();
        s.cells[0] = {5, {0, 1, 2, 4}};
        add("tetrahedron in a 2-D mesh", s, 1);
    }
    {
        MeshSpec s;
        // Differs from the empty mesh, which RunsWithoutFreeMotion accepts: here a cell refers to
        // nodes that were never added.
        s.cells = {{2, {0, 1, 2}}};
        add("cells without nodes", s, 1);
    }
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 32 exceeds the largest mesh here, 5 nodes * 3 = 15 values, so a partly written solution
        // would land inside the buffer and be noticed.
        const SpecResult r = runSpec(c.spec, 32);
        EXPECT_EQ(c.state, r.state);
        EXPECT_FALSE(r.ok);
        for (double v : r.solution) {
            // ASSERT leaves the whole test at the first changed entry, so the cases after it do
            // not run.
            ASSERT_EQ(kUntouched, v);
        }
    }
}

// A solver that succeeded once and then refuses a run has no solution left.
TEST(MeshOptimiserRefusal, RefusedRunForgetsTheEarlierSolution)
{
    const MeshSpec good = fanOfFourTriangles();
    MeshSpec bad = fanOfFourTriangles();
    bad.nodes[4].x = {kNaN, 0.5, 0};
    // One solver serves both passes, while mesh and conditions are built anew and deleted in each;
    // whatever remains afterwards is held by the solver.
    IFESolve* solver = ZirIRUdarudFactory::CreateSolver();
    // Each entry starts as the opposite of what is expected, so a pass that stores no result fails
    // the test.
    bool results[2] = {false, true};
    std::vector<double> values(10, kUntouched);
    for (int pass = 0; pass < 2; ++pass) {
        const MeshSpec& spec = pass == 0 ? good : bad;
        IMesh* mesh = ZirIRUdarudFactory::CreateMesh();
        for (const SpecNode& n : spec.nodes) {
            IMeshNode* node = ZirIRUdarudFactory::CreateMeshNode(n.dimension, n.x.data(), n.index, false);
            mesh->addNode(node);
            ZirIRUdarudFactory::DeleteMeshNode(node);
        }
        for (const SpecCell& c : spec.cells) {
            // Every element gets the number 0 here, unlike in runSpec, and the good mesh must
            // still be accepted.
            IMeshElement* e =
                ZirIRUdarudFactory::CreateMeshElement(c.cellType, static_cast<int>(c.nodes.size()), c.nodes.data(), 0, 1);
            mesh->addElement(e);
            ZirIRUdarudFactory::DeleteMeshElement(e);
        }
        IDirichletBC* bc = ZirIRUdarudFactory::CreateDirichletBC();
        for (const SpecCondition& c : spec.conditions) {
            IDirichletNode* d = ZirIRUdarudFactory::CreateDirichletNode(c.index, c.dimension, c.d.data());
            bc->addNode(d);
            ZirIRUdarudFactory::DeleteDirichletNode(d);
        }
        bc->bindMesh(mesh);
        results[pass] = solver->RunMeshOptimiser(mesh, bc, optimiser_grids::parametersWithRatio(9.0), nullptr, nullptr);
        ZirIRUdarudFactory::DeleteDirichletBC(bc);
        ZirIRUdarudFactory::DeleteMesh(mesh);
    }
    // Read once, after the refused second pass. If the solver had kept the first solution, the 5 *
    // 2 values would be overwritten here.
    solver->getSolution(values.data());
    ZirIRUdarudFactory::DeleteSolver(solver);
    EXPECT_TRUE(results[0]);
    EXPECT_FALSE(results[1]);
    for (double v : values) {
        EXPECT_EQ(kUntouched, v);
    }
}

// Runs that need no solve: no Dirichlet node, every node held, nodes in no
// cell, an empty mesh, and a mesh mirrored as a whole.
TEST(MeshOptimiserRefusal, RunsWithoutFreeMotion)
{
    {
        MeshSpec s = fanOfFourTriangles();
        // With nothing held the answer is a zero displacement, not a refusal as in the case with
        // one node held. The zeros must really be written, since the buffer started at -777.
        s.conditions.clear();
        const SpecResult r = runSpec(s, 10);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(0, r.conditionCount);
        for (double v : r.solution) {
            EXPECT_EQ(0.0, v);
        }
    }
    {
        MeshSpec s = tetraFan();
        // Node 4 was the only free one, so no unknown remains.
        s.conditions.push_back({4, 3, {-0.5, 0.25, 2.0}});
        const SpecResult r = runSpec(s, 15);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(5, r.conditionCount);
        for (size_t v = 0; v < 5; ++v) {
            for (size_t i = 0; i < 3; ++i) {
                // Condition v belongs to node v. Prescribed values must come back bit for bit,
                // hence the exact comparison.
                EXPECT_EQ(s.conditions[v].d[i], r.solution[3 * v + i]);
            }
        }
    }
    {
        // A later Dirichlet node for the same index replaces the earlier one.
        MeshSpec s = fanOfFourTriangles();
        // Index 0 is already held by the fan, so the five additions still count as four nodes.
        s.conditions.push_back({0, 2, {0.1, 0.2, 0.0}});
        const SpecResult r = runSpec(s, 10);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(4, r.conditionCount);
    }
    {
        // Nodes 5 (held) and 6 (free) belong to no cell.
        MeshSpec s = fanOfFourTriangles();
        s.nodes.push_back({5, 2, {3, 3, 0}});
        s.nodes.push_back({6, 2, {4, 3, 0}});
        s.conditions.push_back({5, 2, {0.7, -0.7, 0}});
        const SpecResult r = runSpec(s, 14);
        EXPECT_EQ(0, r.state);
        ASSERT_TRUE(r.ok);
        // Two values per node put node 4 at entry 8, node 5 at 10 and node 6 at 12. Node 5 keeps
        // its prescribed values; node 6 gets no stiffness from any cell and must come out as 0
        // instead of making the system singular.
        EXPECT_NEAR(0.1, r.solution[8], 1e-12);
        EXPECT_EQ(0.7, r.solution[10]);
        EXPECT_EQ(-0.7, r.solution[11]);
        EXPECT_EQ(0.0, r.solution[12]);
        EXPECT_EQ(0.0, r.solution[13]);
    }
    {
        // With no nodes there is nothing to write, so the run succeeds and the buffer still stays
        // untouched.
        const SpecResult r = runSpec(MeshSpec{}, 4);
        EXPECT_EQ(0, r.state);
        EXPECT_TRUE(r.ok);
        for (double v : r.solution) {
            EXPECT_EQ(kUntouched, v);
        }
    }
    {
        // Clockwise in its plane (a face whose parameter plane is mirrored):
        // one orientation throughout, accepted.
        MeshSpec s = fanOfFourTriangles();
        for (auto& c : s.cells) {
            // The swap gives all four triangles a negative area, so they agree with each other and
            // the centre still follows the corners.
            std::swap(c.nodes[0], c.nodes[1]);
        }
        const SpecResult r = runSpec(s, 10);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(0.1, r.solution[8], 1e-12);
        EXPECT_NEAR(0.2, r.solution[9], 1e-12);
    }
}

// Null objects are ignored by the mesh and the conditions, refused by the
// solver; deleting null does nothing.
TEST(MeshOptimiserRefusal, NullObjects)
{
    IMesh* mesh = ZirIRUdarudFactory::CreateMesh();
    // A negative reservation must leave the mesh usable: it is queried and run below.
    mesh->reserveNodes(-5);
    mesh->reserveElements(-5);
    mesh->addNode(nullptr);
    mesh->addElement(nullptr);
    EXPECT_EQ(0, mesh->queryNumNodes());
    IDirichletBC* bc = ZirIRUdarudFactory::CreateDirichletBC();
    bc->addNode(nullptr);
    EXPECT_EQ(0, bc->queryNumNodes());
    IFESolve* solver = ZirIRUdarudFactory::CreateSolver();
    EXPECT_FALSE(solver->RunMeshOptimiser(nullptr, bc, optimiser_grids::parametersWithRatio(9.0), nullptr, nullptr));
    // The mesh is empty here, so a run without conditions has nothing to solve and succeeds,
    // whereas a missing mesh is refused.
    EXPECT_TRUE(solver->RunMeshOptimiser(mesh, nullptr, optimiser_grids::parametersWithRatio(9.0), nullptr, nullptr));
    ZirIRUdarudFactory::DeleteSolver(solver);
    ZirIRUdarudFactory::DeleteDirichletBC(bc);
    ZirIRUdarudFactory::DeleteMesh(mesh);
    ZirIRUdarudFactory::DeleteMesh(nullptr);
    ZirIRUdarudFactory::DeleteMeshNode(nullptr);
    ZirIRUdarudFactory::DeleteMeshElement(nullptr);
    ZirIRUdarudFactory::DeleteDirichletBC(nullptr);
    ZirIRUdarudFactory::DeleteDirichletNode(nullptr);
    ZirIRUdarudFactory::DeleteSolver(nullptr);
}
