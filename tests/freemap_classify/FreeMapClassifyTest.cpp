// Free-map region classification: corners from given points or from the
// boundary's angles, side interval counts of four- and three-cornered
// regions, the route answered (mapped, unequal sides, patch step), and the
// split of a three-cornered region into three four-sided sub-contexts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "FreeMapContext.h"
#include "SM_alloc.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kPiFm = 3.14159265358979323846;

struct FmLoop {
    std::vector<int> ids;
    std::vector<double> u, v;
    std::vector<int> cornerPositions;  // boundary position of each polygon corner
    int n() const { return static_cast<int>(ids.size()); }
};

// A counter-clockwise polygon, side k (corner k to corner k + 1) cut into
// intervals[k] equal segments; ids from firstId on.
FmLoop fmPolygon(const std::vector<std::array<double, 2>>& corners, const std::vector<int>& intervals,
                 int firstId = 1)
{
    FmLoop loop;
    const size_t k = corners.size();
    for (size_t c = 0; c < k; ++c) {
        loop.cornerPositions.push_back(loop.n());
        const auto& a = corners[c];
        const auto& b = corners[(c + 1) % k];
        for (int i = 0; i < intervals[c]; ++i) {
            const double t = static_cast<double>(i) / intervals[c];
            loop.ids.push_back(firstId + loop.n());
            loop.u.push_back((1 - t) * a[0] + t * b[0]);
            loop.v.push_back((1 - t) * a[1] + t * b[1]);
        }
    }
    return loop;
}

FmLoop fmRectangle(double w, double h, const std::vector<int>& intervals, double scale = 1.0)
{
    return fmPolygon({{0, 0}, {w * scale, 0}, {w * scale, h * scale}, {0, h * scale}}, intervals);
}

// A record set up as the kernel's initialiser leaves it (defaults, boundary
// arrays with room for twice the loop), released on destruction.
class FmRecord {
public:
    explicit FmRecord(const FmLoop& loop, int kind = 4)
    {
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.dimension = 2;
        r.cornerCount = 4;
        r.mapFlag = 1;
        r.firstCornerRank = -1;
        r.firstCornerNode = -1;
        r.elementKind = kind;
        const int n = loop.n();
        r.boundaryCount = n;
        const size_t room = 2 * static_cast<size_t>(n > 0 ? n : 1);
        r.boundaryIds = static_cast<int*>(SM_alloc(sizeof(int) * room));
        for (double** a : {&r.boundaryU, &r.boundaryV, &r.boundaryW, &r.savedBoundaryU, &r.savedBoundaryV}) {
            *a = static_cast<double*>(SM_alloc(sizeof(double) * room));
            std::memset(*a, 0, sizeof(double) * room);
        }
        for (int i = 0; i < n; ++i) {
            r.boundaryIds[i] = loop.ids[i];
            r.boundaryU[i] = loop.u[i];
            r.boundaryV[i] = loop.v[i];
        }
    }
    ~FmRecord() { release(r); }
    FmRecord(const FmRecord&) = delete;
    FmRecord& operator=(const FmRecord&) = delete;

    void setCorners(const std::vector<std::array<double, 2>>& points)
    {
        r.cornerCount = static_cast<int>(points.size());
        for (size_t k = 0; k < points.size(); ++k) {
            r.cornerPoints[2 * k] = points[k][0];
            r.cornerPoints[2 * k + 1] = points[k][1];
        }
    }

    static void release(FreeMapContext& c)
    {
        for (int** a : {&c.boundaryIds, &c.nodeIds, &c.elementNumbers, &c.elementNodes, &c.cornerOnGrid,
                        &c.cornerPosition, &c.nodeElements, &c.hardPointIds, &c.hardPointTags}) {
            SM_free(*a);
            *a = nullptr;
        }
        for (double** a : {&c.boundaryU, &c.boundaryV, &c.boundaryW, &c.savedBoundaryU, &c.savedBoundaryV,
                           &c.nodeU, &c.nodeV, &c.nodeW, &c.hardPointUV}) {
            SM_free(*a);
            *a = nullptr;
        }
    }

    FreeMapContext r;
};

class FreeMapClassifyTest : public ::testing::Test {
protected:
    void SetUp() override { setMode(3); }
    void TearDown() override
    {
        qorMeshToolFactory::deleteInstance();
        qorOptionCache::resetAll();
        qorRunState::resetAll();
    }
    static void setMode(int mode) { qorMeshToolFactory::getInstance()->setMeshingMode(mode); }

    static int classify(FmRecord& rec, FreeMapSubContexts* subs = nullptr)
    {
        int flag = -5;
        const int answer = freeMapClassifyRegion(&rec.r, subs, &flag);
        EXPECT_EQ(flag, 0);
        return answer;
    }
};

std::array<int, 4> fmSides(const FreeMapContext& c)
{
    return {c.sideIntervals[0], c.sideIntervals[1], c.sideIntervals[2], c.sideIntervals[3]};
}

std::array<int, 4> fmCorners4(const FreeMapContext& c)
{
    return {c.cornerIds[0], c.cornerIds[1], c.cornerIds[2], c.cornerIds[3]};
}

}  // namespace

// Rectangles 6 x 4 with their side counts, corners found by angle.
TEST_F(FreeMapClassifyTest, RectangleSideCountsGiveTheRoute)
{
    struct Case {
        const char* name;
        std::vector<int> intervals;
        int dimpleMode;
        int quadPatchSwitch;
        int answer;
        int m, n;                  // intervals after the call (answer 1 or 2)
        int dimpleAfter;
        std::array<int, 4> sides;  // sideIntervals after the call
    };
    const Case cases[] = {
        {"equal opposite sides", {6, 4, 6, 4}, 0, 0, 1, 6, 4, 0, {0, 0, 0, 0}},
        // Unequal, tolerance 0: refused, the counts kept since s12 = s30.
        {"one side short, no allowance", {6, 4, 5, 4}, 0, 0, 0, 0, 0, 0, {6, 4, 5, 4}},
        {"one side short, allowance 2", {6, 4, 5, 4}, 2, 0, 2, 6, 4, 1, {6, 4, 5, 4}},
        {"equal sides with the allowance keep it", {6, 4, 6, 4}, 2, 0, 1, 6, 4, 2, {0, 0, 0, 0}},
        {"difference 3 beyond the allowance", {6, 4, 9, 4}, 2, 0, 0, 0, 0, 2, {6, 4, 9, 4}},
        // Neither pair equal and no allowance: nothing stored.
        {"both pairs unequal", {6, 4, 5, 3}, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
        {"patch switch, equal sides stay mapped", {6, 4, 6, 4}, 0, 1, 1, 6, 4, 0, {6, 4, 6, 4}},
        {"patch switch, unequal sides go to the patch", {6, 4, 5, 4}, 0, 1, 3, 0, 0, 0, {6, 4, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FmLoop loop = fmRectangle(6, 4, c.intervals);
        FmRecord rec(loop);
        rec.r.dimpleMode = c.dimpleMode;
        rec.r.quadPatchSwitch = c.quadPatchSwitch;
        EXPECT_EQ(classify(rec), c.answer);
        EXPECT_EQ(rec.r.cornerCount, 4);
        EXPECT_EQ(rec.r.dimpleMode, c.dimpleAfter);
        EXPECT_EQ(fmSides(rec.r), c.sides);
        if (c.answer == 1 || c.answer == 2) {
            EXPECT_EQ(rec.r.intervalsM, c.m);
            EXPECT_EQ(rec.r.intervalsN, c.n);
            const std::array<int, 4> corners = {loop.ids[loop.cornerPositions[0]], loop.ids[loop.cornerPositions[1]],
                                                loop.ids[loop.cornerPositions[2]], loop.ids[loop.cornerPositions[3]]};
            EXPECT_EQ(fmCorners4(rec.r), corners);
        }
        if (c.quadPatchSwitch != 0 || c.dimpleAfter == 1) {
            // The side counting saved the boundary.
            for (int i = 0; i < loop.n(); ++i) {
                EXPECT_EQ(rec.r.savedBoundaryU[i], loop.u[i]);
                EXPECT_EQ(rec.r.savedBoundaryV[i], loop.v[i]);
            }
        }
    }
}

// The first corner found need not be boundary node 0: M and N are the counts
// of the two sides after it.
TEST_F(FreeMapClassifyTest, CountsBeginAtTheFirstCornerFound)
{
    FmLoop loop = fmRectangle(6, 4, {6, 4, 6, 4});
    std::rotate(loop.ids.begin(), loop.ids.begin() + 2, loop.ids.end());
    std::rotate(loop.u.begin(), loop.u.begin() + 2, loop.u.end());
    std::rotate(loop.v.begin(), loop.v.begin() + 2, loop.v.end());
    FmRecord rec(loop);
    EXPECT_EQ(classify(rec), 1);
    // The first corner along the boundary is (6, 0), then the 4-side.
    EXPECT_EQ(rec.r.intervalsM, 4);
    EXPECT_EQ(rec.r.intervalsN, 6);
    EXPECT_EQ(rec.r.cornerIds[0], 7);
    EXPECT_EQ(rec.r.cornerIds[1], 11);
}

// A bent side node: 150 degrees is no corner, 144 degrees is one (and, as the
// side it cuts is opposite an equal side, it is dropped again).
TEST_F(FreeMapClassifyTest, CornerAngleThreshold)
{
    for (const double angle : {150.0, 144.0}) {
        SCOPED_TRACE(angle);
        FmLoop loop = fmRectangle(6, 4, {6, 4, 6, 4});
        const double sag = std::tan((180.0 - angle) / 2.0 * kPiFm / 180.0);
        loop.v[3] = -sag;  // node (3, 0) of the bottom side
        std::vector<int> idList(loop.n()), positions(loop.n());
        int count = 0, flag = -1;
        ASSERT_EQ(freeMapDetectCorners(loop.n(), loop.ids.data(), &count, idList.data(), positions.data(), 0,
                                       loop.u.data(), loop.v.data(), &flag),
                  1);
        EXPECT_EQ(count, 4);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ((std::array<int, 4>{idList[0], idList[1], idList[2], idList[3]}),
                  (std::array<int, 4>{1, 7, 11, 17}));
        EXPECT_EQ((std::array<int, 4>{positions[0], positions[1], positions[2], positions[3]}),
                  (std::array<int, 4>{0, 6, 10, 16}));
    }
    // Trapezoids with base angles 36 and 30: the top angles of 144 are
    // corners, those of 150 are not (two corners only: not handled); so on
    // either side of 145.
    struct Case {
        double baseAngle;
        int detected;
        int answer;
    };
    for (const Case c : {Case{36.0, 1, 1}, Case{30.0, 0, 0}, Case{35.1, 1, 1}, Case{34.9, 0, 0}}) {
        SCOPED_TRACE(c.baseAngle);
        const double x = 1.0 / std::tan(c.baseAngle * kPiFm / 180.0);
        const FmLoop loop = fmPolygon({{0, 0}, {10, 0}, {10 - x, 1}, {x, 1}}, {2, 1, 2, 1});
        std::vector<int> idList(loop.n()), positions(loop.n());
        int count = 0, flag = 0;
        EXPECT_EQ(freeMapDetectCorners(loop.n(), loop.ids.data(), &count, idList.data(), positions.data(), 0,
                                       loop.u.data(), loop.v.data(), &flag),
                  c.detected);
        if (c.detected == 1) {
            EXPECT_EQ(count, 4);
        }
        // With the right-angle test off the trapezoid is a 2, 1, 2, 1 region.
        qorRunState::setFreeMapAngleLimit(170.0);
        FmRecord rec(loop);
        EXPECT_EQ(classify(rec), c.answer);
    }
}

// Corner points given: the sum of |angle - 90| is held against the limit.
TEST_F(FreeMapClassifyTest, AngleLimitOnGivenCorners)
{
    struct Case {
        const char* name;
        double angle;  // parallelogram's angle at corner 0
        double limit;
        int answer;
    };
    const Case cases[] = {
        {"60/120 at 160", 60.0, 160.0, 1},   // deviation 120
        {"30/150 at 160", 30.0, 160.0, 0},   // deviation 240
        {"30/150 at 161 is not tested", 30.0, 161.0, 1},
        {"60/120 at 0", 60.0, 0.0, 0},
        {"rectangle at 0", 90.0, 0.0, 1},
        {"60/120 at 120.5", 60.0, 120.5, 1},
        {"60/120 at 119.5", 60.0, 119.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = c.angle * kPiFm / 180.0;
        const double du = c.angle == 90.0 ? 0.0 : 3 * std::cos(a);
        const double dv = c.angle == 90.0 ? 3.0 : 3 * std::sin(a);
        const std::vector<std::array<double, 2>> corners = {{0, 0}, {4, 0}, {4 + du, dv}, {du, dv}};
        const FmLoop loop = fmPolygon(corners, {4, 3, 4, 3});
        FmRecord rec(loop);
        rec.setCorners(corners);
        qorRunState::setFreeMapAngleLimit(c.limit);
        EXPECT_EQ(classify(rec), c.answer);
        EXPECT_EQ(rec.r.intervalsM, 4);
        EXPECT_EQ(rec.r.intervalsN, 3);
        EXPECT_EQ(fmCorners4(rec.r), (std::array<int, 4>{1, 5, 8, 12}));
    }
}

TEST_F(FreeMapClassifyTest, CornersNearRightCountsMissingAndShortEdges)
{
    const FmLoop loop = fmRectangle(2, 1, {2, 1, 2, 1});
    const int corners[4] = {1, 3, 4, 6};
    EXPECT_EQ(freeMapCornersNearRight(loop.n(), loop.ids.data(), corners, loop.u.data(), loop.v.data(), 0.0), 1);
    // A corner not on the boundary counts with angle 0: deviation 90.
    const int oneMissing[4] = {1, 3, 4, 99};
    EXPECT_EQ(freeMapCornersNearRight(loop.n(), loop.ids.data(), oneMissing, loop.u.data(), loop.v.data(), 89.9),
              0);
    EXPECT_EQ(freeMapCornersNearRight(loop.n(), loop.ids.data(), oneMissing, loop.u.data(), loop.v.data(), 90.001),
              1);
    // An edge of 1e-6 or shorter at a corner fails whatever the limit.
    FmLoop shortEdge = loop;
    shortEdge.u[1] = 1e-7;
    EXPECT_EQ(freeMapCornersNearRight(shortEdge.n(), shortEdge.ids.data(), corners, shortEdge.u.data(),
                                      shortEdge.v.data(), 1000.0),
              0);
}

// Five corners by angle: the one whose removal leaves equal opposite sides
// goes.
TEST_F(FreeMapClassifyTest, FifthCornerDropped)
{
    struct Case {
        std::array<int, 5> gaps;  // A, B, D, E, F
        int answer;
        int dropped;  // 0-based, -1 none
    };
    const Case cases[] = {
        {{1, 2, 3, 2, 2}, 1, 0}, {{1, 1, 2, 2, 2}, 1, 1}, {{2, 1, 1, 2, 2}, 1, 2},
        {{2, 2, 1, 1, 2}, 1, 3}, {{1, 3, 1, 1, 2}, 1, 4}, {{1, 1, 1, 1, 1}, 0, -1},
        // One of the two equalities only: q1 and q2, q3 and q4, q5.
        {{1, 1, 3, 2, 2}, 0, -1}, {{3, 1, 1, 2, 2}, 0, -1}, {{1, 4, 2, 2, 2}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gaps[0] << c.gaps[1] << c.gaps[2] << c.gaps[3] << c.gaps[4]);
        int n = 0;
        for (int g : c.gaps)
            n += g;
        std::vector<int> ids(n);
        for (int i = 0; i < n; ++i)
            ids[i] = 50 + i;
        std::array<int, 5> five{};
        int at = 1;  // q1 one place after the start of the loop
        for (int k = 0; k < 5; ++k) {
            five[k] = ids[at % n];
            at += c.gaps[k];
        }
        int corners[5] = {five[0], five[1], five[2], five[3], five[4]};
        int flag = -1;
        EXPECT_EQ(freeMapDropFifthCorner(n, ids.data(), corners, &flag), c.answer);
        EXPECT_EQ(flag, 0);
        if (c.answer == 1) {
            std::vector<int> kept;
            for (int k = 0; k < 5; ++k) {
                if (k != c.dropped)
                    kept.push_back(five[k]);
            }
            EXPECT_EQ((std::vector<int>(corners, corners + 5)),
                      (std::vector<int>{kept[0], kept[1], kept[2], kept[3], 0}));
        }
    }
    // A regular pentagon with counts 2, 2, 1, 1, 2 from q1 loses q4 and is
    // meshed as a 2 x 2 region.
    std::vector<std::array<double, 2>> pentagon;
    for (int k = 0; k < 5; ++k)
        pentagon.push_back({std::cos(2 * kPiFm * k / 5 - kPiFm / 2), std::sin(2 * kPiFm * k / 5 - kPiFm / 2)});
    const FmLoop loop = fmPolygon(pentagon, {2, 2, 1, 1, 2});
    FmRecord rec(loop);
    EXPECT_EQ(classify(rec), 1);
    EXPECT_EQ(rec.r.cornerCount, 4);
    EXPECT_EQ(fmCorners4(rec.r), (std::array<int, 4>{1, 3, 5, 7}));
    EXPECT_EQ(rec.r.intervalsM, 2);
    EXPECT_EQ(rec.r.intervalsN, 2);
}

TEST_F(FreeMapClassifyTest, MatchingGivenCorners)
{
    // A 4-4-2 triangle; corner 0 is given at the second corner along the
    // boundary, so it ranks 1.
    const std::vector<std::array<double, 2>> tri = {{-1, 0}, {1, 0}, {0, 3}};
    const FmLoop loop = fmPolygon(tri, {2, 4, 4});
    {
        FmRecord rec(loop);
        rec.setCorners({tri[1], tri[2], tri[0]});
        std::vector<int> ids(loop.n(), -7), positions(loop.n(), -7);
        EXPECT_EQ(freeMapMatchCorners(&rec.r, ids.data(), positions.data(), 0.0), 1);
        EXPECT_EQ(rec.r.firstCornerRank, 1);
        EXPECT_EQ(rec.r.firstCornerNode, 3);
        EXPECT_EQ((std::vector<int>(ids.begin(), ids.begin() + 4)), (std::vector<int>{1, 3, 7, -7}));
        EXPECT_EQ((std::vector<int>(positions.begin(), positions.begin() + 3)), (std::vector<int>{0, 2, 6}));
    }
    struct Refused {
        const char* name;
        std::vector<std::array<double, 2>> corners;
    };
    const Refused refused[] = {
        {"a corner off the boundary", {tri[0], tri[1], {0.0, 2.9}}},
        {"two consecutive corners coincide", {tri[0], tri[0], tri[2]}},
        {"last and first coincide", {tri[0], tri[1], tri[0]}},
        {"no corner points", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        FmRecord rec(loop);
        rec.setCorners(c.corners);
        std::vector<int> ids(loop.n(), -7), positions(loop.n(), -7);
        EXPECT_EQ(freeMapMatchCorners(&rec.r, ids.data(), positions.data(), 0.0), 0);
        EXPECT_EQ(ids, std::vector<int>(loop.n(), -7));
        EXPECT_EQ(positions, std::vector<int>(loop.n(), -7));
    }
    // More corners than the point array holds are never read.
    FmRecord many(loop);
    many.r.cornerCount = 7;
    std::vector<int> ids(loop.n()), positions(loop.n());
    EXPECT_EQ(freeMapMatchCorners(&many.r, ids.data(), positions.data(), 0.0), 0);
    EXPECT_EQ(freeMapMatchCornersExact(&many.r, ids.data(), positions.data()), 0);

    // The exact variant with four corners begins its lists with corner 0.
    const FmLoop rect = fmRectangle(6, 4, {6, 4, 6, 4});
    FmRecord rec(rect);
    rec.setCorners({{6, 4}, {0, 4}, {0, 0}, {6, 0}});
    std::vector<int> rids(rect.n()), rpos(rect.n());
    EXPECT_EQ(freeMapMatchCornersExact(&rec.r, rids.data(), rpos.data()), 1);
    EXPECT_EQ((std::vector<int>(rids.begin(), rids.begin() + 4)), (std::vector<int>{11, 17, 1, 7}));
    EXPECT_EQ((std::vector<int>(rpos.begin(), rpos.begin() + 4)), (std::vector<int>{10, 16, 0, 6}));
}

// Given corners that all match, the rectangle is classified without angles;
// corners given in a different order than the boundary keep boundary order.
TEST_F(FreeMapClassifyTest, GivenCornersAtScale)
{
    for (const double scale : {1e-4, 1.0, 1e4}) {
        SCOPED_TRACE(scale);
        const FmLoop loop = fmRectangle(6, 4, {6, 4, 6, 4}, scale);
        FmRecord rec(loop);
        rec.setCorners({{6 * scale, 4 * scale}, {0, 4 * scale}, {0, 0}, {6 * scale, 0}});
        EXPECT_EQ(classify(rec), 1);
        EXPECT_EQ(fmCorners4(rec.r), (std::array<int, 4>{1, 7, 11, 17}));
        EXPECT_EQ(rec.r.intervalsM, 6);
        EXPECT_EQ(rec.r.intervalsN, 4);
        // The same by angle.
        FmRecord byAngle(loop);
        EXPECT_EQ(classify(byAngle), 1);
        EXPECT_EQ(fmCorners4(byAngle.r), (std::array<int, 4>{1, 7, 11, 17}));
    }
}

TEST_F(FreeMapClassifyTest, RegionsNotHandled)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        FmLoop loop;
        int kind;
    };
    FmLoop nanLoop = fmRectangle(6, 4, {6, 4, 6, 4});
    for (double& x : nanLoop.u)
        x = nan;
    const Case cases[] = {
        {"three nodes, quadrilaterals", fmPolygon({{0, 0}, {1, 0}, {0, 1}}, {1, 1, 1}), 4},
        {"three nodes, triangles", fmPolygon({{0, 0}, {1, 0}, {0, 1}}, {1, 1, 1}), 3},
        {"two nodes", fmPolygon({{0, 0}, {1, 0}}, {1, 1}), 0},
        {"clockwise rectangle: no corner below 145 degrees",
         fmPolygon({{0, 0}, {0, 4}, {6, 4}, {6, 0}}, {4, 6, 4, 6}), 4},
        {"coordinates not numbers", nanLoop, 4},
        {"hexagon: six corners", fmPolygon({{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}}, {1, 1, 1, 1, 1, 1}), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FmRecord rec(c.loop, c.kind);
        EXPECT_EQ(classify(rec), 0);
        EXPECT_EQ(rec.r.intervalsM, 0);
        EXPECT_EQ(rec.r.intervalsN, 0);
    }
}

// Three corners: counted by sides when the surface context is 5, else the
// corners are only kept; the patch switch sends them to the patch step
// whether or not the corners were found.
TEST_F(FreeMapClassifyTest, ThreeCornerRoutes)
{
    const std::vector<std::array<double, 2>> tri = {{-1, 0}, {1, 0}, {0, 3}};
    struct Case {
        const char* name;
        std::vector<int> intervals;
        int surfaceContext;
        int quadPatchSwitch;
        bool cornersOffBoundary;
        int answer;
        std::array<int, 4> cornerIds;
        int m, n;
    };
    const Case cases[] = {
        // Base 2, sides 4 and 4: apex (0, 3), corners (first, apex, last).
        {"isosceles counted", {2, 4, 4}, 5, 0, false, 1, {3, 7, 1, 0}, 4, 2},
        {"no two sides equal", {2, 3, 4}, 5, 0, false, 0, {0, 0, 0, 0}, 0, 0},
        {"corners kept outside context 5", {2, 4, 4}, 0, 0, false, 1, {1, 3, 7, 0}, 0, 0},
        {"patch switch, corners found", {2, 4, 4}, 0, 1, false, 3, {1, 3, 7, 0}, 0, 0},
        {"patch switch, corners not found", {2, 4, 4}, 0, 1, true, 3, {0, 0, 0, 0}, 0, 0},
        {"corners not found, no patch switch", {2, 4, 4}, 0, 0, true, 0, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qorRunState::setSurfaceMeshingContext(c.surfaceContext);
        qorOptionCache::overrideQuadOnlyOption(0);
        FmLoop loop;
        if (c.cornersOffBoundary) {
            // Only two corners by angle (a 30/150 trapezoid), three given
            // points that lie nowhere on it.
            const double x = 1.0 / std::tan(30.0 * kPiFm / 180.0);
            loop = fmPolygon({{0, 0}, {10, 0}, {10 - x, 1}, {x, 1}}, {2, 1, 2, 1});
        } else {
            loop = fmPolygon(tri, c.intervals);
        }
        FmRecord rec(loop);
        if (c.cornersOffBoundary)
            rec.setCorners({{20, 20}, {21, 20}, {20, 21}});
        rec.r.quadPatchSwitch = c.quadPatchSwitch;
        EXPECT_EQ(classify(rec), c.answer);
        EXPECT_EQ(fmCorners4(rec.r), c.cornerIds);
        EXPECT_EQ(rec.r.intervalsM, c.m);
        EXPECT_EQ(rec.r.intervalsN, c.n);
    }
}

TEST_F(FreeMapClassifyTest, ThreeSidesApexAndRank)
{
    // Corner ids 1, 3, 7 at positions 0, a, a + b of a loop of a + b + r.
    struct Case {
        const char* name;
        std::array<int, 3> abr;
        int rank;
        int answer;
        std::array<int, 4> cornerIds;
        int m, n;
    };
    const Case cases[] = {
        {"a = b: apex c1", {3, 3, 2}, -1, 1, {1, 4, 7, 0}, 3, 2},
        {"a = r: apex c0", {3, 2, 3}, -1, 1, {6, 1, 4, 0}, 3, 2},
        {"b = r: apex c2", {2, 3, 3}, -1, 1, {3, 6, 1, 0}, 3, 2},
        {"none equal", {2, 3, 4}, -1, 0, {0, 0, 0, 0}, 0, 0},
        {"all equal, rank 0", {2, 2, 2}, 0, 1, {5, 1, 3, 0}, 2, 2},
        {"all equal, rank 1", {2, 2, 2}, 1, 1, {1, 3, 5, 0}, 2, 2},
        {"all equal, rank 2", {2, 2, 2}, 2, 1, {3, 5, 1, 0}, 2, 2},
        {"all equal, unset", {2, 2, 2}, -1, 1, {1, 3, 5, 0}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FmLoop loop = fmPolygon({{0, 0}, {2, 0}, {1, 2}}, {c.abr[0], c.abr[1], c.abr[2]});
        FmRecord rec(loop);
        rec.r.firstCornerRank = c.rank;
        rec.r.intervalsM = rec.r.intervalsN = 77;
        const int corners[3] = {loop.ids[loop.cornerPositions[0]], loop.ids[loop.cornerPositions[1]],
                                loop.ids[loop.cornerPositions[2]]};
        FreeMapSubContexts subs;
        // Triangles allowed: no split whatever the list.
        qorOptionCache::overrideQuadOnlyOption(0);
        EXPECT_EQ(freeMapCountThreeSides(&rec.r, corners, &subs), c.answer);
        EXPECT_EQ(fmCorners4(rec.r), c.cornerIds);
        EXPECT_EQ(rec.r.intervalsM, c.m);
        EXPECT_EQ(rec.r.intervalsN, c.n);
        EXPECT_EQ(subs.count, 0);
        EXPECT_EQ(rec.r.nodeIds, nullptr);
    }
}

// ---- Three-sided split -------------------------------------------------

namespace {

// Isosceles triangle, apex K0 = (0, 4) first, base K1 (-2, 0) to K2 (2, 0):
// sides of m intervals and a base of n.
FmLoop fmApexTriangle(int m, int n, double scale = 1.0)
{
    return fmPolygon({{0, 4 * scale}, {-2 * scale, 0}, {2 * scale, 0}}, {m, n, m}, 1);
}

}  // namespace

TEST_F(FreeMapClassifyTest, SplitRefusesWithoutWriting)
{
    struct Case {
        const char* name;
        int m, n;
        int answer;
        bool holdsNodes;
    };
    const Case cases[] = {
        {"base odd", 4, 3, 1, false},
        {"base as long as both sides", 2, 4, 1, false},
        {"base longer", 2, 6, 1, false},
        {"centre too near the apex", 142, 2, 1, false},
        {"result nodes already held", 4, 4, -2, true},
        // Counts that do not describe the boundary (sides of 2^30 would wrap
        // 2M + N round).
        {"sides not the boundary's", 1 << 30, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FmLoop loop = fmApexTriangle(c.m < 1000 ? c.m : 4, c.n);
        FmRecord rec(loop);
        rec.r.intervalsM = c.m;
        rec.r.intervalsN = c.n;
        rec.r.nextNodeId = 500;
        rec.r.firstCornerRank = 0;
        int* held = nullptr;
        if (c.holdsNodes) {
            held = static_cast<int*>(SM_alloc(sizeof(int)));
            rec.r.nodeIds = held;
        }
        const int corners[3] = {1, 1 + c.m, 1 + c.m + c.n};
        FreeMapContext subs[3];
        std::memset(static_cast<void*>(subs), 0, sizeof(subs));
        EXPECT_EQ(freeMapSplitTriangleRegion(&rec.r, corners, subs), c.answer);
        EXPECT_EQ(rec.r.nodeIds, held);
        EXPECT_EQ(rec.r.nodeU, nullptr);
        EXPECT_EQ(rec.r.nodeCount, 0);
        EXPECT_EQ(rec.r.nextNodeId, 500);
        EXPECT_EQ(std::vector<int>(rec.r.boundaryIds, rec.r.boundaryIds + loop.n()), loop.ids);
        for (const FreeMapContext& s : subs)
            EXPECT_EQ(s.boundaryIds, nullptr);
    }
    // The 142-2 case is just past the limit: 141-2 places its centre.
    const FmLoop loop = fmApexTriangle(141, 2);
    FmRecord rec(loop);
    rec.r.intervalsM = 141;
    rec.r.intervalsN = 2;
    rec.r.firstCornerRank = 0;
    const int corners[3] = {1, 142, 144};
    FreeMapContext subs[3];
    std::memset(static_cast<void*>(subs), 0, sizeof(subs));
    EXPECT_EQ(freeMapSplitTriangleRegion(&rec.r, corners, subs), 0);
    EXPECT_EQ(rec.r.nodeCount, 140);  // the centre and 139 nodes on line 2
    for (FreeMapContext& sub : subs)
        FmRecord::release(sub);
}

// The parent's new nodes: the centre on the segment from the middle of the
// base to the apex, and the inner lines evenly spaced.
TEST_F(FreeMapClassifyTest, SplitPlacesCentreAndInnerLines)
{
    struct Sub {
        std::vector<int> ids;
        std::array<int, 4> corners;
        int m, n, next;
    };
    struct Case {
        int m, n;
        std::vector<std::array<double, 2>> nodes;  // centre, line 1, line 2, line 3
        std::array<Sub, 3> subs;
    };
    const double g44 = 2.0 / (2.0 * std::sqrt(2.0) + 2.0);
    const double g32 = 2.0 / (std::sqrt(2.0) + 2.0);
    const double g54 = 3.0 / (2.0 * std::sqrt(2.0) + 3.0);
    const Case cases[] = {
        // h = p = 2: s1 = (-1, 2), s2 = (0, 0), s3 = (1, 2).
        {4, 4, {{0, 4 * g44}, {-0.5, 1 + 2 * g44}, {0, 2 * g44}, {0.5, 1 + 2 * g44}},
         {Sub{{1, 2, 3, 101, 100, 103, 11, 12}, {1, 3, 100, 11}, 2, 2, 104},
          Sub{{3, 4, 5, 6, 7, 102, 100, 101}, {3, 5, 7, 100}, 2, 2, 105},
          Sub{{7, 8, 9, 10, 11, 103, 100, 102}, {7, 9, 11, 100}, 2, 2, 106}}},
        // h = 1, p = 2: one node on line 2 only.
        {3, 2, {{0, 4 * g32}, {0, 2 * g32}},
         {Sub{{1, 2, 100, 8}, {1, 2, 100, 8}, 1, 1, 102}, Sub{{2, 3, 4, 5, 101, 100}, {2, 4, 5, 100}, 2, 1, 102},
          Sub{{5, 6, 7, 8, 100, 101}, {5, 6, 8, 100}, 1, 2, 102}}},
        // h = 2, p = 3: s1 = (-0.8, 2.4), s2 = (0, 0), s3 = (0.8, 2.4).
        {5, 4, {{0, 4 * g54}, {-0.4, 1.2 + 2 * g54}, {0, 8 * g54 / 3}, {0, 4 * g54 / 3}, {0.4, 1.2 + 2 * g54}},
         {Sub{{1, 2, 3, 101, 100, 104, 13, 14}, {1, 3, 100, 13}, 2, 2, 105},
          Sub{{3, 4, 5, 6, 7, 8, 103, 102, 100, 101}, {3, 6, 8, 100}, 3, 2, 106},
          Sub{{8, 9, 10, 11, 12, 13, 104, 100, 102, 103}, {8, 10, 13, 100}, 2, 3, 108}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << " x " << c.n);
        const FmLoop loop = fmApexTriangle(c.m, c.n);
        FmRecord rec(loop);
        rec.r.intervalsM = c.m;
        rec.r.intervalsN = c.n;
        rec.r.nextNodeId = 100;
        rec.r.firstCornerRank = 0;
        const int corners[3] = {1, 1 + c.m, 1 + c.m + c.n};
        FreeMapContext subs[3];
        std::memset(static_cast<void*>(subs), 0, sizeof(subs));
        rec.r.elementKind = 3;
        rec.r.elementSize = 0.75;
        ITriangleMap* const map = reinterpret_cast<ITriangleMap*>(&rec);  // lent, never read here
        rec.r.triangleMap = map;
        EXPECT_EQ(freeMapSplitTriangleRegion(&rec.r, corners, subs), 0);
        ASSERT_EQ(rec.r.nodeCount, static_cast<int>(c.nodes.size()));
        for (int i = 0; i < rec.r.nodeCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rec.r.nodeIds[i], 100 + i);
            EXPECT_NEAR(rec.r.nodeU[i], c.nodes[i][0], 1e-12);
            EXPECT_NEAR(rec.r.nodeV[i], c.nodes[i][1], 1e-12);
        }
        EXPECT_EQ(rec.r.nextNodeId, 100 + rec.r.nodeCount);
        // Sub-contexts (K0, s1, Cn, s3) h x h, (s1, K1, s2, Cn) p x h and
        // (s2, K2, s3, Cn) h x p.
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const FreeMapContext& sub = subs[k];
            const Sub& want = c.subs[k];
            ASSERT_EQ(sub.boundaryCount, static_cast<int>(want.ids.size()));
            EXPECT_EQ(std::vector<int>(sub.boundaryIds, sub.boundaryIds + sub.boundaryCount), want.ids);
            for (int i = 0; i < sub.boundaryCount; ++i) {
                const int id = want.ids[i];
                const double u = id >= 100 ? rec.r.nodeU[id - 100] : loop.u[id - 1];
                const double v = id >= 100 ? rec.r.nodeV[id - 100] : loop.v[id - 1];
                EXPECT_EQ(sub.boundaryU[i], u);
                EXPECT_EQ(sub.boundaryV[i], v);
            }
            EXPECT_EQ(fmCorners4(sub), want.corners);
            for (int j = 0; j < 4; ++j) {
                const int id = want.corners[j];
                EXPECT_EQ(sub.cornerPoints[2 * j], id >= 100 ? rec.r.nodeU[id - 100] : loop.u[id - 1]);
                EXPECT_EQ(sub.cornerPoints[2 * j + 1], id >= 100 ? rec.r.nodeV[id - 100] : loop.v[id - 1]);
            }
            EXPECT_EQ(sub.cornerCount, 4);
            EXPECT_EQ(sub.intervalsM, want.m);
            EXPECT_EQ(sub.intervalsN, want.n);
            EXPECT_EQ(sub.nextNodeId, want.next);
            EXPECT_EQ(sub.elementKind, 3);
            EXPECT_EQ(sub.elementSize, 0.75);
            EXPECT_EQ(sub.triangleMap, map);
            EXPECT_EQ(sub.dimension, 2);
        }
        for (FreeMapContext& sub : subs)
            FmRecord::release(sub);
    }
}

// An isosceles region (sides 5, base 2, the boundary beginning at the apex):
// the split is made about the apex whichever corner list order and first
// corner rank the classification holds (centre on the apex's median).
TEST_F(FreeMapClassifyTest, SplitIsMadeAboutTheApex)
{
    qorRunState::setSurfaceMeshingContext(5);
    qorOptionCache::overrideQuadOnlyOption(1);
    const FmLoop loop = fmApexTriangle(5, 2);
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> corners;
        int rank;
    };
    const Case cases[] = {
        {"corners by angle", {}, -1},
        {"apex given first", {{0, 4}, {-2, 0}, {2, 0}}, 0},
        {"apex given second", {{2, 0}, {0, 4}, {-2, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FmRecord rec(loop);
        if (!c.corners.empty())
            rec.setCorners(c.corners);
        rec.r.hardPointCount = 1;  // counted by sides only with hard points when quadrilaterals only
        rec.r.nextNodeId = 100;
        FreeMapSubContexts subs;
        EXPECT_EQ(classify(rec, &subs), 1);
        EXPECT_EQ(subs.count, 3);
        EXPECT_EQ(subs.contexts[0].boundaryIds[0], 1);
        EXPECT_EQ(fmCorners4(subs.contexts[0]), (std::array<int, 4>{1, 2, 100, 12}));
        for (FreeMapContext& sub : subs.contexts)
            FmRecord::release(sub);
        EXPECT_EQ(rec.r.firstCornerRank, c.rank);
        EXPECT_EQ(rec.r.intervalsM, 5);
        EXPECT_EQ(rec.r.intervalsN, 2);
        // h = 1, p = 4: the centre and 3 nodes on line 2, the boundary kept.
        ASSERT_EQ(rec.r.nodeCount, 4);
        EXPECT_EQ(rec.r.boundaryIds[0], 1);
        const double g = 4.0 / (std::sqrt(2.0) + 4.0);
        EXPECT_NEAR(rec.r.nodeU[0], 0.0, 1e-12);
        EXPECT_NEAR(rec.r.nodeV[0], 4 * g, 1e-12);
        for (int i = 1; i < 4; ++i) {
            EXPECT_NEAR(rec.r.nodeU[i], 0.0, 1e-12);
            EXPECT_NEAR(rec.r.nodeV[i], 4 * g * (1.0 - i / 4.0), 1e-12);
        }
    }
}

// A split that cannot be made leaves the region whole: no result nodes, the
// next id as it was, the answer still 1.
TEST_F(FreeMapClassifyTest, FailedSplitMeshesTheRegionWhole)
{
    qorRunState::setSurfaceMeshingContext(5);
    qorOptionCache::overrideQuadOnlyOption(1);
    struct Case {
        const char* name;
        int m, n;
        bool holdsNodes;
    };
    const Case cases[] = {
        {"centre too near the apex", 142, 2, false},
        {"base odd", 4, 3, false},
        {"result nodes already held", 5, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FmLoop loop = fmApexTriangle(c.m, c.n);
        FmRecord rec(loop);
        rec.r.hardPointCount = 1;
        rec.r.nextNodeId = 300;
        if (c.holdsNodes) {
            rec.r.nodeIds = static_cast<int*>(SM_alloc(sizeof(int)));
            rec.r.nodeCount = 1;
        }
        FreeMapSubContexts subs;
        EXPECT_EQ(classify(rec, &subs), 1);
        EXPECT_EQ(subs.count, 0);
        EXPECT_EQ(rec.r.nodeIds, nullptr);
        EXPECT_EQ(rec.r.nodeCount, 0);
        EXPECT_EQ(rec.r.nextNodeId, 300);
        EXPECT_EQ(rec.r.intervalsM, c.m);
        EXPECT_EQ(rec.r.intervalsN, c.n);
        EXPECT_EQ(fmCorners4(rec.r), (std::array<int, 4>{1 + c.m + c.n, 1, 1 + c.m, 0}));
    }
}

// Map meshing mode: corners are matched exactly and the boundary is turned to
// begin at the first corner.
TEST_F(FreeMapClassifyTest, MapMeshingModeTurnsTheBoundary)
{
    setMode(7);
    const FmLoop loop = fmRectangle(6, 4, {6, 4, 6, 4});
    FmRecord rec(loop);
    rec.setCorners({{6, 4}, {0, 4}, {0, 0}, {6, 0}});
    EXPECT_EQ(classify(rec), 1);
    EXPECT_EQ(rec.r.boundaryIds[0], 11);
    EXPECT_EQ(rec.r.boundaryU[0], 6.0);
    EXPECT_EQ(rec.r.boundaryV[0], 4.0);
    EXPECT_EQ(rec.r.intervalsM, 6);
    EXPECT_EQ(rec.r.intervalsN, 4);
    EXPECT_EQ(fmCorners4(rec.r), (std::array<int, 4>{11, 17, 1, 7}));
}

// Odd boundary in hex-sweep mode: three corners are only kept.
TEST_F(FreeMapClassifyTest, HexSweepOddBoundaryKeepsCorners)
{
    setMode(5);
    qorRunState::setSurfaceMeshingContext(5);
    const FmLoop loop = fmPolygon({{-1, 0}, {1, 0}, {0, 3}}, {3, 4, 4});
    FmRecord rec(loop);
    EXPECT_EQ(classify(rec), 1);
    EXPECT_EQ(fmCorners4(rec.r), (std::array<int, 4>{1, 4, 8, 0}));
    EXPECT_EQ(rec.r.intervalsM, 0);
    for (int i = 0; i < loop.n(); ++i)
        EXPECT_EQ(rec.r.savedBoundaryU[i], loop.u[i]);
}

// The three sub-contexts mesh as mapped grids into one conforming mesh of
// the region: h x h + p x h + h x p quadrilaterals, all counter-clockwise,
// covering the triangle's area, every inner side shared by two of them, the
// new ids one unbroken run from the parent's first id.
TEST_F(FreeMapClassifyTest, SplitSubContextsMeshTheRegion)
{
    for (const std::array<int, 2> mn : {std::array<int, 2>{4, 4}, {5, 4}, {3, 2}, {5, 2}, {7, 6}}) {
        const int m = mn[0], n = mn[1], h = n / 2, p = m - h;
        SCOPED_TRACE(testing::Message() << m << " x " << n);
        const FmLoop loop = fmApexTriangle(m, n);
        FmRecord rec(loop);
        rec.r.intervalsM = m;
        rec.r.intervalsN = n;
        rec.r.nextNodeId = 100;
        rec.r.firstCornerRank = 0;
        const int corners[3] = {1, 1 + m, 1 + m + n};
        FreeMapContext subs[3];
        std::memset(static_cast<void*>(subs), 0, sizeof(subs));
        ASSERT_EQ(freeMapSplitTriangleRegion(&rec.r, corners, subs), 0);
        std::map<int, std::array<double, 2>> at;
        std::set<int> generated;
        for (int i = 0; i < rec.r.nodeCount; ++i)
            generated.insert(rec.r.nodeIds[i]);
        int elements = 0;
        double area = 0.0;
        std::map<std::pair<int, int>, int> sides;
        for (FreeMapContext& sub : subs) {
            sub.elementKind = 4;
            int nodes = 0, made = 0;
            ASSERT_EQ(freeMapRunPass(&sub, &nodes, &made), 0);
            for (int i = 0; i < sub.boundaryCount; ++i)
                at[sub.boundaryIds[i]] = {sub.boundaryU[i], sub.boundaryV[i]};
            for (int i = 0; i < sub.nodeCount; ++i) {
                at[sub.nodeIds[i]] = {sub.nodeU[i], sub.nodeV[i]};
                EXPECT_TRUE(generated.insert(sub.nodeIds[i]).second) << sub.nodeIds[i];
            }
            for (int e = 0; e < sub.elementCount; ++e) {
                const int* q = sub.elementNodes + 4 * e;
                double a = 0.0;
                for (int k = 0; k < 4; ++k) {
                    ASSERT_EQ(at.count(q[k]), 1u) << q[k];
                    const auto& P = at[q[k]];
                    const auto& Q = at[q[(k + 1) % 4]];
                    a += P[0] * Q[1] - Q[0] * P[1];
                    ++sides[{std::min(q[k], q[(k + 1) % 4]), std::max(q[k], q[(k + 1) % 4])}];
                }
                EXPECT_GT(a, 0.0);
                area += a / 2;
            }
            elements += sub.elementCount;
        }
        EXPECT_EQ(elements, h * h + 2 * p * h);
        EXPECT_NEAR(area, 8.0, 1e-9);
        int outer = 0;
        for (const auto& side : sides) {
            EXPECT_LE(side.second, 2);
            outer += side.second == 1 ? 1 : 0;
        }
        EXPECT_EQ(outer, 2 * m + n);
        ASSERT_FALSE(generated.empty());
        EXPECT_EQ(*generated.begin(), 100);
        EXPECT_EQ(*generated.rbegin(), 100 + static_cast<int>(generated.size()) - 1);
        for (FreeMapContext& sub : subs)
            FmRecord::release(sub);
    }
}
