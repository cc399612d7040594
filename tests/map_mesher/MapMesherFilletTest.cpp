// Fillet faces: which pair of sides crosses the blend, faces the host marks
// as fillets that are none, and rails that take more elements to keep the
// elements within the aspect-ratio limit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

using FM = qorSurfaceFreeMapMesher;

// Far above the lengths of 1 to 6 used here, so a side with this radius counts as straight. Scaled
// by 1e-6 it is still 1e24, which keeps it straight at the smallest scale too.
constexpr double kStraight = 1e30;

// A side that remembers its marks: verifyFillet sets them through setStripEnd and setStripSide,
// and the tests read them back from end and rail.
class FilletSide : public qorhost::SuperMeshEdgeAdapter {
public:
    FilletSide(double sideLength, double sideRadius) : length(sideLength), radius(sideRadius) {}
    int queryId() const override { return 1; }
    double queryLength() override { return length; }
    // Both ends of the range get the same radius, so the side is one arc of constant curvature
    // whose angle is length / radius: pi / 2 over 1 is 90 degrees.
    double queryCurvatureRadius(double* range) override
    {
        range[0] = radius;
        range[1] = radius;
        return radius;
    }
    void setStripEnd(int mark) override { end = mark != 0; }
    bool isStripEnd() override { return end; }
    void setStripSide(int mark) override { rail = mark != 0; }
    bool isStripSide() override { return rail; }
    double length, radius;
    bool end = false, rail = false;
};

// The four sides are borrowed and must outlive the face. The face claims to be a fillet unless a
// test clears the flag, so the verdict then rests on its sides and element size.
class FilletFace : public qorhost::MeshFaceAdapter {
public:
    FilletFace(std::array<FilletSide*, 4> four, double elementSize) : sides(four), size(elementSize) {}
    int queryId() const override { return 7; }
    int queryAppId() const override { return 7; }
    bool isFillet() override { return fillet; }
    bool hasBlockMarkA() override { return false; }
    bool hasMapSides() override { return true; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (int k = 0; k < 4; ++k)
            out[k] = sides[static_cast<size_t>(k)];
        return 4;
    }
    int queryElementSize(double* value) override
    {
        *value = size;
        return 0;
    }
    int queryMeshType() override { return -1; }
    std::array<FilletSide*, 4> sides;
    double size;
    bool fillet = true;
};

// A quarter-annulus-like fillet at a scale: two straight sides and two arcs.
struct FilletCase {
    const char* name;
    std::array<double, 4> lengths, radii;
    int expected;  // radial pair, -1 no fillet
};

TEST(MapMesherFillets, TheRadialPairIsTheOneAcrossTheBlend)
{
    const double q = M_PI / 2.0;
    const FilletCase cases[] = {
        {"arcs 1 and 3 between straight rails", {4.0, q, 4.0, q}, {kStraight, 1.0, kStraight, 1.0}, 1},
        {"arcs 0 and 2 between straight rails", {q, 4.0, q, 4.0}, {1.0, kStraight, 1.0, kStraight}, 0},
        {"a curved rail: shorter arcs of the smaller radius", {q, 6.0, q, 6.0}, {1.0, 40.0, 1.0, 40.0}, 0},
        {"four straight sides: no fillet", {1.0, 2.0, 1.0, 2.0}, {kStraight, kStraight, kStraight, kStraight}, -1},
        {"radius 250 on sides of length 1: no fillet", {1.0, 1.0, 1.0, 1.0}, {250.0, 250.0, 250.0, 250.0}, -1},
    };
    // Lengths, radii and element size grow by the same factor. Angles and elements per side stay
    // as they are, so the verdict may not change with the unit.
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const FilletCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " at scale " << scale);
            // The sides are built anew for each run, because marks left by one call would still be
            // there for the next.
            std::array<FilletSide, 4> sides{FilletSide(c.lengths[0] * scale, c.radii[0] * scale),
                                            FilletSide(c.lengths[1] * scale, c.radii[1] * scale),
                                            FilletSide(c.lengths[2] * scale, c.radii[2] * scale),
                                            FilletSide(c.lengths[3] * scale, c.radii[3] * scale)};
            FilletFace face({&sides[0], &sides[1], &sides[2], &sides[3]}, 0.2 * scale);
            EXPECT_EQ(FM::verifyFillet(&face), c.expected);
            for (int k = 0; k < 4; ++k) {
                // Pair p means sides p and p + 2: for 1, sides 1 and 3 must be ends and sides 0
                // and 2 rails. For -1 both expectations are false, so a refused face has to leave
                // its four sides unmarked.
                const bool radial = c.expected >= 0 && k % 2 == c.expected;
                EXPECT_EQ(sides[static_cast<size_t>(k)].end, radial) << k;
                EXPECT_EQ(sides[static_cast<size_t>(k)].rail, c.expected >= 0 && !radial) << k;
            }
        }
    }
}

TEST(MapMesherFillets, MarkedSidesKeepTheirMarksAndPlainFacesAreNoFillets)
{
    const double q = M_PI / 2.0;
    FilletSide s0(4.0, kStraight), s1(q, 1.0), s2(4.0, kStraight), s3(q, 1.0);
    s0.end = true;  // marked by the strip pass before
    FilletFace face({&s0, &s1, &s2, &s3}, 0.2);
    // The arcs still decide the pair. Side 0 is a rail by shape but stays an end and gets no
    // second mark, while side 2, unmarked until now, becomes a rail.
    EXPECT_EQ(FM::verifyFillet(&face), 1);
    EXPECT_TRUE(s0.end);
    EXPECT_FALSE(s0.rail);
    EXPECT_TRUE(s2.rail);

    FilletSide t0(4.0, kStraight), t1(q, 1.0), t2(4.0, kStraight), t3(q, 1.0);
    FilletFace plain({&t0, &t1, &t2, &t3}, 0.2);
    plain.fillet = false;
    EXPECT_EQ(FM::verifyFillet(&plain), -1);
    // These are two of the marks that a result of 1 would have set on this shape, so a refusal
    // must come before marking.
    EXPECT_FALSE(t1.end || t0.rail);
    // The sides can be used again because the refused call left them unmarked. Here the zero
    // element size alone turns the face down.
    FilletFace sizeless({&t0, &t1, &t2, &t3}, 0.0);
    EXPECT_EQ(FM::verifyFillet(&sizeless), -1);
    EXPECT_EQ(FM::verifyFillet(nullptr), -1);
}

TEST(MapMesherFillets, ARailWithElementsLongerThanTheLimitGetsMore)
{
    struct Case {
        int count;
        double rail, radialElement, limit;
        int expected;
    };
    const Case cases[] = {
        {2, 10.0, 0.5, 8.0, 3},   // 5 above 0.5 x 8 / 1.07 = 3.74: 1.07 x 10 / 4 = 2.7
        {4, 10.0, 0.5, 8.0, 4},   // 2.5 within 3.74
        {1, 100.0, 1.0, 8.0, 13}, // 1.07 x 100 / 8 = 13.4
        {1, 100.0, 1.0, 2.0, 21}, // the limit is raised to 5: 21.4
        {1, 100.0, 1.0, 0.0, 13}, // no limit: 8
        {0, 100.0, 1.0, 8.0, 0},  // no count: nothing to raise
        {3, 100.0, 0.0, 8.0, 3},  // no radial element length
    };
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const Case& c : cases) {
            // The limit is a ratio of two lengths and is not scaled. The raised counts fit
            // rounding to the nearest: 2.7 becomes 3, but 13.4 becomes 13 and 21.4 becomes 21.
            EXPECT_EQ(FM::filletRailCount(c.count, c.rail * scale, c.radialElement * scale, c.limit), c.expected)
                << c.count << " " << c.rail << " " << c.radialElement << " scale " << scale;
        }
    }
}

}  // namespace

namespace {

TEST(MapMesherAnnular, TheSecondLoopFollowsTheFirstOrTheTargetLength)
{
    struct Case {
        int first;
        double length, target;
        bool wide;
        int expected;
    };
    const Case cases[] = {
        {20, 10.0, 1.0, false, 8},   // 0.5 within 1.2: trunc(10 / 1.2) = 8
        {20, 10.0, 1.0, true, 6},    // trunc(10 / 1.8) = 5, raised to even
        {4, 10.0, 1.0, false, 4},    // 2.5 above 1.2: the first loop's count
        {20, 10.0, 0.0, false, 0},   // no target length
        {0, 10.0, 1.0, false, 0},    // no first count
        {20, std::nan(""), 1.0, false, 0},
    };
    // The wide flag moves the longest accepted element from 1.2 to 1.8 targets, both relative to
    // the target, so the count is free of the unit. The NaN length stays NaN at each scale and has
    // to give 0.
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases)
            EXPECT_EQ(FM::annularLoopCount(c.first, c.length * scale, c.target * scale, c.wide), c.expected)
                << c.first << " " << c.length << " " << c.target << " scale " << scale;
}

}  // namespace
