// The node slider: failing edges repaired by sliding their ends along the
// edge, the limits that refuse a move, the gate and the result block.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "LengthFixerFixtures.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

using fixer_test::LengthFixerTest;
using fixer_test::SizedFace;

namespace {

// Four triangles around a horizontal edge U-V of length 2h centred on the
// origin, closed by P (0, k) above, Q (0, -k) below, L (-w, 0) left and
// R (w, 0) right:  (U, V, P), (V, U, Q), (L, U, P), (L, Q, U), (V, R, P),
// (V, Q, R).  Only U-V is shorter than MEL 1.
class Slider : public LengthFixerTest {
protected:
    void SetUp() override
    {
        LengthFixerTest::SetUp();
        switches(true, true);
    }
    void switches(bool checks, bool correction)
    {
        host.meshOptions.on_queryQualityChecks = [checks] { return checks; };
        host.meshOptions.on_queryQualityCorrection = [correction] { return correction; };
    }

    void build(double h, double k, double w, double size, bool frozenV = false)
    {
        SizedFace* plate = face(1, size);
        SizedFace* held = face(2, size);
        held->frozen = true;
        u = node(-h, 0.0, 0.0, plate);
        v = node(h, 0.0, 0.0, frozenV ? held : plate);
        p = node(0.0, k, 0.0, plate);
        q = node(0.0, -k, 0.0, plate);
        l = node(-w, 0.0, 0.0, plate);
        r = node(w, 0.0, 0.0, plate);
        tria(11, u, v, p);
        tria(12, v, u, q);
        tria(13, l, u, p);
        tria(14, l, q, u);
        tria(15, v, r, p);
        tria(16, v, q, r);
    }

    // Runs the slider; `report` receives what it wrote to channel 1.
    int slide(int criterion = kLengthCriterionMel)
    {
        // Cases of one test share the channel's file: start it afresh.
        if (const char* name = qorLogFileName(1)) {
            qorLogClose(1);
            std::filesystem::remove(name);
        }
        const int result = nodeSliderFixMel(positions, elements, criterion);
        report = channel1();
        return result;
    }

    // Applies the new positions as the post-processing does.
    void apply()
    {
        for (const auto& [nodeId, xyz] : positions)
            CFeWorkSpace::getInstance()->findNode(nodeId)->setCoordinates(xyz.data());
    }

    static double x(const INode* n) { return n->queryCoordinates()[0]; }

    INode *u = nullptr, *v = nullptr, *p = nullptr, *q = nullptr, *l = nullptr, *r = nullptr;
    qorVectorTable positions;
    std::string report;
};

}  // namespace

TEST_F(Slider, BothEndsSlideApartByHalfTheCorrection)
{
    setLimits(1.0);
    build(0.25, 2.0, 2.5, 2.0);
    ASSERT_EQ(slide(), 0);
    ASSERT_EQ(positions.size(), 2u);
    // The map holds the positions; the nodes wait for the caller.
    EXPECT_DOUBLE_EQ(x(u), -0.25);
    EXPECT_NEAR(positions.at(id(u))[0], -0.505, 1e-12);
    EXPECT_NEAR(positions.at(id(v))[0], 0.505, 1e-12);
    apply();
    const auto a = u->queryCoordinates();
    const auto b = v->queryCoordinates();
    EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), 1.01, 1e-12);
    EXPECT_DOUBLE_EQ(a[1], 0.0);

    const std::string block = "=======================================================================\n"
                              "                   NODE SLIDER TO FIX MEL RESULT         \n"
                              "=======================================================================\n"
                              " Number of Nodes Repositioned Along Shortest Edge Direction = 2  \n"
                              " Number of Elements Failing MEL Before Shorest Edge Node Adjustment = 2 and After = 0  \n"
                              "=======================================================================\n";
    EXPECT_NE(report.find(block), std::string::npos) << report;
}

TEST_F(Slider, AnEndRefusedByItsGeometryLeavesTheWholeCorrectionToTheOther)
{
    setLimits(1.0);
    build(0.25, 2.0, 2.5, 2.0, true);
    ASSERT_EQ(slide(), 0);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_NEAR(positions.at(id(u))[0], -0.76, 1e-12);
    EXPECT_NE(report.find("Shortest Edge Direction = 1  \n"), std::string::npos) << report;
}

TEST_F(Slider, MaxelBringsTheEndsTogether)
{
    // MAXEL 10, an edge of 12: target 9.9, each end moves by 1.05.
    setLimits(1.0, 10.0);
    build(6.0, 5.0, 8.0, 5.0);
    ASSERT_EQ(slide(kLengthCriterionMaxel), 0);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_NEAR(positions.at(id(u))[0], -4.95, 1e-12);
    EXPECT_NEAR(positions.at(id(v))[0], 4.95, 1e-12);
    EXPECT_NE(report.find("NODE SLIDER TO FIX MAXEL RESULT"), std::string::npos);
    EXPECT_NE(report.find(" Number of Nodes Repositioned Along Longest Edge Direction = 2  \n"), std::string::npos);
    EXPECT_NE(report.find(" Number of Elements Failing MAXEL Before Longest Edge Node Adjustment = 2 and After = 0  \n"),
              std::string::npos)
        << report;
}

// Runs that end with nothing moved: no report and an empty map.
TEST_F(Slider, NothingMovesWithoutRoomOrWhenSwitchedOff)
{
    struct Case {
        const char* name;
        double mel;
        double size;
        int abstraction;
        int orphan;
        bool checks;
        bool correction;
        int moved;
    };
    const Case cases[] = {
        {"local size 2", 1.0, 2.0, 1, 0, true, true, 2},
        // |2 delta| = 0.51 is not below the local size: both ends stay.
        {"local size 0.5", 1.0, 0.5, 1, 0, true, true, 0},
        {"orphan-patch remeshing opens the gate", 1.0, 2.0, 0, 1, true, true, 2},
        {"gate off", 1.0, 2.0, 0, 0, true, true, 0},
        {"quality checks off", 1.0, 2.0, 1, 0, false, true, 0},
        {"quality correction off", 1.0, 2.0, 1, 0, true, false, 0},
        {"no failing edge", 0.4, 2.0, 1, 0, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        elements.clear();
        positions.clear();
        setLimits(c.mel);
        host.meshOptions.on_queryFeatureAbstraction = [c] { return c.abstraction; };
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        qorRunState::setOrphanPatchRemeshing(c.orphan);
        // The option cache keeps a switch once the host answered true.
        qorOptionCache::resetQualityThresholds();
        switches(c.checks, c.correction);
        build(0.25, 2.0, 2.5, c.size);
        ASSERT_EQ(slide(), 0);
        EXPECT_EQ(static_cast<int>(positions.size()), c.moved);
        EXPECT_EQ(report.find("NODE SLIDER") != std::string::npos, c.moved > 0) << report;
    }
}

// Without owning mesh geometry a node has no local size, so no move of it
// is accepted.
TEST_F(Slider, ANodeWithoutLocalSizeIsNotMoved)
{
    setLimits(1.0);
    build(0.25, 2.0, 2.5, 2.0);
    u->setGeometry(nullptr);
    ASSERT_EQ(slide(), 0);
    EXPECT_TRUE(positions.empty());
}

// A corner angle that cannot be measured (a flat triangle) fails the run:
// result 1, no report, and the map keeps what it held.
TEST_F(Slider, AFailureInsideLeavesTheMapAsItWas)
{
    setLimits(1.0);
    SizedFace* plate = face(1, 2.0);
    u = node(-0.25, 0.0, 0.0, plate);
    v = node(0.25, 0.0, 0.0, plate);
    p = node(3.0, 0.0, 0.0, plate);
    tria(11, u, v, p);
    positions[99] = {1.0, 2.0, 3.0};
    EXPECT_EQ(slide(), 1);
    EXPECT_EQ(positions, (qorVectorTable{{99, {1.0, 2.0, 3.0}}}));
    EXPECT_EQ(report.find("NODE SLIDER"), std::string::npos);
}

namespace {

// The trial checks on hand-made tables: node 1 at the origin, its partner
// 2, the elements and neighbours as each case gives them.
struct TrialCase {
    const char* name;
    std::vector<std::array<double, 3>> points;  // nodes 1, 2, 3, ...
    std::vector<int> element;                   // one element around node 1
    qorIdSet neighbours;
    int criterion;
    bool rejected;
};

std::array<double, 3> polar(double degrees, double length = 1.0)
{
    const double a = degrees * M_PI / 180.0;
    return {length * std::cos(a), length * std::sin(a), 0.0};
}

// A triangle (1, 2, 3) with angle alpha at node 1 and beta at node 2, node
// 2 at `base` from node 1.
std::vector<std::array<double, 3>> triangle(double alpha, double beta, double base = 1.0)
{
    const double gamma = 180.0 - alpha - beta;
    const double side = base * std::sin(beta * M_PI / 180.0) / std::sin(gamma * M_PI / 180.0);
    return {{0.0, 0.0, 0.0}, {base, 0.0, 0.0}, polar(alpha, side)};
}

// A quadrilateral (1, 2, 4, 3) with angle alpha at node 1, node 4 high above.
std::vector<std::array<double, 3>> quadrilateral(double alpha)
{
    return {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, polar(alpha), {0.0, 3.0, 0.0}};
}

}  // namespace

TEST(SliderTrialCheck, CornerAnglesAndEdgeLengthsAroundTheMovedNode)
{
    const TrialCase cases[] = {
        {"triangle 60 60 60", triangle(60, 60), {1, 2, 3}, {2, 3}, 0, false},
        {"triangle corner 149 at the node", triangle(149, 16), {1, 2, 3}, {2, 3}, 0, false},
        {"triangle corner 151 at the node", triangle(151, 15), {1, 2, 3}, {2, 3}, 0, true},
        {"triangle corner 151 at a neighbour", triangle(15, 151), {1, 2, 3}, {2, 3}, 0, true},
        {"triangle corner 9 at the node", triangle(9, 85), {1, 2, 3}, {2, 3}, 0, true},
        {"triangle corner 9 at a neighbour", triangle(85, 9, 4.0), {1, 2, 3}, {2, 3}, 0, true},
        {"quadrilateral corner 170", quadrilateral(170), {1, 2, 4, 3}, {2, 3}, 0, false},
        {"quadrilateral corner 176", quadrilateral(176), {1, 2, 4, 3}, {2, 3}, 0, true},
        // Another edge at the node shorter than MEL (0.5 here), angles fine.
        {"neighbour closer than MEL", triangle(60, 60, 0.4), {1, 2, 3}, {2, 3}, 0, true},
        // MAXEL 2: another edge at the node longer than it.
        {"neighbour beyond MAXEL", {{0, 0, 0}, {1, 0, 0}, {0.0, 2.5, 0}}, {1, 2, 3}, {2, 3}, 1, true},
        {"neighbour within MEL to MAXEL", {{0, 0, 0}, {1, 0, 0}, {0.0, 1.5, 0}}, {1, 2, 3}, {2, 3}, 1, false},
        {"no neighbour entry", triangle(60, 60), {1, 2, 3}, {}, 0, true},
        // Elements other than linear triangles and quadrilaterals are not
        // moved around.
        {"five nodes",
         {{0, 0, 0}, {1, 0, 0}, {-1, 1, 0}, {1, 1, 0}, {0, 2, 0}},
         {1, 2, 4, 5, 3},
         {2, 3},
         0,
         true},
    };
    for (const TrialCase& c : cases) {
        SCOPED_TRACE(c.name);
        qorCoordinateTable trial;
        for (size_t i = 0; i < c.points.size(); ++i)
            trial[static_cast<int>(i) + 1] = c.points[i];
        const qorElementNodeTable elementNodes = {{40, c.element}};
        EXPECT_EQ(checkSliderTrialPosition(1, 2, 0.5, 2.0, {40}, c.neighbours, elementNodes, trial, c.criterion),
                  c.rejected);
    }
}

TEST(SliderTrialCheck, AMissingTrialPositionRaises)
{
    qorCoordinateTable trial = {{1, {0, 0, 0}}, {2, {1, 0, 0}}};
    const qorElementNodeTable elementNodes = {{40, {1, 2, 3}}};
    EXPECT_THROW(checkSliderTrialPosition(1, 2, 0.5, 2.0, {40}, {2}, elementNodes, trial, 0), std::out_of_range);
}
