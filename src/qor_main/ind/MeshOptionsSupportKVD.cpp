/*
 * Answers a mesher's questions about its options from three sources: a read-only options record,
 * fixed constants, and local state changed through setters. Many local options carry a bit in a
 * flag array that says whether they were set; a query tests that bit first and falls back to an
 * unset value. Quality thresholds and integer options sit in arrays indexed by their flag's
 * distance from the first flag of the group, so the flag order and the array layouts must change
 * together. Per-entity sizes and records live in two maps by key. reset() drops the local state
 * and both maps but keeps the record.
 */
#include "MeshOptionsSupportKVD.h"

#include <cfloat>
#include <climits>
#include <cstring>

namespace {

// Read when the support was built without a record.
const qorMeshOptionsRecord g_zDefaultRecord{};

// Where the positive-record test of queryEntityRecord looks.
constexpr int kEntityRecordCountOffset = 96;

}  // namespace

// Gives each threshold its unset value and the correction count INT_MAX, the same values the
// queries report for a cleared flag. reset() relies on this constructor to get back to that
// condition.
MeshOptionsSupportKVD::State::State() : iCorrectionCount(INT_MAX)
{
    for (int i = 0; i < kNumThresholds; ++i)
        azThresholds[i] = {unsetThresholdValue(i), 0};
}

// Keeps the address of the caller's record and makes no copy, so the record must outlive this
// object, and later changes to it show up in the answers. A null record selects the shared
// value-initialised one, which lets the record queries dereference the pointer without a test.
MeshOptionsSupportKVD::MeshOptionsSupportKVD(const qorMeshOptionsRecord* record)
    : m_pzRecord(record != nullptr ? record : &g_zDefaultRecord)
{
}

MeshOptionsSupportKVD::~MeshOptionsSupportKVD() = default;

// ---------------------------------------------------------------------------
// Flag and threshold helpers

bool MeshOptionsSupportKVD::isSet(Flag flag) const
{
    // The shift binds tighter than the mask, so the flag's bit is moved to position 0 and then
    // isolated. Flag 37, for example, is bit 5 of word 1.
    return (m_zState.auFlags[flag / 32] >> (flag % 32) & 1u) != 0;
}

void MeshOptionsSupportKVD::mark(Flag flag, bool set)
{
    // The unsigned 1 keeps the shift well defined for bit 31, the top bit of a word.
    const uint32_t uBit = 1u << (flag % 32);
    if (set)
        m_zState.auFlags[flag / 32] |= uBit;
    else
        m_zState.auFlags[flag / 32] &= ~uBit;
}

// The minimum-angle thresholds are unset at 0.0, the others at the largest
// finite double.
double MeshOptionsSupportKVD::unsetThresholdValue(int index)
{
    // The index counts from kAspectRatio, so the two flags are rebased the same way before they
    // are compared with it.
    const int iMinQuad = kMinQuadAngle - kAspectRatio;
    const int iMinTri = kMinTriAngle - kAspectRatio;
    return index == iMinQuad || index == iMinTri ? 0.0 : DBL_MAX;
}

// Sets the flag even when enabled is false. That makes three cases for answerThreshold: never set
// gives the unset value and false, set but disabled gives the stored value and false, set and
// enabled gives the stored value and true.
void MeshOptionsSupportKVD::setThreshold(Flag flag, bool enabled, double value)
{
    // There is no range check: the flag must lie within kNumThresholds places from kAspectRatio,
    // or the access falls outside the array.
    Threshold& zEntry = m_zState.azThresholds[flag - kAspectRatio];
    zEntry.dValue = value;
    zEntry.byEnabled = enabled ? 1 : 0;
    mark(flag, true);
}

// Puts the stored value back as well as the bit, because queryWarpJacobianCheck reads the warp and
// Jacobian entries without looking at their own flags. Clearing the warp threshold therefore makes
// a combined check that is still set report DBL_MAX for warp.
void MeshOptionsSupportKVD::clearThreshold(Flag flag)
{
    const int iIndex = flag - kAspectRatio;
    m_zState.azThresholds[iIndex] = {unsetThresholdValue(iIndex), 0};
    mark(flag, false);
}

// Writes the value whether or not the check is enabled, so the caller has to use the return value
// to decide if the limit applies. A null pointer asks for the enabled state alone.
bool MeshOptionsSupportKVD::answerThreshold(Flag flag, double* value) const
{
    const int iIndex = flag - kAspectRatio;
    // The flag decides, not the stored number: setWarpJacobianCheck may have written a warp or
    // Jacobian value here without setting this flag, and that value must not leak out as a single
    // threshold.
    if (!isSet(flag)) {
        if (value != nullptr)
            *value = unsetThresholdValue(iIndex);
        return false;
    }
    const Threshold& zEntry = m_zState.azThresholds[iIndex];
    if (value != nullptr)
        *value = zEntry.dValue;
    return zEntry.byEnabled != 0;
}

void MeshOptionsSupportKVD::setIntOption(Flag flag, int value)
{
    // Integer options are rebased on kQuadOnly, as thresholds are on kAspectRatio, so only flags
    // of that group may be passed in.
    m_zState.aiIntOptions[flag - kQuadOnly] = value;
    mark(flag, true);
}

void MeshOptionsSupportKVD::clearIntOption(Flag flag)
{
    m_zState.aiIntOptions[flag - kQuadOnly] = 0;
    mark(flag, false);
}

// An unset option and one set to 0 give the same answer, so a caller cannot tell them apart.
int MeshOptionsSupportKVD::answerIntOption(Flag flag) const
{
    return isSet(flag) ? m_zState.aiIntOptions[flag - kQuadOnly] : 0;
}

// ---------------------------------------------------------------------------
// Answers from the record

double MeshOptionsSupportKVD::queryOptionValue2() { return m_pzRecord->dOptionValue2; }
// The answers in this group are read from the record on each call; the setters and reset() have no
// influence on them.
int MeshOptionsSupportKVD::queryElementShape() { return m_pzRecord->iElementShape; }
int MeshOptionsSupportKVD::queryElementOrder() { return m_pzRecord->iElementOrder; }
int MeshOptionsSupportKVD::queryOptionValue6() { return m_pzRecord->iOptionValue6; }
// A byte field widened to int, as are the smoothing, straight-edge and value 10 answers below.
int MeshOptionsSupportKVD::queryCleanerOption() { return m_pzRecord->byCleaner; }
int MeshOptionsSupportKVD::querySmoothingOption() { return m_pzRecord->bySmoother; }
int MeshOptionsSupportKVD::queryStraightEdgeOption() { return m_pzRecord->byStraightEdges; }
int MeshOptionsSupportKVD::queryOptionValue10() { return m_pzRecord->byOptionValue10; }
int MeshOptionsSupportKVD::queryMesherOption() { return m_pzRecord->iMesher; }
int MeshOptionsSupportKVD::queryMultiblockOption() { return m_pzRecord->iMultiblock; }
int MeshOptionsSupportKVD::queryOptionValue14() { return m_pzRecord->iOptionValue14; }
int MeshOptionsSupportKVD::queryFlatteningOption() { return m_pzRecord->iFlatteningOption; }
int MeshOptionsSupportKVD::querySizeControlOption() { return m_pzRecord->iSizeControl; }
int MeshOptionsSupportKVD::queryOptionValue18() { return m_pzRecord->iOptionValue18; }
int MeshOptionsSupportKVD::queryQualityCheckOverride() { return m_pzRecord->iQualityCheckOverride; }

// Copies the four values whatever queryQualityCheckOverride says, so the caller must ask that one
// to learn whether they are meant to apply. Outputs passed as null are skipped one by one.
void MeshOptionsSupportKVD::queryQualityCheckOverrideValues(double* first, double* second, double* third,
                                                            double* fourth)
{
    double* apdOut[4] = {first, second, third, fourth};
    for (int i = 0; i < 4; ++i) {
        if (apdOut[i] != nullptr)
            *apdOut[i] = m_pzRecord->adQualityCheckOverrideValues[i];
    }
}

// ---------------------------------------------------------------------------
// Fixed answers

int MeshOptionsSupportKVD::queryOptionValue12() { return 0; }
// The answers in this group depend on neither the record nor the local state, so no setter can
// change them.
int MeshOptionsSupportKVD::queryOptionValue21() { return 0; }
int MeshOptionsSupportKVD::queryLastNodeLabel() { return 0; }
int MeshOptionsSupportKVD::queryLastElementLabel() { return 0; }
// The one fixed answer that is not zero or false.
bool MeshOptionsSupportKVD::queryEdgeDiscontinuity() { return true; }
int MeshOptionsSupportKVD::queryMapMeshMultiblockOption() { return 0; }
bool MeshOptionsSupportKVD::querySkipPostChecksOption() { return false; }
double MeshOptionsSupportKVD::queryBetaShockCorrectionThreshold() { return 0.0; }
int MeshOptionsSupportKVD::queryNumPointsOnCircle() { return 0; }
int MeshOptionsSupportKVD::queryElementsPerQuarterCircle() { return 0; }
bool MeshOptionsSupportKVD::queryReTetMeshing() { return false; }
int MeshOptionsSupportKVD::queryOptionFlags() { return 0; }
int MeshOptionsSupportKVD::queryHostPatchMode() { return 0; }
bool MeshOptionsSupportKVD::querySliverFaceOption() { return false; }

// ---------------------------------------------------------------------------
// Flagged quality answers

bool MeshOptionsSupportKVD::queryWarpJacobianCheck(double* warp, double* jacobian)
{
    // Tests only the combined flag. Single warp and Jacobian thresholds that were set on their own
    // do not make this check answer, and both outputs then receive DBL_MAX.
    if (!isSet(kWarpJacobian)) {
        if (warp != nullptr)
            *warp = DBL_MAX;
        if (jacobian != nullptr)
            *jacobian = DBL_MAX;
        return false;
    }
    // Reads the storage shared with the single thresholds, so the latest writer wins. After
    // setWarpJacobianCheck(true, 0.2, 0.7) and setWarpThreshold(false, 0.5), this returns true
    // with warp 0.5 and Jacobian 0.7.
    if (warp != nullptr)
        *warp = m_zState.azThresholds[kWarp - kAspectRatio].dValue;
    if (jacobian != nullptr)
        *jacobian = m_zState.azThresholds[kJacobianRatio - kAspectRatio].dValue;
    return m_zState.byWarpJacobianEnabled != 0;
}

// True only when a nonzero value was set; setting 0 and clearing look the same from here.
bool MeshOptionsSupportKVD::queryQualityCorrection()
{
    return isSet(kQualityCorrection) && m_zState.byQualityCorrection != 0;
}

bool MeshOptionsSupportKVD::queryQualityCorrectionCount(int* count)
{
    // The limit is written even when the correction count is disabled: after
    // setQualityCorrectionCount(false, 5) the caller gets 5 and false, and after a clear it gets
    // INT_MAX and false.
    const bool bSet = isSet(kQualityCorrectionCount);
    if (count != nullptr)
        *count = bSet ? m_zState.iCorrectionCount : INT_MAX;
    return bSet && m_zState.byCorrectionCountEnabled != 0;
}

bool MeshOptionsSupportKVD::queryQualityChecks() { return isSet(kQualityChecks) && m_zState.byQualityChecks != 0; }

bool MeshOptionsSupportKVD::queryAspectRatioThreshold(double* value) { return answerThreshold(kAspectRatio, value); }
bool MeshOptionsSupportKVD::queryJacobianRatioThreshold(double* value)
{
    return answerThreshold(kJacobianRatio, value);
}
bool MeshOptionsSupportKVD::queryQuadSkewThreshold(double* value) { return answerThreshold(kQuadSkew, value); }
bool MeshOptionsSupportKVD::queryQuadTaperThreshold(double* value) { return answerThreshold(kQuadTaper, value); }
// Shares its entry with the combined check but has its own flag and enabled byte, so it answers
// false and DBL_MAX when only setWarpJacobianCheck was called.
bool MeshOptionsSupportKVD::queryWarpThreshold(double* value) { return answerThreshold(kWarp, value); }
bool MeshOptionsSupportKVD::queryMaxQuadAngleThreshold(double* value)
{
    return answerThreshold(kMaxQuadAngle, value);
}
bool MeshOptionsSupportKVD::queryMinQuadAngleThreshold(double* value)
{
    return answerThreshold(kMinQuadAngle, value);
}
bool MeshOptionsSupportKVD::queryMaxTriAngleThreshold(double* value) { return answerThreshold(kMaxTriAngle, value); }
bool MeshOptionsSupportKVD::queryMinTriAngleThreshold(double* value) { return answerThreshold(kMinTriAngle, value); }
// The patch variant shares the Jacobian threshold.
bool MeshOptionsSupportKVD::queryPatchJacobianRatioThreshold(double* value)
{
    return answerThreshold(kJacobianRatio, value);
}

// ---------------------------------------------------------------------------
// Flagged general answers

double MeshOptionsSupportKVD::queryBodyAbstractionTolerance()
{
    // Falls back to 0.0 when unset, so a tolerance set to 0.0 cannot be told from one that was
    // never set.
    return isSet(kBodyAbstractionTolerance) ? m_zState.dBodyAbstractionTolerance : 0.0;
}

double MeshOptionsSupportKVD::querySmallFeatureFactor()
{
    return isSet(kSmallFeatureFactor) ? m_zState.dSmallFeatureFactor : 0.0;
}

// This and the integer answers below give the value last set, or 0 when the option is unset.
int MeshOptionsSupportKVD::queryQuadOnlyOption() { return answerIntOption(kQuadOnly); }
int MeshOptionsSupportKVD::querySuperEdgeSweepOption() { return answerIntOption(kSuperEdgeSweep); }
int MeshOptionsSupportKVD::queryFreeMapKernelOption() { return answerIntOption(kFreeMapKernel); }
int MeshOptionsSupportKVD::querySweepSmoothing() { return answerIntOption(kSweepSmoothing); }
int MeshOptionsSupportKVD::querySweepTargetSmoothing() { return answerIntOption(kSweepTargetSmoothing); }
int MeshOptionsSupportKVD::queryAnnularLoopSwitch() { return answerIntOption(kAnnularLoop); }
int MeshOptionsSupportKVD::queryVolumeMeshMethod() { return answerIntOption(kVolumeMeshMethod); }
int MeshOptionsSupportKVD::queryReTetVolumeOption() { return answerIntOption(kReTetVolume); }

bool MeshOptionsSupportKVD::queryAttemptMapping() { return isSet(kAttemptMapping) && m_zState.byAttemptMapping != 0; }

// ---------------------------------------------------------------------------
// Local answers

int MeshOptionsSupportKVD::queryMidnodeCurvingOption() { return m_zState.bMidnodeCurving ? 1 : 0; }
// The answers in this group have no set flag: they return whatever the state holds, which is the
// State default until a setter runs.
double MeshOptionsSupportKVD::queryMinElementSizeRatio() { return m_zState.dMinElementSizeRatio; }
int MeshOptionsSupportKVD::queryInterpolationOption() { return m_zState.iInterpolation; }
bool MeshOptionsSupportKVD::queryMidnodeOption() { return m_zState.bMidnodeOption; }
bool MeshOptionsSupportKVD::queryTwoElementsThroughThickness() { return m_zState.bTwoElementsThroughThickness; }
int MeshOptionsSupportKVD::querySamplerOption() { return m_zState.iSamplerOption; }
int MeshOptionsSupportKVD::queryFacetDataLoadOption() { return m_zState.iFacetDataLoadOption; }
int MeshOptionsSupportKVD::queryTargetMELQuadMeshing() { return m_zState.iTargetMELQuadMeshing; }
int MeshOptionsSupportKVD::queryUseMaxElementSize() { return m_zState.iUseMaxElementSize; }
int MeshOptionsSupportKVD::queryFeatureAbstraction() { return m_zState.iFeatureAbstraction; }
double MeshOptionsSupportKVD::queryTargetMELForQuadMeshing() { return m_zState.dTargetMELForQuadMeshing; }
int MeshOptionsSupportKVD::queryElementSizeMeasure() { return m_zState.iElementSizeMeasure; }
double MeshOptionsSupportKVD::queryMaxElementSize() { return m_zState.dMaxElementSize; }
double MeshOptionsSupportKVD::queryOptionValue63() { return m_zState.dOptionValue63; }

// ---------------------------------------------------------------------------
// Keyed answers

bool MeshOptionsSupportKVD::queryEntitySizePair(int key, double* first, double* second)
{
    // Outputs are zeroed before the lookup, so an unknown key leaves 0.0 in them and not the
    // caller's old numbers. Either pointer may be null, and the return value still tells whether
    // the key exists.
    if (first != nullptr)
        *first = 0.0;
    if (second != nullptr)
        *second = 0.0;
    const auto it = m_zSizePairs.find(key);
    if (it == m_zSizePairs.end())
        return false;
    if (first != nullptr)
        *first = it->second.first;
    if (second != nullptr)
        *second = it->second.second;
    return true;
}

// The stored record is handed out only when its count at byte 96 is
// positive; otherwise the caller gets a cleared record.
bool MeshOptionsSupportKVD::queryEntityRecord(int key, void* record)
{
    // The buffer must have room for kMeshOptionsEntityRecordSize bytes, since that many are
    // written once this test has passed.
    if (record == nullptr)
        return false;
    std::memset(record, 0, kMeshOptionsEntityRecordSize);
    const auto it = m_zEntityRecords.find(key);
    if (it == m_zEntityRecords.end())
        return false;
    // The stored record is plain bytes, so the count is copied out with memcpy, which avoids
    // alignment and aliasing trouble. The record size must be at least 100 for the four bytes at
    // offset 96 to lie inside it.
    int32_t iCount = 0;
    std::memcpy(&iCount, it->second.data() + kEntityRecordCountOffset, sizeof(iCount));
    // The return value reports that the key exists, not that data was copied. A stored count of 3
    // gives the full record and true; a count of 0 gives a zeroed record and still true.
    if (iCount > 0)
        std::memcpy(record, it->second.data(), kMeshOptionsEntityRecordSize);
    return true;
}

// ---------------------------------------------------------------------------
// Setters and clearers

void MeshOptionsSupportKVD::setMinElementSizeRatio(double ratio) { m_zState.dMinElementSizeRatio = ratio; }

// Overwrites just these three entries; aiValues[0], for one, keeps what an earlier
// setQualityLimits call left there.
void MeshOptionsSupportKVD::setDefaultQualityLimits()
{
    m_zState.zQualityLimits.adValues[0] = 135.0;
    m_zState.zQualityLimits.adValues[1] = 45.0;
    m_zState.zQualityLimits.aiValues[1] = 0;
}

// Copies the whole structure, so the caller's object is not needed afterwards. Null leaves the
// current limits in place.
void MeshOptionsSupportKVD::setQualityLimits(const qorQualityLimits* limits)
{
    if (limits != nullptr)
        m_zState.zQualityLimits = *limits;
}

// Sets the combined flag but not those of the single warp and Jacobian thresholds. It does
// overwrite their values, so a single threshold set earlier now reports the number given here,
// with its own enabled state unchanged.
void MeshOptionsSupportKVD::setWarpJacobianCheck(bool enabled, double warp, double jacobian)
{
    m_zState.byWarpJacobianEnabled = enabled ? 1 : 0;
    m_zState.azThresholds[kWarp - kAspectRatio].dValue = warp;
    m_zState.azThresholds[kJacobianRatio - kAspectRatio].dValue = jacobian;
    mark(kWarpJacobian, true);
}

void MeshOptionsSupportKVD::setQualityCorrection(int value)
{
    // Reduces the value to 0 or 1 before it is stored in the byte, so an int such as 256 does not
    // become 0 by truncation.
    m_zState.byQualityCorrection = value != 0 ? 1 : 0;
    mark(kQualityCorrection, true);
}

void MeshOptionsSupportKVD::setQualityCorrectionCount(bool enabled, int count)
{
    // The enabled byte and the count are kept apart, so a disabled correction still remembers its
    // limit.
    m_zState.byCorrectionCountEnabled = enabled ? 1 : 0;
    m_zState.iCorrectionCount = count;
    mark(kQualityCorrectionCount, true);
}

void MeshOptionsSupportKVD::setQualityChecks(int value)
{
    // Normalised as in setQualityCorrection; a value of 0 still sets the flag, and the query then
    // answers false.
    m_zState.byQualityChecks = value != 0 ? 1 : 0;
    mark(kQualityChecks, true);
}

void MeshOptionsSupportKVD::setAspectRatioThreshold(bool enabled, double value)
{
    setThreshold(kAspectRatio, enabled, value);
}
void MeshOptionsSupportKVD::setJacobianRatioThreshold(bool enabled, double value)
{
    // Also changes what queryPatchJacobianRatioThreshold returns, and the Jacobian half of the
    // combined check, because the three use one entry.
    setThreshold(kJacobianRatio, enabled, value);
}
void MeshOptionsSupportKVD::setQuadSkewThreshold(bool enabled, double value)
{
    setThreshold(kQuadSkew, enabled, value);
}
void MeshOptionsSupportKVD::setQuadTaperThreshold(bool enabled, double value)
{
    setThreshold(kQuadTaper, enabled, value);
}
void MeshOptionsSupportKVD::setWarpThreshold(bool enabled, double value) { setThreshold(kWarp, enabled, value); }
void MeshOptionsSupportKVD::setMaxQuadAngleThreshold(bool enabled, double value)
{
    setThreshold(kMaxQuadAngle, enabled, value);
}
void MeshOptionsSupportKVD::setMinQuadAngleThreshold(bool enabled, double value)
{
    setThreshold(kMinQuadAngle, enabled, value);
}
void MeshOptionsSupportKVD::setMaxTriAngleThreshold(bool enabled, double value)
{
    setThreshold(kMaxTriAngle, enabled, value);
}
void MeshOptionsSupportKVD::setMinTriAngleThreshold(bool enabled, double value)
{
    setThreshold(kMinTriAngle, enabled, value);
}

// Clears the combined check; the warp and Jacobian storage it shares goes
// back to the largest double, their own bits stay as they are.
void MeshOptionsSupportKVD::clearWarpJacobianCheck()
{
    m_zState.byWarpJacobianEnabled = 0;
    // A single warp threshold that was set and enabled stays enabled here: after
    // setWarpThreshold(true, 0.5) and this clear, queryWarpThreshold returns true with DBL_MAX, a
    // limit no finite value exceeds.
    m_zState.azThresholds[kWarp - kAspectRatio].dValue = DBL_MAX;
    m_zState.azThresholds[kJacobianRatio - kAspectRatio].dValue = DBL_MAX;
    mark(kWarpJacobian, false);
}

void MeshOptionsSupportKVD::clearQualityCorrection()
{
    m_zState.byQualityCorrection = 0;
    mark(kQualityCorrection, false);
}

void MeshOptionsSupportKVD::clearQualityCorrectionCount()
{
    m_zState.byCorrectionCountEnabled = 0;
    // The same number as the State constructor uses, so a cleared count matches one that was never
    // set.
    m_zState.iCorrectionCount = INT_MAX;
    mark(kQualityCorrectionCount, false);
}

void MeshOptionsSupportKVD::clearQualityChecks()
{
    m_zState.byQualityChecks = 0;
    mark(kQualityChecks, false);
}

void MeshOptionsSupportKVD::clearAspectRatioThreshold() { clearThreshold(kAspectRatio); }
// Resets the shared entry to DBL_MAX, which also reaches the patch query and a combined check that
// is still set.
void MeshOptionsSupportKVD::clearJacobianRatioThreshold() { clearThreshold(kJacobianRatio); }
void MeshOptionsSupportKVD::clearQuadSkewThreshold() { clearThreshold(kQuadSkew); }
void MeshOptionsSupportKVD::clearQuadTaperThreshold() { clearThreshold(kQuadTaper); }
void MeshOptionsSupportKVD::clearWarpThreshold() { clearThreshold(kWarp); }
void MeshOptionsSupportKVD::clearMaxQuadAngleThreshold() { clearThreshold(kMaxQuadAngle); }
// Goes back to 0.0 and not DBL_MAX, since for a lower bound on an angle zero is the value that
// excludes nothing.
void MeshOptionsSupportKVD::clearMinQuadAngleThreshold() { clearThreshold(kMinQuadAngle); }
void MeshOptionsSupportKVD::clearMaxTriAngleThreshold() { clearThreshold(kMaxTriAngle); }
void MeshOptionsSupportKVD::clearMinTriAngleThreshold() { clearThreshold(kMinTriAngle); }

void MeshOptionsSupportKVD::setBodyAbstractionTolerance(double value)
{
    // Stored as given, with no range check; the flag set next is what makes the query return it.
    m_zState.dBodyAbstractionTolerance = value;
    mark(kBodyAbstractionTolerance, true);
}

void MeshOptionsSupportKVD::setSmallFeatureFactor(double value)
{
    m_zState.dSmallFeatureFactor = value;
    mark(kSmallFeatureFactor, true);
}

// The integer setters store the value unchecked and set the flag, so the meaning of a number is
// left to whoever reads the option.
void MeshOptionsSupportKVD::setQuadOnlyOption(int value) { setIntOption(kQuadOnly, value); }
void MeshOptionsSupportKVD::setSuperEdgeSweepOption(int value) { setIntOption(kSuperEdgeSweep, value); }
void MeshOptionsSupportKVD::setFreeMapKernelOption(int value) { setIntOption(kFreeMapKernel, value); }
void MeshOptionsSupportKVD::setSweepSmoothing(int value) { setIntOption(kSweepSmoothing, value); }
void MeshOptionsSupportKVD::setSweepTargetSmoothing(int value) { setIntOption(kSweepTargetSmoothing, value); }
void MeshOptionsSupportKVD::setAnnularLoopSwitch(int value) { setIntOption(kAnnularLoop, value); }
void MeshOptionsSupportKVD::setReTetVolumeOption(int value) { setIntOption(kReTetVolume, value); }
void MeshOptionsSupportKVD::setVolumeMeshMethod(int value) { setIntOption(kVolumeMeshMethod, value); }

void MeshOptionsSupportKVD::setAttemptMapping(int value)
{
    // Unlike the integer options above, the value is reduced to 0 or 1, because the query answers
    // only true or false.
    m_zState.byAttemptMapping = value != 0 ? 1 : 0;
    mark(kAttemptMapping, true);
}

void MeshOptionsSupportKVD::clearBodyAbstractionTolerance()
{
    m_zState.dBodyAbstractionTolerance = 0.0;
    mark(kBodyAbstractionTolerance, false);
}

void MeshOptionsSupportKVD::clearSmallFeatureFactor()
{
    m_zState.dSmallFeatureFactor = 0.0;
    mark(kSmallFeatureFactor, false);
}

// After any of these clears the matching query answers 0, whatever was set before.
void MeshOptionsSupportKVD::clearQuadOnlyOption() { clearIntOption(kQuadOnly); }
void MeshOptionsSupportKVD::clearSuperEdgeSweepOption() { clearIntOption(kSuperEdgeSweep); }
void MeshOptionsSupportKVD::clearReTetVolumeOption() { clearIntOption(kReTetVolume); }
void MeshOptionsSupportKVD::clearSweepSmoothing() { clearIntOption(kSweepSmoothing); }
void MeshOptionsSupportKVD::clearSweepTargetSmoothing() { clearIntOption(kSweepTargetSmoothing); }
void MeshOptionsSupportKVD::clearAnnularLoopSwitch() { clearIntOption(kAnnularLoop); }
void MeshOptionsSupportKVD::clearFreeMapKernelOption() { clearIntOption(kFreeMapKernel); }
void MeshOptionsSupportKVD::clearVolumeMeshMethod() { clearIntOption(kVolumeMeshMethod); }

void MeshOptionsSupportKVD::clearAttemptMapping()
{
    m_zState.byAttemptMapping = 0;
    mark(kAttemptMapping, false);
}

// Takes no argument and can only switch the option on; reset() returns it to its State default.
void MeshOptionsSupportKVD::setMidnodeOption() { m_zState.bMidnodeOption = true; }
void MeshOptionsSupportKVD::setTwoElementsThroughThickness() { m_zState.bTwoElementsThroughThickness = true; }
void MeshOptionsSupportKVD::setSamplerOption(int value) { m_zState.iSamplerOption = value; }
void MeshOptionsSupportKVD::setFacetDataLoadOption(int value) { m_zState.iFacetDataLoadOption = value; }
void MeshOptionsSupportKVD::setTargetMELQuadMeshing(int value) { m_zState.iTargetMELQuadMeshing = value; }
void MeshOptionsSupportKVD::setUseMaxElementSize(int value) { m_zState.iUseMaxElementSize = value; }
void MeshOptionsSupportKVD::setFeatureAbstraction(int value) { m_zState.iFeatureAbstraction = value; }
// Separate from setTargetMELQuadMeshing, which stores an int: setting one does not touch the
// other.
void MeshOptionsSupportKVD::setTargetMELForQuadMeshing(double value) { m_zState.dTargetMELForQuadMeshing = value; }
void MeshOptionsSupportKVD::setElementSizeMeasure(int value) { m_zState.iElementSizeMeasure = value; }
void MeshOptionsSupportKVD::setMaxElementSize(double value) { m_zState.dMaxElementSize = value; }
void MeshOptionsSupportKVD::setOptionValue63(double value) { m_zState.dOptionValue63 = value; }

void MeshOptionsSupportKVD::setEntitySizePair(int key, double first, double second)
{
    // A second call with the same key replaces the earlier pair, so at most one pair exists for a
    // key.
    m_zSizePairs.insert_or_assign(key, std::make_pair(first, second));
}

// Null is ignored and does not erase: a record already stored under the key stays. The pointer
// must otherwise lead to at least kMeshOptionsEntityRecordSize readable bytes.
void MeshOptionsSupportKVD::setEntityRecord(int key, const void* record)
{
    if (record == nullptr)
        return;
    EntityRecord zCopy;
    // The bytes are copied, so the caller may reuse its buffer at once. The count inside is not
    // examined here; queryEntityRecord tests it on reading.
    std::memcpy(zCopy.data(), record, kMeshOptionsEntityRecordSize);
    m_zEntityRecords.insert_or_assign(key, zCopy);
}

void MeshOptionsSupportKVD::setMidnodeCurvingOption() { m_zState.bMidnodeCurving = true; }

void MeshOptionsSupportKVD::reset()
{
    // Assigning a fresh State clears the flags together with the values, so queries fall back to
    // their unset answers. The pointer to the options record lies outside State and is kept.
    m_zState = State();
    // The two maps are not part of State, so they have to be emptied separately or old entity
    // entries would survive the reset.
    m_zSizePairs.clear();
    m_zEntityRecords.clear();
}
