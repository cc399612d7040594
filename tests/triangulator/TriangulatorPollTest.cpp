// The triangulator's poll: a caller that must be able to stop a long
// triangulation is asked every so many steps; a yes stops it with 27 and
// leaves the output record as it was.  The library's call of the
// triangulator polls the run's abort request and throws the abort once the
// triangulator has stopped.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TriangulatorFixture.h"
#include "mutTriangulate.h"
#include "qorDebugWrappers.h"
#include "qor_error.h"

using trifix::Graph;
using trifix::Result;

namespace {

// Refinement to some ten thousand triangles.
constexpr const char* kFineSwitches = "q20a0.02pzB";

Graph pollSquare()
{
    Graph g;
    g.addLoop({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 5.0);
    return g;
}

// Answers yes at its stopAt-th call (never when 0); counts its calls.
struct CountingPoll {
    int calls = 0;
    int stopAt = 0;

    static int answer(void* data)
    {
        CountingPoll& poll = *static_cast<CountingPoll*>(data);
        ++poll.calls;
        return poll.stopAt != 0 && poll.calls >= poll.stopAt ? 1 : 0;
    }
};

bool untouched(const TriangulatorRecord& r)
{
    return r.pointList == nullptr && r.triangleList == nullptr && r.segmentList == nullptr &&
           r.numberOfPoints == 0 && r.numberOfTriangles == 0 && r.numberOfSegments == 0;
}

TEST(TriangulatorPoll, ANoPollRunsAsWithoutAPollAndIsAskedAlong)
{
    const Graph g = pollSquare();
    Result plain;
    ASSERT_EQ(plain.run(kFineSwitches, g), 0);
    ASSERT_GT(plain.out.numberOfTriangles, 5000);

    CountingPoll poll;
    Result polled;
    ASSERT_EQ(polled.run(kFineSwitches, g, &CountingPoll::answer, &poll), 0);
    EXPECT_EQ(polled.out.numberOfTriangles, plain.out.numberOfTriangles);
    EXPECT_EQ(polled.out.numberOfPoints, plain.out.numberOfPoints);
    // One call every 64 steps at most: each added point is a step.
    const int64_t added = plain.out.numberOfPoints - static_cast<int64_t>(g.points.size());
    EXPECT_GE(poll.calls, added / 64);
}

TEST(TriangulatorPoll, AYesStopsWithTwentySevenAndLeavesTheOutputUntouched)
{
    const Graph g = pollSquare();
    CountingPoll full;
    Result whole;
    ASSERT_EQ(whole.run(kFineSwitches, g, &CountingPoll::answer, &full), 0);
    ASSERT_GT(full.calls, 4);
    for (int stopAt : {1, 2, full.calls / 2, full.calls}) {
        SCOPED_TRACE(stopAt);
        CountingPoll poll;
        poll.stopAt = stopAt;
        Result r;
        EXPECT_EQ(r.run(kFineSwitches, g, &CountingPoll::answer, &poll), TRI_ERROR_ABORTED);
        EXPECT_EQ(poll.calls, stopAt);
        EXPECT_TRUE(untouched(r.out));
    }
}

// The library's call: a held abort request stops the triangulation and
// leaves as the abort error; without one it triangulates.
TEST(TriangulatorPoll, TheLibrarysCallThrowsTheHeldAbort)
{
    const Graph g = pollSquare();
    std::vector<double> points;
    for (const trifix::Pt& p : g.points) {
        points.push_back(p.x);
        points.push_back(p.y);
    }
    std::vector<int64_t> segments;
    for (const auto& [a, b] : g.segments) {
        segments.push_back(a);
        segments.push_back(b);
    }
    TriangulatorRecord in{};
    in.pointList = points.data();
    in.numberOfPoints = static_cast<int64_t>(g.points.size());
    in.segmentList = segments.data();
    in.numberOfSegments = static_cast<int64_t>(g.segments.size());

    qorDebugRequestAbort();
    TriangulatorRecord out{};
    try {
        mutTriangulate(kFineSwitches, &in, &out, nullptr);
        ADD_FAILURE() << "no abort";
    } catch (const TYX::CaeQor::Error& e) {
        EXPECT_EQ(e.queryCode(), 27);
    }
    EXPECT_TRUE(untouched(out));
    qorDebugClearAbortRequest();

    EXPECT_EQ(mutTriangulate(kFineSwitches, &in, &out, nullptr), 0);
    EXPECT_GT(out.numberOfTriangles, 5000);
    tri_free_record(&out);
}

}  // namespace
