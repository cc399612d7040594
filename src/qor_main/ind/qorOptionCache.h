// The meshing options as the library's code reads them: the host's
// IMeshOptionsSupport is asked through these getters, which apply the
// library's defaults, clamps and substitutions and keep many answers for the
// rest of the driver's life (one known flag per cached option; a local
// override sets the flag, so it wins over the host until reset).  Without an
// options support every getter answers a fixed default.
#ifndef QOR_OPTION_CACHE_H
#define QOR_OPTION_CACHE_H

#include <cstdint>

class IMeshFace;

namespace qorOptionCache {

// Asked on every call.
int getElementShape();
int getElementOrder();
int getMesherOption();
int getInterpolationOption();
int getFeatureAbstraction();
double getMaxElementSize();
double getMinElementSizeRatio();
int getLastNodeLabel();
int getLastElementLabel();
int isMaxElementSizeOn();
int isTargetMELQuadMeshingOn();
int getSamplerOption();
bool getJacobianRatioThreshold(double* threshold);
double getTargetMELForQuadMeshing();
// True when the face's element size is above 2^-23 and the target minimum
// element length for quad meshing exceeds 0.4 times it.
bool hasLargeTargetMEL(IMeshFace* face);
bool queryEntitySizePair(int entityId, double* first, double* second);
// The record is 120 bytes: 112 bytes of values, an int at offset 112 and a
// flag byte at offset 116.
constexpr int kEntityRecordSize = 120;
bool queryEntityRecord(int entityId, void* record);
double queryPatchSupportElementSize();
double queryPatchSupportSizeFactor();

// Cached behind a known flag.
double getBodyAbstractionTolerance();
void overrideBodyAbstractionTolerance(double value);
double getSmallFeatureFactor();
int getEffectiveQuadOnlyOption();
void overrideQuadOnlyOption(int value);
void resetQuadOnlyOption();
int getSuperEdgeSweepOption();
void overrideSuperEdgeSweepOption(int value);
void resetSuperEdgeSweepOption();
int getFreeMapKernelOption();
int getMultiblockOption();
int getMapMeshMultiblockOption();
int getSkipPostChecksOption();
bool getAttemptMappingOption();
void overrideAttemptMappingOption(bool value);
bool getInitialAttemptMappingOption();
void overrideInitialAttemptMappingOption(bool value);
void resetInitialAttemptMappingOption();

// Cached behind a sentinel value.
int getSizeControlOption();
int getOriginalSizeControlOption();
void overrideSizeControlOption(int value);
double getBetaShockCorrectionThreshold();
void resetBetaShockCorrectionThreshold();
void setBetaShockCorrectionThreshold(double value);
double getCircleDeviationAlpha();
int getMidnodeCurvingOption();
double getSkewAngleLimit(double& angle);

// Quality options: a true host answer is kept; a false one is asked again.
bool isQualityCorrectionOn();
bool getQualityCorrectionCount(int* count);
bool isQualityChecksOn();
bool getAspectRatioThreshold(double* value);
bool getQuadSkewThreshold(double* value);
bool getQuadTaperThreshold(double* value);
bool getWarpThreshold(double* value);
bool getMaxQuadAngleThreshold(double* value);
bool getMinQuadAngleThreshold(double* value);
bool getMaxTriAngleThreshold(double* value);
bool getMinTriAngleThreshold(double* value);
void overrideQualityCorrection(bool answer);

// The thirteen default quality thresholds (minimum element length, maximum
// element size, 0.01, aspect ratio, 0.4, Jacobian ratio, quad skew, quad
// taper, warp, minimum and maximum quad angle, minimum and maximum triangle
// angle) and the flag that records that they were set.
constexpr int kNumDefaultQualityThresholds = 13;
void setDefaultQualityThresholds();
bool queryDefaultQualityThresholds(double thresholds[kNumDefaultQualityThresholds]);
void resetQualityThresholds();
// Writes one entry (0-based) of the threshold table; other indices are ignored.
void setQualityThreshold(int index, double value);

// The global mesh direction (three doubles) when one is set; false and
// nothing copied otherwise.  None is set until a caller sets one; resetAll
// clears it.
bool getGlobalMeshDirection(double* direction);
void setGlobalMeshDirection(const double direction[3]);

// Clears every cached general option and resets the run state.
void resetAll();

// Writes the options in force to report channel 1.
void writeOptionReport();

}  // namespace qorOptionCache

#endif
