// Loop clean-up, smoothing windows and the hand-over of the loops to the
// planar generator, on faces of given points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PointBasedDoubles.h"
#include "ReportCaptureTestBase.h"

using pointbased::LoopRecorder;
using pointbased::PointFace;
using pointbased::Points;

namespace {

// The mesher reports its decisions as text, and many checks here read that text through channel1()
// because the returned lists alone don't show why a point or loop went.
class LoopSmoothing : public ReportCaptureTestBase {
protected:
    using Lists = std::vector<std::vector<double>>;
    using IdLists = std::vector<std::vector<int>>;

    // The three parallel lists of the given loops.
    static void listsOf(const std::vector<Points>& loops, IdLists& ids, Lists& u, Lists& v)
    {
        // Ids run on from loop to loop, starting at 1. With a square first, the second loop starts
        // at id 5, so an id alone tells which input loop and point a result came from. The lists
        // are appended to, so callers pass empty ones.
        int next = 1;
        for (const Points& loop : loops) {
            ids.emplace_back();
            u.emplace_back();
            v.emplace_back();
            for (const auto& p : loop) {
                ids.back().push_back(next++);
                u.back().push_back(p[0]);
                v.back().push_back(p[1]);
            }
        }
    }

    static size_t occurrences(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        // The search resumes one character after the last hit, so overlapping matches would count
        // too. An empty search text is not meant for this helper.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    qorSurfacePointBasedMesher mesher;
};

const Points kSquare{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
// A square of side 4 with points every unit and a spike on its top side.
const Points kSpiked{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4},
                     {3, 4}, {2, 4}, {2, 10}, {1, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}};
// Five points of which four turn back.
const Points kZigzag{{0, 0}, {10, 0}, {0, 1}, {10, 2}, {0, 3}};

// n evenly spaced points starting at (cu + radius, cv). The first point is not repeated at the
// end, as the loops here are closed implicitly. Clockwise only negates the angle, so the start
// point stays the same.
Points circle(int n, double radius, double cu = 0.0, double cv = 0.0, bool clockwise = false)
{
    Points points;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -2.0 : 2.0) * M_PI * i / n;
        points.push_back({cu + radius * std::cos(a), cv + radius * std::sin(a)});
    }
    return points;
}

// A smooth loop crossing itself once in its middle.
Points figureOfEight()
{
    Points points;
    const int n = 40;
    for (int i = 0; i < n; ++i) {
        // The half step keeps the points off the crossing. The curve passes the origin at t = pi/2
        // and 3 pi/2, which for n = 40 would be i = 10 and i = 30 without the offset, giving two
        // coincident points instead of two segments that cross.
        const double t = 2.0 * M_PI * (i + 0.5) / n;
        points.push_back({4.0 * std::cos(t), 4.0 * std::sin(t) * std::cos(t)});
    }
    return points;
}

}  // namespace

TEST_F(LoopSmoothing, WindowSchedulesFollowTheFitLengthAndSpacing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Expected windows for a fit length and a point spacing. They are odd, so a window has a
    // middle point, and they read the same from both ends: a ratio of 30 gives 31 between two
    // passes of 11. Zero, negative or NaN input has no usable ratio and falls back to a single
    // window of 21.
    const struct {
        double fit, spacing;
        std::vector<int> schedule;
    } cases[] = {
        {3.0, 1.0, {5}},
        {10.0, 1.0, {11}},
        {30.0, 1.0, {11, 31, 11}},
        {100.0, 1.0, {5, 21, 101, 21, 5}},
        {0.0, 1.0, {21}},
        {5.0, 0.0, {21}},
        {-4.0, 1.0, {21}},
        {nan, 1.0, {21}},
        {4.0, 2.0, {5}},
        // Scale does not matter, only the ratio.
        {3e-4, 1e-4, {5}},
        {3e4, 1e4, {5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qorSurfacePointBasedMesher::computeSmoothingSchedule(c.fit, c.spacing), c.schedule)
            << c.fit << " / " << c.spacing;

    // A huge ratio ends with odd windows narrowing down to at most 14.
    const std::vector<int> huge = qorSurfacePointBasedMesher::computeSmoothingSchedule(1e300, 1.0);
    // Checked before front() and back() are used, which need a non-empty vector.
    ASSERT_FALSE(huge.empty());
    // An odd number of passes leaves one widest window in the middle, with the narrower ones
    // mirrored around it.
    EXPECT_EQ(huge.size() % 2, 1u);
    // As the windows are odd as well, the outermost one is in fact at most 13.
    EXPECT_LE(huge.front(), 14);
    EXPECT_EQ(huge.front(), huge.back());
    for (int window : huge)
        EXPECT_EQ(window % 2, 1);

    // This is the line for the ratio 100 from the table. It is looked up after later calls, so the
    // captured text must hold the messages of the whole test so far.
    EXPECT_NE(channel1().find("Will smooth 5 times with these number of points: 5 21 101 21 5\n"),
              std::string::npos);
}

TEST_F(LoopSmoothing, SquareCornersStayAndASpikeIsRemoved)
{
    IdLists ids;
    Lists u, v;
    // The square gets ids 1 to 4 and the spiked loop ids 5 to 21.
    listsOf({kSquare, kSpiked}, ids, u, v);
    // On the spiked loop the path turns by exactly 90 degrees at (2, 4), by about 170.5 at the tip
    // (2, 10) and by about 80.5 at (1, 4). Only the tip goes beyond a right angle, so only the tip
    // may go. The last argument is the face id that the messages show.
    mesher.eliminateDiscontinuities(100, -1e-10, ids, u, v, 70);

    ASSERT_EQ(ids.size(), 2u);
    // Turning by exactly 90 degrees is no discontinuity.
    EXPECT_EQ(ids[0], (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(u[0], (std::vector<double>{0, 4, 4, 0}));
    // Only the spike point (id 4 + 12) goes; the others keep their order.
    ASSERT_EQ(ids[1].size(), kSpiked.size() - 1);
    for (size_t k = 0; k < ids[1].size(); ++k) {
        // Index 11 is the spike, so results from 11 on come from one place further in the input: k
        // = 11 holds original point 12 with id 17, while id 16 is gone.
        const size_t original = k < 11 ? k : k + 1;
        EXPECT_EQ(ids[1][k], 5 + static_cast<int>(original));
        EXPECT_EQ(u[1][k], kSpiked[original][0]);
        EXPECT_EQ(v[1][k], kSpiked[original][1]);
    }
    const std::string log = channel1();
    // This line comes from the square, whose first search already finds nothing.
    EXPECT_NE(log.find("Face 70, discontinuities elimination iter 0: no discontinuity\n"), std::string::npos);
    EXPECT_NE(log.find("Face 70, discontinuities elimination iter 0: eliminating 1 discontinuities\n"),
              std::string::npos);
    // The search runs again on the shortened loop.
    EXPECT_NE(log.find("Face 70, discontinuities elimination iter 1: no discontinuity\n"), std::string::npos);
}

TEST_F(LoopSmoothing, ALoopTurningBackAtMostPointsIsSuppressedAndDropped)
{
    IdLists ids;
    Lists u, v;
    // Ids 1 to 4 for the square, 5 to 9 for the zigzag and 10 to 21 for the circle.
    listsOf({kSquare, kZigzag, circle(12, 0.5, 2, 2)}, ids, u, v);
    // The zigzag reverses at three points. At (0, 3) it turns from (-10, 1) to (0, -3), about 95.7
    // degrees, which still counts, while the corner at (0, 0) is an exact right angle and does
    // not. That makes the 4 of 5 in the message.
    mesher.eliminateDiscontinuities(100, -1e-10, ids, u, v, 9);

    // The zigzag is gone; the square and the circle keep their order.
    ASSERT_EQ(ids.size(), 2u);
    // The three lists are parallel by index, so a dropped loop has to leave all of them. Otherwise
    // the circle's ids would be paired with the zigzag's coordinates.
    ASSERT_EQ(u.size(), 2u);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(ids[0].front(), 1);
    // Id 10 is the first point of the circle, so the circle moved up into the place of the zigzag.
    EXPECT_EQ(ids[1].front(), 10);
    EXPECT_EQ(ids[1].size(), 12u);
    EXPECT_NE(channel1().find("too many discontinuity: 4 for 5 points, suppressing loop\n"), std::string::npos);
}

TEST_F(LoopSmoothing, LoopsTooShortToSearchKeepTheirPoints)
{
    IdLists ids;
    Lists u, v;
    // Two points form no polygon with a turn to measure. The failed search is only reported, and
    // the loop is kept rather than dropped.
    listsOf({Points{{0, 0}, {1, 0}}}, ids, u, v);
    mesher.eliminateDiscontinuities(100, -1e-10, ids, u, v, 3);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].size(), 2u);
    EXPECT_NE(channel1().find("identification of discontinuities failed\n"), std::string::npos);
}

TEST_F(LoopSmoothing, SmoothingKeepsARoundLoopRoundAndCapsTheFitLength)
{
    // A circle of radius 5 with every other point pushed out by 0.2.
    Points noisy = circle(40, 5.0);
    // Scaling by 1.04 moves the even points from radius 5 to 5.2 and leaves the odd ones, an
    // alternating error that a moving window should average down.
    for (size_t i = 0; i < noisy.size(); i += 2) {
        noisy[i][0] *= 1.04;
        noisy[i][1] *= 1.04;
    }
    IdLists ids;
    Lists u, v;
    listsOf({noisy}, ids, u, v);
    MedialAxisGenerationParameters p = pointbased::medialRequest();
    // With the cap of 2 and a spacing of 1 the ratio is 2, which gives the single window of 5
    // points that the log must show.
    p.dMaxFitLength = 2.0;
    mesher.smoothLoops(ids, u, v, p, 1.0, 12);

    ASSERT_EQ(ids.size(), 1u);
    ASSERT_EQ(u[0].size(), noisy.size());
    double before = 0.0;
    double after = 0.0;
    for (size_t i = 0; i < noisy.size(); ++i) {
        // Both values are the worst distance from the ideal radius 5, so one bad point is enough
        // to fail. Before smoothing it is 0.2.
        before = std::max(before, std::fabs(std::hypot(noisy[i][0], noisy[i][1]) - 5.0));
        after = std::max(after, std::fabs(std::hypot(u[0][i], v[0][i]) - 5.0));
        EXPECT_TRUE(std::isfinite(u[0][i]) && std::isfinite(v[0][i]));
    }
    // The worst error has to fall below 0.16. Smoothing may not shrink the circle by much either,
    // since a smaller radius counts as an error too.
    EXPECT_LT(after, 0.8 * before);

    const std::string log = channel1();
    // Perimeter about 31.8: the edge-based length 3.18 gives way to 2.
    EXPECT_EQ(occurrences(log, "Max fit length will be 2.000000, minimum between\n  - 2.000000\n"), 3u);
    // One loop gives the message three times, so the smoothing with its schedule runs three times
    // over it.
    EXPECT_EQ(occurrences(log, "Will smooth 1 times with these number of points: 5\n"), 3u);
}

TEST_F(LoopSmoothing, NoMaximumFitLengthMeansNoCapMessage)
{
    IdLists ids;
    Lists u, v;
    listsOf({circle(16, 2.0)}, ids, u, v);
    // The request leaves dMaxFitLength at zero, which means no limit and not a limit of zero
    // length.
    mesher.smoothLoops(ids, u, v, pointbased::medialRequest(), 0.5, 12);
    ASSERT_EQ(ids.size(), 1u);
    const std::string log = channel1();
    EXPECT_EQ(log.find("Max fit length"), std::string::npos);
    // Still three rounds: leaving out the cap changes the length used, not the number of rounds.
    EXPECT_EQ(occurrences(log, "Will smooth "), 3u);
}

TEST_F(LoopSmoothing, AllLoopsCollapsedIsAFailureWithItsMessage)
{
    // Both loops turn back at 4 of 5 points, so the clean-up drops each of them and nothing is
    // left to mesh.
    PointFace face({kZigzag, kZigzag});
    LoopRecorder generator;
    MedialAxisGenerationParameters p = pointbased::medialRequest();
    // Set here explicitly; the requests of the hand-over tests below leave it false.
    p.bSmoothLoops = true;
    EXPECT_EQ(mesher.setSmoothedBoundaryLoops(&face, &generator, p), 1);
    // The failure has to come before the hand-over, so the generator gets neither a loop nor a
    // loop count.
    EXPECT_TRUE(generator.received.empty());
    EXPECT_EQ(generator.count("setNumInnerLoops"), 0);
    EXPECT_NE(channel1().find("Face 70: all loops were collapsed\n"), std::string::npos);
}

TEST_F(LoopSmoothing, SmoothedLoopsReachTheGeneratorCounterClockwise)
{
    // A clockwise outer circle and a hole.
    PointFace face({circle(24, 4.0, 0, 0, true), circle(12, 1.0)}, 0.5);
    LoopRecorder generator;
    EXPECT_EQ(mesher.setSmoothedBoundaryLoops(&face, &generator, pointbased::medialRequest()), 0);
    EXPECT_EQ(generator.shapeKind, 3);
    EXPECT_EQ(generator.shapeSize, 0.5);
    EXPECT_EQ(generator.innerLoops, 1);
    ASSERT_EQ(generator.received.size(), 2u);
    EXPECT_TRUE(generator.received[0].outer);
    EXPECT_FALSE(generator.received[1].outer);
    for (const auto& loop : generator.received) {
        // The hole is turned counter-clockwise as well, not opposite to the outer loop. Which loop
        // is the outer one is told by the call that delivers it, not by its direction.
        EXPECT_GT(pointbased::doubledArea(loop.u, loop.v), 0.0);
        // There is one size per point, each equal to the element size of the face.
        EXPECT_EQ(loop.sizes, std::vector<double>(loop.u.size(), 0.5));
    }
    // The loops' point clusters were read.
    EXPECT_EQ(face.loops[0].modes, std::vector<int>{2});
}

TEST_F(LoopSmoothing, SmoothedHandOverFailures)
{
    // A null message means that only the code is checked. A loop without points gives 28, and a
    // loop that crosses itself gives 1.
    const struct {
        const char* name;
        std::vector<Points> loops;
        int code;
        const char* message;
    } cases[] = {
        {"empty loop", {kSquare, Points{}}, 28, nullptr},
        {"figure of eight", {figureOfEight()}, 1, "Intersection found in a loop\n"},
    };
    for (const auto& c : cases) {
        PointFace face(c.loops);
        LoopRecorder generator;
        EXPECT_EQ(mesher.setSmoothedBoundaryLoops(&face, &generator, pointbased::medialRequest()), c.code)
            << c.name;
        if (c.message != nullptr) {
            EXPECT_NE(channel1().find(c.message), std::string::npos) << c.name;
        }
    }
    // The generator's refusal of a loop is the result.
    PointFace face({kSquare});
    LoopRecorder generator;
    // The recorder refuses the outer loop with 54, and the mesher has to pass this code on
    // unchanged.
    generator.outerAnswer = 54;
    EXPECT_EQ(mesher.setSmoothedBoundaryLoops(&face, &generator, pointbased::medialRequest()), 54);
    // Nothing to do without a face or a generator.
    EXPECT_EQ(mesher.setSmoothedBoundaryLoops(nullptr, &generator, pointbased::medialRequest()), 0);
    // A missing face or generator counts as nothing to do, so the result is 0 and not an error
    // code.
    EXPECT_EQ(mesher.setSmoothedBoundaryLoops(&face, nullptr, pointbased::medialRequest()), 0);
}

TEST_F(LoopSmoothing, PlainLoopsKeepTheirPointsAndAreTurnedCounterClockwise)
{
    // The same corners as kSquare in the other direction, so the turning must show in the order of
    // the coordinates.
    const Points clockwise{{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    PointFace face({clockwise}, 2.0);
    LoopRecorder generator;
    EXPECT_EQ(mesher.setBoundaryLoops(&face, &generator), 0);
    // One loop: no inner loop is announced.
    EXPECT_EQ(generator.innerLoops, 0);
    EXPECT_EQ(generator.shapeSize, 2.0);
    ASSERT_EQ(generator.received.size(), 1u);
    const auto& outer = generator.received[0];
    EXPECT_TRUE(outer.outer);
    // Reversed behind the first point.
    EXPECT_EQ(outer.u, (std::vector<double>{0, 4, 4, 0}));
    // The points arrive as (0, 0), (4, 0), (4, 4), (0, 4): the first stays in front and the three
    // behind it are reversed.
    EXPECT_EQ(outer.v, (std::vector<double>{0, 0, 4, 4}));
    EXPECT_EQ(outer.sizes, std::vector<double>(4, 2.0));

    const struct {
        const char* name;
        std::vector<Points> loops;
        int code;
    } failures[] = {
        {"loop without points", {kSquare, Points{}}, 28},
        {"coincident points", {Points{{0, 0}, {4, 0}, {4, 0}, {0, 4}}}, 1},
    };
    // The codes match those of the smoothed hand-over: 28 for a loop without points, 1 for a loop
    // whose geometry is unusable, here because (4, 0) appears twice in a row.
    for (const auto& c : failures) {
        PointFace bad(c.loops);
        LoopRecorder recorder;
        EXPECT_EQ(mesher.setBoundaryLoops(&bad, &recorder), c.code) << c.name;
    }
}
