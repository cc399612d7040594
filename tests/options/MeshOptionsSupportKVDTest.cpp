// The library's own options support: record-backed answers, flagged answers
// with their "set" bits, thresholds with enabled bytes, the keyed maps and
// the reset to the state of a new object.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "MeshOptionsSupportKVD.h"

// Drives one options object through its setters and queries and checks both the returned flag and
// the outputs written. Some answers come from a record the caller owns and must keep alive as long
// as the object; the others are state that the setters fill and the clearers or a reset take back.
// The threshold table lets the same checks run for each limit, while allAnswers and setEverything
// turn the whole object into comparable numbers for the reset test. The quality limits are read
// straight from the object's state through the access class. The last part, built for GNU-style
// compilers outside Windows, pins the positions of the virtual operations.
class MeshOptionsSupportKVDTestAccess {
public:
    // Hands out a reference into the object, not a copy, so a test can take it once and see what
    // later setters do to the block. It is valid only while the options object lives.
    static const qorQualityLimits& limits(const MeshOptionsSupportKVD& options) { return options.m_zState.zQualityLimits; }
};

namespace {

using Setter = void (AMeshOptionsCache::*)(bool, double);
using Clearer = void (AMeshOptionsCache::*)();
using Query = bool (TYX::CaeQor::IMeshOptionsSupport::*)(double*);

// One threshold as three member pointers: setter and clearer come from AMeshOptionsCache, the
// query from the interface. They are applied to the concrete object as (object.*row.set)(...),
// which still dispatches virtually and so reaches the overrides.
struct ThresholdRow {
    const char* name;
    Setter set;
    Clearer clear;
    Query query;
    // What the query writes while the threshold is not set: DBL_MAX for an upper limit, which no
    // finite value exceeds, and 0.0 for the two minimum angles.
    double unsetValue;
};

// Ten rows over nine setters: the Jacobian and patch Jacobian rows share one setter and clearer
// and differ only in the query. A loop that sets all rows therefore writes the Jacobian limit
// twice, which needs the same value both times to be harmless.
const ThresholdRow kThresholds[] = {
    {"aspect ratio", &AMeshOptionsCache::setAspectRatioThreshold, &AMeshOptionsCache::clearAspectRatioThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryAspectRatioThreshold, DBL_MAX},
    {"jacobian", &AMeshOptionsCache::setJacobianRatioThreshold, &AMeshOptionsCache::clearJacobianRatioThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryJacobianRatioThreshold, DBL_MAX},
    {"patch jacobian", &AMeshOptionsCache::setJacobianRatioThreshold, &AMeshOptionsCache::clearJacobianRatioThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryPatchJacobianRatioThreshold, DBL_MAX},
    {"quad skew", &AMeshOptionsCache::setQuadSkewThreshold, &AMeshOptionsCache::clearQuadSkewThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryQuadSkewThreshold, DBL_MAX},
    {"quad taper", &AMeshOptionsCache::setQuadTaperThreshold, &AMeshOptionsCache::clearQuadTaperThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryQuadTaperThreshold, DBL_MAX},
    {"warp", &AMeshOptionsCache::setWarpThreshold, &AMeshOptionsCache::clearWarpThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryWarpThreshold, DBL_MAX},
    {"max quad angle", &AMeshOptionsCache::setMaxQuadAngleThreshold, &AMeshOptionsCache::clearMaxQuadAngleThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryMaxQuadAngleThreshold, DBL_MAX},
    {"min quad angle", &AMeshOptionsCache::setMinQuadAngleThreshold, &AMeshOptionsCache::clearMinQuadAngleThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryMinQuadAngleThreshold, 0.0},
    {"max tri angle", &AMeshOptionsCache::setMaxTriAngleThreshold, &AMeshOptionsCache::clearMaxTriAngleThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryMaxTriAngleThreshold, DBL_MAX},
    {"min tri angle", &AMeshOptionsCache::setMinTriAngleThreshold, &AMeshOptionsCache::clearMinTriAngleThreshold,
     &TYX::CaeQor::IMeshOptionsSupport::queryMinTriAngleThreshold, 0.0},
};

// Every answer of the object as numbers, outputs included, for whole-object
// comparisons.  Keys 1 and 2 cover the keyed answers.
std::vector<double> allAnswers(MeshOptionsSupportKVD& o)
{
    // The same number of entries is pushed in the same order on each call, so two snapshots can be
    // compared as plain vectors and a difference means a changed answer.
    std::vector<double> v;
    // Keeps the flag and the output side by side because a false answer still carries a value. A
    // threshold set with (false, 2.0) gives 0, 2 while a cleared upper limit gives 0, DBL_MAX; the
    // flag alone could not tell them apart.
    auto boolOut = [&v](bool answer, double value) {
        v.push_back(answer ? 1.0 : 0.0);
        v.push_back(value);
    };
    // Scratch outputs shared by the queries below. This relies on each query writing its outputs
    // even when it answers false; otherwise a value left by an earlier query would enter the
    // snapshot.
    double d = 0.0, e = 0.0, f = 0.0, g = 0.0;
    int n = 0;
    v.insert(v.end(), {o.queryOptionValue2(), double(o.queryElementShape()), double(o.queryElementOrder()),
                       double(o.queryMidnodeCurvingOption()), double(o.queryOptionValue6()),
                       double(o.queryCleanerOption()), double(o.querySmoothingOption()),
                       double(o.queryStraightEdgeOption()), double(o.queryOptionValue10()),
                       double(o.queryMesherOption()), double(o.queryOptionValue12()),
                       double(o.queryMultiblockOption()), double(o.queryOptionValue14()),
                       double(o.queryFlatteningOption()), double(o.querySizeControlOption()),
                       o.queryMinElementSizeRatio(), double(o.queryOptionValue18()),
                       double(o.queryQualityCheckOverride())});
    o.queryQualityCheckOverrideValues(&d, &e, &f, &g);
    v.insert(v.end(), {d, e, f, g, double(o.queryOptionValue21()), double(o.queryLastNodeLabel()),
                       double(o.queryLastElementLabel())});
    // The query runs in its own statement before d is passed on. Written as one call,
    // boolOut(query(&d), d), the order of evaluating the arguments would be unspecified and the
    // old d could be recorded. The same holds for the count, the thresholds and the size pairs
    // below.
    const bool bCombined = o.queryWarpJacobianCheck(&d, &e);
    boolOut(bCombined, d);
    v.push_back(e);
    v.push_back(o.queryQualityCorrection());
    const bool bCount = o.queryQualityCorrectionCount(&n);
    boolOut(bCount, n);
    v.push_back(o.queryEdgeDiscontinuity());
    v.push_back(o.queryQualityChecks());
    for (const ThresholdRow& row : kThresholds) {
        const bool bAnswer = (o.*row.query)(&d);
        boolOut(bAnswer, d);
    }
    v.insert(v.end(),
             {o.queryBodyAbstractionTolerance(), o.querySmallFeatureFactor(), double(o.queryQuadOnlyOption()),
              double(o.querySuperEdgeSweepOption()), double(o.queryFreeMapKernelOption()),
              double(o.querySweepSmoothing()), double(o.querySweepTargetSmoothing()),
              double(o.queryAnnularLoopSwitch()), double(o.queryVolumeMeshMethod()),
              double(o.queryReTetVolumeOption()), double(o.queryMapMeshMultiblockOption()),
              double(o.querySkipPostChecksOption()), double(o.queryAttemptMapping()),
              double(o.queryInterpolationOption()), double(o.queryMidnodeOption()),
              double(o.queryTwoElementsThroughThickness()), double(o.querySamplerOption()),
              double(o.queryFacetDataLoadOption()), double(o.queryTargetMELQuadMeshing()),
              double(o.queryUseMaxElementSize()), double(o.queryFeatureAbstraction()),
              o.queryTargetMELForQuadMeshing(), double(o.queryElementSizeMeasure()), o.queryMaxElementSize(),
              o.queryOptionValue63()});
    // setEverything stores a size pair under key 1 and a record under key 2, so after it each key
    // is a hit in one map and a miss in the other.
    for (int key : {1, 2}) {
        const bool bPair = o.queryEntitySizePair(key, &d, &e);
        boolOut(bPair, d);
        v.push_back(e);
        // Left uninitialised because the query fills it: with the stored bytes on a hit, with
        // zeros on a miss. Byte 0 represents the record in the snapshot, and setEverything stores
        // 42 there.
        unsigned char abyRecord[kMeshOptionsEntityRecordSize];
        v.push_back(o.queryEntityRecord(key, abyRecord));
        v.push_back(abyRecord[0]);
    }
    v.insert(v.end(), {o.queryBetaShockCorrectionThreshold(), double(o.queryNumPointsOnCircle()),
                       double(o.queryElementsPerQuarterCircle()), double(o.queryReTetMeshing()),
                       double(o.queryOptionFlags()), double(o.queryHostPatchMode()),
                       double(o.querySliverFaceOption())});
    // The limits are taken from the state itself and appended last; the integers become doubles on
    // insertion, which is exact for 32-bit values.
    const qorQualityLimits& zLimits = MeshOptionsSupportKVDTestAccess::limits(o);
    v.insert(v.end(), std::begin(zLimits.adValues), std::end(zLimits.adValues));
    v.insert(v.end(), std::begin(zLimits.aiValues), std::end(zLimits.aiValues));
    return v;
}

// Calls every setter of the object with values that differ from the unset
// ones.
void setEverything(MeshOptionsSupportKVD& o)
{
    o.setMinElementSizeRatio(0.25);
    // Takes no values but still changes the snapshot: the first two limits go from 145 and 35 to
    // 135 and 45, and aiValues[1] goes from 1 to 0.
    o.setDefaultQualityLimits();
    // The warp value 3.0 does not last: the warp threshold uses the same storage, so the loop
    // below replaces it with 11.0. Both differ from the unset DBL_MAX, which is what the reset
    // test needs.
    o.setWarpJacobianCheck(true, 3.0, 4.0);
    o.setQualityCorrection(1);
    o.setQualityCorrectionCount(true, 5);
    o.setQualityChecks(1);
    for (const ThresholdRow& row : kThresholds)
        (o.*row.set)(true, 11.0);
    o.setBodyAbstractionTolerance(0.5);
    o.setSmallFeatureFactor(0.7);
    o.setQuadOnlyOption(1);
    o.setSuperEdgeSweepOption(2);
    o.setFreeMapKernelOption(3);
    o.setSweepSmoothing(4);
    o.setSweepTargetSmoothing(5);
    o.setAnnularLoopSwitch(6);
    o.setReTetVolumeOption(7);
    o.setVolumeMeshMethod(8);
    o.setAttemptMapping(1);
    o.setMidnodeOption();
    o.setTwoElementsThroughThickness();
    o.setSamplerOption(9);
    o.setFacetDataLoadOption(10);
    o.setTargetMELQuadMeshing(1);
    o.setUseMaxElementSize(1);
    o.setFeatureAbstraction(1);
    o.setTargetMELForQuadMeshing(2.5);
    o.setElementSizeMeasure(2);
    o.setMaxElementSize(8.5);
    o.setOptionValue63(-3.0);
    o.setEntitySizePair(1, 1.5, 2.5);
    unsigned char abyRecord[kMeshOptionsEntityRecordSize] = {};
    abyRecord[0] = 42;
    // Makes the int at byte 96 positive in either byte order. Without it the query would hand out
    // a cleared record and the 42 in byte 0 would not reach the snapshot.
    abyRecord[96] = 1;
    o.setEntityRecord(2, abyRecord);
    // Has no argument: calling it switches the answer from 0 to 1, and this test file goes back to
    // 0 only through reset().
    o.setMidnodeCurvingOption();
}

// Pins the answers before any setter has run. Doubles are compared exactly, since these are stored
// constants and not computed results.
TEST(MeshOptionsSupportKVD, FreshObjectOverDefaultRecord)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);

    EXPECT_EQ(zOptions.queryElementShape(), 3);
    EXPECT_EQ(zOptions.queryElementOrder(), 1);
    EXPECT_EQ(zOptions.queryOptionValue2(), -1.0);
    EXPECT_EQ(zOptions.queryCleanerOption(), 1);
    EXPECT_EQ(zOptions.querySmoothingOption(), 1);
    EXPECT_EQ(zOptions.querySizeControlOption(), 2);
    EXPECT_EQ(zOptions.queryMinElementSizeRatio(), 0.6);
    EXPECT_EQ(zOptions.queryInterpolationOption(), 1);
    EXPECT_EQ(zOptions.queryOptionValue63(), 1.0);
    EXPECT_EQ(zOptions.queryMidnodeCurvingOption(), 0);
    EXPECT_TRUE(zOptions.queryEdgeDiscontinuity());

    double ad[4] = {};
    zOptions.queryQualityCheckOverrideValues(&ad[0], &ad[1], &ad[2], &ad[3]);
    EXPECT_EQ(ad[0], -90.0);
    EXPECT_EQ(ad[1], -30.0);
    EXPECT_EQ(ad[2], -0.5);
    EXPECT_EQ(ad[3], -10.0);
    // Each output pointer may be null on its own. There is nothing to compare here; the call must
    // simply skip the three null outputs and return.
    zOptions.queryQualityCheckOverrideValues(nullptr, &ad[1], nullptr, nullptr);

    for (const ThresholdRow& row : kThresholds) {
        SCOPED_TRACE(row.name);
        // A start value that is no row's unset value, so a query that answers false without
        // writing its output fails the next comparison. The null call after it shows that the flag
        // can be asked for alone.
        double dValue = 123.0;
        EXPECT_FALSE((zOptions.*row.query)(&dValue));
        EXPECT_EQ(dValue, row.unsetValue);
        EXPECT_FALSE((zOptions.*row.query)(nullptr));
    }
    double dValue = 0.0;
    EXPECT_FALSE(zOptions.queryAspectRatioThreshold(&dValue));
    // The literal spells out DBL_MAX, so the expected number is fixed here independently of the
    // macro used in the table; the count below does the same for INT_MAX.
    EXPECT_EQ(dValue, 1.7976931348623157e308);
    EXPECT_FALSE(zOptions.queryMinQuadAngleThreshold(&dValue));
    EXPECT_EQ(dValue, 0.0);

    int iCount = 0;
    EXPECT_FALSE(zOptions.queryQualityCorrectionCount(&iCount));
    EXPECT_EQ(iCount, 2147483647);
    double dWarp = 0.0, dJacobian = 0.0;
    EXPECT_FALSE(zOptions.queryWarpJacobianCheck(&dWarp, &dJacobian));
    EXPECT_EQ(dWarp, DBL_MAX);
    EXPECT_EQ(dJacobian, DBL_MAX);
}

// The record is read through its pointer on every question, never copied.
TEST(MeshOptionsSupportKVD, RecordAnswersFollowTheRecord)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);
    // The fields are changed after the object was built, so an answer copied at construction would
    // still show the defaults. The integers from iMesher to iOptionValue6 get 5 to 10, one number
    // each, so a query reading a neighbouring field is noticed.
    zRecord.iElementShape = 4;
    zRecord.iElementOrder = 2;
    zRecord.byStraightEdges = 1;
    zRecord.byOptionValue10 = 1;
    zRecord.iMesher = 5;
    zRecord.iFlatteningOption = 6;
    zRecord.iMultiblock = 7;
    zRecord.iOptionValue14 = 8;
    zRecord.iOptionValue18 = 9;
    zRecord.iOptionValue6 = 10;
    zRecord.iQualityCheckOverride = 1;
    EXPECT_EQ(zOptions.queryElementShape(), 4);
    EXPECT_EQ(zOptions.queryElementOrder(), 2);
    EXPECT_EQ(zOptions.queryStraightEdgeOption(), 1);
    EXPECT_EQ(zOptions.queryOptionValue10(), 1);
    EXPECT_EQ(zOptions.queryMesherOption(), 5);
    EXPECT_EQ(zOptions.queryFlatteningOption(), 6);
    EXPECT_EQ(zOptions.queryMultiblockOption(), 7);
    EXPECT_EQ(zOptions.queryOptionValue14(), 8);
    EXPECT_EQ(zOptions.queryOptionValue18(), 9);
    EXPECT_EQ(zOptions.queryOptionValue6(), 10);
    EXPECT_EQ(zOptions.queryQualityCheckOverride(), 1);
    // None of the assignments above feeds this answer, so it stays 0.
    EXPECT_EQ(zOptions.queryOptionValue12(), 0);

    // A null record is allowed: the queries then fall back to fixed answers, here the same 3 and 2
    // that a default record gives.
    MeshOptionsSupportKVD zWithoutRecord(nullptr);
    EXPECT_EQ(zWithoutRecord.queryElementShape(), 3);
    EXPECT_EQ(zWithoutRecord.querySizeControlOption(), 2);
}

// Set with enabled 1: true and the value.  Set with enabled 0: false but the
// value, since the bit is set.  Cleared: false and the unset value.
TEST(MeshOptionsSupportKVD, ThresholdSetEnabledAndClear)
{
    qorMeshOptionsRecord zRecord;
    for (const ThresholdRow& row : kThresholds) {
        SCOPED_TRACE(row.name);
        // A new object for each row, so nothing set for one threshold can show up in the next.
        // This matters for the two Jacobian rows, which use the same setter.
        MeshOptionsSupportKVD zOptions(&zRecord);
        double dValue = -1.0;
        (zOptions.*row.set)(true, 4.0);
        EXPECT_TRUE((zOptions.*row.query)(&dValue));
        EXPECT_EQ(dValue, 4.0);
        EXPECT_TRUE((zOptions.*row.query)(nullptr));
        (zOptions.*row.set)(false, 0.0);
        // Reset to a value that is neither set nor unset, so the 0.0 expected below must have been
        // written by this query.
        dValue = -1.0;
        EXPECT_FALSE((zOptions.*row.query)(&dValue));
        EXPECT_EQ(dValue, 0.0);
        (zOptions.*row.set)(false, 2.0);
        // The disabled case is repeated with 2.0 because 0.0 is also the unset value of the two
        // minimum angles; only a value other than 0.0 and DBL_MAX proves for each row that the
        // stored number is returned.
        EXPECT_FALSE((zOptions.*row.query)(&dValue));
        EXPECT_EQ(dValue, 2.0);
        (zOptions.*row.clear)();
        EXPECT_FALSE((zOptions.*row.query)(&dValue));
        EXPECT_EQ(dValue, row.unsetValue);
    }
}

// Each threshold keeps its own bit and value.
TEST(MeshOptionsSupportKVD, ThresholdsAreIndependent)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);
    zOptions.setQuadSkewThreshold(true, 30.0);
    zOptions.setMinTriAngleThreshold(true, 15.0);
    double dValue = 0.0;
    EXPECT_TRUE(zOptions.queryQuadSkewThreshold(&dValue));
    EXPECT_EQ(dValue, 30.0);
    EXPECT_TRUE(zOptions.queryMinTriAngleThreshold(&dValue));
    EXPECT_EQ(dValue, 15.0);
    // Writes DBL_MAX into dValue, and the next query must then replace it with 0.0. The final
    // comparison thus checks the minimum angle's own unset value and not a leftover.
    EXPECT_FALSE(zOptions.queryQuadTaperThreshold(&dValue));
    EXPECT_FALSE(zOptions.queryMinQuadAngleThreshold(&dValue));
    EXPECT_EQ(dValue, 0.0);
    zOptions.clearQuadSkewThreshold();
    EXPECT_TRUE(zOptions.queryMinTriAngleThreshold(&dValue));
}

// The combined check and the single thresholds share their stored values but have separate set
// bits. The warp value runs through 7, 9, 1 and DBL_MAX; which query shows it depends on whose bit
// is set, so a change to one setter has to be checked against both sides.
TEST(MeshOptionsSupportKVD, CombinedWarpJacobianSharesThresholdStorage)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);
    zOptions.setWarpJacobianCheck(true, 7.0, 0.3);
    double dWarp = 0.0, dJacobian = 0.0;
    EXPECT_TRUE(zOptions.queryWarpJacobianCheck(&dWarp, &dJacobian));
    EXPECT_EQ(dWarp, 7.0);
    EXPECT_EQ(dJacobian, 0.3);
    EXPECT_TRUE(zOptions.queryWarpJacobianCheck(nullptr, &dJacobian));

    // The warp and Jacobian thresholds stay unset until their own setters run.
    double dValue = 0.0;
    // The shared storage already holds 7.0, yet this query answers with the unset value because
    // only the combined check's bit is set.
    EXPECT_FALSE(zOptions.queryWarpThreshold(&dValue));
    EXPECT_EQ(dValue, DBL_MAX);
    EXPECT_FALSE(zOptions.queryJacobianRatioThreshold(&dValue));
    zOptions.setWarpThreshold(true, 9.0);
    EXPECT_TRUE(zOptions.queryWarpThreshold(&dValue));
    EXPECT_EQ(dValue, 9.0);
    // The threshold's setter wrote 9.0 into the shared storage, so the combined check, still set,
    // now reports 9.0 instead of its own 7.0.
    EXPECT_TRUE(zOptions.queryWarpJacobianCheck(&dWarp, &dJacobian));
    EXPECT_EQ(dWarp, 9.0);

    // Enabled 0 keeps the values but answers false.
    zOptions.setWarpJacobianCheck(false, 1.0, 2.0);
    EXPECT_FALSE(zOptions.queryWarpJacobianCheck(&dWarp, &dJacobian));
    EXPECT_EQ(dWarp, 1.0);
    EXPECT_EQ(dJacobian, 2.0);

    // Clearing the combined check wipes the shared storage, not the bits.
    zOptions.clearWarpJacobianCheck();
    EXPECT_FALSE(zOptions.queryWarpJacobianCheck(&dWarp, &dJacobian));
    EXPECT_EQ(dWarp, DBL_MAX);
    EXPECT_EQ(dJacobian, DBL_MAX);
    // The threshold's own bit and enabled answer survive both the disabling and the clearing of
    // the combined check. The result is true together with DBL_MAX, an enabled limit that no
    // finite value exceeds.
    EXPECT_TRUE(zOptions.queryWarpThreshold(&dValue));
    EXPECT_EQ(dValue, DBL_MAX);
}

// Correction is switched off by setting 0 and the checks by their clearer; both end in the same
// false as a new object. The count behaves like a threshold, with INT_MAX as its unset value.
TEST(MeshOptionsSupportKVD, QualityAnswersSetAndClear)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);
    EXPECT_FALSE(zOptions.queryQualityCorrection());
    EXPECT_FALSE(zOptions.queryQualityChecks());
    zOptions.setQualityCorrection(1);
    zOptions.setQualityChecks(1);
    EXPECT_TRUE(zOptions.queryQualityCorrection());
    EXPECT_TRUE(zOptions.queryQualityChecks());
    zOptions.setQualityCorrection(0);
    EXPECT_FALSE(zOptions.queryQualityCorrection());
    zOptions.clearQualityChecks();
    EXPECT_FALSE(zOptions.queryQualityChecks());

    int iCount = 0;
    zOptions.setQualityCorrectionCount(true, 12);
    EXPECT_TRUE(zOptions.queryQualityCorrectionCount(&iCount));
    EXPECT_EQ(iCount, 12);
    EXPECT_TRUE(zOptions.queryQualityCorrectionCount(nullptr));
    // Disabling keeps the number: false with 3. Only the clearer below brings back INT_MAX.
    zOptions.setQualityCorrectionCount(false, 3);
    EXPECT_FALSE(zOptions.queryQualityCorrectionCount(&iCount));
    EXPECT_EQ(iCount, 3);
    zOptions.clearQualityCorrectionCount();
    EXPECT_FALSE(zOptions.queryQualityCorrectionCount(&iCount));
    EXPECT_EQ(iCount, INT_MAX);
}

TEST(MeshOptionsSupportKVD, GeneralOptionsSetAndClear)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);
    using IntQuery = int (TYX::CaeQor::IMeshOptionsSupport::*)();
    using IntSetter = void (AMeshOptionsCache::*)(int);
    struct Row {
        IntQuery query;
        IntSetter set;
        Clearer clear;
    };
    const Row rows[] = {
        {&TYX::CaeQor::IMeshOptionsSupport::queryQuadOnlyOption, &AMeshOptionsCache::setQuadOnlyOption,
         &AMeshOptionsCache::clearQuadOnlyOption},
        {&TYX::CaeQor::IMeshOptionsSupport::querySuperEdgeSweepOption, &AMeshOptionsCache::setSuperEdgeSweepOption,
         &AMeshOptionsCache::clearSuperEdgeSweepOption},
        {&TYX::CaeQor::IMeshOptionsSupport::queryFreeMapKernelOption, &AMeshOptionsCache::setFreeMapKernelOption,
         &AMeshOptionsCache::clearFreeMapKernelOption},
        {&TYX::CaeQor::IMeshOptionsSupport::querySweepSmoothing, &AMeshOptionsCache::setSweepSmoothing,
         &AMeshOptionsCache::clearSweepSmoothing},
        {&TYX::CaeQor::IMeshOptionsSupport::querySweepTargetSmoothing, &AMeshOptionsCache::setSweepTargetSmoothing,
         &AMeshOptionsCache::clearSweepTargetSmoothing},
        {&TYX::CaeQor::IMeshOptionsSupport::queryAnnularLoopSwitch, &AMeshOptionsCache::setAnnularLoopSwitch,
         &AMeshOptionsCache::clearAnnularLoopSwitch},
        {&TYX::CaeQor::IMeshOptionsSupport::queryVolumeMeshMethod, &AMeshOptionsCache::setVolumeMeshMethod,
         &AMeshOptionsCache::clearVolumeMeshMethod},
        {&TYX::CaeQor::IMeshOptionsSupport::queryReTetVolumeOption, &AMeshOptionsCache::setReTetVolumeOption,
         &AMeshOptionsCache::clearReTetVolumeOption},
    };
    // The eight options get 10 to 17, and all are set before the first is read. If two shared
    // storage, the later setter would overwrite the earlier value and the second loop would find
    // it.
    int iValue = 10;
    for (const Row& row : rows)
        (zOptions.*row.set)(iValue++);
    iValue = 10;
    // The increment inside the macro is fine because EXPECT_EQ evaluates each argument once, so
    // iValue follows the order of the setting loop.
    for (const Row& row : rows)
        EXPECT_EQ((zOptions.*row.query)(), iValue++);
    // Clearing gives 0, which cannot be a leftover since the values set start at 10.
    for (const Row& row : rows) {
        (zOptions.*row.clear)();
        EXPECT_EQ((zOptions.*row.query)(), 0);
    }

    zOptions.setBodyAbstractionTolerance(0.01);
    zOptions.setSmallFeatureFactor(0.2);
    zOptions.setAttemptMapping(1);
    EXPECT_EQ(zOptions.queryBodyAbstractionTolerance(), 0.01);
    EXPECT_EQ(zOptions.querySmallFeatureFactor(), 0.2);
    EXPECT_TRUE(zOptions.queryAttemptMapping());
    zOptions.clearBodyAbstractionTolerance();
    zOptions.clearSmallFeatureFactor();
    zOptions.clearAttemptMapping();
    EXPECT_EQ(zOptions.queryBodyAbstractionTolerance(), 0.0);
    EXPECT_EQ(zOptions.querySmallFeatureFactor(), 0.0);
    EXPECT_FALSE(zOptions.queryAttemptMapping());

    // No clearer is called for this group; its way back to the initial answers is covered by the
    // reset test, whose snapshot includes these queries. Different numbers again keep the integer
    // options apart.
    zOptions.setSamplerOption(1);
    zOptions.setFacetDataLoadOption(2);
    zOptions.setTargetMELQuadMeshing(3);
    zOptions.setUseMaxElementSize(4);
    zOptions.setFeatureAbstraction(5);
    zOptions.setElementSizeMeasure(6);
    zOptions.setTargetMELForQuadMeshing(1.5);
    zOptions.setMaxElementSize(2.5);
    zOptions.setOptionValue63(3.5);
    zOptions.setMinElementSizeRatio(0.3);
    zOptions.setMidnodeOption();
    zOptions.setTwoElementsThroughThickness();
    zOptions.setMidnodeCurvingOption();
    EXPECT_EQ(zOptions.querySamplerOption(), 1);
    EXPECT_EQ(zOptions.queryFacetDataLoadOption(), 2);
    EXPECT_EQ(zOptions.queryTargetMELQuadMeshing(), 3);
    EXPECT_EQ(zOptions.queryUseMaxElementSize(), 4);
    EXPECT_EQ(zOptions.queryFeatureAbstraction(), 5);
    EXPECT_EQ(zOptions.queryElementSizeMeasure(), 6);
    EXPECT_EQ(zOptions.queryTargetMELForQuadMeshing(), 1.5);
    EXPECT_EQ(zOptions.queryMaxElementSize(), 2.5);
    EXPECT_EQ(zOptions.queryOptionValue63(), 3.5);
    EXPECT_EQ(zOptions.queryMinElementSizeRatio(), 0.3);
    EXPECT_TRUE(zOptions.queryMidnodeOption());
    EXPECT_TRUE(zOptions.queryTwoElementsThroughThickness());
    EXPECT_EQ(zOptions.queryMidnodeCurvingOption(), 1);
}

// The map holds one pair per key: setting key 7 again replaces 1, 2 by 3, 4. A miss answers false
// and writes 0.0 over the 5.0 put there beforehand, and either output may be null.
TEST(MeshOptionsSupportKVD, EntitySizePairs)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);
    double dFirst = 5.0, dSecond = 5.0;
    EXPECT_FALSE(zOptions.queryEntitySizePair(7, &dFirst, &dSecond));
    EXPECT_EQ(dFirst, 0.0);
    EXPECT_EQ(dSecond, 0.0);
    zOptions.setEntitySizePair(7, 1.0, 2.0);
    zOptions.setEntitySizePair(7, 3.0, 4.0);
    EXPECT_TRUE(zOptions.queryEntitySizePair(7, &dFirst, &dSecond));
    EXPECT_EQ(dFirst, 3.0);
    EXPECT_EQ(dSecond, 4.0);
    EXPECT_TRUE(zOptions.queryEntitySizePair(7, nullptr, &dSecond));
    EXPECT_FALSE(zOptions.queryEntitySizePair(8, &dFirst, nullptr));
    EXPECT_EQ(dFirst, 0.0);
}

// A stored record is handed out only when its int at byte 96 is positive;
// otherwise the answer is true with a cleared record.
TEST(MeshOptionsSupportKVD, EntityRecords)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);
    unsigned char abyEmpty[kMeshOptionsEntityRecordSize];
    // A non-zero pattern everywhere except the int at byte 96, so any stored byte handed out by
    // mistake differs from the cleared record expected for key 3.
    std::memset(abyEmpty, 0x5a, sizeof(abyEmpty));
    const int32_t iZero = 0;
    // Copied bytewise because the buffer is a plain byte array with no promised alignment for an
    // int. The record must be at least 100 bytes long for this.
    std::memcpy(abyEmpty + 96, &iZero, sizeof(iZero));
    zOptions.setEntityRecord(3, abyEmpty);

    unsigned char abyFull[kMeshOptionsEntityRecordSize];
    std::memset(abyFull, 0x11, sizeof(abyFull));
    const int32_t iTwo = 2;
    std::memcpy(abyFull + 96, &iTwo, sizeof(iTwo));
    // Key 4 first gets the record with 0 at byte 96 and then the full one; reading back the full
    // one shows that the second store replaces the first.
    zOptions.setEntityRecord(4, abyEmpty);
    zOptions.setEntityRecord(4, abyFull);
    // A null record stores nothing, so key 5 later answers false like a key that was not set at
    // all.
    zOptions.setEntityRecord(5, nullptr);

    const std::vector<unsigned char> zCleared(kMeshOptionsEntityRecordSize, 0);
    std::vector<unsigned char> zOut(kMeshOptionsEntityRecordSize, 0xff);
    EXPECT_TRUE(zOptions.queryEntityRecord(3, zOut.data()));
    EXPECT_EQ(zOut, zCleared);

    EXPECT_TRUE(zOptions.queryEntityRecord(4, zOut.data()));
    EXPECT_EQ(std::memcmp(zOut.data(), abyFull, sizeof(abyFull)), 0);

    // The buffer still holds the full record of key 4, so it is refilled to make sure the zeros
    // come from the miss itself. Keys 3 and 9 both yield zeros; only the returned flag tells a
    // stored record from a missing one.
    std::fill(zOut.begin(), zOut.end(), 0xff);
    EXPECT_FALSE(zOptions.queryEntityRecord(9, zOut.data()));
    EXPECT_EQ(zOut, zCleared);
    EXPECT_FALSE(zOptions.queryEntityRecord(5, zOut.data()));
    // Key 4 is stored with a positive int, so the false comes from the null output alone. Unlike
    // the threshold queries, this one cannot be used just to ask whether something is there.
    EXPECT_FALSE(zOptions.queryEntityRecord(4, nullptr));
}

TEST(MeshOptionsSupportKVD, QualityLimitBlock)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);
    // Taken once and read after each setter below, which works because it refers to the block
    // inside the object.
    const qorQualityLimits& zLimits = MeshOptionsSupportKVDTestAccess::limits(zOptions);
    const double adInitial[10] = {145.0, 35.0, 5.0, 160.0, 25.0, 0.4, 1.7, 0.0, 0.0, 0.0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(zLimits.adValues[i], adInitial[i]);
    EXPECT_EQ(zLimits.aiValues[1], 1);

    // Not a return to the initial state: 145 and 35 become 135 and 45, the third value stays 5,
    // and aiValues[1] drops from 1 to 0.
    zOptions.setDefaultQualityLimits();
    EXPECT_EQ(zLimits.adValues[0], 135.0);
    EXPECT_EQ(zLimits.adValues[1], 45.0);
    EXPECT_EQ(zLimits.adValues[2], 5.0);
    EXPECT_EQ(zLimits.aiValues[1], 0);

    qorQualityLimits zOther;
    for (int i = 0; i < 10; ++i)
        zOther.adValues[i] = i + 0.5;
    for (int i = 0; i < 4; ++i)
        zOther.aiValues[i] = 10 + i;
    zOptions.setQualityLimits(&zOther);
    // A bytewise comparison of the whole block, so setQualityLimits has to take over all of it and
    // not just selected values.
    EXPECT_EQ(std::memcmp(&zLimits, &zOther, sizeof(zOther)), 0);
    // Null is ignored and the block stays as it was: the last double is still 9 + 0.5 = 9.5.
    zOptions.setQualityLimits(nullptr);
    EXPECT_EQ(zLimits.adValues[9], 9.5);
}

TEST(MeshOptionsSupportKVD, ResetGivesAFreshObject)
{
    qorMeshOptionsRecord zRecord;
    // A shape other than the default 3. An object that lost its record in reset() would answer 3,
    // so the 4 expected after it shows that the pointer is kept.
    zRecord.iElementShape = 4;
    MeshOptionsSupportKVD zFresh(&zRecord);
    const std::vector<double> zExpected = allAnswers(zFresh);

    MeshOptionsSupportKVD zOptions(&zRecord);
    setEverything(zOptions);
    // Guards the comparison after the reset: if the setters had changed nothing, equal snapshots
    // would prove nothing.
    ASSERT_NE(allAnswers(zOptions), zExpected);
    zOptions.reset();
    EXPECT_EQ(allAnswers(zOptions), zExpected);
    EXPECT_EQ(zOptions.queryElementShape(), 4);

    // And again after a partial sequence with clears in between.
    zOptions.setQualityCorrectionCount(true, 1);
    zOptions.clearQualityCorrectionCount();
    zOptions.setWarpJacobianCheck(true, 1.0, 1.0);
    // Key 2 is one of the two keys allAnswers reads, so a pair that outlived the reset would show
    // in the snapshot.
    zOptions.setEntitySizePair(2, 1.0, 1.0);
    zOptions.reset();
    EXPECT_EQ(allAnswers(zOptions), zExpected);
}

// The object frees its maps and leaves the record to its owner (a freed
// record or a leaked map shows under the sanitizers).
TEST(MeshOptionsSupportKVD, DestructionLeavesTheRecord)
{
    qorMeshOptionsRecord zRecord;
    // Owned through the interface type, so destruction goes through the interface's virtual
    // destructor and must still reach the concrete class.
    std::unique_ptr<TYX::CaeQor::IMeshOptionsSupport> pzOptions(new MeshOptionsSupportKVD(&zRecord));
    // The setters are not part of the interface, so the concrete type is needed here. The cast is
    // unchecked and valid because the object was created as this type one line above.
    auto* pzCache = static_cast<MeshOptionsSupportKVD*>(pzOptions.get());
    setEverything(*pzCache);
    // This is the smart pointer's reset, which deletes the object, not the options' own reset().
    // The record is read afterwards to show it is still intact.
    pzOptions.reset();
    EXPECT_EQ(zRecord.iElementShape, 3);
}

#if defined(__GNUC__) && !defined(_WIN32)
// The position of an operation in the interface is part of its contract;
// with the Itanium layout a pointer to a virtual member holds 1 + its byte
// offset in the table, and the destructor takes the first two entries.
template <class M>
long tableSlot(M member)
{
    // A pointer to a virtual member is wider than a long; its first word holds the encoded offset,
    // and only that is copied. With 8-byte pointers, slot 2 lies at offset 16, is stored as 17,
    // and (17 - 1) / 8 gives 2. It needs a long as wide as a pointer.
    long lRaw = 0;
    std::memcpy(&lRaw, &member, sizeof(lRaw));
    return (lRaw - 1) / static_cast<long>(sizeof(void*));
}

// Samples slots across both classes: the interface's queries run from 2 to 72 and the cache's own
// operations start at 73. Adding, removing or moving a virtual function shifts the slots after it,
// so a failure here usually names the first sampled operation behind the change.
TEST(MeshOptionsSupportKVD, OperationOrder)
{
    using I = TYX::CaeQor::IMeshOptionsSupport;
    using A = AMeshOptionsCache;
    EXPECT_EQ(tableSlot(&I::queryOptionValue2), 2);
    EXPECT_EQ(tableSlot(&I::queryWarpJacobianCheck), 24);
    EXPECT_EQ(tableSlot(&I::queryAspectRatioThreshold), 29);
    EXPECT_EQ(tableSlot(&I::queryEntityRecord), 65);
    EXPECT_EQ(tableSlot(&I::querySliverFaceOption), 72);
    EXPECT_EQ(tableSlot(&A::setMinElementSizeRatio), 73);
    EXPECT_EQ(tableSlot(&A::setWarpJacobianCheck), 82);
    EXPECT_EQ(tableSlot(&A::setAspectRatioThreshold), 86);
    // The clearers repeat the order of the setters 13 slots later: 82 becomes 95 and 86 becomes
    // 99.
    EXPECT_EQ(tableSlot(&A::clearWarpJacobianCheck), 95);
    EXPECT_EQ(tableSlot(&A::clearAspectRatioThreshold), 99);
    EXPECT_EQ(tableSlot(&A::clearMinTriAngleThreshold), 107);
    EXPECT_EQ(tableSlot(&A::setQuadOnlyOption), 110);
    EXPECT_EQ(tableSlot(&A::setReTetVolumeOption), 116);
    EXPECT_EQ(tableSlot(&A::setVolumeMeshMethod), 117);
    EXPECT_EQ(tableSlot(&A::clearReTetVolumeOption), 123);
    EXPECT_EQ(tableSlot(&A::clearFreeMapKernelOption), 127);
    EXPECT_EQ(tableSlot(&A::clearAttemptMapping), 129);
    EXPECT_EQ(tableSlot(&A::setMidnodeOption), 130);
    EXPECT_EQ(tableSlot(&A::setSamplerOption), 132);
    EXPECT_EQ(tableSlot(&A::setFeatureAbstraction), 136);
    EXPECT_EQ(tableSlot(&A::setOptionValue63), 140);
    EXPECT_EQ(tableSlot(&A::setEntityRecord), 142);
    EXPECT_EQ(tableSlot(&A::setMidnodeCurvingOption), 150);
    EXPECT_EQ(tableSlot(&A::reset), 152);
}
#endif

}  // namespace
