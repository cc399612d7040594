// Interior nodes a virtual edge places itself: their number from the
// interval count or the fallback size, their parameters (uniform or
// stored), their (u, v) on the base face, and their deletion.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "INode.h"
#include "VirtualEdgeFixture.h"
#include "qorNodeLocation.h"

namespace {

// Interior nodes appear only through meshRidgeCurve, which acts while the edge is marked as not
// loaded. The edges from edgeBetween arrive in that state, so a test sets the face's element size,
// builds an edge and meshes it once.
class VirtualEdgeNodes : public VirtualEdgeFixture {
protected:
    // The x of each own node (the edge from corner 0 runs along x).
    static std::vector<double> xsOf(IMeshEdge& edge)
    {
        // Keeps the order of the edge's own node list, so comparing the result with expected
        // values checks the order along the edge as well as the positions.
        std::vector<double> xs;
        for (INode* node : ownNodes(edge))
            xs.push_back(node->queryCoordinates()[0]);
        return xs;
    }
};

// One row of the count table. faceSize decides the number of nodes only while intervals is 0: the
// last row has size 3, which alone would give two nodes, yet expects three because four intervals
// have three inner joints.
struct CountCase {
    const char* name;
    double faceSize;
    int intervals;  // 0: not set
    std::vector<double> xs;
};

// The fallback number of nodes is length / size - 1, rounded, and n nodes then split the edge into
// n + 1 equal parts. Two nodes on the 10 long edge therefore sit at 10/3 and 20/3, whether the
// size was 3 or 4.
TEST_F(VirtualEdgeNodes, CountComesFromIntervalsOrFallbackSize)
{
    const CountCase cases[] = {
        // 10 / 3 - 1 = 2.33 rounds to 2.
        {"fallback size 3", 3.0, 0, {10.0 / 3, 20.0 / 3}},
        // 10 / 4 - 1 = 1.5: halves round up.
        {"fallback size 4", 4.0, 0, {10.0 / 3, 20.0 / 3}},
        {"fallback size 6", 6.0, 0, {5.0}},
        // 10 / 8 - 1 = 0.25 rounds to 0: nothing to place.
        {"fallback size 8", 8.0, 0, {}},
        {"interval count 4", 3.0, 4, {2.5, 5.0, 7.5}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        face->setElementSize(c.faceSize);
        auto edge = edgeBetween(0, 1);
        if (c.intervals > 0) {
            // raiseIntervals takes a pointer to a non-const int, so the const row's value is
            // copied first.
            int count = c.intervals;
            edge->raiseIntervals(&count);
            EXPECT_EQ(edge->queryIntervals(), c.intervals);
        }
        // Before any interior node exists the length is the distance between the two vertex nodes.
        EXPECT_DOUBLE_EQ(edge->queryLength(), 10.0);
        ASSERT_EQ(edge->meshRidgeCurve(), 0);
        const std::vector<double> xs = xsOf(*edge);
        ASSERT_EQ(xs.size(), c.xs.size());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.xs[i], 1e-12);
        // The loaded flag tells whether nodes were placed, not whether the call succeeded: with
        // size 8 meshRidgeCurve answers 0 and the edge still counts as not loaded.
        EXPECT_EQ(edge->isFrozenDataLoaded(), !c.xs.empty());
        // Deleting answers 0 even in the size 8 row, where the edge has no nodes to delete.
        EXPECT_EQ(edge->deleteNodes(true), 0);
        EXPECT_TRUE(ownNodes(*edge).empty());
    }
}

TEST_F(VirtualEdgeNodes, InteriorNodesLieBetweenTheEndsInSpaceAndInTheFacePlane)
{
    face->setElementSize(3.0);
    auto edge = edgeBetween(0, 2);
    double uv0[2];
    double uv1[2];
    // The plane coordinates of the ends are read from the vertex nodes up front; they are the ends
    // of the interpolation that the interior nodes are measured against below.
    ASSERT_TRUE(get2dLocation(corners[0]->queryNode(), face, uv0));
    ASSERT_TRUE(get2dLocation(corners[2]->queryNode(), face, uv1));
    ASSERT_EQ(edge->meshRidgeCurve(), 0);
    const std::vector<INode*> nodes = ownNodes(*edge);
    // The diagonal is 14.14 long: 14.14 / 3 - 1 = 3.7 rounds to 4.
    ASSERT_EQ(nodes.size(), 4u);
    for (size_t j = 0; j < nodes.size(); ++j) {
        // Four nodes make five equal parts, so node j lies at (j + 1) / 5: the first at t = 0.2,
        // which is (2, 2), the last at t = 0.8, which is (8, 8).
        const double t = (j + 1) / 5.0;
        const auto p = nodes[j]->queryCoordinates();
        EXPECT_NEAR(p[0], 10.0 * t, 1e-12);
        EXPECT_NEAR(p[1], 10.0 * t, 1e-12);
        // The node belongs to the virtual edge, while its (u, v) is stored under the geometry of
        // the base face. A lookup of the parameters therefore has to name the face, as the next
        // check does.
        EXPECT_EQ(nodes[j]->queryGeometry(), static_cast<IMeshGeometry*>(edge.get()));
        double uv[2];
        ASSERT_TRUE(nodes[j]->findStoredParametricLocation(geometryOf(face), uv));
        EXPECT_NEAR(uv[0], (1 - t) * uv0[0] + t * uv1[0], 1e-12);
        EXPECT_NEAR(uv[1], (1 - t) * uv0[1] + t * uv1[1], 1e-12);
    }
    // The chain runs through the vertex nodes; the length along it.
    INode* chain[8] = {};
    // Four own nodes plus the two vertex nodes give 6. The vertex nodes are part of the chain but
    // not of queryOwnNodes, which still reports 4.
    EXPECT_EQ(edge->getNodeChain(chain), 6);
    EXPECT_EQ(chain[0], corners[0]->queryNode());
    EXPECT_EQ(chain[5], corners[2]->queryNode());
    EXPECT_NEAR(edge->queryLength(), 10.0 * std::sqrt(2.0), 1e-12);
    // A loaded edge places nothing more.
    EXPECT_EQ(edge->meshRidgeCurve(), 0);
    EXPECT_EQ(ownNodes(*edge).size(), 4u);
}

// Stored parameters replace the uniform spacing only if there are as many as nodes to place, they
// increase and the first is not too close to 0. Size 3 asks for two nodes, so {0.1, 0.9} gives x =
// 1 and 9; the other rows fall back to 10/3 and 20/3 without an error.
TEST_F(VirtualEdgeNodes, StoredParametersAreUsedOnlyWhenTheyFitTheCount)
{
    face->setElementSize(3.0);
    struct Case {
        const char* name;
        std::vector<double> stored;
        std::vector<double> xs;
    } cases[] = {
        {"two increasing", {0.1, 0.9}, {1.0, 9.0}},
        {"three for two nodes", {0.1, 0.5, 0.9}, {10.0 / 3, 20.0 / 3}},
        {"decreasing", {0.9, 0.1}, {10.0 / 3, 20.0 / 3}},
        {"first too small", {0.0, 0.5}, {10.0 / 3, 20.0 / 3}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto edge = edgeBetween(0, 1);
        // releaseVector empties the vector it is given, so it gets a copy; c.stored is still
        // needed for the comparison with what comes back.
        std::vector<double> values = c.stored;
        edge->releaseVector(values);
        EXPECT_TRUE(values.empty());
        std::vector<double> back;
        // The return value is a status, 0 for success, and not the number of parameters.
        EXPECT_EQ(edge->getStoredParameters(back), 0);
        EXPECT_EQ(back, c.stored);
        ASSERT_EQ(edge->meshRidgeCurve(), 0);
        const std::vector<double> xs = xsOf(*edge);
        ASSERT_EQ(xs.size(), c.xs.size());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.xs[i], 1e-12);
        edge->deleteNodes(true);
    }
}

// Both directions append: a second releaseVector adds to the first, and getStoredParameters adds
// to what the caller's vector already holds. The 7.0 put in beforehand has to survive at the
// front.
TEST_F(VirtualEdgeNodes, StoredParametersAppendAndAnEmptyVectorClearsThem)
{
    auto edge = edgeBetween(0, 1);
    std::vector<double> first{0.2};
    std::vector<double> second{0.4, 0.6};
    edge->releaseVector(first);
    edge->releaseVector(second);
    std::vector<double> back{7.0};
    edge->getStoredParameters(back);
    EXPECT_EQ(back, (std::vector<double>{7.0, 0.2, 0.4, 0.6}));
    std::vector<double> none;
    // An empty vector is a command to clear, not an append of nothing; the three stored values are
    // gone afterwards.
    edge->releaseVector(none);
    EXPECT_EQ(edge->queryNumStoredParameters(), 0);
}

// An answer of 0 does not mean that nodes were placed: an edge without a face and one already
// loaded both answer 0 and stay empty. The answer 1 is for an edge that should be meshed but has
// no usable shape.
TEST_F(VirtualEdgeNodes, FailuresAnswerOneAndLeaveNoNodes)
{
    face->setElementSize(3.0);
    {
        SCOPED_TRACE("no face: nothing to do");
        // Built by hand because edgeBetween would add the face.
        auto edge = std::make_unique<CMeshVirtualEdge>(CMeshVirtualEdge::nextVirtualEdgeId(), corners[0], corners[1], false);
        edge->setFrozenDataLoaded(false);
        EXPECT_EQ(edge->meshRidgeCurve(), 0);
        EXPECT_TRUE(ownNodes(*edge).empty());
    }
    {
        SCOPED_TRACE("no length");
        // Both ends are corner 0 and no polygon is set, so the length to divide is zero.
        auto edge = edgeBetween(0, 0);
        EXPECT_EQ(edge->meshRidgeCurve(), 1);
    }
    {
        SCOPED_TRACE("already loaded after construction");
        // The constructor leaves the edge marked as loaded. Without the setFrozenDataLoaded(false)
        // that edgeBetween makes, meshRidgeCurve takes the edge as done and places nothing.
        auto edge = std::make_unique<CMeshVirtualEdge>(CMeshVirtualEdge::nextVirtualEdgeId(), corners[0], corners[1], false);
        edge->addFace(face);
        EXPECT_TRUE(edge->isFrozenDataLoaded());
        EXPECT_EQ(edge->meshRidgeCurve(), 0);
        EXPECT_TRUE(ownNodes(*edge).empty());
    }
    {
        SCOPED_TRACE("closed without definition points");
        auto edge = edgeBetween(0, 1);
        // The mark alone makes the edge closed, so its two different end vertices no longer give
        // it a shape, and there are no definition points to walk instead.
        edge->setSecondClosedMark();
        EXPECT_EQ(edge->meshRidgeCurve(), 1);
        EXPECT_TRUE(ownNodes(*edge).empty());
    }
}

// A size that asks for ten million nodes on the 10 long edge fails with 28
// before one is made; a size that is not a number is bad input (111).
TEST_F(VirtualEdgeNodes, CountsBeyondTheNodeLimitAndSizesThatAreNoNumbersPlaceNothing)
{
    struct Case {
        const char* name;
        double faceSize;
        int status;
    };
    for (const Case& c : {Case{"size 1e-6", 1e-6, 28}, Case{"size not a number", std::nan(""), 111}}) {
        SCOPED_TRACE(c.name);
        face->setElementSize(c.faceSize);
        auto edge = edgeBetween(0, 1);
        EXPECT_EQ(edge->meshRidgeCurve(), c.status);
        EXPECT_TRUE(ownNodes(*edge).empty());
        // A failed call leaves the edge marked as not loaded, so it is not taken for a meshed one.
        EXPECT_FALSE(edge->isFrozenDataLoaded());
    }
}

TEST_F(VirtualEdgeNodes, ClosedEdgePlacesItsNodesAroundItsPolygon)
{
    face->setElementSize(4.0);
    // Start and end are the same vertex, which has no length by itself. The four definition points
    // together with the closed polygon mark give the edge its 40 long perimeter.
    auto edge = edgeBetween(0, 0);
    const double square[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    edge->setDefinitionPoints(4, nullptr, nullptr, &square[0][0]);
    edge->setClosedPolygon();
    EXPECT_DOUBLE_EQ(edge->queryLength(), 40.0);
    ASSERT_EQ(edge->meshRidgeCurve(), 0);
    // 40 / 4 - 1 = 9 nodes, one every 4 along the perimeter.
    const std::vector<INode*> nodes = ownNodes(*edge);
    ASSERT_EQ(nodes.size(), 9u);
    // The third node is 12 along: 10 for the bottom side and 2 up the right one, so (10, 2). The
    // ninth is 36 along: 30 to reach (0, 10), then 6 down the closing side, so (0, 4). The start
    // corner gets no node of its own.
    const double expected[9][2] = {{4, 0}, {8, 0}, {10, 2}, {10, 6}, {10, 10}, {6, 10}, {2, 10}, {0, 8}, {0, 4}};
    for (size_t j = 0; j < nodes.size(); ++j) {
        const auto p = nodes[j]->queryCoordinates();
        EXPECT_NEAR(p[0], expected[j][0], 1e-12) << j;
        EXPECT_NEAR(p[1], expected[j][1], 1e-12) << j;
    }
}

// Deleting the nodes also drops the interval count, so the count has to be raised again before the
// second meshing if it is to matter.
TEST_F(VirtualEdgeNodes, DeletingNodesClearsTheLoadedFlagAndTheIntervalCount)
{
    face->setElementSize(3.0);
    auto edge = edgeBetween(0, 1);
    int count = 3;
    edge->raiseIntervals(&count);
    ASSERT_EQ(edge->meshRidgeCurve(), 0);
    ASSERT_EQ(ownNodes(*edge).size(), 2u);
    ASSERT_TRUE(edge->isFrozenDataLoaded());
    EXPECT_EQ(edge->deleteNodes(true), 0);
    EXPECT_TRUE(ownNodes(*edge).empty());
    EXPECT_FALSE(edge->isFrozenDataLoaded());
    EXPECT_EQ(edge->queryIntervals(), 0);

    // A frozen edge keeps its nodes.
    edge->raiseIntervals(&count);
    ASSERT_EQ(edge->meshRidgeCurve(), 0);
    edge->setFrozen();
    // A refusal answers 1 and changes nothing: nodes and interval count stay until
    // resetFrozenStatus lifts the freeze.
    EXPECT_EQ(edge->deleteNodes(true), 1);
    EXPECT_EQ(ownNodes(*edge).size(), 2u);
    EXPECT_EQ(edge->queryIntervals(), 3);
    edge->resetFrozenStatus();
    EXPECT_EQ(edge->deleteNodes(true), 0);
}

TEST_F(VirtualEdgeNodes, NodeOrderFollowsTheParameterFromTheStartVertex)
{
    auto edge = edgeBetween(0, 1);
    const double a[3] = {2, 0, 0};
    const double b[3] = {8, 0, 0};
    // The node at x = 8 is made first, so the creation order is the reverse of the expected one
    // and sortNodes has work to do.
    INode* far = edge->createNodeOnEdge(b);
    INode* near = edge->createNodeOnEdge(a);
    ASSERT_TRUE(far && near);
    // Parameters measured from the wrong end are turned round.
    far->setThirdSize(0.2);
    near->setThirdSize(0.8);
    edge->sortNodes();
    EXPECT_EQ(ownNodes(*edge), (std::vector<INode*>{near, far}));
    // With the values now measured from the start vertex, the same order has to come out; sorting
    // must not turn correct parameters round.
    far->setThirdSize(0.8);
    near->setThirdSize(0.2);
    edge->sortNodes();
    EXPECT_EQ(ownNodes(*edge), (std::vector<INode*>{near, far}));
}

}  // namespace
