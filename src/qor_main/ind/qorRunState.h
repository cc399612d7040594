// Process-wide run-state variables through which the driver's entries and
// the meshers coordinate: modes of the current request, phases of long
// algorithms, per-run parameters and a few tests built on them.  Plain
// variables on the library's thread; qorOptionCache::resetAll restores them.
#ifndef QOR_RUN_STATE_H
#define QOR_RUN_STATE_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "qor/qor.h"

class IMeshFace;

// The five values the mid-node generation keeps for later steps.
struct qorMidnodeGenerationState {
    int32_t iJacobianCheck = 1;
    double dJacobianLimit = 10.0;
    int32_t iDeviationRequested = 0;
    double dDeviationValue = 0.0;
    int32_t iEplrRequested = 0;
};

// The free-map parameter block: six 16-byte entries copied as a whole.
struct qorFreeMapParameterBlock {
    struct DoublePair { double d1; double d2; };
    struct DoubleAndInts { double d; int32_t i1; int32_t i2; };
    struct FourInts { int32_t i1; int32_t i2; int32_t i3; int32_t i4; };
    DoublePair zEntry1;
    DoublePair zEntry2;
    DoublePair zEntry3;
    DoubleAndInts zEntry4;
    FourInts zEntry5;
    FourInts zEntry6;
};
static_assert(sizeof(qorFreeMapParameterBlock) == 96, "free-map block is six 16-byte entries");

namespace qorRunState {

// Restores every variable of the reset column (called by qorOptionCache::resetAll).
void resetAll();

void setHostPatchMode(int value);
bool isHostPatchMode();
void setPostProcessHostPatchMode(int value);
int getPostProcessHostPatchMode();
void setOrphanPatchRemeshing(int value);
bool isOrphanPatchRemeshing();
void setAnchorPointRemeshing(int value);

void setMultiblockState(int value);
bool isMultiblockRunning();
bool isMultiblockComplete();
int queryMultiblockState();
void setMultiblockLoopPass(int value);
int isMultiblockLoopPass();
void setSkipMultiblock(int value);
int isSkipMultiblock();
// 1 while the multiblock decomposer's block decomposition entry runs.
void setBlockDecompositionActive(int value);
int isBlockDecompositionActive();

void setBoundarySeedingState(int value);
bool isBoundarySeedingRunning();
bool isBoundarySeedingComplete();
void setSmartBoundarySeeding(int value);
// Set by a face utility while it works: removing an edge's last own node
// then keeps the edge's uniform-spacing flag.
void setEdgeSpacingLock(bool locked);
bool getEdgeSpacingLock();
bool isSmartBoundarySeedingOn();

void setSurfaceMeshingContext(int value);
int getSurfaceMeshingContext();
void setMapMeshAttempt(int value);
bool isMapMeshAttempt();
void setIn2DMeshingStep(int value);
bool isIn2DMeshingStep();
void setFreeMapMeshingPhase(int value);
bool isFreeMapMeshingPhase();
void setFreeMapAlternatePath(int value);
bool isFreeMapAlternatePath();
void setFaceQuadShape(int value);
int getFaceQuadShape();
void setNarrowRegionQuery(int value);
int isNarrowRegionQuery();
void setInPostProcessStep(int value);
bool isInPostProcessStep();
void setInNodeMovementUpdate(int value);
bool isInNodeMovementUpdate();
void setAllowMoveFreeEdgeNodes(int value);
int getAllowMoveFreeEdgeNodes();
void setPatchPostProcessMoveLock(int value);
bool isPatchPostProcessMoveLock();
void setCleanerFaceOption(int value);
int getCleanerFaceOption();
void setMeshSeamingActive(int value);
bool isMeshSeamingActive();
void setLoopJoinerActive();
void clearLoopJoinerActive();
bool isLoopJoinerActive();
void setBoxImprintingActive(int value);
int isBoxImprintingActive();
void setPaverContourMode(int value);
int getPaverContourMode();
void setFaceUtilityPass(int value);
int isFaceUtilityPass();
void setQuadOnlyDowngraded(int value);
int wasQuadOnlyDowngraded();
// 1 while a face's outer contour is meshed for its ground-truth directions.
void setGroundTruthPaving(int value);
int isGroundTruthPaving();

void setPatchElementSize(double value);
double getPatchElementSize();
void setPatchElementShape(int value);
int getPatchElementShape();
void setPatchGrowthRate(double value);
double getPatchGrowthRate();
void setFaceTargetSize(double value);
double getFaceTargetSize();
void setMidnodeGeometryTolerance(double value);
double getMidnodeGeometryTolerance();
void setRemeshIteration(int value);
int getRemeshIteration();
void setMaxAspectRatio(double value);
double getMaxAspectRatio();
void setLocalPatchRemeshTarget(const QOR_TzLocalMappedHoleData& record);
void getLocalPatchRemeshTarget(QOR_TzLocalMappedHoleData& record);
void setCrashDirection(const double direction[3]);
int getCrashDirection(double direction[3]);
void setSeedPoint2D(double u, double v);
bool getSeedPoint2D(double& u, double& v);
void setAdaptiveRemeshSize(double value);
double getAdaptiveRemeshSize();
int getConstantSwitch();
bool isGeneratorSwitchClear();
void setSweepSourceFaceId(int value);
int getSweepSourceFaceId();
void setMapMesherState(int value);
int getMapMesherState();
// The layer count of the sweep being meshed (0: none stored).
void setSweepLayerCount(int value);
int getSweepLayerCount();
void setRepairVolumeSweepType(int value);
int getRepairVolumeSweepType();
void setRepairFaceMeshDefaults(int shape, int order, double size);
int getRepairFaceElementShape();
int getRepairFaceElementOrder();
double getRepairFaceElementSize();

// Mid-node generation state (restored by qorOptionCache::resetQualityThresholds).
void storeMidnodeGenerationState(const qorMidnodeGenerationState& state);
qorMidnodeGenerationState queryMidnodeGenerationState();
void resetMidnodeGenerationState();

// Free-map parameter block and its single accessors.
void getFreeMapParameterBlock(qorFreeMapParameterBlock& block);
void setFreeMapParameterBlock(const qorFreeMapParameterBlock& block);
void resetFreeMapParameterBlock();
void getFreeMapFirstParameterPair(double& first, double& second);
void setFreeMapAngleLimit(double value);
double getFreeMapAngleLimit();
void setFreeMapFaceSize(double value);
double getFreeMapFaceSize();
double getFreeMapSizeParameterA();
double getFreeMapSizeParameterB();
void setFreeMapSwitchA();
void clearFreeMapSwitchA();
int getFreeMapSwitchA();
void setFreeMapSwitchB();
void clearFreeMapSwitchB();
void setFreeMapEdgeResetSwitch(int value);
int getFreeMapEdgeResetSwitch();
void setFreeMapRegionState(int value);
int getFreeMapRegionState();
bool isFreeMapRegionState1();
void setAspectRatioCheck(int value);
bool isAspectRatioCheckOn();

// Containers, created on first use.
std::vector<void*>& getFaceSizeSourceList();
void setFaceSizeSourceList(const std::vector<void*>& list);
bool hasFaceSizeSources();
std::unordered_map<int, double>& patchEdgeValueMapInstance();
std::unordered_map<int, double>& getPatchEdgeValueMap();
void addPatchEdgeValue(int edgeId, double value);
void clearPatchEdgeValueMap();

// Tests built on the variables.
int classifyPatchRemeshMode(IMeshFace* face);
int isRemeshPrevented();
int classifyFaceMesherCode(IMeshFace* face);
bool isFaceMappedMeshKind(IMeshFace* face);
bool isMeshingModeZeroOrTet();
bool hasFaceMeshedFromFacets(int count, IMeshFace* const* faces);
bool hasSignificantTargetMEL(IMeshFace* face);

// Adaptive remeshing: set while the local adaptive remesh runs its patch
// remesh; and
// whether its last method choice kept a local method (LEM or local patch,
// 1) rather than the global remesh (0).
void setAdaptiveRemeshRunning(bool running);
bool isAdaptiveRemeshRunning();
void setLocalRemeshInForce(int value);
int queryLocalRemeshInForce();
}  // namespace qorRunState

#endif
