/*
 * Answers meshing options by asking the host's options support and, for many of them, keeping the
 * answer in file-level variables. Some getters ask on every call; others remember a value through
 * a known flag or through a sentinel such as -2 or a non-positive number. Several getters build on
 * others: quad-only depends on multiblock and attempt-mapping, and the skew limit on the quad skew
 * threshold. A kept value therefore reflects the meshing mode and run state at the time it was
 * computed. Overrides replace kept values, and two separate resets return the state to its start:
 * resetAll and resetQualityThresholds.
 */
#include "qorOptionCache.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "IMeshFace.h"
#include "qorEnvSwitches.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor_error.h"

using TYX::CaeQor::IMeshOptionsSupport;
using TYX::CaeQor::IPatchSupport;

namespace {

// The direction array has meaning only while this flag is set; resetAll clears the flag and leaves
// the numbers.
bool g_bGlobalMeshDirectionSet = false;
double g_adGlobalMeshDirection[3] = {0.0, 0.0, 0.0};

IMeshOptionsSupport* optionsSupport() { return qorServices::getMeshOptionsSupport(); }

int meshingMode()
{
    // Without a factory the answer is 3, the same mode a new factory starts in.
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    return pzFactory != nullptr ? pzFactory->getMeshingMode() : 3;
}

// One cached general option: known flag and stored value.
template <typename T>
struct Cached {
    // While this is false, value holds the fallback that a getter can return when there is no host
    // to ask.
    bool bKnown;
    T value;
};

constexpr double kInitialBodyAbstractionTolerance = 0.001;
constexpr double kInitialSmallFeatureFactor = 0.1;

Cached<double> g_zBodyAbstractionTolerance = {false, kInitialBodyAbstractionTolerance};
Cached<double> g_zSmallFeatureFactor = {false, kInitialSmallFeatureFactor};
Cached<int> g_zQuadOnly = {false, 0};
Cached<int> g_zSuperEdgeSweep = {false, 0};
Cached<int> g_zFreeMapKernel = {false, 0};
Cached<int> g_zMapMeshMultiblock = {false, 0};
Cached<int> g_zMultiblock = {false, 0};
Cached<uint8_t> g_zSkipPostChecks = {false, 0};
Cached<uint8_t> g_zAttemptMapping = {false, 0};
Cached<uint8_t> g_zInitialAttemptMapping = {false, 0};

// -2 means not determined yet; -1 is a real value, used for host answers outside the accepted
// range.
int g_iSizeControlOption = -2;
int g_iOriginalSizeControlOption = -2;
// For this and the circle alpha, any value that is not positive means unknown.
double g_dBetaShockThreshold = -1.0;
double g_dCircleDeviationAlpha = -1.0;
// Zero doubles as the unknown mark, so a zero answer is asked for again on the next call.
uint8_t g_byMidnodeCurving = 0;
double g_dSkewAngleLimit = 0.0;

// Quality options: known flag, the host's last true answer and the value.
enum QualityOption {
    kQualityCorrection,
    kQualityCorrectionCount,
    kQualityChecks,
    kAspectRatio,
    kQuadSkew,
    kQuadTaper,
    kWarp,
    kMaxQuadAngle,
    kMinQuadAngle,
    kMaxTriAngle,
    kMinTriAngle,
    kNumQualityOptions
};

// Only true answers from the host are stored, so byAnswer stays 0 until the host has said yes or
// an override has been made.
struct QualityEntry {
    bool bKnown;
    uint8_t byAnswer;
    double dValue;
};

using QualityTable = std::array<QualityEntry, kNumQualityOptions>;

QualityTable initialQuality()
{
    QualityTable zTable;
    // DBL_MAX is what a threshold getter hands out until the host supplies a value.
    zTable.fill({false, 0, DBL_MAX});
    return zTable;
}

QualityTable g_azQuality = initialQuality();
int g_iQualityCorrectionCount = 0;

void resetQualityEntries()
{
    g_azQuality = initialQuality();
    g_iQualityCorrectionCount = 0;
}

// The working table below starts with the same numbers, so a query made before any set call
// already yields them, though with a false result.
constexpr double kDefaultQualityThresholds[qorOptionCache::kNumDefaultQualityThresholds] = {
    0.1, 1.6, 0.01, 10, 0.4, 5, 30, 0.5, 15, 30, 150, 20, 140};
double g_adQualityThresholds[qorOptionCache::kNumDefaultQualityThresholds] = {
    0.1, 1.6, 0.01, 10, 0.4, 5, 30, 0.5, 15, 30, 150, 20, 140};
bool g_bQualityThresholdsSet = false;

using ThresholdQuery = bool (IMeshOptionsSupport::*)(double*);

// A threshold getter: asks while the flag is clear, keeps a true answer.
bool qualityThreshold(QualityOption option, ThresholdQuery query, double* value)
{
    QualityEntry& zEntry = g_azQuality[option];
    // A false answer leaves the flag clear, so the host is asked again next time; a true one stays
    // until the quality entries are reset.
    if (!zEntry.bKnown) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            // The host writes into a local, so whatever it leaves there along with a false answer
            // never reaches the kept entry.
            double dLocal = 0.0;
            if ((pzSupport->*query)(&dLocal)) {
                zEntry.dValue = dLocal;
                zEntry.byAnswer = 1;
                zEntry.bKnown = true;
            }
        }
    }
    // The output is written even when the result is false; it is then DBL_MAX, so callers must
    // test the result before using it as a limit.
    if (value != nullptr) {
        *value = zEntry.dValue;
    }
    return zEntry.byAnswer != 0;
}

using SwitchQuery = bool (IMeshOptionsSupport::*)();

bool qualitySwitch(QualityOption option, SwitchQuery query)
{
    QualityEntry& zEntry = g_azQuality[option];
    if (!zEntry.bKnown) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            if ((pzSupport->*query)()) {
                zEntry.byAnswer = 1;
                zEntry.bKnown = true;
            }
        }
    }
    return zEntry.byAnswer != 0;
}

}  // namespace

namespace qorOptionCache {

// ---------------------------------------------------------------- asked always

int getElementShape()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryElementShape() : 3;
}

int getElementOrder()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryElementOrder() : 1;
}

int getMesherOption()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryMesherOption() : 0;
}

int getInterpolationOption()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryInterpolationOption() : 0;
}

int getFeatureAbstraction()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryFeatureAbstraction() : 0;
}

double getMaxElementSize()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryMaxElementSize() : 0.0;
}

double getMinElementSizeRatio()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryMinElementSizeRatio() : 0.0;
}

int getLastNodeLabel()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryLastNodeLabel() : 0;
}

int getLastElementLabel()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryLastElementLabel() : 0;
}

int isMaxElementSizeOn()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryUseMaxElementSize() : 0;
}

int isTargetMELQuadMeshingOn()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryTargetMELQuadMeshing() : 0;
}

int getSamplerOption()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->querySamplerOption() : 0;
}

bool getJacobianRatioThreshold(double* threshold)
{
    // Without a host the caller's threshold is left untouched.
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr ? pzSupport->queryJacobianRatioThreshold(threshold) : false;
}

double getTargetMELForQuadMeshing()
{
    IMeshOptionsSupport* pzSupport = optionsSupport();
    if (pzSupport == nullptr) {
        return 0.0;
    }
    // Either feature abstraction or target-MEL quad meshing is enough to make the target length
    // count; with both off it is 0.
    if (pzSupport->queryFeatureAbstraction() != 0 || pzSupport->queryTargetMELQuadMeshing() != 0) {
        return pzSupport->queryTargetMELForQuadMeshing();
    }
    return 0.0;
}

bool hasLargeTargetMEL(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    double size = 0.0;
    face->queryElementSize(&size);
    // The lower bound is single-precision epsilon and rejects a zero or unset size. For a face
    // size of 10 the target length must exceed 4 for a true result.
    return size > 1.1920928955078125e-07 && getTargetMELForQuadMeshing() > 0.4 * size;
}

bool queryEntitySizePair(int entityId, double* first, double* second)
{
    // Both outputs are zeroed before any early return, so a caller that ignores a false result
    // reads zeros.
    if (first != nullptr) {
        *first = 0.0;
    }
    if (second != nullptr) {
        *second = 0.0;
    }
    IMeshOptionsSupport* pzSupport = optionsSupport();
    if (qorRunState::isOrphanPatchRemeshing() || pzSupport == nullptr) {
        return false;
    }
    return pzSupport->queryEntitySizePair(entityId, first, second);
}

// The record must have room for kEntityRecordSize bytes. It is left untouched during orphan patch
// remeshing and zeroed in the other cases, before the host is asked.
bool queryEntityRecord(int entityId, void* record)
{
    if (qorRunState::isOrphanPatchRemeshing() || record == nullptr) {
        return false;
    }
    std::memset(record, 0, kEntityRecordSize);
    IMeshOptionsSupport* pzSupport = optionsSupport();
    if (pzSupport == nullptr) {
        return false;
    }
    unsigned char acLocal[kEntityRecordSize] = {};
    if (!pzSupport->queryEntityRecord(entityId, acLocal)) {
        return false;
    }
    // Byte 116 of the host's record decides whether it is passed on. When it is zero the function
    // still returns true, but the caller's record stays all zero.
    if (acLocal[116] != 0) {
        std::memcpy(record, acLocal, kEntityRecordSize);
    }
    return true;
}

double queryPatchSupportElementSize()
{
    IPatchSupport* pzPatch = qorServices::getPatchSupport();
    if (pzPatch == nullptr) {
        return 0.0;
    }
    // The support delivers size and factor in one call; this function returns the first, and
    // queryPatchSupportSizeFactor the second.
    double dSize = 0.0;
    double dFactor = 0.0;
    pzPatch->queryPatchElementSize(&dSize, &dFactor);
    return dSize;
}

double queryPatchSupportSizeFactor()
{
    IPatchSupport* pzPatch = qorServices::getPatchSupport();
    if (pzPatch == nullptr) {
        return 0.0;
    }
    double dSize = 0.0;
    double dFactor = 0.0;
    pzPatch->queryPatchElementSize(&dSize, &dFactor);
    return dFactor;
}

// -------------------------------------------------------------- cached by flag

double getBodyAbstractionTolerance()
{
    if (!g_zBodyAbstractionTolerance.bKnown) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            g_zBodyAbstractionTolerance = {true, pzSupport->queryBodyAbstractionTolerance()};
        }
    }
    return g_zBodyAbstractionTolerance.value;
}

// Marks the value as known, so the host is not asked again until resetAll.
void overrideBodyAbstractionTolerance(double value) { g_zBodyAbstractionTolerance = {true, value}; }

double getSmallFeatureFactor()
{
    if (!g_zSmallFeatureFactor.bKnown) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            double dValue = pzSupport->querySmallFeatureFactor();
            // A negative answer is replaced by 0.0909, whereas having no host gives 0.1 without
            // keeping it. Zero is accepted as it is.
            if (dValue < 0.0) {
                dValue = 0.0909;
            }
            g_zSmallFeatureFactor = {true, dValue};
        }
    }
    return g_zSmallFeatureFactor.value;
}

// Combines the host's option, the environment switch and the conflicts with multiblock and
// attempt-mapping. The outcome is kept, so the conflicts are settled once, and later changes to
// those options have no effect until a reset.
int getEffectiveQuadOnlyOption()
{
    if (g_zQuadOnly.bKnown) {
        return g_zQuadOnly.value;
    }
    IMeshOptionsSupport* pzSupport = optionsSupport();
    int iQuadOnly = pzSupport != nullptr ? pzSupport->queryQuadOnlyOption() : 0;
    // The environment switch is consulted only when the host gives 0 or is absent, so it cannot
    // overrule a nonzero host option.
    if (iQuadOnly == 0) {
        iQuadOnly = qorEnvAllQuad();
    }
    const int iMultiblock = getMultiblockOption();
    const bool bAttemptMapping = getAttemptMappingOption();
    // Value 2 gives way to multiblock 1 or to attempt-mapping, and the run state records that.
    // Multiblock 2 alone does not trigger it.
    if (iQuadOnly == 2 && (iMultiblock == 1 || bAttemptMapping)) {
        iQuadOnly = 0;
        if (qorRunState::wasQuadOnlyDowngraded() == 0) {
            qorRunState::setQuadOnlyDowngraded(1);
        }
    }
    // Value 1 gives way only to multiblock 1, and not in mode 6; in mode 3, for example, the
    // result is 0. Unlike the case above, this is not recorded in the run state.
    if (iMultiblock == 1 && iQuadOnly == 1 && meshingMode() != 6) {
        iQuadOnly = 0;
    }
    g_zQuadOnly = {true, iQuadOnly};
    return iQuadOnly;
}

// An overridden value is returned as given and bypasses the conflict rules of
// getEffectiveQuadOnlyOption.
void overrideQuadOnlyOption(int value) { g_zQuadOnly = {true, value}; }
void resetQuadOnlyOption() { g_zQuadOnly = {false, 0}; }

int getSuperEdgeSweepOption()
{
    if (!g_zSuperEdgeSweep.bKnown) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            g_zSuperEdgeSweep = {true, pzSupport->querySuperEdgeSweepOption()};
        }
    }
    return g_zSuperEdgeSweep.value;
}

void overrideSuperEdgeSweepOption(int value) { g_zSuperEdgeSweep = {true, value}; }
void resetSuperEdgeSweepOption() { g_zSuperEdgeSweep = {false, 0}; }

int getFreeMapKernelOption()
{
    if (!g_zFreeMapKernel.bKnown) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            g_zFreeMapKernel = {true, pzSupport->queryFreeMapKernelOption()};
        }
    }
    return g_zFreeMapKernel.value;
}

int getMultiblockOption()
{
    // A negative run state outranks the kept value without changing it, so the kept option counts
    // again once the state is no longer negative.
    if (qorRunState::queryMultiblockState() < 0) {
        return 0;
    }
    if (g_zMultiblock.bKnown) {
        return g_zMultiblock.value;
    }
    IMeshOptionsSupport* pzSupport = optionsSupport();
    if (pzSupport == nullptr) {
        return g_zMultiblock.value;
    }
    int iValue = pzSupport->queryMultiblockOption();
    // The unsigned cast catches negative answers as well: -1 becomes a huge number and, like 3,
    // ends up as 0.
    if (static_cast<unsigned>(iValue) > 2u) {
        iValue = 0;
    }
    // In mode 4 the option 1 becomes 2, which also keeps getEffectiveQuadOnlyOption from seeing a
    // multiblock conflict. The mode is read only when the value is first kept.
    if (iValue == 1 && meshingMode() == 4) {
        iValue = 2;
    }
    g_zMultiblock = {true, iValue};
    return iValue;
}

int getMapMeshMultiblockOption()
{
    if (g_zMapMeshMultiblock.bKnown) {
        return g_zMapMeshMultiblock.value;
    }
    IMeshOptionsSupport* pzSupport = optionsSupport();
    if (pzSupport == nullptr) {
        return g_zMapMeshMultiblock.value;
    }
    int iValue = pzSupport->queryMapMeshMultiblockOption();
    // Zero means no separate choice for map meshing, so the general multiblock option applies.
    if (iValue == 0) {
        iValue = getMultiblockOption();
    }
    g_zMapMeshMultiblock = {true, iValue};
    return iValue;
}

int getSkipPostChecksOption()
{
    if (!g_zSkipPostChecks.bKnown) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            g_zSkipPostChecks = {true, static_cast<uint8_t>(pzSupport->querySkipPostChecksOption() ? 1 : 0)};
        }
    }
    return g_zSkipPostChecks.value;
}

bool getGlobalMeshDirection(double* direction)
{
    // When no direction is set the caller's array keeps its contents. A null pointer is accepted
    // and turns the call into a plain test.
    if (!g_bGlobalMeshDirectionSet)
        return false;
    if (direction) {
        for (int i = 0; i < 3; ++i)
            direction[i] = g_adGlobalMeshDirection[i];
    }
    return true;
}

void setGlobalMeshDirection(const double direction[3])
{
    // The components are stored as given, without normalising, so callers get back the length that
    // was passed in.
    for (int i = 0; i < 3; ++i)
        g_adGlobalMeshDirection[i] = direction[i];
    g_bGlobalMeshDirectionSet = true;
}

bool getAttemptMappingOption()
{
    if (!g_zAttemptMapping.bKnown) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            g_zAttemptMapping = {true, static_cast<uint8_t>(pzSupport->queryAttemptMapping() ? 1 : 0)};
        }
    }
    return g_zAttemptMapping.value != 0;
}

void overrideAttemptMappingOption(bool value) { g_zAttemptMapping = {true, static_cast<uint8_t>(value ? 1 : 0)}; }

// Freezes the attempt-mapping answer at the first successful call. If that gave true and
// overrideAttemptMappingOption(false) follows, getAttemptMappingOption turns false while this one
// stays true. An override made before the first call is what gets frozen.
bool getInitialAttemptMappingOption()
{
    if (g_zInitialAttemptMapping.bKnown) {
        return g_zInitialAttemptMapping.value != 0;
    }
    const bool bValue = getAttemptMappingOption();
    // Like every cached getter, nothing is kept until the host could be asked.
    if (g_zAttemptMapping.bKnown) {
        g_zInitialAttemptMapping = {true, static_cast<uint8_t>(bValue ? 1 : 0)};
    }
    return bValue;
}

void overrideInitialAttemptMappingOption(bool value)
{
    g_zInitialAttemptMapping = {true, static_cast<uint8_t>(value ? 1 : 0)};
}

// The next call of the getter freezes the attempt-mapping value current at that time.
void resetInitialAttemptMappingOption() { g_zInitialAttemptMapping = {false, 0}; }

// ----------------------------------------------------------- cached by sentinel

int getSizeControlOption()
{
    if (g_iSizeControlOption != -2) {
        return g_iSizeControlOption;
    }
    IMeshOptionsSupport* pzSupport = optionsSupport();
    if (pzSupport == nullptr) {
        return g_iSizeControlOption;
    }
    const int iAnswer = pzSupport->querySizeControlOption();
    // Answers from -2 to 5 pass and others become -1, so 7 is kept as -1. An answer of -2 equals
    // the unset mark, so the host is asked again on the next call.
    g_iSizeControlOption = (iAnswer >= -2 && iAnswer <= 5) ? iAnswer : -1;
    // The original is stored only here, after the range check. overrideSizeControlOption leaves it
    // alone, and an override made before the first query leaves it at -2.
    g_iOriginalSizeControlOption = g_iSizeControlOption;
    return g_iSizeControlOption;
}

int getOriginalSizeControlOption() { return g_iOriginalSizeControlOption; }
void overrideSizeControlOption(int value) { g_iSizeControlOption = value; }

double getBetaShockCorrectionThreshold()
{
    if (g_dBetaShockThreshold > 0.0) {
        return g_dBetaShockThreshold;
    }
    double dGrowth = qorRunState::getPatchGrowthRate();
    // The patch support is asked only when the run state has no positive growth rate; dGrowth
    // keeps its value if the support does not write one.
    if (dGrowth <= 0.0) {
        if (IPatchSupport* pzPatch = qorServices::getPatchSupport()) {
            double dLocal = dGrowth;
            pzPatch->queryPatchGrowthRate(&dLocal);
            dGrowth = dLocal;
        }
    }
    // A growth rate of 0.2 gives a threshold of 1.2. That result stands in mode 9 or without a
    // host; otherwise the host's own threshold replaces it.
    g_dBetaShockThreshold = dGrowth + 1.0;
    if (meshingMode() == 9) {
        return g_dBetaShockThreshold;
    }
    if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
        g_dBetaShockThreshold = pzSupport->queryBetaShockCorrectionThreshold();
    }
    // The threshold must end up positive, because a non-positive one would count as unknown at the
    // top of the function.
    if (g_dBetaShockThreshold <= 0.0) {
        g_dBetaShockThreshold = 1.3;
    }
    return g_dBetaShockThreshold;
}

void resetBetaShockCorrectionThreshold() { g_dBetaShockThreshold = -1.0; }
// Passing zero or a negative value has the effect of a reset, since only positive values count as
// known.
void setBetaShockCorrectionThreshold(double value) { g_dBetaShockThreshold = value; }

double getCircleDeviationAlpha()
{
    if (g_dCircleDeviationAlpha > 0.0) {
        return g_dCircleDeviationAlpha;
    }
    if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
        const int iPoints = pzSupport->queryNumPointsOnCircle();
        // A count of 22 is handled like no count and gives the fixed 0.28, close to 2 pi / 22,
        // which is about 0.286.
        if (iPoints > 0 && iPoints != 22) {
            // The chord construction 2 sqrt((2 - d) d) with d = 1 - sqrt(1 - a^2)
            // is 2a; it is answered directly, since for 1 to 3 points a > 1
            // and the construction gives NaN.  The deviation is reported
            // with its root clamped at 0.
            const double dA = std::numbers::pi / iPoints;
            const double dDeviation = 1.0 - std::sqrt(std::max(0.0, 1.0 - dA * dA));
            // The angle between neighbouring points: 8 points give about 0.785, with a logged
            // deviation of about 0.080.
            const double dAlpha = 2.0 * std::numbers::pi / iPoints;
            char acLine[256];
            std::snprintf(acLine, sizeof acLine,
                          "User specified numPointsOnCircle = %d - computed dAlpha = %g Perc. Deviation "
                          "Tolerance = %g \n",
                          iPoints, dAlpha, dDeviation);
            qorLogWrite(1, acLine);
            g_dCircleDeviationAlpha = dAlpha;
            return dAlpha;
        }
    }
    g_dCircleDeviationAlpha = 0.28;
    return g_dCircleDeviationAlpha;
}

int getMidnodeCurvingOption()
{
    if (g_byMidnodeCurving == 0) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            g_byMidnodeCurving = static_cast<uint8_t>(pzSupport->queryMidnodeCurvingOption());
        }
    }
    return g_byMidnodeCurving;
}

double getSkewAngleLimit(double& angle)
{
    constexpr double kEpsilon = 1.1920928955078125e-7;
    // Once a positive limit is stored it overwrites the caller's angle on each call, whatever the
    // angle or mode then is.
    if (g_dSkewAngleLimit > 0.0) {
        angle = g_dSkewAngleLimit;
        return g_dSkewAngleLimit;
    }
    if (meshingMode() != 3) {
        return g_dSkewAngleLimit;
    }
    double dSkew = 0.0;
    if (!getQuadSkewThreshold(&dSkew)) {
        return g_dSkewAngleLimit;
    }
    if (dSkew < 15.0) {
        return 15.0;
    }
    // Folds the skew around 45 degrees, so 60 is treated as 30.
    if (dSkew > 45.0) {
        dSkew = 90.0 - dSkew;
    }
    // The angle is only ever raised: if the folded skew does not exceed it, the angle stays
    // unchanged and nothing is stored, so the next call evaluates again.
    if (angle <= kEpsilon || dSkew <= angle || dSkew <= kEpsilon) {
        return kEpsilon;
    }
    // The new angle is twice the gap to the skew, but at least the old angle and at most 1.5 times
    // it. Skew 30 and angle 16 give 28, a ratio of 1.75, so the angle is capped at 24. The ratio
    // is taken before the cap.
    const double dDouble = 2.0 * (dSkew - angle);
    double dNew = dDouble > angle ? dDouble : angle;
    const double dRatio = dNew / angle;
    if (dRatio > 1.5) {
        dNew = 1.5 * angle;
    }
    if (dNew != angle) {
        angle = dNew;
    }
    g_dSkewAngleLimit = dNew;
    return dRatio;
}

// ------------------------------------------------------------- quality options

bool isQualityCorrectionOn()
{
    return qualitySwitch(kQualityCorrection, &IMeshOptionsSupport::queryQualityCorrection);
}

bool getQualityCorrectionCount(int* count)
{
    // The count is an integer and lives in its own variable, so only the flags of this table entry
    // are used. Until the host has answered true, the caller receives 0.
    QualityEntry& zEntry = g_azQuality[kQualityCorrectionCount];
    if (!zEntry.bKnown) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            int iLocal = 0;
            if (pzSupport->queryQualityCorrectionCount(&iLocal)) {
                g_iQualityCorrectionCount = iLocal;
                zEntry.byAnswer = 1;
                zEntry.bKnown = true;
            }
        }
    }
    if (count != nullptr) {
        *count = g_iQualityCorrectionCount;
    }
    return zEntry.byAnswer != 0;
}

bool isQualityChecksOn()
{
    return qualitySwitch(kQualityChecks, &IMeshOptionsSupport::queryQualityChecks);
}

bool getAspectRatioThreshold(double* value)
{
    return qualityThreshold(kAspectRatio, &IMeshOptionsSupport::queryAspectRatioThreshold, value);
}

bool getQuadSkewThreshold(double* value)
{
    return qualityThreshold(kQuadSkew, &IMeshOptionsSupport::queryQuadSkewThreshold, value);
}

bool getQuadTaperThreshold(double* value)
{
    return qualityThreshold(kQuadTaper, &IMeshOptionsSupport::queryQuadTaperThreshold, value);
}

bool getWarpThreshold(double* value)
{
    return qualityThreshold(kWarp, &IMeshOptionsSupport::queryWarpThreshold, value);
}

bool getMaxQuadAngleThreshold(double* value)
{
    return qualityThreshold(kMaxQuadAngle, &IMeshOptionsSupport::queryMaxQuadAngleThreshold, value);
}

bool getMinQuadAngleThreshold(double* value)
{
    return qualityThreshold(kMinQuadAngle, &IMeshOptionsSupport::queryMinQuadAngleThreshold, value);
}

bool getMaxTriAngleThreshold(double* value)
{
    return qualityThreshold(kMaxTriAngle, &IMeshOptionsSupport::queryMaxTriAngleThreshold, value);
}

bool getMinTriAngleThreshold(double* value)
{
    return qualityThreshold(kMinTriAngle, &IMeshOptionsSupport::queryMinTriAngleThreshold, value);
}

void overrideQualityCorrection(bool answer)
{
    // Setting the known flag makes even a false answer final until the quality entries are reset,
    // whereas a false answer from the host would be asked for again.
    g_azQuality[kQualityCorrection].byAnswer = answer ? 1 : 0;
    g_azQuality[kQualityCorrection].bKnown = true;
}

// ------------------------------------------------------------ tables and state

void setDefaultQualityThresholds()
{
    std::memcpy(g_adQualityThresholds, kDefaultQualityThresholds, sizeof g_adQualityThresholds);
    g_bQualityThresholdsSet = true;
}

bool queryDefaultQualityThresholds(double thresholds[kNumDefaultQualityThresholds])
{
    // Copies the working table, including single changes made through setQualityThreshold. The
    // result only tells whether setDefaultQualityThresholds has run since the last reset; the
    // array is filled either way.
    std::memcpy(thresholds, g_adQualityThresholds, sizeof g_adQualityThresholds);
    return g_bQualityThresholdsSet;
}

void setQualityThreshold(int index, double value)
{
    // An index out of range is ignored, and a change here does not set the flag that
    // queryDefaultQualityThresholds returns.
    if (index >= 0 && index < kNumDefaultQualityThresholds)
        g_adQualityThresholds[index] = value;
}

void resetQualityThresholds()
{
    std::memcpy(g_adQualityThresholds, kDefaultQualityThresholds, sizeof g_adQualityThresholds);
    g_bQualityThresholdsSet = false;
    // The skew limit is derived from the quad skew threshold, so it has to be dropped together
    // with the quality entries cleared below.
    g_dSkewAngleLimit = 0.0;
    qorRunState::resetMidnodeGenerationState();
    resetQualityEntries();
}

// The quality entries, the threshold table and the skew limit are not among the values put back
// here; resetQualityThresholds handles those.
void resetAll()
{
    g_bGlobalMeshDirectionSet = false;
    g_zBodyAbstractionTolerance = {false, kInitialBodyAbstractionTolerance};
    g_zSmallFeatureFactor = {false, kInitialSmallFeatureFactor};
    g_zQuadOnly = {false, 0};
    g_zSuperEdgeSweep = {false, 0};
    g_zFreeMapKernel = {false, 0};
    g_zMapMeshMultiblock = {false, 0};
    g_zMultiblock = {false, 0};
    g_zSkipPostChecks = {false, 0};
    g_zAttemptMapping = {false, 0};
    g_zInitialAttemptMapping = {false, 0};
    g_iSizeControlOption = -2;
    g_iOriginalSizeControlOption = -2;
    g_dBetaShockThreshold = -1.0;
    g_dCircleDeviationAlpha = -1.0;
    g_byMidnodeCurving = 0;
    qorRunState::resetAll();
}

}  // namespace qorOptionCache
