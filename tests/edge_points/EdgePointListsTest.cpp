// An edge's hard and soft points over the reference host: the host's hard
// points along the edge (those at an end go to the vertex), the soft points
// on the edge, the merged list and the refusals of soft-point creation.
#include <vector>

#include "../meshgeometry/MeshGeometryFixture.h"
#include "CFemFactory.h"
#include "CMeshEdge.h"
#include "IHardPoint.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ReferenceHardPoints.h"
#include "SM_alloc.h"

using qorhost::HostHardPoint;
using qorhost::ReferenceGeometry;

namespace {

class EdgePointListsTest : public MeshGeometryTest {
protected:
    // (0,0,0) to (10,0,0) in four facet segments, with the host's hard
    // points given.
    CMeshEdge* line(std::vector<HostHardPoint> points)
    {
        ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0), b = g.addVertex(10, 0, 0);
        const int id = g.addLine(a, b, 4);
        use(std::move(g));
        hard.edgeHardPoints[id] = std::move(points);
        hard.install(host);
        return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(id));
    }
    // A soft point of the edge at x, filed directly in its node list.
    ISoftPoint* softPointAt(CMeshEdge* edge, double x)
    {
        const double p[3] = {x, 0.0, 0.0};
        ISoftPoint* soft = CFemFactory::getInstance()->createSoftPoint(0, p);
        INode* node = dynamic_cast<INode*>(soft);
        node->setGeometry(edge);
        edge->addNode(node);
        return soft;
    }

    qorhost::ReferenceHardPoints hard;
};

// Frees the arrays a point list hands out.
struct Lists {
    double* xyz = nullptr;
    double* t = nullptr;
    int* ids = nullptr;
    int* kinds = nullptr;
    ~Lists()
    {
        SM_free(xyz);
        SM_free(t);
        SM_free(ids);
        SM_free(kinds);
    }
};

TEST_F(EdgePointListsTest, HostHardPointsAreSortedAndThoseAtAnEndGoToTheVertex)
{
    CMeshEdge* edge = line({{31, {7.5, 0.0, 0.0}}, {32, {0.00005, 0.0, 0.0}}, {33, {2.5, 0.1, 0.0}}});
    IMeshVertex* start = edge->queryStartVertex();
    ASSERT_EQ(start->queryNode(), nullptr);
    EXPECT_EQ(edge->queryNumHostHardPoints(), 3);

    int n = -1;
    Lists out;
    EXPECT_EQ(edge->getHardPointsOnEdge(&n, &out.xyz, &out.t, &out.ids), 2);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(out.ids[0], 33);
    EXPECT_EQ(out.ids[1], 31);
    EXPECT_NEAR(out.t[0], 0.25, 1e-12);
    EXPECT_NEAR(out.t[1], 0.75, 1e-12);
    EXPECT_EQ(out.xyz[1], 0.1);  // the host's coordinates, not the foot

    // The point at parameter 0.000005 became the start vertex's node.
    INode* node = start->queryNode();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isHardPoint());
    auto* hardPoint = dynamic_cast<IHardPoint*>(node);
    ASSERT_NE(hardPoint, nullptr);
    EXPECT_EQ(hardPoint->queryAppId(), 32);
    EXPECT_EQ(edge->queryEndVertex()->queryNode(), nullptr);
}

TEST_F(EdgePointListsTest, OutputsMustArriveEmpty)
{
    CMeshEdge* edge = line({{31, {7.5, 0.0, 0.0}}});
    int n = 0;
    double taken = 0.0;
    double* t = &taken;
    EXPECT_THROW(edge->getHardPointsOnEdge(&n, nullptr, &t, nullptr), int);
    EXPECT_THROW(edge->getEdgePoints(&n, nullptr, &t, nullptr, nullptr), int);
}

TEST_F(EdgePointListsTest, SoftPointsAreListedByParameterWithoutThoseAtTheEnds)
{
    CMeshEdge* edge = line({});
    ISoftPoint* late = softPointAt(edge, 8.0);
    softPointAt(edge, 0.0000001);
    ISoftPoint* early = softPointAt(edge, 3.0);
    EXPECT_EQ(edge->queryNumSoftPoints(), 3);

    int n = 0;
    Lists out;
    EXPECT_EQ(edge->getSoftPointsOnEdge(&n, &out.xyz, &out.t, &out.ids), 2);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(out.ids[0], early->queryId());
    EXPECT_EQ(out.ids[1], late->queryId());
    EXPECT_NEAR(out.t[0], 0.3, 1e-12);
    EXPECT_EQ(out.xyz[3], 8.0);
}

TEST_F(EdgePointListsTest, SoftPointBeforeHardPointAtTheSameParameter)
{
    CMeshEdge* edge = line({{41, {5.0, 0.0, 0.0}}, {42, {2.0, 0.0, 0.0}}});
    ISoftPoint* soft = softPointAt(edge, 5.0);
    ISoftPoint* other = softPointAt(edge, 9.0);

    int n = 0;
    Lists out;
    EXPECT_EQ(edge->getEdgePoints(&n, &out.xyz, &out.t, &out.ids, &out.kinds), 4);
    ASSERT_EQ(n, 4);
    const int kinds[4] = {1, 0, 1, 0};
    const int ids[4] = {42, soft->queryId(), 41, other->queryId()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.kinds[i], kinds[i]) << i;
        EXPECT_EQ(out.ids[i], ids[i]) << i;
    }
    EXPECT_EQ(out.t[1], out.t[2]);
    EXPECT_EQ(out.xyz[3 * 3], 9.0);

    // Coordinates only when asked for.
    int m = 0;
    Lists bare;
    edge->getEdgePoints(&m, nullptr, &bare.t, nullptr, &bare.kinds);
    EXPECT_EQ(m, 4);
    EXPECT_EQ(bare.kinds[1], 0);
}

TEST_F(EdgePointListsTest, SoftPointCreationRefusals)
{
    CMeshEdge* edge = line({{51, {5.0, 0.0, 0.0}}});
    const double nearStart[3] = {0.02, 0.0, 0.0};
    // Without a size, parameters within 0.0025 of an end are refused (0.001
    // for types 6 and 7).
    EXPECT_EQ(edge->createSoftPointOnEdge(0, 0, 0.002, nearStart, nullptr, 1.0), nullptr);
    // With a size, the distance to either end vertex decides.
    const double size = 0.5;
    const double mid[3] = {0.3, 0.0, 0.0};
    EXPECT_EQ(edge->createSoftPointOnEdge(0, 0, 0.03, mid, &size, 1.0), nullptr);
    // A host hard point within the distance tolerance (0.125 x scale).
    const double nearHard[3] = {5.1, 0.0, 0.0};
    EXPECT_EQ(edge->createSoftPointOnEdge(0, 0, 0.51, nearHard, nullptr, 1.0), nullptr);
    EXPECT_EQ(edge->queryNumSoftPoints(), 0);
}

TEST_F(EdgePointListsTest, SoftPointNextToAnotherMovesItHalfWay)
{
    CMeshEdge* edge = line({});
    ISoftPoint* existing = softPointAt(edge, 5.0);
    INode* node = dynamic_cast<INode*>(existing);
    node->setParametricLocation(edge, 0.5, 0.0);
    const double at[3] = {5.01, 0.0, 0.0};
    // Parameters 0.5 and 0.501: the existing point moves to the edge point
    // at 0.5005 and is returned; no new point is made.
    EXPECT_EQ(edge->createSoftPointOnEdge(0, 0, 0.501, at, nullptr, 1.0), existing);
    EXPECT_EQ(edge->queryNumSoftPoints(), 1);
    EXPECT_NEAR(node->queryCoordinates()[0], 5.005, 1e-12);
    double uv[2] = {0.0, 0.0};
    ASSERT_TRUE(node->findStoredParametricLocation(edge, uv));
    EXPECT_NEAR(uv[0], 0.5005, 1e-15);
}

}  // namespace
