// Meshing edges after density records over the reference host's plate with
// a circular hole (bottom edge 201 from (0,0,0) to (10,0,0), 5 facet
// segments; hole: a full circle of radius 2 about (5,5,0), edge 205, from
// and to vertex 105 at (7,5,0)).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "ERROR_assertion.h"
#include "IEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorCurveFreeMesher.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

constexpr int kPlateBottom = 201;
constexpr int kCircle = 205;
constexpr int kBottomStart = 101;

QOR_TzEdgeDensityData densityRecord(int type, double v1, double v2 = 0.0, double v3 = 0.0, double v4 = 0.0)
{
    return QOR_TzEdgeDensityData{type, v1, v2, v3, v4};
}

// A piece of a split edge: the stretch of its parent's geometry edge between
// its two vertices, evaluated in its own parameter.
class PieceEdge : public CMeshEdge {
public:
    using CMeshEdge::CMeshEdge;
    bool isSubEdge() override { return true; }
    IMeshEdge* queryParentEdge() override { return parent; }
    void queryParameterRange(double* r) override
    {
        r[0] = range[0];
        r[1] = range[1];
    }
    double queryLength() override { return parent->queryLength() * (range[1] - range[0]); }
    int queryPointAtParameter(double t, double* xyz) override
    {
        return parent->queryPointAtParameter(range[0] + (range[1] - range[0]) * t, xyz);
    }
    IMeshEdge* parent = nullptr;
    double range[2] = {0.0, 1.0};
};

class EdgeDensityTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        // Constant sizing: a prescribed count is spread evenly.
        host.meshOptions.on_querySizeControlOption = [] { return 1; };
    }

    void TearDown() override
    {
        for (CMeshEdge* e : loose)
            delete e;
        loose.clear();
        MeshGeometryTestBase::TearDown();
    }

    void usePlate() { use(qorhost::ReferenceGeometry::plateWithCircularHole()); }

    IMeshEdge* meshEdge(int id) { return factory().getMeshEdge(id); }
    qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

    int apply(IMeshEdge* edge, QOR_TzEdgeDensityData data) { return mesher().meshWithDensity(edge, &data); }

    static std::vector<INode*> chain(IMeshEdge* edge)
    {
        std::vector<INode*> nodes;
        edge->queryNodeChain(nodes);
        return nodes;
    }
    static std::vector<INode*> own(IMeshEdge* edge)
    {
        std::vector<INode*> nodes;
        edge->queryOwnNodes(nodes);
        return nodes;
    }
    static std::vector<double> xs(IMeshEdge* edge)
    {
        std::vector<double> out;
        for (INode* node : chain(edge)) {
            double p[3];
            node->queryCoordinates(p);
            out.push_back(p[0]);
        }
        return out;
    }
    static std::vector<double> intervals(IMeshEdge* edge)
    {
        const std::vector<double> x = xs(edge);
        std::vector<double> out;
        for (size_t i = 1; i < x.size(); ++i)
            out.push_back(x[i] - x[i - 1]);
        return out;
    }

    std::vector<CMeshEdge*> loose;
};

// ---- type 0: a count and a growth ratio

TEST_F(EdgeDensityTest, FourEvenElementsOnTheTenLongSide)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    EXPECT_EQ(apply(edge, densityRecord(0, 4.0, 1.0)), 0);
    EXPECT_TRUE(edge->isFrozenDataLoaded());
    const std::vector<double> x = xs(edge);
    ASSERT_EQ(x.size(), 5u);
    const std::vector<INode*> nodes = chain(edge);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_NEAR(x[i], 2.5 * i, 1e-9) << i;
        // Interior and, without local sizes, vertex nodes: 2.5.
        EXPECT_NEAR(nodes[i]->queryFirstSize(), 2.5, 1e-9) << i;
    }
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(nodes[i]->queryThirdSize(), 0.25 * i, 1e-12) << i;
}

TEST_F(EdgeDensityTest, VertexNodesTakeTheLocalSizeOrKeepASmallerOne)
{
    attributes.vertexSizes[kBottomStart] = {0.7, 0.0};
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    // The end vertex's node already carries a smaller size: it keeps it.
    INode* endNode = edge->queryEndVertex()->createNode(nullptr);
    endNode->setFirstSize(0.5);
    EXPECT_EQ(apply(edge, densityRecord(0, 4.0, 1.0)), 0);
    const std::vector<INode*> nodes = chain(edge);
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_NEAR(nodes.front()->queryFirstSize(), 0.7, 1e-12);
    EXPECT_EQ(nodes.back(), endNode);
    EXPECT_NEAR(endNode->queryFirstSize(), 0.5, 1e-12);
}

TEST_F(EdgeDensityTest, RatioTwoGrowsEachElementTwofold)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    EXPECT_EQ(apply(edge, densityRecord(0, 4.0, 2.0)), 0);
    const std::vector<double> x = xs(edge);
    const std::vector<double> expected = {0.0, 2.0 / 3.0, 2.0, 14.0 / 3.0, 10.0};
    ASSERT_EQ(x.size(), expected.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], expected[i], 1e-9) << i;
    // Interior sizes: half the two neighbouring elements.
    const std::vector<INode*> nodes = chain(edge);
    EXPECT_NEAR(nodes[1]->queryFirstSize(), 1.0, 1e-9);
    EXPECT_NEAR(nodes[2]->queryFirstSize(), 2.0, 1e-9);
    EXPECT_NEAR(nodes[3]->queryFirstSize(), 4.0, 1e-9);
}

TEST_F(EdgeDensityTest, ClosedEdgePlacesNoNodeAtParameterOne)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kCircle);
    ASSERT_TRUE(edge->isClosed());
    EXPECT_EQ(apply(edge, densityRecord(0, 4.0, 1.0)), 0);
    const std::vector<INode*> nodes = own(edge);
    ASSERT_EQ(nodes.size(), 3u);
    const double quarter = 4.0 * M_PI / 4.0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_NEAR(nodes[i]->queryThirdSize(), 0.25 * (i + 1), 1e-9) << i;
        EXPECT_NEAR(nodes[i]->queryFirstSize(), quarter, 1e-9) << i;
        double p[3];
        nodes[i]->queryCoordinates(p);
        EXPECT_NEAR(std::hypot(p[0] - 5.0, p[1] - 5.0), 2.0, 1e-9) << i;
    }
    // The start vertex's node closes the loop.
    INode* vertexNode = edge->queryStartVertex()->queryNode();
    ASSERT_NE(vertexNode, nullptr);
    EXPECT_NEAR(vertexNode->queryFirstSize(), quarter, 1e-9);
}

TEST_F(EdgeDensityTest, InvalidCountsOrRatiosFailAndLeaveTheEdgeAlone)
{
    // No element: 1.  A count or ratio no mesh follows: 111, bad input.  A
    // count beyond what an edge carries: 28.
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    struct Case {
        QOR_TzEdgeDensityData data;
        int status;
    };
    for (const Case& c : {Case{densityRecord(0, 0.5, 1.0), 1}, Case{densityRecord(0, -3.0, 1.0), 111}, Case{densityRecord(0, 4.0, 0.0), 111},
                          Case{densityRecord(0, 4.0, -2.0), 111}, Case{densityRecord(0, 1e300, 1.0), 28}}) {
        EXPECT_EQ(apply(edge, c.data), c.status) << c.data.value1 << " " << c.data.value2;
        EXPECT_FALSE(edge->isFrozenDataLoaded());
        EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    }
}

// ---- type 2: first and last element length

TEST_F(EdgeDensityTest, FirstAndLastLengthSeries)
{
    struct Case {
        double first, last;
        size_t intervals;
    };
    for (const Case& c : {Case{1.0, 1.0, 10}, Case{1.0, 2.0, 7}, Case{10.0, 1.0, 1}, Case{1.0, 12.0, 1}}) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " last " << c.last);
        restart();
        usePlate();
        IMeshEdge* edge = meshEdge(kPlateBottom);
        EXPECT_EQ(apply(edge, densityRecord(2, c.first, c.last)), 0);
        const std::vector<double> d = intervals(edge);
        ASSERT_EQ(d.size(), c.intervals);
        double sum = 0.0;
        for (double v : d)
            sum += v;
        EXPECT_NEAR(sum, 10.0, 1e-9);
        if (c.first == c.last) {
            for (double v : d)
                EXPECT_NEAR(v, 1.0, 1e-9);
        }
        if (c.last == 2.0) {
            // The first is as asked, the next five grow by 2^(1/6), the last
            // takes the rest.
            EXPECT_NEAR(d[0], 1.0, 1e-9);
            for (int i = 1; i <= 5; ++i)
                EXPECT_NEAR(d[i] / d[i - 1], std::pow(2.0, 1.0 / 6.0), 1e-9) << i;
            EXPECT_GT(d[6], 0.0);
        }
    }
}

TEST_F(EdgeDensityTest, FirstLastSeriesOnAClosedEdgeStopsShortOfItsStart)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kCircle);
    const double length = 4.0 * M_PI;
    // Equal lengths: 1 + int(0.98 L / first) intervals, one node fewer.
    EXPECT_EQ(apply(edge, densityRecord(2, 1.0, 1.0)), 0);
    const int n = 1 + static_cast<int>(0.98 * length);
    EXPECT_EQ(edge->queryNumOwnNodes(), n - 1);
    for (INode* node : own(edge))
        EXPECT_LT(node->queryThirdSize(), 1.0 - 1e-6);
}

// ---- types 3, 4 and 7: size ranges

TEST_F(EdgeDensityTest, SizeRangeOfTwoEndSizesGivesEqualIntervalsOfTheMean)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    EXPECT_EQ(apply(edge, densityRecord(3, 1.0, 3.0)), 0);
    const std::vector<double> d = intervals(edge);
    ASSERT_EQ(d.size(), 5u);
    for (double v : d)
        EXPECT_NEAR(v, 2.0, 1e-9);
}

TEST_F(EdgeDensityTest, TinySizesStayWithinOneHundredIntervals)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    EXPECT_EQ(apply(edge, densityRecord(3, 1e-6, 1e-6)), 0);
    EXPECT_EQ(intervals(edge).size(), 100u);
    // Sizes larger than the edge still give one element.
    restart();
    usePlate();
    edge = meshEdge(kPlateBottom);
    EXPECT_EQ(apply(edge, densityRecord(3, 30.0, 30.0)), 0);
    EXPECT_EQ(intervals(edge).size(), 1u);
}

TEST_F(EdgeDensityTest, SymmetricSeriesGrowsToTheMiddleAndBack)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    EXPECT_EQ(apply(edge, densityRecord(4, 1.0, 2.0)), 0);
    const std::vector<double> d = intervals(edge);
    // Half the edge from 1 towards 2: four intervals growing by 2^(1/3).
    ASSERT_EQ(d.size(), 8u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(d[i], d[7 - i], 1e-9) << i;
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NEAR(d[i] / d[i - 1], std::cbrt(2.0), 1e-9) << i;
    EXPECT_NEAR(xs(edge)[4], 5.0, 1e-9);
}

TEST_F(EdgeDensityTest, SizeRangeWithoutADistributionMeshesTheStandardWay)
{
    // Zero sizes (type 3) and an end length beyond half the edge (type 4)
    // give no positions: the edge is meshed after its own size.
    for (const QOR_TzEdgeDensityData& data : {densityRecord(3, 0.0, 0.0), densityRecord(4, 6.0, 1.0)}) {
        SCOPED_TRACE(data.type);
        restart();
        attributes.edgeMeshControls[kPlateBottom] = {5, 1.0};
        usePlate();
        IMeshEdge* edge = meshEdge(kPlateBottom);
        EXPECT_EQ(apply(edge, data), 0);
        EXPECT_EQ(intervals(edge).size(), 10u);
    }
}

TEST_F(EdgeDensityTest, ParabolicSizeProfile)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    // Equal ends: the middle size is the same, so ten equal elements.
    EXPECT_EQ(apply(edge, densityRecord(7, 1.0, 1.0)), 0);
    for (double v : intervals(edge))
        EXPECT_NEAR(v, 1.0, 1e-9);
    ASSERT_EQ(intervals(edge).size(), 10u);

    // Sizes 1 and 3: five elements (mean 2), middle size 2, so lengths on
    // the line 1 + 2 tau at tau = 1/5 .. 1, scaled to the edge.
    restart();
    usePlate();
    edge = meshEdge(kPlateBottom);
    EXPECT_EQ(apply(edge, densityRecord(7, 1.0, 3.0)), 0);
    const std::vector<double> d = intervals(edge);
    ASSERT_EQ(d.size(), 5u);
    const double raw[5] = {1.4, 1.8, 2.2, 2.6, 3.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(d[i], raw[i] * 10.0 / 11.0, 1e-9) << i;

    // A mean of 2.5 elements rounds down to 2 (sizes 4 and 4 on 10).
    restart();
    usePlate();
    edge = meshEdge(kPlateBottom);
    EXPECT_EQ(apply(edge, densityRecord(7, 4.0, 4.0)), 0);
    EXPECT_EQ(intervals(edge).size(), 2u);
}

// ---- type 1: the geometry edge's distribution

TEST_F(EdgeDensityTest, GeometryDistributionOfTheFacetPoints)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    // A tolerance below 1e-5 keeps every facet point with its parameter.
    EXPECT_EQ(apply(edge, densityRecord(1, 0.0, 0.0, 0.0, 1.0)), 0);
    EXPECT_TRUE(edge->isFrozenDataLoaded());
    const std::vector<double> x = xs(edge);
    ASSERT_EQ(x.size(), 6u);
    const std::vector<INode*> nodes = chain(edge);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(x[i], 2.0 * i, 1e-9) << i;
        EXPECT_NEAR(nodes[i]->queryFirstSize(), 2.0, 1e-9) << i;
    }
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(nodes[i]->queryThirdSize(), 0.2 * i, 1e-12) << i;
}

TEST_F(EdgeDensityTest, GeometryDistributionOverAStretch)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    // Thinned to the chord tolerance, a straight stretch keeps its ends only:
    // nodes at 0.2 and 0.8, no vertex nodes.
    EXPECT_EQ(apply(edge, densityRecord(1, 0.01, 0.0, 0.2, 0.8)), 0);
    const std::vector<INode*> nodes = own(edge);
    ASSERT_EQ(nodes.size(), 2u);
    double p[3];
    nodes[0]->queryCoordinates(p);
    EXPECT_NEAR(p[0], 2.0, 1e-9);
    EXPECT_NEAR(nodes[0]->queryThirdSize(), 0.2, 1e-12);
    EXPECT_NEAR(nodes[0]->queryFirstSize(), 6.0, 1e-9);
    nodes[1]->queryCoordinates(p);
    EXPECT_NEAR(p[0], 8.0, 1e-9);
    EXPECT_NEAR(nodes[1]->queryThirdSize(), 0.8, 1e-12);
    EXPECT_EQ(edge->queryStartVertex()->queryNode(), nullptr);

    // Unthinned, the geometry answers the whole edge, not the stretch: no
    // node is put where it does not belong.
    restart();
    usePlate();
    edge = meshEdge(kPlateBottom);
    EXPECT_EQ(apply(edge, densityRecord(1, 0.0, 0.0, 0.2, 0.8)), 1);
    EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    EXPECT_FALSE(edge->isFrozenDataLoaded());
}

TEST_F(EdgeDensityTest, GeometryDistributionOfACircleFollowsTheChordTolerance)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kCircle);
    EXPECT_EQ(apply(edge, densityRecord(1, 0.05, 0.0, 0.0, 1.0)), 0);
    const std::vector<INode*> nodes = own(edge);
    ASSERT_GT(nodes.size(), 3u);
    ASSERT_LT(nodes.size(), 24u);
    for (INode* node : nodes) {
        double p[3];
        node->queryCoordinates(p);
        EXPECT_NEAR(std::hypot(p[0] - 5.0, p[1] - 5.0), 2.0, 1e-9);
        EXPECT_GT(node->queryThirdSize(), 0.0);
        EXPECT_LT(node->queryThirdSize(), 1.0);
    }
}

// ---- types 5 and 6: the standard path

TEST_F(EdgeDensityTest, SizeAndCountRecordsTakeTheStandardPath)
{
    struct Case {
        int type;
        double hostValue;
        size_t intervals;
    };
    for (const Case& c : {Case{5, 1.0, 10}, Case{6, 4.0, 4}}) {
        SCOPED_TRACE(c.type);
        restart();
        attributes.edgeMeshControls[kPlateBottom] = {c.type, c.hostValue};
        usePlate();
        IMeshEdge* edge = meshEdge(kPlateBottom);
        // The record's own value is not read: the edge's host record rules.
        EXPECT_EQ(apply(edge, densityRecord(c.type, 2.5)), 0);
        EXPECT_TRUE(edge->isFrozenDataLoaded());
        const std::vector<double> d = intervals(edge);
        ASSERT_EQ(d.size(), c.intervals);
        for (double v : d)
            EXPECT_NEAR(v, 10.0 / c.intervals, 1e-9);
    }
}

// ---- dispatch

TEST_F(EdgeDensityTest, TypesOutsideTheTableFailAndLeaveTheEdgeUnmeshed)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    for (int type : {8, -1, 100}) {
        EXPECT_EQ(apply(edge, densityRecord(type, 4.0, 1.0)), 1) << type;
        EXPECT_FALSE(edge->isFrozenDataLoaded());
        EXPECT_EQ(edge->queryNumOwnNodes(), 0);
        EXPECT_EQ(edge->queryStartVertex()->queryNode(), nullptr);
    }
    // No record: nothing to do.  A record without an edge: not done.
    EXPECT_EQ(mesher().meshWithDensity(edge, nullptr), 0);
    QOR_TzEdgeDensityData data = densityRecord(0, 4.0, 1.0);
    EXPECT_EQ(mesher().meshWithDensity(nullptr, &data), 1);
    EXPECT_FALSE(edge->isFrozenDataLoaded());
}

TEST_F(EdgeDensityTest, AMeshedEdgeIsLeftAsItIs)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    ASSERT_EQ(apply(edge, densityRecord(0, 4.0, 1.0)), 0);
    const std::vector<INode*> before = chain(edge);
    for (const QOR_TzEdgeDensityData& data :
         {densityRecord(0, 7.0, 1.0), densityRecord(1, 0.0, 0.0, 0.0, 1.0), densityRecord(2, 1.0, 2.0), densityRecord(3, 1.0, 1.0),
          densityRecord(4, 1.0, 2.0), densityRecord(5, 1.0), densityRecord(6, 3.0), densityRecord(7, 1.0, 2.0)}) {
        EXPECT_EQ(apply(edge, data), 0) << data.type;
        EXPECT_EQ(chain(edge), before) << data.type;
    }
    for (INode* node : before)
        EXPECT_NEAR(node->queryFirstSize(), 2.5, 1e-9);
    // The handlers answer the same when called directly.
    QOR_TzEdgeDensityData data = densityRecord(2, 1.0, 1.0);
    EXPECT_EQ(mesher().meshByCountOrFirstLength(edge, &data), 0);
    data = densityRecord(1, 0.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(mesher().meshFromGeometryDistribution(edge, &data), 0);
    data = densityRecord(3, 1.0, 1.0);
    EXPECT_EQ(mesher().meshBySizeRange(edge, &data), 0);
    EXPECT_EQ(chain(edge), before);
}

// ---- node placement

TEST_F(EdgeDensityTest, PlacementNeedsTwoParameters)
{
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    double t[2] = {0.0, 1.0};
    int one = 1;
    // Under checking the short list is reported as a failed assertion.
    MACH_set_checking_level(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(mesher().placeNodesAtParameters(edge, &one, t), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nElems >= 1"), std::string::npos);
    MACH_set_checking_level(0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    EXPECT_EQ(edge->queryStartVertex()->queryNode(), nullptr);
    int two = 2;
    EXPECT_EQ(mesher().placeNodesAtParameters(edge, &two, t), 0);
    EXPECT_NE(edge->queryStartVertex()->queryNode(), nullptr);
    EXPECT_NE(edge->queryEndVertex()->queryNode(), nullptr);
}

TEST_F(EdgeDensityTest, NodesOfASubEdgeCarryTheirParentsParameter)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(10, 0, 0);
    const int m = g.addVertex(5, 0, 0);
    const int line = g.addLine(a, b, 4);
    use(std::move(g));
    IMeshEdge* parent = meshEdge(line);
    IEdge* geom = parent->queryGeomEdge();
    auto* piece = new PieceEdge(geom->queryId(), qorServices::getMeshEdgeSupport(), qorServices::getPatchSupport(),
                                geom, factory().getMeshVertex(m), factory().getMeshVertex(b));
    loose.push_back(piece);
    piece->parent = parent;
    piece->range[0] = 0.5;
    // Two elements over the piece (5 long): one interior node at x = 7.5,
    // parameter 0.5 of the piece and 0.75 of its parent.
    EXPECT_EQ(apply(piece, densityRecord(0, 2.0, 1.0)), 0);
    const std::vector<INode*> nodes = own(piece);
    ASSERT_EQ(nodes.size(), 1u);
    double p[3];
    nodes[0]->queryCoordinates(p);
    EXPECT_NEAR(p[0], 7.5, 1e-9);
    EXPECT_NEAR(nodes[0]->queryThirdSize(), 0.75, 1e-9);
    EXPECT_NEAR(nodes[0]->queryFirstSize(), 2.5, 1e-9);
}

TEST_F(EdgeDensityTest, ManyElementsAreMeshedInOnePass)
{
    // Node placement, sorting and the node chain stay well below quadratic:
    // a hundred thousand elements in a moment.
    usePlate();
    IMeshEdge* edge = meshEdge(kPlateBottom);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(apply(edge, densityRecord(0, 100000.0, 1.0)), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(edge->queryNumOwnNodes(), 99999);
    EXPECT_LT(seconds, 20.0);
    const std::vector<double> x = xs(edge);
    ASSERT_EQ(x.size(), 100001u);
    EXPECT_NEAR(x[50000], 5.0, 1e-9);
}

}  // namespace
