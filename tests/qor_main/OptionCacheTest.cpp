// Cached mesh options: defaults without an options support, and the caching
// rules over the reference host (asked once, a false answer asked again, a
// local override wins over the host).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>

#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"

namespace {

// Brings the process-wide state back to its start for both fixtures. Deleting the factory matters
// too: it holds the meshing mode, which steers several of the getters, and a fresh one starts in
// mode 3. The services pointer goes last.
void resetCaches()
{
    qorOptionCache::resetAll();
    qorOptionCache::resetQualityThresholds();
    qorVolumeMesherOptions::resetOverrides();
    qorMeshToolFactory::deleteInstance();
    qorServices::clear();
}

// No services record at all.
class OptionCacheNoSupportTest : public ::testing::Test {
protected:
    void SetUp() override { resetCaches(); }
    void TearDown() override { resetCaches(); }
};

// The reference host installed.
class OptionCacheHostTest : public ::testing::Test {
protected:
    // Resets first and installs the host afterwards, because resetCaches clears the services
    // pointer.
    void SetUp() override
    {
        resetCaches();
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override { resetCaches(); }

    qorhost::HostMeshOptionsSupport& options() { return m_zHost.meshOptions; }
    // Host call counts belong to m_zHost and are not touched by cache resets, so within a test
    // they add up unless clearCalls is used.
    int calls(const char* operation) const { return m_zHost.meshOptions.calls(operation); }
    // The option getters read the mode from the factory, so it is set there.
    void setMode(int mode) { qorMeshToolFactory::getInstance()->setMeshingMode(mode); }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

TEST_F(OptionCacheNoSupportTest, GettersAnswerTheirDefaults)
{
    EXPECT_EQ(qorOptionCache::getElementShape(), 3);
    EXPECT_EQ(qorOptionCache::getElementOrder(), 1);
    EXPECT_EQ(qorOptionCache::getMesherOption(), 0);
    EXPECT_EQ(qorOptionCache::getMaxElementSize(), 0.0);
    EXPECT_EQ(qorOptionCache::getTargetMELForQuadMeshing(), 0.0);
    EXPECT_DOUBLE_EQ(qorOptionCache::getBodyAbstractionTolerance(), 0.001);
    EXPECT_DOUBLE_EQ(qorOptionCache::getSmallFeatureFactor(), 0.1);
    // -2 is the marker for "not asked yet"; without an options support nothing replaces it.
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), -2);
    EXPECT_EQ(qorOptionCache::getOriginalSizeControlOption(), -2);
    EXPECT_DOUBLE_EQ(qorOptionCache::getCircleDeviationAlpha(), 0.28);
    EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), 1.0);
    EXPECT_EQ(qorOptionCache::getMultiblockOption(), 0);
    EXPECT_FALSE(qorOptionCache::getAttemptMappingOption());
    EXPECT_EQ(qorOptionCache::getMidnodeCurvingOption(), 0);
    EXPECT_EQ(qorOptionCache::queryPatchSupportElementSize(), 0.0);
    EXPECT_EQ(qorOptionCache::queryPatchSupportSizeFactor(), 0.0);
    // Starting at 5.0 shows that a false answer still writes both outputs, to 0.
    double dFirst = 5.0, dSecond = 5.0;
    EXPECT_FALSE(qorOptionCache::queryEntitySizePair(1, &dFirst, &dSecond));
    EXPECT_EQ(dFirst, 0.0);
    EXPECT_EQ(dSecond, 0.0);
    double dValue = 0.0;
    EXPECT_FALSE(qorOptionCache::getAspectRatioThreshold(&dValue));
    // A threshold that could not be obtained is reported as the largest double, so a value
    // compared with it does not exceed it.
    EXPECT_EQ(dValue, DBL_MAX);
    EXPECT_FALSE(qorOptionCache::isQualityCorrectionOn());
}

TEST_F(OptionCacheNoSupportTest, BetaShockIsOnePlusTheGrowthRate)
{
    // The rate comes from the run state, so 1 + 0.25 = 1.25 can be formed without a host.
    qorRunState::setPatchGrowthRate(0.25);
    EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), 1.25);
    // Kept until reset.
    qorRunState::setPatchGrowthRate(0.5);
    // The cached 1.25 hides the new rate 0.5 until the reset below; then 1 + 0.5 = 1.5 is
    // computed.
    EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), 1.25);
    qorOptionCache::resetBetaShockCorrectionThreshold();
    EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), 1.5);
}

TEST_F(OptionCacheHostTest, CachedOptionsAreAskedOnce)
{
    options().on_queryBodyAbstractionTolerance = [] { return 0.02; };
    options().on_querySmallFeatureFactor = [] { return 0.3; };
    options().on_querySuperEdgeSweepOption = [] { return 1; };
    options().on_queryFreeMapKernelOption = [] { return 1; };
    options().on_queryMultiblockOption = [] { return 2; };
    options().on_querySkipPostChecksOption = [] { return true; };
    options().on_queryAttemptMapping = [] { return true; };
    options().on_querySizeControlOption = [] { return 3; };
    // 22 points give 0.28 and not 2 pi / 22, which would be about 0.2856.
    options().on_queryNumPointsOnCircle = [] { return 22; };
    options().on_queryMidnodeCurvingOption = [] { return 1; };
    const struct {
        const char* psOperation;
        // Integer and boolean getters are wrapped to return double so that all options share one
        // table; true is then expected as 1.
        std::function<double()> zGetter;
        double dExpected;
    } azCases[] = {
        {"queryBodyAbstractionTolerance", [] { return qorOptionCache::getBodyAbstractionTolerance(); }, 0.02},
        {"querySmallFeatureFactor", [] { return qorOptionCache::getSmallFeatureFactor(); }, 0.3},
        {"querySuperEdgeSweepOption", [] { return double(qorOptionCache::getSuperEdgeSweepOption()); }, 1},
        {"queryFreeMapKernelOption", [] { return double(qorOptionCache::getFreeMapKernelOption()); }, 1},
        {"queryMultiblockOption", [] { return double(qorOptionCache::getMultiblockOption()); }, 2},
        {"querySkipPostChecksOption", [] { return double(qorOptionCache::getSkipPostChecksOption()); }, 1},
        {"queryAttemptMapping", [] { return double(qorOptionCache::getAttemptMappingOption()); }, 1},
        {"querySizeControlOption", [] { return double(qorOptionCache::getSizeControlOption()); }, 3},
        {"queryNumPointsOnCircle", [] { return qorOptionCache::getCircleDeviationAlpha(); }, 0.28},
        {"queryMidnodeCurvingOption", [] { return double(qorOptionCache::getMidnodeCurvingOption()); }, 1},
    };
    for (const auto& zCase : azCases) {
        // Three reads with a single host call prove that the first answer is kept.
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(zCase.zGetter(), zCase.dExpected) << zCase.psOperation;
        }
        EXPECT_EQ(calls(zCase.psOperation), 1) << zCase.psOperation;
    }
    // After a reset the host is asked again.
    qorOptionCache::resetAll();
    qorOptionCache::getBodyAbstractionTolerance();
    // The count includes the one call made in the loop, so 2 means exactly one new question after
    // the reset.
    EXPECT_EQ(calls("queryBodyAbstractionTolerance"), 2);
}

TEST_F(OptionCacheHostTest, UncachedOptionsAreAskedEveryTime)
{
    // These two getters keep nothing, so a change of the host's answer is seen at the next read.
    for (int i = 0; i < 3; ++i) {
        qorOptionCache::getElementShape();
        qorOptionCache::getMesherOption();
    }
    EXPECT_EQ(calls("queryElementShape"), 3);
    EXPECT_EQ(calls("queryMesherOption"), 3);
}

TEST_F(OptionCacheHostTest, FalseQualityAnswerIsAskedAgain)
{
    double dValue = 0.0;
    // No handler is installed yet, and the reference host then answers false. The false result is
    // not cached, which the count of 2 confirms.
    EXPECT_FALSE(qorOptionCache::getAspectRatioThreshold(&dValue));
    EXPECT_EQ(dValue, DBL_MAX);
    EXPECT_FALSE(qorOptionCache::getAspectRatioThreshold(&dValue));
    EXPECT_EQ(calls("queryAspectRatioThreshold"), 2);

    options().on_queryAspectRatioThreshold = [](double* v) {
        *v = 6.5;
        return true;
    };
    EXPECT_TRUE(qorOptionCache::getAspectRatioThreshold(&dValue));
    EXPECT_EQ(dValue, 6.5);
    // A null output pointer is allowed when the caller just wants to know whether a threshold
    // exists. The answer comes from the cache: two false questions and one true one make the 3
    // below.
    EXPECT_TRUE(qorOptionCache::getAspectRatioThreshold(nullptr));
    EXPECT_EQ(calls("queryAspectRatioThreshold"), 3);

    // The switches keep a true answer and ask again after a false one.
    EXPECT_FALSE(qorOptionCache::isQualityChecksOn());
    options().on_queryQualityChecks = [] { return true; };
    EXPECT_TRUE(qorOptionCache::isQualityChecksOn());
    EXPECT_TRUE(qorOptionCache::isQualityChecksOn());
    // One call for the false answer and one for the true answer; the third read is served from the
    // cache.
    EXPECT_EQ(calls("queryQualityChecks"), 2);

    int iCount = -1;
    options().on_queryQualityCorrectionCount = [](int* c) {
        *c = 4;
        return true;
    };
    EXPECT_TRUE(qorOptionCache::getQualityCorrectionCount(&iCount));
    EXPECT_EQ(iCount, 4);

    qorOptionCache::resetQualityThresholds();
    // Removing the handler brings back the false answer. Because the cache was reset just before,
    // the old 6.5 must not reappear and the output is DBL_MAX again.
    options().on_queryAspectRatioThreshold = nullptr;
    EXPECT_FALSE(qorOptionCache::getAspectRatioThreshold(&dValue));
    EXPECT_EQ(dValue, DBL_MAX);
}

TEST_F(OptionCacheHostTest, LocalOverridesWinOverTheHost)
{
    // The host answers differ from the overrides below, so a getter that asked the host would
    // return a visibly wrong value.
    options().on_queryBodyAbstractionTolerance = [] { return 0.02; };
    options().on_queryQuadOnlyOption = [] { return 1; };
    options().on_querySuperEdgeSweepOption = [] { return 1; };
    options().on_queryAttemptMapping = [] { return true; };
    options().on_queryQualityCorrection = [] { return true; };

    // The overrides are set before any getter has run, which is why the host must not have been
    // asked even once further down.
    qorOptionCache::overrideBodyAbstractionTolerance(0.5);
    qorOptionCache::overrideQuadOnlyOption(2);
    qorOptionCache::overrideSuperEdgeSweepOption(0);
    qorOptionCache::overrideAttemptMappingOption(false);
    qorOptionCache::overrideQualityCorrection(false);
    EXPECT_EQ(qorOptionCache::getBodyAbstractionTolerance(), 0.5);
    EXPECT_EQ(qorOptionCache::getEffectiveQuadOnlyOption(), 2);
    EXPECT_EQ(qorOptionCache::getSuperEdgeSweepOption(), 0);
    EXPECT_FALSE(qorOptionCache::getAttemptMappingOption());
    EXPECT_FALSE(qorOptionCache::isQualityCorrectionOn());
    for (const char* psOperation : {"queryBodyAbstractionTolerance", "queryQuadOnlyOption",
                                    "querySuperEdgeSweepOption", "queryAttemptMapping", "queryQualityCorrection"}) {
        EXPECT_EQ(calls(psOperation), 0) << psOperation;
    }

    // A reset clears the override, so the host is asked again.
    qorOptionCache::resetSuperEdgeSweepOption();
    // The result changes from the override 0 to the host's 1.
    EXPECT_EQ(qorOptionCache::getSuperEdgeSweepOption(), 1);
    qorOptionCache::resetQuadOnlyOption();
    // The attempt mapping override of false is still in force and multiblocking has no handler, so
    // the host's quad-only 1 passes without being downgraded.
    EXPECT_EQ(qorOptionCache::getEffectiveQuadOnlyOption(), 1);
    EXPECT_EQ(calls("querySuperEdgeSweepOption"), 1);
    EXPECT_EQ(calls("queryQuadOnlyOption"), 1);
}

TEST_F(OptionCacheHostTest, SkewAngleLimit)
{
    setMode(3);
    options().on_queryQuadSkewThreshold = [](double* v) {
        *v = 60.0;
        return true;
    };
    // The angle is passed by reference and may be changed: with a skew of 60 an angle of 10
    // becomes 15 and the limit is 4. It therefore has to be set again before each call.
    double dAngle = 10.0;
    EXPECT_DOUBLE_EQ(qorOptionCache::getSkewAngleLimit(dAngle), 4.0);
    EXPECT_DOUBLE_EQ(dAngle, 15.0);
    dAngle = 3.0;
    EXPECT_DOUBLE_EQ(qorOptionCache::getSkewAngleLimit(dAngle), 15.0);
    EXPECT_DOUBLE_EQ(dAngle, 15.0);
    // Two limits were computed from one host answer, because the skew threshold is cached with the
    // other quality thresholds.
    EXPECT_EQ(calls("queryQuadSkewThreshold"), 1);

    // Cleared with the quality thresholds.
    qorOptionCache::resetQualityThresholds();
    dAngle = 10.0;
    EXPECT_DOUBLE_EQ(qorOptionCache::getSkewAngleLimit(dAngle), 4.0);
}

TEST_F(OptionCacheHostTest, SkewAngleLimitSpecialCases)
{
    double dSkew = 0.0;
    // Captures dSkew by reference, so each row below changes the host's answer without installing
    // a new handler.
    options().on_queryQuadSkewThreshold = [&dSkew](double* v) {
        *v = dSkew;
        return true;
    };
    const struct {
        int iMode;
        double dSkew;
        double dAngle;
        // Mode 4 gives exactly 0, while the rows without a usable angle give a tiny positive
        // limit. The last column shows that just the final row changes the angle, from 4 to 6.
        double dAnswer;
        double dAngleAfter;
    } azCases[] = {
        {4, 60.0, 10.0, 0.0, 10.0},                    // only surface meshing derives a limit
        {3, 10.0, 5.0, 15.0, 5.0},                     // small skew
        {3, 30.0, 0.0, 1.1920928955078125e-7, 0.0},    // no angle
        {3, 30.0, 40.0, 1.1920928955078125e-7, 40.0},  // skew not above the angle
        {3, 30.0, 25.0, 1.0, 25.0},                    // d = 10 below x: x kept
        {3, 80.0, 4.0, 3.0, 6.0},                      // b = 10, d = 12, capped at 6
    };
    for (const auto& zCase : azCases) {
        // Without this reset the skew threshold of the previous row would still be cached and the
        // new dSkew would be ignored.
        qorOptionCache::resetQualityThresholds();
        setMode(zCase.iMode);
        dSkew = zCase.dSkew;
        // A copy of the table value, since the call may write to its argument.
        double dAngle = zCase.dAngle;
        EXPECT_DOUBLE_EQ(qorOptionCache::getSkewAngleLimit(dAngle), zCase.dAnswer) << zCase.dSkew;
        EXPECT_DOUBLE_EQ(dAngle, zCase.dAngleAfter) << zCase.dSkew;
    }
}

TEST_F(OptionCacheHostTest, CircleDeviationAlpha)
{
    const struct {
        int iPoints;
        double dAlpha;
    } azCases[] = {{22, 0.28}, {20, std::numbers::pi / 10}, {0, 0.28}, {-4, 0.28}, {8, std::numbers::pi / 4}};
    int iPoints = 0;
    options().on_queryNumPointsOnCircle = [&iPoints] { return iPoints; };
    for (const auto& zCase : azCases) {
        // The angle is cached, so the next count is only seen after a reset.
        qorOptionCache::resetAll();
        iPoints = zCase.iPoints;
        EXPECT_NEAR(qorOptionCache::getCircleDeviationAlpha(), zCase.dAlpha, 1e-12) << zCase.iPoints;
    }
}

// The answer is exactly 2 pi / n for every positive count, also for 1 to 3
// points, and it is kept: the host is asked once per run.
TEST_F(OptionCacheHostTest, CircleDeviationAlphaIsExactAndCachedForFewPoints)
{
    int iPoints = 0;
    options().on_queryNumPointsOnCircle = [&iPoints] { return iPoints; };
    for (int n : {1, 2, 3, 4, 5, 7, 12, 1000}) {
        qorOptionCache::resetAll();
        // Resetting the cache does not reset the host's counters, so they are cleared here to
        // allow a count per n.
        options().clearCalls();
        iPoints = n;
        const double dExpected = 2.0 * std::numbers::pi / n;
        // Compared exactly, without a tolerance, so changing the order of the arithmetic in the
        // getter can break this through rounding.
        EXPECT_EQ(qorOptionCache::getCircleDeviationAlpha(), dExpected) << n;
        EXPECT_EQ(qorOptionCache::getCircleDeviationAlpha(), dExpected) << n;
        EXPECT_EQ(calls("queryNumPointsOnCircle"), 1) << n;
    }
}

TEST_F(OptionCacheHostTest, SubstitutedAnswers)
{
    options().on_querySmallFeatureFactor = [] { return -1.0; };
    // A negative factor from the host is replaced by 0.0909, which is not the 0.1 used when there
    // is no options support.
    EXPECT_DOUBLE_EQ(qorOptionCache::getSmallFeatureFactor(), 0.0909);

    options().on_querySizeControlOption = [] { return 7; };
    // The host's 7 is replaced by -1, and the original option records the replaced value and not
    // the 7.
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), -1);
    EXPECT_EQ(qorOptionCache::getOriginalSizeControlOption(), -1);
    qorOptionCache::overrideSizeControlOption(3);
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), 3);
    // The override changes the effective option; the original keeps what was derived from the
    // host.
    EXPECT_EQ(qorOptionCache::getOriginalSizeControlOption(), -1);

    // An answer of -2 means "not asked yet": asked again next time.
    qorOptionCache::resetAll();
    options().on_querySizeControlOption = [] { return -2; };
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), -2);
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), -2);
    // One call from the answer 7 above, which also served the original option, plus two for the
    // uncached -2.
    EXPECT_EQ(calls("querySizeControlOption"), 3);
}

TEST_F(OptionCacheHostTest, MultiblockOption)
{
    int iAnswer = 0;
    options().on_queryMultiblockOption = [&iAnswer] { return iAnswer; };
    const struct {
        int iMode;
        int iAnswer;
        // In mode 4 an answer of 1 is raised to 2, while mode 3 keeps 1 and 2. Answers out of
        // range, such as 5 and -1, become 0.
        int iExpected;
    } azCases[] = {{4, 1, 2}, {3, 1, 1}, {3, 5, 0}, {3, -1, 0}, {3, 2, 2}};
    for (const auto& zCase : azCases) {
        qorOptionCache::resetAll();
        setMode(zCase.iMode);
        iAnswer = zCase.iAnswer;
        EXPECT_EQ(qorOptionCache::getMultiblockOption(), zCase.iExpected) << zCase.iAnswer;
    }

    // While multiblocking is switched off by the run state: 0, nothing kept.
    qorOptionCache::resetAll();
    const int iCallsBefore = calls("queryMultiblockOption");
    // State -1 switches multiblocking off. The getter then returns 0 before asking the host, as
    // the unchanged count shows.
    qorRunState::setMultiblockState(-1);
    iAnswer = 2;
    EXPECT_EQ(qorOptionCache::getMultiblockOption(), 0);
    EXPECT_EQ(calls("queryMultiblockOption"), iCallsBefore);
    qorRunState::setMultiblockState(0);
    // No cache reset lies in between, so reading 2 here proves that the 0 returned while switched
    // off was not stored.
    EXPECT_EQ(qorOptionCache::getMultiblockOption(), 2);

    // A map-mesh multiblock answer of 0 takes the multiblock option.
    options().on_queryMapMeshMultiblockOption = [] { return 0; };
    // The multiblock option is 2 at this point, and the map-mesh getter passes it on because its
    // own answer is 0.
    EXPECT_EQ(qorOptionCache::getMapMeshMultiblockOption(), 2);
}

TEST_F(OptionCacheHostTest, QuadOnlyDowngrade)
{
    int iQuadOnly = 2;
    int iMultiblock = 1;
    bool bAttemptMapping = false;
    // The three handlers read local variables by reference, so the steps below just change the
    // variables and reset the caches.
    options().on_queryQuadOnlyOption = [&iQuadOnly] { return iQuadOnly; };
    options().on_queryMultiblockOption = [&iMultiblock] { return iMultiblock; };
    options().on_queryAttemptMapping = [&bAttemptMapping] { return bAttemptMapping; };

    // Quad-only 2 together with multiblocking 1 is reduced to 0, and the run state notes the
    // downgrade as 1.
    EXPECT_EQ(qorOptionCache::getEffectiveQuadOnlyOption(), 0);
    EXPECT_EQ(qorRunState::wasQuadOnlyDowngraded(), 1);

    // Attempt mapping downgrades too; an earlier downgrade value is kept.
    qorOptionCache::resetAll();
    // Set after resetAll and before the getter runs. The downgrade that follows would store 1 if
    // it did not respect a value that is already there.
    qorRunState::setQuadOnlyDowngraded(5);
    iMultiblock = 0;
    bAttemptMapping = true;
    EXPECT_EQ(qorOptionCache::getEffectiveQuadOnlyOption(), 0);
    EXPECT_EQ(qorRunState::wasQuadOnlyDowngraded(), 5);

    // Quad-only 1 with multiblocking 1 is dropped except in mapped meshing.
    const struct {
        int iMode;
        // Mode 3 drops quad-only 1 to 0, and mode 6 keeps it.
        int iExpected;
    } azCases[] = {{3, 0}, {6, 1}};
    for (const auto& zCase : azCases) {
        qorOptionCache::resetAll();
        setMode(zCase.iMode);
        // The variables still hold the values of the part above, so all three are set again for
        // each mode.
        iQuadOnly = 1;
        iMultiblock = 1;
        bAttemptMapping = false;
        EXPECT_EQ(qorOptionCache::getEffectiveQuadOnlyOption(), zCase.iExpected) << zCase.iMode;
        // Dropping quad-only 1 is not recorded as a downgrade, unlike the drop from 2 above.
        EXPECT_EQ(qorRunState::wasQuadOnlyDowngraded(), 0);
    }
}

TEST_F(OptionCacheHostTest, QuadOnlyFallsBackToTheEnvironmentSwitch)
{
    ::setenv("VUQE_QOR_ALL_QUAD", "1", 1);
    // Multiblocking is fixed at 0 because in this mode a value of 1 would drop the quad-only 1
    // taken from the environment.
    options().on_queryMultiblockOption = [] { return 0; };
    EXPECT_EQ(qorOptionCache::getEffectiveQuadOnlyOption(), 1);
    ::unsetenv("VUQE_QOR_ALL_QUAD");
}

TEST_F(OptionCacheHostTest, BetaShockThreshold)
{
    // Outside patch remeshing the host's answer wins; 0 or below gives 1.3.
    options().on_queryBetaShockCorrectionThreshold = [] { return 0.0; };
    EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), 1.3);
    // The second read gives the substituted 1.3 again without another host call, so the
    // replacement is cached and not the host's 0.
    EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), 1.3);
    EXPECT_EQ(calls("queryBetaShockCorrectionThreshold"), 1);

    // In patch remeshing: 1 + the patch support's growth rate.
    qorOptionCache::resetAll();
    // Mode 9 takes the value from the patch support. The growth rate 0.2 gives 1 + 0.2 = 1.2, and
    // the count below stays at 1 because the host's own threshold option is bypassed.
    setMode(9);
    m_zHost.patch.on_queryPatchGrowthRate = [](double* rate) {
        *rate = 0.2;
        return 0;
    };
    EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), 1.2);
    EXPECT_EQ(calls("queryBetaShockCorrectionThreshold"), 1);

    // A known growth rate is not asked of the patch support.
    qorOptionCache::resetAll();
    setMode(9);
    // A rate already in the run state takes precedence: 1 + 0.4 = 1.4, although the patch handler
    // would still supply 0.2.
    qorRunState::setPatchGrowthRate(0.4);
    // The patch support was already asked in the step before, so the count is compared with this
    // value and not with 0.
    const int iAsked = m_zHost.patch.calls("queryPatchGrowthRate");
    EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), 1.4);
    EXPECT_EQ(m_zHost.patch.calls("queryPatchGrowthRate"), iAsked);

    // An explicit value replaces the cached 1.4 straight away, without a reset.
    qorOptionCache::setBetaShockCorrectionThreshold(2.5);
    EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), 2.5);
}

TEST_F(OptionCacheHostTest, InitialAttemptMappingKeepsTheFirstAnswer)
{
    options().on_queryAttemptMapping = [] { return true; };
    // The first read fills the initial option from the host's answer true.
    EXPECT_TRUE(qorOptionCache::getInitialAttemptMappingOption());
    qorOptionCache::overrideAttemptMappingOption(false);
    EXPECT_FALSE(qorOptionCache::getAttemptMappingOption());
    // The override made after the first read changes the current option, while the initial one
    // stays true.
    EXPECT_TRUE(qorOptionCache::getInitialAttemptMappingOption());
    qorOptionCache::resetInitialAttemptMappingOption();
    // After its reset the initial option is taken from the current option, which is overridden to
    // false. The host would still say true, but it is not asked again, as the single call at the
    // end shows.
    EXPECT_FALSE(qorOptionCache::getInitialAttemptMappingOption());
    qorOptionCache::overrideInitialAttemptMappingOption(true);
    EXPECT_TRUE(qorOptionCache::getInitialAttemptMappingOption());
    EXPECT_EQ(calls("queryAttemptMapping"), 1);
}

TEST_F(OptionCacheHostTest, MidnodeCurvingZeroIsAskedAgain)
{
    int iAnswer = 0;
    options().on_queryMidnodeCurvingOption = [&iAnswer] { return iAnswer; };
    EXPECT_EQ(qorOptionCache::getMidnodeCurvingOption(), 0);
    // A 0 is returned but not kept, so each of these two reads costs a host call.
    EXPECT_EQ(qorOptionCache::getMidnodeCurvingOption(), 0);
    iAnswer = 2;
    EXPECT_EQ(qorOptionCache::getMidnodeCurvingOption(), 2);
    iAnswer = 0;
    // The 2 was cached by the read before, so the host's change back to 0 goes unseen. Two zero
    // answers and one 2 make the three calls.
    EXPECT_EQ(qorOptionCache::getMidnodeCurvingOption(), 2);
    EXPECT_EQ(calls("queryMidnodeCurvingOption"), 3);
}

TEST_F(OptionCacheHostTest, TargetMELAndEntityQueries)
{
    options().on_queryTargetMELForQuadMeshing = [] { return 2.5; };
    // The host already offers 2.5, but the separate switch queryTargetMELQuadMeshing is still off,
    // so the answer is 0. Turning it on takes effect without a reset.
    EXPECT_EQ(qorOptionCache::getTargetMELForQuadMeshing(), 0.0);
    options().on_queryTargetMELQuadMeshing = [] { return 1; };
    EXPECT_EQ(qorOptionCache::getTargetMELForQuadMeshing(), 2.5);

    options().on_queryEntitySizePair = [](int, double* a, double* b) {
        *a = 1.0;
        *b = 2.0;
        return true;
    };
    double dFirst = 0.0, dSecond = 0.0;
    EXPECT_TRUE(qorOptionCache::queryEntitySizePair(7, &dFirst, &dSecond));
    EXPECT_EQ(dSecond, 2.0);
    // While orphan patches are remeshed the size pair is refused and the output is set to 0,
    // although the handler would still answer 1.0 and 2.0.
    qorRunState::setOrphanPatchRemeshing(1);
    EXPECT_FALSE(qorOptionCache::queryEntitySizePair(7, &dFirst, &dSecond));
    EXPECT_EQ(dFirst, 0.0);
    // The run state outlives the fixture, so the switch is put back for the tests that follow.
    qorRunState::setOrphanPatchRemeshing(0);
}

TEST_F(OptionCacheHostTest, EntityRecordIsCopiedOnlyWithItsFlag)
{
    unsigned char byFlag = 1;
    options().on_queryEntityRecord = [&byFlag](int, void* record) {
        auto* pc = static_cast<unsigned char*>(record);
        // The caller's buffer is filled with 0xAB beforehand, so zeros here show that its old
        // bytes are not passed through to the host.
        for (int i = 0; i < qorOptionCache::kEntityRecordSize; ++i) {
            EXPECT_EQ(pc[i], 0) << "the host gets a cleared record";
        }
        pc[0] = 9;
        const int iValue = 42;
        // The record is a plain byte buffer with an int at offset 112 and the flag byte right
        // behind it at 116. Copying with memcpy avoids reading or writing the int through a
        // pointer of the wrong type.
        std::memcpy(pc + 112, &iValue, sizeof iValue);
        pc[116] = byFlag;
        return true;
    };
    unsigned char acRecord[qorOptionCache::kEntityRecordSize];
    std::memset(acRecord, 0xAB, sizeof acRecord);
    EXPECT_TRUE(qorOptionCache::queryEntityRecord(3, acRecord));
    EXPECT_EQ(acRecord[0], 9);
    int iValue = 0;
    std::memcpy(&iValue, acRecord + 112, sizeof iValue);
    EXPECT_EQ(iValue, 42);

    byFlag = 0;
    // Filled again so that three outcomes can be told apart: 0xAB for an untouched buffer, 9 for a
    // copied record and 0 for a cleared one.
    std::memset(acRecord, 0xAB, sizeof acRecord);
    // With flag 0 the call still answers true, but the caller gets a cleared record and the host's
    // 9 is dropped. The return value alone does not say that data was copied.
    EXPECT_TRUE(qorOptionCache::queryEntityRecord(3, acRecord));
    EXPECT_EQ(acRecord[0], 0);
    EXPECT_EQ(acRecord[116], 0);

    EXPECT_FALSE(qorOptionCache::queryEntityRecord(3, nullptr));
    qorRunState::setOrphanPatchRemeshing(1);
    EXPECT_FALSE(qorOptionCache::queryEntityRecord(3, acRecord));
    // Still the two successful calls: a null buffer and running orphan patch remeshing are both
    // refused before the host is asked.
    EXPECT_EQ(calls("queryEntityRecord"), 2);
    qorRunState::setOrphanPatchRemeshing(0);
}

TEST_F(OptionCacheHostTest, PatchSupportSizes)
{
    m_zHost.patch.on_queryPatchElementSize = [](double* size, double* factor) {
        // Both outputs must arrive as 0, so a host that writes nothing leaves a defined value.
        EXPECT_EQ(*size, 0.0);
        EXPECT_EQ(*factor, 0.0);
        *size = 3.0;
        *factor = 0.5;
        return 0;
    };
    // One patch query delivers size and factor together; each getter returns its own half.
    EXPECT_EQ(qorOptionCache::queryPatchSupportElementSize(), 3.0);
    EXPECT_EQ(qorOptionCache::queryPatchSupportSizeFactor(), 0.5);
}

TEST_F(OptionCacheHostTest, QualityThresholdTableAndMidnodeState)
{
    double adTable[qorOptionCache::kNumDefaultQualityThresholds] = {};
    // Until the defaults have been set the table is reported as missing.
    EXPECT_FALSE(qorOptionCache::queryDefaultQualityThresholds(adTable));
    qorOptionCache::setDefaultQualityThresholds();
    EXPECT_TRUE(qorOptionCache::queryDefaultQualityThresholds(adTable));
    // The order is part of the contract, since callers address the thresholds by index.
    const double adExpected[] = {0.1, 1.6, 0.01, 10, 0.4, 5, 30, 0.5, 15, 30, 150, 20, 140};
    for (int i = 0; i < qorOptionCache::kNumDefaultQualityThresholds; ++i) {
        EXPECT_EQ(adTable[i], adExpected[i]) << i;
    }

    // Each stored field differs from what the reset is expected to leave, so the checks below
    // prove that all five are rewritten.
    qorRunState::storeMidnodeGenerationState({0, 3.0, 1, 0.2, 1});
    EXPECT_EQ(qorRunState::queryMidnodeGenerationState().dJacobianLimit, 3.0);
    qorOptionCache::resetQualityThresholds();
    EXPECT_FALSE(qorOptionCache::queryDefaultQualityThresholds(adTable));
    // Resetting the quality thresholds also resets this run state: the Jacobian check goes on with
    // limit 10, while the deviation and the last request are switched off.
    const qorMidnodeGenerationState zState = qorRunState::queryMidnodeGenerationState();
    EXPECT_EQ(zState.iJacobianCheck, 1);
    EXPECT_EQ(zState.dJacobianLimit, 10.0);
    EXPECT_EQ(zState.iDeviationRequested, 0);
    EXPECT_EQ(zState.dDeviationValue, 0.0);
    EXPECT_EQ(zState.iEplrRequested, 0);
}

}  // namespace
