// The additive-manufacturing mesher object: defaults, lifetime and the
// result queries the driver forwards to it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qor/qor.h"
#include "qorAmSupportMesher.h"
#include "qorServices.h"
#include "ReferenceHost.h"

using namespace TYX::CaeQor;

namespace {

// The mesher is a process-wide singleton, so parameters or results left by one test would reach
// the next. Deleting it after each test makes the next getInstance() build a new object with
// default values.
class AmMesherObject : public ::testing::Test {
protected:
    void TearDown() override { qorAmSupportMesher::deleteInstance(); }
};

}  // namespace

TEST_F(AmMesherObject, InstanceIsCreatedOnceAndRecreatedAfterDelete)
{
    qorAmSupportMesher* pzFirst = qorAmSupportMesher::getInstance();
    ASSERT_NE(pzFirst, nullptr);
    // The second call must hand back the object already made, since callers fetch the mesher again
    // instead of passing the pointer on.
    EXPECT_EQ(qorAmSupportMesher::getInstance(), pzFirst);
    // The value 7.0 marks this object. Reading 1.0 after the delete shows that a new object was
    // built; comparing addresses would not, because the allocator may reuse the same memory.
    pzFirst->parametersForTesting().resolutionFactor = 7.0;
    qorAmSupportMesher::deleteInstance();
    qorAmSupportMesher::deleteInstance();  // a second delete is harmless
    EXPECT_DOUBLE_EQ(qorAmSupportMesher::getInstance()->parameters().resolutionFactor, 1.0);
}

TEST_F(AmMesherObject, ParametersStartAtTheirDefaults)
{
    // This reference points into the singleton and is valid until TearDown deletes it.
    const qorAmSupportParameters& p = qorAmSupportMesher::getInstance()->parameters();
    EXPECT_EQ(p.amSupport, nullptr);
    // Values are matched to kExpected by position, so a new entry must go at the same place in
    // both lists. The name is used only to label a failure.
    const std::pair<const char*, double> kReals[] = {
        {"resolutionFactor", p.resolutionFactor},   {"zSpacingFactor", p.zSpacingFactor},
        {"gridPadFactor", p.gridPadFactor},         {"nodeAcceptFactor", p.nodeAcceptFactor},
        {"nearDistanceFactor", p.nearDistanceFactor}, {"farInsideFactor", p.farInsideFactor},
        {"refinementGradation", p.refinementGradation}, {"riftTestFraction", p.riftTestFraction},
        {"bridgeDistance", p.bridgeDistance},       {"snapFactor", p.snapFactor},
        {"splitTolerance", p.splitTolerance},       {"supportRemeshFactor", p.supportRemeshFactor},
        {"smallSkinTriangleRatio", p.smallSkinTriangleRatio}, {"finalGradation", p.finalGradation},
        {"multiEdgeSizeFactor", p.multiEdgeSizeFactor}, {"pointsOnCircleFactor", p.pointsOnCircleFactor},
    };
    // For example, position 3 expects 1.9 for nodeAcceptFactor and position 10 expects 1e-5 for
    // splitTolerance.
    const double kExpected[] = {1.0, 1.0, 1.1, 1.9, 0.01, 0.5, 1.3, 0.15, 0.1, 0.0, 1e-5, 0.8, 1e-4, 2.0, 0.5, 0.5};
    // The bound comes from kReals alone, so kExpected needs at least as many entries (16 here) or
    // the loop reads past its end.
    for (std::size_t i = 0; i < std::size(kReals); ++i) {
        SCOPED_TRACE(kReals[i].first);
        EXPECT_DOUBLE_EQ(kReals[i].second, kExpected[i]);
    }
    EXPECT_EQ(p.refinementMode, 0);
    EXPECT_EQ(p.postTreatmentMode, 1);
    // A failure names only the position, counted from 0 in this list: "flag 4" is
    // eliminateSupportBridges, the first one expected to be off.
    const bool abFlags[] = {p.eliminateBubbles,        p.preventRifts,          p.eliminateExactBridges,
                            p.eliminateNonExactBridges, p.eliminateSupportBridges, p.exactTessellation,
                            p.removeOffset,            p.smartOffset,           p.ignoreSmallSkinTriangles,
                            p.eliminateBubbleSurfaces, p.powderActive,          p.debugOutput,
                            p.debugStatusOutput};
    const bool abExpected[] = {true, true, true, true, false, false, true, true, true, true, true, false, false};
    for (std::size_t i = 0; i < std::size(abFlags); ++i) {
        EXPECT_EQ(abFlags[i], abExpected[i]) << "flag " << i;
    }
}

TEST_F(AmMesherObject, RemeshBlockDefaultsInFieldOrder)
{
    // The remesh block is a member of the support parameters, so it is reset together with them
    // when the mesher is recreated.
    const qorRemeshParameters& r = qorAmSupportMesher::getInstance()->parameters().remeshParameters;
    const double adReals[] = {r.elementSize,      r.sizeOption15,   r.remesherOption18,     r.minimumSizeRatio,
                              r.pointsAroundCircle, r.circleOption11, r.circleOption16,     r.proximityPointsInGap,
                              r.proximityOption31, r.proximityOption30, r.group12Option26, r.group12Option31,
                              r.group12Option30};
    // Matched by position with adReals. The limits 1e-10 and 1e12 appear twice, at 8 and 9 for the
    // proximity options and at 11 and 12 for group 12.
    const double adExpected[] = {1.0, 2.0, 0.01, 0.05, 12.15, 0.0, 0.0, 0.5, 1e-10, 1e12, 2.0, 1e-10, 1e12};
    for (std::size_t i = 0; i < std::size(adReals); ++i) {
        EXPECT_DOUBLE_EQ(adReals[i], adExpected[i]) << "real " << i;
    }
    const bool abFlags[] = {r.circleOptionsSet,   r.proximityEnabled,   r.proximityOption31Set, r.proximityOption30Set,
                            r.group12Enabled,     r.group12Option14,    r.group12Option27,      r.group12Option31Set,
                            r.group12Option30Set, r.remesherOption3,    r.remesherOption2};
    // The options numbered 30 and 31 hold values while their Set flags are false. Likewise
    // group12Enabled is false although options 14 and 27 of that group are true, so a stored value
    // does not imply that its switch is on.
    const bool abExpected[] = {false, true, false, false, false, true, true, false, false, false, false};
    for (std::size_t i = 0; i < std::size(abFlags); ++i) {
        EXPECT_EQ(abFlags[i], abExpected[i]) << "flag " << i;
    }
    EXPECT_EQ(r.proximityMode, 2);
    EXPECT_EQ(r.reserved, 2);
}

// Before any run every count is 0 and every copy leaves the caller's array.
TEST_F(AmMesherObject, QueriesBeforeAnyRunAnswerNothing)
{
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    EXPECT_EQ(m->queryNumNodes(), 0);
    EXPECT_EQ(m->queryNumSpecimenMeshes(), 0);
    EXPECT_EQ(m->queryNumSupportMeshes(), 0);
    EXPECT_EQ(m->queryNumPowderMeshes(), 0);
    // With no meshes stored, even index 0 is out of range. The negative and the very large index
    // check that both ends of the range are tested before a list is accessed.
    for (int iIndex : {-1, 0, 1, 1 << 30}) {
        SCOPED_TRACE(iIndex);
        EXPECT_EQ(m->queryNumSpecimenElements(iIndex), 0);
        EXPECT_EQ(m->queryNumSupportElements(iIndex), 0);
        EXPECT_EQ(m->queryNumPowderElements(iIndex), 0);
        EXPECT_EQ(m->queryNumSpecimenSurfaceElementsOnError(iIndex), 0);
        EXPECT_EQ(m->queryNumSupportSurfaceElementsOnError(iIndex), 0);
        EXPECT_EQ(m->queryNumPowderSurfaceElementsOnError(iIndex), 0);
        // All six copies share this array, so a write by any one of them shows up as a value other
        // than -7, though the failure does not tell which call made it.
        int aiSentinel[4] = {-7, -7, -7, -7};
        m->querySpecimenMesh(iIndex, aiSentinel);
        m->querySupportMesh(iIndex, aiSentinel);
        m->queryPowderMesh(iIndex, aiSentinel);
        m->querySpecimenSurfaceElementsOnError(iIndex, aiSentinel);
        m->querySupportSurfaceElementsOnError(iIndex, aiSentinel);
        m->queryPowderSurfaceElementsOnError(iIndex, aiSentinel);
        for (int v : aiSentinel) {
            EXPECT_EQ(v, -7);
        }
    }
    // With no nodes the copy must write nothing, so the first coordinate keeps its 5.
    double adSentinel[3] = {5, 5, 5};
    m->queryNodes(adSentinel);
    EXPECT_EQ(adSentinel[0], 5.0);
    EXPECT_TRUE(m->queryNodeToHardPointsAssociation().empty());
}

// Results as a final meshing leaves them: counts, copies, then the clear,
// which keeps the node-to-hard-point association.
TEST_F(AmMesherObject, ResultQueriesCopyAndClearKeepsAssociation)
{
    qorAmSupportMesher* m = qorAmSupportMesher::getInstance();
    qorAmSupportMesher::Results& r = m->results();
    // Coordinates are stored flat, three per node: 15 values give the 5 nodes expected below.
    r.coordinates = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    r.nodeNumbers = {0, 1, 2, 3, 4};
    // Each inner list is one mesh with four node indices per tetrahedron, so the first specimen
    // mesh has one element and the second exists but is empty.
    r.specimenMeshes = {{0, 1, 2, 3}, {}};
    r.supportMeshes = {{1, 2, 3, 4, 0, 1, 2, 4}};
    r.powderMeshes = {{}};
    // Error surfaces use three node indices per triangle, one list per mesh, so this support has
    // one faulty triangle.
    r.supportSurfacesOnError = {{0, 1, 2}};
    r.specimenSurfacesOnError = {{}, {}};
    r.powderSurfacesOnError = {{}};
    // The association is reached through its own accessor and not through results(), which is why
    // the clear below can empty the results and leave it alone.
    m->nodeToHardPoint()[3] = 11;

    EXPECT_EQ(m->queryNumNodes(), 5);
    // The caller provides the memory, three doubles per node. The fill of -1 occurs nowhere in the
    // coordinates, so an entry that was not copied is noticed.
    std::vector<double> zXYZ(15, -1.0);
    m->queryNodes(zXYZ.data());
    EXPECT_EQ(zXYZ, r.coordinates);
    EXPECT_EQ(m->queryNumSpecimenMeshes(), 2);
    EXPECT_EQ(m->queryNumSpecimenElements(0), 1);
    EXPECT_EQ(m->queryNumSpecimenElements(1), 0);
    // Index 2 is one past the last of the two meshes and answers 0, the same as the empty mesh at
    // index 1; the count alone does not tell the two apart.
    EXPECT_EQ(m->queryNumSpecimenElements(2), 0);
    EXPECT_EQ(m->queryNumSupportElements(0), 2);
    // Two tetrahedra of four indices need eight entries.
    std::vector<int> zTets(8, -1);
    m->querySupportMesh(0, zTets.data());
    EXPECT_EQ(zTets, (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 4}));
    EXPECT_EQ(m->queryNumPowderMeshes(), 1);
    EXPECT_EQ(m->queryNumPowderElements(0), 0);
    EXPECT_EQ(m->queryNumPowderSurfaceElementsOnError(0), 0);
    EXPECT_EQ(m->queryNumSupportSurfaceElementsOnError(0), 1);
    int aiTri[3] = {-1, -1, -1};
    m->querySupportSurfaceElementsOnError(0, aiTri);
    EXPECT_EQ(aiTri[2], 2);

    m->clearOutputData();
    EXPECT_EQ(m->queryNumNodes(), 0);
    EXPECT_EQ(m->queryNumSpecimenMeshes(), 0);
    EXPECT_EQ(m->queryNumSupportMeshes(), 0);
    EXPECT_EQ(m->queryNumPowderMeshes(), 0);
    EXPECT_EQ(m->queryNumSupportSurfaceElementsOnError(0), 0);
    // Node 3 still maps to hard point 11 although the nodes themselves are gone.
    EXPECT_EQ(m->queryNodeToHardPointsAssociation(), (std::map<int, int>{{3, 11}}));
}

// The driver reaches the object: its queries, the clear and the run (the
// host's build without a powder size is invalid input).
TEST_F(AmMesherObject, DriverForwardsToTheMesher)
{
    qorhost::ReferenceHost zHost;
    MeshGeomSupportServices zServices = zHost.services();
    MeshDriverQOR* pzDriver = CreateMeshDriver(&zServices);
    ASSERT_NE(pzDriver, nullptr);
    // The test fills the singleton directly. The driver was given no pointer to it, so the answers
    // below show that it reads this same instance.
    qorAmSupportMesher::getInstance()->results().specimenMeshes = {{0, 1, 2, 3}};
    qorAmSupportMesher::getInstance()->nodeToHardPoint()[0] = 4;
    EXPECT_EQ(pzDriver->queryAmSupportNumSpecimenMeshes(), 1);
    EXPECT_EQ(pzDriver->queryAmSupportNumSpecimenElements(-1), 0);
    EXPECT_EQ(pzDriver->queryAmSupportNumSpecimenElements(0), 1);
    EXPECT_EQ(pzDriver->QueryAmSupportNodeToHardPointsAssociation().size(), 1u);
    pzDriver->clearAmSupportOutputData();
    EXPECT_EQ(pzDriver->queryAmSupportNumSpecimenMeshes(), 0);
    EXPECT_EQ(pzDriver->generateAmSupportMeshes(), 302);
    // The build description is the services record's member.
    EXPECT_EQ(qorServices::getAmSupport(), static_cast<IAmSupportMeshingSupport*>(&zHost.am));
    // The driver was created from services that belong to this test's local host, so it is
    // destroyed while that host still exists.
    DestroyMeshDriver();
}

TEST(AmSupportTypeNames, NamesOfTheTypeTable)
{
    // The position in this list is the enum value: 4 gives "Web" and 13, the last, gives
    // "e-Stage".
    const char* const kNames[] = {"Undefined", "Volume", "Block", "Contour", "Web",    "Cone",    "Tree",
                                  "Line",      "Point",  "User",  "Gusset",  "Combined", "Hybrid", "e-Stage"};
    for (int i = 0; i < 14; ++i) {
        EXPECT_STREQ(IAmSupport::GetTypeName(static_cast<IAmSupport::Type>(i)), kNames[i]) << i;
    }
    // Values just past the table, below it and far beyond it give an empty string. EXPECT_STREQ
    // treats a null pointer as different from "", so returning null would fail here.
    EXPECT_STREQ(IAmSupport::GetTypeName(static_cast<IAmSupport::Type>(14)), "");
    EXPECT_STREQ(IAmSupport::GetTypeName(static_cast<IAmSupport::Type>(-1)), "");
    EXPECT_STREQ(IAmSupport::GetTypeName(static_cast<IAmSupport::Type>(1 << 30)), "");
}
