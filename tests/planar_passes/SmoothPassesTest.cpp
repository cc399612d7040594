// The smoothing pass loop and the mover chosen for each node: pass counts,
// convergence stops, in-place moves, missing records and movers, and the
// options the loop hands to the movers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PlanarSmoothMesh.h"
#include "qorNodeMovers.h"
#include "qorSmoothPasses.h"
#include "qorTaperMover.h"

namespace {

// The host's mesh plus the pass loop with fixed angle limits.
struct PassMesh : qorhost::PlanarSmoothMesh {
    int run(int passes, const SmoothingOptions& options, double absTol = 0.0, double relTol = 0.0,
            double maxMove = 0.0)
    {
        const AngleLimits limits{30.0, 120.0, 45.0, 135.0};
        return vs_smooth::SmoothPasses(passes, nodes, elements, static_cast<int>(freeIds.size()), freeIds.data(),
                                       limits, options, maxMove, absTol, relTol);
    }
};

PassMesh quadGrid(int columns, int rows)
{
    PassMesh mesh;
    static_cast<qorhost::PlanarSmoothMesh&>(mesh) = qorhost::planarQuadGrid(columns, rows);
    return mesh;
}

SmoothingOptions withMethod(int method)
{
    SmoothingOptions options;
    options.method = method;
    return options;
}

// A larger grid converges slowly, so every one of 30 passes changes the
// positions; the interior nodes start jittered.
PassMesh slowGrid()
{
    PassMesh mesh = quadGrid(16, 16);
    for (int id : mesh.freeIds) {
        const double p[2] = {static_cast<double>((id - 1) % 16), static_cast<double>((id - 1) / 16)};
        mesh.move(id, p[0] + 0.3 * std::sin(1.7 * id), p[1] + 0.3 * std::cos(2.3 * id));
    }
    return mesh;
}

// Positions of the free nodes.
std::vector<std::vector<double>> positions(PassMesh& mesh)
{
    std::vector<std::vector<double>> all;
    for (int id : mesh.freeIds)
        all.push_back(mesh.position(id));
    return all;
}

}  // namespace

TEST(PlanarPasses, RegularGridKeepsItsInteriorNodeForEveryMethod)
{
    // 0 automatic (Winslow for four quads), 1 Laplace, 5 isoparametric with
    // weight 1, 7 Winslow; validated or not.
    for (int method : {0, 1, 5, 7})
        for (int validate : {0, 1}) {
            PassMesh mesh = quadGrid(3, 3);
            SmoothingOptions options = withMethod(method);
            options.validate = validate;
            EXPECT_EQ(mesh.run(5, options), 1) << method;
            const auto p = mesh.position(5);
            EXPECT_NEAR(p[0], 1.0, 1e-12) << method;
            EXPECT_NEAR(p[1], 1.0, 1e-12) << method;
            EXPECT_FALSE(mesh.at(5)->isLocked()) << method;
        }
}

TEST(PlanarPasses, DisplacedInteriorNodesReturnToTheRegularGrid)
{
    for (int method : {0, 1, 4, 5, 7}) {
        PassMesh mesh = quadGrid(4, 4);
        mesh.move(6, 1.3, 0.8);
        mesh.move(11, 1.8, 2.25);
        EXPECT_EQ(mesh.run(0, withMethod(method), 1e-28, 0.0), 1) << method;
        for (int id : {6, 7, 10, 11}) {
            const int i = (id - 1) % 4, j = (id - 1) / 4;
            const auto p = mesh.position(id);
            EXPECT_NEAR(p[0], i, 1e-6) << method << " node " << id;
            EXPECT_NEAR(p[1], j, 1e-6) << method << " node " << id;
        }
    }
}

TEST(PlanarPasses, PassCountZeroRunsThirtyPassesAndNegativeMovesNothing)
{
    auto after = [](int passes) {
        PassMesh mesh = slowGrid();
        EXPECT_EQ(mesh.run(passes, withMethod(1)), 1);
        return positions(mesh);
    };
    const auto zero = after(0);
    EXPECT_EQ(zero, after(30));
    EXPECT_NE(zero, after(29));
    EXPECT_NE(zero, after(31));

    PassMesh mesh = slowGrid();
    const auto before = positions(mesh);
    EXPECT_EQ(mesh.run(-1, withMethod(1)), 1);
    EXPECT_EQ(positions(mesh), before);
}

TEST(PlanarPasses, ToleranceStopsEndTheLoopEarly)
{
    auto after = [](int passes, double absTol, double relTol) {
        PassMesh mesh = slowGrid();
        EXPECT_EQ(mesh.run(passes, withMethod(1), absTol, relTol), 1);
        return positions(mesh);
    };
    // An absolute tolerance above any movement stops after the first pass.
    EXPECT_EQ(after(30, 1e6, 0.0), after(1, 0.0, 0.0));
    // A relative tolerance above 1 stops after the first pass too (S / F = 1).
    EXPECT_EQ(after(30, 0.0, 1.5), after(1, 0.0, 0.0));
    // A relative tolerance stops at the first pass whose movement falls
    // below that share of the first pass's movement: before the pass limit.
    const auto relative = after(30, 0.0, 1e-3);
    int stoppedAfter = 0;
    for (int n = 1; n <= 30 && stoppedAfter == 0; ++n)
        if (after(n, 0.0, 0.0) == relative)
            stoppedAfter = n;
    EXPECT_GT(stoppedAfter, 1);
    EXPECT_LT(stoppedAfter, 30);
}

TEST(PlanarPasses, MeshWithoutFreeNodesEndsAtOnce)
{
    PassMesh mesh = quadGrid(2, 2);
    ASSERT_TRUE(mesh.freeIds.empty());
    EXPECT_EQ(mesh.run(0, withMethod(0)), 1);
    const int none = 0;
    const AngleLimits limits{};
    EXPECT_EQ(vs_smooth::SmoothPasses(3, mesh.nodes, mesh.elements, 0, &none, limits, withMethod(0), 0.0, 0.0, 0.0),
              1);
}

TEST(PlanarPasses, NodesMoveInPlaceWithinAPass)
{
    // Nodes 6 and 7 of a 4 x 3 grid are neighbours; 7 must see 6's new
    // position in the same pass.
    PassMesh mesh = quadGrid(4, 3);
    mesh.move(6, 1.4, 1.3);
    const auto seventhBefore = mesh.position(7);
    ASSERT_EQ(mesh.run(1, withMethod(1)), 1);
    const auto sixth = mesh.position(6);
    const auto seventh = mesh.position(7);
    EXPECT_NE(sixth[0], 1.4);

    // The same move of node 7 by hand from 6's new place.
    PassMesh check = quadGrid(4, 3);
    check.move(6, sixth[0], sixth[1]);
    check.move(7, seventhBefore[0], seventhBefore[1]);
    nodesmooth* record = check.at(7);
    std::vector<int> ids(record->getElementCount());
    record->copyElementIds(ids.data());
    laplace m;
    m.setNode(record);
    m.setElements(static_cast<int>(ids.size()), ids.data());
    double x = 0.0, y = 0.0, z = 0.0;
    m.computePosition(check.nodes, check.elements, &x, &y, &z);
    EXPECT_DOUBLE_EQ(seventh[0], x);
    EXPECT_DOUBLE_EQ(seventh[1], y);
}

TEST(PlanarPasses, MissingRecordOrMoverEndsTheLoopWithZero)
{
    {
        PassMesh mesh = quadGrid(3, 3);
        mesh.freeIds.push_back(99);
        EXPECT_EQ(mesh.run(1, withMethod(1)), 0);
    }
    {
        PassMesh mesh = quadGrid(3, 3);
        mesh.nodes[5].reset();
        EXPECT_EQ(mesh.run(1, withMethod(1)), 0);
    }
    // Method codes without a mover.
    for (int method : {3, 8}) {
        PassMesh mesh = quadGrid(3, 3);
        mesh.move(5, 1.2, 1.1);
        EXPECT_EQ(mesh.run(1, withMethod(method)), 0) << method;
        EXPECT_EQ(mesh.position(5), (std::vector<double>{1.2, 1.1, 0.0})) << method;
    }
    // A code kept from an earlier choice.
    PassMesh mesh = quadGrid(3, 3);
    mesh.at(5)->setMethodCode(3);
    EXPECT_EQ(mesh.run(1, withMethod(0)), 0);
}

TEST(PlanarPasses, ZeroIdsInTheFreeListAreSkipped)
{
    PassMesh mesh = quadGrid(3, 3);
    mesh.move(5, 1.2, 1.1);
    mesh.freeIds = {0, 5, 0};
    EXPECT_EQ(mesh.run(0, withMethod(1), 1e-28), 1);
    EXPECT_NEAR(mesh.position(5)[0], 1.0, 1e-9);
}

TEST(PlanarPasses, ZeroMoveLimitPutsNodesBackToTheirInitialPositions)
{
    PassMesh mesh = quadGrid(4, 4);
    mesh.move(6, 1.3, 0.8);
    mesh.move(11, 1.8, 2.25);
    SmoothingOptions options = withMethod(1);
    options.limitMove = 1;
    EXPECT_EQ(mesh.run(1, options, 0.0, 0.0, 0.0), 1);
    EXPECT_EQ(mesh.position(6), (std::vector<double>{1.0, 1.0, 0.0}));
    EXPECT_EQ(mesh.position(11), (std::vector<double>{2.0, 2.0, 0.0}));
}

TEST(PlanarPasses, ValidationKeepsAMoveFromInvertingATriangle)
{
    // Node 1 inside a non-convex fan: the mean of its neighbours lies outside
    // the fan's kernel, so a plain Laplace move turns a triangle over.
    auto fan = [] {
        PassMesh mesh;
        mesh.node(1, 0.0, 0.3, 0);
        const double ring[][2] = {{-1.0, 0.0}, {0.0, -0.2}, {1.0, 0.0}, {0.2, 0.6}, {0.0, 8.0}, {-0.2, 0.6}};
        // The ring nodes are free (a fixed neighbour makes the Laplace mover
        // validate on its own) but only node 1 is in the free list.
        for (int k = 0; k < 6; ++k)
            mesh.node(2 + k, ring[k][0], ring[k][1], 0);
        for (int k = 0; k < 6; ++k)
            mesh.element(1 + k, {1, 2 + k, 2 + (k + 1) % 6});
        mesh.freeIds = {1};
        return mesh;
    };
    auto inverted = [](PassMesh& mesh) {
        int count = 0;
        for (const auto& [id, e] : mesh.elements) {
            const auto a = mesh.position(e.nodes[0]), b = mesh.position(e.nodes[1]), c = mesh.position(e.nodes[2]);
            if ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) <= 0.0)
                ++count;
        }
        return count;
    };
    PassMesh plain = fan();
    ASSERT_EQ(inverted(plain), 0);
    ASSERT_EQ(plain.run(1, withMethod(1)), 1);
    ASSERT_GT(inverted(plain), 0);

    PassMesh checked = fan();
    SmoothingOptions options = withMethod(1);
    options.validate = 1;
    EXPECT_EQ(checked.run(1, options), 1);
    EXPECT_EQ(inverted(checked), 0);
    EXPECT_EQ(checked.position(1), (std::vector<double>{0.0, 0.3, 0.0}));
    // The rejected move locked the tested triangle's corners: later passes
    // leave the node alone.
    EXPECT_TRUE(checked.at(1)->isLocked());
    EXPECT_EQ(checked.run(3, options), 1);
    EXPECT_EQ(checked.position(1), (std::vector<double>{0.0, 0.3, 0.0}));
}

TEST(PlanarPasses, NodesTheirMoverCannotHandleStayThroughTheLoop)
{
    // A fan of `count` elements (3 or 4 corners) round free node 1, pulled
    // off the centre; the ring is fixed.
    auto fan = [](int count, int corners) {
        PassMesh mesh;
        mesh.node(1, 0.1, -0.05, 0);
        const int ring = corners == 3 ? count : 2 * count;
        for (int k = 0; k < ring; ++k) {
            const double t = 6.283185307179586 * k / ring;
            const double r = corners == 4 && k % 2 ? 1.4 : 1.0;
            mesh.node(2 + k, r * std::cos(t), r * std::sin(t), 1);
        }
        for (int k = 0; k < count; ++k) {
            if (corners == 3)
                mesh.element(1 + k, {1, 2 + k, 2 + (k + 1) % ring});
            else
                mesh.element(1 + k, {1, 2 + 2 * k, 3 + 2 * k, 2 + (2 * k + 2) % ring});
        }
        return mesh;
    };
    struct Case {
        const char* name;
        int method, count, corners;
    };
    const Case cases[] = {
        {"Winslow, six quads", 7, 6, 4},
        {"isoparametric, triangles", 5, 6, 3},
        {"incenter, quads", 6, 4, 4},
        {"Laplace, 21 triangles", 1, 21, 3},
    };
    for (const Case& c : cases) {
        PassMesh mesh = fan(c.count, c.corners);
        EXPECT_EQ(mesh.run(2, withMethod(c.method)), 1) << c.name;
        EXPECT_EQ(mesh.position(1), (std::vector<double>{0.1, -0.05, 0.0})) << c.name;
    }
    // The same fans do move under a mover that handles them.
    PassMesh quads = fan(6, 4);
    EXPECT_EQ(quads.run(2, withMethod(1)), 1);
    EXPECT_NE(quads.position(1), (std::vector<double>{0.1, -0.05, 0.0}));
}

TEST(PlanarMoverChoice, EachMethodCodeGetsItsMover)
{
    PassMesh mesh = quadGrid(3, 3);
    nodesmooth* record = mesh.at(5);
    struct Case {
        int code;
        bool (*is)(const mover*);
    };
    const Case cases[] = {
        {1, [](const mover* m) { return dynamic_cast<const laplace*>(m) != nullptr; }},
        {2, [](const mover* m) { return dynamic_cast<const laplace*>(m) != nullptr; }},
        {4, [](const mover* m) { return dynamic_cast<const isolaplace*>(m) != nullptr; }},
        {5, [](const mover* m) { return dynamic_cast<const isolaplace*>(m) != nullptr; }},
        {6, [](const mover* m) { return dynamic_cast<const incenter*>(m) != nullptr; }},
        {7, [](const mover* m) { return dynamic_cast<const winslow*>(m) != nullptr; }},
        {10, [](const mover* m) { return dynamic_cast<const taper*>(m) != nullptr; }},
    };
    for (const Case& c : cases) {
        record->setMethodCode(c.code);
        mover* m = nullptr;
        ASSERT_EQ(vs_smooth::CreateMover(record, &m), 0) << c.code;
        ASSERT_NE(m, nullptr) << c.code;
        EXPECT_TRUE(c.is(m)) << c.code;
        delete m;
    }
    for (int code : {0, 3, 8, 9, 11, -1}) {
        record->setMethodCode(code);
        mover* m = reinterpret_cast<mover*>(&code);
        EXPECT_EQ(vs_smooth::CreateMover(record, &m), 0) << code;
        EXPECT_EQ(m, nullptr) << code;
    }
}

TEST(PlanarMoverChoice, CreatedMoverCarriesTheNodeAndItsElements)
{
    // The mover moves node 5 to the grid centre, which it can only do with
    // the record and the four element ids.
    PassMesh mesh = quadGrid(3, 3);
    mesh.move(5, 1.3, 0.9);
    mesh.at(5)->setMethodCode(1);
    mover* m = nullptr;
    ASSERT_EQ(vs_smooth::CreateMover(mesh.at(5), &m), 0);
    std::unique_ptr<mover> owned(m);
    double x = 0.0, y = 0.0, z = 0.0;
    EXPECT_EQ(owned->computePosition(mesh.nodes, mesh.elements, &x, &y, &z), 0);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
}

TEST(PlanarMoverChoice, LaplaceWeightModeFollowsTheRecord)
{
    // An uneven patch where equal and distance weights give different points.
    auto patch = [] {
        PassMesh mesh = quadGrid(3, 3);
        mesh.move(3, 2.8, -0.4);
        mesh.move(9, 3.5, 2.6);
        mesh.move(5, 1.2, 1.1);
        return mesh;
    };
    auto byHand = [&](int weight) {
        PassMesh mesh = patch();
        nodesmooth* record = mesh.at(5);
        std::vector<int> ids(record->getElementCount());
        record->copyElementIds(ids.data());
        laplace m;
        m.setWeightMode(weight);
        m.setNode(record);
        m.setElements(static_cast<int>(ids.size()), ids.data());
        double x = 0.0, y = 0.0, z = 0.0;
        m.computePosition(mesh.nodes, mesh.elements, &x, &y, &z);
        return std::vector<double>{x, y};
    };
    // method, options weighting -> expected weight mode of the mover.
    const int cases[][3] = {{2, 0, 0}, {1, 1, 1}, {1, 2, 2}, {2, 1, 1}};
    ASSERT_NE(byHand(0), byHand(1));
    for (const auto& c : cases) {
        PassMesh mesh = patch();
        SmoothingOptions options = withMethod(c[0]);
        options.weighting = c[1];
        ASSERT_EQ(mesh.run(1, options), 1);
        const auto p = mesh.position(5);
        const auto expected = byHand(c[2]);
        EXPECT_DOUBLE_EQ(p[0], expected[0]) << c[0] << " " << c[1];
        EXPECT_DOUBLE_EQ(p[1], expected[1]) << c[0] << " " << c[1];
    }
}
