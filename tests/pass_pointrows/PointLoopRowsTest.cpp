// Rows paved around hard points that ask for a number of rows: the sweeps,
// the row sizes, the size blending after the rows, and the rows-done record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PaverWorkingLoops.h"
#include "pass_pointrows.h"
#include "qor_error.h"

namespace {

using qorhost::PaverWorkingLoops;
using qorhost::PlaneLoop;
using qorhost::PlanePoint;
using qorhost::squareLoop;

class PointLoopRowsTest : public ReferenceHostTestBase {};

int paveCountedPoints(PaverWorkingLoops& face)
{
    return pavePointLoopRows(&face.context, &face.points, face.flags.data(), face.done.data(),
                             face.rowCounts.data(), face.loopCount(), face.loops.data());
}

// Points asking 3 and 1 rows: both get their ring of triangles in sweep 0,
// only the first its quadrilateral rows in sweeps 1 and 2.
TEST_F(PointLoopRowsTest, PointsAdvanceTogetherOneRowPerSweep)
{
    PaverWorkingLoops face({squareLoop(0, 0, 40, 40), {{12.0, 20.0}}, {{28.0, 20.0}}}, 1.0, 4);
    face.addPointRequest(1, 3, 6, {1.0, 1.0, 1.0}, 0.0);
    face.addPointRequest(2, 1, 6, {1.0}, 0.0);
    face.flags = {0, 1, 1};
    face.rowCounts = {0, 3, 1};
    ASSERT_EQ(paveCountedPoints(face), 0);
    EXPECT_EQ(face.rowsDone(161), 3);
    EXPECT_EQ(face.rowsDone(162), 1);
    int triangles = 0, quads = 0;
    face.elementsNear(28.0, 20.0, 5.0, &triangles, &quads);
    EXPECT_EQ(triangles, 6);
    EXPECT_EQ(quads, 0);
    face.elementsNear(12.0, 20.0, 5.0, &triangles, &quads);
    EXPECT_EQ(triangles, 6);
    EXPECT_EQ(quads, 12);
    EXPECT_EQ(face.turnedElements(), 0);
    // The context is back in quadrilateral mode; the fronts lie a row a size.
    EXPECT_EQ(face.context.elementShape, 4);
    EXPECT_NEAR(face.meanDistance(1, 12.0, 20.0), 3.0, 0.3);
    EXPECT_NEAR(face.meanDistance(2, 28.0, 20.0), 1.0, 1e-9);
    EXPECT_EQ(face.done, (std::vector<int>{0, 0, 0}));
}

// A row without a size of its own takes the width over R - 1 rows: the
// width 6 over 4 rows makes rows 2 and 3 two sizes high.
TEST_F(PointLoopRowsTest, RowsWithoutASizeShareTheWidth)
{
    const struct {
        const char* name;
        std::vector<double> sizes;
        double width;
        double reach;  // mean distance of the last front from the point
    } cases[] = {
        {"all four sizes given", {1.0, 1.0, 1.0, 1.0}, 6.0, 4.0},
        {"rows 2 and 3 from the width", {1.0, 1.0}, 6.0, 6.0},
        {"no width: rows 2 and 3 keep the sizes they had", {1.0, 1.0}, 0.0, 4.0},
    };
    for (const auto& c : cases) {
        PaverWorkingLoops face({squareLoop(0, 0, 40, 40), {{20.0, 20.0}}}, 1.0, 4);
        face.addPointRequest(1, 4, 8, c.sizes, c.width);
        face.flags = {0, 1};
        face.rowCounts = {0, 4};
        ASSERT_EQ(paveCountedPoints(face), 0) << c.name;
        EXPECT_EQ(face.rowsDone(161), 4) << c.name;
        EXPECT_NEAR(face.meanDistance(1, 20.0, 20.0), c.reach, 0.3) << c.name;
    }
}

// After the rows each front node size is the mean of its two edges, pulled
// to the element size E: sqrt(E s).  A ring of six at size 1 has edges of 1.
TEST_F(PointLoopRowsTest, FrontSizesAreBlendedWithTheElementSize)
{
    const struct {
        double elementSize;
        double size;
    } cases[] = {{4.0, 2.0}, {1.0, 1.0}, {0.0005, 1.0}};
    for (const auto& c : cases) {
        PaverWorkingLoops face({squareLoop(0, 0, 40, 40), {{20.0, 20.0}}}, 1.0, 4);
        face.addPointRequest(1, 1, 6, {1.0}, 0.0);
        face.flags = {0, 1};
        face.rowCounts = {0, 1};
        face.context.elementSize = c.elementSize;
        ASSERT_EQ(paveCountedPoints(face), 0);
        ASSERT_EQ(face.loops[1].iNodeCount, 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(face.loops[1].pdSizes[i], c.size, 1e-9) << c.elementSize;
    }
    // Without a counted point the sizes of the flagged loops are still
    // blended: a unit square hole at E = 4 gets sizes of 2.
    PaverWorkingLoops face({squareLoop(0, 0, 40, 40), squareLoop(20, 20, 1, 1)}, 3.0, 4);
    face.flags = {0, 1};
    face.context.elementSize = 4.0;
    ASSERT_EQ(paveCountedPoints(face), 0);
    EXPECT_TRUE(face.context.elements.empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(face.loops[1].pdSizes[i], 2.0, 1e-12);
}

// A point whose first row cannot be made is done; when no point got a row
// in sweep 0 the call ends there, the sizes not blended.
TEST_F(PointLoopRowsTest, NoRowInTheFirstSweepEndsTheCall)
{
    const struct {
        const char* name;
        PlanePoint point;
        int ringNodes;
    } cases[] = {
        {"record names no ring", {20.0, 20.0}, 0},
        {"ring of two", {20.0, 20.0}, 2},
        {"point at NaN", {std::nan(""), 20.0}, 6},
        {"ring across the plate's edge", {20.0, 0.5}, 6},
    };
    for (const auto& c : cases) {
        PaverWorkingLoops face({squareLoop(0, 0, 40, 40), PlaneLoop{c.point}}, 1.0, 4);
        face.addPointRequest(1, 2, c.ringNodes, {1.0, 1.0}, 0.0);
        face.flags = {0, 1};
        face.rowCounts = {0, 2};
        face.context.elementSize = 4.0;
        EXPECT_EQ(paveCountedPoints(face), 0) << c.name;
        EXPECT_EQ(face.done[1], 1) << c.name;
        EXPECT_EQ(face.rowsDone(161), 0) << c.name;
        EXPECT_EQ(face.loops[1].iNodeCount, 1) << c.name;
        EXPECT_EQ(face.loops[1].pdSizes[0], 1.0) << c.name;
        EXPECT_TRUE(face.context.elements.empty()) << c.name;
        EXPECT_EQ(face.context.elementShape, 4) << c.name;
    }
}

TEST_F(PointLoopRowsTest, NothingWithoutPointRecordsOrInnerLoops)
{
    PaverWorkingLoops face({squareLoop(0, 0, 40, 40), {{20.0, 20.0}}}, 1.0, 4);
    face.addPointRequest(1, 2, 6, {1.0, 1.0}, 0.0);
    face.flags = {0, 1};
    face.rowCounts = {0, 2};
    EXPECT_EQ(pavePointLoopRows(&face.context, nullptr, face.flags.data(), face.done.data(), face.rowCounts.data(),
                                2, face.loops.data()),
              0);
    EXPECT_EQ(pavePointLoopRows(&face.context, &face.points, face.flags.data(), face.done.data(),
                                face.rowCounts.data(), 1, face.loops.data()),
              0);
    EXPECT_TRUE(face.context.elements.empty());
    EXPECT_EQ(face.rowsDone(161), 0);
}

TEST_F(PointLoopRowsTest, RowsDoneGoOnlyToRecordsThatAskRows)
{
    PaverWorkingLoops face({squareLoop(0, 0, 40, 40), {{12.0, 20.0}}, {{28.0, 20.0}}}, 1.0, 4);
    face.addPointRequest(1, 2, 6, {}, 0.0);
    face.addPointRequest(2, 0, 6, {}, 0.0);
    markPointRowsDone(&face.points, 161, 5);
    markPointRowsDone(&face.points, 162, 5);
    markPointRowsDone(&face.points, 999, 5);
    markPointRowsDone(nullptr, 161, 7);
    EXPECT_EQ(face.rowsDone(161), 5);
    EXPECT_EQ(face.rowsDone(162), 0);
    EXPECT_EQ(face.points.size(), 2u);
}

}  // namespace
