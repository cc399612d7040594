// The meridian cut of a revolved face: a 270-degree band of a cylinder of
// radius 1 about the z axis (z from 0 to 2), loaded from the reference host
// and marked as revolved.  Its outer loop runs bottom arc (from angle 0),
// right side (at 270 degrees), top arc back, left side (at 0 degrees); the
// loop's facet points start with the bottom arc's second point, from which
// the angles are measured.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshLoop.h"
#include "LoadedFaceTestBase.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kPi = 3.14159265358979323846;

using Point = std::array<double, 3>;

Point onCircle(double degrees, double z)
{
    const double a = degrees * kPi / 180.0;
    return {std::cos(a), std::sin(a), z};
}

class AxisCutLine : public LoadedFaceTestBase {
protected:
    // The band with `around` facet segments along each arc.
    AMeshSurface* band(int around, bool revolved = true, bool load = true)
    {
        ReferenceGeometry geometry;
        geometry.addCylinderPatch(0.0, 0.0, 0.0, 1.0, 2.0, 0.0, 1.5 * kPi, around, 2);
        AMeshSurface* face = load ? loadedFace(std::move(geometry)) : faceOf(std::move(geometry));
        if (face != nullptr && revolved)
            face->setCylindricalAnalytic();
        return face;
    }

    static void expectNear(const Point& actual, const Point& expected)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], 1e-9) << "coordinate " << i;
    }

    static constexpr Point kUnwritten = {-99.0, -99.0, -99.0};
};

struct CutCase {
    const char* name;
    int around;
    Point direction;
    Point axisPoint;
    Point first, second;
};

// With 9 segments (30 degrees) the median of the 22 facet-point angles lies
// 150 degrees on from the first point (30 degrees): the cut is at 180.  With
// 6 segments (45 degrees) it lies 180 degrees on from 45: the cut is at 225.
// The frame need not have a unit axis or its origin on the band; an axis
// pointing down measures angles the other way round and puts the first end
// on the top boundary.
TEST_F(AxisCutLine, EndsLieOnTheLowerAndUpperBoundaryAtTheMedianAngle)
{
    const std::vector<CutCase> cases = {
        {"30-degree facets", 9, {0, 0, 1}, {0, 0, 0}, onCircle(180, 0), onCircle(180, 2)},
        {"45-degree facets", 6, {0, 0, 1}, {0, 0, 0}, onCircle(225, 0), onCircle(225, 2)},
        {"long axis below the band", 9, {0, 0, 3}, {0, 0, -5}, onCircle(180, 0), onCircle(180, 2)},
        {"axis pointing down", 9, {0, 0, -1}, {0, 0, 2}, onCircle(210, 2), onCircle(210, 0)},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        AMeshSurface* face = band(c.around);
        ASSERT_NE(face, nullptr);
        Point first = kUnwritten, second = kUnwritten;
        ASSERT_EQ(CUtilMeshFace::findAxisCutLine(face, c.direction.data(), c.axisPoint.data(), 1.0, first.data(),
                                                 second.data()),
                  0);
        expectNear(first, c.first);
        expectNear(second, c.second);
    }
}

TEST_F(AxisCutLine, TheOnlyLoopIsUsedWhenItIsNotFlaggedOuter)
{
    AMeshSurface* face = band(9);
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 1u);
    loops[0]->setOuterLoop(0);
    ASSERT_FALSE(loops[0]->isOuterLoop());

    const Point direction = {0, 0, 1}, axisPoint = {0, 0, 0};
    Point first = kUnwritten, second = kUnwritten;
    ASSERT_EQ(CUtilMeshFace::findAxisCutLine(face, direction.data(), axisPoint.data(), 1.0, first.data(),
                                             second.data()),
              0);
    expectNear(first, onCircle(180, 0));
    expectNear(second, onCircle(180, 2));
}

// Every failure answers 1 and leaves both ends as they were.
TEST_F(AxisCutLine, FailuresAnswerOneAndWriteNothing)
{
    struct FailCase {
        const char* name;
        bool revolved;
        bool loaded;
        Point direction;
        Point axisPoint;
        double value;
    };
    const std::vector<FailCase> cases = {
        {"not marked as revolved", false, true, {0, 0, 1}, {0, 0, 0}, 1.0},
        {"no facet triangle map", true, false, {0, 0, 1}, {0, 0, 0}, 1.0},
        // The side at angle 0 lies on this axis: its points have no angle.
        {"facet points on the axis", true, true, {0, 0, 1}, {1, 0, 0}, 1.0},
        // A zero value gives the cutting plane no direction: no crossing.
        {"zero record value", true, true, {0, 0, 1}, {0, 0, 0}, 0.0},
        {"zero axis direction", true, true, {0, 0, 0}, {0, 0, 0}, 1.0},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        AMeshSurface* face = band(9, c.revolved, c.loaded);
        ASSERT_NE(face, nullptr);
        Point first = kUnwritten, second = kUnwritten;
        EXPECT_EQ(CUtilMeshFace::findAxisCutLine(face, c.direction.data(), c.axisPoint.data(), c.value,
                                                 first.data(), second.data()),
                  1);
        EXPECT_EQ(first, kUnwritten);
        EXPECT_EQ(second, kUnwritten);
    }

    const Point direction = {0, 0, 1}, axisPoint = {0, 0, 0};
    Point first = kUnwritten, second = kUnwritten;
    EXPECT_EQ(CUtilMeshFace::findAxisCutLine(nullptr, direction.data(), axisPoint.data(), 1.0, first.data(),
                                             second.data()),
              1);
    EXPECT_EQ(first, kUnwritten);
}

}  // namespace
