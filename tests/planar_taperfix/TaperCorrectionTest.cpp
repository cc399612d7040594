// Taper correction of quad meshes: the sweeps and their stops, the corner and
// side choices, the angle and quality guards of a move, and the angle
// measures they use.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlanarSmoothMesh.h"
#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorServices.h"
#include "qorShellMetrics.h"
#include "qorSmoothPasses.h"
#include "qorTaperCorrection.h"
#include "qorTaperMover.h"

using qorhost::PlanarSmoothMesh;

namespace {

const AngleLimits kLimits{20.0, 140.0, 30.0, 150.0};

SmoothingOptions taperOptions()
{
    SmoothingOptions options;
    options.method = 10;
    return options;
}

double taperOf(PlanarSmoothMesh& mesh, int elementId)
{
    nodesmooth* corners[4];
    double points[4][3];
    mesh.quadCorners(elementId, corners, points);
    double value = -1.0;
    quadTaper(5, &points[0][0], &value);
    return value;
}

// One quad 1, 2, 3, 4 with the given corners and fixed flags.
PlanarSmoothMesh singleQuad(const double corners[4][2], const int fixed[4])
{
    PlanarSmoothMesh mesh;
    for (int k = 0; k < 4; ++k)
        mesh.node(1 + k, corners[k][0], corners[k][1], fixed[k]);
    mesh.element(1, {1, 2, 3, 4});
    return mesh;
}

// One quad (0, 0), (1, 0), (1.6, 1), (0, 1) of taper about 0.23 whose corner
// 3 (id 3) is the only free node: the clearly longer diagonal is 1-3 and its
// end 3 has the smaller angle.
PlanarSmoothMesh taperedQuad(bool allFixed = false)
{
    const double corners[4][2] = {{0, 0}, {1, 0}, {1.6, 1}, {0, 1}};
    const int fixed[4] = {1, 1, allFixed ? 1 : 0, 1};
    return singleQuad(corners, fixed);
}

// A corner or side choice on one quad and what it should answer.
struct SelectionCase {
    const char* name;
    double corners[4][2];
    int fixed[4];
    bool result;
    int first, second;
};

using Selector = bool (*)(const SmoothNodeMap&, const SmoothElementMap&, int, nodesmooth* const[4],
                          const double[4][3], int*, int*);

void checkSelection(Selector select, PlanarSmoothMesh& mesh, const SelectionCase& c)
{
    nodesmooth* corners[4];
    double points[4][3];
    mesh.quadCorners(1, corners, points);
    int first = 99, second = 99;
    EXPECT_EQ(select(mesh.nodes, mesh.elements, 1, corners, points, &first, &second), c.result) << c.name;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(second, c.second) << c.name;
}

// The reference host with quality checks on and the given "Quad Taper >"
// threshold (none: the check is not enabled).
class TaperCorrection : public ::testing::Test {
protected:
    void SetUp() override
    {
        qorOptionCache::resetAll();
        qorOptionCache::resetQualityThresholds();
        services = host.services();
        qorServices::set(&services);
    }
    void TearDown() override
    {
        qorOptionCache::resetAll();
        qorOptionCache::resetQualityThresholds();
        qorMeshToolFactory::deleteInstance();
        qorServices::clear();
    }
    void hostOptions(bool checks, double threshold)
    {
        host.meshOptions.on_queryQualityChecks = [checks] { return checks; };
        host.meshOptions.on_queryQuadTaperThreshold = [threshold](double* v) {
            if (threshold < 0.0)
                return false;
            *v = threshold;
            return true;
        };
    }
    bool correct(PlanarSmoothMesh& mesh, int sweeps = 30)
    {
        bool improved = true;
        vs_smooth::CorrectQuadTaper(sweeps, mesh.nodes, mesh.elements, static_cast<int>(mesh.freeIds.size()),
                                    mesh.freeIds.data(), static_cast<int>(mesh.elementIds.size()),
                                    mesh.elementIds.data(), taperOptions(), kLimits, 0.0, &improved);
        return improved;
    }

    qorhost::ReferenceHost host;
    TYX::CaeQor::MeshGeomSupportServices services;
};

}  // namespace

TEST_F(TaperCorrection, ParallelogramsAreNotImproved)
{
    hostOptions(true, 0.1);
    // 3 x 3 nodes, sheared rows: every quad is a parallelogram.
    PlanarSmoothMesh mesh;
    int id = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i, ++id)
            mesh.node(id, i + 0.4 * j, j, id == 5 ? 0 : 1);
    mesh.element(1, {1, 2, 5, 4});
    mesh.element(2, {2, 3, 6, 5});
    mesh.element(3, {4, 5, 8, 7});
    mesh.element(4, {5, 6, 9, 8});
    const auto before = mesh.positions();
    EXPECT_FALSE(correct(mesh));
    EXPECT_EQ(mesh.positions(), before);
}

TEST_F(TaperCorrection, NothingHappensWithoutTheHostsChecks)
{
    struct Case {
        bool checks;
        double threshold;
    };
    for (const Case c : {Case{false, 0.1}, Case{true, -1.0}}) {
        hostOptions(c.checks, c.threshold);
        PlanarSmoothMesh mesh = taperedQuad();
        const auto before = mesh.positions();
        EXPECT_FALSE(correct(mesh));
        EXPECT_EQ(mesh.positions(), before);
        qorOptionCache::resetAll();
        qorOptionCache::resetQualityThresholds();
    }
}

TEST_F(TaperCorrection, TaperedQuadIsBroughtBelowTheThreshold)
{
    // The taper (0.23) is below the parallelogram pull's own limit of 0.5:
    // only the sweeps fix it (a tenth of the way to the parallelogram per
    // sweep).
    hostOptions(true, 0.2);
    PlanarSmoothMesh mesh = taperedQuad();
    ASSERT_GT(taperOf(mesh, 1), 0.2);
    EXPECT_TRUE(correct(mesh));
    EXPECT_LT(taperOf(mesh, 1), 0.2);
    EXPECT_GT(taperOf(mesh, 1), 0.0);
    for (int fixed : {1, 2, 4}) {
        double p[3], q[3];
        mesh.at(fixed)->getPosition(p);
        mesh.at(fixed)->getInitialPosition(q);
        EXPECT_EQ(std::vector<double>(p, p + 3), std::vector<double>(q, q + 3)) << fixed;
    }
    // The corner that fixed its quad keeps the taper method and move mode 2.
    EXPECT_EQ(mesh.at(3)->getMethodCode(), 10);
    EXPECT_EQ(mesh.at(3)->getMoveMode(), 2);
}

TEST_F(TaperCorrection, EightEqualSweepsStopTheCorrection)
{
    // With a threshold of 0.01 each sweep moves the free corner a tenth of
    // the way but leaves the quad counted: the ninth sweep (the eighth equal
    // count after the first) is the last.
    hostOptions(true, 0.01);
    auto after = [this](int sweeps, bool* improved) {
        PlanarSmoothMesh mesh = taperedQuad();
        *improved = correct(mesh, sweeps);
        return mesh.position(3);
    };
    bool improved30 = true, improved9 = true, improved8 = true;
    const auto full = after(30, &improved30);
    EXPECT_EQ(full, after(9, &improved9));
    EXPECT_NE(full, after(8, &improved8));
    EXPECT_FALSE(improved30);
    EXPECT_FALSE(improved9);
    EXPECT_FALSE(improved8);
    EXPECT_LT(full[0], 1.6);
}

TEST_F(TaperCorrection, QuadWithFixedCornersIsNeverMoved)
{
    hostOptions(true, 0.1);
    PlanarSmoothMesh mesh = taperedQuad(true);
    const auto before = mesh.positions();
    EXPECT_FALSE(correct(mesh));
    EXPECT_EQ(mesh.positions(), before);
}

TEST_F(TaperCorrection, NegativeSweepCountMovesNothing)
{
    hostOptions(true, 0.1);
    PlanarSmoothMesh mesh = taperedQuad();
    const auto before = mesh.positions();
    EXPECT_FALSE(correct(mesh, -1));
    EXPECT_EQ(mesh.positions(), before);
}

TEST(TaperPull, TaperedQuadPlusTriangleMovesItsNodeHalfWay)
{
    // Node 3 is a corner of a quad of taper 0.6 (parallelogram point (1, 1))
    // and of a triangle, which contributes the node itself.
    PlanarSmoothMesh mesh;
    mesh.node(1, 0.0, 0.0, 1);
    mesh.node(2, 1.0, 0.0, 1);
    mesh.node(3, 4.0, 1.0, 0);
    mesh.node(4, 0.0, 1.0, 1);
    mesh.node(5, 4.0, 0.0, 1);
    mesh.element(1, {1, 2, 3, 4});
    mesh.element(2, {2, 5, 3});
    ASSERT_GT(taperOf(mesh, 1), 0.5);
    const int freeId = 3;
    EXPECT_EQ(vs_smooth::SmoothPasses(1, mesh.nodes, mesh.elements, 1, &freeId, kLimits, taperOptions(), 0.0, 0.0,
                                      0.0),
              1);
    EXPECT_EQ(mesh.position(3), (std::vector<double>{2.5, 1.0, 0.0}));
}

TEST(TaperChoice, SelectTaperCornerCases)
{
    using Case = SelectionCase;
    const Case cases[] = {
        // Diagonals 1.89 and 1.41: the end of 0-2 with the smaller angle is 2.
        {"longer diagonal", {{0, 0}, {1, 0}, {1.6, 1}, {0, 1}}, {0, 0, 0, 0}, true, 2, -1},
        {"smaller end fixed", {{0, 0}, {1, 0}, {1.6, 1}, {0, 1}}, {0, 0, 1, 0}, true, 0, -1},
        {"both ends fixed", {{0, 0}, {1, 0}, {1.6, 1}, {0, 1}}, {1, 0, 1, 0}, false, -1, -1},
        // A rectangle: diagonals equal.
        {"diagonals alike", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {0, 0, 0, 0}, false, -1, -1},
        // Corner 2 (39 degrees) is chosen, the other end 0 is at 157
        // degrees: the corners around 0 are named instead.
        {"obtuse other end", {{0, 0}, {1, 0.2}, {0, 3}, {-1, 0.2}}, {0, 0, 0, 0}, false, 3, 1},
    };
    for (const Case& c : cases) {
        PlanarSmoothMesh mesh = singleQuad(c.corners, c.fixed);
        checkSelection(selectTaperCorner, mesh, c);
    }
}

TEST(TaperChoice, SelectTaperEdgePairCases)
{
    using Case = SelectionCase;
    // A trapezoid with a short top side 2-3 (length 1, compared with side
    // 3-0 of length 2.24): top angles 117 degrees, bottom 63.
    const double trapezoid[4][2] = {{0, 0}, {3, 0}, {2, 2}, {1, 2}};
    auto with = [&](const char* name, std::vector<int> fixed, bool result, int first, int second) {
        Case c{name, {}, {}, result, first, second};
        for (int k = 0; k < 4; ++k) {
            c.corners[k][0] = trapezoid[k][0];
            c.corners[k][1] = trapezoid[k][1];
            c.fixed[k] = fixed[k];
        }
        return c;
    };
    const Case cases[] = {
        with("free short side", {0, 0, 0, 0}, true, 2, 3),
        // A fixed end must have the smaller angle; the top angles are equal.
        with("one end fixed", {0, 0, 1, 0}, false, -1, -1),
        with("both ends fixed", {0, 0, 1, 1}, false, -1, -1),
        // The square has no side clearly shorter than its comparison side.
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 0}, false, -1, -1},
        // Side 0-1 short against side 2-3, corner 0 fixed with the smaller
        // angle (107 against 121 degrees): corner 1 slides.
        {"fixed end with smaller angle", {{0, 0}, {1, 0}, {2.2, 2}, {-0.6, 2}}, {1, 0, 0, 1}, true, 1, 0},
    };
    for (const Case& c : cases) {
        PlanarSmoothMesh mesh = singleQuad(c.corners, c.fixed);
        checkSelection(selectTaperEdgePair, mesh, c);
        nodesmooth* corners[4];
        double points[4][3];
        mesh.quadCorners(1, corners, points);
        if (!c.result)
            continue;
        // Moving ends slide away from each other; a fixed end gets nothing.
        for (int k : {c.first, c.second}) {
            double d[2], limit = -1.0;
            corners[k]->getSlideDirection(d, &limit);
            const int other = k == c.first ? c.second : c.first;
            if (c.fixed[k]) {
                EXPECT_EQ(d[0], 0.0) << c.name;
                EXPECT_EQ(d[1], 0.0) << c.name;
                continue;
            }
            const double ax = points[k][0] - points[other][0], ay = points[k][1] - points[other][1];
            const double length = std::hypot(ax, ay);
            EXPECT_NEAR(d[0], ax / length, 1e-12) << c.name;
            EXPECT_NEAR(d[1], ay / length, 1e-12) << c.name;
            EXPECT_EQ(limit, 0.0) << c.name;
        }
    }
}

TEST(TaperMeasures, PlanarCornerAnglesAndMeshExtremes)
{
    double angles[4];
    const double square[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    ASSERT_EQ(planarCornerAngles(4, square, angles), 0);
    for (double a : angles)
        EXPECT_NEAR(a, 90.0, 1e-9);
    // Clockwise corners turn reflex.
    const double clockwise[6] = {0, 0, 0, 1, 1, 0};
    ASSERT_EQ(planarCornerAngles(3, clockwise, angles), 0);
    EXPECT_NEAR(angles[0], 270.0, 1e-9);
    EXPECT_EQ(planarCornerAngles(5, square, angles), 1);

    PlanarSmoothMesh mesh = qorhost::planarQuadGrid(3, 2);
    double extremes[4];
    ASSERT_EQ(meshAngleExtremes(mesh.elements, mesh.nodes, static_cast<int>(mesh.elementIds.size()),
                                mesh.elementIds.data(), extremes),
              0);
    EXPECT_EQ(extremes[0], 1e10);
    EXPECT_EQ(extremes[1], 0.0);
    EXPECT_NEAR(extremes[2], 90.0, 1e-9);
    EXPECT_NEAR(extremes[3], 90.0, 1e-9);

    // A right isosceles triangle beside the quads; ids 0 and unknown ids are
    // skipped.
    mesh.node(7, 3.0, 0.0, 1);
    mesh.element(3, {3, 7, 6});
    const int ids[] = {0, 1, 2, 3, 42};
    ASSERT_EQ(meshAngleExtremes(mesh.elements, mesh.nodes, 5, ids, extremes), 0);
    EXPECT_NEAR(extremes[0], 45.0, 1e-9);
    EXPECT_NEAR(extremes[1], 90.0, 1e-9);
}

TEST(TaperMeasures, NeighbourhoodAnglesAreMeasuredWithTheCandidatesInPlace)
{
    // Node 5 in the middle of a 3 x 3 grid split into triangles.
    PlanarSmoothMesh mesh;
    int id = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i, ++id)
            mesh.node(id, i, j, id == 5 ? 0 : 1);
    mesh.element(1, {1, 2, 5});
    mesh.element(2, {1, 5, 4});
    mesh.element(3, {2, 3, 6});
    mesh.element(4, {2, 6, 5});
    mesh.element(5, {4, 5, 8});
    mesh.element(6, {5, 9, 8});
    mesh.element(7, {5, 6, 9});
    mesh.element(8, {4, 8, 7});
    double e[4];
    int ids[4];
    ASSERT_EQ(neighbourhoodAngleExtremes(mesh.nodes, mesh.elements, mesh.at(5), nullptr, nullptr, nullptr, e, ids),
              0);
    EXPECT_NEAR(e[0], 45.0, 1e-9);
    EXPECT_NEAR(e[1], 90.0, 1e-9);
    EXPECT_EQ(e[2], 1e10);
    EXPECT_EQ(e[3], 0.0);
    EXPECT_EQ(ids[2], -1);

    // Node 5 pushed past the side 2-6 folds triangle 4 (2, 6, 5): reflex.
    const double folded[3] = {1.8, 0.5, 0.0};
    ASSERT_EQ(neighbourhoodAngleExtremes(mesh.nodes, mesh.elements, mesh.at(5), nullptr, folded, nullptr, e, ids),
              0);
    EXPECT_GT(e[1], 180.0);
    EXPECT_EQ(ids[1], 4);
    EXPECT_EQ(mesh.position(5), (std::vector<double>{1.0, 1.0, 0.0}));

    // A record without elements.
    mesh.node(10, 5.0, 5.0, 0);
    EXPECT_EQ(neighbourhoodAngleExtremes(mesh.nodes, mesh.elements, mesh.at(10), nullptr, nullptr, nullptr, e,
                                         nullptr),
              1);
    EXPECT_EQ(neighbourhoodAngleExtremes(mesh.nodes, mesh.elements, mesh.at(5), mesh.at(10), nullptr, nullptr, e,
                                         nullptr),
              1);
}

TEST(TaperMeasures, WorstQualityAfterMove)
{
    PlanarSmoothMesh mesh = qorhost::planarQuadGrid(3, 3);
    int element = 0;
    // Staying in place or moving nowhere worse: 1.
    const double same[3] = {1.0, 1.0, 0.0};
    EXPECT_EQ(worstQualityAfterMove(mesh.nodes, mesh.elements, mesh.at(5), nullptr, same, nullptr, &element), 1.0);
    EXPECT_EQ(element, -1);
    // Towards corner 1: every quad of the node gets worse; the lowest of
    // the worsened ratios is reported.
    const double towardsCorner[3] = {0.7, 0.7, 0.0};
    const double q = worstQualityAfterMove(mesh.nodes, mesh.elements, mesh.at(5), nullptr, towardsCorner, nullptr,
                                           &element);
    EXPECT_LT(q, 1.0);
    EXPECT_GT(q, 0.0);
    EXPECT_NE(element, -1);
    // Two neighbours moved past each other twist the quads they share (ratio
    // 0); only with both candidates in place, and the first such quad counts.
    PlanarSmoothMesh wide = qorhost::planarQuadGrid(4, 3);
    const double a[3] = {1.5, 1.0, 0.0}, b[3] = {1.0, 1.0, 0.0};
    EXPECT_EQ(worstQualityAfterMove(wide.nodes, wide.elements, wide.at(6), wide.at(7), a, b, &element), 0.0);
    EXPECT_EQ(element, 2);
}

TEST(TaperFix, CornerBeforeAnObtuseCornerStaysWhenFixed)
{
    // The single-corner choice names corner 3 (before the obtuse corner 0);
    // it is fixed and must not move.
    const double corners[4][2] = {{0, 0}, {1, 0.2}, {0, 3}, {-1, 0.2}};
    const int fixed[4] = {0, 0, 0, 1};
    PlanarSmoothMesh mesh = singleQuad(corners, fixed);
    nodesmooth* records[4];
    double points[4][3];
    mesh.quadCorners(1, records, points);
    taper m;
    m.setAngleCheck(0, kLimits);
    m.setTaperThreshold(0.01);
    const double extremes[4] = {1e10, 0.0, 1e10, 0.0};
    bool moved = true, fixedFlag = true;
    EXPECT_EQ(vs_smooth::FixTaperedQuad(&m, mesh.nodes, mesh.elements, mesh.elements.at(1), records, points,
                                        extremes, &moved, &fixedFlag),
              0);
    EXPECT_EQ(mesh.position(4), (std::vector<double>{-1.0, 0.2, 0.0}));
}
