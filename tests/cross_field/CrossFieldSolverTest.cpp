// The harmonic cross-field solver on a square and on a disc: boundary
// alignment, axis directions, singular triangles and their indices, and the
// input it refuses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CaeQor_CFMesher_CrossFieldSolver2d.h"

namespace {

using TYX::CaeQor::CFMesher::CrossFieldSolver2dFactory;
using TYX::CaeQor::CFMesher::ICrossFieldSolver2d;

struct SolverMesh {
    std::vector<double> uv;
    std::vector<int> triangles;
    std::vector<int> edgeCounts;
    std::vector<int> edgeNodes;
    int nodes() const { return static_cast<int>(uv.size() / 2); }
    int tris() const { return static_cast<int>(triangles.size() / 3); }
};

// An n x n square of side `side`, its four sides as four chains
// (counter-clockwise), triangles counter-clockwise.
SolverMesh solverSquare(int n, double side)
{
    SolverMesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            m.uv.push_back(side * i / n);
            m.uv.push_back(side * j / n);
        }
    const auto at = [n](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            m.triangles.insert(m.triangles.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            m.triangles.insert(m.triangles.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    for (int side4 = 0; side4 < 4; ++side4) {
        m.edgeCounts.push_back(n + 1);
        for (int k = 0; k <= n; ++k) {
            const int i = side4 == 0 ? k : side4 == 1 ? n : side4 == 2 ? n - k : 0;
            const int j = side4 == 0 ? 0 : side4 == 1 ? k : side4 == 2 ? n : n - k;
            m.edgeNodes.push_back(at(i, j));
        }
    }
    return m;
}

// A disc of radius 1: a centre node and `rings` rings of `perRing` nodes,
// a fan at the centre and strips between the rings, counter-clockwise; the
// outer ring is one closed chain.
SolverMesh solverDisc(int rings, int perRing)
{
    SolverMesh m;
    m.uv = {0.0, 0.0};
    for (int r = 1; r <= rings; ++r)
        for (int k = 0; k < perRing; ++k) {
            const double a = 2.0 * M_PI * (k + 0.3 * r) / perRing;
            m.uv.push_back(std::cos(a) * r / rings);
            m.uv.push_back(std::sin(a) * r / rings);
        }
    const auto at = [perRing](int r, int k) { return 1 + (r - 1) * perRing + (k % perRing); };
    for (int k = 0; k < perRing; ++k)
        m.triangles.insert(m.triangles.end(), {0, at(1, k), at(1, k + 1)});
    for (int r = 1; r < rings; ++r)
        for (int k = 0; k < perRing; ++k) {
            m.triangles.insert(m.triangles.end(), {at(r, k), at(r + 1, k), at(r + 1, k + 1)});
            m.triangles.insert(m.triangles.end(), {at(r, k), at(r + 1, k + 1), at(r, k + 1)});
        }
    m.edgeCounts.push_back(perRing + 1);
    for (int k = 0; k <= perRing; ++k)
        m.edgeNodes.push_back(at(rings, k));
    return m;
}

std::unique_ptr<ICrossFieldSolver2d> solved(const SolverMesh& m)
{
    std::unique_ptr<ICrossFieldSolver2d> s = CrossFieldSolver2dFactory::Create();
    EXPECT_TRUE(s->initialise(m.nodes(), m.uv.data(), m.tris(), m.triangles.data(),
                              static_cast<int>(m.edgeCounts.size()), m.edgeCounts.data(), m.edgeNodes.data(), 0.0,
                              4));
    EXPECT_TRUE(s->solve());
    return s;
}

// Distance of an angle from the nearest multiple of a quarter turn.
double offAxes(double a)
{
    const double q = std::fmod(std::fabs(a), M_PI / 2.0);
    return std::min(q, M_PI / 2.0 - q);
}

}  // namespace

// On a square every side's tangent is an axis, so the field is along the
// axes everywhere and nothing is singular, at any size.
TEST(CrossFieldSolver, ASquareGivesAxisDirectionsAndNoSingularTriangle)
{
    for (double side : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(side);
        const SolverMesh m = solverSquare(6, side);
        auto s = solved(m);
        std::vector<double> angles(static_cast<size_t>(m.nodes()), 99.0);
        s->getNodeAngles(angles.data());
        for (double a : angles)
            EXPECT_LT(offAxes(a), 1e-9);
        s->locateSingularities();
        int count = -1;
        s->getNumSingularElements(&count);
        EXPECT_EQ(count, 0);
    }
}

// On a disc the boundary tangent turns once, so the field's singular
// triangles have indices (values in quarter turns) that add up to 1; the
// boundary nodes keep their tangent.
TEST(CrossFieldSolver, ADiscsSingularIndicesAddUpToOne)
{
    const SolverMesh m = solverDisc(8, 32);
    auto s = solved(m);
    std::vector<double> angles(static_cast<size_t>(m.nodes()), 0.0);
    s->getNodeAngles(angles.data());
    for (size_t k = 0; k + 1 < m.edgeNodes.size(); ++k) {
        const int node = m.edgeNodes[k];
        const double tangent = std::atan2(m.uv[2 * node + 1], m.uv[2 * node]) + M_PI / 2.0;
        EXPECT_LT(offAxes(angles[static_cast<size_t>(node)] - tangent), 0.06) << node;
    }
    s->locateSingularities();
    int count = 0;
    s->getNumSingularElements(&count);
    ASSERT_GT(count, 0);
    std::vector<int> tris(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    s->getSingularElements(tris.data(), values.data());
    int quarters = 0;
    for (size_t k = 0; k < tris.size(); ++k) {
        EXPECT_GE(tris[k], 0);
        EXPECT_LT(tris[k], m.tris());
        EXPECT_NE(values[k], 0);
        quarters += values[k];
    }
    EXPECT_EQ(quarters, 4);
}

// Without boundary chains nothing aligns the field: one constant direction
// along u, no singularity.
TEST(CrossFieldSolver, WithoutBoundaryNodesTheFieldIsConstant)
{
    SolverMesh m = solverSquare(3, 1.0);
    std::fill(m.edgeCounts.begin(), m.edgeCounts.end(), 0);
    auto s = CrossFieldSolver2dFactory::Create();
    ASSERT_TRUE(s->initialise(m.nodes(), m.uv.data(), m.tris(), m.triangles.data(), 4, m.edgeCounts.data(),
                              nullptr, 0.0, 4));
    ASSERT_TRUE(s->solve());
    std::vector<double> angles(static_cast<size_t>(m.nodes()), 99.0);
    s->getNodeAngles(angles.data());
    for (double a : angles)
        EXPECT_EQ(a, 0.0);
}

// Input that is no triangulation of the nodes is refused before anything is
// solved.
TEST(CrossFieldSolver, RefusesInputThatIsNoTriangulationOfItsNodes)
{
    const SolverMesh good = solverSquare(2, 1.0);
    struct Case {
        const char* name;
        std::function<void(SolverMesh&, int& symmetry)> spoil;
    };
    const std::vector<Case> cases = {
        {"corner beyond the nodes", [](SolverMesh& m, int&) { m.triangles[4] = m.nodes(); }},
        {"negative corner", [](SolverMesh& m, int&) { m.triangles[0] = -1; }},
        {"boundary node beyond the nodes", [](SolverMesh& m, int&) { m.edgeNodes[2] = 1000; }},
        {"negative chain count", [](SolverMesh& m, int&) { m.edgeCounts[1] = -3; }},
        {"NaN parameter", [](SolverMesh& m, int&) { m.uv[3] = std::nan(""); }},
        {"symmetry 0", [](SolverMesh&, int& symmetry) { symmetry = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolverMesh m = good;
        int symmetry = 4;
        c.spoil(m, symmetry);
        auto s = CrossFieldSolver2dFactory::Create();
        EXPECT_FALSE(s->initialise(m.nodes(), m.uv.data(), m.tris(), m.triangles.data(),
                                   static_cast<int>(m.edgeCounts.size()), m.edgeCounts.data(), m.edgeNodes.data(),
                                   0.0, symmetry));
        EXPECT_FALSE(s->solve());
    }
}

// With a log file the solve appends its report line there; without, no
// file is made.
TEST(CrossFieldSolver, WritesItsReportOnlyIntoTheFileItIsGiven)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qor_crossfield_solver_log";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "report.txt").string();
    {
        std::ofstream(file) << "before\n";
    }
    const SolverMesh m = solverSquare(2, 1.0);
    auto s = CrossFieldSolver2dFactory::Create();
    s->setLogFile(true, file.c_str(), true);
    ASSERT_TRUE(s->initialise(m.nodes(), m.uv.data(), m.tris(), m.triangles.data(), 4, m.edgeCounts.data(),
                              m.edgeNodes.data(), 0.0, 4));
    ASSERT_TRUE(s->solve());
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(text.str().rfind("before\nCross field: 9 nodes, 8 triangles, 8 boundary nodes\n", 0), 0u)
        << text.str();

    auto quiet = CrossFieldSolver2dFactory::Create();
    quiet->setLogFile(false, (dir / "none.txt").string().c_str(), true);
    ASSERT_TRUE(quiet->initialise(m.nodes(), m.uv.data(), m.tris(), m.triangles.data(), 4, m.edgeCounts.data(),
                                  m.edgeNodes.data(), 0.0, 4));
    ASSERT_TRUE(quiet->solve());
    EXPECT_FALSE(std::filesystem::exists(dir / "none.txt"));
    std::filesystem::remove_all(dir);
}
