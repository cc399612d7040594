// Runs of the angle-gradient optimiser over plates: which corners fail,
// which nodes it moves, and what it reports.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AngleOptimizerFixture.h"

namespace {

// The report's separator, 71 equals signs. Each expected text is built from it, so a change of
// width in the report is matched here alone; the banner that report() strips ends in a shorter
// line of 59.
const std::string kRule(71, '=');

// The blank before the newline is part of the text, since callers match the whole line.
std::string resolvedLine(const char* kind, int element, int failures)
{
    return " Number of Minimum Angle Failures Resolved by Angle Gradient Optimization on " + std::string(kind) +
           " Element " + std::to_string(element) + " = " + std::to_string(failures) + " \n";
}

}  // namespace

// Moving node (2, 2) to (2.3, 1.7) makes three triangles fail the 30 degree minimum: one at a
// single corner of about 28.3 degrees, one at two corners of about 21.8, and one more at a single
// corner of about 28.3.
TEST_F(AngleOptimizerTest, AMovedInnerNodeOfATrianglePlateIsRepairedWithoutTurningOrMovingTheBoundary)
{
    buildPlate(false);
    moveNode(at(2, 2), 0.3, -0.3);
    // Taken before the run, because the repair changes the angles. Its 30.0 must equal the
    // triangle minimum passed to the optimiser, or the report counts below no longer agree.
    const std::vector<int> failing = elementsBelow(30.0);
    ASSERT_FALSE(failing.empty());
    std::map<int, std::array<double, 3>> boundary;
    for (int j = 0; j <= kSide; ++j)
        for (int i = 0; i <= kSide; ++i)
            if (i == 0 || j == 0 || i == kSide || j == kSide)
                boundary[at(i, j)] = node(at(i, j))->queryCoordinates();

    // Null entries are passed over.
    std::vector<IElement*> input = elements;
    // The null goes into a copy because the loops over `elements` dereference every entry.
    input.insert(input.begin() + 3, nullptr);
    EXPECT_EQ(angleOptimizer(input, limits(150.0, 45.0, 120.0, 30.0)), 0);

    for (IElement* e : elements) {
        SCOPED_TRACE(e->queryId());
        EXPECT_GE(smallestAngle(e), 30.0);
        // cornerAngles() works from acos and has no sign, so a triangle flipped over would still
        // pass the angle check; the signed area catches it.
        EXPECT_GT(smallestTurn(e), 0.0);
    }
    // Compared exactly, without tolerance: a boundary node must not be written back even slightly
    // changed.
    for (const auto& [index, p] : boundary)
        EXPECT_EQ(node(index)->queryCoordinates(), p) << index;

    const std::string text = report();
    EXPECT_EQ(text.rfind(kRule + "\n                   ANGLE OPTIMIZER RESULT         \n" + kRule + "\n", 0), 0u)
        << text;
    // Two lines frame the heading and one closes the block.
    EXPECT_EQ(countOf(text, kRule + "\n"), 3);
    EXPECT_EQ(countOf(text, "No Elements were attempted"), 0);
    // One line per repaired element, each naming its failing-corner count.
    EXPECT_EQ(countOf(text, "Resolved by Angle Gradient Optimization"), static_cast<int>(failing.size()));
    // The first failing element in plate order is the triangle (1, 1) (2, 1) (2, 2), whose only
    // corner under 30 degrees is at (1, 1), hence the count of 1.
    EXPECT_EQ(countOf(text, resolvedLine("Tri", failing.front(), 1)), 1) << text;
    for (int id : failing)
        EXPECT_NE(text.find("on Tri Element " + std::to_string(id) + " = "), std::string::npos) << id;
    // The block closes with the line of signs.
    EXPECT_EQ(text.substr(text.size() - kRule.size() - 1), kRule + "\n");
}

TEST_F(AngleOptimizerTest, AMeshWithoutFailingCornersWritesNothing)
{
    // The right triangles' smallest corners are 45 degrees: a limit equal to
    // them does not fail them either.
    for (double minimum : {30.0, 45.0}) {
        SCOPED_TRACE(minimum);
        restart();
        buildPlate(false);
        const auto before = node(at(2, 2))->queryCoordinates();
        EXPECT_EQ(angleOptimizer(elements, limits(150.0, 45.0, 120.0, minimum)), 0);
        EXPECT_EQ(node(at(2, 2))->queryCoordinates(), before);
        // Holds both for a channel left empty and for one with just the banner. A heading without
        // result lines would fail here.
        EXPECT_EQ(report(), "");
    }
}

TEST_F(AngleOptimizerTest, WhenEveryNodeIsRefusedTheReportSaysNothingWasAttempted)
{
    buildPlate(false);
    moveNode(at(2, 2), 0.3, -0.3);
    // Elements flagged for the host hold all their nodes.
    for (IElement* e : elements)
        e->setFlag4();
    std::vector<std::array<double, 3>> before;
    for (INode* n : nodes)
        before.push_back(n->queryCoordinates());

    EXPECT_EQ(angleOptimizer(elements, limits(150.0, 45.0, 120.0, 30.0)), 0);

    for (size_t k = 0; k < nodes.size(); ++k)
        EXPECT_EQ(nodes[k]->queryCoordinates(), before[k]) << k;
    // Unlike a mesh with no failing corners, failing corners that cannot be repaired still produce
    // the heading, and the return value stays 0.
    EXPECT_EQ(report(), kRule + "\n" + "                   ANGLE OPTIMIZER RESULT         \n" + kRule + "\n" +
                              "No Elements were attempted for Angle Optimization\n" + kRule + "\n");
}

TEST_F(AngleOptimizerTest, AQuadrilateralPlateIsRepairedWithinTheQuadLimits)
{
    buildPlate(true);
    moveNode(at(2, 2), 0.3, -0.3);
    // Two quadrilaterals fail: the one right of and below the node has two corners of about 66.8
    // degrees, and the one left of and above it has about 64 at the moved node.
    const std::vector<int> failing = elementsBelow(70.0);
    ASSERT_FALSE(failing.empty());
    // The triangle limits play no part for quadrilaterals.
    EXPECT_EQ(angleOptimizer(elements, limits(150.0, 70.0, 0.0, 0.0, 0.1, 4.0)), 0);
    for (IElement* e : elements) {
        SCOPED_TRACE(e->queryId());
        EXPECT_GE(smallestAngle(e), 70.0);
        EXPECT_LE(largestAngle(e), 150.0);
        EXPECT_GT(smallestTurn(e), 0.0);
    }
    const std::string text = channel1();
    for (int id : failing)
        EXPECT_NE(text.find("on Quad Element " + std::to_string(id) + " = "), std::string::npos) << text;
}

TEST_F(AngleOptimizerTest, ANodeWithoutOwningGeometryLeavesItsElementAndGivesOne)
{
    buildPlate(false);
    moveNode(at(2, 2), 0.3, -0.3);
    // The triangle (1, 1) (2, 1) (2, 2) fails at (1, 1) alone; that node
    // loses its face.
    IElement* element = nullptr;
    // Both triangles of the square have (1, 1) as a corner, so the second node is compared too, to
    // pick the lower right one.
    for (IElement* e : elements)
        if (e->queryNodeVector()[0] == node(at(1, 1)) && e->queryNodeVector()[1] == node(at(2, 1)))
            element = e;
    ASSERT_NE(element, nullptr);
    ASSERT_LT(smallestAngle(element), 30.0);
    INode* corner = node(at(1, 1));
    corner->detachFromGeometry(corner->queryGeometry());
    ASSERT_EQ(corner->queryGeometry(), nullptr);
    const auto before = corner->queryCoordinates();

    // Only this triangle is handed over, so the detached node is the one failing corner of the
    // run. The result is 1 here, whereas nodes held by flagged elements give 0.
    EXPECT_EQ(angleOptimizer({element}, limits(150.0, 45.0, 120.0, 30.0)), 1);
    EXPECT_EQ(corner->queryCoordinates(), before);
    EXPECT_NE(channel1().find("No Elements were attempted for Angle Optimization\n"), std::string::npos);
}
