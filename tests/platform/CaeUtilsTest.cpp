/*
 * Checks a set of small utilities: timing, logging, process memory figures, the thread count,
 * bounding boxes and segment distances. Text output is sent to a temporary file and read back,
 * while the geometry tests compare against answers worked out by hand. The log file and the thread
 * count are process-wide settings, so the tests that change them set them back before ending.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "CaeUtils_BoundingBox.h"
#include "CaeUtils_Logging.h"
#include "CaeUtils_MemoryDump.h"
#include "CaeUtils_Segment.h"
#include "CaeUtils_Threads.h"
#include "CaeUtils_Timer.h"

using namespace TYX::CaeUtils;

namespace {

std::string readAll(FILE* f)
{
    // The writer leaves the position at the end of the file. Rewinding also makes it legal to
    // switch the same stream from writing to reading.
    std::rewind(f);
    std::string text;
    char buf[512];
    size_t n;
    // The buffer is not null-terminated, so each piece is appended by the count fread returned; a
    // count of 0 ends the loop.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    return text;
}

}  // namespace

TEST(Timer, StampIsMonotonicAndTimerAccumulates)
{
    double previous = Timer::Stamp();
    EXPECT_GT(previous, 0.0);
    for (int i = 0; i < 1000; ++i) {
        double now = Timer::Stamp();
        // Two stamps taken close together may be equal, so the test asks only that time does not
        // run backwards.
        ASSERT_GE(now, previous);
        previous = now;
    }

    Timer timer;
    EXPECT_EQ(timer.GetTime(), 0.0);
    EXPECT_FALSE(timer.IsRunning());
    timer.Stop();  // not running: nothing is added
    EXPECT_EQ(timer.GetTime(), 0.0);

    timer.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    timer.Stop();
    double first = timer.GetTime();
    // The lower bound allows 1 ms of slack on the 20 ms sleep; the wide upper bound tolerates a
    // busy machine.
    EXPECT_GE(first, 0.019);
    EXPECT_LT(first, 5.0);
    timer.Stop();  // a second stop adds nothing
    EXPECT_EQ(timer.GetTime(), first);

    // Starting again must add to the earlier total, hence the lower bound of first plus 9 ms for a
    // 10 ms sleep.
    timer.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    timer.Stop();
    EXPECT_GE(timer.GetTime(), first + 0.009);

    timer.Reset();
    EXPECT_EQ(timer.GetTime(), 0.0);
    EXPECT_EQ(timer.GetStartStamp(), 0.0);
}

TEST(Timer, ExternalStartStampCounts)
{
    Timer timer;
    // Stamps are in ticks, so half a second is 0.5 times the tick rate. Stop counts from this
    // stamp although Start was never called.
    timer.SetStartStamp(Timer::Stamp() - 0.5 * Timer::TicksPerSecond());
    timer.Stop();
    EXPECT_NEAR(timer.GetTime(), 0.5, 0.1);
}

TEST(Timer, PrintGoesToTheLogFile)
{
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    Logging::SetLogFile(log);
    Timer timer;
    timer.Print("time to compute Jacobians for elements in the Workspace");
    // Detached before fclose, so that no later log output goes to a closed stream.
    Logging::SetLogFile(nullptr);
    std::string text = readAll(log);
    std::fclose(log);
    // The timer never ran, so its zero time prints as a bare 0 without decimals.
    EXPECT_EQ(text, "time to compute Jacobians for elements in the Workspace = 0 sec\n");
}

TEST(Logging, HoldsFileAndPath)
{
    // These two checks hold only if no earlier test in the process has left a log file or path
    // set.
    EXPECT_EQ(Logging::GetLogFile(), nullptr);
    EXPECT_EQ(Logging::GetLogPath(), "");
    Logging::SetLogFile(stderr);
    Logging::SetLogPath("/tmp/runs/bracket");
    EXPECT_EQ(Logging::GetLogFile(), stderr);
    EXPECT_EQ(Logging::GetLogPath(), "/tmp/runs/bracket");
    Logging::SetLogFile(nullptr);
    EXPECT_EQ(Logging::GetLogFile(), nullptr);
}

TEST(MemoryDump, WritesCaptionAndRealFigures)
{
    ProcessMemoryFigures m;
    ASSERT_TRUE(ReadProcessMemoryFigures(m));
    EXPECT_GT(m.residentKb, 0u);
    // The peak is a high-water mark, so it cannot be below the current figure.
    EXPECT_GE(m.residentPeakKb, m.residentKb);
    EXPECT_GE(m.virtualKb, m.residentKb);

    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    uint64_t bytes = print_windows_memory_dump(f, " >> qorReleaseMeshMemory - start");
    std::string text = readAll(f);
    std::fclose(f);
    EXPECT_GT(bytes, 0u);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the caption comes first.
    EXPECT_EQ(text.rfind(" >> qorReleaseMeshMemory - start\n", 0), 0u) << text;
    EXPECT_NE(text.find("Resident memory"), std::string::npos) << text;
    EXPECT_NE(text.find("Virtual memory"), std::string::npos) << text;
    // A null file writes nothing but still answers.
    EXPECT_GT(print_windows_memory_dump(nullptr, "caption"), 0u);
}

TEST(Threads, SettingAndHardwareDefault)
{
    // Read before any setting is made, this is the default that a setting of 0 must bring back.
    int hardware = CAE_GetNumberOfThreadsToOperate();
    EXPECT_GE(hardware, 1);
    CAE_SetNumberOfThreadsToOperate(3);
    EXPECT_EQ(CAE_GetNumberOfThreadsToOperate(), 3);
    CAE_SetNumberOfThreadsToOperate(0);
    EXPECT_EQ(CAE_GetNumberOfThreadsToOperate(), hardware);
}

TEST(BoundingBox, EnlargeAndPad)
{
    BoundingBox box;
    EXPECT_TRUE(box.IsEmpty());
    // Padding must not turn an empty box into a real one.
    box.PadBox(1.0);
    EXPECT_TRUE(box.IsEmpty());

    box.EnlargeBox(1.0, -2.0, 3.0);
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_EQ(box.GetMin()[0], 1.0);
    EXPECT_EQ(box.GetMax()[1], -2.0);
    const double p[3] = {-1.0, 4.0, 3.0};
    box.EnlargeBox(p);
    box.PadBox(0.5);
    // The points (1, -2, 3) and (-1, 4, 3) span -1..1, -2..4 and 3..3; padding by 0.5 moves each
    // bound outwards by that much.
    const double expectMin[3] = {-1.5, -2.5, 2.5};
    const double expectMax[3] = {1.5, 4.5, 3.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(box.GetMin()[i], expectMin[i]);
        EXPECT_DOUBLE_EQ(box.GetMax()[i], expectMax[i]);
    }

    BoundingBox other;
    other.EnlargeBox(10.0, 0.0, 0.0);
    box.EnlargeBox(other);
    EXPECT_DOUBLE_EQ(box.GetMax()[0], 10.0);
    // Merging an empty box must change nothing.
    box.EnlargeBox(BoundingBox());
    EXPECT_DOUBLE_EQ(box.GetMax()[0], 10.0);

    // Shrinking by more than half an extent collapses to the centre.
    box.PadBox(-100.0);
    // In x the box runs from -1.5 to 10. Shrinking by 100 would cross the bounds over at 98.5 and
    // -90, so they have to meet instead.
    EXPECT_DOUBLE_EQ(box.GetMin()[0], box.GetMax()[0]);
}

TEST(BoundingBox, OverlapWithinATolerance)
{
    BoundingBox unit, apart, empty;
    unit.EnlargeBox(0.0, 0.0, 0.0);
    unit.EnlargeBox(1.0, 1.0, 0.0);
    // A box 0.25 to the right of the unit box.
    apart.EnlargeBox(1.25, 0.5, 0.0);
    apart.EnlargeBox(2.0, 2.0, 0.0);
    EXPECT_FALSE(unit.OverlapBox(apart, 0.0));
    EXPECT_FALSE(unit.OverlapBox(apart, 0.2));
    // A gap equal to the tolerance still counts as overlap. The value 0.25 is exact in binary, so
    // rounding does not blur the comparison.
    EXPECT_TRUE(unit.OverlapBox(apart, 0.25));
    EXPECT_TRUE(apart.OverlapBox(unit, 0.3));
    // Boxes that touch overlap; a negative tolerance asks for more.
    BoundingBox touching;
    touching.EnlargeBox(1.0, 0.0, 0.0);
    touching.EnlargeBox(2.0, 1.0, 0.0);
    EXPECT_TRUE(unit.OverlapBox(touching, 0.0));
    // The boxes share only the plane x = 1 and both are flat in z, so they cannot overlap by the
    // 1e-3 asked for.
    EXPECT_FALSE(unit.OverlapBox(touching, -1e-3));
    // An empty box overlaps nothing, however large the tolerance and whichever box is asked.
    EXPECT_FALSE(unit.OverlapBox(empty, 10.0));
    EXPECT_FALSE(empty.OverlapBox(unit, 10.0));
}

TEST(Segment, ClosestPointEvaluateAndLength)
{
    const double a[3] = {0.0, 0.0, 0.0}, b[3] = {3.0, 4.0, 0.0};
    Segment s(a, b);
    EXPECT_DOUBLE_EQ(s.Length(), 5.0);
    EXPECT_DOUBLE_EQ(s.LengthForParam(0.5), 2.5);

    // The parameter is held to 0..1. For (6, 8, 0) the projection gives 50 / 25 = 2, which becomes
    // 1, leaving the offset (3, 4, 0) and a squared distance of 25.
    struct Case {
        double q[3];
        double t, d2;
    } cases[] = {
        {{1.5, 2.0, 0.0}, 0.5, 0.0},
        {{1.5, 2.0, 2.0}, 0.5, 4.0},
        {{-3.0, -4.0, 0.0}, 0.0, 25.0},  // before the first point
        {{6.0, 8.0, 0.0}, 1.0, 25.0},    // beyond the second point
    };
    for (const auto& c : cases) {
        // Starting from -1, which no case expects, exposes an output that was never written.
        double t = -1, d2 = -1;
        s.ClosestPointParam(c.q, t, d2);
        EXPECT_NEAR(t, c.t, 1e-12);
        EXPECT_NEAR(d2, c.d2, 1e-12);
    }

    double p[3], tangent[3];
    s.EvaluatePoint(0.5, p);
    EXPECT_DOUBLE_EQ(p[0], 1.5);
    EXPECT_DOUBLE_EQ(p[1], 2.0);
    s.EvaluatePoint(1.0, p, tangent);
    // The tangent is the plain difference of the end points, (3, 4, 0) with length 5, and not a
    // unit vector.
    EXPECT_DOUBLE_EQ(p[0], 3.0);
    EXPECT_DOUBLE_EQ(tangent[0], 3.0);
    EXPECT_DOUBLE_EQ(tangent[1], 4.0);
    EXPECT_DOUBLE_EQ(tangent[2], 0.0);

    // With both ends equal the squared length is 0 and cannot be divided by; the parameter must
    // come out as 0 and the distance be measured to the point.
    Segment point(a, a);
    double t = -1, d2 = -1;
    const double q[3] = {0.0, 2.0, 0.0};
    point.ClosestPointParam(q, t, d2);
    EXPECT_EQ(t, 0.0);
    EXPECT_DOUBLE_EQ(d2, 4.0);
}

TEST(Segment, ElementMathDistanceAndLocation)
{
    const double a[3] = {0.0, 0.0, 0.0}, b[3] = {10.0, 0.0, 0.0};
    // The tolerance of 0.1 is a length along the segment: x = 0.05 counts as the first end, 0.2 as
    // inside. It affects only the location, since the second case keeps the squared distance 1.0
    // to the foot of the perpendicular, not 1.0025 to the end.
    struct Case {
        double p[3];
        double d2;
        int location;
    } cases[] = {
        {{5.0, 3.0, 0.0}, 9.0, ElemMath::Segment::INSIDE},
        {{0.05, 1.0, 0.0}, 1.0, ElemMath::Segment::AT_FIRST_END},
        {{-2.0, 0.0, 0.0}, 4.0, ElemMath::Segment::AT_FIRST_END},
        {{9.95, 0.0, 2.0}, 4.0, ElemMath::Segment::AT_SECOND_END},
        {{12.0, 0.0, 0.0}, 4.0, ElemMath::Segment::AT_SECOND_END},
        {{0.2, 0.0, 0.0}, 0.0, ElemMath::Segment::INSIDE},
    };
    for (const auto& c : cases) {
        auto [d2, location] = ElemMath::Segment::DistanceSquared(a, b, c.p, 0.1);
        EXPECT_NEAR(d2, c.d2, 1e-12) << c.p[0];
        EXPECT_EQ(location, c.location) << c.p[0];
        EXPECT_NEAR(typeSegment3(a, b).DistanceSquared(c.p), c.d2, 1e-12);
    }
    // A zero-length segment reports its first end, here 10 away from the point, so 100 squared.
    auto [d2, location] = ElemMath::Segment::DistanceSquared(a, a, b, 0.0);
    EXPECT_DOUBLE_EQ(d2, 100.0);
    EXPECT_EQ(location, ElemMath::Segment::AT_FIRST_END);
}

// Length of a segment, and the distance between two segments (the facet
// height across a crease: the segment between two triangles' far corners
// against their common edge).
TEST(Segment, LengthAndDistanceBetweenSegments)
{
    const double o[3] = {0.0, 0.0, 0.0}, x[3] = {3.0, 4.0, 0.0}, big[3] = {3e4, 0.0, 4e4};
    EXPECT_DOUBLE_EQ(typeSegment3(o, x).Length(), 5.0);
    EXPECT_DOUBLE_EQ(typeSegment3(o, big).Length(), 5e4);
    EXPECT_DOUBLE_EQ(typeSegment3(x, x).Length(), 0.0);

    // The cases cover nearest points inside both segments, at an end, and on a zero-length
    // segment. Where the lines would meet beyond both, the nearest points are (1, 0, 0) and (3, 1,
    // 0), giving the square root of 4 + 1.
    struct Case {
        const char* name;
        double p[3], q[3], r[3], s[3];
        double distance;
    } cases[] = {
        {"crossing skew", {0, 0, 0}, {2, 0, 0}, {1, -1, 0.25}, {1, 1, 0.25}, 0.25},
        {"crossing in one plane", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, 0.0},
        {"parallel", {0, 0, 0}, {2, 0, 0}, {0.5, 3, 0}, {1.5, 3, 0}, 3.0},
        {"past the first's end", {0, 0, 0}, {1, 0, 0}, {4, -1, 0}, {4, 1, 0}, 3.0},
        {"lines would meet beyond both", {0, 0, 0}, {1, 0, 0}, {3, 1, 0}, {3, 2, 0}, std::sqrt(5.0)},
        {"zero-length other", {0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {1, 2, 0}, 2.0},
        {"scale 1e-4", {0, 0, 0}, {2e-4, 0, 0}, {1e-4, -1e-4, 3e-5}, {1e-4, 1e-4, 3e-5}, 3e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const typeSegment3 first(c.p, c.q), second(c.r, c.s);
        // The absolute part of the tolerance serves the case with distance 0, the relative part
        // grows with the distance. Asking both ways round checks that the order of the segments
        // does not matter.
        EXPECT_NEAR(first.LineDistance(second), c.distance, 1e-12 + 1e-12 * c.distance);
        EXPECT_NEAR(second.LineDistance(first), c.distance, 1e-12 + 1e-12 * c.distance);
    }
}
