// Template choice, side-count rounding, the square test and the template
// parameters of box-with-hole faces.
#include <cmath>
#include <limits>
#include <vector>

#include "BoxHoleFixture.h"
#include "qorRunState.h"

TEST(BoxHoleCounts, EvenElementCountRoundsToEvenCounts)
{
    struct Case {
        double x;
        int expected;
    };
    const Case cases[] = {
        {0.7, 2}, {3.4, 2}, {3.5, 4}, {5.2, 4}, {6.9, 6},
        // One and two stay; an even count is kept whatever its fraction.
        {1.0, 1}, {2.9, 2}, {4.99, 4},
        // Nothing usable rounds to the smallest count.
        {-3.0, 2}, {std::numeric_limits<double>::quiet_NaN(), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBoxShaper::evenElementCount(c.x), c.expected) << c.x;
    // A huge quotient stays an even count an int holds.
    const int huge = CBoxShaper::evenElementCount(1e30);
    EXPECT_GT(huge, 0);
    EXPECT_EQ(huge % 2, 0);
}

TEST(BoxHoleCounts, NearlySquareBoxes)
{
    CBoxShaper shaper;
    struct Case {
        std::vector<double> corners;
        double limit;
        bool expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{0, 0, 2, 0, 2, 2, 0, 2}, 1.15, true},
        {{0, 0, 2.3, 0, 2.3, 2, 0, 2}, 1.15, true},     // ratio 1.15 is not above the limit
        {{0, 0, 2.4, 0, 2.4, 2, 0, 2}, 1.15, false},
        {{0, 0, 2, 0, 2, 2.4, 0, 2.4}, 1.15, false},    // either way round
        {{0, 0, 0, 0, 0, 2, 0, 2}, 25.0, false},        // a degenerate side
        {{0, 0, nan, 0, nan, 2, 0, 2}, 25.0, false},
        {{0, 0, 1e-4, 0, 1e-4, 1e-4, 0, 1e-4}, 1.15, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shaper.isBoxNearlySquare(c.corners.data(), c.limit), c.expected)
            << c.corners[2] << " x " << c.corners[5];
}

// Template type and the box side counts by the hole's element count, host
// patch mode and the host's mapped-hole definition.
TEST_F(BoxHoleTest, ChoosesTemplateByHoleCountAndDefinition)
{
    struct Case {
        const char* name;
        int elements;
        bool patch;
        int kind;
        double boxOffset, secondDistance;
        int type, first, second;
    };
    const Case cases[] = {
        {"4", 4, false, 0, 0, 0, 1, 5, 5},
        {"6", 6, false, 0, 0, 0, 2, 3, 4},
        {"8", 8, false, 0, 0, 0, 7, 4, 4},
        {"10", 10, false, 0, 0, 0, 9, 5, 4},
        {"12", 12, false, 0, 0, 0, 10, 5, 5},
        {"14", 14, false, 0, 0, 0, 11, 5, 6},
        {"16", 16, false, 0, 0, 0, 12, 6, 6},
        {"18", 18, false, 0, 0, 0, 15, 7, 6},
        {"20", 20, false, 0, 0, 0, 17, 7, 7},
        {"20 patch", 20, true, 0, 0, 0, 16, 5, 5},
        {"22", 22, false, 0, 0, 0, 19, 8, 7},
        {"22 patch", 22, true, 0, 0, 0, 0, -1, -1},
        {"24", 24, false, 0, 0, 0, 20, 8, 8},
        {"24 patch", 24, true, 0, 0, 0, 0, -1, -1},
        {"26 has no row", 26, false, 0, 0, 0, 0, -1, -1},
        {"odd without definition", 9, false, 0, 0, 0, 0, -1, -1},
        // A host definition: transfinite for kind 4, type 21 otherwise.
        {"kind 4, odd", 9, false, 4, 0, 0, 22, 1, 1},
        {"kind 3, odd", 13, false, 3, 0.5, 0.5, 21, 1, 1},
        {"kind 4, no offsets", 12, false, 4, 0, 0, 22, -1, -1},
        {"kind 4, one offset", 12, false, 4, 0.5, 0, 22, -1, -1},
        {"kind 4, offsets, half odd", 14, false, 4, 0.5, 0.5, 22, 4, 3},
        {"kind 7, offsets, half even", 16, true, 7, 0.5, 0.5, 21, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        qorRunState::setHostPatchMode(c.patch ? 1 : 0);
        BoxHoleSpec spec;
        spec.elements = c.elements;
        spec.kind = c.kind;
        spec.boxOffset = c.boxOffset;
        spec.secondDistance = c.secondDistance;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        IMeshLoop* hole = holeOf(face);
        MappedHoleControl control{};
        ASSERT_TRUE(hole->getMappedHoleControl(&control));
        int type = -9, first = -9, second = -9;
        EXPECT_EQ(shaper.chooseHoleTemplate(face, hole, &type, &first, &second, &control), 0);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// Loops without a mapped-hole control, or without an element count, get
// type 0 and counts -1.
TEST_F(BoxHoleTest, LoopsWithoutHoleCountGetNoTemplate)
{
    BoxHoleSpec spec;
    spec.layers = 0;  // no control on the hole's edge
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    for (IMeshLoop* loop : {holeOf(face), outerOf(face)}) {
        int type = -9, first = -9, second = -9;
        EXPECT_EQ(shaper.chooseHoleTemplate(face, loop, &type, &first, &second, nullptr), 0);
        EXPECT_EQ(type, 0);
        EXPECT_EQ(first, -1);
        EXPECT_EQ(second, -1);
    }
    int type = -9, first = -9, second = -9;
    EXPECT_EQ(shaper.chooseHoleTemplate(face, nullptr, &type, &first, &second, nullptr), 0);
    EXPECT_EQ(type, 0);
}

// The six template parameters of a box-with-hole face: count around the
// hole, the two side flags of the type, 1, the type and 0.
TEST_F(BoxHoleTest, TemplateParametersOfBoxFaces)
{
    struct Case {
        int elements;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {24, {24, 2, 2, 1, 20, 0}},
        {8, {8, 2, 1, 1, 7, 0}},
        {4, {4, 1, 1, 1, 1, 0}},
        {10, {10, 1, 2, 1, 9, 0}},
        {26, {26, 2, 2, 1, 0, 0}},  // no template: type 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        restart();
        BoxHoleSpec spec;
        spec.elements = c.elements;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        std::vector<int> values(6, -7);
        // The plate itself stands in for the box face: only its record is written.
        EXPECT_EQ(shaper.setBoxTemplateParameters(face, holeOf(face), face), 0);
        face->getShaperValues(values.data());
        EXPECT_EQ(values, c.expected);
    }
}

// A missing argument answers 1 and writes nothing; a hole without element
// length on a face without size cannot be counted (1).
TEST_F(BoxHoleTest, TemplateParametersRefuseMissingArguments)
{
    BoxHoleSpec spec;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    IMeshLoop* hole = holeOf(face);
    const int before[6] = {9, 9, 9, 9, 9, 9};
    face->setShaperValues(before);
    EXPECT_EQ(shaper.setBoxTemplateParameters(nullptr, hole, face), 1);
    EXPECT_EQ(shaper.setBoxTemplateParameters(face, nullptr, face), 1);
    EXPECT_EQ(shaper.setBoxTemplateParameters(face, hole, nullptr), 1);
    std::vector<int> values(6, -7);
    face->getShaperValues(values.data());
    EXPECT_EQ(values, std::vector<int>(6, 9));

    host.meshEdge.on_querySize = [](int) { return 0.0; };
    face->setSizeScale(0.0);
    EXPECT_EQ(shaper.setBoxTemplateParameters(face, hole, face), 1);
}
