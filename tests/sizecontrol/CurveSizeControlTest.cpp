// The edge size control: constant sizing with vertex sizes at the ends, size
// mode 1, frozen distributions, part ranges, refinement that grows the
// distribution, end-vertex sizes and the size-shock correction.
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "CUtilMeshEdge.h"
#include "SizeControlFixture.h"

namespace {

using TYX::CaeQor::Error;

// The whole edge in its own parameter. The tests on part ranges pass a smaller interval, such as
// 0.25 to 0.75, in the same place.
constexpr double kFull[2] = {0.0, 1.0};
constexpr double kPi = std::numbers::pi;

// ---- constant sizing

TEST_F(SizeControlTest, ConstantOptionsGiveTwoPointsAtTheEdgeSizeWithSmallerVertexSizesAtTheEnds)
{
    // The ten facet segments must not show in the result: constant sizing reports two points, one
    // for each end, however finely the curve is faceted.
    const int id = straightModel(10.0, 10);
    setEdgeSize(id, 1.0);
    setVertexSize(kStart, 0.5);  // smaller: lowers the first size
    setVertexSize(kEnd, 2.0);    // larger: leaves the last size
    ISizeControl* control = meshEdge(id)->querySizeControl();
    ASSERT_NE(control, nullptr);

    // The control was fetched once, before the loop, and must answer for the option in force at
    // each call. This works because setOption also drops the cached option value; without that the
    // later passes could see the first one.
    for (int option : {-1, 0, 1}) {
        SCOPED_TRACE(option);
        setOption(option);
        ASSERT_EQ(control->queryNumPoints(), 2);
        // Starting from -1 shows that the calls really wrote the values, since a parameter of 0
        // would otherwise look the same as an untouched entry.
        double t[2] = {-1.0, -1.0};
        double h[2] = {-1.0, -1.0};
        EXPECT_EQ(control->getParameters(2, t), 0);
        EXPECT_EQ(control->getSizes(2, h), 0);
        EXPECT_DOUBLE_EQ(t[0], 0.0);
        EXPECT_DOUBLE_EQ(t[1], 1.0);
        EXPECT_DOUBLE_EQ(h[0], 0.5);
        EXPECT_DOUBLE_EQ(h[1], 1.0);

        // The mesher's way: arrays of queryNumPoints from the allocator.
        double* tp = block(2, -1.0);
        // The call takes the addresses of both pointers because it may put longer blocks in their
        // place. Both arrays must therefore come from SM_alloc, not from the stack, and the
        // pointers to release are the ones held after the call.
        double* hp = block(2, -1.0);
        int n = -1;
        EXPECT_EQ(control->getDistributionInRange(&n, &tp, &hp, kFull), 0);
        ASSERT_EQ(n, 2);
        EXPECT_DOUBLE_EQ(tp[0], 0.0);
        EXPECT_DOUBLE_EQ(tp[1], 1.0);
        EXPECT_DOUBLE_EQ(hp[0], 0.5);
        EXPECT_DOUBLE_EQ(hp[1], 1.0);
        SM_free(tp);
        SM_free(hp);
    }
}

TEST_F(SizeControlTest, VertexSizesNotAboveZeroLeaveTheEdgeSize)
{
    const int id = straightModel(10.0, 10);
    setEdgeSize(id, 1.0);
    setVertexSize(kStart, -1.0);
    setOption(1);
    // Three sizes are requested although constant sizing reports two points: the caller's count
    // decides how many entries are filled, and the middle one gets the edge size.
    double h[3] = {0.0, 0.0, 0.0};
    EXPECT_EQ(meshEdge(id)->querySizeControl()->getSizes(3, h), 0);
    for (double v : h)
        EXPECT_DOUBLE_EQ(v, 1.0);
}

// An unsupported option is reported by the return value 1, not by an exception, and the caller's
// arrays keep their old contents, here -7.
TEST_F(SizeControlTest, UnknownOptionFailsAndWritesNothing)
{
    const int id = straightModel(10.0, 10);
    setEdgeSize(id, 1.0);
    setOption(-2);
    ISizeControl* control = meshEdge(id)->querySizeControl();
    double h[2] = {-7.0, -7.0};
    EXPECT_EQ(control->getSizes(2, h), 1);
    EXPECT_DOUBLE_EQ(h[0], -7.0);
    EXPECT_DOUBLE_EQ(h[1], -7.0);
    double* tp = block(2, -7.0);
    double* hp = block(2, -7.0);
    // The count starts at -1 so that the 0 expected below proves it is set on failure too. A
    // caller looping up to n then reads nothing.
    int n = -1;
    EXPECT_EQ(control->getDistributionInRange(&n, &tp, &hp, kFull), 1);
    EXPECT_EQ(n, 0);
    SM_free(tp);
    SM_free(hp);

    // Option 5 without a frozen distribution has no sizes either.
    setOption(5);
    EXPECT_EQ(control->getSizes(2, h), 1);
}

// Uniform spacing takes precedence over options 2 to 4, which otherwise sample the curve. The
// end-vertex step still applies: the last size is min(1.0, 0.25) = 0.25, while the first stays at
// 1.0 because the start vertex has no size.
TEST_F(SizeControlTest, SizeModeOneIsConstantUnderOptionsTwoToFour)
{
    const int id = straightModel(10.0, 10);
    setEdgeSize(id, 1.0);
    setVertexSize(kEnd, 0.25);
    IMeshEdge* edge = meshEdge(id);
    edge->setUniformSpacing(1);
    for (int option : {2, 3, 4}) {
        SCOPED_TRACE(option);
        setOption(option);
        double h[4] = {0.0, 0.0, 0.0, 0.0};
        EXPECT_EQ(edge->querySizeControl()->getSizes(4, h), 0);
        EXPECT_DOUBLE_EQ(h[0], 1.0);
        EXPECT_DOUBLE_EQ(h[1], 1.0);
        EXPECT_DOUBLE_EQ(h[2], 1.0);
        EXPECT_DOUBLE_EQ(h[3], 0.25);
    }
}

// ---- curvature sizing

TEST_F(SizeControlTest, CircleIsSampledAtAlphaTimesItsRadius)
{
    // A full circle of radius 2 in 22 facet segments, size 1.0, 22 points on
    // a circle (alpha 0.28), minimum size ratio 0.1, flat surroundings.
    qorhost::ReferenceGeometry g;
    // One vertex serves as both start and end, which closes the arc into a full circle.
    const int v = g.addVertex(2.0, 0.0, 0.0);
    const int id = g.addArc(v, v, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, 2.0 * kPi, 22);
    use(std::move(g));
    setEdgeSize(id, 1.0);
    host.meshOptions.on_queryNumPointsOnCircle = [] { return 22; };
    host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
    // ChainEdge reports a surface radius of 1e30 at each tessellation point, so the curve's own
    // radius alone decides the sizes.
    ChainEdge* edge = chainEdge(id);
    for (int option : {2, 3}) {
        SCOPED_TRACE(option);
        setOption(option);
        CurveSizeControl* control = edge->querySizeControl();
        const int n = control->queryNumPoints();
        // 22 segments have 23 points, because the closing point at parameter 1 is counted apart
        // from the one at 0 although both lie on the same vertex.
        ASSERT_EQ(n, 23);
        double* tp = block(n, -1.0);
        double* hp = block(n, -1.0);
        int count = -1;
        EXPECT_EQ(control->getDistributionInRange(&count, &tp, &hp, kFull), 0);
        ASSERT_EQ(count, n);
        // 0.28 x 2 = 0.56 lies between the lower bound 0.1 x 1.0 and the edge size 1.0, so neither
        // bound hides the curvature result.
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(hp[i], 0.56, 1e-12) << i;
        EXPECT_DOUBLE_EQ(tp[0], 0.0);
        EXPECT_DOUBLE_EQ(tp[n - 1], 1.0);
        SM_free(tp);
        SM_free(hp);
    }
}

// Both quarter arcs get the same edge size and ratio, so the radius is the one thing that moves
// the result to the upper or the lower bound.
TEST_F(SizeControlTest, CurvatureSizesStayBetweenTheBounds)
{
    // Radius 100: alpha R = 28 is capped at the edge size; radius 0.1:
    // alpha R = 0.028 is raised to ratio x size = 0.1.
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(100.0, 0.0, 0.0);
    const int b = g.addVertex(0.0, 100.0, 0.0);
    const int large = g.addArc(a, b, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, 0.5 * kPi, 8);
    const int c = g.addVertex(0.1, 0.0, 1.0);
    const int d = g.addVertex(0.0, 0.1, 1.0);
    const int small = g.addArc(c, d, {0.0, 0.0, 1.0}, {0.0, 0.0, 1.0}, 0.5 * kPi, 8);
    use(std::move(g));
    host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
    setOption(2);
    for (const auto& [id, expected] : {std::pair{large, 1.0}, std::pair{small, 0.1}}) {
        SCOPED_TRACE(id);
        setEdgeSize(id, 1.0);
        ChainEdge* edge = chainEdge(id);
        // Eight segments give nine points, and every one must hold the bound, the two ends
        // included.
        std::vector<double> h(9, -1.0);
        EXPECT_EQ(edge->querySizeControl()->getSizes(9, h.data()), 0);
        for (double value : h)
            EXPECT_NEAR(value, expected, 1e-12);
    }
}

// ---- frozen distributions and part ranges

class FrozenSizeControlTest : public SizeControlTest {
protected:
    // A frozen edge of length 10 with nodes at x = 0, 5, 10, curve
    // parameters 0.1, 0.5, 0.9 (the ends are forced to 0 and 1) and local
    // sizes 1, 2, 3; vertex sizes that would lower both ends.
    ChainEdge* frozenEdge()
    {
        const int id = straightModel(10.0, 10);
        attributes.frozenEdges.insert(id);
        setEdgeSize(id, 1.0);
        setVertexSize(kStart, 0.5);
        setVertexSize(kEnd, 0.5);
        ChainEdge* edge = chainEdge(id);
        // The nodes must be in place before freezeDistribution is called, since freezing reads
        // them into the record. Each node carries x, curve parameter and local size, in that order
        // after the id.
        edge->nodes = {node(9001, 0.0, 0.1, 1.0), node(9002, 5.0, 0.5, 2.0), node(9003, 10.0, 0.9, 3.0)};
        return edge;
    }
};

// Once frozen, the control answers from its stored record. Clearing the node chain and freezing
// again must neither fail nor empty that record, and the loop then finds the same three points
// under each option.
TEST_F(FrozenSizeControlTest, FrozenControlIgnoresTheOption)
{
    setOption(1);
    ChainEdge* edge = frozenEdge();
    CurveSizeControl* control = edge->querySizeControl();
    ASSERT_EQ(control->freezeDistribution(), 0);
    ASSERT_TRUE(control->isFrozen());
    edge->nodes.clear();  // a second freeze keeps the stored record
    EXPECT_EQ(control->freezeDistribution(), 0);

    // Option 5 is included because it has sizes only when a record exists: the same option fails
    // on an edge that was not frozen.
    for (int option : {1, 3, 4, 5}) {
        SCOPED_TRACE(option);
        setOption(option);
        ASSERT_EQ(control->queryNumPoints(), 3);
        double t[3] = {};
        double h[3] = {};
        // Points are packed as x, y, z, so p[3] and p[6] are the x coordinates of the second and
        // third point.
        double p[9] = {};
        EXPECT_EQ(control->getParameters(3, t), 0);
        EXPECT_EQ(control->getSizes(3, h), 0);
        EXPECT_EQ(control->getPoints(3, p), 0);
        EXPECT_DOUBLE_EQ(t[0], 0.0);
        EXPECT_DOUBLE_EQ(t[1], 0.5);
        EXPECT_DOUBLE_EQ(t[2], 1.0);
        // No end-vertex step: the vertex sizes 0.5 do not lower the ends.
        EXPECT_DOUBLE_EQ(h[0], 1.0);
        EXPECT_DOUBLE_EQ(h[1], 2.0);
        EXPECT_DOUBLE_EQ(h[2], 3.0);
        EXPECT_DOUBLE_EQ(p[3], 5.0);
        EXPECT_DOUBLE_EQ(p[6], 10.0);
    }
}

// Freezing an edge whose mesh is not frozen succeeds and still marks the control as frozen, but
// with no points. Callers must not take isFrozen to mean that there are sizes to read.
TEST_F(FrozenSizeControlTest, EdgeWithoutFrozenMeshFreezesAnEmptyRecord)
{
    const int id = straightModel(10.0, 10);
    setEdgeSize(id, 1.0);
    setOption(3);
    ChainEdge* edge = chainEdge(id);
    edge->nodes = {node(9001, 0.0, 0.0, 1.0)};  // not frozen: not read
    CurveSizeControl* control = edge->querySizeControl();
    ASSERT_EQ(control->freezeDistribution(), 0);
    EXPECT_TRUE(control->isFrozen());
    EXPECT_EQ(control->queryNumPoints(), 0);
    double h[1] = {-1.0};
    // With an empty record the call reports success and leaves the array alone, so a return of 0
    // does not prove that anything was written.
    EXPECT_EQ(control->getSizes(1, h), 0);
    EXPECT_DOUBLE_EQ(h[0], -1.0);
}

TEST_F(SizeControlTest, NoPointGivesTheEndSizesInBlocksOfTwo)
{
    const int id = straightModel(10.0, 10);
    setEdgeSize(id, 1.0);
    setOption(2);
    ChainEdge* edge = chainEdge(id);
    // Overrides the count from the geometry, which would otherwise follow from the ten segments.
    edge->tessCount = 0;
    CurveSizeControl* control = edge->querySizeControl();
    ASSERT_EQ(control->queryNumPoints(), 0);
    // Blocks sized for no point: the two sizes need longer ones.
    double* tp = block(1, -1.0);
    double* hp = block(1, -1.0);
    int n = -1;
    EXPECT_EQ(control->getDistributionInRange(&n, &tp, &hp, kFull), 0);
    EXPECT_EQ(n, 0);
    // Reading hp[1] is valid only because the call replaced the one-element block with a longer
    // one. The count stays 0 even though two end sizes are supplied.
    EXPECT_DOUBLE_EQ(hp[0], 1.0);
    EXPECT_DOUBLE_EQ(hp[1], 1.0);
    SM_free(tp);
    SM_free(hp);
}

// A part range starts and ends with sizes interpolated in the frozen record, and its parameters
// are rescaled to run from 0 to 1. For 0.25 to 0.75 the first size is halfway between 1 and 2, so
// 1.5, the last is 2.5, and the inner point becomes (0.5 - 0.25) / 0.5 = 0.5.
TEST_F(FrozenSizeControlTest, PartRangesInterpolateTheirEndSizes)
{
    setOption(1);
    ChainEdge* edge = frozenEdge();
    CurveSizeControl* control = edge->querySizeControl();
    ASSERT_EQ(control->freezeDistribution(), 0);

    // The range is given in the edge's parameter, whereas the expected t values are relative to
    // that range.
    struct Case {
        double range[2];
        std::vector<double> t;
        std::vector<double> h;
    };
    // The second and third ranges end or start exactly on the stored point at 0.5. It must appear
    // once, as the range's end, and not again as an inner point, so two points are expected and
    // not three.
    const Case cases[] = {
        {{0.25, 0.75}, {0.0, 0.5, 1.0}, {1.5, 2.0, 2.5}},
        {{0.0, 0.5}, {0.0, 1.0}, {1.0, 2.0}},
        {{0.5, 1.0}, {0.0, 1.0}, {2.0, 3.0}},
        {{0.0, 1.0}, {0.0, 0.5, 1.0}, {1.0, 2.0, 3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range[0]);
        SCOPED_TRACE(c.range[1]);
        double* tp = block(3, -1.0);
        double* hp = block(3, -1.0);
        int n = -1;
        EXPECT_EQ(control->getDistributionInRange(&n, &tp, &hp, c.range), 0);
        ASSERT_EQ(n, static_cast<int>(c.t.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(tp[i], c.t[i], 1e-12);
            EXPECT_NEAR(hp[i], c.h[i], 1e-12);
        }
        // The count query must agree with the distribution, because callers use it to size their
        // arrays.
        EXPECT_EQ(control->queryNumPointsInRange(c.range), n);
        SM_free(tp);
        SM_free(hp);
    }
}

TEST_F(FrozenSizeControlTest, InRangeQueriesWriteAtMostTheCallersCount)
{
    setOption(1);
    ChainEdge* edge = frozenEdge();
    CurveSizeControl* control = edge->querySizeControl();
    ASSERT_EQ(control->freezeDistribution(), 0);
    const double range[2] = {0.25, 0.75};

    // The range has three sizes, 1.5, 2.0 and 2.5. A caller asking for two gets the first two, not
    // the two ends, and the -9 behind them must survive.
    double h[3] = {-1.0, -1.0, -9.0};
    EXPECT_EQ(control->getSizesInRange(2, h, range), 0);
    EXPECT_DOUBLE_EQ(h[0], 1.5);
    EXPECT_DOUBLE_EQ(h[1], 2.0);
    EXPECT_DOUBLE_EQ(h[2], -9.0);

    double t[3] = {-1.0, -1.0, -9.0};
    EXPECT_EQ(control->getParametersInRange(2, t, range), 0);
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[1], 0.5);
    EXPECT_DOUBLE_EQ(t[2], -9.0);
}

// ---- refinement of straight edges

class RefinedSizeControlTest : public SizeControlTest {
protected:
    // A straight one-segment edge marked straight, size 1.0, option 3.
    ChainEdge* straightEdge()
    {
        // A single segment gives just the two end points, so any further point in these tests
        // comes from refinement.
        const int id = straightModel(12.0, 1);
        setEdgeSize(id, 1.0);
        setOption(3);
        ChainEdge* edge = chainEdge(id);
        edge->addEdgeFlags(CUtilMeshEdge::ET_STRAIGHT);
        return edge;
    }
};

// Length 12 at size 1.0 calls for 12 intervals, hence 13 points at i / 12. The blocks passed in
// hold two values each, so the call has to replace them and report the new count through n.
TEST_F(RefinedSizeControlTest, GrownDistributionComesBackInLongerBlocks)
{
    ChainEdge* edge = straightEdge();
    CurveSizeControl* control = edge->querySizeControl();
    // This count is taken before refinement. It is good for the first allocation but must not be
    // used to walk the result; n is the count to use afterwards.
    ASSERT_EQ(control->queryNumPoints(), 2);
    double* tp = block(2, -1.0);
    double* hp = block(2, -1.0);
    int n = -1;
    EXPECT_EQ(control->getDistributionInRange(&n, &tp, &hp, kFull), 0);
    ASSERT_EQ(n, 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_NEAR(tp[i], i / 12.0, 1e-15);
        EXPECT_DOUBLE_EQ(hp[i], 1.0);
    }
    SM_free(tp);
    SM_free(hp);
}

TEST_F(RefinedSizeControlTest, OnlyTransitionAndCurvatureOptionsRefine)
{
    ChainEdge* edge = straightEdge();
    CurveSizeControl* control = edge->querySizeControl();
    // Option 2 refines to 13 points just as option 3 does, while options 1 and 4 keep the two end
    // points of the same edge.
    for (const auto& [option, expected] : {std::pair{1, 2}, std::pair{2, 13}, std::pair{4, 2}}) {
        SCOPED_TRACE(option);
        setOption(option);
        double* tp = block(2, -1.0);
        double* hp = block(2, -1.0);
        int n = -1;
        EXPECT_EQ(control->getDistributionInRange(&n, &tp, &hp, kFull), 0);
        EXPECT_EQ(n, expected);
        SM_free(tp);
        SM_free(hp);
    }
    // A uniformly spaced edge keeps its sampling.
    setOption(3);
    // Option 3 refined this edge in the other tests, so the result of two points here is due to
    // the uniform spacing alone.
    edge->setUniformSpacing(1);
    double* tp = block(2, -1.0);
    double* hp = block(2, -1.0);
    int n = -1;
    EXPECT_EQ(control->getDistributionInRange(&n, &tp, &hp, kFull), 0);
    EXPECT_EQ(n, 2);
    SM_free(tp);
    SM_free(hp);
}

// These queries take plain arrays that cannot be replaced by longer ones, so they have to cut the
// refined result to the caller's count.
TEST_F(RefinedSizeControlTest, CallerSizedArraysAreNeverOverrun)
{
    ChainEdge* edge = straightEdge();
    CurveSizeControl* control = edge->querySizeControl();
    // On points spaced 1/12 the range runs from 3/12 to 9/12, which makes seven points. The second
    // lies at 4/12, so its parameter within the range is (1/12) / (1/2) = 1/6.
    const double range[2] = {0.25, 0.75};
    // The part range of the 13 refined points has 7; the caller asked for 2.
    EXPECT_EQ(control->queryNumPointsInRange(range), 7);
    double h[3] = {-1.0, -1.0, -9.0};
    EXPECT_EQ(control->getSizesInRange(2, h, range), 0);
    EXPECT_DOUBLE_EQ(h[0], 1.0);
    EXPECT_DOUBLE_EQ(h[1], 1.0);
    EXPECT_DOUBLE_EQ(h[2], -9.0);
    double t[3] = {-1.0, -1.0, -9.0};
    EXPECT_EQ(control->getParametersInRange(2, t, range), 0);
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    EXPECT_NEAR(t[1], 1.0 / 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(t[2], -9.0);
}

// A nonzero abortCode makes the edge's grading-point query throw while the distribution is being
// built. The exception must reach the caller with its code unchanged and not be turned into a
// return value.
TEST_F(RefinedSizeControlTest, LibraryErrorsPassThrough)
{
    ChainEdge* edge = straightEdge();
    setOption(2);
    for (int code : {27, 3}) {
        edge->abortCode = code;
        double* tp = block(2, -1.0);
        double* hp = block(2, -1.0);
        int n = -1;
        try {
            edge->querySizeControl()->getDistributionInRange(&n, &tp, &hp, kFull);
            // ADD_FAILURE does not leave the test, so the two blocks are still released below.
            ADD_FAILURE() << "no error for code " << code;
        } catch (const Error& e) {
            EXPECT_EQ(e.queryCode(), code);
        }
        // When the call throws, the caller still owns both blocks and has to free them.
        SM_free(tp);
        SM_free(hp);
    }
}

// ---- end-vertex sizes

TEST_F(SizeControlTest, AveragedVertexSizeIsFixedAndTheOtherEndIsToldItsSize)
{
    const int id = straightModel(10.0, 10);
    setEdgeSize(id, 1.0);
    setVertexSize(kEnd, 0.5);
    setOption(3);
    IMeshEdge* edge = meshEdge(id);
    const double sample = 0.2;
    // With a single sample the averaged size is the sample itself, 0.2. It differs from the end
    // vertex's size, which merely caps the last entry.
    edge->queryStartVertex()->addSizeSample(&sample);

    // All sizes start at 1.0, so each change seen below comes from the end-vertex step: the first
    // entry drops to 0.2 and the correction then spreads inwards.
    std::vector<double> h(11, 1.0);
    EXPECT_EQ(edge->querySizeControl()->applyEndVertexSizes(3, 11, h.data()), 0);
    EXPECT_DOUBLE_EQ(h[0], 0.2);   // fixed by the averaged size
    EXPECT_LT(h[1], 1.0);          // the jump from it corrected
    EXPECT_LE(h[10], 0.5);         // capped by the vertex size
    for (int i = 0; i + 1 < 11; ++i)
        EXPECT_LT(std::fabs(h[i + 1] - h[i]), 1.0);
}

// With two points there is no inner point to carry a transition, and the call succeeds without
// applying even the vertex size of 0.5.
TEST_F(SizeControlTest, TwoPointsAreLeftAsTheyAre)
{
    const int id = straightModel(10.0, 10);
    setVertexSize(kEnd, 0.5);
    IMeshEdge* edge = meshEdge(id);
    double h[2] = {1.0, 1.0};
    EXPECT_EQ(edge->querySizeControl()->applyEndVertexSizes(3, 2, h), 0);
    EXPECT_DOUBLE_EQ(h[1], 1.0);
}

// ---- size shocks

TEST(SizeShockTest, LargeJumpsAreCorrectedAndSmallOnesNever)
{
    const double beta = 1.3;
    // Coordinates are packed x, y, z: two points at a distance of 1.
    const double points[6] = {0.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    struct Case {
        double h[2];
        int fixed[2];
        int corrections;
    };
    const Case cases[] = {
        {{1.0, 10.0}, {0, 0}, 1},     // growth e^9
        {{10.0, 1.0}, {0, 0}, 1},     // the other way round
        {{1.0, 1.0099}, {0, 0}, 0},   // within 1 %
        {{2.0, 2.0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h[1]);
        // The correction works in place, so each case is copied and its original sizes stay
        // available for the comparison.
        double h[2] = {c.h[0], c.h[1]};
        EXPECT_EQ(CurveSizeControl::correctSizeShocks(&beta, 2, points, h, c.fixed, nullptr), c.corrections);
        if (c.corrections == 0) {
            EXPECT_DOUBLE_EQ(h[0], c.h[0]);
            EXPECT_DOUBLE_EQ(h[1], c.h[1]);
        } else {
            // The larger size comes down, the smaller stays.
            const double small = std::min(c.h[0], c.h[1]);
            EXPECT_DOUBLE_EQ(std::min(h[0], h[1]), small);
            EXPECT_LT(std::max(h[0], h[1]), 10.0);
            EXPECT_GT(std::max(h[0], h[1]), small);
        }
    }
}

TEST(SizeShockTest, FixedPointsKeepTheirSizes)
{
    const double beta = 1.3;
    const double points[6] = {0.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    double h[2] = {1.0, 10.0};
    // A nonzero flag marks a size that may not change. With the larger size fixed, the smaller one
    // has to give way, the reverse of the unfixed case.
    const int neighbourFixed[2] = {0, 1};
    CurveSizeControl::correctSizeShocks(&beta, 2, points, h, neighbourFixed, nullptr);
    EXPECT_DOUBLE_EQ(h[1], 10.0);
    EXPECT_GT(h[0], 1.0);  // the current point grows towards it instead

    double g[2] = {1.0, 10.0};
    const int bothFixed[2] = {1, 1};
    // The return value counts the jumps found, not the sizes changed: with both points fixed it is
    // still 1 although neither size moves.
    EXPECT_EQ(CurveSizeControl::correctSizeShocks(&beta, 2, points, g, bothFixed, nullptr), 1);
    EXPECT_DOUBLE_EQ(g[0], 1.0);
    EXPECT_DOUBLE_EQ(g[1], 10.0);
}

// Two points closer than 100 x 2^-23 on a line of length 10 coincide: their
// sizes are left as they are, and so in a model in a smaller unit (the
// tolerance is taken in proportion on a line shorter than 1).
TEST(SizeShockTest, CoincidentPointsAreSkipped)
{
    const double beta = 1.3;
    for (double scale : {1.0, 1e-3, 1e-6}) {
        SCOPED_TRACE(scale);
        // The first two points are 1e-6 apart, below the tolerance of about 1.2e-5, and their
        // sizes differ tenfold, which would be corrected at a normal distance. The last two sizes
        // are equal, so that pair adds no correction.
        const double points[9] = {0.0, 0.0, 0.0, 1e-6 * scale, 0.0, 0.0, 10.0 * scale, 0.0, 0.0};
        double h[3] = {1.0 * scale, 10.0 * scale, 10.0 * scale};
        EXPECT_EQ(CurveSizeControl::correctSizeShocks(&beta, 3, points, h, nullptr, nullptr), 0);
        EXPECT_DOUBLE_EQ(h[1], 10.0 * scale);
    }
}

// On a straight edge whose two end sizes are equal, the sizes are made symmetric about the middle
// after the correction. The rising inner sizes would otherwise stay lopsided, as the same five
// values do when no edge is passed.
TEST_F(SizeControlTest, StraightEdgeWithEqualEndSizesEndsMirrorSymmetric)
{
    const int id = straightModel(10.0, 1);
    IMeshEdge* edge = meshEdge(id);
    ASSERT_EQ(edge->queryNumTessPoints(), 2);
    const double beta = 1.3;
    // Odd counts have a middle point that is its own mirror image, whereas an even count has none,
    // so both kinds are tried.
    for (int n : {5, 12, 13}) {
        SCOPED_TRACE(n);
        std::vector<double> points(static_cast<size_t>(3 * n), 0.0);
        std::vector<double> h(static_cast<size_t>(n), 1.0);
        for (int i = 0; i < n; ++i) {
            points[3 * i] = 10.0 * i / (n - 1);
            if (i > 0 && i < n - 1)
                h[i] = 1.0 + 0.03 * i;  // rising: not symmetric
        }
        CurveSizeControl::correctSizeShocks(&beta, n, points.data(), h.data(), nullptr, edge);
        for (int j = 0; j < n; ++j)
            EXPECT_DOUBLE_EQ(h[j], h[n - 1 - j]) << "j = " << j;
    }
}

// These are the sizes of the five-point case above. The steps are too small to be corrected (the
// largest is 0.09 over a distance of 2.5), and without an edge there is no mirroring, so the
// values must come back exactly as they were.
TEST(SizeShockTest, WithoutStraightEdgeNoSymmetryIsForced)
{
    const double beta = 1.3;
    std::vector<double> points(15, 0.0);
    std::vector<double> h = {1.0, 1.03, 1.06, 1.09, 1.0};
    for (int i = 0; i < 5; ++i)
        points[3 * i] = 2.5 * i;
    const std::vector<double> before = h;
    CurveSizeControl::correctSizeShocks(&beta, 5, points.data(), h.data(), nullptr, nullptr);
    EXPECT_EQ(h, before);
}

TEST_F(SizeControlTest, TessellationPointCorrectionIsOneStep)
{
    const int id = straightModel(10.0, 1);
    IMeshEdge* edge = meshEdge(id);
    double h[2] = {1.0, 10.0};
    EXPECT_EQ(edge->querySizeControl()->correctSizeShocksAtTessPoints(2, h, nullptr), 1);
    // The growth rate is exp(size difference / distance), with a difference of 9 over the edge
    // length of 10, which gives about 2.46 against the limit of 1.3.
    const double g = std::exp(9.0 / 10.0);
    // The exponent ln(10) / 0.9, about 2.56, is the number of steps at rate g that lead from 1 to
    // 10. Scaling by (1.3 / g) to that power leaves 1.3 to the power 2.56, so the larger size
    // drops from 10 to about 1.96 in a single step.
    const double b = std::pow(1.3 / g, std::log(10.0) * 10.0 / 9.0);
    EXPECT_DOUBLE_EQ(h[0], 1.0);
    EXPECT_NEAR(h[1], 10.0 * b, 1e-12);
}

}  // namespace
