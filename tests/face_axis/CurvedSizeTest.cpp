// The element size of a face from its most curved edge, and the triangle
// incentre the 3-D axis is measured from.
#include <cmath>

#include "FaceAxisFixture.h"
#include "qorCurvedFaceSize.h"
#include "qorTriangleIncentre.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Straight edges only: an eleventh of the circle of radius 1e10.
TEST_F(FaceShapeTest, FaceWithoutCurvedEdgesHasNoCurvedSize)
{
    IMeshFace* face = faceOf(longRectangle());
    ASSERT_NE(face, nullptr);
    EXPECT_NEAR(estimateCurvedFaceElementSize(face), 2.0 * kPi * 1e10 / 11.0, 1.0);
}

// A hole of radius 2 (length 4 pi) sampled in eleven segments: the chord
// of an eleventh of the circle, just under 4 pi / 11.  Under a minimum
// element length of 0.4 times a large element size the answer is floored
// at 1.1 times that length.
TEST_F(FaceShapeTest, CurvedSizeFollowsTheTightestEdge)
{
    struct Case {
        double elementSize;
        double minLength;
        double expected;
    };
    const double chord = 4.0 * std::sin(kPi / 11.0);
    const Case cases[] = {
        {1.0, 0.0, chord},           // minimum length 0.4
        {10.0, 0.0, 1.1 * 4.0},      // 1.136 is below 1.2 * 4
        {10.0, 0.9, chord},          // the host's minimum length: 1.08 is not above the chord
        {10.0, 1.0, 1.1 * 1.0},      // 1.2 is above the chord
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elementSize << " / " << c.minLength);
        restart();
        const double minLength = c.minLength;
        host.meshFace.on_queryMinElementSize = [minLength](int) { return minLength; };
        IMeshFace* face = faceOf(qorhost::plateWithRoundHole(40), c.elementSize);
        ASSERT_NE(face, nullptr);
        EXPECT_NEAR(estimateCurvedFaceElementSize(face), c.expected, 0.01);
    }
}

TEST_F(FaceShapeTest, TriangleIncentre)
{
    struct Case {
        double corners[3][3];
        double centre[3];
        double radius;
    };
    const Case cases[] = {
        // The 3-4-5 triangle: inradius 1 at (1, 1).
        {{{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, {1, 1, 0}, 1.0},
        // Equilateral of side 2 in a vertical plane: at its centroid.
        {{{0, 0, 0}, {2, 0, 0}, {1, 0, std::sqrt(3.0)}}, {1, 0, 1 / std::sqrt(3.0)}, 1 / std::sqrt(3.0)},
        // Flat: radius 0.
        {{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {1, 0, 0}, 0.0},
        // One point: the point itself.
        {{{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {2, 2, 2}, 0.0},
    };
    for (const Case& c : cases) {
        double centre[3] = {-1, -1, -1};
        double radius = -1.0;
        triangleIncentre(c.corners, centre, &radius);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(centre[k], c.centre[k], 1e-12);
        EXPECT_NEAR(radius, c.radius, 1e-12);
    }
}
