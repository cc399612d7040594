// What an orphan patch reports after a remesh: its new nodes and elements
// with their input elements, nearest input nodes and depths; the three
// mapping steps' answers; and the driver's copies for the host.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "CElementEdge.h"
#include "PatchResultsMesh.h"
#include "ReferenceHost.h"
#include "mutElementMeasures.h"
#include "qor/qor.h"
#include "qor_error.h"

using namespace patch_results_test;

namespace {

// Fixture for tests whose meshes rely on shared global objects: the locked element edge set, the
// work space and the factory. Building and dropping them around a test keeps one test's mesh out
// of the next one.
class PatchResults : public ::testing::Test {
protected:
    void SetUp() override { createLockedElementEdgeSet(); }
    // The edge set was created first and goes last, after the work space and the factory have been
    // deleted.
    void TearDown() override
    {
        CFeWorkSpace::deleteInstance();
        CFemFactory::deleteInstance();
        deleteLockedElementEdgeSet();
    }

    // The code of the library error the call throws; 0 when it throws none.
    template <class Call>
    static int errorCodeOf(Call&& call)
    {
        // Library errors alone are caught here. An exception of another type leaves this function,
        // and googletest then reports the test as failed.
        try {
            call();
        } catch (const TYX::CaeQor::Error& zError) {
            return zError.queryCode();
        }
        return 0;
    }
};

TEST_F(PatchResults, NewNodesAreReportedOnceInAscendingIdWithUnmappedDefaults)
{
    PatchResultsMesh zMesh;
    AOrphanElementPatch* pzPatch = zMesh.patch;
    // The quad has four corners and the triangle three. Two of them are shared, so 4 + 3 - 2 = 5
    // nodes.
    ASSERT_EQ(pzPatch->queryNumNewNodes(), 5);  // nodes 2 and 3 lie on both faces

    // Sizes follow from five nodes: one id, one depth, three coordinates and two pair entries per
    // node. The depths start at 9 so that a zero in them must have been written by the call.
    std::vector<int> zIds(5, 0), zNearest(10, 0), zOld(10, 0);
    std::vector<double> zXyz(15, 0.0), zDepths(5, 9.0);
    ASSERT_EQ(pzPatch->queryNewNodes(zIds.data(), zXyz.data(), zNearest.data(), zOld.data(), zDepths.data()), 5);
    EXPECT_EQ(zIds, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(zXyz, (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0.5, 0}));
    // No mapping step has run yet, so the second entry of a pair is still -1. The first entry
    // repeats the node's id.
    EXPECT_EQ(zNearest, (std::vector<int>{1, -1, 2, -1, 3, -1, 4, -1, 5, -1}));
    EXPECT_EQ(zOld, (std::vector<int>{1, -1, 2, -1, 3, -1, 4, -1, 5, -1}));
    EXPECT_EQ(zDepths, std::vector<double>(5, 0.0));
}

// The driver asks for depths without the nearest-node pairs; they are
// written all the same.
TEST_F(PatchResults, DepthsAreWrittenWithoutNearestNodePairs)
{
    // The same default mesh as above, with both pair arrays passed as null.
    PatchResultsMesh zMesh;
    std::vector<int> zIds(5, 0);
    std::vector<double> zXyz(15, 0.0), zDepths(5, 9.0);
    ASSERT_EQ(zMesh.patch->queryNewNodes(zIds.data(), zXyz.data(), nullptr, nullptr, zDepths.data()), 5);
    EXPECT_EQ(zDepths, std::vector<double>(5, 0.0));
}

TEST_F(PatchResults, NewElementsCarryMinusOneInATrianglesFourthSlot)
{
    PatchResultsMesh zMesh;
    AOrphanElementPatch* pzPatch = zMesh.patch;
    ASSERT_EQ(pzPatch->queryNumNewElements(), 2);

    // Node slots come four to an element whatever its corner count, so two elements need 8 node
    // slots and 2 * 4 * 3 = 24 coordinates. The coordinates start at 7 to show that the triangle's
    // unused corner is overwritten as well.
    std::vector<int> zIds(2, 0), zCorners(2, 0), zNodes(8, 0), zOld(4, 0);
    std::vector<double> zXyz(24, 7.0);
    std::vector<TYX::CaeQor::Element*> zPublic(2, nullptr);
    ASSERT_EQ(pzPatch->queryNewElements(zIds.data(), zCorners.data(), zNodes.data(), zPublic.data(), zXyz.data(),
                                        zOld.data()),
              2);
    EXPECT_EQ(zIds, (std::vector<int>{201, 202}));
    EXPECT_EQ(zCorners, (std::vector<int>{4, 3}));
    // Element 202 starts at slot 4, not right after the last used one: 2, 5, 3 and then -1 as
    // filler. Its fourth corner in the coordinates below is filled with zeros.
    EXPECT_EQ(zNodes, (std::vector<int>{1, 2, 3, 4, 2, 5, 3, -1}));
    EXPECT_EQ(zOld, (std::vector<int>{201, -1, 202, -1}));
    EXPECT_EQ(zXyz, (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,  //
                                         1, 0, 0, 2, 0.5, 0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(zPublic[0], dynamic_cast<TYX::CaeQor::Element*>(zMesh.faceA->elements[0]));
    EXPECT_EQ(zPublic[1], dynamic_cast<TYX::CaeQor::Element*>(zMesh.faceB->elements[0]));
    // A dynamic_cast to a pointer gives null when it fails, and two nulls would compare equal
    // above. This line rules that out for the triangle.
    EXPECT_NE(zPublic[1], nullptr);

    // Every array but the ids and corner counts may be left out.
    std::fill(zIds.begin(), zIds.end(), 0);
    EXPECT_EQ(pzPatch->queryNewElements(zIds.data(), zCorners.data(), nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(zIds, (std::vector<int>{201, 202}));
}

TEST_F(PatchResults, PatchWithoutFacesHasNoNewMesh)
{
    // The first list holds the frozen boundary edges as pairs of node ids, the second the faces of
    // the patch. Here both are empty.
    PatchResultsMesh zMesh({}, {});
    EXPECT_EQ(zMesh.patch->queryNumNewNodes(), 0);
    EXPECT_EQ(zMesh.patch->queryNumNewElements(), 0);
    // The value -5 must survive the call, which shows that a patch without nodes writes no id. The
    // other arrays may be null here.
    int iId = -5;
    EXPECT_EQ(zMesh.patch->queryNewNodes(&iId, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(iId, -5);
    // With no face to lack a map or a record, the three steps succeed with 0.
    EXPECT_EQ(zMesh.patch->computeGroundTruth(), 0);
    EXPECT_EQ(zMesh.patch->mapNewElements(), 0);
    EXPECT_EQ(zMesh.patch->mapNewNodes(), 0);
}

// Nodes on frozen boundary edges keep their own id as nearest input node and
// -1 as input element, whatever the point location would say.
TEST_F(PatchResults, FrozenBoundaryNodesMapToThemselves)
{
    // Read as pairs, the list gives the edges 1-2, 2-3, 3-4, 4-1, 2-5 and 5-3. These are the sides
    // of the quad and of the triangle, so all five nodes are frozen.
    PatchResultsMesh zMesh({1, 2, 2, 3, 3, 4, 4, 1, 2, 5, 5, 3});
    zMesh.shareBoundaryNodes();
    // The mapping step answers 1 for a face without a record, so both faces get one. An empty
    // record has no cells, so the ids expected below cannot come from point location.
    zMesh.faceA->record = new GroundTruthVectors();
    zMesh.faceB->record = new GroundTruthVectors();
    ASSERT_EQ(zMesh.patch->mapNewNodes(), 0);

    std::vector<int> zIds(5, 0), zNearest(10, 0), zOld(10, 0);
    std::vector<double> zXyz(15, 0.0), zDepths(5, 9.0);
    ASSERT_EQ(zMesh.patch->queryNewNodes(zIds.data(), zXyz.data(), zNearest.data(), zOld.data(), zDepths.data()),
              5);
    // The second entries now hold the nodes' own ids, where an unmapped patch has -1.
    EXPECT_EQ(zNearest, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_EQ(zOld, (std::vector<int>{1, -1, 2, -1, 3, -1, 4, -1, 5, -1}));
    EXPECT_EQ(zDepths, std::vector<double>(5, 0.0));
}

// A pair with a non-positive id freezes neither end: node 1 goes to the point
// location, which finds no cell in an empty record.
TEST_F(PatchResults, PairWithNonPositiveIdFreezesNothing)
{
    // Node 1 occurs in the pair (1, 0) and nowhere else, so it stays unfrozen. Nodes 2 to 5 also
    // occur in valid pairs. The second list limits the patch to face 1.
    PatchResultsMesh zMesh({1, 0, 2, 3, 3, 4, 4, 2, 2, 5, 5, 3}, {1});
    zMesh.faceA->record = new GroundTruthVectors();
    zMesh.faceB->record = new GroundTruthVectors();
    // Two checks in one: the inner one expects the answer 0, the outer one that no library error
    // was thrown on the way.
    EXPECT_EQ(errorCodeOf([&] { EXPECT_EQ(zMesh.patch->mapNewNodes(), 0); }), 0);
}

TEST_F(PatchResults, FaceWithoutGroundTruthAnswersOne)
{
    // The default mesh gives its faces no record, and both steps report that as an answer instead
    // of throwing.
    PatchResultsMesh zMesh;
    EXPECT_EQ(zMesh.patch->mapNewElements(), 1);
    EXPECT_EQ(zMesh.patch->mapNewNodes(), 1);
}

// Nodes 2 and 3 have their (u,v) on face 1 only.
TEST_F(PatchResults, NodeWithoutParametricLocationAnswers15)
{
    // The patch holds face 2 alone, whose triangle 2-5-3 uses nodes 2 and 3. The record set next
    // is needed to get past the answer 1 for a missing one.
    PatchResultsMesh zMesh({}, {2});
    zMesh.faceB->record = new GroundTruthVectors();
    EXPECT_EQ(zMesh.patch->mapNewElements(), 15);
    EXPECT_EQ(zMesh.patch->mapNewNodes(), 15);
}

// A thrown integer is the answer, any other failure answers 1, and a part not
// in this build still fails with code 3.
TEST_F(PatchResults, FailuresInsideTheStepsBecomeAnswers)
{
    PatchResultsMesh zMesh;
    struct Case {
        std::function<void()> thrower;
        int answer;
    };
    const Case aCases[] = {
        {[] { throw 42; }, 42},
        {[] { throw QOR_GENERAL_NOT_ENOUGH_MEMORY; }, 28},
        {[] { throw std::runtime_error("any"); }, 1},
    };
    // A face without a triangle map is skipped by computeGroundTruth, so face 1 needs one for the
    // failure to be reached.
    zMesh.faceA->map = new UVMap();
    for (const Case& zCase : aCases) {
        // Both hooks throw, because computeGroundTruth meets the failure through the map and the
        // two mapping steps meet it through the record.
        zMesh.faceA->onMap = zCase.thrower;
        zMesh.faceA->onRecord = zCase.thrower;
        EXPECT_EQ(zMesh.patch->computeGroundTruth(), zCase.answer);
        EXPECT_EQ(zMesh.patch->mapNewElements(), zCase.answer);
        EXPECT_EQ(zMesh.patch->mapNewNodes(), zCase.answer);
    }
    // This error must leave the steps as an exception. The general rule for other failures would
    // have turned it into the answer 1.
    zMesh.faceA->onRecord = [] { QOR_NOT_YET_BUILT(); };
    EXPECT_EQ(errorCodeOf([&] { zMesh.patch->mapNewElements(); }), 3);
    EXPECT_EQ(errorCodeOf([&] { zMesh.patch->mapNewNodes(); }), 3);
    // The test created this map and deletes it. The pointer is cleared so that the mesh holds no
    // dangling one when it is destroyed.
    delete zMesh.faceA->map;
    zMesh.faceA->map = nullptr;
}

TEST_F(PatchResults, GroundTruthSkipsFacesWithoutTriangleMap)
{
    PatchResultsMesh zMesh;
    // A missing map is no failure: the step answers 0 and leaves the records null. A mapping step
    // run after this would answer 1.
    EXPECT_EQ(zMesh.patch->computeGroundTruth(), 0);
    EXPECT_EQ(zMesh.faceA->record, nullptr);
    EXPECT_EQ(zMesh.faceB->record, nullptr);
}

TEST_F(PatchResults, FacePatchMeshNeedsTheFaceAndItsTriangleMap)
{
    PatchResultsMesh zMesh;
    std::vector<int> zIndices, zCounts, zConnectivity, zNodeIds;
    std::vector<double> zNodeUV, zElementUV;
    // Face 9 is not in the patch, while face 1 is but has no triangle map. Both cases give the
    // same answer.
    EXPECT_EQ(zMesh.patch->queryFacePatchMesh(9, zIndices, zCounts, zConnectivity, zNodeIds, zNodeUV, zElementUV),
              1);
    EXPECT_EQ(zMesh.patch->queryFacePatchMesh(1, zIndices, zCounts, zConnectivity, zNodeIds, zNodeUV, zElementUV),
              1);
}

// With a triangle map the face's input elements become its ground-truth
// record (this face has none: an empty record that locates nothing).
TEST_F(PatchResults, GroundTruthBuildsTheRecordOfTheInputElements)
{
    PatchResultsMesh zMesh({}, {1});
    UVMap zMap;
    // One (u,v) per node, for nodes 1 to 5 in order, equal to the x and y of their positions.
    zMap.uv = {0, 0, 1, 0, 1, 1, 0, 1, 2, 0.5};
    zMesh.faceA->map = &zMap;
    EXPECT_EQ(errorCodeOf([&] { EXPECT_EQ(zMesh.patch->computeGroundTruth(), 0); }), 0);
    GroundTruthVectors* pzRecord = zMesh.faceA->record;
    ASSERT_NE(pzRecord, nullptr);
    EXPECT_GT(pzRecord->queryScale(), 0.0);
    // The centre of the square face. A cell built for this face would contain it, so null shows
    // that the record holds none.
    const double adInside[2] = {0.5, 0.5};
    EXPECT_EQ(pzRecord->findQuadContainingPoint(adInside), nullptr);
    // A second run replaces the record.
    EXPECT_EQ(zMesh.patch->computeGroundTruth(), 0);
    EXPECT_NE(zMesh.faceA->record, nullptr);
    // zMap is declared after zMesh and is therefore destroyed first. Clearing the pointer keeps
    // the mesh from holding a dead map.
    zMesh.faceA->map = nullptr;
}

// The depth of a point in an element: 1 at a square's centre, 0.5 at an
// equilateral triangle's incentre, 0 on a side, whatever the size.
TEST(PatchResultsDepth, NormalizedSideDistance)
{
    // The height of an equilateral triangle with side 1. Its incentre lies a third of that height
    // above the base.
    const double h = std::sqrt(3.0) / 2.0;
    struct Case {
        int n;
        std::vector<double> corners;
        std::array<double, 3> point;
        double depth;
    };
    // The second square is the first scaled by 4, and the second triangle is the first doubled and
    // moved to z = 5, so size and position must not matter. In the last case all corners coincide:
    // the answer must be 0, since a NaN from dividing by a zero length would fail EXPECT_NEAR.
    const Case aCases[] = {
        {4, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0.5, 0.5, 0}, 1.0},
        {4, {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0}, {2, 2, 0}, 1.0},
        {4, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0.5, 0.0, 0}, 0.0},
        {3, {0, 0, 0, 1, 0, 0, 0.5, h, 0}, {0.5, h / 3.0, 0}, 0.5},
        {3, {0, 0, 5, 2, 0, 5, 1, 2 * h, 5}, {1, 2 * h / 3.0, 5}, 0.5},
        {3, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}, 0.0},
    };
    for (const Case& zCase : aCases)
        EXPECT_NEAR(mutElementCentreShape3D(zCase.n, zCase.corners.data(), zCase.point.data()), zCase.depth, 1e-12)
            << zCase.n << " corners";
}

class PatchResultsDriver : public PatchResults {
protected:
    // The base fixture's edge set has to exist before the driver is created.
    void SetUp() override
    {
        PatchResults::SetUp();
        m_zServices = m_zHost.services();
        m_pzDriver = CreateMeshDriver(&m_zServices);
    }
    // The driver goes first, while the work space and the edge set it may use still exist.
    void TearDown() override
    {
        DestroyMeshDriver();
        PatchResults::TearDown();
    }

    qorhost::ReferenceHost m_zHost;
    // The driver is created from the address of this object, so it is a member that lives until
    // after TearDown.
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
    TYX::CaeQor::MeshDriverQOR* m_pzDriver = nullptr;
};

TEST_F(PatchResultsDriver, NewNodesAreCopiedWithTheHostsPairs)
{
    PatchResultsMesh zMesh({1, 2, 2, 3, 3, 4, 4, 1, 2, 5, 5, 3});
    zMesh.shareBoundaryNodes();
    zMesh.faceA->record = new GroundTruthVectors();
    zMesh.faceB->record = new GroundTruthVectors();
    // The host's pairs come from this step. Without it the second entries would be -1.
    ASSERT_EQ(zMesh.patch->mapNewNodes(), 0);

    // The patch is not handed to the driver, which finds it in the work space by its id, 7.
    ASSERT_EQ(m_pzDriver->queryOrphanPatchNumNodes(7), 5);
    std::vector<int> zIds(5, 0), zNearest(10, 0), zOld(10, 0);
    std::vector<double> zXyz(15, 0.0), zDepths(5, 9.0);
    ASSERT_EQ(m_pzDriver->queryOrphanPatchNewNodes(7, zIds.data(), zXyz.data(), zNearest.data(), zOld.data(),
                                                   zDepths.data()),
              5);
    EXPECT_EQ(zIds, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(zXyz, (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0.5, 0}));
    EXPECT_EQ(zNearest, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_EQ(zOld, (std::vector<int>{1, -1, 2, -1, 3, -1, 4, -1, 5, -1}));
    EXPECT_EQ(zDepths, std::vector<double>(5, 0.0));

    // Without pair arrays the depths still come back.
    std::fill(zDepths.begin(), zDepths.end(), 9.0);
    ASSERT_EQ(m_pzDriver->queryOrphanPatchNewNodes(7, zIds.data(), zXyz.data(), nullptr, nullptr, zDepths.data()),
              5);
    EXPECT_EQ(zDepths, std::vector<double>(5, 0.0));
}

TEST_F(PatchResultsDriver, NewElementsAreCopied)
{
    PatchResultsMesh zMesh;
    ASSERT_EQ(m_pzDriver->queryOrphanPatchNumNewElements(7), 2);
    // The driver's call has no coordinate array, unlike the patch's own. The codes it returns are
    // the corner counts, 4 and 3.
    std::vector<int> zIds(2, 0), zCodes(2, 0), zNodes(8, 0), zPairs(4, 0);
    std::vector<TYX::CaeQor::Element*> zPublic(2, nullptr);
    ASSERT_EQ(m_pzDriver->queryOrphanPatchNewElements(7, zIds.data(), zCodes.data(), zNodes.data(), zPublic.data(),
                                                      zPairs.data()),
              2);
    EXPECT_EQ(zIds, (std::vector<int>{201, 202}));
    EXPECT_EQ(zCodes, (std::vector<int>{4, 3}));
    EXPECT_EQ(zNodes, (std::vector<int>{1, 2, 3, 4, 2, 5, 3, -1}));
    EXPECT_EQ(zPairs, (std::vector<int>{201, -1, 202, -1}));
    EXPECT_NE(zPublic[0], nullptr);
    EXPECT_NE(zPublic[1], nullptr);
}

TEST_F(PatchResultsDriver, UnknownPatchWritesNothing)
{
    PatchResultsMesh zMesh;
    // All outputs start at -5, so a write by a refused query would show.
    int iId = -5, iCode = -5, aiNodes[4] = {-5, -5, -5, -5}, aiPairs[2] = {-5, -5};
    double adXyz[3] = {-5, -5, -5}, dDepth = -5;
    EXPECT_EQ(m_pzDriver->queryOrphanPatchNewNodes(8, &iId, adXyz, nullptr, nullptr, &dDepth), 0);
    EXPECT_EQ(m_pzDriver->queryOrphanPatchNewElements(8, &iId, &iCode, aiNodes, nullptr, aiPairs), 0);
    EXPECT_EQ(iId, -5);
    EXPECT_EQ(iCode, -5);
    EXPECT_EQ(aiNodes[0], -5);
    EXPECT_EQ(aiPairs[0], -5);
    EXPECT_EQ(adXyz[0], -5);
    EXPECT_EQ(dDepth, -5);
    // Without a work space even the known id 7 finds nothing. TearDown deletes the work space
    // again, so deleteInstance must accept that there is none.
    CFeWorkSpace::deleteInstance();
    EXPECT_EQ(m_pzDriver->queryOrphanPatchNewNodes(7, &iId, adXyz, nullptr, nullptr, &dDepth), 0);
    EXPECT_EQ(iId, -5);
}

}  // namespace
