// Virtual face: its own states, status bits, frozen-state transitions,
// quality results and the other values it keeps for itself.
#include <algorithm>

#include "CMeshVirtualFace.h"
#include "IMeshVertex.h"
#include "qorFaceFrozenState.h"

namespace {

// Frozen states beside 0 (not frozen), 1 (frozen) and -1 (not asked).
constexpr int kFrozenSuspendedOff = qorFaceFrozenState::kSuspendedOff;
// Of these states isMeshed counts suspended-on, treated-on and treated-on-B as frozen, together
// with plain 1. Held-off is not among them.
constexpr int kFrozenSuspendedOn = qorFaceFrozenState::kSuspendedOn;
constexpr int kFrozenHeldOff = qorFaceFrozenState::kHeldOff;
constexpr int kFrozenTreatedOn = qorFaceFrozenState::kTreatedOn;
constexpr int kFrozenTreatedOnB = qorFaceFrozenState::kTreatedOnB;

}  // namespace

// ------------------------------------------------------------ mesh state

void CMeshVirtualFace::setMeshState(int code)
{
    // Code 9 also sets the frozen state to 1. Moving on to another code later does not undo that;
    // releaseFrozenState does.
    queryAppId();
    m_iMeshState = code;
    // Frozen facet data makes the block frozen.
    if (code == 9)
        m_iFrozenState = 1;
}

int CMeshVirtualFace::queryMeshState()
{
    return m_iMeshState;
}

// A new block starts at -1 (not yet prepared).
void CMeshVirtualFace::prepareVirtualFace()
{
    // Moves the block from its initial state to 0, which the mesh report treats as one of the
    // states with counts and quality lines.
    m_iMeshState = 0;
}

bool CMeshVirtualFace::isSmartSizeTriggered()
{
    return m_bSmartSizeTriggered != 0;
}

// A meshed block has elements; a frozen one exactly its frozen elements.
bool CMeshVirtualFace::isMeshed()
{
    // The frozen count matters when the block is in a frozen state and its current element type
    // equals the frozen one. With 120 elements and 100 frozen ones the block is then not meshed;
    // if the types differ, 120 elements are enough.
    const int n = static_cast<int>(m_zElements.size());
    const bool bFrozen = m_iFrozenState == 1 || m_iFrozenState == kFrozenSuspendedOn ||
                         m_iFrozenState == kFrozenTreatedOn || m_iFrozenState == kFrozenTreatedOnB;
    if (bFrozen && queryElementType() == m_iFrozenElementType)
        return n > 0 && n == queryNumFrozenElements();
    return n > 0;
}

// ------------------------------------------------------ state and status bits

void CMeshVirtualFace::setStateBits(unsigned int bits)
{
    // Adds to the bits already set. State bits and status bits are separate words, so a mask for
    // one has no meaning in the other.
    m_iStateBits |= bits;
}

void CMeshVirtualFace::clearStateBits(unsigned int bits)
{
    m_iStateBits &= ~bits;
}

unsigned int CMeshVirtualFace::queryStateBits()
{
    return m_iStateBits;
}

void CMeshVirtualFace::clearStatusBits(unsigned int bits)
{
    // The counterpart of setMeshFaceStatus, which can only add. Bits outside the mask keep their
    // value.
    m_iStatusBits &= ~bits;
}

// Bits are only added here: 0 clears nothing and nothing is reported.
void CMeshVirtualFace::setMeshFaceStatus(unsigned int bits)
{
    m_iStatusBits |= bits;
}

unsigned int CMeshVirtualFace::queryMeshFaceStatus()
{
    // The mesh report tests bit 0x100 of this word to choose the meshed layout whatever the mesh
    // state.
    return m_iStatusBits;
}

void CMeshVirtualFace::addAttributeFlags(unsigned int bits)
{
    m_iAttributeFlags |= bits;
}

unsigned int CMeshVirtualFace::queryAttributeFlags()
{
    return m_iAttributeFlags;
}

bool CMeshVirtualFace::isTessellationChanged()
{
    // Reads bit 0x200 of the state bits, so the answer changes through setStateBits and
    // clearStateBits rather than through a flag of its own.
    return (m_iStateBits & 0x200u) != 0;
}

// ------------------------------------------------------ frozen transitions

int CMeshVirtualFace::markVisited(int mark)
{
    // The rule for marks is kept in qorFaceFrozenState; the block supplies its own stored mark and
    // passes the answer on.
    return qorFaceFrozenState::markVisited(m_iVisitMark, mark);
}

// The methods from here to isFrozenStateOverridden leave the transition rules to
// qorFaceFrozenState and supply the block's own m_iFrozenState. Each treat or hold call names 0
// and one special state, and its release names the same two in reverse. A special state must be
// released by its own partner: releaseTreatAsFrozen names kFrozenTreatedOn, not kFrozenTreatedOnB.
int CMeshVirtualFace::suspendFrozenState() { return qorFaceFrozenState::suspend(m_iFrozenState); }
int CMeshVirtualFace::resumeFrozenState() { return qorFaceFrozenState::resume(m_iFrozenState); }
void CMeshVirtualFace::treatAsFrozenB() { qorFaceFrozenState::move(m_iFrozenState, 0, kFrozenTreatedOnB); }
bool CMeshVirtualFace::isTreatedAsFrozenB() { return m_iFrozenState == kFrozenTreatedOnB; }
void CMeshVirtualFace::releaseTreatAsFrozenB() { qorFaceFrozenState::move(m_iFrozenState, kFrozenTreatedOnB, 0); }
void CMeshVirtualFace::holdUnfrozen() { qorFaceFrozenState::move(m_iFrozenState, 0, kFrozenHeldOff); }
void CMeshVirtualFace::releaseHoldUnfrozen() { qorFaceFrozenState::move(m_iFrozenState, kFrozenHeldOff, 0); }
void CMeshVirtualFace::treatAsFrozen() { qorFaceFrozenState::move(m_iFrozenState, 0, kFrozenTreatedOn); }
void CMeshVirtualFace::releaseTreatAsFrozen() { qorFaceFrozenState::move(m_iFrozenState, kFrozenTreatedOn, 0); }
bool CMeshVirtualFace::isFrozenStateOverridden() { return qorFaceFrozenState::isOverridden(m_iFrozenState); }

void CMeshVirtualFace::releaseFrozenState()
{
    // Resets to not frozen from whatever state is held, including the suspended, held and treated
    // ones. The frozen element type and order stay as they were.
    m_iFrozenState = 0;
}

void CMeshVirtualFace::setFrozenReuse(int value)
{
    m_iFrozenReuse = value;
}

void CMeshVirtualFace::setFrozenElementType(int type)
{
    // isMeshed compares this with the current element type to decide whether the frozen element
    // count applies.
    m_iFrozenElementType = type;
}

int CMeshVirtualFace::queryFrozenElementType()
{
    return m_iFrozenElementType;
}

int CMeshVirtualFace::queryFrozenOrder()
{
    return m_iFrozenOrder;
}

// ------------------------------------------------------ update flags

bool CMeshVirtualFace::areEdgesChanged()
{
    // Answers true for any non-zero flag. The three needs... queries below return their stored
    // value as an int instead, so callers see the number itself.
    return m_bEdgesChanged != 0;
}

int CMeshVirtualFace::needsReflatten()
{
    return m_bNeedsReflatten;
}

int CMeshVirtualFace::needsReprojection()
{
    return m_bNeedsReprojection;
}

int CMeshVirtualFace::needsRefresh()
{
    return m_bNeedsRefresh;
}

bool CMeshVirtualFace::isFaceSettingChanged()
{
    return m_bFaceSettingChanged != 0;
}

bool CMeshVirtualFace::areIntervalHintsChanged()
{
    return m_bIntervalHintsChanged != 0;
}

void CMeshVirtualFace::setMidNodeControls(int firstSwitch, double firstValue, int secondSwitch, double secondValue,
                                          int thirdSwitch, double thirdValue)
{
    m_zMidNodeControls.firstSwitch = firstSwitch;
    m_zMidNodeControls.firstValue = firstValue;
    m_zMidNodeControls.secondSwitch = secondSwitch;
    m_zMidNodeControls.secondValue = secondValue;
    m_zMidNodeControls.thirdSwitch = thirdSwitch;
    // The third value is kept in a member of its own, outside m_zMidNodeControls. Code that copies
    // or resets the controls must handle both places.
    m_dMidNodeValueC = thirdValue;
}

// ------------------------------------------------------ quality results

void CMeshVirtualFace::setConditionNumber(double value)
{
    // Storing -1.0 marks the number as not computed, and the next query evaluates it again.
    m_dConditionNumber = value;
}

double CMeshVirtualFace::queryConditionNumber()
{
    // The value -1.0 means not computed yet. The first query evaluates the mesh and keeps the
    // result, so later calls neither walk the elements again nor repeat the evaluation's warnings.
    // After the mesh changes, the stored number stays until it is set anew.
    if (m_dConditionNumber == -1.0)
        m_dConditionNumber = evaluateMeshConditionNumber();
    return m_dConditionNumber;
}

void CMeshVirtualFace::setMinStretch(double value)
{
    m_dMinStretch = value;
}

double CMeshVirtualFace::queryMinStretch()
{
    // Returns what was last stored. Unlike the condition number, this value is not evaluated on
    // request, so whoever runs evaluateMinStretch has to store its result.
    return m_dMinStretch;
}

void CMeshVirtualFace::setMaxStretch(double value)
{
    m_dMaxStretch = value;
}

double CMeshVirtualFace::queryMaxStretch()
{
    return m_dMaxStretch;
}

void CMeshVirtualFace::setNumFailingMinSize(int count)
{
    m_nFailMinSize = count;
}

int CMeshVirtualFace::queryNumFailingMinSize()
{
    return m_nFailMinSize;
}

void CMeshVirtualFace::setNumFailingMaxSize(int count)
{
    m_nFailMaxSize = count;
}

int CMeshVirtualFace::queryNumFailingMaxSize()
{
    return m_nFailMaxSize;
}

void CMeshVirtualFace::setMaxAspectRatio(double value)
{
    m_dMaxAspectRatio = value;
}

double CMeshVirtualFace::queryMaxAspectRatio()
{
    return m_dMaxAspectRatio;
}

void CMeshVirtualFace::setWorstDistortion(double value)
{
    m_dWorstDistortion = value;
}

double CMeshVirtualFace::queryWorstDistortion()
{
    return m_dWorstDistortion;
}

void CMeshVirtualFace::setWorstWarp(double value)
{
    m_dWorstWarp = value;
}

double CMeshVirtualFace::queryWorstWarp()
{
    return m_dWorstWarp;
}

void CMeshVirtualFace::setWorstSkew(double value)
{
    m_dWorstSkew = value;
}

double CMeshVirtualFace::queryWorstSkew()
{
    return m_dWorstSkew;
}

void CMeshVirtualFace::setWorstQuadMaxAngle(double value)
{
    m_dWorstQuadMaxAngle = value;
}

double CMeshVirtualFace::queryWorstQuadMaxAngle()
{
    return m_dWorstQuadMaxAngle;
}

void CMeshVirtualFace::setJacobianRatios(double mean, double second)
{
    // evaluateMeshConditionNumber calls this for quad meshes, which is how both ratios get filled
    // as a side effect of asking for the condition number.
    m_dMeanJacobianRatio = mean;
    m_dJacobianRatioB = second;
}

// The mean Jacobian ratio; the second value is computed on first request.
double CMeshVirtualFace::queryMeanJacobianRatio(double* second)
{
    // Without a place for the second value the stored mean is returned as it is and nothing is
    // evaluated.
    if (second == nullptr)
        return m_dMeanJacobianRatio;
    // The evaluation is run for its side effect on the two ratios; its own result is not used. The
    // mean is read after it, so both values come from the same run. For a triangle mesh the
    // evaluation does not touch the ratios, and the second one remains -1.0.
    if (m_dJacobianRatioB == -1.0)
        evaluateMeshConditionNumber();
    *second = m_dJacobianRatioB;
    return m_dMeanJacobianRatio;
}

void CMeshVirtualFace::setFlatteningResult(int method, double score)
{
    // Method and score are stored together because the report prints them as a pair.
    m_iFlatteningMethod = method;
    m_dFlatteningScore = score;
}

void CMeshVirtualFace::setMesherUsed(int code)
{
    queryAppId();
    m_iMesherUsed = code;
}

int CMeshVirtualFace::queryMesherUsed()
{
    return m_iMesherUsed;
}

void CMeshVirtualFace::setFacetQuality(int code)
{
    m_iFacetQuality = code;
}

void CMeshVirtualFace::set2DMesherType(int type)
{
    m_i2DMesherType = type;
}

int CMeshVirtualFace::query2DMesherType()
{
    return m_i2DMesherType;
}

void CMeshVirtualFace::setMeshingMethod(int method)
{
    m_iMeshingMethod = method;
}

int CMeshVirtualFace::queryMeshingMethod()
{
    return m_iMeshingMethod;
}

int CMeshVirtualFace::querySamplingMark()
{
    return m_iSamplingMark;
}

void CMeshVirtualFace::setSamplingMark(int mark)
{
    m_iSamplingMark = mark;
}

void CMeshVirtualFace::setLoopSelfIntersection(int value)
{
    m_iLoopSelfIntersection = value;
}

int CMeshVirtualFace::queryLoopSelfIntersection()
{
    return m_iLoopSelfIntersection;
}

// ------------------------------------------------------ roles and counters

void CMeshVirtualFace::setWallFace()
{
    // Shares one field with setWallFaceB, so the later of the two calls decides the wall state.
    m_iWallState = 1;
}

void CMeshVirtualFace::setWallFaceB()
{
    m_iWallState = 2;
}

int CMeshVirtualFace::queryWallState()
{
    // Folds the field to three answers: 0 and 2 come back unchanged, and every other value, such
    // as -1 or 3, reads as 1.
    if (m_iWallState == 0 || m_iWallState == 2)
        return m_iWallState;
    return 1;
}

void CMeshVirtualFace::setMesherHandoff(int value)
{
    m_iMesherHandoff = value;
}

int CMeshVirtualFace::queryMesherHandoff()
{
    return m_iMesherHandoff;
}

int CMeshVirtualFace::addClonedVertex()
{
    // A negative counter means that nothing has been counted yet. The first clone therefore gives
    // 1 from either -1 or 0, and the next gives 2.
    if (m_nClonedVertices < 0)
        m_nClonedVertices = 1;
    else
        ++m_nClonedVertices;
    return m_nClonedVertices;
}

int CMeshVirtualFace::queryNumClonedVertices()
{
    // Hides the negative start value from callers, who see 0 until the first clone.
    return m_nClonedVertices < 0 ? 0 : m_nClonedVertices;
}

void CMeshVirtualFace::setAuxId(int id)
{
    queryAppId();
    m_iAuxId = id;
}

int CMeshVirtualFace::queryAuxId()
{
    return m_iAuxId;
}

void CMeshVirtualFace::setSweepSource()
{
    // Source and target are two values of one field, so a block cannot be both; setting one role
    // replaces the other.
    m_iSourceTargetState = 1;
}

void CMeshVirtualFace::setSweepTarget()
{
    m_iSourceTargetState = 2;
}

bool CMeshVirtualFace::isSweepSource()
{
    return m_iSourceTargetState == 1;
}

bool CMeshVirtualFace::isSweepTarget()
{
    return m_iSourceTargetState == 2;
}

void CMeshVirtualFace::clearSweepRoles()
{
    // Clears the wall state as well as the source or target role, so a wall mark that should
    // survive has to be set again afterwards.
    m_iWallState = 0;
    m_iSourceTargetState = 0;
}

// A block answers for its base face's host values.
int CMeshVirtualFace::queryHostSideValue(double* size)
{
    // Zeroed first, so that a block without a base face still leaves a defined size beside its
    // answer of 0.
    if (size != nullptr)
        *size = 0.0;
    return m_pzBaseFace != nullptr ? m_pzBaseFace->queryHostSideValue(size) : 0;
}

// A block of a face is not itself a whole cylinder side.
bool CMeshVirtualFace::isCylinderLike()
{
    return false;
}

double CMeshVirtualFace::queryArea()
{
    return m_dArea;
}

void CMeshVirtualFace::setArea(double area)
{
    m_dArea = area;
}

// ------------------------------------------------------ corners

int CMeshVirtualFace::copyCorners(int n, IMeshVertex** out) const
{
    // The count is held to the four corner slots: 6 copies 4, and -1 copies none. With a null
    // output the caller still learns the count and can size its array.
    const int nCopy = std::clamp(n, 0, 4);
    if (out != nullptr)
        std::copy(m_apCorners, m_apCorners + nCopy, out);
    return nCopy;
}

int CMeshVirtualFace::storeCorners(int n, IMeshVertex* const* corners)
{
    // A null array counts as zero corners, which leaves the slots alone and makes the stored count
    // 0. Slots beyond the new count keep their earlier corners: storing 2 after 4 replaces slots 0
    // and 1.
    const int nStore = corners != nullptr ? std::clamp(n, 0, 4) : 0;
    std::copy(corners, corners + nStore, m_apCorners);
    return nStore;
}

int CMeshVirtualFace::getCornersA(IMeshVertex** out)
{
    // The A, B and C sets differ in their counts but read the same four slots. The corners
    // returned are therefore those written last, whichever setter wrote them.
    return copyCorners(m_nCornersA, out);
}

void CMeshVirtualFace::setCornersA(int n, IMeshVertex* const* corners)
{
    // Writes into the shared slots and updates the A count alone; the B and C counts are not
    // adjusted.
    m_nCornersA = storeCorners(n, corners);
}

int CMeshVirtualFace::getCornersB(IMeshVertex** out)
{
    return copyCorners(m_nCornersB, out);
}

void CMeshVirtualFace::setCornersB(int n, IMeshVertex* const* corners)
{
    m_nCornersB = storeCorners(n, corners);
}

int CMeshVirtualFace::getCornersC(IMeshVertex** out)
{
    return copyCorners(m_nCornersC, out);
}

void CMeshVirtualFace::setCornersC(int n, IMeshVertex* const* corners)
{
    m_nCornersC = storeCorners(n, corners);
}

// Mapped corners in their positions, as the plain face keeps them.
void CMeshVirtualFace::setCorners(IMeshVertex* const* corners, int n)
{
    // A null array changes nothing here, whereas the A, B and C setters take it as an empty set
    // and store a count of 0. None of those three counts is touched by this method.
    if (corners == nullptr)
        return;
    // A count of zero or less means all four positions, so the array must then hold four entries.
    const int nTake = n <= 0 ? 4 : std::min(n, 4);
    for (int i = 0; i < nTake; ++i)
        if (corners[i] != nullptr)
            m_apCorners[i] = corners[i];
}

int CMeshVirtualFace::getCorners(IMeshVertex** out)
{
    int n = 0;
    // Closes up gaps: slots a, null, c, d are written as a, c, d with 3 returned, so an output
    // index is not the corner's position.
    for (IMeshVertex* pzCorner : m_apCorners)
        if (pzCorner != nullptr) {
            if (out != nullptr)
                out[n] = pzCorner;
            ++n;
        }
    return n;
}

int CMeshVirtualFace::getCornerIds(int* out)
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (m_apCorners[i] != nullptr) {
            // Keeps each id at its corner's position, unlike getCorners. With slots a, null, c, d
            // the ids go to 0, 2 and 3, entry 1 is not written, and 3 is returned. The array needs
            // four entries, preferably filled beforehand so that gaps can be told apart.
            if (out != nullptr)
                out[i] = m_apCorners[i]->queryAppId();
            ++n;
        }
    return n;
}

// ------------------------------------------------------ box corners

void CMeshVirtualFace::setBoxCorners(int n, const double* first, const double* second)
{
    // At most six values are kept from each array, so a count of 8 is stored as 6. Zero or a
    // negative count is stored as given and leaves the old values in place.
    m_nBoxCorners = std::min(n, 6);
    if (m_nBoxCorners <= 0)
        return;
    // Either array may be null, which keeps the values already held on that side while the count
    // still changes.
    if (first != nullptr)
        std::copy(first, first + m_nBoxCorners, m_adBoxCornersA);
    if (second != nullptr)
        std::copy(second, second + m_nBoxCorners, m_adBoxCornersB);
}

int CMeshVirtualFace::getBoxCorners(double* first, double* second)
{
    // Copies six values whatever the stored count, so each output array needs room for six. The
    // returned count tells how many of them the last call to setBoxCorners supplied.
    if (first != nullptr)
        std::copy(m_adBoxCornersA, m_adBoxCornersA + 6, first);
    if (second != nullptr)
        std::copy(m_adBoxCornersB, m_adBoxCornersB + 6, second);
    return m_nBoxCorners;
}

// ------------------------------------------------------ shaper classification

void CMeshVirtualFace::setBead()
{
    m_iBeadState = 1;
}

bool CMeshVirtualFace::isBead()
{
    // Holds for the value 1 alone; other values, including 0 after clearBeadData, read as not a
    // bead.
    return m_iBeadState == 1;
}

void CMeshVirtualFace::clearBeadData()
{
    m_iBeadState = 0;
}

void CMeshVirtualFace::setCylindricalAnalytic()
{
    m_iCylAnalyticState = 1;
}

bool CMeshVirtualFace::isCylindricalAnalytic()
{
    return m_iCylAnalyticState == 1;
}

void CMeshVirtualFace::clearCylindricalData()
{
    m_iCylAnalyticState = 0;
}

void CMeshVirtualFace::setBoxWithHole()
{
    // Independent of the Boolean variant below: setting or clearing one leaves the other as it is,
    // and the mesh report can name both.
    m_bBoxWithHole = 1;
}

bool CMeshVirtualFace::isBoxWithHole()
{
    return m_bBoxWithHole != 0;
}

void CMeshVirtualFace::clearBoxWithHole()
{
    m_bBoxWithHole = 0;
}

void CMeshVirtualFace::setBoxWithHoleBoolean(bool value)
{
    // Stored as exactly 0 or 1. Passing false is also the way to clear this flag, as
    // clearBoxWithHole does not reach it.
    m_bBoxWithHoleBoolean = value ? 1 : 0;
}

bool CMeshVirtualFace::isBoxWithHoleBoolean()
{
    return m_bBoxWithHoleBoolean != 0;
}

void CMeshVirtualFace::setShaperFlag(bool value)
{
    m_bShaperFlag = value ? 1 : 0;
}

bool CMeshVirtualFace::hasShaperFlag()
{
    return m_bShaperFlag != 0;
}

void CMeshVirtualFace::setCircleShaped()
{
    // Sets the flag without a way to pass false, while the B variant takes the value to store.
    m_bCircleShaped = 1;
}

void CMeshVirtualFace::setCircleShapedB(bool value)
{
    m_bCircleShapedB = value ? 1 : 0;
}

bool CMeshVirtualFace::isCircleShaped()
{
    return m_bCircleShaped != 0;
}

bool CMeshVirtualFace::isCircleShapedB()
{
    return m_bCircleShapedB != 0;
}

void CMeshVirtualFace::setBoxAroundTouchPoint()
{
    m_bBoxAroundTouchPoint = 1;
}

bool CMeshVirtualFace::isBoxAroundTouchPoint()
{
    return m_bBoxAroundTouchPoint != 0;
}

void CMeshVirtualFace::setBoxAroundTouchPointBoolean(bool value)
{
    m_bBoxAroundTouchPointBoolean = value ? 1 : 0;
}

bool CMeshVirtualFace::isBoxAroundTouchPointBoolean()
{
    return m_bBoxAroundTouchPointBoolean != 0;
}

void CMeshVirtualFace::setDecompositionFlagB()
{
    m_bDecompositionFlagB = 1;
}

unsigned char CMeshVirtualFace::queryDecompositionFlagB()
{
    return m_bDecompositionFlagB;
}

void CMeshVirtualFace::setShaperValues(const int* values)
{
    // The array must hold six ints, since the length is not passed in. A null pointer keeps the
    // old values.
    if (values != nullptr)
        std::copy(values, values + 6, m_aiShaperValues);
}

int CMeshVirtualFace::getShaperValues(int* out)
{
    if (out != nullptr)
        std::copy(m_aiShaperValues, m_aiShaperValues + 6, out);
    // The first of the six values doubles as the return value, so a caller that needs just that
    // one can pass null.
    return m_aiShaperValues[0];
}

void CMeshVirtualFace::setClassValue(int value)
{
    m_iClassValue = value;
}

int CMeshVirtualFace::queryClassValue(int* second)
{
    // Both class values can be read in one call, though each has its own setter.
    if (second != nullptr)
        *second = m_iClassValueB;
    return m_iClassValue;
}

void CMeshVirtualFace::setClassValueB(int value)
{
    m_iClassValueB = value;
}
