// Run-state variables: reset values, clamps and the free-map block.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "TriangleMapAdapter.h"
#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"

namespace {

// Exercises the run-state variables through their setters and getters: what is stored for
// out-of-range input, what a reset restores, and how the face and loop classifiers choose a
// result. The state is reached through static functions and singletons, so it outlives a single
// test and the fixture has to put it back. The face and loop doubles answer from plain fields, so
// a test assigns the answers first, calls the classifier, and compares the result and sometimes
// the number of queries made.
class RunStateTest : public ::testing::Test {
protected:
    // Repeats the reset done in TearDown, so a test also starts from reset values when the code
    // that ran before it did not use this fixture.
    void SetUp() override { qorOptionCache::resetAll(); }
    void TearDown() override
    {
        // The list holds addresses, possibly of a test's locals, so it must be empty before the
        // next test runs.
        qorRunState::setFaceSizeSourceList({});
        qorRunState::clearPatchEdgeValueMap();
        qorOptionCache::resetAll();
        qorOptionCache::resetQualityThresholds();
        qorVolumeMesherOptions::resetOverrides();
        // Tests set the meshing mode on this singleton; dropping the instance keeps that mode from
        // reaching the next test.
        qorMeshToolFactory::deleteInstance();
    }
};

TEST_F(RunStateTest, MultiblockStateStoresOnlyKnownValues)
{
    // The values -1 to 2 are stored as given and the others tried fall to 0. So 3 reads back as 0,
    // neither running nor complete, while -1 is kept but also answers false to both questions.
    const struct {
        int iGiven;
        int iStored;
    } azCases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, 0}, {-2, 0}, {100, 0}};
    for (const auto& zCase : azCases) {
        qorRunState::setMultiblockState(zCase.iGiven);
        EXPECT_EQ(qorRunState::queryMultiblockState(), zCase.iStored) << zCase.iGiven;
        EXPECT_EQ(qorRunState::isMultiblockRunning(), zCase.iStored == 1);
        EXPECT_EQ(qorRunState::isMultiblockComplete(), zCase.iStored == 2);
    }
}

TEST_F(RunStateTest, MaxAspectRatioIsScaledAndDefaultsToEight)
{
    // The getter returns 0.8 times the value set: 10 gives 8 and 25 gives 20. Zero and negative
    // input read as 8, the same as setting 10, so the 25 case is the one that separates scaling
    // from the default.
    qorRunState::setMaxAspectRatio(10.0);
    EXPECT_DOUBLE_EQ(qorRunState::getMaxAspectRatio(), 8.0);
    qorRunState::setMaxAspectRatio(0.0);
    EXPECT_DOUBLE_EQ(qorRunState::getMaxAspectRatio(), 8.0);
    qorRunState::setMaxAspectRatio(-5.0);
    EXPECT_DOUBLE_EQ(qorRunState::getMaxAspectRatio(), 8.0);
    qorRunState::setMaxAspectRatio(25.0);
    EXPECT_DOUBLE_EQ(qorRunState::getMaxAspectRatio(), 20.0);
}

TEST_F(RunStateTest, ClampedGetters)
{
    // Values outside the range read as 0 instead of the nearest limit: 7 gives 0, not 6. The check
    // with 6 below fixes the upper end.
    for (int iValue : {7, -1}) {
        qorRunState::setSurfaceMeshingContext(iValue);
        EXPECT_EQ(qorRunState::getSurfaceMeshingContext(), 0);
    }
    qorRunState::setSurfaceMeshingContext(6);
    EXPECT_EQ(qorRunState::getSurfaceMeshingContext(), 6);
    qorRunState::setCleanerFaceOption(-3);
    EXPECT_EQ(qorRunState::getCleanerFaceOption(), 0);
    qorRunState::setCleanerFaceOption(2);
    EXPECT_EQ(qorRunState::getCleanerFaceOption(), 2);
}

TEST_F(RunStateTest, ResetRestoresTheResetColumnOnly)
{
    // Each value that the reset should restore is first set to something else, such as shape 4
    // against 3 and angle limit 99 against 160. Otherwise the checks would pass even if the reset
    // wrote nothing.
    qorRunState::setHostPatchMode(1);
    qorRunState::setAllowMoveFreeEdgeNodes(0);
    qorRunState::setPatchElementShape(4);
    qorRunState::setSeedPoint2D(1.0, 2.0);
    const double adDirection[3] = {1.0, 0.0, 0.0};
    qorRunState::setCrashDirection(adDirection);
    qorRunState::setAdaptiveRemeshSize(5.0);
    // The resetAll call in the fixture leaves these alone too, so a test that depends on one of
    // them must set it itself.
    qorRunState::setPostProcessHostPatchMode(3);
    qorRunState::setSweepSourceFaceId(17);
    qorRunState::setRepairFaceMeshDefaults(3, 2, 1.5);
    qorRunState::setFreeMapAngleLimit(99.0);

    qorOptionCache::resetAll();

    EXPECT_FALSE(qorRunState::isHostPatchMode());
    EXPECT_EQ(qorRunState::getAllowMoveFreeEdgeNodes(), 1);
    EXPECT_EQ(qorRunState::getPatchElementShape(), 3);
    double dU = 0.0, dV = 0.0;
    EXPECT_FALSE(qorRunState::getSeedPoint2D(dU, dV));
    // The filler value 7.0 shows that the getter leaves the output untouched when it returns 0.
    // Callers must check the return value before they use the array.
    double adOut[3] = {7.0, 7.0, 7.0};
    EXPECT_EQ(qorRunState::getCrashDirection(adOut), 0);
    EXPECT_EQ(adOut[0], 7.0);
    EXPECT_DOUBLE_EQ(qorRunState::getAdaptiveRemeshSize(), 1.0);
    EXPECT_DOUBLE_EQ(qorRunState::getFreeMapAngleLimit(), 160.0);
    // Variables outside the reset column keep their values.
    EXPECT_EQ(qorRunState::getPostProcessHostPatchMode(), 3);
    EXPECT_EQ(qorRunState::getSweepSourceFaceId(), 17);
    EXPECT_EQ(qorRunState::getRepairFaceElementShape(), 3);
    EXPECT_EQ(qorRunState::getRepairFaceElementOrder(), 2);
    EXPECT_DOUBLE_EQ(qorRunState::getRepairFaceElementSize(), 1.5);
    EXPECT_EQ(qorRunState::getConstantSwitch(), 1);
    EXPECT_FALSE(qorRunState::isGeneratorSwitchClear());
}

TEST_F(RunStateTest, SeedPointAndCrashDirectionRoundTrip)
{
    double dU = 0.0, dV = 0.0;
    EXPECT_FALSE(qorRunState::getSeedPoint2D(dU, dV));
    // Whether a point is set is told by the return value alone. Here -999.0 has to come back as an
    // ordinary coordinate, so it cannot serve as a marker for an unset point.
    qorRunState::setSeedPoint2D(0.5, -999.0);
    ASSERT_TRUE(qorRunState::getSeedPoint2D(dU, dV));
    EXPECT_EQ(dU, 0.5);
    EXPECT_EQ(dV, -999.0);
    const double adDirection[3] = {0.0, 0.6, 0.8};
    qorRunState::setCrashDirection(adDirection);
    double adOut[3] = {};
    // The array starts at zero, so 0.6 and 0.8 can only come from the getter; ASSERT stops the
    // test if no direction was delivered.
    ASSERT_EQ(qorRunState::getCrashDirection(adOut), 1);
    EXPECT_EQ(adOut[1], 0.6);
    EXPECT_EQ(adOut[2], 0.8);
}

TEST_F(RunStateTest, FreeMapBlockDefaultsAndSingleAccessors)
{
    double dFirst = 0.0, dSecond = 0.0;
    qorRunState::getFreeMapFirstParameterPair(dFirst, dSecond);
    EXPECT_EQ(dFirst, 35.0);
    EXPECT_EQ(dSecond, 145.0);
    EXPECT_EQ(qorRunState::getFreeMapAngleLimit(), 160.0);
    EXPECT_EQ(qorRunState::getFreeMapFaceSize(), 25.0);
    EXPECT_EQ(qorRunState::getFreeMapSizeParameterA(), 0.4);
    EXPECT_EQ(qorRunState::getFreeMapSizeParameterB(), 1.7);
    EXPECT_EQ(qorRunState::getFreeMapSwitchA(), 0);
    EXPECT_EQ(qorRunState::getFreeMapRegionState(), 0);
    EXPECT_FALSE(qorRunState::isAspectRatioCheckOn());

    // This setter takes no argument and only switches on. The test returns the switch to 0 by
    // resetting the whole block.
    qorRunState::setFreeMapSwitchA();
    qorRunState::setFreeMapRegionState(1);
    qorRunState::setAspectRatioCheck(1);
    qorRunState::setFreeMapEdgeResetSwitch(4);
    // Shows that the single setters and the block share one storage. Only the value 4 identifies
    // its field, zEntry5.i3; the fields that read 1 do not show which setter feeds which.
    qorFreeMapParameterBlock zBlock{};
    qorRunState::getFreeMapParameterBlock(zBlock);
    EXPECT_EQ(zBlock.zEntry4.i1, 1);
    EXPECT_EQ(zBlock.zEntry5.i3, 4);
    EXPECT_EQ(zBlock.zEntry6.i2, 1);
    EXPECT_EQ(zBlock.zEntry6.i3, 1);
    EXPECT_EQ(zBlock.zEntry6.i4, 1);
    EXPECT_TRUE(qorRunState::isFreeMapRegionState1());

    // Changes one field of a block that was just read and writes the whole block back, so the
    // other fields keep their current values. The angle limit getter then reads zEntry2.d2.
    zBlock.zEntry2.d2 = 120.0;
    qorRunState::setFreeMapParameterBlock(zBlock);
    EXPECT_EQ(qorRunState::getFreeMapAngleLimit(), 120.0);
    qorRunState::resetFreeMapParameterBlock();
    EXPECT_EQ(qorRunState::getFreeMapAngleLimit(), 160.0);
    EXPECT_EQ(qorRunState::getFreeMapSwitchA(), 0);
}

TEST_F(RunStateTest, Containers)
{
    int iA = 0, iB = 0;
    qorRunState::setFaceSizeSourceList({&iA, &iB});
    EXPECT_TRUE(qorRunState::hasFaceSizeSources());
    // Passes the list its own content. If the getter hands out a reference, source and target are
    // the same container, and a setter that cleared first would lose both entries.
    qorRunState::setFaceSizeSourceList(qorRunState::getFaceSizeSourceList());
    EXPECT_EQ(qorRunState::getFaceSizeSourceList().size(), 2u);
    // Must happen before iA and iB go out of scope, because the list holds their addresses.
    qorRunState::setFaceSizeSourceList({});
    EXPECT_FALSE(qorRunState::hasFaceSizeSources());

    qorRunState::addPatchEdgeValue(3, 1.5);
    // Adding a key a second time keeps the first value: key 3 stays at 1.5 and 2.5 is dropped.
    qorRunState::addPatchEdgeValue(3, 2.5);
    EXPECT_EQ(qorRunState::getPatchEdgeValueMap().at(3), 1.5);
    // Compares addresses, not contents: both accessors must return the same map object, so that a
    // change through one is seen through the other.
    EXPECT_EQ(&qorRunState::getPatchEdgeValueMap(), &qorRunState::patchEdgeValueMapInstance());
    qorRunState::clearPatchEdgeValueMap();
    EXPECT_TRUE(qorRunState::getPatchEdgeValueMap().empty());
}

TEST_F(RunStateTest, PatchRemeshClassificationWithoutFace)
{
    EXPECT_EQ(qorRunState::classifyPatchRemeshMode(nullptr), 0);
    // The switches are added one by one to show their rank. Anchor-point remeshing gives 3, and
    // host patch mode then gives 1 although the anchor switch is still on.
    qorRunState::setAnchorPointRemeshing(1);
    EXPECT_EQ(qorRunState::classifyPatchRemeshMode(nullptr), 3);
    qorRunState::setHostPatchMode(1);
    EXPECT_EQ(qorRunState::classifyPatchRemeshMode(nullptr), 1);
}

// A triangle map holding one facet: what a face loaded from facets keeps.
struct FacetMap : qorhost::TriangleMapAdapter {
    int GetNumNodes() override { return 3; }
    int GetNumTriangles() override { return 1; }
    int FindNodes3d(int, const double*, int*) override { return 0; }
    int GetNodeNormals(int, int*, const double***) override { return 1; }
    void GetNodeIds(int, std::vector<int>&) override {}
    // Writes two values, so the caller's buffer must have room for both.
    void GetNodeParam(int, double* out) override { out[0] = out[1] = 0.0; }
};

// A face that answers its mesher code, meshing method, facets and size.
struct FaceDouble : qorhost::MeshFaceAdapter {
    // Plain fields, so one face can change its answers between two calls.
    int iMesherUsed = 0;
    int iMeshingMethod = 0;
    bool bHasFacets = false;
    double dSize = 0.0;
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    int queryMesherUsed() override { return iMesherUsed; }
    int queryMeshingMethod() override { return iMeshingMethod; }
    // The map is a member of the face: the pointer is valid only while the face lives, and the
    // caller must not delete it.
    ITriangleMap* getLoadedTriangleMap() override { return bHasFacets ? &zFacets : nullptr; }
    FacetMap zFacets;
    // Returns 0 whatever the size, so the cases differ only in the value written through the
    // pointer.
    int queryElementSize(double* size) override
    {
        *size = dSize;
        return 0;
    }
};

TEST_F(RunStateTest, FaceTestsWithoutAFace)
{
    EXPECT_EQ(qorRunState::classifyFaceMesherCode(nullptr), 0);
    EXPECT_FALSE(qorRunState::isFaceMappedMeshKind(nullptr));
    EXPECT_FALSE(qorRunState::hasSignificantTargetMEL(nullptr));
    IMeshFace* apzFaces[2] = {nullptr, nullptr};
    // Null entries are passed over, and a null array gives false even with a count of 2.
    EXPECT_FALSE(qorRunState::hasFaceMeshedFromFacets(2, apzFaces));
    EXPECT_FALSE(qorRunState::hasFaceMeshedFromFacets(2, nullptr));
}

TEST_F(RunStateTest, FaceMesherCodeClassification)
{
    // The two answers are independent. Code 5 has class 0 and still counts as mapped, while code 7
    // has class 2 and does not; codes without a class of their own give 0.
    const struct {
        int iCode;
        int iClass;
        bool bMapped;
    } azCases[] = {{4, 1, true}, {7, 2, false}, {8, 3, false}, {9, 4, false}, {13, 5, false},
                   {5, 0, true}, {10, 0, false}, {0, 0, false}, {-1, 0, false}};
    FaceDouble zFace;
    for (const auto& c : azCases) {
        zFace.iMesherUsed = c.iCode;
        EXPECT_EQ(qorRunState::classifyFaceMesherCode(&zFace), c.iClass) << c.iCode;
        EXPECT_EQ(qorRunState::isFaceMappedMeshKind(&zFace), c.bMapped) << c.iCode;
    }
}

TEST_F(RunStateTest, FaceMeshedFromFacetsNeedsFacetsAndMethodNine)
{
    FaceDouble zPlain;
    FaceDouble zFacets;
    // Each face first meets just one condition: zPlain has method 9 without facets, zFacets has
    // facets with method 3. The result stays false, so both must hold on the same face. The
    // leading null entry must not end the search.
    IMeshFace* apzFaces[3] = {nullptr, &zPlain, &zFacets};
    zFacets.bHasFacets = true;
    zFacets.iMeshingMethod = 3;
    zPlain.iMeshingMethod = 9;
    EXPECT_FALSE(qorRunState::hasFaceMeshedFromFacets(3, apzFaces));
    zFacets.iMeshingMethod = 9;
    EXPECT_TRUE(qorRunState::hasFaceMeshedFromFacets(3, apzFaces));
    // With a count of 2 the search ends before zFacets at index 2, so the matching face is not
    // seen.
    EXPECT_FALSE(qorRunState::hasFaceMeshedFromFacets(2, apzFaces));
}

TEST_F(RunStateTest, SignificantTargetMinimumElementLength)
{
    qorhost::ReferenceHost zHost;
    TYX::CaeQor::MeshGeomSupportServices zServices = zHost.services();
    zHost.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
    zHost.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 2.0; };
    qorServices::set(&zServices);
    // With a target of 2.0 the limit lies at 0.4 of the face size: 2.0 / 4.9 is about 0.408 and
    // significant, 2.0 / 5.0 is exactly 0.4 and not. Zero, tiny and negative sizes give false,
    // although 2.0 / 1e-8 would be far above the limit.
    const struct {
        double dSize;
        bool bSignificant;
    } azCases[] = {{4.0, true}, {5.0, false}, {4.9, true}, {0.0, false}, {1e-8, false}, {-1.0, false}};
    FaceDouble zFace;
    for (const auto& c : azCases) {
        zFace.dSize = c.dSize;
        EXPECT_EQ(qorRunState::hasSignificantTargetMEL(&zFace), c.bSignificant) << c.dSize;
    }
    // The services were registered by address and are local to this test, and the fixture does not
    // clear them, so the pointer has to be withdrawn here.
    qorServices::clear();
}

// A loop whose edges leave a given control kind in the record.
struct LoopDouble : qorhost::MeshLoopAdapter {
    explicit LoopDouble(int kind) : iKind(kind) {}
    bool queryEdgeControlRecord(QOR_TzEdgeControlRecord* record) override
    {
        // Counted before the kind is looked at, so a loop without control also counts as asked.
        ++iAsked;
        if (iKind == 0) {
            return false;
        }
        record->iKind = iKind;
        return true;
    }
    int iKind;
    int iAsked = 0;
};

struct LoopedFace : FaceDouble {
    // Holds the loops without owning them; they must outlive the face's use.
    std::vector<IMeshLoop*> zLoops;
    int queryNumLoops() override { return static_cast<int>(zLoops.size()); }
    // Copies every pointer without a size check, so the array needs room for queryNumLoops()
    // entries.
    int getLoops(IMeshLoop** loops) override
    {
        std::copy(zLoops.begin(), zLoops.end(), loops);
        return static_cast<int>(zLoops.size());
    }
};

TEST_F(RunStateTest, PatchRemeshModeFromTheFirstControlledLoop)
{
    // The first loop that has a control record decides, and only kind 4 gives mode 2. For {0, 4}
    // the first loop has no record and the second gives 2 after two queries. For {3, 4} the search
    // stops at kind 3 with mode 0 after one query, and the 4 is not reached.
    const struct {
        std::vector<int> zKinds;
        int iMode;
        int iLoopsAsked;
    } azCases[] = {
        {{}, 0, 0},        {{0, 0}, 0, 2}, {{4}, 2, 1},   {{0, 4}, 2, 2},
        {{3, 4}, 0, 1},    {{0, 1, 4}, 0, 2},
    };
    for (const auto& c : azCases) {
        // All loops are built before their addresses are taken. Adding to this vector later could
        // move them and leave the face with dangling pointers.
        std::vector<LoopDouble> zLoops(c.zKinds.begin(), c.zKinds.end());
        LoopedFace zFace;
        for (LoopDouble& zLoop : zLoops) {
            zFace.zLoops.push_back(&zLoop);
        }
        EXPECT_EQ(qorRunState::classifyPatchRemeshMode(&zFace), c.iMode) << c.zKinds.size();
        int iAsked = 0;
        for (const LoopDouble& zLoop : zLoops) {
            iAsked += zLoop.iAsked;
        }
        EXPECT_EQ(iAsked, c.iLoopsAsked) << c.zKinds.size();
    }
    // Host patch mode and anchor-point remeshing come before the face.
    LoopDouble zLoop(4);
    LoopedFace zFace;
    zFace.zLoops.push_back(&zLoop);
    qorRunState::setAnchorPointRemeshing(1);
    EXPECT_EQ(qorRunState::classifyPatchRemeshMode(&zFace), 3);
    qorRunState::setHostPatchMode(1);
    EXPECT_EQ(qorRunState::classifyPatchRemeshMode(&zFace), 1);
    // The kind 4 loop would give mode 2 if it were consulted; the count shows that neither call
    // asked it.
    EXPECT_EQ(zLoop.iAsked, 0);
    qorRunState::setHostPatchMode(0);
    qorRunState::setAnchorPointRemeshing(0);
}

TEST_F(RunStateTest, RemeshPreventedByVolumeMesherTypeOrMode)
{
    qorVolumeMesherOptions::getInstance()->setVolumeMesherType(6);
    EXPECT_EQ(qorRunState::isRemeshPrevented(), 1);
    // Type 6 would by itself keep the answer at 1, so it is removed before mode 10 is tried alone.
    qorVolumeMesherOptions::resetOverrides();
    qorMeshToolFactory::getInstance()->setMeshingMode(10);
    EXPECT_EQ(qorRunState::isRemeshPrevented(), 1);
    // Otherwise the adaptive remesh controller decides by the host's analysis
    // result count: none without an analysis support.
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    EXPECT_EQ(qorRunState::isRemeshPrevented(), 0);
}

TEST_F(RunStateTest, MeshingModeZeroOrTet)
{
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    for (int iMode : {0, 2, 3, 4, 5, 6, 9}) {
        pzFactory->setMeshingMode(iMode);
        EXPECT_EQ(qorRunState::isMeshingModeZeroOrTet(), iMode == 0 || iMode == 4) << iMode;
    }
}

}  // namespace
