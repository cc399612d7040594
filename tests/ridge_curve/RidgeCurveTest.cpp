// Ridge curves on a loaded 10 x 10 planar face (z = 0): their polyline,
// parameters along it, end vertices shared through the face's added-edge
// map, and the nodes they place at the face's element size.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CMeshRidgeCurve.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "LoadedFaceTestBase.h"

namespace {

// Fixture for curves lying on one square face that SetUp makes anew for every test. The tests get
// their curves from ridge() and read the placed nodes back with ownNodes().
class RidgeCurve : public LoadedFaceTestBase {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the face is built through its helpers. If no
        // face results, the fatal assertion below keeps the test body from running.
        LoadedFaceTestBase::SetUp();
        auto square = qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2);
        face = loaded ? loadedFace(std::move(square)) : faceOf(std::move(square));
        ASSERT_NE(face, nullptr);
    }

    // Builds a curve through the given points. The count comes from points alone, so ids must hold
    // at least as many entries. The cast relies on std::array<double, 3> being laid out as three
    // consecutive doubles.
    std::unique_ptr<CMeshRidgeCurve> ridge(const std::vector<int>& ids, const std::vector<std::array<double, 3>>& points,
                                           AMeshSurface* on)
    {
        auto curve = std::make_unique<CMeshRidgeCurve>(++lastId, static_cast<int>(points.size()), ids.data(),
                                                       reinterpret_cast<const double(*)[3]>(points.data()), on);
        // Cleared here so that a flag found set later can only come from what the test did, such
        // as meshRidgeCurve().
        curve->setFrozenDataLoaded(false);
        return curve;
    }

    static std::vector<INode*> ownNodes(IMeshEdge& edge)
    {
        std::vector<INode*> nodes;
        edge.queryOwnNodes(nodes);
        return nodes;
    }

    // Read by SetUp, so a derived fixture has to change it in its constructor; a change in a test
    // body comes too late.
    bool loaded = true;
    AMeshSurface* face = nullptr;
    int lastId = 100;
};

class RidgeCurveOnUnloadedFace : public RidgeCurve {
protected:
    // The constructor body runs after the member initializers and before GoogleTest calls SetUp,
    // so SetUp sees false and takes the faceOf() branch.
    RidgeCurveOnUnloadedFace() { loaded = false; }
};

TEST_F(RidgeCurve, PolylineLengthPointsAndParameters)
{
    // Two unit segments: along x, then along y.
    auto curve = ridge({4, 5, 6}, {{{1, 1, 0}}, {{2, 1, 0}}, {{2, 2, 0}}}, face);
    EXPECT_DOUBLE_EQ(curve->queryLength(), 2.0);
    EXPECT_EQ(curve->queryNumTessPoints(), 3);
    int ids[3] = {};
    double xyz[9] = {};
    EXPECT_EQ(curve->getTessPoints(ids, xyz), 0);
    EXPECT_EQ(ids[2], 6);
    // Coordinates are packed as x, y, z per point, so index 7 = 2 * 3 + 1 is the y of the third
    // point.
    EXPECT_DOUBLE_EQ(xyz[7], 2.0);

    const double midSecond[3] = {2, 1.5, 0};
    // The parameter is the length run so far over the whole length: (1 + 0.5) / 2 = 0.75. The
    // corner between the two segments lies at 1 / 2.
    EXPECT_DOUBLE_EQ(curve->queryParameterOfPoint(midSecond), 0.75);
    const double corner[3] = {2, 1, 0};
    EXPECT_DOUBLE_EQ(curve->queryParameterOfPoint(corner), 0.5);
    const double first[3] = {1, 1, 0};
    const double last[3] = {2, 2, 0};
    EXPECT_DOUBLE_EQ(curve->queryParameterOfPoint(first), 0.0);
    EXPECT_DOUBLE_EQ(curve->queryParameterOfPoint(last), 1.0);

    // The way back from parameter to point, at an inner place and at the closing end, where the
    // last point itself must come out.
    double p[3];
    ASSERT_EQ(curve->queryPointAtParameter(0.75, p), 0);
    EXPECT_NEAR(p[0], 2.0, 1e-12);
    EXPECT_NEAR(p[1], 1.5, 1e-12);
    ASSERT_EQ(curve->queryPointAtParameter(1.0, p), 0);
    EXPECT_NEAR(p[1], 2.0, 1e-12);

    // A single point has no length.
    auto dot = ridge({9}, {{{3, 3, 0}}}, face);
    EXPECT_DOUBLE_EQ(dot->queryLength(), 0.0);
    double q[3] = {7, 7, 7};
    // With no length to divide by, the query answers 1 and leaves the output as it was; the sevens
    // are there to show that.
    EXPECT_EQ(dot->queryPointAtParameter(0.5, q), 1);
    EXPECT_EQ(q[0], 7.0);
    // q is still (7, 7, 7), away from the only point, and the parameter is 0 all the same.
    EXPECT_DOUBLE_EQ(dot->queryParameterOfPoint(q), 0.0);
}

TEST_F(RidgeCurve, EndVerticesAreVirtualVerticesOnSoftPointsSharedThroughTheFace)
{
    auto a = ridge({10, 11}, {{{1, 5, 0}}, {{5, 5, 0}}}, face);
    // Both curves give id 11 and the same position for the point where they meet, so they must get
    // one vertex there, not two.
    auto b = ridge({11, 12}, {{{5, 5, 0}}, {{9, 5, 0}}}, face);
    IMeshVertex* start = a->queryStartVertex();
    IMeshVertex* shared = a->queryEndVertex();
    ASSERT_TRUE(start && shared);
    EXPECT_TRUE(start->isVirtual());
    EXPECT_EQ(b->queryStartVertex(), shared);
    EXPECT_NE(b->queryEndVertex(), shared);
    double at[3] = {0, 0, 0};
    shared->queryCoordinates(at);
    EXPECT_DOUBLE_EQ(at[0], 5.0);
    EXPECT_DOUBLE_EQ(at[1], 5.0);
    // The vertex node is a soft point of the face that names its vertex.
    ISoftPoint* soft = dynamic_cast<ISoftPoint*>(shared->queryNode());
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->queryVertexId(), shared->queryId());
    // Each curve is an edge of its vertices, and the ends know each other.
    EXPECT_EQ(shared->queryNumEdges(), 2);
    // One slot more than needed keeps data() usable even with no links; the resize then cuts the
    // list to the number really written.
    std::vector<IMeshVertex*> linked(static_cast<size_t>(start->queryNumLinkedVertices()) + 1, nullptr);
    linked.resize(static_cast<size_t>(start->getLinkedVertices(linked.data())));
    EXPECT_EQ(linked, (std::vector<IMeshVertex*>{shared}));
    EXPECT_EQ(a->queryNumFaces(), 1);
    EXPECT_EQ(a->queryAppId(), -a->queryId());
}

struct SpacingCase {
    const char* name;
    double size;
    // The nodes at the two ends are not listed, which is why the chain count below adds 2.
    std::vector<double> xs;  // interior node positions along x
};

TEST_F(RidgeCurve, NodesAreSpacedEvenlyAtTheFaceElementSize)
{
    const SpacingCase cases[] = {
        // 10 / 3 = 3.33: 3 intervals.
        {"size 3", 3.0, {10.0 / 3, 20.0 / 3}},
        // 10 / 4 = 2.5: the fractional part 0.5 exceeds 0.4, 3 intervals.
        {"size 4", 4.0, {10.0 / 3, 20.0 / 3}},
        // 10 / 2.9 = 3.45: 4 intervals.
        {"size 2.9", 2.9, {2.5, 5.0, 7.5}},
    };
    int key = 20;
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        face->setElementSize(c.size);
        // The face lives on through all cases, so fresh point ids (30, 40, 50 onwards) keep a case
        // from meeting the end vertices of an earlier one.
        key += 10;
        // The middle point at x = 4 is expected to get no node: spacing follows the whole length
        // of 10, not the single segments.
        auto curve = ridge({key, key + 1, key + 2}, {{{0, 2, 0}}, {{4, 2, 0}}, {{10, 2, 0}}}, face);
        ASSERT_EQ(curve->meshRidgeCurve(), 0);
        EXPECT_TRUE(curve->isFrozenDataLoaded());
        const std::vector<INode*> nodes = ownNodes(*curve);
        // Fatal on a mismatch, since the loop indexes c.xs by node.
        ASSERT_EQ(nodes.size(), c.xs.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            const auto p = nodes[i]->queryCoordinates();
            EXPECT_NEAR(p[0], c.xs[i], 1e-9);
            EXPECT_NEAR(p[1], 2.0, 1e-9);
            EXPECT_NEAR(p[2], 0.0, 1e-9);
            double uv[2];
            EXPECT_TRUE(nodes[i]->findStoredParametricLocation(geometryOf(face), uv));
            EXPECT_TRUE(nodes[i]->queryParametricFlag());
        }
        // The end vertices' nodes are placed on the face too.
        double uv[2];
        EXPECT_TRUE(curve->queryStartVertex()->queryNode()->findStoredParametricLocation(geometryOf(face), uv));
        EXPECT_EQ(curve->queryNumChainNodes(), static_cast<int>(c.xs.size()) + 2);
    }
}

TEST_F(RidgeCurve, EndVerticesInReverseOrderRunTheParametersDownwards)
{
    face->setElementSize(3.0);
    auto curve = ridge({1, 2}, {{{0, 2, 0}}, {{10, 2, 0}}}, face);
    // Both ends are fetched before either is set, as the first setter already replaces what
    // queryStartVertex() returns.
    IMeshVertex* first = curve->queryStartVertex();
    IMeshVertex* last = curve->queryEndVertex();
    curve->setStartVertex(last);
    curve->setEndVertex(first);
    ASSERT_EQ(curve->queryStartVertex(), last);
    ASSERT_EQ(curve->queryEndVertex(), first);
    ASSERT_EQ(curve->meshRidgeCurve(), 0);
    // From parameter 1 down to 0 in three intervals.
    const std::vector<INode*> nodes = ownNodes(*curve);
    ASSERT_EQ(nodes.size(), 2u);
    // Parameter 2/3 on a length of 10 comes first, at x = 6.67, then 1/3 at x = 3.33.
    EXPECT_NEAR(nodes[0]->queryCoordinates()[0], 20.0 / 3, 1e-9);
    EXPECT_NEAR(nodes[1]->queryCoordinates()[0], 10.0 / 3, 1e-9);
    // Room for the two own nodes plus the two end nodes; the chain must follow the swapped order.
    INode* chain[4] = {};
    ASSERT_EQ(curve->getNodeChain(chain), 4);
    EXPECT_EQ(chain[0], last->queryNode());
    EXPECT_EQ(chain[3], first->queryNode());
}

TEST_F(RidgeCurveOnUnloadedFace, MeshingAnswersOneWithoutNodes)
{
    ASSERT_EQ(face->getLoadedTriangleMap(), nullptr);
    face->setElementSize(3.0);
    auto curve = ridge({1, 2}, {{{0, 2, 0}}, {{10, 2, 0}}}, face);
    // The end vertices exist even though the face has no triangle map, so the answer 1 below is
    // not due to missing ends.
    ASSERT_NE(curve->queryStartVertex(), nullptr);
    EXPECT_EQ(curve->meshRidgeCurve(), 1);
    EXPECT_TRUE(ownNodes(*curve).empty());
    // ridge() cleared the flag, and a failed meshing must not set it.
    EXPECT_FALSE(curve->isFrozenDataLoaded());
}

TEST_F(RidgeCurve, WithoutAFaceThereAreNoVerticesAndNoMesh)
{
    {
        SCOPED_TRACE("no face");
        // With a null face the curve can still be built, but there is nothing to take end vertices
        // from, and meshing answers 1 as on an unloaded face.
        auto curve = ridge({1, 2}, {{{0, 2, 0}}, {{10, 2, 0}}}, nullptr);
        EXPECT_EQ(curve->queryStartVertex(), nullptr);
        EXPECT_EQ(curve->meshRidgeCurve(), 1);
    }
}

TEST_F(RidgeCurve, ProjectionOntoTheBaseFaceGivesDistancesAndFaceParameters)
{
    auto curve = ridge({1, 2}, {{{0, 2, 0}}, {{10, 2, 0}}}, face);
    // One point lies above the plane z = 0 and one below it, so the expected distances 2 and 1
    // show that they carry no sign.
    const double in[2][3] = {{3, 4, 2}, {6, 1, -1}};
    double out[2][3] = {};
    double uv[2][2] = {};
    double dist[2] = {};
    curve->projectToBaseFace(2, in, out, uv, dist);
    EXPECT_NEAR(out[0][0], 3.0, 1e-9);
    EXPECT_NEAR(out[0][2], 0.0, 1e-9);
    EXPECT_NEAR(dist[0], 2.0, 1e-9);
    EXPECT_NEAR(dist[1], 1.0, 1e-9);
    // Points apart in space are apart in the face's parameters.
    EXPECT_GT(std::hypot(uv[0][0] - uv[1][0], uv[0][1] - uv[1][1]), 1.0);
}

}  // namespace
