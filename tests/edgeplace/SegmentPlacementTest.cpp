// Node placement along edge segments of the reference host: a straight line
// of length 10 from (0, 0, 0) to (10, 0, 0) and a full circle of radius 2.
// The edge answers a size field from a table (the samples a curve size
// control hands over), so the placement is checked on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CMeshEdge.h"
#include "CurveSizeControl.h"
#include "IEdge.h"
#include "IHardPoint.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "SM_alloc.h"
#include "qorCurveFreeMesher.h"
#include "qorReportChannels.h"
#include "qorServices.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Size samples (parameters rising from 0 to 1, sizes) handed out for any
// range as the part of the table inside it, renormalised to 0..1, with
// linearly interpolated end samples.
class TableControl : public CurveSizeControl {
public:
    explicit TableControl(IMeshEdge* edge) : CurveSizeControl(edge) {}

    // The whole table's count is enough room for any range inside 0..1: the two range ends are
    // added, but the table's own first and last parameters never fall strictly inside such a
    // range.
    int queryNumPoints() override { return static_cast<int>(t.size()); }
    // Writes into buffers the caller already owns, so *params and *sizes must have room for the
    // samples; nothing is allocated here. The range must have a positive length, because the
    // renormalising divides by it.
    int getDistributionInRange(int* count, double** params, double** sizes, const double* range) override
    {
        // Both failures are raised before any output is written, so a caller that catches one
        // finds its count and buffers untouched.
        if (throwError != 0)
            throw TYX::CaeQor::Error(throwError);
        if (throwCode != 0)
            throw throwCode;
        std::vector<double> pt{range[0]}, ps{sizeAt(range[0])};
        // The strict comparisons keep a table parameter equal to a range end from appearing twice,
        // since both ends are added separately with their interpolated sizes.
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] > range[0] && t[i] < range[1]) {
                pt.push_back(t[i]);
                ps.push_back(s[i]);
            }
        pt.push_back(range[1]);
        ps.push_back(sizeAt(range[1]));
        // For the range 0.3..0.6, a table parameter of 0.45 becomes (0.45 - 0.3) / 0.3 = 0.5, and
        // the ends become 0 and 1.
        for (double& p : pt)
            p = (p - range[0]) / (range[1] - range[0]);
        *count = static_cast<int>(pt.size());
        std::copy(pt.begin(), pt.end(), *params);
        std::copy(ps.begin(), ps.end(), *sizes);
        return 0;
    }

    // Both vectors must have the same length, and t must rise strictly, because sizeAt divides by
    // the gap between neighbouring parameters. A test may replace s alone as long as it keeps two
    // entries.
    std::vector<double> t{0.0, 1.0};
    std::vector<double> s{1.0, 1.0};
    int throwError = 0;  // the library's Error with this code
    int throwCode = 0;   // a plain integer code

private:
    // Interpolates in the first interval whose upper end reaches x, so a parameter on a knot gives
    // that knot's own size. With sizes 0.5 and 4 over 0..1, x = 0.5 gives 0.5 + 3.5 * 0.5 = 2.25.
    // Beyond the last parameter the last size holds.
    double sizeAt(double x) const
    {
        for (size_t i = 1; i < t.size(); ++i)
            if (x <= t[i])
                return s[i - 1] + (s[i] - s[i - 1]) * (x - t[i - 1]) / (t[i] - t[i - 1]);
        return s.back();
    }
};

class TabulatedEdge : public CMeshEdge {
public:
    using CMeshEdge::CMeshEdge;
    // Hands out the address of a member, so the control lives exactly as long as the edge and must
    // not be deleted by whoever asks for it.
    CurveSizeControl* querySizeControl() override { return &control; }
    TableControl control{this};
};

class SegmentPlacementTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so that anything there which reads the variable already sees
        // this test's own directory.
        setenv("QOR_REPORT", reportDirectory().c_str(), 1);
        MeshGeometryTestBase::SetUp();
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(10, 0, 0);
        lineId = g.addLine(a, b, 10);
        const int c = g.addVertex(2, 0, 0);
        // The arc starts and ends at the same vertex, which makes the edge closed.
        circleId = g.addArc(c, c, {0, 0, 0}, {0, 0, 1}, 2.0 * kPi, 48);
        // A host element size below every size asked for here, so that the
        // edge-point requests never have to lower it.
        attributes.edgeMeshControls[lineId] = {5, 0.1};
        attributes.edgeMeshControls[circleId] = {5, 0.1};
        use(g);
    }

    void TearDown() override
    {
        // The fixture owns the edges from makeEdge and deletes them before the base tear-down,
        // while what the base set up for them is still in place.
        for (TabulatedEdge* e : edges)
            delete e;
        edges.clear();
        MeshGeometryTestBase::TearDown();
    }

    // One directory per test name keeps the logs of different tests apart. With mkdir -p an
    // existing directory is no error, so a test can be run again.
    static std::string reportDirectory()
    {
        const char* root = std::getenv("QOR_TEST_TMP");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string dir = std::string(root ? root : "/tmp") + "/edgeplace." + info->name();
        std::string command = "mkdir -p '" + dir + "'";
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return dir;
    }

    // Each call builds a fresh mesh edge, even for a host id used before, so a test can repeat a
    // placement without the nodes of the earlier run.
    TabulatedEdge* makeEdge(int hostId)
    {
        IEdge* geometryEdge = geometry().createEdge(hostId);
        IMeshVertex* start = factory().createMeshVertex(geometryEdge->queryStartVertex());
        IMeshVertex* end = factory().createMeshVertex(geometryEdge->queryEndVertex());
        auto* e = new TabulatedEdge(hostId, qorServices::getMeshEdgeSupport(), qorServices::getPatchSupport(),
                                    geometryEdge, start, end);
        edges.push_back(e);
        return e;
    }

    // Interior nodes as (parameter, x, size), in creation order.
    struct Placed {
        double t, x, y, size;
    };
    // Reads back what the placement stored on each node: the edge parameter is in the third size
    // and the element size in the first. A hard point at the end of a segment is in the list too.
    static std::vector<Placed> placed(TabulatedEdge* e)
    {
        std::vector<Placed> out;
        for (INode* node : *e->getNodeList()) {
            double p[3];
            node->queryCoordinates(p);
            out.push_back({node->queryThirdSize(), p[0], p[1], node->queryFirstSize()});
        }
        return out;
    }

    // The channel is closed before the file is read, so that no text is still waiting in a buffer.
    // Without a log file the answer is an empty string, which makes a search for a message fail
    // instead of opening a null name.
    static std::string channelOne()
    {
        const char* name = qorLogFileName(1);
        qorLogClose(1);
        if (name == nullptr)
            return {};
        std::ifstream in(name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A negative n asks for a computed count, while zero or more prescribes one. An endKind of 1
    // with an id makes a hard point at t1. The end coordinates are those of the line, so on the
    // circle they do not lie on the curve; the circle test checks its nodes against their
    // parameters instead.
    int segment(TabulatedEdge* e, int n, double t0, double t1, int endKind = 0, int endId = -1)
    {
        const double t[2] = {t0, t1};
        const int kind[2] = {0, endKind};
        const int id[2] = {-1, endId};
        const double xyz[6] = {10.0 * t0, 0.0, 0.0, 10.0 * t1, 0.0, 0.0};
        return mesher.meshSegment(e, n, t, kind, id, xyz, 0, nullptr, nullptr);
    }

    qorCurveFreeMesher mesher;
    std::vector<TabulatedEdge*> edges;
    int lineId = 0;
    int circleId = 0;
};

// Size 2 on a length of 10 gives five elements, hence four interior nodes at parameters 0.2, 0.4,
// 0.6 and 0.8.
TEST_F(SegmentPlacementTest, AComputedCountFollowsTheSizeField)
{
    TabulatedEdge* e = makeEdge(lineId);
    e->control.s = {2.0, 2.0};
    ASSERT_EQ(segment(e, -2, 0.0, 1.0), 0);
    const std::vector<Placed> nodes = placed(e);
    ASSERT_EQ(nodes.size(), 4u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_NEAR(nodes[i].t, (i + 1) / 5.0, 1e-9);
        EXPECT_NEAR(nodes[i].x, 2.0 * (i + 1), 1e-9);
        EXPECT_NEAR(nodes[i].size, 2.0, 1e-12);
    }
}

// The count passed is 0, so it is raised to the minimum of 2 and the nodes sit at thirds. The
// result follows that argument and not the edge's own request of 3, which would give quarters.
TEST_F(SegmentPlacementTest, APrescribedCountBelowTheMinimumIsRaisedAndLogged)
{
    TabulatedEdge* e = makeEdge(lineId);
    e->setRequestedNodeCount(3);
    ASSERT_EQ(e->queryRequestedNodeCount(), 3);
    ASSERT_EQ(segment(e, 0, 0.0, 1.0), 0);
    const std::vector<Placed> nodes = placed(e);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_NEAR(nodes[0].t, 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(nodes[1].t, 2.0 / 3.0, 1e-9);
    const std::string log = channelOne();
    EXPECT_NE(log.find("\t >>>>> edge YB-Id " + std::to_string(lineId) +
                       ", # Fixed internal points = 0 Min number internal points required = 2 <<<<<\n"),
              std::string::npos)
        << log;
}

TEST_F(SegmentPlacementTest, PrescribedNodesAreEvenUnderOptionOneAndGradedUnderOptionTwo)
{
    const std::vector<double> t{0.0, 1.0};
    const std::vector<double> s{0.5, 4.0};
    // A new edge for each option keeps the nodes of the first run out of the second.
    for (int option : {1, 2}) {
        qorOptionCache::overrideSizeControlOption(option);
        TabulatedEdge* e = makeEdge(lineId);
        e->control.t = t;
        e->control.s = s;
        ASSERT_EQ(segment(e, 3, 0.0, 1.0), 0);
        const std::vector<Placed> nodes = placed(e);
        ASSERT_EQ(nodes.size(), 3u);
        if (option == 1) {
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_NEAR(nodes[i].t, 0.25 * (i + 1), 1e-9);
                // The size stored is the even gap, 10 / 4 = 2.5, and not the mean of the table's
                // sizes, which would be 2.25.
                EXPECT_NEAR(nodes[i].size, 2.5, 1e-9);
            }
        } else {
            // Small elements at the start: the first gap is well below a quarter.
            EXPECT_LT(nodes[0].t, 0.2);
            EXPECT_LT(nodes[0].t, nodes[1].t - nodes[0].t);
            EXPECT_LT(nodes[1].t - nodes[0].t, nodes[2].t - nodes[1].t);
        }
    }
}

// Two nodes split the span 0.3..0.6 into three gaps of 0.1, so they land at x = 4 and x = 5. The
// third entry in the list is the hard point at x = 6.
TEST_F(SegmentPlacementTest, ASegmentEndingAtAHardPointPlacesItsNodesInsideItsSpanAndMakesTheHardPoint)
{
    TabulatedEdge* e = makeEdge(lineId);
    e->control.s = {1.0, 1.0};
    ASSERT_EQ(segment(e, 2, 0.3, 0.6, 1, 41), 0);
    const std::vector<Placed> nodes = placed(e);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_NEAR(nodes[0].x, 4.0, 1e-9);
    EXPECT_NEAR(nodes[1].x, 5.0, 1e-9);
    EXPECT_NEAR(nodes[0].t, 0.4, 1e-9);
    // The hard point: at the end of the span, with the end sample's size.
    INode* hard = e->getNodeList()->back();
    // Fatal on purpose: the next line dereferences the result of the cast, which is null for a
    // node of another type.
    ASSERT_TRUE(hard->isHardPoint());
    EXPECT_EQ(dynamic_cast<IHardPoint*>(hard)->queryAppId(), 41);
    EXPECT_DOUBLE_EQ(hard->queryThirdSize(), 0.6);
    EXPECT_NEAR(hard->queryCoordinates()[0], 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(hard->queryFirstSize(), 1.0);
}

TEST_F(SegmentPlacementTest, NodesOfAClosedEdgeShiftByTheSeamParameter)
{
    TabulatedEdge* e = makeEdge(circleId);
    ASSERT_TRUE(e->isClosed());
    // The start vertex's value is the seam parameter. A position p becomes p + 0.25, less 1 once
    // it passes the end: 0.1 goes to 0.35 and 0.8 to 0.05.
    e->queryStartVertex()->setValue(0.25);
    // Nine evenly spaced nodes: positions 0.1 .. 0.9.
    qorOptionCache::overrideSizeControlOption(1);
    ASSERT_EQ(segment(e, 9, 0.0, 1.0), 0);
    const std::vector<Placed> nodes = placed(e);
    ASSERT_EQ(nodes.size(), 9u);
    std::vector<double> parameters;
    for (const Placed& p : nodes)
        parameters.push_back(p.t);
    // The wrap gives the last two positions the lowest parameters, so the list in creation order
    // is not sorted.
    std::sort(parameters.begin(), parameters.end());
    EXPECT_NEAR(parameters.front(), 0.05, 1e-9);  // position 0.8
    EXPECT_NEAR(parameters[1], 0.15, 1e-9);       // position 0.9
    // Each node sits where the circle is at its parameter.
    for (const Placed& p : nodes) {
        EXPECT_NEAR(p.x, 2.0 * std::cos(2.0 * kPi * p.t), 1e-2);
        EXPECT_NEAR(p.y, 2.0 * std::sin(2.0 * kPi * p.t), 1e-2);
    }
}

TEST_F(SegmentPlacementTest, EdgePointsOfAnOpenAndAClosedEdgeAndTheSizesPutBack)
{
    struct Case {
        bool closed;
        int count;
        double size;
        int points;
    };
    // Line of length 10; circle of length 4 pi (12.566...).
    const std::vector<Case> cases = {{false, 0, 2.0, 6}, {true, 0, 4.0 * kPi / 5.0, 5}, {false, 3, 0.0, 4},
                                     {true, 0, 4.0 * kPi / 5.5 * 1.0001, 5},
                                     {true, 0, 4.0 * kPi / 5.6, 6}};
    for (const Case& c : cases) {
        TabulatedEdge* e = makeEdge(c.closed ? circleId : lineId);
        IMeshVertex* start = e->queryStartVertex();
        // Differs from every size requested in the cases, so a value left behind by the
        // computation would show in the comparison below.
        const double startSize = 0.7;
        start->setSize(&startSize);
        const double elementSize = e->queryElementSize();
        std::vector<double> points{-1.0};
        int n = -1;
        ASSERT_EQ(mesher.computeEdgePoints(e, c.count, c.size, &n, &points), 0);
        EXPECT_EQ(n, c.points);
        ASSERT_EQ(points.size(), 1u + 3u * static_cast<size_t>(c.points));
        EXPECT_EQ(points[0], -1.0);  // appended after what was there
        EXPECT_EQ(e->queryElementSize(), elementSize);
        double size = 0.0;
        start->querySize(&size);
        EXPECT_EQ(size, startSize);
        // The points are only reported: no node may remain on the edge afterwards.
        EXPECT_TRUE(e->getNodeList()->empty());
    }
}

TEST_F(SegmentPlacementTest, DiscretisedEdgeRunsFromItsStartVertexToItsEndVertex)
{
    TabulatedEdge* e = makeEdge(lineId);
    std::vector<double> interior;
    int m = 0;
    ASSERT_EQ(mesher.computeEdgePoints(e, 0, 2.0, &m, &interior), 0);
    ASSERT_EQ(m, 6);

    std::vector<double> points;
    int n = 0;
    ASSERT_EQ(mesher.discretizeEdge(e, 0, 2.0, &n, points), 0);
    ASSERT_EQ(n, m + 2);
    ASSERT_EQ(points.size(), 3u * static_cast<size_t>(n));
    double start[3], end[3];
    e->queryStartVertex()->queryCoordinates(start);
    e->queryEndVertex()->queryCoordinates(end);
    EXPECT_EQ(std::vector<double>(points.begin(), points.begin() + 3), std::vector<double>(start, start + 3));
    EXPECT_EQ(std::vector<double>(points.end() - 3, points.end()), std::vector<double>(end, end + 3));
    // The same request made twice on one edge must give identical points, which also shows that
    // the first call left nothing behind to change the second.
    EXPECT_EQ(std::vector<double>(points.begin() + 3, points.end() - 3), interior);

    // A failure leaves the points as they were.
    std::vector<double> kept{1.0, 2.0, 3.0};
    e->control.throwCode = 18;
    EXPECT_EQ(mesher.discretizeEdge(e, 2, 0.0, &n, kept), 1);
    // The count still held 8 from the successful call, so 0 proves that a failure resets it.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(kept, (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST_F(SegmentPlacementTest, BoundingVolumesCapTheSamplesInsideThemInMeshingModeZero)
{
    // A sphere of size 0.25 about the middle of the line; the line has no
    // host mesh control here.
    attributes.edgeMeshControls.erase(lineId);
    // The entry holds the size, the centre and the radius: 0.25 around (5, 0, 0) out to 1.5, which
    // covers x from 3.5 to 6.5.
    attributes.edgeBoundingSpheres[lineId] = {{0.25, 5.0, 0.0, 0.0, 1.5}};
    TabulatedEdge* e = makeEdge(lineId);

    // Only the first three entries count. The fourth is a spare that must come back unchanged.
    std::vector<double> knots{0.0, 0.5, 1.0, 0.0}, sizes{2.0, 2.0, 2.0, 0.0};
    int d = 3;
    mesher.capSizesByBoundingVolumes(e, &d, knots.data(), sizes.data());
    EXPECT_EQ(sizes, (std::vector<double>{2.0, 0.25, 2.0, 0.0}));
    // Knots run over the segment: the start of [0.5, 1] is the middle.
    sizes = {2.0, 2.0, 2.0, 0.0};
    // Knot 0 now maps to x = 5, inside the sphere. Knot 0.5 maps to x = 7.5, which is 2.5 from the
    // centre and so keeps its size.
    const double span[2] = {0.5, 1.0};
    mesher.capSizesByBoundingVolumes(e, &d, knots.data(), sizes.data(), span);
    EXPECT_EQ(sizes, (std::vector<double>{0.25, 2.0, 2.0, 0.0}));

    // Through the segment placement: only in meshing modes 0 and 4.
    e->control.t = {0.0, 0.5, 1.0};
    e->control.s = {2.0, 2.0, 2.0};
    qorOptionCache::overrideSizeControlOption(2);
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    ASSERT_EQ(segment(e, -2, 0.0, 1.0), 0);
    EXPECT_EQ(placed(e).size(), 4u);
    TabulatedEdge* capped = makeEdge(lineId);
    capped->control.t = e->control.t;
    capped->control.s = e->control.s;
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    ASSERT_EQ(segment(capped, -2, 0.0, 1.0), 0);
    // The uncapped run gives four nodes from five elements of size 2. Lowering the middle sample
    // to 0.25 shrinks the elements around it, so more are needed.
    EXPECT_GT(placed(capped).size(), 6u);
}

// Separates two kinds of failure: a null edge or a thrown integer becomes the return value 1,
// while the library's Error must reach the caller with its code intact.
TEST_F(SegmentPlacementTest, FailuresAnswerOneAndTheLibrarysErrorPassesThrough)
{
    EXPECT_EQ(segment(nullptr, 1, 0.0, 1.0), 1);
    int n = 5;
    std::vector<double> points;
    EXPECT_EQ(mesher.computeEdgePoints(nullptr, 1, 1.0, &n, &points), 1);
    EXPECT_EQ(n, 0);

    TabulatedEdge* e = makeEdge(lineId);
    e->control.throwCode = 18;
    EXPECT_EQ(segment(e, 2, 0.0, 1.0), 1);
    EXPECT_EQ(mesher.computeEdgePoints(e, 2, 0.0, &n, &points), 1);
    EXPECT_TRUE(e->getNodeList()->empty());

    e->control.throwCode = 0;
    for (int code : {3, 27}) {
        e->control.throwError = code;
        // Caught by hand because the code inside the Error is checked too. Reaching the line after
        // the call means that nothing was thrown.
        try {
            segment(e, 2, 0.0, 1.0);
            ADD_FAILURE() << "no Error " << code;
        } catch (const TYX::CaeQor::Error& error) {
            EXPECT_EQ(error.queryCode(), code);
        }
        EXPECT_THROW(mesher.computeEdgePoints(e, 2, 0.0, &n, &points), TYX::CaeQor::Error);
    }
}

}  // namespace
