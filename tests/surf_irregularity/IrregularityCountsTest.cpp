// Irregularity counts of a surface mesh (trivalent nodes, triangles on the
// boundary, non-isolated triangles) and the measure of how far nodes moved
// off their geometry.
#include <set>
#include <string>
#include <vector>

#include "CFemFactory.h"
#include "ShellMeshTestBase.h"
#include "qorMeshToolFactory.h"
#include "qorQualityStatistics.h"
#include "qorSurfaceMesherAdaptorIrregularity.h"

namespace {

using qorSurfaceMesherAdaptor::countNonIsolatedTrias;
using qorSurfaceMesherAdaptor::countTrivalentNodesAndBoundaryTrias;
using qorSurfaceMesherAdaptor::measureNodeMovementOffGeometry;

// The triangle (0,0) (4,0) (0,4): corners 0..2, side mid-points 3 (bottom),
// 4 (hypotenuse), 5 (left), centre 6.
const std::vector<std::array<double, 2>> kTriangleCorners = {{0, 0}, {4, 0}, {0, 4}};
// The first three points repeat kTriangleCorners in order. The cases name nodes by their index in
// this list, so inserting a point shifts every connectivity below.
const std::vector<std::array<double, 2>> kTrianglePoints = {{0, 0}, {4, 0}, {0, 4}, {2, 0},
                                                            {2, 2}, {0, 2}, {1.2, 1.2}};

// The same triangle with an inner triangle 3, 4, 5 that three
// quadrilaterals join to the sides.
const std::vector<std::array<double, 2>> kRingPoints = {{0, 0}, {4, 0}, {0, 4}, {1, 1}, {2, 1}, {1, 2}};

// The square (0,0) (6,0) (6,6) (0,6) and three inner points 4, 5, 6.
const std::vector<std::array<double, 2>> kSquareCorners = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};
// Points 0 to 3 repeat kSquareCorners. Only points 4, 5 and 6 are interior, so triangles can be
// made to meet at them or kept apart.
const std::vector<std::array<double, 2>> kSquarePoints = {{0, 0}, {6, 0}, {6, 6}, {0, 6},
                                                          {2, 2}, {4, 2}, {3, 4}};

}  // namespace

// Counts are taken on small hand-built meshes whose answers can be read off the connectivity. The
// movement tests share one summary object, reached through qorQualityStatsNodeMovement(), that
// each measurement overwrites.
class IrregularityCountsTest : public ShellMeshTestBase {
protected:
    void TearDown() override
    {
        // The summary belongs to no fixture, so it is blanked here; otherwise one test's figures
        // would still be there when the next one starts.
        qorQualityStatsNodeMovement() = qorNodeMovementSummary();
        ShellMeshTestBase::TearDown();
        // Comes after the base class tear-down, which therefore still runs with the factory
        // instance in place.
        CFemFactory::deleteInstance();
    }
    // The two sets hold node ids, not point indices. quadNodes receives the trivalent nodes that
    // have quadrilaterals only; boundaryNodes receives the nodes on the free boundary.
    struct Counts {
        int trivalent = 0;
        int boundary = 0;
        int nonIsolated = 0;
        std::set<int> quadNodes;
        std::set<int> boundaryNodes;
    };
    // Counts with the separate functions and checks the combined walk against them, so each test
    // that calls this also tests that the two ways agree.
    Counts countAll()
    {
        Counts c;
        c.trivalent = countTrivalentNodesAndBoundaryTrias(1, faceList(), &c.quadNodes, &c.boundary, &c.boundaryNodes);
        c.nonIsolated = countNonIsolatedTrias(1, faceList(), nullptr);
        // The report's single walk answers the same three counts.
        int trivalent = -1, boundary = -1, nonIsolated = -1;
        // The three targets start at -1, which no count can be, so a value left unwritten fails
        // the comparisons below.
        qorSurfaceMesherAdaptor::countIrregularities(1, faceList(), &trivalent, &boundary, &nonIsolated);
        EXPECT_EQ(trivalent, c.trivalent);
        EXPECT_EQ(boundary, c.boundary);
        EXPECT_EQ(nonIsolated, c.nonIsolated);
        return c;
    }
};

TEST_F(IrregularityCountsTest, TrivalentNodesWhateverTheElementKinds)
{
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> trias;
        std::vector<std::array<int, 4>> quads;
        int trivalent, boundary, nonIsolated;
        bool centreAmongQuadNodes;
    };
    // In the second case node 6 has quadrilaterals 0 3 6 5 and 3 1 4 6 and triangle 4 5 6, hence
    // one trivalent node. Nodes 4 and 5 also have three elements each but lie on the boundary and
    // are not counted. Triangle 4 5 6 has no side on the boundary, yet both triangles count as
    // boundary ones: touching it with a node is enough.
    const Case cases[] = {
        {"three quadrilaterals", {}, {{0, 3, 6, 5}, {3, 1, 4, 6}, {6, 4, 2, 5}}, 1, 0, 0, true},
        {"two quadrilaterals and a triangle, the corner cut off by a second triangle",
         {{4, 5, 6}, {4, 2, 5}},
         {{0, 3, 6, 5}, {3, 1, 4, 6}},
         1,
         2,
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        ASSERT_TRUE(buildShellMesh(kTriangleCorners, kTrianglePoints, c.trias, c.quads));
        const Counts got = countAll();
        EXPECT_EQ(got.trivalent, c.trivalent);
        EXPECT_EQ(got.boundary, c.boundary);
        EXPECT_EQ(got.nonIsolated, c.nonIsolated);
        // node() takes the point index while the set holds ids, so the id has to be asked for.
        EXPECT_EQ(got.quadNodes.count(node(6)->queryId()) == 1, c.centreAmongQuadNodes);
        EXPECT_EQ(got.quadNodes.size(), c.centreAmongQuadNodes ? 1u : 0u);
        // Every side node is on the free boundary, the centre is not.
        EXPECT_EQ(got.boundaryNodes.size(), 6u);
        EXPECT_EQ(got.boundaryNodes.count(node(6)->queryId()), 0u);
    }
}

// Triangle 3 4 5 shares its nodes with quadrilaterals only, and none of them is on the outer
// boundary, so it is neither non-isolated nor a boundary triangle.
TEST_F(IrregularityCountsTest, TriangleAmongQuadrilateralsIsIsolated)
{
    ASSERT_TRUE(buildShellMesh(kTriangleCorners, kRingPoints, {{3, 4, 5}}, {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}));
    std::vector<IElement*> found;
    EXPECT_EQ(countNonIsolatedTrias(1, faceList(), &found), 0);
    EXPECT_TRUE(found.empty());
    const Counts got = countAll();
    // The three inner nodes each have two quadrilaterals and the triangle.
    EXPECT_EQ(got.trivalent, 3);
    EXPECT_TRUE(got.quadNodes.empty());
    EXPECT_EQ(got.boundary, 0);
}

TEST_F(IrregularityCountsTest, TrianglesSharingOneNodeAreBothNonIsolated)
{
    // A chain of three triangles, each meeting the next at one node.
    ASSERT_TRUE(buildShellMesh(kSquareCorners, kSquarePoints, {{0, 1, 4}, {4, 5, 6}, {2, 3, 6}}, {}));
    std::vector<IElement*> found;
    // The first and last triangles share nothing with each other; each counts through the middle
    // one, at nodes 4 and 6.
    EXPECT_EQ(countNonIsolatedTrias(1, faceList(), &found), 3);
    ASSERT_EQ(found.size(), 3u);
    // The list is expected in ascending element id, whatever order the walk meets the triangles
    // in.
    EXPECT_LT(found[0]->queryId(), found[1]->queryId());
    EXPECT_LT(found[1]->queryId(), found[2]->queryId());

    restart();
    ASSERT_TRUE(buildShellMesh(kSquareCorners, kSquarePoints, {{0, 1, 4}, {4, 5, 6}}, {}));
    EXPECT_EQ(countNonIsolatedTrias(1, faceList(), nullptr), 2);
    restart();
    ASSERT_TRUE(buildShellMesh(kSquareCorners, kSquarePoints, {{0, 1, 5}, {2, 3, 6}}, {}));
    // Triangles 0 1 5 and 2 3 6 have no node in common, so neither counts.
    EXPECT_EQ(countNonIsolatedTrias(1, faceList(), nullptr), 0);
}

TEST_F(IrregularityCountsTest, FrozenFacesCountInTheIrregularitiesNotInTheMovement)
{
    ASSERT_TRUE(buildShellMesh(kTriangleCorners, kTrianglePoints, {}, {{0, 3, 6, 5}, {3, 1, 4, 6}, {6, 4, 2, 5}}));
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // The state is registered before the node is moved, because the recorded position is what the
    // movement is measured from.
    tools->registerNodeMovementState(node(0));
    node(0)->setCoordinates(0.0, 0.0, 1.0);
    meshFace()->isFrozen();
    meshFace()->treatAsFrozen();
    ASSERT_TRUE(meshFace()->isFrozen());
    EXPECT_EQ(countAll().trivalent, 1);
    // Node 0 stands 1.0 off its vertex, ten times the threshold, so only the frozen state of the
    // face can keep these figures at zero.
    EXPECT_EQ(measureNodeMovementOffGeometry(1, faceList(), 0.1), 0);
    EXPECT_EQ(qorQualityStatsNodeMovement().iMovedOffGeometry, 0);
    EXPECT_EQ(qorQualityStatsNodeMovement().iMovedOffVertices, 0);
}

TEST_F(IrregularityCountsTest, MovementOffVerticesAndEdges)
{
    ASSERT_TRUE(buildShellMesh(kTriangleCorners, kTrianglePoints, {}, {{0, 3, 6, 5}, {3, 1, 4, 6}, {6, 4, 2, 5}}));
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    for (int i = 0; i < 7; ++i)
        tools->registerNodeMovementState(node(i));
    node(1)->setCoordinates(4.0, 0.0, 0.5);   // vertex node lifted 0.5
    node(3)->setCoordinates(2.0, 0.0, 0.25);  // edge node lifted 0.25
    // This slide is about 0.42 long, above the threshold of 0.2, but the node stays in the plane
    // of the face. Its distance off the geometry is zero, so iMovedOffFaces stays 0.
    node(6)->setCoordinates(1.5, 1.5, 0.0);   // face node slid in its plane
    ASSERT_EQ(measureNodeMovementOffGeometry(1, faceList(), 0.2), 0);
    // A reference, not a copy: the checks after the second measurement read the new figures
    // through it.
    const qorNodeMovementSummary& m = qorQualityStatsNodeMovement();
    EXPECT_EQ(m.iMovedOffVertices, 1);
    EXPECT_DOUBLE_EQ(m.dMaxOffVertices, 0.5);
    EXPECT_EQ(m.iMovedOffEdges, 1);
    EXPECT_NEAR(m.dMaxOffEdges, 0.25, 1e-12);
    EXPECT_EQ(m.iMovedOffFaces, 0);
    EXPECT_EQ(m.iMovedOffGeometry, 2);
    EXPECT_DOUBLE_EQ(m.dMaxOffGeometry, 0.5);
    // Two nodes off the geometry, one vertex node and one edge node, out of the seven in the mesh:
    // about 28.57 percent.
    EXPECT_NEAR(m.dPercentMovedOffGeometry, 2.0 / 7.0 * 100.0, 1e-9);

    // Back in place: the next measurement writes zeros, not the old values.
    node(1)->setCoordinates(4.0, 0.0, 0.0);
    node(3)->setCoordinates(2.0, 0.0, 0.0);
    // Node 6 is still at its slid place, so the zeros also show that in-plane movement adds
    // nothing.
    ASSERT_EQ(measureNodeMovementOffGeometry(1, faceList(), 0.2), 0);
    EXPECT_EQ(m.iMovedOffGeometry, 0);
    EXPECT_EQ(m.iMovedOffVertices, 0);
    EXPECT_EQ(m.iMovedOffEdges, 0);
    EXPECT_EQ(m.dMaxOffGeometry, 0.0);
    EXPECT_EQ(m.dMaxOffVertices, 0.0);
    EXPECT_EQ(m.dMaxOffEdges, 0.0);
    EXPECT_EQ(m.dPercentMovedOffGeometry, 0.0);
}

TEST_F(IrregularityCountsTest, NodeMovedExactlyATenthOfTheThresholdIsNotExamined)
{
    ASSERT_TRUE(buildShellMesh(kTriangleCorners, kTrianglePoints, {}, {{0, 3, 6, 5}, {3, 1, 4, 6}, {6, 4, 2, 5}}));
    qorMeshToolFactory::getInstance()->registerNodeMovementState(node(1));
    // Both 0.25 and 2.5 / 10 are exact in binary, so the first case really tests equality. In the
    // second the limit is 0.24, which 0.25 exceeds.
    node(1)->setCoordinates(4.0, 0.0, 0.25);
    struct Case {
        double threshold;
        double maxOffGeometry;
    };
    // 0.25 is exactly 2.5 / 10: not examined; with 2.4 it is (below the
    // threshold itself, so counted nowhere, but its distance is the largest).
    for (const Case c : {Case{2.5, 0.0}, Case{2.4, 0.25}}) {
        SCOPED_TRACE(c.threshold);
        ASSERT_EQ(measureNodeMovementOffGeometry(1, faceList(), c.threshold), 0);
        EXPECT_EQ(qorQualityStatsNodeMovement().dMaxOffGeometry, c.maxOffGeometry);
        EXPECT_EQ(qorQualityStatsNodeMovement().iMovedOffGeometry, 0);
    }
}

TEST_F(IrregularityCountsTest, StateOfAnotherEntityCountsInTheListOnly)
{
    ASSERT_TRUE(buildShellMesh(kTriangleCorners, kTrianglePoints, {}, {{0, 3, 6, 5}, {3, 1, 4, 6}, {6, 4, 2, 5}}));
    // Node 1 (a vertex node) recorded as lying on edge 999.
    const auto p = node(1)->queryCoordinates();
    qorMeshToolFactory::getInstance()->recordNodeMovementState(node(1)->queryId(), 0, 999, 3, p[0], p[1], p[2]);
    // The same lift counts in both figures in MovementOffVerticesAndEdges. Here only the recorded
    // entity differs, so the total leaves the node out while the vertex count keeps it.
    node(1)->setCoordinates(4.0, 0.0, 0.5);
    ASSERT_EQ(measureNodeMovementOffGeometry(1, faceList(), 0.2), 0);
    EXPECT_EQ(qorQualityStatsNodeMovement().iMovedOffVertices, 1);
    EXPECT_EQ(qorQualityStatsNodeMovement().iMovedOffGeometry, 0);
    EXPECT_EQ(qorQualityStatsNodeMovement().dMaxOffGeometry, 0.0);
}

TEST_F(IrregularityCountsTest, ReportMovementLinesShowTheMeasure)
{
    ASSERT_TRUE(buildShellMesh(kTriangleCorners, kTrianglePoints, {}, {{0, 3, 6, 5}, {3, 1, 4, 6}, {6, 4, 2, 5}}));
    qorOptionCache::setDefaultQualityThresholds();
    qorQualityStatsReset();
    ASSERT_EQ(qorCheckFaceQuality(meshFace()), 0);
    qorMeshToolFactory::getInstance()->registerNodeMovementState(node(1));
    node(1)->setCoordinates(4.0, 0.0, 0.5);
    ASSERT_EQ(measureNodeMovementOffGeometry(1, faceList(), 0.2), 0);
    qorRunState::setHostPatchMode(1);
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    qorPrintQualityStatistics(1.0);
    const std::string text = channel1();
    // Put back before the text is checked, so the thresholds are restored whether or not the check
    // succeeds.
    qorOptionCache::resetQualityThresholds();
    // Only node 1 was registered, yet the share is 1 / 7 = 14.2857 percent: the divisor is the
    // number of mesh nodes, not of recorded states. The block is matched as one string, so spacing
    // and line order count too.
    EXPECT_NE(text.find(" \n \t Number of nodes moved off geometry    = 1       (14.2857 percent) \n"
                        " \t Maximum node movement off geometry    = 0.5000 \n"
                        " \n \t Number of nodes moved off vertices    = 1        \n"
                        "\t Maximum node movement off vertices    = 0.5000 \n"),
              std::string::npos)
        << text;
}
