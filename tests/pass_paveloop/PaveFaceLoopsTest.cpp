// The paving driver: when it paves nothing, which row steps a face's
// requests start, the fixed-row cases of host patch mode, the fronts handed
// back, and its failures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PavedFaceLoops.h"
#include "PaveRowBand.h"
#include "SM_alloc.h"
#include "qorPaveParams.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

using qorhost::PavedFaceLoops;
using qorhost::PlaneLoop;
using qorhost::squareLoop;

// Square plate 10 x 10 (20 segments a side) with a 4 x 4 hole (8 a side).
std::vector<PlaneLoop> plateWithHole(bool holeClockwise = false)
{
    return {squareLoop(0, 0, 10, 20), squareLoop(3, 3, 4, 8, holeClockwise)};
}

// The code a call ends with, thrown library errors included.
int driverCode(const std::function<int()>& call)
{
    try {
        return call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
}

class PaveFaceLoopsTest : public ReferenceHostTestBase {};

TEST_F(PaveFaceLoopsTest, AnchorPointPatchModeReturnsAtOnceLeavingEverything)
{
    qorRunState::setAnchorPointRemeshing(1);
    PavedFaceLoops face(plateWithHole(true), 0.5, 4);
    const std::vector<double> u = face.u;
    const std::vector<int> ids = face.ids;
    qorRunState::setLoopJoinerActive();
    EXPECT_EQ(face.pave(3), 0);
    EXPECT_FALSE(qorRunState::isLoopJoinerActive());
    EXPECT_EQ(face.u, u);
    EXPECT_EQ(face.ids, ids);
    EXPECT_EQ(face.ends, (std::vector<int>{80, 112}));
    EXPECT_TRUE(face.context.elements.empty());
    EXPECT_EQ(face.context.nodes.size(), 112u);
}

// Two loops with the hole-rows-only flag pave nothing unless the hole's
// record asks for rows; one that does gets its rows around the hole and
// nothing else.
TEST_F(PaveFaceLoopsTest, HoleRowsOnlyFacePavesOnlyWhenTheHoleAsksForRows)
{
    const struct {
        const char* name;
        bool records;
        int flag;
        int rows;
        int code;
    } cases[] = {
        {"no records", false, 0, 0, 0},
        {"flag 0", true, 0, 2, 0},
        {"flag 2", true, 2, 2, 0},
        {"no rows asked", true, 1, 0, 0},
        {"rows asked", true, 1, 2, 0},
    };
    for (const auto& c : cases) {
        PavedFaceLoops face(plateWithHole(), 0.5, 4);
        face.context.holeRowsOnly = 1;
        std::vector<HoleRowRecord> holes(2);
        holes[1].iFlag = c.flag;
        holes[1].iRowsAsked = c.rows;
        const std::vector<double> v = face.v;
        EXPECT_EQ(driverCode([&] { return face.pave(2, c.records ? holes.data() : nullptr); }), c.code) << c.name;
        if (c.rows == 0 || c.flag != 1 || !c.records) {
            EXPECT_EQ(face.v, v) << c.name;
            EXPECT_TRUE(face.context.elements.empty()) << c.name;
        } else {
            // Two rows around the hole; the outer loop is left as it came.
            EXPECT_EQ(holes[1].iRowsDone, 2) << c.name;
            EXPECT_FALSE(face.context.elements.empty()) << c.name;
            EXPECT_EQ(face.front(0), plateWithHole()[0]) << c.name;
            int turned = -1;
            face.elementArea(&turned);
            EXPECT_EQ(turned, 0) << c.name;
        }
    }
}

// Each preparatory step runs only when the face asks for it, and every
// step is built: asked, each answers 0.  The pave switch stops the call
// after the steps, so only the steps' rows are made.
TEST_F(PaveFaceLoopsTest, PreparatoryStepsRunOnlyWhenTheFaceAsksForThem)
{
    enum Ask { Nothing, HoleRecords, WeldRows, WeldRowsSkipped, SizedRows, SizedPoint, CountedPoint,
               CountedPointTriangles, PointWithoutRecord };
    const struct {
        const char* name;
        Ask ask;
        int code;
    } cases[] = {
        {"plain face", Nothing, 0},
        {"hole-row records", HoleRecords, 0},
        {"weld rows", WeldRows, 0},
        {"weld rows while skipped", WeldRowsSkipped, 0},
        {"sized row bands", SizedRows, 0},
        {"point sized by radius", SizedPoint, 0},
        {"point with a row count", CountedPoint, 0},
        {"point with a row count, triangles", CountedPointTriangles, 0},
        {"point without record", PointWithoutRecord, 0},
    };
    for (const auto& c : cases) {
        qorPaveParams::setSwitch(1);
        std::vector<PlaneLoop> loops = plateWithHole();
        const bool point = c.ask == SizedPoint || c.ask == CountedPoint || c.ask == CountedPointTriangles ||
                           c.ask == PointWithoutRecord;
        if (point)
            loops.push_back({{8.5, 8.5}});
        PavedFaceLoops face(loops, 0.5, c.ask == CountedPointTriangles ? 3 : 4);
        if (c.ask == SizedPoint)
            face.addPointRecord(2, 0.5, 2.0, 0);
        if (c.ask == CountedPoint || c.ask == CountedPointTriangles)
            face.addPointRecord(2, 0.5, 0.0, 2);
        std::vector<HoleRowRecord> holes(loops.size());
        std::vector<PaveRowBand> bands(1);
        if (c.ask == WeldRowsSkipped)
            face.context.weldRowSkipValue = 1;
        HoleRowRecord* holeArg = c.ask == HoleRecords ? holes.data() : nullptr;
        PaveRowBand* weldArg = c.ask == WeldRows || c.ask == WeldRowsSkipped ? bands.data() : nullptr;
        PaveRowBand* sizedArg = c.ask == SizedRows ? bands.data() : nullptr;
        EXPECT_EQ(driverCode([&] { return face.pave(2, holeArg, weldArg, sizedArg); }), c.code) << c.name;
        // The counted point's record names no ring node count: no ring.
        const bool pointRows = c.ask == SizedPoint;
        if (c.code == 0)
            EXPECT_EQ(face.context.elements.empty(), !pointRows) << c.name;
        qorPaveParams::setSwitch(0);
    }
}

// Whatever the loops came as, the fronts go back counter-clockwise, each
// with its first node first, and the loop ends where they were.
TEST_F(PaveFaceLoopsTest, FrontsGoBackCounterClockwiseWithTheirFirstNodeFirst)
{
    qorPaveParams::setSwitch(1);
    for (const bool holeClockwise : {false, true}) {
        std::vector<PlaneLoop> loops = {squareLoop(0, 0, 10, 20, true), squareLoop(3, 3, 4, 8, holeClockwise),
                                        {{8.5, 8.5}}};
        PavedFaceLoops face(loops, 0.5, 4);
        face.context.loopJoinerFlag = 1;
        qorRunState::setLoopJoinerActive();
        ASSERT_EQ(face.pave(4), 0);
        EXPECT_FALSE(qorRunState::isLoopJoinerActive());
        EXPECT_EQ(face.context.loopJoinerFlag, 0);
        EXPECT_EQ(face.ends, (std::vector<int>{80, 112, 113}));
        for (int k = 0; k < 2; ++k) {
            const PlaneLoop front = face.front(k);
            EXPECT_GT(qorhost::signedArea(front), 0.0) << k;
            EXPECT_EQ(front.front(), loops[static_cast<size_t>(k)].front()) << k;
            EXPECT_EQ(face.frontIds(k).front(), k == 0 ? 1 : 81) << k;
        }
        EXPECT_EQ(face.frontIds(2), (std::vector<int>{113}));
        EXPECT_TRUE(face.context.elements.empty());
    }
}

// Bad arguments and fronts that would not fit the caller's arrays fail with
// 1 and nothing is written.
TEST_F(PaveFaceLoopsTest, BadLoopsAndTooSmallArraysFailWithOneLeavingTheArrays)
{
    qorPaveParams::setSwitch(1);
    {
        PavedFaceLoops face(plateWithHole(true), 0.5, 4);
        face.capacity = 100;  // the loops hold 112 nodes
        const std::vector<double> u = face.u;
        EXPECT_EQ(face.pave(1), 1);
        EXPECT_EQ(face.u, u);
    }
    {
        PavedFaceLoops face(plateWithHole(), 0.5, 4);
        face.ends[1] = 70;  // loop ends going back
        EXPECT_EQ(face.pave(1), 1);
    }
    {
        PavedFaceLoops face(plateWithHole(), 0.5, 4);
        EXPECT_EQ(paveFaceLoops(&face.context, nullptr, nullptr, nullptr, 0, 1, face.ends.data(), face.ids.data(),
                                face.flags.data(), face.points, face.u.data(), face.v.data(), face.sizes.data(),
                                face.capacity),
                  1);
        EXPECT_EQ(paveFaceLoops(nullptr, nullptr, nullptr, nullptr, 2, 1, face.ends.data(), face.ids.data(),
                                face.flags.data(), face.points, face.u.data(), face.v.data(), face.sizes.data(),
                                face.capacity),
                  1);
    }
}

TEST_F(PaveFaceLoopsTest, AllocationFailureAnswers28)
{
    PavedFaceLoops face(plateWithHole(true), 0.5, 4);
    const std::vector<double> u = face.u;
    SM_test_fail_allocation_after(1);
    EXPECT_EQ(face.pave(2), 28);
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(face.u, u);
    EXPECT_FALSE(qorRunState::isLoopJoinerActive());
}

// Two loops in host patch mode with the map-mesh flag: the element size
// becomes 0.4 (E + S) in the context and in every node size when the
// target size T lies between 2 S, E and twice the largest size M.
TEST_F(PaveFaceLoopsTest, TwoLoopPatchFaceTakesTheFixedRowElementSize)
{
    host.meshOptions.on_queryMaxElementSize = [] { return 2.0; };
    const struct {
        const char* name;
        int patchMode;
        int mapMesh;
        double target;
        double expected;
    } cases[] = {
        {"fixed rows", 1, 1, 3.0, 0.4 * (1.0 + 0.2)},
        {"not patch mode", 0, 1, 3.0, 1.0},
        {"no map-mesh flag", 1, 0, 3.0, 1.0},
        {"target at twice M", 1, 1, 4.0, 1.0},
        {"target below E", 1, 1, 0.9, 1.0},
    };
    for (const auto& c : cases) {
        qorPaveParams::setSwitch(1);
        qorRunState::setHostPatchMode(c.patchMode);
        PavedFaceLoops face(plateWithHole(), 1.0, 4);
        face.context.mapMeshFlag = c.mapMesh;
        face.context.targetSize = c.target;
        face.context.minElementSize = 0.2;
        ASSERT_EQ(face.pave(3), 0) << c.name;
        EXPECT_DOUBLE_EQ(face.context.elementSize, c.expected) << c.name;
        for (int i = 0; i < face.ends.back(); ++i)
            ASSERT_DOUBLE_EQ(face.sizes[static_cast<size_t>(i)], c.expected) << c.name << " node " << i;
    }
}

// One loop in host patch mode, quadrilaterals, map-mesh flag, mesher code
// 13: the element size from the stored row counts and the target size.
TEST_F(PaveFaceLoopsTest, OneLoopPatchFaceSizesItsRowsFromTheStoredRowCounts)
{
    const struct {
        const char* name;
        int a, b;
        double target;
        double nodeSize;
        double elementSize;  // in the context afterwards
        double expected;     // node sizes afterwards
        bool kindThreeOff;
    } cases[] = {
        // k < 2, T / s below 3: E = T / 3.3.
        {"thin face", 0, 0, 3.3, 2.0, 1.0, 1.0, false},
        // E = T / 3.3 at or below S: 1.2 S.
        {"thin face, small", 0, 0, 0.33, 0.2, 0.12, 0.12, false},
        // T / s of 3 or more: (S + E) / 2.
        {"wide face", 1, 0, 10.0, 1.0, (0.1 + 2.0) / 2, (0.1 + 2.0) / 2, false},
        // k = min(a, b) = 4 (both positive): 0.8 T / k.
        {"two counts", 4, 5, 8.0, 1.0, 2.0, 0.8 * 2.0, true},
        // Only b positive, k = 3: T / k.
        {"one count", 0, 3, 6.0, 1.0, 2.0, 2.0, true},
    };
    for (const auto& c : cases) {
        qorPaveParams::clear();
        qorPaveParams::setDefaults();
        qorPaveParams::setSwitch(1);
        qorRunState::setHostPatchMode(1);
        PavedFaceLoops face({squareLoop(0, 0, 10, 10)}, c.nodeSize, 4);
        face.context.mapMeshFlag = 1;
        face.context.regionResult = 13;
        face.context.targetSize = c.target;
        face.context.minElementSize = 0.1;
        face.context.elementSize = 2.0;
        face.context.storedRowCounts[0] = c.a;
        face.context.storedRowCounts[1] = c.b;
        const int passesBefore = qorPaveParams::getPassIterations(3);
        ASSERT_EQ(face.pave(5), 0) << c.name;
        EXPECT_NEAR(face.context.elementSize, c.elementSize, 1e-12) << c.name;
        EXPECT_NEAR(face.sizes[0], c.expected, 1e-12) << c.name;
        EXPECT_NEAR(face.sizes[39], c.expected, 1e-12) << c.name;
        if (c.kindThreeOff)
            EXPECT_EQ(qorPaveParams::getPassIterations(3), 0) << c.name;
        else
            EXPECT_EQ(qorPaveParams::getPassIterations(3), passesBefore) << c.name;
    }
}

}  // namespace
