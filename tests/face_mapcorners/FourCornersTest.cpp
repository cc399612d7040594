// Four corners of cylindrical and free-map loops from their vertex angles,
// the annular-sector test and the opposite-side ratio test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "MapCornerFaceTestBase.h"
#include "qorFaceMapCorners.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::array<int, 4> four(const int c[4]) { return {c[0], c[1], c[2], c[3]}; }

// A loop of corner angles alone (the faces' 2-D points are not read on
// these paths).
struct AngleCase {
    const char* name;
    std::vector<double> angles;
    double limits[2];
    int answer;
    std::array<int, 4> corners;
};

}  // namespace

class FourCorners : public MapCornerFaceTestBase {};

TEST_F(FourCorners, CylinderCornersFromAnglesAlone)
{
    const AngleCase cases[] = {
        {"four vertices, any angles", {20, 200, 60, 80}, {30, 150}, 4, {0, 1, 2, 3}},
        {"a 179.5 vertex outside the limits", {90, 90, 179.5, 90, 90}, {30, 150}, 4, {0, 1, 3, 4}},
        {"the only straight one among four candidates", {90, 90, 179.5, 90, 30}, {45, 180}, 0, {-1, -1, -1, -1}},
        {"300 degrees, lower limit 30", {90, 90, 300, 90, 90}, {30, 150}, 0, {-1, -1, -1, -1}},
        {"three candidates", {90, 90, 160, 90, 160}, {30, 150}, 0, {-1, -1, -1, -1}},
        // Seven candidates: nothing scores, rejected.
        {"seven candidates", {90, 91, 92, 93, 94, 95, 96}, {30, 150}, 0, {-1, -1, -1, -1}},
        // Five without a face to score them: rejected.
        {"five candidates, no face", {90, 91, 92, 93, 94}, {30, 150}, 0, {-1, -1, -1, -1}},
    };
    for (const AngleCase& c : cases) {
        std::vector<double> angles = c.angles;
        std::vector<double> u(angles.size(), 0.0), v(angles.size(), 0.0);
        double limits[2] = {c.limits[0], c.limits[1]};
        int corners[4] = {-1, -1, -1, -1};
        EXPECT_EQ(CUtilMeshFace::findCylinderLoopCorners(nullptr, static_cast<int>(angles.size()), nullptr, nullptr,
                                                         nullptr, u.data(), v.data(), limits, angles.data(), corners),
                  c.answer)
            << c.name;
        EXPECT_EQ(four(corners), c.corners) << c.name;
    }
}

TEST_F(FourCorners, FiveCandidatesScoredOnTheFace)
{
    // A 2 x 1 rectangle whose top side is bent up at its middle: angles 90,
    // 90, about 92.9, 174.3 and 92.9.
    IMeshFace* face = polygonFace({{0, 0}, {2, 0}, {2, 1}, {1, 1.05}, {0, 1}}, 2);
    ASSERT_NE(face, nullptr);
    std::vector<double> angles = {90, 90, 92.9, 174.3, 92.9};
    std::vector<double> u = {0, 2, 2, 1, 0}, v = {0, 0, 1, 1.05, 1};
    double limits[2] = {30, 179};
    int corners[4] = {-1, -1, -1, -1};
    EXPECT_EQ(CUtilMeshFace::selectFourCorners(face, 5, u.data(), v.data(), limits, angles.data(), corners), 4);
    EXPECT_EQ(four(corners), (std::array<int, 4>{0, 1, 2, 4}));
}

TEST_F(FourCorners, NonCylindricalFilletNeedsAGoodSplit)
{
    // A strongly tapered quadrilateral: accepted as it stands, but as a
    // fillet on a non-cylindrical surface its split scores too low.
    IMeshFace* face = polygonFace({{0, 0}, {4, 0}, {4, 0.1}, {0, 2}}, 2);
    ASSERT_NE(face, nullptr);
    std::vector<double> angles = {90, 90, 90, 90};
    std::vector<double> u(4, 0.0), v(4, 0.0);
    double limits[2] = {30, 150};
    int corners[4] = {-1, -1, -1, -1};
    EXPECT_EQ(CUtilMeshFace::selectFourCorners(face, 4, u.data(), v.data(), limits, angles.data(), corners), 4);
    face->setFillet(1);
    EXPECT_EQ(CUtilMeshFace::selectFourCorners(face, 4, u.data(), v.data(), limits, angles.data(), corners), 0);

    // A square fillet splits well.
    restart();
    IMeshFace* square = polygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2);
    ASSERT_NE(square, nullptr);
    square->setFillet(1);
    EXPECT_EQ(CUtilMeshFace::selectFourCorners(square, 4, u.data(), v.data(), limits, angles.data(), corners), 4);
}

TEST_F(FourCorners, FreeMapCornersFromAngles)
{
    const AngleCase cases[] = {
        {"four vertices, any angles", {20, 200, 60, 80}, {30, 150}, 4, {0, 1, 2, 3}},
        {"a 179.5 vertex outside the limits", {90, 90, 179.5, 90, 90}, {30, 150}, 4, {0, 1, 3, 4}},
        {"the only straight one among four candidates", {90, 90, 179.5, 90, 30}, {45, 180}, 0, {-1, -1, -1, -1}},
        // No test against 270 - lower here.
        {"300 degrees, four others", {90, 90, 300, 90, 90}, {30, 150}, 4, {0, 1, 3, 4}},
        // Eight candidates: the six nearest 90 go to the score, which has no
        // face to read: nothing above 0.1.
        {"eight candidates, no face", {90, 91, 92, 93, 94, 95, 96, 97}, {30, 150}, 0, {-1, -1, -1, -1}},
    };
    for (const AngleCase& c : cases) {
        std::vector<double> angles = c.angles;
        double limits[2] = {c.limits[0], c.limits[1]};
        int corners[4] = {-1, -1, -1, -1};
        EXPECT_EQ(CUtilMeshFace::selectFourCornersForFreeMap(nullptr, static_cast<int>(angles.size()), limits,
                                                             angles.data(), corners),
                  c.answer)
            << c.name;
        EXPECT_EQ(four(corners), c.corners) << c.name;
    }
}

TEST_F(FourCorners, FreeMapFallsBackToEveryVertexAndScores)
{
    IMeshFace* face = polygonFace({{0, 0}, {2, 0}, {2, 1}, {1, 1.05}, {0, 1}}, 2);
    ASSERT_NE(face, nullptr);
    // No vertex within 100..170: all five become candidates; the score
    // keeps every vertex near 90 and leaves out the bent one.
    std::vector<double> angles = {90.5, 90.5, 92.9, 174.3, 92.9};
    double limits[2] = {100, 170};
    int corners[4] = {-1, -1, -1, -1};
    EXPECT_EQ(CUtilMeshFace::selectFourCornersForFreeMap(face, 5, limits, angles.data(), corners), 4);
    EXPECT_EQ(four(corners), (std::array<int, 4>{0, 1, 2, 4}));
}

TEST(AnnularSector, RadiiOneAndTwoOverSixtyDegrees)
{
    // Loop: inner start, outer start, the outer arc, outer end, inner end,
    // the inner arc back; corners at 0, 1, 7 and 8.
    auto sector = [](double from, double to, bool chords) {
        std::vector<double> u, v;
        auto add = [&](double r, double a) {
            u.push_back(r * std::cos(a));
            v.push_back(r * std::sin(a));
        };
        auto along = [&](double r, double a0, double a1, double t) {
            if (!chords) {
                add(r, a0 + (a1 - a0) * t);
                return;
            }
            u.push_back(r * ((1 - t) * std::cos(a0) + t * std::cos(a1)));
            v.push_back(r * ((1 - t) * std::sin(a0) + t * std::sin(a1)));
        };
        add(1, from);
        for (int i = 0; i < 7; ++i)
            along(2, from, to, i / 6.0);
        for (int i = 0; i < 6; ++i)
            along(1, to, from, i / 6.0);
        return std::make_pair(u, v);
    };
    int corners[4] = {0, 1, 7, 8};
    const double a = 0.0, b = kPi / 3.0;
    auto [u, v] = sector(a, b, false);
    EXPECT_TRUE(CUtilMeshFace::isAnnularSectorLoop(nullptr, static_cast<int>(u.size()), u.data(), v.data(), 4,
                                                   corners));
    auto [cu, cv] = sector(a, b, true);
    EXPECT_FALSE(CUtilMeshFace::isAnnularSectorLoop(nullptr, static_cast<int>(cu.size()), cu.data(), cv.data(), 4,
                                                    corners));
    // Turned so that both radial lines fall to the right (100 to 160
    // degrees): still a sector, its centre where the radial lines meet.
    auto [tu, tv] = sector(100.0 * kPi / 180.0, 160.0 * kPi / 180.0, false);
    EXPECT_TRUE(CUtilMeshFace::isAnnularSectorLoop(nullptr, static_cast<int>(tu.size()), tu.data(), tv.data(), 4,
                                                   corners));
    // Corners listed from the outer start: radial sides second and fourth.
    int shifted[4] = {1, 7, 8, 0};
    EXPECT_TRUE(CUtilMeshFace::isAnnularSectorLoop(nullptr, static_cast<int>(u.size()), u.data(), v.data(), 4,
                                                   shifted));
}

TEST(AnnularSector, RefusesTooFewPointsOrCorners)
{
    std::vector<double> u = {1, 2, 1, 0.5}, v = {0, 0, 1.7, 0.87};
    int corners[4] = {0, 1, 2, 3};
    EXPECT_FALSE(CUtilMeshFace::isAnnularSectorLoop(nullptr, 4, u.data(), v.data(), 4, corners));
    std::vector<double> u5 = {1, 2, 1.9, 1, 0.5}, v5 = {0, 0, 0.6, 1.7, 0.87};
    EXPECT_FALSE(CUtilMeshFace::isAnnularSectorLoop(nullptr, 5, u5.data(), v5.data(), 3, corners));
    int negative[4] = {0, 1, -1, 3};
    EXPECT_FALSE(CUtilMeshFace::isAnnularSectorLoop(nullptr, 5, u5.data(), v5.data(), 4, negative));
    int beyond[4] = {0, 1, 3, 9};
    EXPECT_FALSE(CUtilMeshFace::isAnnularSectorLoop(nullptr, 5, u5.data(), v5.data(), 4, beyond));
}

TEST_F(FourCorners, OppositeSideRatios)
{
    IMeshFace* face = polygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    ASSERT_NE(face, nullptr);
    struct Case {
        const char* name;
        std::vector<double> u, v;
        std::array<int, 4> corners;
        double maxRatio;
        bool answer;
    };
    const Case cases[] = {
        {"4 x 1, a point per corner", {0, 4, 4, 0}, {0, 0, 1, 1}, {0, 1, 2, 3}, 4.0, true},
        // Side 0 in four segments of 1: root of 4 = 2 against 4, ratio 2.
        {"bottom in four segments", {0, 1, 2, 3, 4, 4, 0}, {0, 0, 0, 0, 0, 1, 1}, {0, 4, 5, 6}, 4.0, true},
        {"bottom in four segments, limit 1.5", {0, 1, 2, 3, 4, 4, 0}, {0, 0, 0, 0, 0, 1, 1}, {0, 4, 5, 6}, 1.5,
         false},
        {"bottom 4.5 against top 1", {0, 4.5, 1, 0}, {0, 0, 1, 1}, {0, 1, 2, 3}, 4.0, false},
        {"4.5 x 1 rectangle: opposite sides equal", {0, 4.5, 4.5, 0}, {0, 0, 1, 1}, {0, 1, 2, 3}, 4.0, true},
        {"two corners on one point", {0, 4, 4, 0}, {0, 0, 1, 1}, {0, 1, 1, 3}, 4.0, false},
        {"corner beyond the loop", {0, 4, 4, 0}, {0, 0, 1, 1}, {0, 1, 2, 7}, 4.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkLoopSideRatios(face, static_cast<int>(c.u.size()), c.corners.data(), c.u.data(), c.v.data(),
                                      c.maxRatio),
                  c.answer)
            << c.name;
    }
    const int corners[4] = {0, 1, 2, 3};
    const double u[4] = {0, 4, 4, 0}, v[4] = {0, 0, 1, 1};
    EXPECT_FALSE(checkLoopSideRatios(nullptr, 4, corners, u, v, 4.0));
}
