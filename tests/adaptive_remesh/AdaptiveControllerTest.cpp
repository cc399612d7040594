// The adaptive remesh controller over the plate with a square hole: values,
// face selection, method choice, size field and a run's own factors.
#include <cfloat>

#include "AdaptiveFixture.h"
#include "CFeWorkSpace.h"
#include "CMeshDataQuery.h"
#include "ReferenceFaceDependencies.h"
#include "CUtilElementEdge.h"
#include "INode.h"
#include "qorRunState.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qorSurfaceAdaptiveMeshing.h"
#include "qorSurfaceAdaptiveRemesh.h"

using adaptivetest::AdaptiveTest;
using adaptivetest::readFaceMesh;

namespace {

constexpr double kPlateArea = 84.0;

// The three checks complement each other: a mesh with a missing element can still be positive and
// conforming, and only the area shows the gap. Failures are not fatal, so the calling test goes
// on.
void expectValidPlate(const adaptivetest::FaceMesh& mesh)
{
    int open = 0;
    EXPECT_TRUE(mesh.allPositive());
    EXPECT_TRUE(mesh.conforming(&open));
    EXPECT_NEAR(mesh.area(), kPlateArea, 1e-9 * kPlateArea);
}

}  // namespace

// The third argument makes the fixture pass a null analysis table to qorInit. Method 1 is the LEM,
// and its instance still exists after the run.
TEST_F(AdaptiveTest, WithoutAnalysisSupportTheLemRunsAtTheUniformSize)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 3, false), 0);
    int id = faceIds().front();
    EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
    EXPECT_EQ(qorQueryAdaptiveRemeshMethodUsed(), 1);
    EXPECT_NE(qorSurfaceAdaptiveMeshing::queryInstance(), nullptr);
    expectValidPlate(readFaceMesh(id));
}

// Exclusion zones: a face whose every node the host marks -1 is skipped
// when the host names every node of the database; one node at -1 among
// nodes at 1 is no exclusion zone.
TEST_F(AdaptiveTest, AFaceAllAtMinusOneIsSkippedOneNodeAtMinusOneIsNot)
{
    // method is the expected answer of qorQueryAdaptiveRemeshMethodUsed: 0 when no mesher ran, 1
    // for the LEM.
    struct Case {
        bool allMinusOne;
        int method;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.allMinusOne);
        ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
        int id = faceIds().front();
        const adaptivetest::FaceMesh before = readFaceMesh(id);
        // Secures the premise of the exclusion case: the nodes of this one face are all the nodes
        // in the database, so giving values to the face names every one of them.
        ASSERT_EQ(static_cast<int>(before.nodes.size()), CFeWorkSpace::getInstance()->queryNodeCount());
        giveNodes({id}, c.allMinusOne ? -1.0 : 1.0);
        if (!c.allMinusOne)
            m_zAnalysis.values.front() = -1.0;
        EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
        EXPECT_EQ(qorQueryAdaptiveRemeshMethodUsed(), c.method);
        IMeshFace* pzFace = face(id);
        qorSurfaceAdaptiveRemesh* controller = qorSurfaceAdaptiveRemesh::getInstance();
        // The largest factor tells the cases apart: it is -1 when all nodes are at -1, but 1 as
        // soon as other nodes are at 1. The smallest would be -1 in both.
        EXPECT_EQ(controller->storedMaxReductionFactor(pzFace), c.allMinusOne ? -1.0 : 1.0);
        if (c.allMinusOne)
            EXPECT_EQ(readFaceMesh(id).elementIds, before.elementIds);
        expectValidPlate(readFaceMesh(id));
        // GoogleTest calls TearDown once per test, not per round, so each round ends its own run.
        // The flag and the pointer must be cleared by hand because TearDown leaves them set, and a
        // second call would end the library and delete the container access again. The fresh
        // record keeps this round's node values out of the next.
        TearDown();
        m_bStarted = false;
        m_pzAccess = nullptr;
        m_zAnalysis = qorhost::ReferenceAnalysis();
    }
}

TEST_F(AdaptiveTest, AllFacesLockedAnswersZeroAndRunsNoMesher)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    const adaptivetest::FaceMesh before = readFaceMesh(id);
    giveNodes({id}, 0.5);
    m_zAnalysis.lockedFaces = {id};
    EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
    EXPECT_EQ(qorQueryAdaptiveRemeshMethodUsed(), 0);
    // queryInstance answers null where no instance exists, so asking does not itself create the
    // mesher whose absence is checked.
    EXPECT_EQ(qorSurfaceAdaptiveMeshing::queryInstance(), nullptr);
    EXPECT_EQ(qorSurfaceAdaptiveLocalRemesh::queryInstance(), nullptr);
    EXPECT_EQ(readFaceMesh(id).elementIds, before.elementIds);
}

// A dependent face takes the factors of its source, whatever its own
// nodes carry.
TEST_F(AdaptiveTest, ADependentFaceTakesItsSourcesFactors)
{
    qorhost::ReferenceFaceDependencies dependencies;
    qorhost::ReferenceGeometry model = qorhost::ReferenceFaceDependencies::separateSquares(2);
    dependencies.addSquareTarget(1, 0);
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.defaultFaceSize = 0.25;
    // The run is built here rather than by meshModel because the dependencies must be installed in
    // the host before the library starts.
    m_pzRun = std::make_unique<qorhost::FlatRun>(std::move(model), options);
    dependencies.install(m_pzRun->host());
    m_zAnalysis.install(m_pzRun->host());
    ASSERT_EQ(m_pzRun->init(), 0);
    // Set by hand because meshModel is bypassed; without it TearDown would not call qorEnd.
    m_bStarted = true;
    ASSERT_EQ(qorMeshFaces(2, faceIds().data()), 0);
    const int source = faceIds()[0];
    const int target = faceIds()[1];
    giveNodes({source}, 0.5);
    // A value unlike the source's makes the origin visible: the target's own nodes would give 0.8,
    // and a mix of both would give a minimum of 0.5 but a maximum of 0.8. Both being 0.5 leaves
    // only the source.
    giveNodes({target}, 0.8);
    m_zAnalysis.dependentFaces = {target};

    qorSurfaceAdaptiveRemesh* controller = qorSurfaceAdaptiveRemesh::getInstance();
    std::vector<IMeshFace*> list = faces();
    controller->loadReductionFactors(2, list.data());
    EXPECT_EQ(controller->storedMinReductionFactor(face(source)), 0.5);
    EXPECT_EQ(controller->storedMinReductionFactor(face(target)), 0.5);
    EXPECT_EQ(controller->storedMaxReductionFactor(face(target)), 0.5);
}

// size = max(t, 0.9 x f x mean element edge at the node); the node-value
// map is emptied afterwards.
TEST_F(AdaptiveTest, TheSizeFieldFromFactorsIsTheLargerOfTheTargetAndTheScaledEdgeMean)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 3, true, 2.0), 0);
    int id = faceIds().front();
    giveNodes({id}, 0.5);
    qorSurfaceAdaptiveRemesh* controller = qorSurfaceAdaptiveRemesh::getInstance();
    std::vector<IMeshFace*> list = faces();
    // At an edge mean of 2, the size asked of the mesher, the scaled edge is 0.9 x 0.5 x 2 = 0.9.
    // So 0 lets the edge decide, 0.9 lies near the balance and 5 lets the target decide.
    for (double t : {0.0, 0.9, 5.0}) {
        SCOPED_TRACE(t);
        qorRunState::setFaceTargetSize(t);
        // The factors are loaded again in each round because building the size field empties the
        // map they are kept in.
        controller->loadReductionFactors(1, list.data());
        controller->sizeFieldFromReductionFactors(1, list.data());
        double dummy = 0.0;
        EXPECT_FALSE(controller->findNodeValue(m_zAnalysis.nodeIds.front(), dummy));
        for (const auto& n : readFaceMesh(id).nodes) {
            INode* node = CFeWorkSpace::getInstance()->findNode(n.first);
            ASSERT_NE(node, nullptr);
            // 0.45 is 0.9 times the factor 0.5 given to every node above.
            const double expected = std::max(t, 0.45 * queryMeshEdgeElementLengthRange(node));
            EXPECT_DOUBLE_EQ(node->querySecondSize(), expected);
            EXPECT_DOUBLE_EQ(node->queryFirstSize(), expected);
        }
    }
}

// Factors belong to the run that read them: a second run with other values
// classifies the face by its own.
TEST_F(AdaptiveTest, ASecondRunClassifiesByItsOwnValues)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    // Locking the face keeps its mesh, and so its node ids, the same over the three runs; the
    // factors are still read and can be asked for.
    m_zAnalysis.lockedFaces = {id};
    // The factors rise on purpose: a minimum carried over from the first run would stay at 0.5 and
    // fail the later rounds.
    for (double factor : {0.5, 0.75, 1.0}) {
        SCOPED_TRACE(factor);
        // giveNodes appends, so the values of the round before must go first.
        m_zAnalysis.nodeIds.clear();
        m_zAnalysis.values.clear();
        giveNodes({id}, factor);
        EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
        qorSurfaceAdaptiveRemesh* controller = qorSurfaceAdaptiveRemesh::getInstance();
        EXPECT_EQ(qorSurfaceAdaptiveRemesh::queryMinReductionFactor(controller, face(id)), factor);
    }
}

TEST_F(AdaptiveTest, TheReportQuestionsAnswerFromTheHostAndTheRun)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    m_zAnalysis.iteration = 4;
    m_zAnalysis.globalRemesh = true;
    qorSurfaceAdaptiveRemesh* controller = qorSurfaceAdaptiveRemesh::getInstance();
    EXPECT_EQ(qorSurfaceAdaptiveRemesh::queryIteration(controller), 4);
    EXPECT_TRUE(qorSurfaceAdaptiveRemesh::isGlobalRemeshOption(controller));
    // No run has loaded factors yet, and -DBL_MAX is the answer for a face without any.
    EXPECT_EQ(qorSurfaceAdaptiveRemesh::queryMinReductionFactor(controller, face(id)), -DBL_MAX);
    // Without sizes every element edge has the ratio 1: a perfect index.
    EXPECT_DOUBLE_EQ(qorSurfaceAdaptiveRemesh::queryEfficiencyIndex(controller, face(id)), 1.0);
    EXPECT_EQ(qorSurfaceAdaptiveRemesh::queryEfficiencyIndex(controller, nullptr), 0.0);
}

// Host values that are no values: NaN, unknown node ids, a host that writes
// fewer values than it announces.  The run answers 0 and the mesh stays
// valid.
TEST_F(AdaptiveTest, ValuesTheHostGetsWrongLeaveAValidMesh)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    giveNodes({id}, 0.5);
    m_zAnalysis.values[0] = std::nan("");
    m_zAnalysis.nodeIds[1] = 999999;
    m_zAnalysis.nodeIds[2] = -5;
    // Replaces the count hook that the record installed, so it must come after meshModel, which
    // creates the run. The host now announces 100 more values than the record holds.
    m_pzRun->host().analysis.on_queryAnalysisResultCount = [this] {
        return static_cast<int>(m_zAnalysis.nodeIds.size()) + 100;
    };
    EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
    expectValidPlate(readFaceMesh(id));
}

TEST_F(AdaptiveTest, TheRemeshStateFollowsTheMethodChoice)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    EXPECT_EQ(CMeshDataQuery::getInstance()->queryRemeshState(), 0);
    giveNodes({id}, 0.5);
    EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
    EXPECT_EQ(CMeshDataQuery::getInstance()->queryRemeshState(), 1);
    // The running flag is raised by hand to see state 2, which takes precedence over the 1 left by
    // the finished run. It is lowered again because it is global and would otherwise still be up
    // during teardown.
    qorRunState::setAdaptiveRemeshRunning(true);
    EXPECT_EQ(CMeshDataQuery::getInstance()->queryRemeshState(), 2);
    qorRunState::setAdaptiveRemeshRunning(false);
}

// The LEM over an L-shaped polygon of any unit: at 1e-6, 1e-3, 1 and 1e6
// the factor 0.5 refines it, and the mesh stays valid and covers the
// polygon.
TEST_F(AdaptiveTest, TheLemRefinesAtAnyScale)
{
    for (double scale : {1e-6, 1e-3, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        // Three squares of side `scale` in counterclockwise order, so the signed area is positive
        // and equals 3 x scale x scale.
        const std::vector<std::array<double, 2>> corners = {
            {0.0, 0.0}, {2.0 * scale, 0.0}, {2.0 * scale, scale}, {scale, scale}, {scale, 2.0 * scale}, {0.0, 2.0 * scale}};
        ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::planarPolygon(corners, 4), 3, true, 0.25 * scale), 0);
        int id = faceIds().front();
        const adaptivetest::FaceMesh before = readFaceMesh(id);
        ASSERT_TRUE(before.allPositive());
        ASSERT_TRUE(before.conforming(nullptr));
        giveNodes({id}, 0.5);
        EXPECT_EQ(qorAdaptiveRemesh(1, &id), 0);
        EXPECT_EQ(qorQueryAdaptiveRemeshMethodUsed(), 1);
        const adaptivetest::FaceMesh after = readFaceMesh(id);
        int open = 0;
        EXPECT_TRUE(after.allPositive());
        EXPECT_TRUE(after.conforming(&open));
        // The tolerance scales with the area. At 1e-6 the area is 3e-12, and a fixed tolerance of
        // 1e-9 would accept even an empty mesh.
        EXPECT_NEAR(after.area(), 3.0 * scale * scale, 1e-9 * 3.0 * scale * scale);
        EXPECT_GT(after.elements.size(), before.elements.size());
        // Ends this round's run before the next scale builds its own; the members are reset for
        // the same reason as in the exclusion test.
        TearDown();
        m_bStarted = false;
        m_pzAccess = nullptr;
        m_zAnalysis = qorhost::ReferenceAnalysis();
    }
}
