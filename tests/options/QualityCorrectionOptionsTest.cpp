// The host's quality-correction record: its layout, the clamp applied before
// post-processing, the options support the driver builds from it and the
// coincident-node test over flat element arrays.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "MeshOptionsSupportKVD.h"
#include "qor/qor_driver.h"
#include "qorQualityCorrectionOptions.h"

namespace TYX::CaeQor {
// Forwards its arguments unchanged to two static members of MeshDriverQOR. The pointer from
// fillUpQualityOptions is passed on raw, so whoever calls it here has to take ownership, as fillUp
// does.
class MeshDriverQORTestAccess {
public:
    static IMeshOptionsSupport* fillUpQualityOptions(QOR_TzElementQualityCorrectionOption& options)
    {
        return MeshDriverQOR::fillUpQualityOptions(options);
    }
    static bool doesElemHaveCoincidentNodes(int count, const int* ids, const int* nodeCounts, const int* nodeIds,
                                            const double* coordinates)
    {
        return MeshDriverQOR::doesElemHaveCoincidentNodes(count, ids, nodeCounts, nodeIds, coordinates);
    }
};
}  // namespace TYX::CaeQor

namespace {

using TYX::CaeQor::IMeshOptionsSupport;
using TYX::CaeQor::MeshDriverQORTestAccess;
using Options = QOR_TzElementQualityCorrectionOption;

// Takes ownership of the driver's raw result, so each test frees its support object when it ends,
// even after a failed ASSERT. A null result becomes an empty pointer, which is why callers check
// it before the first query. The record is passed by non-const reference and so must be a named
// variable.
std::unique_ptr<IMeshOptionsSupport> fillUp(Options& options)
{
    return std::unique_ptr<IMeshOptionsSupport>(MeshDriverQORTestAccess::fillUpQualityOptions(options));
}

// Hosts fill the record by position: each switch is a byte followed by its
// double.
TEST(QualityCorrectionRecord, FieldLayout)
{
    // The three leading switches fill bytes 0 to 2. The first double needs 8-byte alignment, so
    // bytes 3 to 7 are padding and dJacobianRatio starts at 8. From there each switch and double
    // pair takes 16 bytes: bTargetLength at 16, its double at 24, the next double at 40.
    // Reordering or widening a field shifts everything after it for hosts that fill by position.
    EXPECT_EQ(offsetof(Options, bCorrection), 0u);
    EXPECT_EQ(offsetof(Options, bSecondFlag), 1u);
    EXPECT_EQ(offsetof(Options, bJacobianCheck), 2u);
    EXPECT_EQ(offsetof(Options, dJacobianRatio), 8u);
    EXPECT_EQ(offsetof(Options, bTargetLength), 16u);
    EXPECT_EQ(offsetof(Options, dTargetMinElementLength), 24u);
    EXPECT_EQ(offsetof(Options, dMaxElementSize), 40u);
    EXPECT_EQ(offsetof(Options, dMinElementSizeRatio), 56u);
    EXPECT_EQ(offsetof(Options, dAspectRatio), 72u);
    EXPECT_EQ(offsetof(Options, dQuadSkew), 88u);
    EXPECT_EQ(offsetof(Options, dWarp), 104u);
    EXPECT_EQ(offsetof(Options, dMinQuadAngle), 120u);
    EXPECT_EQ(offsetof(Options, dMaxQuadAngle), 136u);
    EXPECT_EQ(offsetof(Options, dMinTriAngle), 152u);
    EXPECT_EQ(offsetof(Options, dMaxTriAngle), 168u);
    // The last pair follows the same step: dMaxTriAngle ends at 168 + 8 = 176, the switch sits
    // there, and its double is aligned up to 184. The record then ends at 192, already a multiple
    // of 8, so there is no tail padding.
    EXPECT_EQ(offsetof(Options, bQuadTaperCheck), 176u);
    EXPECT_EQ(offsetof(Options, dQuadTaper), 184u);
    EXPECT_EQ(sizeof(Options), 192u);
}

// Runs every row twice, with its switch on and with it off, to show that the clamp touches a value
// only when the matching switch is set.
TEST(QualityCorrectionRecord, ClampMovesEnabledValuesIntoRange)
{
    struct Row {
        const char* name;
        // Pointers to members let one loop body set any switch and value pair. A row that joined a
        // switch to another field's double would test the wrong rule without failing to compile.
        uint8_t Options::*enable;
        double Options::*value;
        double given;
        double expected;
    };
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    // An out-of-range value is replaced by the limit itself: 45 becomes 30 for the minimum quad
    // angle, 120 becomes 150 for the maximum. Values inside the range, or on the limit like 140,
    // stay as given. NaN also ends at the limit, so the clamp's comparison has to treat an
    // unordered value as out of range.
    const Row rows[] = {
        {"min quad 45", &Options::bMinQuadAngleCheck, &Options::dMinQuadAngle, 45.0, 30.0},
        {"min quad 25", &Options::bMinQuadAngleCheck, &Options::dMinQuadAngle, 25.0, 25.0},
        {"max quad 120", &Options::bMaxQuadAngleCheck, &Options::dMaxQuadAngle, 120.0, 150.0},
        {"max quad 170", &Options::bMaxQuadAngleCheck, &Options::dMaxQuadAngle, 170.0, 170.0},
        {"min tri 35", &Options::bMinTriAngleCheck, &Options::dMinTriAngle, 35.0, 20.0},
        {"min tri 10", &Options::bMinTriAngleCheck, &Options::dMinTriAngle, 10.0, 10.0},
        {"max tri 100", &Options::bMaxTriAngleCheck, &Options::dMaxTriAngle, 100.0, 140.0},
        {"max tri 140", &Options::bMaxTriAngleCheck, &Options::dMaxTriAngle, 140.0, 140.0},
        {"aspect 1", &Options::bAspectRatioCheck, &Options::dAspectRatio, 1.0, 4.0},
        {"aspect 7", &Options::bAspectRatioCheck, &Options::dAspectRatio, 7.0, 7.0},
        {"aspect NaN", &Options::bAspectRatioCheck, &Options::dAspectRatio, dNaN, 4.0},
        {"min quad NaN", &Options::bMinQuadAngleCheck, &Options::dMinQuadAngle, dNaN, 30.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Value initialization zeroes every other switch and double, so the row's own pair is the
        // only enabled one.
        Options zOn{};
        zOn.*row.enable = 1;
        zOn.*row.value = row.given;
        // The clamp works in place on the host's record, so the result is read back from the same
        // field.
        makeQualityCorrectionOptionsSupport(zOn);
        EXPECT_EQ(zOn.*row.value, row.expected);

        Options zOff{};
        zOff.*row.value = row.given;
        makeQualityCorrectionOptionsSupport(zOff);
        // NaN compares unequal to itself, so an untouched NaN has to be checked with isnan.
        if (std::isnan(row.given)) {
            EXPECT_TRUE(std::isnan(zOff.*row.value));
        } else {
            EXPECT_EQ(zOff.*row.value, row.given);
        }
    }

    // Other thresholds are not clamped.
    Options zOther{};
    // Both switches are on, so these values survive because no limit applies to them, not because
    // they were skipped as disabled.
    zOther.bWarpCheck = 1;
    zOther.dWarp = 0.001;
    zOther.bQuadSkewCheck = 1;
    zOther.dQuadSkew = 89.0;
    makeQualityCorrectionOptionsSupport(zOther);
    EXPECT_EQ(zOther.dWarp, 0.001);
    EXPECT_EQ(zOther.dQuadSkew, 89.0);
}

TEST(QualityCorrectionOptions, NullWithoutCorrection)
{
    // Every switch set here is ignored because bCorrection stays 0: it gates the whole record, and
    // without it no support object is built.
    Options zOptions{};
    zOptions.bSecondFlag = 1;
    zOptions.bJacobianCheck = 1;
    zOptions.bWarpCheck = 1;
    zOptions.bTargetLength = 1;
    zOptions.bAspectRatioCheck = 1;
    zOptions.bMinTriAngleCheck = 1;
    EXPECT_EQ(MeshDriverQORTestAccess::fillUpQualityOptions(zOptions), nullptr);
}

TEST(QualityCorrectionOptions, CorrectionOnlyGivesTheFixedAnswers)
{
    Options zOptions{};
    zOptions.bCorrection = 1;
    auto pzOptions = fillUp(zOptions);
    ASSERT_NE(pzOptions, nullptr);
    // The cast pins the concrete type behind the interface, whose own record supplies the element
    // shape and size control answers below.
    EXPECT_NE(dynamic_cast<MeshOptionsSupportKVD*>(pzOptions.get()), nullptr);
    EXPECT_TRUE(pzOptions->queryQualityCorrection());
    EXPECT_TRUE(pzOptions->queryQualityChecks());
    EXPECT_EQ(pzOptions->queryQuadOnlyOption(), 0);
    EXPECT_EQ(pzOptions->queryTargetMELQuadMeshing(), 0);
    EXPECT_EQ(pzOptions->queryUseMaxElementSize(), 0);
    EXPECT_EQ(pzOptions->queryFeatureAbstraction(), 0);
    // 0.6 is the answer while bMinElementSizeRatio is off, even though the host's field holds 0.
    EXPECT_EQ(pzOptions->queryMinElementSizeRatio(), 0.6);
    // Answers from its own record: the builders' defaults.
    EXPECT_EQ(pzOptions->queryElementShape(), 3);
    EXPECT_EQ(pzOptions->querySizeControlOption(), 2);
    double dValue = 0.0;
    // The second output may be null: the combined query has to cope with a caller that wants only
    // the warp value.
    EXPECT_FALSE(pzOptions->queryWarpJacobianCheck(&dValue, nullptr));
    EXPECT_FALSE(pzOptions->queryAspectRatioThreshold(&dValue));
    EXPECT_FALSE(pzOptions->queryJacobianRatioThreshold(&dValue));
}

TEST(QualityCorrectionOptions, WarpOnlySetsWarpAndClearsCombined)
{
    Options zOptions{};
    zOptions.bCorrection = 1;
    zOptions.bWarpCheck = 1;
    zOptions.dWarp = 12.0;
    // A ratio without its switch. The 0.7 must not reach any answer, so both Jacobian queries
    // below report false.
    zOptions.dJacobianRatio = 0.7;
    auto pzOptions = fillUp(zOptions);
    ASSERT_NE(pzOptions, nullptr);
    double dValue = 0.0, dJacobian = 0.0;
    EXPECT_TRUE(pzOptions->queryWarpThreshold(&dValue));
    EXPECT_EQ(dValue, 12.0);
    // A false answer still writes the Jacobian output, moving it from 0.0 to DBL_MAX. Callers
    // therefore have to go by the return value and cannot expect their variable to be left alone.
    EXPECT_FALSE(pzOptions->queryWarpJacobianCheck(&dValue, &dJacobian));
    EXPECT_EQ(dJacobian, DBL_MAX);
    EXPECT_FALSE(pzOptions->queryJacobianRatioThreshold(&dValue));
}

TEST(QualityCorrectionOptions, WarpAndJacobianSetTheCombinedCheck)
{
    Options zOptions{};
    zOptions.bCorrection = 1;
    zOptions.bWarpCheck = 1;
    zOptions.dWarp = 12.0;
    zOptions.bJacobianCheck = 1;
    zOptions.dJacobianRatio = 0.7;
    auto pzOptions = fillUp(zOptions);
    ASSERT_NE(pzOptions, nullptr);
    double dWarp = 0.0, dJacobian = 0.0;
    // The combined check is on only when both switches are set; the warp-only case above gets
    // false from the same query.
    EXPECT_TRUE(pzOptions->queryWarpJacobianCheck(&dWarp, &dJacobian));
    EXPECT_EQ(dWarp, 12.0);
    EXPECT_EQ(dJacobian, 0.7);
    double dValue = 0.0;
    EXPECT_TRUE(pzOptions->queryJacobianRatioThreshold(&dValue));
    EXPECT_EQ(dValue, 0.7);
    // One host ratio feeds three answers: the combined check, the plain threshold and the patch
    // threshold all return 0.7.
    EXPECT_TRUE(pzOptions->queryPatchJacobianRatioThreshold(&dValue));
    EXPECT_EQ(dValue, 0.7);
}

TEST(QualityCorrectionOptions, LengthAndSizeSwitches)
{
    Options zTarget{};
    zTarget.bCorrection = 1;
    zTarget.bTargetLength = 1;
    zTarget.dTargetMinElementLength = 2.5;
    // Set without bMaxElementSize, so the size must not switch on the maximum size answer checked
    // below.
    zTarget.dMaxElementSize = 9.0;
    auto pzTarget = fillUp(zTarget);
    ASSERT_NE(pzTarget, nullptr);
    EXPECT_EQ(pzTarget->queryTargetMELQuadMeshing(), 1);
    EXPECT_EQ(pzTarget->queryFeatureAbstraction(), 1);
    EXPECT_EQ(pzTarget->queryTargetMELForQuadMeshing(), 2.5);
    EXPECT_EQ(pzTarget->queryUseMaxElementSize(), 0);

    Options zMax{};
    zMax.bCorrection = 1;
    zMax.bMaxElementSize = 1;
    zMax.dMaxElementSize = 9.0;
    // With its switch on, the host's 0.35 replaces the fixed 0.6. Feature abstraction is reported
    // as 1 here through the maximum size and in the first half through the target length.
    zMax.bMinElementSizeRatio = 1;
    zMax.dMinElementSizeRatio = 0.35;
    auto pzMax = fillUp(zMax);
    ASSERT_NE(pzMax, nullptr);
    EXPECT_EQ(pzMax->queryUseMaxElementSize(), 1);
    EXPECT_EQ(pzMax->queryFeatureAbstraction(), 1);
    EXPECT_EQ(pzMax->queryMaxElementSize(), 9.0);
    EXPECT_EQ(pzMax->queryTargetMELQuadMeshing(), 0);
    EXPECT_EQ(pzMax->queryMinElementSizeRatio(), 0.35);
}

// Each switched-on threshold lands in its own answer, enabled, with the
// host's value unclamped; switched-off ones stay unset.
TEST(QualityCorrectionOptions, ThresholdsGoToTheirAnswers)
{
    struct Row {
        const char* name;
        uint8_t Options::*enable;
        double Options::*value;
        bool (IMeshOptionsSupport::*query)(double*);
    };
    // Pairs each switch and double with the query that should report it. The Jacobian ratio has no
    // row because it feeds several queries, which the tests above cover.
    const Row rows[] = {
        {"aspect", &Options::bAspectRatioCheck, &Options::dAspectRatio, &IMeshOptionsSupport::queryAspectRatioThreshold},
        {"skew", &Options::bQuadSkewCheck, &Options::dQuadSkew, &IMeshOptionsSupport::queryQuadSkewThreshold},
        {"warp", &Options::bWarpCheck, &Options::dWarp, &IMeshOptionsSupport::queryWarpThreshold},
        {"min quad", &Options::bMinQuadAngleCheck, &Options::dMinQuadAngle,
         &IMeshOptionsSupport::queryMinQuadAngleThreshold},
        {"max quad", &Options::bMaxQuadAngleCheck, &Options::dMaxQuadAngle,
         &IMeshOptionsSupport::queryMaxQuadAngleThreshold},
        {"min tri", &Options::bMinTriAngleCheck, &Options::dMinTriAngle,
         &IMeshOptionsSupport::queryMinTriAngleThreshold},
        {"max tri", &Options::bMaxTriAngleCheck, &Options::dMaxTriAngle,
         &IMeshOptionsSupport::queryMaxTriAngleThreshold},
        {"taper", &Options::bQuadTaperCheck, &Options::dQuadTaper, &IMeshOptionsSupport::queryQuadTaperThreshold},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Options zOptions{};
        zOptions.bCorrection = 1;
        zOptions.*row.enable = 1;
        // 77 lies beyond several clamp limits, such as 30 for the minimum quad angle and 150 for
        // the maximum, so getting it back shows that building the support does not clamp.
        zOptions.*row.value = 77.0;
        auto pzOptions = fillUp(zOptions);
        ASSERT_NE(pzOptions, nullptr);
        // Asks all eight queries for each enabled row, so a threshold stored in a neighbour's slot
        // fails twice: its own query answers false and the other answers true.
        for (const Row& other : rows) {
            double dValue = 0.0;
            const bool bAnswer = (pzOptions.get()->*other.query)(&dValue);
            // Rows are told apart by address. Both loops must iterate by reference over the same
            // array; a copied row would never compare equal.
            EXPECT_EQ(bAnswer, &other == &row) << other.name;
            if (&other == &row) {
                EXPECT_EQ(dValue, 77.0);
            }
        }
    }
}

// Builds the flat arrays for the driver, with 12 coordinates per element whatever its node count.
// Only as many elements as nodeCounts has entries are examined, so extra coordinates are ignored.
bool coincident(const std::vector<int>& nodeCounts, const std::vector<double>& coordinates)
{
    const int iCount = static_cast<int>(nodeCounts.size());
    // All node ids are zero, so every node of an element shares one id. A plain unit square still
    // answers false, which shows that the test goes by distance and not by id.
    std::vector<int> zIds(iCount, 0), zNodeIds(4 * iCount, 0);
    return MeshDriverQORTestAccess::doesElemHaveCoincidentNodes(iCount, zIds.data(), nodeCounts.data(),
                                                                zNodeIds.data(), coordinates.data());
}

TEST(CoincidentNodes, ShortEdgesAreFound)
{
    // Two unit quadrilaterals; in the second, nodes 2 and 3 lie 1e-6 apart.
    const std::vector<double> zQuads = {
        0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,          //
        2, 0, 0, 3, 0, 0, 3, 1e-6, 0, 2, 1, 0,       //
    };
    // The second element's edge from (3, 0) to (3, 1e-6) is shorter than 1e-5. With a count of
    // one, the next check stops after the first square and finds nothing.
    EXPECT_TRUE(coincident({4, 4}, zQuads));
    EXPECT_FALSE(coincident({4}, zQuads));

    // A triangle whose first and third points coincide; the fourth point
    // slot is not read.
    EXPECT_TRUE(coincident({3}, {0, 0, 0, 1, 0, 0, 0, 0, 0, 9, 9, 9}));
    // Its closing edge 3-1 is tested as well as 1-2 and 2-3.
    EXPECT_TRUE(coincident({3}, {0, 0, 0, 1, 0, 0, 0, 5e-6, 0, 0, 0, 0}));
    // The quadrilateral's closing edge 4-1.
    EXPECT_TRUE(coincident({4}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 9e-6, 0}));

    // Edges of exactly 1e-5 are not shorter than the tolerance.
    EXPECT_FALSE(coincident({3}, {0, 0, 0, 1e-5, 0, 0, 1e-5, 1e-5, 0, 0, 0, 0}));
    // A triangle's fourth slot is not a point of it.
    EXPECT_FALSE(coincident({3}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST(CoincidentNodes, EmptyAndOddInput)
{
    // A zero or negative count has to return before any array is read, since every pointer here is
    // null.
    EXPECT_FALSE(MeshDriverQORTestAccess::doesElemHaveCoincidentNodes(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(MeshDriverQORTestAccess::doesElemHaveCoincidentNodes(-3, nullptr, nullptr, nullptr, nullptr));
    // Elements of another node count have no edges to test.
    EXPECT_FALSE(coincident({2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
