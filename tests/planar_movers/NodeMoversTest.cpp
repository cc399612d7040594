// Node movers: fixed points of regular meshes, the nodes each mover leaves
// alone, the displacement limit, the element validity test and the altitude
// measures it relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PlanarSmoothMesh.h"
#include "qorElementCornerJacobians.h"
#include "qorNodeMovers.h"

namespace {

// A small planar mesh in the records the movers read.
struct MoverMesh : qorhost::PlanarSmoothMesh {
    // Runs a configured mover on node id and answers the position.
    std::vector<double> run(mover& m, int id, int* result = nullptr)
    {
        nodesmooth* record = at(id);
        std::vector<int> ids(record->getElementCount());
        record->copyElementIds(ids.data());
        m.setNode(record);
        m.setElements(static_cast<int>(ids.size()), ids.data());
        double x = 0.0, y = 0.0, z = 0.0;
        const int code = m.computePosition(nodes, elements, &x, &y, &z);
        if (result)
            *result = code;
        return {x, y, z};
    }
};

// 3 x 3 nodes of unit squares, all counter-clockwise; node 5 is the interior
// node at (1, 1).  The boundary nodes are fixed.
MoverMesh unitGrid()
{
    MoverMesh mesh;
    int id = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i, ++id)
            mesh.node(id, i, j, id == 5 ? 0 : 1);
    mesh.element(1, {1, 2, 5, 4});
    mesh.element(2, {2, 3, 6, 5});
    mesh.element(3, {4, 5, 8, 7});
    mesh.element(4, {5, 6, 9, 8});
    return mesh;
}

// A fan of `count` triangles round node 1 at the origin.
MoverMesh triangleFan(int count)
{
    MoverMesh mesh;
    mesh.node(1, 0.0, 0.0);
    for (int k = 0; k < count; ++k) {
        const double t = 6.283185307179586 * k / count;
        mesh.node(2 + k, std::cos(t), std::sin(t), 1);
    }
    for (int k = 0; k < count; ++k)
        mesh.element(1 + k, {1, 2 + k, 2 + (k + 1) % count});
    return mesh;
}

// A fan of `count` quads round node 1: edge neighbours on the unit circle,
// opposite corners at radius `outer` between them.
MoverMesh quadFan(int count, double outer = 1.5)
{
    MoverMesh mesh;
    mesh.node(1, 0.0, 0.0);
    for (int k = 0; k < count; ++k) {
        const double t = 6.283185307179586 * k / count;
        const double h = t + 3.141592653589793 / count;
        mesh.node(2 + 2 * k, std::cos(t), std::sin(t), 1);
        mesh.node(3 + 2 * k, outer * std::cos(h), outer * std::sin(h), 1);
    }
    for (int k = 0; k < count; ++k)
        mesh.element(1 + k, {1, 2 + 2 * k, 3 + 2 * k, 2 + 2 * ((k + 1) % count)});
    return mesh;
}

enum class Kind { LaplaceEqual, LaplaceDistance, IsoUnit, Winslow };

std::unique_ptr<mover> make(Kind kind)
{
    switch (kind) {
    case Kind::LaplaceEqual:
        return std::make_unique<laplace>();
    case Kind::LaplaceDistance: {
        auto m = std::make_unique<laplace>();
        m->setWeightMode(1);
        return m;
    }
    case Kind::IsoUnit: {
        auto m = std::make_unique<isolaplace>();
        m->setOppositeWeight(1.0);
        return m;
    }
    case Kind::Winslow:
        return std::make_unique<winslow>();
    }
    return nullptr;
}

}  // namespace

TEST(PlanarMovers, RegularGridCentreIsAFixedPointAndIsRestored)
{
    for (Kind kind : {Kind::LaplaceEqual, Kind::LaplaceDistance, Kind::IsoUnit, Kind::Winslow}) {
        SCOPED_TRACE(static_cast<int>(kind));
        MoverMesh still = unitGrid();
        auto m = make(kind);
        int result = -1;
        auto p = still.run(*m, 5, &result);
        EXPECT_EQ(result, 0);
        EXPECT_NEAR(p[0], 1.0, 1e-12);
        EXPECT_NEAR(p[1], 1.0, 1e-12);
        EXPECT_EQ(p[2], 0.0);

        // Displaced from the centre, one step brings it back (the averages
        // read only the fixed neighbours).
        MoverMesh shifted = unitGrid();
        shifted.move(5, 1.2, 0.9);
        auto n = make(kind);
        p = shifted.run(*n, 5);
        if (kind == Kind::LaplaceDistance) {
            // Distance weights pull towards the centre without reaching it.
            EXPECT_LT(std::hypot(p[0] - 1.0, p[1] - 1.0), std::hypot(0.2, 0.1));
        } else {
            EXPECT_NEAR(p[0], 1.0, 1e-12);
            EXPECT_NEAR(p[1], 1.0, 1e-12);
        }
    }
}

TEST(PlanarMovers, WinslowRingsOfThreeAndFiveQuadsKeepTheSymmetricCentre)
{
    // Every ring node on the unit circle.
    for (int count : {3, 5}) {
        MoverMesh mesh = quadFan(count, 1.0);
        mesh.move(1, 0.1, -0.05);
        winslow m;
        auto p = mesh.run(m, 1);
        EXPECT_NEAR(p[0], 0.0, 1e-9) << count;
        EXPECT_NEAR(p[1], 0.0, 1e-9) << count;
    }
}

TEST(PlanarMovers, NodesAMoverCannotHandleStayInPlace)
{
    struct Case {
        const char* name;
        MoverMesh mesh;
        int id;
        std::unique_ptr<mover> m;
    };
    std::vector<Case> cases;
    cases.push_back({"winslow six quads", quadFan(6), 1, std::make_unique<winslow>()});
    cases.push_back({"laplace 21 elements", triangleFan(21), 1, std::make_unique<laplace>()});
    cases.push_back({"incenter 21 elements", triangleFan(21), 1, std::make_unique<incenter>()});
    {
        // A triangle among quads for the isoparametric mover.
        MoverMesh mesh = unitGrid();
        mesh.elements[4].count = 3;
        mesh.elements[4].nodes[2] = 8;
        mesh.elements[4].nodes[3] = 0;
        cases.push_back({"isolaplace with a triangle", std::move(mesh), 5, std::make_unique<isolaplace>()});
    }
    {
        // A quad among triangles for the incenter mover.
        MoverMesh mesh = triangleFan(6);
        mesh.node(20, 1.2, 0.8, 1);
        mesh.elements[1] = ElementRecord{1, 4, {1, 2, 20, 3}};
        cases.push_back({"incenter with a quad", std::move(mesh), 1, std::make_unique<incenter>()});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        double start[3];
        c.mesh.at(c.id)->getPosition(start);
        c.mesh.move(c.id, start[0] + 0.1, start[1] + 0.05);
        int result = -1;
        auto p = c.mesh.run(*c.m, c.id, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(p[0], start[0] + 0.1);
        EXPECT_EQ(p[1], start[1] + 0.05);
    }
}

TEST(PlanarMovers, IncenterOfARegularFanIsItsCentre)
{
    MoverMesh mesh = triangleFan(6);
    mesh.move(1, 0.1, 0.05);
    incenter m;
    auto p = mesh.run(m, 1);
    EXPECT_LT(std::hypot(p[0], p[1]), std::hypot(0.1, 0.05));
}

TEST(PlanarMovers, ReciprocalWeightsIgnoreTheFlatCoordinate)
{
    MoverMesh mesh = unitGrid();
    mesh.move(5, 1.2, 0.9);
    laplace m;
    m.setWeightMode(2);
    auto p = mesh.run(m, 5);
    ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    EXPECT_EQ(p[2], 0.0);
    EXPECT_LT(std::hypot(p[0] - 1.0, p[1] - 1.0), std::hypot(0.2, 0.1));
}

TEST(PlanarMovers, ZeroMoveLimitPutsTheNodeBackToItsInitialPosition)
{
    MoverMesh mesh = unitGrid();
    // The record starts at (1.2, 0.9); a later current position does not
    // change where the limit is measured from.
    mesh.nodes[5] = nullptr;
    mesh.node(5, 1.2, 0.9);
    for (int e = 1; e <= 4; ++e)
        mesh.at(5)->addElement(e);
    mesh.move(5, 1.1, 1.0);
    laplace m;
    m.setMoveLimit(1, 0.0);
    auto p = mesh.run(m, 5);
    EXPECT_DOUBLE_EQ(p[0], 1.2);
    EXPECT_DOUBLE_EQ(p[1], 0.9);
}

TEST(PlanarMovers, AngleCheckLeavesAWellShapedNeighbourhoodAlone)
{
    MoverMesh mesh = unitGrid();
    mesh.move(5, 1.05, 0.98);
    laplace m;
    m.setAngleCheck(1, AngleLimits{30.0, 130.0, 45.0, 135.0});
    auto p = mesh.run(m, 5);
    EXPECT_EQ(p[0], 1.05);
    EXPECT_EQ(p[1], 0.98);

    // Narrower quad limits flag the elements and the node moves.
    laplace strict;
    strict.setAngleCheck(1, AngleLimits{30.0, 130.0, 89.0, 91.0});
    p = mesh.run(strict, 5);
    EXPECT_NEAR(p[0], 1.0, 1e-12);
}

TEST(PlanarMovers, CentroidBoxKeepsAMoveThatLeavesIt)
{
    // Node 5 starts far off; the box of the element centroids (initial
    // positions) does not hold the grid centre the average proposes.
    MoverMesh mesh = unitGrid();
    mesh.nodes[5] = nullptr;
    mesh.node(5, 3.5, 3.5);
    for (int e = 1; e <= 4; ++e)
        mesh.at(5)->addElement(e);
    laplace m;
    m.setCentroidBoxCheck(1);
    auto p = mesh.run(m, 5);
    EXPECT_EQ(p[0], 3.5);
    EXPECT_EQ(p[1], 3.5);
}

TEST(PlanarMovers, MissingRecordsAnswerOneAndKeepThePosition)
{
    {
        MoverMesh mesh = unitGrid();
        mesh.move(5, 1.2, 0.9);
        // Element 4 no longer lists node 5.
        mesh.elements[4].nodes[0] = 3;
        laplace m;
        int result = 0;
        auto p = mesh.run(m, 5, &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(p[0], 1.2);
        EXPECT_EQ(p[1], 0.9);
    }
    {
        MoverMesh mesh = unitGrid();
        mesh.move(5, 1.2, 0.9);
        mesh.nodes.erase(9);
        isolaplace m;
        int result = 0;
        auto p = mesh.run(m, 5, &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(p[0], 1.2);
    }
    {
        laplace m;
        MoverMesh mesh = unitGrid();
        double x = 7, y = 7, z = 7;
        EXPECT_EQ(m.computePosition(mesh.nodes, mesh.elements, &x, &y, &z), 1);
    }
}

TEST(PlanarMovers, MoveTurningATriangleClockwiseIsRejectedAndLocksItsCorners)
{
    MoverMesh mesh;
    mesh.node(1, 0.0, 0.0);
    mesh.node(2, 1.0, 0.0);
    mesh.node(3, 0.0, 1.0);
    mesh.element(1, {1, 2, 3});
    laplace m;
    std::vector<int> ids = {1};
    m.setNode(mesh.at(3));
    m.setElements(1, ids.data());
    double x = 0.5, y = -1.0, z = 0.0;
    EXPECT_EQ(m.validateMove(mesh.nodes, mesh.elements, &x, &y, &z, -1.0, -1.0), 1);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 1.0);
    for (int id : {1, 2, 3})
        EXPECT_TRUE(mesh.at(id)->isLocked()) << id;

    // A locked node does not move.
    laplace again;
    auto p = mesh.run(again, 3);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 1.0);
}

TEST(PlanarMovers, ValidityTestRejectsClockwiseElementsAndSmallAltitudes)
{
    struct Case {
        const char* name;
        double x, y, a, b;
        int expected;
    };
    // Triangle (1, 2, 3) with node 3 moving; counter-clockwise to start.
    const Case cases[] = {
        {"small move", 0.05, 1.0, -1.0, 0.333333, 0},
        {"altitude to a tenth, negative floor", 0.0, 0.1, -1.0, 0.333333, 1},
        {"altitude to a tenth, ratio off", 0.0, 0.1, -1.0, -1.0, 0},
        {"altitude to a tenth, triangle under floor", 0.0, 0.1, 0.1, 0.333333, 1},
        {"flat", 0.5, 0.0, -1.0, -1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoverMesh mesh;
        mesh.node(1, 0.0, 0.0);
        mesh.node(2, 1.0, 0.0);
        mesh.node(3, 0.0, 1.0);
        mesh.element(1, {1, 2, 3});
        laplace m;
        std::vector<int> ids = {1};
        m.setNode(mesh.at(3));
        m.setElements(1, ids.data());
        double x = c.x, y = c.y, z = 0.0;
        EXPECT_EQ(m.validateMove(mesh.nodes, mesh.elements, &x, &y, &z, c.a, c.b), c.expected);
    }
    {
        // Clockwise before and after: never accepted.
        MoverMesh mesh;
        mesh.node(1, 0.0, 0.0);
        mesh.node(2, 0.0, 1.0);
        mesh.node(3, 1.0, 0.0);
        mesh.element(1, {1, 2, 3});
        laplace m;
        std::vector<int> ids = {1};
        m.setNode(mesh.at(3));
        m.setElements(1, ids.data());
        double x = 1.1, y = 0.0, z = 0.0;
        EXPECT_EQ(m.validateMove(mesh.nodes, mesh.elements, &x, &y, &z, -1.0, -1.0), 1);
    }
}

TEST(PlanarMovers, FlatStartingElementDoesNotExemptTheNodesOtherElements)
{
    // Node 3 lies on side 1-2, so triangle 1 starts flat; moving it up
    // repairs that triangle but turns triangle 2 over.
    MoverMesh mesh;
    mesh.node(1, 0.0, 0.0);
    mesh.node(2, 1.0, 0.0);
    mesh.node(3, 0.5, 0.0);
    mesh.node(4, 1.0, 0.3);
    mesh.node(5, 0.0, 0.3);
    mesh.element(1, {1, 2, 3});
    mesh.element(2, {3, 4, 5});
    laplace m;
    std::vector<int> ids = {1, 2};
    m.setNode(mesh.at(3));
    m.setElements(2, ids.data());
    double x = 0.5, y = 0.5, z = 0.0;
    EXPECT_EQ(m.validateMove(mesh.nodes, mesh.elements, &x, &y, &z, -1.0, 0.333333), 1);
    EXPECT_EQ(y, 0.0);
    EXPECT_TRUE(mesh.at(4)->isLocked());
}

TEST(PlanarMovers, WinslowStencilWithCoincidentEdgeNeighboursMakesNoPosition)
{
    double ring[8][3] = {};
    double p[3] = {9.0, 9.0, 9.0};
    EXPECT_EQ(winslowStencil4(ring, p), 1);
    EXPECT_EQ(p[0], 9.0);
    EXPECT_EQ(winslowRing(4, ring, p), 1);
    EXPECT_EQ(winslowRing(2, ring, p), 1);
}

TEST(PlanarMovers, CornerAltitudeMeasures)
{
    double lo = -1, hi = -1;
    const double right[3][3] = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}};
    ASSERT_EQ(elementCornerJacobians(3, right, &lo, &hi), 0);
    EXPECT_NEAR(lo, 2.4, 1e-12);  // 2 x 6 / 5
    EXPECT_NEAR(hi, 4.0, 1e-12);  // 2 x 6 / 3

    const double rectangle[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    ASSERT_EQ(elementCornerJacobians(4, rectangle, &lo, &hi), 0);
    EXPECT_NEAR(lo, 1.0, 1e-12);
    EXPECT_NEAR(hi, 2.0, 1e-12);

    const double flat[3][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    ASSERT_EQ(elementCornerJacobians(3, flat, &lo, &hi), 0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(elementCornerJacobians(5, rectangle, &lo, &hi), 1);
}
