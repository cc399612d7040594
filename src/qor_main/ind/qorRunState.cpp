/*
 * Holds the state the meshing steps share as file-local variables reached through setters and
 * getters, and answers a few questions that combine this state with a face or a singleton. A
 * caller sets a value before a step, the code running inside that step reads it, and nothing
 * restores it on return except an explicit setter or reset. resetAll covers only the first group
 * of variables and the free-map block; the second group, the mid-node state, the two containers
 * and the adaptive-remesh flags outlive it. Some setters store what they get and leave range
 * checks to the getter, so stored and reported values can differ.
 */
#include "qorRunState.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "qorEnvSwitches.h"
#include "qorOptionCache.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

// Values that the reset restores.
int g_iHostPatchMode = 0;
int g_iOrphanPatchRemeshing = 0;
int g_iAnchorPointRemeshing = 0;
int g_iMultiblockState = 0;
int g_iMultiblockLoopPass = 0;
int g_iSkipMultiblock = 0;
int g_iBlockDecompositionActive = 0;
int g_iBoundarySeedingState = 0;
bool g_bEdgeSpacingLock = false;
uint8_t g_bySmartBoundarySeeding = 0;
int g_iSurfaceMeshingContext = 0;
uint8_t g_byMapMeshAttempt = 0;
int g_iIn2DMeshingStep = 0;
int g_iFreeMapMeshingPhase = 0;
int g_iNarrowRegionQuery = 0;
uint8_t g_byInPostProcessStep = 0;
uint8_t g_byInNodeMovementUpdate = 0;
// Starts at 1, unlike the flags around it, and resetAll puts it back to 1; a 0 set here therefore
// lasts until the next setter call or reset.
uint8_t g_byAllowMoveFreeEdgeNodes = 1;
uint8_t g_byPatchPostProcessMoveLock = 0;
int g_iCleanerFaceOption = 0;
int g_iMeshSeamingActive = 0;
uint8_t g_byLoopJoinerActive = 0;
int g_iFaceUtilityPass = 0;
int g_iQuadOnlyDowngraded = 0;
int g_iGroundTruthPaving = 0;
double g_dPatchElementSize = 0.0;
int g_iPatchElementShape = 3;
double g_dPatchGrowthRate = 0.0;
double g_dFaceTargetSize = 0.0;
double g_dMidnodeGeometryTolerance = 0.0;
int g_iRemeshIteration = 0;
// Zero means that no limit is stored; getMaxAspectRatio then answers its own fallback of 8.0.
double g_dMaxAspectRatio = 0.0;
QOR_TzLocalMappedHoleData g_zLocalPatchRemeshTarget = {0, 0, 0.0};
double g_adCrashDirection[3] = {-999.0, -999.0, -999.0};
// Tells whether a direction was stored, so the -999 filling of the array is never handed out and a
// stored direction may hold any numbers.
int g_iCrashDirectionSet = 0;
// Here the filling itself is the mark for "no point": getSeedPoint2D compares the first coordinate
// with -999.0, so the reset has to write exactly this value.
double g_adSeedPoint2D[2] = {-999.0, -999.0};
double g_dAdaptiveRemeshSize = 1.0;
int g_iConstantSwitch = 1;
int g_iGeneratorSwitch = 0;

// Values the reset leaves alone.
int g_iPostProcessHostPatchMode = 0;
uint8_t g_byFreeMapAlternatePath = 0;
uint8_t g_byFaceQuadShape = 0;
int g_iBoxImprintingActive = 0;
uint8_t g_byPaverContourMode = 0;
int g_iMapMesherState = 0;
int g_iSweepLayerCount = 0;
int g_iRepairVolumeSweepType = 0;
int g_iRepairFaceElementShape = 4;
int g_iRepairFaceElementOrder = 1;
double g_dRepairFaceElementSize = 0.0;

qorMidnodeGenerationState g_zMidnodeGenerationState;

// The single home of the free-map defaults: the initial value, resetAll and
// resetFreeMapParameterBlock all copy it, so a changed default needs one edit. The values follow
// the order of the entries, and the single accessors below depend on that order.
constexpr qorFreeMapParameterBlock kFreeMapDefaults = {
    {145.0, 35.0}, {5.0, 160.0}, {25.0, 0.4}, {1.7, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}};
qorFreeMapParameterBlock g_zFreeMapBlock = kFreeMapDefaults;

}  // namespace

namespace qorRunState {

// Each assignment repeats the initial value given at the variable's definition, so a default must
// be changed in both places, and a new variable of the first group needs a line here too. The
// face-size source list and the patch edge map are not emptied; whoever fills them has to clear
// them.
void resetAll()
{
    g_iHostPatchMode = 0;
    g_iOrphanPatchRemeshing = 0;
    g_iAnchorPointRemeshing = 0;
    g_iMultiblockState = 0;
    g_iMultiblockLoopPass = 0;
    g_iSkipMultiblock = 0;
    g_iBlockDecompositionActive = 0;
    g_iBoundarySeedingState = 0;
    g_bEdgeSpacingLock = false;
    g_bySmartBoundarySeeding = 0;
    g_iSurfaceMeshingContext = 0;
    g_byMapMeshAttempt = 0;
    g_iIn2DMeshingStep = 0;
    g_iFreeMapMeshingPhase = 0;
    g_iNarrowRegionQuery = 0;
    g_byInPostProcessStep = 0;
    g_byInNodeMovementUpdate = 0;
    g_byAllowMoveFreeEdgeNodes = 1;
    g_byPatchPostProcessMoveLock = 0;
    g_iCleanerFaceOption = 0;
    g_iMeshSeamingActive = 0;
    g_byLoopJoinerActive = 0;
    g_iFaceUtilityPass = 0;
    g_iQuadOnlyDowngraded = 0;
    g_iGroundTruthPaving = 0;
    g_dPatchElementSize = 0.0;
    g_iPatchElementShape = 3;
    g_dPatchGrowthRate = 0.0;
    g_dFaceTargetSize = 0.0;
    g_dMidnodeGeometryTolerance = 0.0;
    g_iRemeshIteration = 0;
    g_dMaxAspectRatio = 0.0;
    g_zLocalPatchRemeshTarget = {0, 0, 0.0};
    g_adCrashDirection[0] = g_adCrashDirection[1] = g_adCrashDirection[2] = -999.0;
    g_iCrashDirectionSet = 0;
    g_adSeedPoint2D[0] = g_adSeedPoint2D[1] = -999.0;
    g_dAdaptiveRemeshSize = 1.0;
    g_iConstantSwitch = 1;
    g_iGeneratorSwitch = 0;
    g_zFreeMapBlock = kFreeMapDefaults;
}

void setHostPatchMode(int value) { g_iHostPatchMode = value; }
// Only the exact value 1 counts: after setHostPatchMode(2) this answers false. The tests on int
// variables written with == 1 share this rule, while the byte flags take any stored nonzero value
// as on.
bool isHostPatchMode() { return g_iHostPatchMode == 1; }
// Kept apart from the host patch mode and untouched by resetAll, so a caller that sets it for a
// post-processing step has to set it back itself.
void setPostProcessHostPatchMode(int value) { g_iPostProcessHostPatchMode = value; }
int getPostProcessHostPatchMode() { return g_iPostProcessHostPatchMode; }
void setOrphanPatchRemeshing(int value) { g_iOrphanPatchRemeshing = value; }
bool isOrphanPatchRemeshing() { return g_iOrphanPatchRemeshing == 1; }
// Has no getter; the value is read by classifyPatchRemeshMode, where 1 gives the answer 3.
void setAnchorPointRemeshing(int value) { g_iAnchorPointRemeshing = value; }

// Accepts -1 to 2 and turns everything else into 0, so 3 is stored as 0. For -1 and 0 both tests
// below answer false; only queryMultiblockState tells those two apart.
void setMultiblockState(int value)
{
    g_iMultiblockState = (value >= -1 && value <= 2) ? value : 0;
}
bool isMultiblockRunning() { return g_iMultiblockState == 1; }
bool isMultiblockComplete() { return g_iMultiblockState == 2; }
int queryMultiblockState() { return g_iMultiblockState; }
void setMultiblockLoopPass(int value) { g_iMultiblockLoopPass = value; }
int isMultiblockLoopPass() { return g_iMultiblockLoopPass; }
void setSkipMultiblock(int value) { g_iSkipMultiblock = value; }
int isSkipMultiblock() { return g_iSkipMultiblock; }
void setBlockDecompositionActive(int value) { g_iBlockDecompositionActive = value; }
int isBlockDecompositionActive() { return g_iBlockDecompositionActive; }

// Uses 1 for running and 2 for complete like the multiblock state, but stores the value unchecked;
// any other number makes both tests false.
void setBoundarySeedingState(int value) { g_iBoundarySeedingState = value; }
bool isBoundarySeedingRunning() { return g_iBoundarySeedingState == 1; }
bool isBoundarySeedingComplete() { return g_iBoundarySeedingState == 2; }
// The cast keeps the low eight bits, here and in the other byte-sized flags: 1 stays 1, but 256
// becomes 0 and reads as off. Callers should pass 0 or 1.
void setSmartBoundarySeeding(int value) { g_bySmartBoundarySeeding = static_cast<uint8_t>(value); }
bool isSmartBoundarySeedingOn() { return g_bySmartBoundarySeeding != 0; }
void setEdgeSpacingLock(bool locked) { g_bEdgeSpacingLock = locked; }
bool getEdgeSpacingLock() { return g_bEdgeSpacingLock; }

void setSurfaceMeshingContext(int value) { g_iSurfaceMeshingContext = value; }
// The setter stores the raw number and the range check happens here: 6 comes back as 6, while 7 or
// -1 comes back as 0.
int getSurfaceMeshingContext()
{
    return (g_iSurfaceMeshingContext >= 0 && g_iSurfaceMeshingContext <= 6) ? g_iSurfaceMeshingContext : 0;
}
void setMapMeshAttempt(int value) { g_byMapMeshAttempt = static_cast<uint8_t>(value); }
bool isMapMeshAttempt() { return g_byMapMeshAttempt != 0; }
void setIn2DMeshingStep(int value) { g_iIn2DMeshingStep = value; }
bool isIn2DMeshingStep() { return g_iIn2DMeshingStep == 1; }
void setFreeMapMeshingPhase(int value) { g_iFreeMapMeshingPhase = value; }
bool isFreeMapMeshingPhase() { return g_iFreeMapMeshingPhase == 1; }
void setFreeMapAlternatePath(int value) { g_byFreeMapAlternatePath = static_cast<uint8_t>(value); }
bool isFreeMapAlternatePath() { return g_byFreeMapAlternatePath != 0; }
void setFaceQuadShape(int value) { g_byFaceQuadShape = static_cast<uint8_t>(value); }
int getFaceQuadShape() { return g_byFaceQuadShape; }
void setNarrowRegionQuery(int value) { g_iNarrowRegionQuery = value; }
int isNarrowRegionQuery() { return g_iNarrowRegionQuery; }
void setInPostProcessStep(int value) { g_byInPostProcessStep = static_cast<uint8_t>(value); }
bool isInPostProcessStep() { return g_byInPostProcessStep != 0; }
void setInNodeMovementUpdate(int value) { g_byInNodeMovementUpdate = static_cast<uint8_t>(value); }
bool isInNodeMovementUpdate() { return g_byInNodeMovementUpdate != 0; }
// The getter returns the stored byte as a number, not as a bool, so -1 passed here reads back as
// 255.
void setAllowMoveFreeEdgeNodes(int value) { g_byAllowMoveFreeEdgeNodes = static_cast<uint8_t>(value); }
int getAllowMoveFreeEdgeNodes() { return g_byAllowMoveFreeEdgeNodes; }
void setPatchPostProcessMoveLock(int value) { g_byPatchPostProcessMoveLock = static_cast<uint8_t>(value); }
bool isPatchPostProcessMoveLock() { return g_byPatchPostProcessMoveLock != 0; }
void setCleanerFaceOption(int value) { g_iCleanerFaceOption = value; }
// A negative option is stored as it is but reported as 0, so callers never see a value below zero.
int getCleanerFaceOption() { return g_iCleanerFaceOption < 0 ? 0 : g_iCleanerFaceOption; }
void setMeshSeamingActive(int value) { g_iMeshSeamingActive = value; }
bool isMeshSeamingActive() { return g_iMeshSeamingActive == 1; }
void setLoopJoinerActive() { g_byLoopJoinerActive = 1; }
void clearLoopJoinerActive() { g_byLoopJoinerActive = 0; }
bool isLoopJoinerActive() { return g_byLoopJoinerActive != 0; }
void setBoxImprintingActive(int value) { g_iBoxImprintingActive = value; }
int isBoxImprintingActive() { return g_iBoxImprintingActive; }
void setPaverContourMode(int value) { g_byPaverContourMode = static_cast<uint8_t>(value); }
int getPaverContourMode() { return g_byPaverContourMode; }
void setFaceUtilityPass(int value) { g_iFaceUtilityPass = value; }
int isFaceUtilityPass() { return g_iFaceUtilityPass; }
void setQuadOnlyDowngraded(int value) { g_iQuadOnlyDowngraded = value; }
int wasQuadOnlyDowngraded() { return g_iQuadOnlyDowngraded; }
void setGroundTruthPaving(int value) { g_iGroundTruthPaving = value; }
int isGroundTruthPaving() { return g_iGroundTruthPaving; }

void setPatchElementSize(double value) { g_dPatchElementSize = value; }
double getPatchElementSize() { return g_dPatchElementSize; }
void setPatchElementShape(int value) { g_iPatchElementShape = value; }
int getPatchElementShape() { return g_iPatchElementShape; }
void setPatchGrowthRate(double value) { g_dPatchGrowthRate = value; }
double getPatchGrowthRate() { return g_dPatchGrowthRate; }
void setFaceTargetSize(double value) { g_dFaceTargetSize = value; }
double getFaceTargetSize() { return g_dFaceTargetSize; }
void setMidnodeGeometryTolerance(double value) { g_dMidnodeGeometryTolerance = value; }
double getMidnodeGeometryTolerance() { return g_dMidnodeGeometryTolerance; }
void setRemeshIteration(int value) { g_iRemeshIteration = value; }
int getRemeshIteration() { return g_iRemeshIteration; }
// Stores the limit divided by 1.25, and the getter does not multiply it back: setting 5.0 makes
// getMaxAspectRatio answer 4.0. Passing a value that was read from the getter would shrink it
// again. Zero or a negative value brings back the fallback of 8.0.
void setMaxAspectRatio(double value) { g_dMaxAspectRatio = value / 1.25; }
double getMaxAspectRatio() { return g_dMaxAspectRatio > 0.0 ? g_dMaxAspectRatio : 8.0; }
void setLocalPatchRemeshTarget(const QOR_TzLocalMappedHoleData& record) { g_zLocalPatchRemeshTarget = record; }
void getLocalPatchRemeshTarget(QOR_TzLocalMappedHoleData& record) { record = g_zLocalPatchRemeshTarget; }

void setCrashDirection(const double direction[3])
{
    // The size is taken from the global array, since the parameter is only a pointer despite its
    // [3]. The caller must supply three readable doubles.
    std::memcpy(g_adCrashDirection, direction, sizeof g_adCrashDirection);
    g_iCrashDirectionSet = 1;
}

// Returns 0 and leaves the caller's array untouched until a direction has been stored, so the
// result must be checked before the array is used.
int getCrashDirection(double direction[3])
{
    if (!g_iCrashDirectionSet) {
        return 0;
    }
    std::memcpy(direction, g_adCrashDirection, sizeof g_adCrashDirection);
    return 1;
}

void setSeedPoint2D(double u, double v)
{
    g_adSeedPoint2D[0] = u;
    g_adSeedPoint2D[1] = v;
}

bool getSeedPoint2D(double& u, double& v)
{
    // Only u is tested, so a point whose u is exactly -999.0 counts as not set, whatever its v. On
    // false, u and v keep the caller's values.
    if (g_adSeedPoint2D[0] == -999.0) {
        return false;
    }
    u = g_adSeedPoint2D[0];
    v = g_adSeedPoint2D[1];
    return true;
}

void setAdaptiveRemeshSize(double value) { g_dAdaptiveRemeshSize = value; }
double getAdaptiveRemeshSize() { return g_dAdaptiveRemeshSize; }
// The variable has no setter and the reset writes the same 1, so the answer is 1 throughout.
int getConstantSwitch() { return g_iConstantSwitch; }
bool isGeneratorSwitchClear() { return g_iGeneratorSwitch > 0; }
// The sweep layer count under its other name: one value.
void setSweepSourceFaceId(int value) { g_iSweepLayerCount = value; }
int getSweepSourceFaceId() { return g_iSweepLayerCount; }
void setMapMesherState(int value) { g_iMapMesherState = value; }
int getMapMesherState() { return g_iMapMesherState; }
// Overwrites whatever setSweepSourceFaceId stored: after 12 is set here, getSweepSourceFaceId
// answers 12 as well. resetAll does not clear it, so a count stays until the next write.
void setSweepLayerCount(int value) { g_iSweepLayerCount = value; }
int getSweepLayerCount() { return g_iSweepLayerCount; }
void setRepairVolumeSweepType(int value) { g_iRepairVolumeSweepType = value; }
int getRepairVolumeSweepType() { return g_iRepairVolumeSweepType; }

void setRepairFaceMeshDefaults(int shape, int order, double size)
{
    g_iRepairFaceElementShape = shape;
    g_iRepairFaceElementOrder = order;
    g_dRepairFaceElementSize = size;
}
int getRepairFaceElementShape() { return g_iRepairFaceElementShape; }
int getRepairFaceElementOrder() { return g_iRepairFaceElementOrder; }
double getRepairFaceElementSize() { return g_dRepairFaceElementSize; }

void storeMidnodeGenerationState(const qorMidnodeGenerationState& state) { g_zMidnodeGenerationState = state; }
qorMidnodeGenerationState queryMidnodeGenerationState() { return g_zMidnodeGenerationState; }
// Takes the defaults from the member initialisers of the struct in the header, such as 1 for the
// Jacobian check and 10.0 for its limit, so they are changed there.
void resetMidnodeGenerationState() { g_zMidnodeGenerationState = qorMidnodeGenerationState{}; }

void getFreeMapParameterBlock(qorFreeMapParameterBlock& block) { block = g_zFreeMapBlock; }
// Replaces the whole block, including anything the single setters below wrote before. Together
// with getFreeMapParameterBlock it lets a caller save the block, change it and put it back.
void setFreeMapParameterBlock(const qorFreeMapParameterBlock& block) { g_zFreeMapBlock = block; }
void resetFreeMapParameterBlock() { g_zFreeMapBlock = kFreeMapDefaults; }

// Hands the pair out in reverse order of storage: with the defaults, first receives 35.0 and
// second 145.0.
void getFreeMapFirstParameterPair(double& first, double& second)
{
    first = g_zFreeMapBlock.zEntry1.d2;
    second = g_zFreeMapBlock.zEntry1.d1;
}
// Writes only the second number of the entry; the first has no accessor of its own and changes
// only with the whole block.
void setFreeMapAngleLimit(double value) { g_zFreeMapBlock.zEntry2.d2 = value; }
double getFreeMapAngleLimit() { return g_zFreeMapBlock.zEntry2.d2; }
void setFreeMapFaceSize(double value) { g_zFreeMapBlock.zEntry3.d1 = value; }
double getFreeMapFaceSize() { return g_zFreeMapBlock.zEntry3.d1; }
double getFreeMapSizeParameterA() { return g_zFreeMapBlock.zEntry3.d2; }
double getFreeMapSizeParameterB() { return g_zFreeMapBlock.zEntry4.d; }
void setFreeMapSwitchA() { g_zFreeMapBlock.zEntry4.i1 = 1; }
void clearFreeMapSwitchA() { g_zFreeMapBlock.zEntry4.i1 = 0; }
int getFreeMapSwitchA() { return g_zFreeMapBlock.zEntry4.i1; }
// Switch B has no single getter; a reader has to fetch the block and look at zEntry5.i1.
void setFreeMapSwitchB() { g_zFreeMapBlock.zEntry5.i1 = 1; }
void clearFreeMapSwitchB() { g_zFreeMapBlock.zEntry5.i1 = 0; }
void setFreeMapEdgeResetSwitch(int value) { g_zFreeMapBlock.zEntry5.i3 = value; }
int getFreeMapEdgeResetSwitch() { return g_zFreeMapBlock.zEntry5.i3; }
void setFreeMapRegionState(int value) { g_zFreeMapBlock.zEntry6.i3 = value; }
int getFreeMapRegionState() { return g_zFreeMapBlock.zEntry6.i3; }
bool isFreeMapRegionState1() { return g_zFreeMapBlock.zEntry6.i3 == 1; }
void setAspectRatioCheck(int value) { g_zFreeMapBlock.zEntry6.i4 = value; }
bool isAspectRatioCheckOn() { return g_zFreeMapBlock.zEntry6.i4 != 0; }

// Returns the list itself, not a copy, so changes made through the reference are seen by all later
// callers. It holds bare pointers and nothing here deletes what they point to.
std::vector<void*>& getFaceSizeSourceList()
{
    static std::vector<void*> s_zList;
    return s_zList;
}

void setFaceSizeSourceList(const std::vector<void*>& list)
{
    std::vector<void*>& zOwn = getFaceSizeSourceList();
    // A caller may pass back the very list it got from getFaceSizeSourceList; there is then
    // nothing to copy.
    if (&list != &zOwn) {
        zOwn = list;
    }
}

bool hasFaceSizeSources() { return !getFaceSizeSourceList().empty(); }

std::unordered_map<int, double>& patchEdgeValueMapInstance()
{
    // The function-local static is built on the first call and then kept, so every caller works on
    // the same map.
    static std::unordered_map<int, double> s_zMap = [] {
        std::unordered_map<int, double> zMap(8);
        zMap.max_load_factor(1.0f);
        return zMap;
    }();
    return s_zMap;
}

std::unordered_map<int, double>& getPatchEdgeValueMap() { return patchEdgeValueMapInstance(); }

// emplace does not overwrite: adding 0.5 and then 0.9 for edge 7 keeps 0.5. To replace values,
// clear the map first or write through the reference.
void addPatchEdgeValue(int edgeId, double value) { patchEdgeValueMapInstance().emplace(edgeId, value); }

// Empties the map but keeps the object, so references to the map stay valid while references to
// its entries do not.
void clearPatchEdgeValueMap()
{
    std::unordered_map<int, double>& zMap = patchEdgeValueMapInstance();
    if (!zMap.empty()) {
        zMap.clear();
    }
}

// Answers 1 for host patch mode, 3 for anchor point remeshing, 2 when the loops' control kind is
// 4, and 0 otherwise. The two modes are tested before the face is looked at, so they win over the
// loops and also apply to a null face.
int classifyPatchRemeshMode(IMeshFace* face)
{
    if (g_iHostPatchMode == 1) {
        return 1;
    }
    if (g_iAnchorPointRemeshing == 1) {
        return 3;
    }
    if (face == nullptr) {
        return 0;
    }
    const int iNumLoops = face->queryNumLoops();
    if (iNumLoops <= 0) {
        return 0;
    }
    std::vector<IMeshLoop*> zLoops(static_cast<size_t>(iNumLoops), nullptr);
    // Guards the loop below against a returned count larger than the array that was allocated.
    const int iCopied = std::min(face->getLoops(zLoops.data()), iNumLoops);
    // One record, handed to each loop in turn: the first loop that leaves a
    // control kind decides.
    QOR_TzEdgeControlRecord zRecord = {};
    for (int i = 0; i < iCopied; ++i) {
        if (zLoops[static_cast<size_t>(i)] == nullptr) {
            continue;
        }
        zLoops[static_cast<size_t>(i)]->queryEdgeControlRecord(&zRecord);
        if (zRecord.iKind != 0) {
            // The first nonzero kind ends the search even when it is not 4: kinds 0, 4 give 2, but
            // 0, 3, 4 give 0.
            return zRecord.iKind == 4 ? 2 : 0;
        }
    }
    return 0;
}

// Asks four sources in turn and stops at the first that objects: volume mesher type 6, the
// environment switch, meshing mode 10, and stored analysis results. A missing singleton counts as
// no objection.
int isRemeshPrevented()
{
    qorVolumeMesherOptions* pzVolumeOptions = qorVolumeMesherOptions::getInstance();
    if (pzVolumeOptions != nullptr && pzVolumeOptions->getVolumeMesherType() == 6) {
        return 1;
    }
    const int iSwitch = qorEnvPreventRemesh();
    if (iSwitch != 0) {
        // The switch is passed on unchanged, so the result may be a nonzero number other than 1;
        // callers should test against 0.
        return iSwitch;
    }
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    if (pzFactory != nullptr && pzFactory->getMeshingMode() == 10) {
        return 1;
    }
    qorSurfaceAdaptiveRemesh* pzController = qorSurfaceAdaptiveRemesh::getInstance();
    if (pzController == nullptr) {
        return 0;
    }
    return queryAnalysisResultCount(pzController) > 0 ? 1 : 0;
}

// Maps the mesher number stored on the face to a compact code from 1 to 5. A null face and every
// unlisted number give 0, among them 5, which isFaceMappedMeshKind does accept.
int classifyFaceMesherCode(IMeshFace* face)
{
    if (face == nullptr) {
        return 0;
    }
    switch (face->queryMesherUsed()) {
    case 4: return 1;
    case 7: return 2;
    case 8: return 3;
    case 9: return 4;
    case 13: return 5;
    default: return 0;
    }
}

bool isFaceMappedMeshKind(IMeshFace* face)
{
    if (face == nullptr) {
        return false;
    }
    const int iCode = face->queryMesherUsed();
    return iCode == 4 || iCode == 5;
}

bool isMeshingModeZeroOrTet()
{
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    // Without a factory the mode is taken as 3, which makes the answer false.
    const int iMode = pzFactory != nullptr ? pzFactory->getMeshingMode() : 3;
    return iMode == 0 || iMode == 4;
}

namespace {

// Whether the face holds facets that meshing can use: a loaded triangle map
// with triangles.
bool hasFacets(IMeshFace* face)
{
    ITriangleMap* pzMap = face->getLoadedTriangleMap();
    return pzMap != nullptr && pzMap->GetNumTriangles() > 0;
}

}  // namespace

// Answers true at the first face that meets both conditions. Null entries are skipped, and the
// null test has to stay first because hasFacets dereferences the face. A null array or a count of
// zero gives false.
bool hasFaceMeshedFromFacets(int count, IMeshFace* const* faces)
{
    if (faces == nullptr) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // Meshing method 9: meshed from the face's facets, which the face
        // holds as the triangle map built at load.
        if (faces[i] != nullptr && hasFacets(faces[i]) && faces[i]->queryMeshingMethod() == 9) {
            return true;
        }
    }
    return false;
}

bool hasSignificantTargetMEL(IMeshFace* face)
{
    if (face == nullptr) {
        return false;
    }
    // Starts at zero so that a query that writes nothing ends in false below.
    double dSize = 0.0;
    face->queryElementSize(&dSize);
    const double dTarget = qorOptionCache::getTargetMELForQuadMeshing();
    // The size test comes first so that the division is never reached with a zero or negative
    // size. With size 2.0, a target of 1.0 gives 0.5 and true, while 0.5 gives 0.25 and false.
    return dSize > 1.1920928955078125e-7 && dTarget / dSize > 0.4;
}

namespace {
// These two lie outside resetAll, so the code that sets them must also clear them, on its early
// exits too.
bool g_bAdaptiveRemeshRunning = false;
int g_iLocalRemeshInForce = 0;
}  // namespace

void setAdaptiveRemeshRunning(bool running) { g_bAdaptiveRemeshRunning = running; }
bool isAdaptiveRemeshRunning() { return g_bAdaptiveRemeshRunning; }
void setLocalRemeshInForce(int value) { g_iLocalRemeshInForce = value; }
int queryLocalRemeshInForce() { return g_iLocalRemeshInForce; }

}  // namespace qorRunState
