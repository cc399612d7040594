// Element counts of the sides of a box-with-hole face, and the plate of the
// reference host whose hole gets one box through its mapped-hole control.
#include <cmath>
#include <vector>

#include "BoxHoleFixture.h"
#include "CBoxCorner.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "qorRunState.h"

namespace {

// A box 6 wide (sides 0 and 2) and 4 high around the plate's centre.
const std::vector<double> kSideCountBox = {2, 3, 8, 3, 8, 7, 2, 7};

}  // namespace

// Even counts of the box's extents over the face size (or, for holes of
// more than 24 elements, the mean of face size and hole element length,
// at most the face size); the hole's recorded box counts win when both
// are positive.
TEST_F(BoxHoleTest, SideCountsFromBoxExtents)
{
    struct Case {
        const char* name;
        double faceSize;
        int a;
        std::vector<int> recorded;  // box side counts set on the hole first
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"size 1", 1.0, 24, {}, {4, 6, 0, 0}},
        {"size 0.7", 0.7, 8, {}, {6, 8, 0, 0}},
        // 26 elements of length 4 pi / 26.2 around the hole: reference (0.48 + 1) / 2.
        {"many hole elements", 1.0, 26, {}, {4, 8, 0, 0}},
        {"recorded counts", 1.0, 24, {5, 3}, {5, 3, 0, 0}},
        {"one recorded count", 1.0, 24, {5, 0}, {4, 6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        BoxHoleSpec spec;
        spec.faceSize = c.faceSize;
        spec.elements = 26;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        IMeshLoop* hole = holeOf(face);
        if (!c.recorded.empty()) {
            hole->setHoleBox(kSideCountBox.data(), 2, 1);
            hole->setHoleBoxPair(c.recorded[0], c.recorded[1]);
        }
        std::vector<int> out(4, -5);
        EXPECT_EQ(shaper.computeBoxSideCounts(face, hole, kSideCountBox.data(), out.data(), c.a, c.a), 0);
        EXPECT_EQ(out, c.expected);
    }
}

// Four counts for an odd count: they come from the hole's boundary nodes,
// and a hole whose edges carry no nodes yet has none (1); a hole without
// element count is refused too.
TEST_F(BoxHoleTest, OddSideCountsNeedTheHoleNodes)
{
    BoxHoleSpec spec;
    spec.elements = 13;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    std::vector<int> out(4, -5);
    EXPECT_EQ(shaper.computeBoxSideCounts(face, holeOf(face), kSideCountBox.data(), out.data(), 13, 13), 1);
    EXPECT_EQ(shaper.computeOddBoxSideCounts(face, holeOf(face), kSideCountBox.data(), out.data()), 1);
    // Three is not a count that is split over four sides.
    EXPECT_EQ(shaper.computeBoxSideCounts(face, holeOf(face), kSideCountBox.data(), out.data(), 3, 3), 0);
    EXPECT_EQ(shaper.computeOddBoxSideCounts(face, outerOf(face), kSideCountBox.data(), out.data()), 1);
}

// The side edges of a box-with-hole face take their counts once the
// decomposition's face analysis gives the face's two counts (none here: the
// hole is not one circular edge, so the box's own counts).  Without a box on
// the hole nothing is assigned (1).
TEST_F(BoxHoleTest, AssigningSideCountsAfterTheFaceAnalysis)
{
    BoxHoleSpec spec;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    IMeshLoop* hole = holeOf(face);
    std::vector<IMeshEdge*> sides = edgesOf(outerOf(face));
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_EQ(shaper.assignBoxSideCounts(face, hole, sides.data()), 1);
    hole->setHoleBox(kSideCountBox.data(), 2, 1);
    int expected[4] = {0, 0, 0, 0};
    ASSERT_EQ(shaper.computeBoxSideCounts(face, hole, kSideCountBox.data(), expected, 0, 0), 0);
    EXPECT_EQ(0, shaper.assignBoxSideCounts(face, hole, sides.data()));
    for (size_t k = 0; k < 4; ++k)
        if (expected[0] > 0 && expected[1] > 0)
            EXPECT_GE(sides[k]->queryIntervals(), 1) << "side " << k;
    EXPECT_EQ(shaper.assignBoxSideCounts(face, hole, nullptr), 1);
}

// The reference host's plate with a circular hole of radius 2: element
// length pi / 6 (24 elements), two layers and a washer of 0.5 as the hole's
// mapped-hole control.  The hole gets one box: template 20 with side counts
// 8 and 8, the square around the hole at offset H = 1.05 x 0.25 + 0.5 (the
// washer per layer is the minimum length).  Alike at scales 1e-4 and 1e4.
TEST_F(BoxHoleTest, ReferencePlateHoleGetsOneBox)
{
    for (const double scale : {1.0, 1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        restart();
        BoxHoleSpec spec;
        spec.outer = {{0, 0}, {12, 0}, {12, 12}, {0, 12}};
        spec.cx = spec.cy = 6.0;
        spec.radius = 2.0;
        spec.layers = 2;
        spec.washer = 0.5;
        spec.faceSize = 1.0;
        spec.scale = scale;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        IMeshLoop* hole = holeOf(face);
        // The element length of the control is pi / 6 exactly.
        const double length = kPi / 6.0 * scale;
        host.meshEdge.on_querySize = [length, id = model.faces()[0].loops[1].edges.front()](int edge) {
            return edge == id ? length : 0.0;
        };

        ASSERT_EQ(shaper.fitHoleBoxes(face), 0);
        double corners[8];
        ASSERT_EQ(hole->getHoleBoxCorners(corners), 0);
        int first = 0, second = 0;
        hole->getHoleBoxPair(&first, &second);
        EXPECT_EQ(first, 8);
        EXPECT_EQ(second, 8);
        int type = 0, a = 0, b = 0;
        MappedHoleControl control{};
        ASSERT_TRUE(hole->getMappedHoleControl(&control));
        EXPECT_EQ(shaper.chooseHoleTemplate(face, hole, &type, &a, &b, &control), 0);
        EXPECT_EQ(type, 20);
        CBoxCorner* links[4] = {nullptr, nullptr, nullptr, nullptr};
        hole->getHoleBoxLinks(links);
        for (CBoxCorner* link : links)
            EXPECT_EQ(link, nullptr);

        ASSERT_EQ(buildFaceLoopPointClusters(face, 0.1 * scale), 0);
        const std::array<double, 4> e = clusterExtent(hole);
        const double h = (1.05 * 0.25 + 0.5) * scale;
        const double expected[8] = {e[0] - h, e[2] - h, e[1] + h, e[2] - h, e[1] + h, e[3] + h, e[0] - h, e[3] + h};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(corners[i], expected[i], 1e-9 * scale) << i;
        // A square about the hole's centre (as far as the hole's points are).
        EXPECT_NEAR(corners[2] - corners[0], corners[5] - corners[3], 1e-2 * scale);
        EXPECT_NEAR(0.5 * (corners[0] + corners[2]), 6.0 * scale, 1e-2 * scale);
        EXPECT_NEAR(0.5 * (corners[3] + corners[5]), 6.0 * scale, 1e-2 * scale);
    }
}

// An odd element count spread over the four sides by where the box corners
// meet the hole's boundary nodes, taken in the box's direction of travel:
// 13 nodes on the circle, corners at 225, 315, 45 and 135 degrees.
TEST_F(BoxHoleTest, OddSideCountsFollowTheHoleNodes)
{
    BoxHoleSpec spec;
    spec.elements = 13;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    const int holeEdge = model.faces()[0].loops[1].edges.front();
    IMeshEdge* edge = factory().getMeshEdge(holeEdge);
    ASSERT_NE(edge, nullptr);
    const double p0[3] = {7.0, 5.0, 0.0};
    ASSERT_NE(edge->queryFirstVertex(1), nullptr);
    ASSERT_NE(edge->queryFirstVertex(1)->createNode(p0), nullptr);
    for (int k = 1; k < 13; ++k) {
        const double a = 2.0 * kPi * k / 13.0;
        const double p[3] = {5.0 + 2.0 * std::cos(a), 5.0 + 2.0 * std::sin(a), 0.0};
        ASSERT_NE(edge->createNodeOnEdge(p), nullptr);
    }
    const double box[8] = {2.5, 2.5, 7.5, 2.5, 7.5, 7.5, 2.5, 7.5};
    const double clockwise[8] = {2.5, 2.5, 2.5, 7.5, 7.5, 7.5, 7.5, 2.5};
    struct Case {
        const char* name;
        const double* corners;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"counter-clockwise box", box, {3, 4, 3, 3}},
        {"clockwise box", clockwise, {3, 3, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> out(4, -5);
        ASSERT_EQ(shaper.computeOddBoxSideCounts(face, holeOf(face), c.corners, out.data()), 0);
        EXPECT_EQ(out, c.expected);
        std::vector<int> viaCounts(4, -5);
        ASSERT_EQ(shaper.computeBoxSideCounts(face, holeOf(face), c.corners, viaCounts.data(), 13, 13), 0);
        EXPECT_EQ(viaCounts, c.expected);
    }
}

// Mapped-hole controls that lie (sizes and washers that are not numbers,
// negative or huge, layer counts below one or huge): the fitting answers a
// code and any box it records has finite corners, and side counts only when
// both are positive (a box without a template records none).
TEST_F(BoxHoleTest, LyingControlsGiveNoBrokenBox)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int layers;
        double washer;
        double length;
    };
    const Case cases[] = {{2, nan, kPi / 6.0}, {2, -1.0, kPi / 6.0}, {2, 1e300, kPi / 6.0}, {0, 0.5, kPi / 6.0},
                          {-3, 0.5, kPi / 6.0}, {1 << 30, 0.5, kPi / 6.0}, {2, 0.5, nan}, {2, 0.5, 0.0},
                          {2, 0.5, -1.0}, {2, 0.5, 1e300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layers << " " << c.washer << " " << c.length);
        restart();
        BoxHoleSpec spec;
        spec.outer = {{0, 0}, {12, 0}, {12, 12}, {0, 12}};
        spec.cx = spec.cy = 6.0;
        spec.radius = 2.0;
        spec.layers = c.layers;
        spec.washer = c.washer;
        spec.faceSize = 1.0;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        IMeshLoop* hole = holeOf(face);
        host.meshEdge.on_querySize = [length = c.length, id = model.faces()[0].loops[1].edges.front()](int edge) {
            return edge == id ? length : 0.0;
        };
        const int answer = shaper.fitHoleBoxes(face);
        EXPECT_TRUE(answer == 0 || answer == 1) << answer;
        double corners[8];
        if (hole->getHoleBoxCorners(corners) == 0) {
            for (double x : corners)
                EXPECT_TRUE(std::isfinite(x));
            int first = 0, second = 0;
            hole->getHoleBoxPair(&first, &second);
            EXPECT_TRUE((first > 0 && second > 0) || (first == 0 && second == 0)) << first << " " << second;
        }
    }
}
