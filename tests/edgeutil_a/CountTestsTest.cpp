// Element-count tests of edges: reduction for the minimum size, too long
// elements, polygon length of closed edges, neighbours, face values, node
// size controls, super-edge counts and the two-element test.
#include <cmath>
#include <vector>

#include "../meshgeometry/MeshGeometryFixture.h"
#include "CUtilMeshEdge.h"
#include "EdgeUtilDoubles.h"
#include "qorMeshToolFactory.h"
#include "qorVolumeMesherOptions.h"

using edgeutil::EdgeDouble;
using edgeutil::FaceDouble;
using edgeutil::SuperEdgeDouble;
using edgeutil::VertexDouble;
using qorhost::ReferenceGeometry;

namespace {

// Checks how CUtilMeshEdge counts elements on an edge: lowering a count to respect a minimum
// length, asking for more elements, and demanding at least two. Fixture tests describe a
// ReferenceGeometry, hand it over with use() and fetch mesh edges from factory(), while the
// meshing mode and the size options come from a singleton and from host callbacks that a test
// replaces. Other tests build doubles and set their fields directly, so a single condition can be
// changed between two calls. Several expected counts follow from dividing a length by a size and
// dropping the fraction.
class CountTestsTest : public MeshGeometryTest {
protected:
    // The meshing mode lives in the qorMeshToolFactory singleton, which outlasts a test object.
    // Deleting the instance here keeps a mode chosen by setMode from reaching the next test.
    void TearDown() override
    {
        qorMeshToolFactory::deleteInstance();
        qorVolumeMesherOptions::resetOverrides();
        MeshGeometryTest::TearDown();
    }
    static void setMode(int mode) { qorMeshToolFactory::getInstance()->setMeshingMode(mode); }
    // Quad meshing towards a target minimum element length of `target`.
    void targetLength(double target)
    {
        // The first callback is the on/off answer and the second gives the length itself. The
        // second lambda captures the target by value, because it is called after this method has
        // returned.
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [target] { return target; };
    }
    // One straight edge from the origin along x.
    IMeshEdge* line(double length)
    {
        ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0), b = g.addVertex(length, 0, 0);
        const int id = g.addLine(a, b, 4);
        // The ids are plain integers taken before the move, so they stay usable once g has been
        // given away.
        use(std::move(g));
        return factory().getMeshEdge(id);
    }
    // Half a circle of radius 1 (arc pi, chord 2).
    IMeshEdge* halfCircle()
    {
        ReferenceGeometry g;
        const int a = g.addVertex(1, 0, 0), b = g.addVertex(-1, 0, 0);
        // The sweep of pi about the z axis leads from (1, 0, 0) to (-1, 0, 0), which makes arc and
        // chord differ by the factor 1.57 that the arc test relies on.
        const int id = g.addArc(a, b, {0, 0, 0}, {0, 0, 1}, M_PI, 16);
        use(std::move(g));
        return factory().getMeshEdge(id);
    }
};

TEST_F(CountTestsTest, CountReducedForTheMinimumSize)
{
    setMode(3);
    targetLength(1.0);
    IMeshEdge* edge = line(3.0);
    int count = 0;
    double length = -1.0;
    // With a target of 1.0 the edge of length 3 has room for 3 / 1.02 = 2.94, so 2 elements. That
    // is below the requested 5, hence true, and the resulting element length is 3 / 2 = 1.5.
    EXPECT_TRUE(CUtilMeshEdge::reduceCountForMinSize(edge, 5, &count, &length));
    EXPECT_EQ(count, 2);  // trunc(3 / 1.02)
    EXPECT_DOUBLE_EQ(length, 1.5);
    // A request that already fits is not a reduction: the answer is false, the count is passed
    // through unchanged and the length is set to 0, overwriting the 1.5 of the previous call.
    EXPECT_FALSE(CUtilMeshEdge::reduceCountForMinSize(edge, 2, &count, &length));
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(length, 0.0);
    EXPECT_FALSE(CUtilMeshEdge::reduceCountForMinSize(edge, 1, &count, &length));
    EXPECT_EQ(count, 1);
}

TEST_F(CountTestsTest, NoReductionOutsideSurfaceMeshingOrWithTheOptionOff)
{
    setMode(4);
    targetLength(1.0);
    IMeshEdge* edge = line(3.0);
    // Both output pointers may be null when nothing is reduced.
    EXPECT_FALSE(CUtilMeshEdge::reduceCountForMinSize(edge, 5, nullptr, nullptr));
    setMode(3);
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; };
    int count = 0;
    // Even with the option off the count is written, so a caller can use it without looking at the
    // return value. The length pointer is optional on its own.
    EXPECT_FALSE(CUtilMeshEdge::reduceCountForMinSize(edge, 5, &count, nullptr));
    EXPECT_EQ(count, 5);
}

TEST_F(CountTestsTest, ArcCountsWhenMuchLongerThanTheChord)
{
    // Arc pi against chord 2 (ratio 1.57): the chord counts below ratio 2,
    // the arc in host patch mode (ratio limit 1.5).
    setMode(3);
    targetLength(1.0);
    IMeshEdge* edge = halfCircle();
    int count = 0;
    double length = 0.0;
    // The chord gives 2 / 1.02 = 1.96, so 1 element of length 2. Using the arc here would give
    // 3.14 / 1.02 = 3.08 and leave the requested 3 alone.
    EXPECT_TRUE(CUtilMeshEdge::reduceCountForMinSize(edge, 3, &count, &length));
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(length, 2.0, 1e-9);
    qorRunState::setHostPatchMode(1);
    // Now 1.57 exceeds the limit of 1.5 and the arc is used: 3 elements fit, the request is 3, and
    // nothing is reduced.
    EXPECT_FALSE(CUtilMeshEdge::reduceCountForMinSize(edge, 3, &count, &length));
}

TEST_F(CountTestsTest, TooLongElementsNeedMoreElements)
{
    // The second value is the element size that the actual length is compared with. A size of 1.0
    // makes the ratio equal to the element length, so 8 / 4 gives 2.0.
    attributes.edgeMeshControls[201] = {5, 1.0, {0.0, 0.0, 1.0}};
    IMeshEdge* edge = line(8.0);
    ASSERT_EQ(edge->queryAppId(), 201);
    setMode(3);
    EXPECT_DOUBLE_EQ(CUtilMeshEdge::elementLengthRatioLimit(), 1.6);
    EXPECT_TRUE(CUtilMeshEdge::needsMoreElements(edge, 4));   // 2.0 > 1.6
    EXPECT_FALSE(CUtilMeshEdge::needsMoreElements(edge, 8));  // 1.0
    setMode(4);
    EXPECT_DOUBLE_EQ(CUtilMeshEdge::elementLengthRatioLimit(), 2.5);
    EXPECT_TRUE(CUtilMeshEdge::needsMoreElements(edge, 1));   // 8.0 > 2.0
    // Two elements would be 4.0 long, which is above the limit of 2.5, yet the answer is false. In
    // mode 4 a count of two therefore ends the test before the ratio matters.
    EXPECT_FALSE(CUtilMeshEdge::needsMoreElements(edge, 2));  // at once
    setMode(5);
    // In mode 5 even one element eight times the wanted size does not ask for more.
    EXPECT_FALSE(CUtilMeshEdge::needsMoreElements(edge, 1));
}

TEST_F(CountTestsTest, TheMaximumElementSizeAsksForMoreElements)
{
    // The wanted size of 10 keeps the length ratio far below 1.6 (8 / 3 / 10 is about 0.27), so
    // only the maximum element size can cause a true answer in this test.
    attributes.edgeMeshControls[201] = {5, 10.0, {0.0, 0.0, 1.0}};
    host.meshOptions.on_queryMaxElementSize = [] { return 2.0; };
    IMeshEdge* edge = line(8.0);
    setMode(3);
    EXPECT_TRUE(CUtilMeshEdge::needsMoreElements(edge, 3));   // 8 / 3 > 2 / 1.025
    EXPECT_FALSE(CUtilMeshEdge::needsMoreElements(edge, 5));  // 1.6 < 1.95, ratio 0.16
}

TEST(CountTests, VirtualAndRepairEdgesNeverNeedMoreElements)
{
    EdgeDouble virtualEdge(1, nullptr, nullptr), repairEdge(2, nullptr, nullptr);
    // Neither double has vertices, and no meshing mode is set; the kind of edge alone settles the
    // answer.
    virtualEdge.virtualEdge = true;
    repairEdge.repairEdge = true;
    EXPECT_FALSE(CUtilMeshEdge::needsMoreElements(&virtualEdge, 1));
    EXPECT_FALSE(CUtilMeshEdge::needsMoreElements(&repairEdge, 1));
}

TEST_F(CountTestsTest, PolygonOfAClosedEdge)
{
    ReferenceGeometry g;
    const int v = g.addVertex(1, 0, 0);
    // Using v for both ends is what makes the edge closed. Four chords of the unit circle form an
    // inscribed square with sides of sqrt(2), about 5.66 in total against a circumference of 6.28.
    const int circle = g.addArc(v, v, {0, 0, 0}, {0, 0, 1}, 2 * M_PI, 64);
    const int a = g.addVertex(3, 0, 0);
    const int open = g.addLine(v, a, 1);
    use(std::move(g));
    EXPECT_NEAR(CUtilMeshEdge::closedEdgePolygonLength(factory().getMeshEdge(circle), 4), 4 * std::sqrt(2.0), 1e-3);
    // An open edge has no such polygon and answers 0 rather than its length.
    EXPECT_DOUBLE_EQ(CUtilMeshEdge::closedEdgePolygonLength(factory().getMeshEdge(open), 4), 0.0);
    EdgeDouble virtualEdge(9, nullptr, nullptr);
    virtualEdge.virtualEdge = true;
    // For a virtual edge the stored length is returned as it is, whatever number of elements is
    // passed.
    virtualEdge.length = 2.5;
    EXPECT_DOUBLE_EQ(CUtilMeshEdge::closedEdgePolygonLength(&virtualEdge, 4), 2.5);
}

TEST(CountTests, ShortestOtherEdgeAtAVertex)
{
    VertexDouble v(1);
    EdgeDouble a(1, &v, nullptr), b(2, &v, nullptr), c(3, &v, nullptr);
    a.length = 1.0;
    b.length = 0.5;
    c.length = 0.5;
    v.edges = {&a, &b, &c};
    double length = 0.0;
    EXPECT_EQ(CUtilMeshEdge::shortestOtherEdgeAtVertex(&v, &a, &length), &b);  // the first of equals
    EXPECT_DOUBLE_EQ(length, 0.5);
    // With only the edge itself at the vertex the result is null, and the length is the large
    // start value 1e10 instead of the 0.5 left from the call before. Callers should test the
    // pointer first.
    v.edges = {&a};
    EXPECT_EQ(CUtilMeshEdge::shortestOtherEdgeAtVertex(&v, &a, &length), nullptr);
    EXPECT_DOUBLE_EQ(length, 1e10);
}

TEST(CountTests, SmallestHostSizeOfTheFaces)
{
    FaceDouble none(1), two(2), half(3);
    two.hasOverrideSize = true;
    two.overrideSize = 2.0;
    half.hasOverrideSize = true;
    half.overrideSize = 0.5;
    EdgeDouble edge(1, nullptr, nullptr);
    double value = -1.0;
    EXPECT_FALSE(CUtilMeshEdge::getMinAdjacentFaceValue(&edge, &value));
    // The value is reset to 0 on failure, so the -1 set above does not survive.
    EXPECT_DOUBLE_EQ(value, 0.0);
    edge.faces = {&none};
    EXPECT_FALSE(CUtilMeshEdge::getMinAdjacentFaceValue(&edge, &value));
    // The face without a size in the middle is skipped and not taken as 0; otherwise it would win
    // over 2.0 and 0.5.
    edge.faces = {&two, &none, &half};
    EXPECT_TRUE(CUtilMeshEdge::getMinAdjacentFaceValue(&edge, &value));
    EXPECT_DOUBLE_EQ(value, 0.5);
}

TEST_F(CountTestsTest, NodeSizeControlFromTheVertices)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0);
    const int id = g.addLine(a, b, 1);
    // Only the end vertex b gets a size, which shows that one of the two ends is enough.
    attributes.vertexSizes[b] = {0.25, 0.5};
    use(std::move(g));
    EXPECT_TRUE(CUtilMeshEdge::hasNodeSizeControl(factory().getMeshEdge(id)));

    // Without vertex sizes and without hard points there is none.
    VertexDouble s(1), e(2);
    EdgeDouble plain(3, &s, &e);
    EXPECT_FALSE(CUtilMeshEdge::hasNodeSizeControl(&plain));
    e.hostSize = 1e-8;  // not above eps
    EXPECT_FALSE(CUtilMeshEdge::hasNodeSizeControl(&plain));
    e.hostSize = 0.1;
    EXPECT_TRUE(CUtilMeshEdge::hasNodeSizeControl(&plain));
}

TEST(CountTests, ElementCountOfASuperEdge)
{
    EdgeDouble unsplit(1, nullptr, nullptr), split(2, nullptr, nullptr);
    EdgeDouble counted(3, nullptr, nullptr), uncounted(4, nullptr, nullptr);
    unsplit.gradedIntervals = 4;
    counted.intervals = 3;
    uncounted.intervals = 0;
    uncounted.length = 2.5;
    // A split edge is counted through its pieces, and an unsplit one through its graded intervals.
    // The piece without intervals falls back on length over face size: 2.5 / 1.0 gives 2.
    split.subEdges = {&counted, &uncounted};
    SuperEdgeDouble side(1);
    side.members = {&unsplit, &split};
    side.faceSize = 1.0;
    EXPECT_EQ(CUtilMeshEdge::superEdgeElementCount(&side), 4 + 3 + 2);
    // A face size of 0 cannot be divided by, so the piece without intervals counts as one element.
    side.faceSize = 0.0;
    EXPECT_EQ(CUtilMeshEdge::superEdgeElementCount(&side), 4 + 3 + 1);
    side.faceSize = 5.0;  // a piece shorter than the size still counts one
    EXPECT_EQ(CUtilMeshEdge::superEdgeElementCount(&side), 4 + 3 + 1);
}

TEST_F(CountTestsTest, TwoElementsForMarkedOrParallelEdges)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0);
    const int first = g.addLine(a, b, 1), second = g.addLine(a, b, 2);
    use(std::move(g));
    IMeshEdge* e1 = factory().getMeshEdge(first);
    factory().getMeshEdge(second);
    // The flag answers at once.
    e1->addEdgeFlags(CUtilMeshEdge::ET_MIN_TWO_ELEMENTS);
    EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(e1));
    // With the volume-mesher switch on, a parallel edge is enough even
    // though both vertices have exactly two edges.
    host.meshOptions.on_queryTwoElementsThroughThickness = [] { return true; };
    IMeshEdge* e2 = factory().getMeshEdge(second);
    EXPECT_EQ(e2->queryStartVertex()->queryNumEdges(), 2);
    EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(e2));
}

TEST_F(CountTestsTest, TwoElementsWhereTwoEdgesShareTheirVertices)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0);
    const int first = g.addLine(a, b, 1), second = g.addLine(a, b, 2);
    const int c = g.addVertex(2, 0, 0);
    // This edge has no partner between b and c, although b also carries the parallel pair.
    const int lone = g.addLine(b, c, 1);
    use(std::move(g));
    IMeshEdge* e1 = factory().getMeshEdge(first);
    factory().getMeshEdge(second);
    IMeshEdge* single = factory().getMeshEdge(lone);
    // An edge that is alone between its vertices: its only shared edge is
    // itself, so it needs two elements.
    EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(single));
    (void)e1;
}

}  // namespace

namespace {

// Two vertices 1.5 apart (or `distance`) with the edges between them.
struct SharedEdges {
    // Only edge and other are entered at the vertices; a test that wants the third edge must add
    // it to both lists. The members point at each other, so a copy would still refer to the
    // vertices and edges of the original.
    explicit SharedEdges(double distance = 1.5) : a(1), b(2), edge(10, &a, &b), other(11, &a, &b), third(12, &a, &b)
    {
        b.point = {distance, 0.0, 0.0};
        edge.length = other.length = third.length = distance;
        a.edges = b.edges = {&edge, &other};
    }
    VertexDouble a, b;
    EdgeDouble edge, other, third;
};

// Deriving from CountTestsTest brings in setMode, targetLength and the clean-up of the tool
// factory.
class TwoElementsTest : public CountTestsTest {};

TEST_F(TwoElementsTest, WithCountsTheSumDecides)
{
    use(ReferenceGeometry::unitSquare());
    SharedEdges s;
    s.edge.intervals = 1;
    s.other.intervals = 1;
    s.other.minElements = 1;
    // One interval on each edge makes a sum of 2, and the neighbour has a minimum of one element.
    // Each later step breaks one of these conditions and restores the one before it.
    EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(&s.edge));
    s.other.minElements = -1;
    EXPECT_FALSE(CUtilMeshEdge::needsTwoElements(&s.edge));
    s.other.minElements = 1;
    s.other.intervals = 2;
    // The sum is now 1 + 2 = 3, so the pair already has enough elements.
    EXPECT_FALSE(CUtilMeshEdge::needsTwoElements(&s.edge));
    s.other.intervals = 1;
    s.other.frozen = true;
    EXPECT_FALSE(CUtilMeshEdge::needsTwoElements(&s.edge));
}

TEST_F(TwoElementsTest, WithoutCountsFrozenNeighboursAndReductionsDecide)
{
    use(ReferenceGeometry::unitSquare());
    {
        // Alone between its vertices.
        SharedEdges s;
        s.a.edges = s.b.edges = {&s.edge};
        EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(&s.edge));
    }
    {
        SharedEdges s;
        s.other.frozen = true;
        EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(&s.edge));  // no own nodes
        // One own node splits the frozen neighbour into two elements, so this edge can stay at
        // one.
        s.other.ownNodes = 1;
        EXPECT_FALSE(CUtilMeshEdge::needsTwoElements(&s.edge));
        s.other.frozenOrder = 2;  // its one own node is a mid-node
        EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(&s.edge));
    }
    {
        // A neighbour with two elements already is passed over.
        SharedEdges s;
        s.other.intervals = 2;
        EXPECT_FALSE(CUtilMeshEdge::needsTwoElements(&s.edge));
    }
    {
        // Outside surface meshing nothing is reduced: two elements.
        SharedEdges s;
        EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(&s.edge));
    }
}

TEST_F(TwoElementsTest, ReductionsOfBothEdgesRaiseTheCount)
{
    setMode(3);
    targetLength(1.0);
    use(ReferenceGeometry::unitSquare());
    {
        // Both 1.5 long: both reduced, the edge gets two intervals.
        SharedEdges s;
        // 1.5 / 1.02 is 1.47, so each edge has room for one element only. The call also changes
        // the edge: it writes the 2 checked below, so this query is not free of side effects.
        EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(&s.edge));
        EXPECT_EQ(s.edge.intervals, 2);
    }
    {
        // The edge's own arc of 4 is long enough: not reduced, false.
        SharedEdges s;
        // The vertices stay 1.5 apart, so the ratio is 4 / 1.5 = 2.67 and the arc is used instead
        // of the chord. It has room for 3 elements of 1.02, and the interval count keeps its
        // initial -1.
        s.edge.length = 4.0;
        EXPECT_FALSE(CUtilMeshEdge::needsTwoElements(&s.edge));
        EXPECT_EQ(s.edge.intervals, -1);
    }
    {
        // Three edges between the vertices: a reduction answers false.
        SharedEdges s;
        s.a.edges = s.b.edges = {&s.edge, &s.other, &s.third};
        EXPECT_FALSE(CUtilMeshEdge::needsTwoElements(&s.edge));
    }
    {
        // Vertices 3 apart: the neighbour is not reduced, true.
        SharedEdges s(3.0);
        // 3 / 1.02 is 2.94, which leaves room for two elements.
        EXPECT_TRUE(CUtilMeshEdge::needsTwoElements(&s.edge));
    }
}

}  // namespace
