// Contour splits of a closed planar contour: the split by visibility (its
// entry, one level on a context, the nearby-end test), the corner-based
// split and the near-convexity test that ends the recursion.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "ContourVisibilitySplit.h"
#include "Mesh2DContext.h"
#include "MeshGeometryTestBase.h"
#include "SM_alloc.h"
#include "mutContourConvexity.h"
#include "mutVisibilitySplitContour.h"
#include "qor_error.h"

namespace {

constexpr int kFaceId = 42;
constexpr int kStall = 132;

// A closed counter-clockwise contour with node ids.
struct Contour {
    std::vector<int> ids;
    std::vector<double> x, y;
    int n() const { return static_cast<int>(x.size()); }
    void add(double px, double py)
    {
        x.push_back(px);
        y.push_back(py);
        ids.push_back(static_cast<int>(x.size()));
    }
    // The id of the vertex at (px, py), 0 when there is none.
    int idAt(double px, double py) const
    {
        for (int k = 0; k < n(); ++k)
            if (std::fabs(x[k] - px) < 1e-9 && std::fabs(y[k] - py) < 1e-9)
                return ids[k];
        return 0;
    }
    void scale(double factor)
    {
        for (double& value : x)
            value *= factor;
        for (double& value : y)
            value *= factor;
    }
};

// The polygon through the corners with every side cut into pieces no longer
// than spacing; ids 1..n from the first corner.
Contour polygon(const std::vector<std::pair<double, double>>& corners, double spacing)
{
    Contour c;
    const std::size_t m = corners.size();
    for (std::size_t k = 0; k < m; ++k) {
        const auto [ax, ay] = corners[k];
        const auto [bx, by] = corners[(k + 1) % m];
        const double length = std::hypot(bx - ax, by - ay);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / spacing - 1e-9)));
        for (int i = 0; i < pieces; ++i) {
            const double t = static_cast<double>(i) / pieces;
            c.add(ax + t * (bx - ax), ay + t * (by - ay));
        }
    }
    return c;
}

// 2 x 2 less its 1 x 1 upper right quarter; the reflex corner is (1, 1).
Contour lPlate(double spacing) { return polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, spacing); }

// A strip [0, 2K + 1] x [0, 1] with K teeth [2i + 1, 2i + 2] x [1, 3] on
// top, a vertex at every integer of the bottom side.  Numbered from (0, 0).
Contour comb(int teeth)
{
    Contour c;
    const int width = 2 * teeth + 1;
    for (int i = 0; i <= width; ++i)
        c.add(i, 0);
    c.add(width, 1);
    for (int i = teeth - 1; i >= 0; --i) {
        c.add(2 * i + 2, 1);
        c.add(2 * i + 2, 3);
        c.add(2 * i + 1, 3);
        c.add(2 * i + 1, 1);
    }
    c.add(0, 1);
    return c;
}

Contour circle(int n, double radius)
{
    Contour c;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * k / n;
        c.add(radius * std::cos(a), radius * std::sin(a));
    }
    return c;
}

// A contour of at least 16 vertices: a bottom side of straight points from
// (0, 0) to (10, 0), the right side up to (10, 5), then a top side sagging
// into the region: k unit chords with a reflex corner of 180 + bend degrees
// at each of the k vertices between them (0-based 14 .. 13 + k with 12
// bottom pieces), and a last chord to the left side.  The vertices are then
// renumbered to start at `rotate`.
Contour sagging(int k, double bend, int bottomPieces, int rotate)
{
    Contour shape;
    const double width = 10.0;
    for (int i = 0; i <= bottomPieces; ++i)
        shape.add(width * i / bottomPieces, 0.0);
    shape.add(width, 5.0);
    double hx = width;
    double hy = 5.0;
    double heading = 180.0 + bend * k / 2.0;
    for (int i = 0; i < k; ++i) {
        hx += std::cos(heading * M_PI / 180.0);
        hy += std::sin(heading * M_PI / 180.0);
        shape.add(hx, hy);
        heading -= bend;
    }
    shape.add(0.0, hy + hx * std::tan(bend * k / 2.0 * M_PI / 180.0));
    Contour rotated;
    const int n = shape.n();
    for (int i = 0; i < n; ++i) {
        const int from = (i + rotate) % n;
        rotated.add(shape.x[from], shape.y[from]);
    }
    return rotated;
}

struct SplitResult {
    int result = -1;
    int count = -1;
    std::vector<int> pairs;
};

SplitResult splitContour(const Contour& c, double size, int kind = 4, int cornerFallback = 0)
{
    SplitResult r;
    r.pairs.assign(4 * static_cast<std::size_t>(c.n()) + 16, -7);
    r.result = mutVisibilitySplitContour(c.n(), c.ids.data(), c.x.data(), c.y.data(), 30.0, 150.0, 5.0, kind,
                                         kFaceId, size, 0, cornerFallback, &r.count, r.pairs.data());
    return r;
}

// A contour split can never give more lines than n - 3, and every end is a
// vertex of the contour (no notch is closed on these contours).
void expectSoundPairs(const Contour& c, const SplitResult& r)
{
    ASSERT_GE(r.count, 0);
    ASSERT_LE(r.count, std::max(c.n() - 3, 0));
    const std::set<int> ids(c.ids.begin(), c.ids.end());
    for (int k = 0; k < 2 * r.count; ++k)
        EXPECT_TRUE(ids.count(r.pairs[k]) == 1) << "pair entry " << k << " = " << r.pairs[k];
    EXPECT_EQ(r.pairs[2 * r.count], -7);
}

class ContourSplit : public ReferenceHostTestBase {
protected:
    void TearDown() override
    {
        SM_test_fail_allocation_after(0);
        ReferenceHostTestBase::TearDown();
    }
};

// ---- the entry

TEST_F(ContourSplit, ElementKindOtherThanQuadrilateralsTouchesNothing)
{
    const Contour c = lPlate(0.5);
    for (const int kind : {0, 3, 5, -4}) {
        int count = 77;
        std::vector<int> pairs(8, -3);
        EXPECT_EQ(mutVisibilitySplitContour(c.n(), c.ids.data(), c.x.data(), c.y.data(), 30.0, 150.0, 5.0, kind,
                                            kFaceId, 0.5, 0, 0, &count, pairs.data()),
                  1)
            << "kind " << kind;
        EXPECT_EQ(count, 77);
        EXPECT_EQ(pairs, std::vector<int>(8, -3));
    }
}

// Six vertices or fewer are never split; a convex contour offers no start.
TEST_F(ContourSplit, SmallOrConvexContoursGiveNoPairs)
{
    const struct {
        const char* name;
        Contour contour;
    } cases[] = {
        {"L-plate corners only", lPlate(10.0)},
        {"six-point notch", polygon({{0, 0}, {3, 0}, {3, 2}, {1.5, 1}, {0, 2}}, 10.0)},
        {"triangle", polygon({{0, 0}, {1, 0}, {0, 1}}, 10.0)},
        {"square at 0.25", polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0.25)},
        {"circle of 60", circle(60, 3.0)},
    };
    for (const auto& test : cases) {
        const SplitResult r = splitContour(test.contour, 0.5);
        EXPECT_EQ(r.result, 0) << test.name;
        EXPECT_EQ(r.count, 0) << test.name;
        expectSoundPairs(test.contour, r);
    }
    EXPECT_EQ(splitContour(lPlate(10.0), 0.5).count, 0);
    ASSERT_EQ(lPlate(10.0).n(), 6);
}

// The L-plate at 0.5 (16 nodes): one line from the reflex node (1, 1) to
// the node (0, 1), the later of the two lines of equal cost; its pieces have
// 7 and 11 vertices and stay whole.
TEST_F(ContourSplit, LPlateGivesOnePairFromItsReflexNode)
{
    const Contour c = lPlate(0.5);
    ASSERT_EQ(c.n(), 16);
    const SplitResult r = splitContour(c, 0.5);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.pairs[0], c.idAt(1, 1));
    EXPECT_EQ(r.pairs[1], c.idAt(0, 1));
    expectSoundPairs(c, r);
}

// The same contour far from the origin's scale, and with ids that do not
// start at 1, gives the same line.
TEST_F(ContourSplit, LPlateAtAnyScaleGivesTheSameLine)
{
    for (const double factor : {1e-4, 1.0, 1e4}) {
        Contour c = lPlate(0.5);
        c.scale(factor);
        for (int& id : c.ids)
            id += 1000;
        const SplitResult r = splitContour(c, 0.5 * factor);
        EXPECT_EQ(r.result, 0) << factor;
        ASSERT_EQ(r.count, 1) << factor;
        EXPECT_EQ(r.pairs[0], c.idAt(factor, factor)) << factor;
        EXPECT_EQ(r.pairs[1], c.idAt(0, factor)) << factor;
    }
}

// From the reflex corner R = (1, 1) of a tall L the only line that leaves
// no corner below 70 degrees runs straight down to T on the bottom side;
// the nearest visible vertex other than R's neighbours is (0, 4) at
// sqrt(10).  The cost of the line has no distance limit of its own, yet T
// at 14 is taken and T at 16 (beyond 5 sqrt(10) = 15.8) never is.
TEST_F(ContourSplit, TargetsAtFiveTimesTheNearestDistanceAreNeverTaken)
{
    for (const double bottom : {-13.0, -15.0}) {
        Contour c;
        c.add(0, bottom);
        c.add(1, bottom);  // T
        c.add(10, bottom);
        c.add(10, 1);
        c.add(1, 1);  // R
        c.add(1, 10);
        c.add(0, 10);
        c.add(0, 4);
        const SplitResult r = splitContour(c, 1.0);
        EXPECT_EQ(r.result, 0) << bottom;
        if (bottom == -13.0) {
            ASSERT_EQ(r.count, 1);
            EXPECT_EQ(r.pairs[0], 5);
            EXPECT_EQ(r.pairs[1], 2);
        } else {
            EXPECT_EQ(r.count, 0);
        }
    }
}

// A U of 12 nodes: the line from its first reflex corner leaves a piece of
// 8 vertices that still has a reflex corner, but pieces under 13 vertices
// are close enough to convex.  The same U at half the spacing splits twice.
TEST_F(ContourSplit, PiecesUnderThirteenVerticesStayWhole)
{
    const std::vector<std::pair<double, double>> u = {{0, 0}, {3, 0}, {3, 2}, {2, 2},
                                                      {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const Contour coarse = polygon(u, 1.0);
    ASSERT_EQ(coarse.n(), 12);
    const SplitResult r = splitContour(coarse, 1.0);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.pairs[0], coarse.idAt(2, 1));
    expectSoundPairs(coarse, r);

    const Contour fine = polygon(u, 0.5);
    const SplitResult f = splitContour(fine, 0.5);
    EXPECT_EQ(f.result, 0);
    ASSERT_EQ(f.count, 2);
    const std::set<int> starts = {f.pairs[0], f.pairs[2]};
    EXPECT_EQ(starts, (std::set<int>{fine.idAt(2, 1), fine.idAt(1, 1)}));
    expectSoundPairs(fine, f);
}

// Every tooth of a comb costs two nested levels (the last tooth's piece has
// fewer than 13 vertices and stays whole).  140 teeth nest 278 levels and
// split completely; 160 teeth go beyond 300 levels: 132, each of the 300
// enclosing levels reports it, and the lines found so far stay.
TEST_F(ContourSplit, NestingBeyondThreeHundredLevelsAnswers132)
{
    const Contour within = comb(140);
    const SplitResult ok = splitContour(within, 1.0);
    EXPECT_EQ(ok.result, 0);
    EXPECT_EQ(ok.count, 278);
    expectSoundPairs(within, ok);
    EXPECT_TRUE(host.errorHandler.warnings.empty());

    const Contour beyond = comb(160);
    const SplitResult r = splitContour(beyond, 1.0);
    EXPECT_EQ(r.result, kStall);
    EXPECT_EQ(r.count, 300);
    expectSoundPairs(beyond, r);
    ASSERT_EQ(host.errorHandler.warnings.size(), 300u);
    for (const auto& w : host.errorHandler.warnings) {
        EXPECT_EQ(w.code, kStall);
        EXPECT_EQ(w.entityId, kFaceId);
        EXPECT_EQ(w.entityKind, 1);
    }
}

// An allocation that fails anywhere in the split either leaves the whole
// answer (it was absorbed where a step may absorb it) or fails the split
// with 28: never success over a partial list of lines.
TEST_F(ContourSplit, ExhaustedMemoryNeverAnswersSuccessOverPartialPairs)
{
    const std::vector<std::pair<double, double>> u = {{0, 0}, {3, 0}, {3, 2}, {2, 2},
                                                      {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const Contour c = polygon(u, 0.5);
    const SplitResult whole = splitContour(c, 0.5);
    ASSERT_EQ(whole.result, 0);
    ASSERT_EQ(whole.count, 2);
    int failures = 0;
    for (long k = 1; k <= 400; ++k) {
        SM_test_fail_allocation_after(k);
        const SplitResult r = splitContour(c, 0.5);
        SM_test_fail_allocation_after(0);
        if (r.result == 0) {
            EXPECT_EQ(r.count, whole.count) << "allocation " << k;
        } else {
            ++failures;
            EXPECT_TRUE(r.result == 28 || r.result == 1) << "allocation " << k << ": " << r.result;
            EXPECT_LE(r.count, whole.count);
        }
    }
    EXPECT_GT(failures, 0);
}

// Hosts that lie: repeated ids, a coordinate that is not a number, a slit,
// a clockwise contour.  The split ends and its lines stay within bounds.
TEST_F(ContourSplit, LyingContoursEndWithinBounds)
{
    Contour repeated = lPlate(0.5);
    for (int& id : repeated.ids)
        id = 7;
    const SplitResult r1 = splitContour(repeated, 0.5);
    EXPECT_EQ(r1.result, 0);
    EXPECT_EQ(r1.count, 1);
    expectSoundPairs(repeated, r1);

    Contour nan = lPlate(0.5);
    nan.x[4] = std::numeric_limits<double>::quiet_NaN();
    const SplitResult r2 = splitContour(nan, 0.5);
    expectSoundPairs(nan, r2);

    // A slit from the right side to the middle of the square and back.
    Contour slit;
    for (const auto& [px, py] : std::vector<std::pair<double, double>>{
             {0, 0}, {1, 0}, {2, 0}, {2, 0.5}, {2, 1}, {1.5, 1}, {1, 1}, {1.5, 1}, {2, 1}, {2, 1.5}, {2, 2},
             {1, 2}, {0, 2}, {0, 1}})
        slit.add(px, py);
    const SplitResult r3 = splitContour(slit, 0.5);
    expectSoundPairs(slit, r3);

    Contour clockwise = circle(24, 2.0);
    std::reverse(clockwise.x.begin(), clockwise.x.end());
    std::reverse(clockwise.y.begin(), clockwise.y.end());
    const SplitResult r4 = splitContour(clockwise, 0.5);
    expectSoundPairs(clockwise, r4);

    // A point repeated after a corner is closed, not split: no line.
    Contour twice;
    for (const auto& [px, py] : std::vector<std::pair<double, double>>{
             {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}})
        twice.add(px, py);
    const SplitResult r5 = splitContour(twice, 1.0);
    EXPECT_EQ(r5.result, 0);
    EXPECT_EQ(r5.count, 0);

    int count = -1;
    EXPECT_EQ(mutVisibilitySplitContour(0, nullptr, nullptr, nullptr, 30.0, 150.0, 5.0, 4, kFaceId, 0.5, 0, 0, &count,
                                        nullptr),
              0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(mutVisibilitySplitContour(5, nullptr, nullptr, nullptr, 30.0, 150.0, 5.0, 4, kFaceId, 0.5, 0, 0, &count,
                                        nullptr),
              1);
}

// A convex contour of 200000 vertices is looked at once: no start, no pair.
TEST_F(ContourSplit, HugeConvexContourIsLinear)
{
    const Contour c = circle(200000, 100.0);
    const auto begin = std::chrono::steady_clock::now();
    const SplitResult r = splitContour(c, 0.01);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.count, 0);
    EXPECT_LT(seconds, 5.0);
}

// ---- one level on a context

// The entry's context, built by hand, with 1-based copies of a contour.
class ContourLevel : public ContourSplit {
protected:
    void SetUp() override
    {
        ContourSplit::SetUp();
        initMesh2DContext(&ctx);
        resetMesh2DContext(&ctx);
        ctx.faceId = kFaceId;
        ctx.elementShape = 4;
        ctx.requestedShape = 4;
        ctx.elementSize = 0.5;
        ctx.setupFace(0, 10.0, 2.0, 5.0, 1);
        ctx.allowTriangles = 0;
    }
    void TearDown() override
    {
        ctx.clearMesh();
        freeMesh2DContext(&ctx);
        ContourSplit::TearDown();
    }
    void load(const Contour& c)
    {
        n = c.n();
        const std::size_t slots = static_cast<std::size_t>(n) + 1;
        x.assign(slots, 0.0);
        y.assign(slots, 0.0);
        values.assign(slots, 100000.0);
        lengths.assign(slots, 0.0);
        cosines.assign(slots, 0.0);
        sines.assign(slots, 0.0);
        ids.assign(slots, 0);
        for (int k = 1; k <= n; ++k) {
            x[k] = c.x[k - 1];
            y[k] = c.y[k - 1];
            ids[k] = c.ids[k - 1];
        }
        int status = 0;
        ctx.computeLoopAngles(&n, x.data() + 1, y.data() + 1, values.data() + 1, lengths.data() + 1,
                              cosines.data() + 1, sines.data() + 1, ids.data() + 1, &status);
    }
    int runLevel(int* pairCount, int* pairs, int* error)
    {
        return ctx.mutSplitContourBasedOnVisibility(&n, x.data(), y.data(), values.data(), lengths.data(),
                                                    cosines.data(), sines.data(), ids.data(), 0, pairCount, pairs,
                                                    error);
    }

    Mesh2DContext ctx;
    int n = 0;
    std::vector<double> x, y, values, lengths, cosines, sines;
    std::vector<int> ids;
};

// The depth limit is 300: a level entered at depth 300 still splits, one
// entered beyond it answers 132 at once, records nothing and reports
// nothing; the depth is back where it was either way.
TEST_F(ContourLevel, DepthLimitIsThreeHundredLevels)
{
    ASSERT_EQ(ctx.recursionLimit, 300);
    const Contour c = lPlate(0.5);
    for (const int depth : {298, 299, 300}) {
        load(c);
        ctx.recursionDepth = depth;
        int count = 0;
        std::vector<int> pairs(64, -7);
        int error = -1;
        runLevel(&count, pairs.data(), &error);
        EXPECT_EQ(ctx.recursionDepth, depth);
        if (depth < 300) {
            EXPECT_EQ(error, 0) << depth;
            EXPECT_EQ(count, 1) << depth;
        } else {
            EXPECT_EQ(error, kStall);
            EXPECT_EQ(count, 0);
            EXPECT_EQ(pairs[0], -7);
        }
    }
    EXPECT_TRUE(host.errorHandler.warnings.empty());
}

// A point repeated right after a corner looks like a slightly reflex point
// between two sharp corners: the level closes it with one new node and two
// quadrilaterals instead of a split line.  The new node takes the id after
// the largest input id, the contour loses two points, no line is recorded.
TEST_F(ContourLevel, RepeatedPointAfterACornerIsClosedWithQuadrilaterals)
{
    Contour c;
    for (const auto& [px, py] : std::vector<std::pair<double, double>>{
             {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}})
        c.add(px, py);
    for (int& id : c.ids)
        id += 100;
    load(c);
    ctx.loadBoundaryNodes(c.n(), c.ids.data(), c.x.data(), c.y.data(), values.data() + 1);
    ctx.baseNodeId = 113;
    ctx.lastNodeId = 113;
    int count = 0;
    std::vector<int> pairs(64, -7);
    int error = -1;
    runLevel(&count, pairs.data(), &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(n, 11);
    ASSERT_EQ(ctx.elements.size(), 2u);
    for (const Mesh2DElement& e : ctx.elements) {
        EXPECT_EQ(e.nodeCount, 4);
        EXPECT_EQ(e.nodes[0], 114);
    }
    EXPECT_EQ(ctx.lastNodeId, 114);
    EXPECT_EQ(std::count(ids.begin() + 1, ids.begin() + 1 + n, 114), 1);
}

// An empty contour returns at once without touching the error output.
TEST_F(ContourLevel, EmptyContourReturnsAtOnce)
{
    n = 0;
    int count = 0;
    int error = -5;
    EXPECT_EQ(runLevel(&count, nullptr, &error), 0);
    EXPECT_EQ(error, -5);
    EXPECT_EQ(ctx.recursionDepth, 0);
}

// A neighbour of vertex k that ends a recorded line counts when it lies
// strictly between 2^-23 and 0.75 h from k.
TEST_F(ContourLevel, NearbySplitEnd)
{
    ctx.elementSize = 1.0;
    // k = 1 at (1, 0); its neighbours (0, 0) id 10 and (1.5 or farther, 0) id 12.
    const struct {
        double before;
        double after;
        std::vector<int> pairs;
        bool expected;
    } cases[] = {
        {0.5, 0.8, {10, 99}, true},    // the vertex before at 0.5
        {0.8, 0.5, {99, 12}, true},    // the vertex after at 0.5
        {0.8, 0.8, {10, 12}, false},   // both at 0.8, beyond 0.75
        {0.75, 0.8, {10, 99}, false},  // exactly 0.75
        {0.0, 0.8, {10, 99}, false},   // coincident
        {0.5, 0.5, {11, 99}, false},   // only k itself is an end
        {0.5, 0.5, {}, false},         // no line yet
    };
    for (const auto& test : cases) {
        const int ids3[3] = {10, 11, 12};
        const double xs[3] = {1.0 - test.before, 1.0, 1.0 + test.after};
        const double ys[3] = {0.0, 0.0, 0.0};
        const int count = static_cast<int>(test.pairs.size() / 2);
        EXPECT_EQ(ctx.hasNearbySplitEnd(3, ids3, 1, xs, ys, count, test.pairs.data()), test.expected)
            << test.before << " " << test.after;
    }
}

// A start whose neighbour ends a line closer than 0.75 h gets no line of its
// own, and no other start is left.
TEST_F(ContourLevel, StartNextToARecentLineEndGetsNoLine)
{
    ctx.elementSize = 1.0;
    const Contour c = lPlate(0.5);
    load(c);
    // The vertex before the reflex node (1.5, 1) already ends a line.
    std::vector<int> pairs(64, -7);
    pairs[0] = c.idAt(1.5, 1);
    pairs[1] = c.idAt(1.5, 0);
    int count = 1;
    int error = -1;
    runLevel(&count, pairs.data(), &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(pairs[2], -7);
}

// ---- the corner split

class CornerSplit : public ContourLevel {
protected:
    // Incoming edge lengths of a 0-based contour.
    static std::vector<double> incoming(const Contour& c)
    {
        std::vector<double> l(static_cast<std::size_t>(c.n()));
        for (int k = 0; k < c.n(); ++k) {
            const int p = k == 0 ? c.n() - 1 : k - 1;
            l[k] = std::hypot(c.x[k] - c.x[p], c.y[k] - c.y[p]);
        }
        return l;
    }
    int split(const Contour& c, int* count, int* pairs)
    {
        const std::vector<double> vals(static_cast<std::size_t>(c.n()), 100000.0);
        const std::vector<double> l = incoming(c);
        return mutSplitContourAtCorners(&ctx, c.n(), c.ids.data(), c.x.data(), c.y.data(), vals.data(), l.data(),
                                        count, pairs);
    }
};

// Right angles and straight points do not qualify: nothing is appended.
TEST_F(CornerSplit, AllRightAngleContourAppendsNothing)
{
    for (const double spacing : {10.0, 0.5, 0.25}) {
        const Contour c = polygon({{0, 0}, {3, 0}, {3, 2}, {0, 2}}, spacing);
        int count = 1;
        std::vector<int> pairs(64, -7);
        pairs[0] = 5;
        pairs[1] = 6;
        EXPECT_EQ(split(c, &count, pairs.data()), 0);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(pairs[2], -7);
    }
}

// Two reflex corners, the 243-degree one first in vertex order: the line
// starts at the widest (270 degrees) and ends at its target, in that order,
// behind the lines already there.
TEST_F(CornerSplit, PairJoinsTheWidestCornerToItsTarget)
{
    Contour c = polygon({{1, 1}, {0, 3}, {0, 0}, {4, 0}, {4, 3}, {3, 3}, {3, 1}}, 0.5);
    ctx.elementSize = 1.0;
    int count = 1;
    std::vector<int> pairs(64, -7);
    pairs[0] = 5;
    pairs[1] = 6;
    EXPECT_EQ(split(c, &count, pairs.data()), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(pairs[2], c.idAt(3, 1));
    EXPECT_TRUE(pairs[3] == c.idAt(3, 0) || pairs[3] == c.idAt(4, 1)) << pairs[3];
    EXPECT_EQ(pairs[4], -7);
    EXPECT_EQ(ctx.recursionDepth, 0);
}

// The notch of a dart sees only its two neighbours and the tip: failure,
// nothing appended.
TEST_F(CornerSplit, StartSeeingFewerThanFourVerticesFails)
{
    Contour c;
    c.add(0, 0);
    c.add(4, 2);
    c.add(0, 4);
    c.add(1, 2);
    int count = 0;
    std::vector<int> pairs(16, -7);
    EXPECT_EQ(split(c, &count, pairs.data()), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pairs[0], -7);
}

// One reflex corner of 214 degrees is too weak a start for the visibility
// split, yet the contour is far from convex: only with the fallback switched
// on is it split at that corner.
TEST_F(ContourSplit, CornerFallbackRunsOnlyWhenSwitchedOn)
{
    const Contour c = sagging(1, 34.0, 12, 0);
    ASSERT_EQ(c.n(), 16);
    ASSERT_FALSE(mutIsContourNearlyConvex2D(c.n(), c.x.data(), c.y.data(), 30.0, 0.0));
    const SplitResult off = splitContour(c, 1.0, 4, 0);
    EXPECT_EQ(off.result, 0);
    EXPECT_EQ(off.count, 0);
    const SplitResult on = splitContour(c, 1.0, 4, 1);
    EXPECT_EQ(on.result, 0);
    ASSERT_EQ(on.count, 1);
    EXPECT_EQ(on.pairs[0], c.ids[14]);
    expectSoundPairs(c, on);
}

// ---- near-convexity

TEST(ContourConvexity, FewerThanThirteenVerticesAreConvexEnough)
{
    // A star of 12 points with deep reflex corners.
    std::vector<double> x, y;
    for (int k = 0; k < 12; ++k) {
        const double r = k % 2 == 0 ? 3.0 : 0.5;
        x.push_back(r * std::cos(2 * M_PI * k / 12));
        y.push_back(r * std::sin(2 * M_PI * k / 12));
    }
    EXPECT_TRUE(mutIsContourNearlyConvex2D(12, x.data(), y.data(), 30.0, 0.0));
    EXPECT_TRUE(mutIsContourNearlyConvex2D(12, x.data(), y.data(), 0.0, 1e-9));
    // Thirteen points of the same kind are not.
    x.clear();
    y.clear();
    for (int k = 0; k < 14; ++k) {
        const double r = k % 2 == 0 ? 3.0 : 0.5;
        x.push_back(r * std::cos(2 * M_PI * k / 14));
        y.push_back(r * std::sin(2 * M_PI * k / 14));
    }
    EXPECT_FALSE(mutIsContourNearlyConvex2D(13, x.data(), y.data(), 30.0, 0.0));
}

TEST(ContourConvexity, RulesOfCornersAndRuns)
{
    const struct {
        const char* name;
        int k;
        double bend;
        int rotate;
        double tolerance;
        double lengthLimit;
        bool expected;
    } cases[] = {
        // One corner above c + 180 decides at once.
        {"one corner of 205 with c = 30", 1, 25.0, 0, 30.0, 0.0, true},
        {"one corner of 205 with c = 20 (tolerance 0)", 1, 25.0, 0, 0.0, 0.0, false},
        {"one corner of 205 with tolerance 5", 1, 25.0, 0, 5.0, 0.0, false},
        // Runs of corners above b + 180 (b = 10 here): fewer than 6 pass.
        {"run of 5 corners of 192", 5, 12.0, 0, 30.0, 0.0, true},
        {"run of 6 corners of 192", 6, 12.0, 0, 30.0, 0.0, false},
        {"run of 8 corners of 189 (not above 190)", 8, 9.0, 0, 30.0, 0.0, true},
        {"run of 8 corners of 189 with tolerance 5", 8, 9.0, 0, 5.0, 0.0, false},
        // With a length limit the run's incoming edges decide (each 1).
        {"run of 6, edges 6 <= 6.001", 6, 12.0, 0, 30.0, 6.001, true},
        {"run of 6, edges 6 > 5.5", 6, 12.0, 0, 30.0, 5.5, false},
    };
    for (const auto& test : cases) {
        const Contour c = sagging(test.k, test.bend, 12, test.rotate);
        ASSERT_GE(c.n(), 13);
        EXPECT_EQ(mutIsContourNearlyConvex2D(c.n(), c.x.data(), c.y.data(), test.tolerance, test.lengthLimit),
                  test.expected)
            << test.name;
    }
}

// A run still open at the last vertex is not counted, and runs do not wrap
// from the last vertex to the first: the 8 sag vertices (14 .. 21 of 23)
// moved to the end, then 4 to the end and 4 to the start.
TEST(ContourConvexity, RunsEndAtTheLastVertex)
{
    const Contour base = sagging(8, 12.0, 12, 0);
    ASSERT_EQ(base.n(), 23);
    EXPECT_FALSE(mutIsContourNearlyConvex2D(base.n(), base.x.data(), base.y.data(), 30.0, 0.0));
    for (const int rotate : {22, 18}) {
        const Contour c = sagging(8, 12.0, 12, rotate);
        EXPECT_TRUE(mutIsContourNearlyConvex2D(c.n(), c.x.data(), c.y.data(), 30.0, 0.0)) << rotate;
    }
}

}  // namespace
