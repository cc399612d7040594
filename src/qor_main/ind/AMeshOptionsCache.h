// An options support whose answers the library sets itself: the host's
// IMeshOptionsSupport followed by operations that set and clear individual
// answers.  The library installs such a support in place of the host's when
// it meshes over an existing mesh.
#ifndef QOR_AMESHOPTIONSCACHE_H
#define QOR_AMESHOPTIONSCACHE_H

#include <cstdint>

#include "qor/qor_supports.h"

// The plain options record behind the record-backed answers of an options
// support.  Its builder allocates and fills it; the support only reads it.
// The initial values are the builders' defaults.
struct qorMeshOptionsRecord {
    uint8_t byFlag = 0;
    uint16_t usSpareFlags = 0;
    uint8_t bySpareFlag = 0;
    int32_t iQualityCheckOverride = 0;
    double adQualityCheckOverrideValues[4] = {-90.0, -30.0, -0.5, -10.0};
    double dOptionValue2 = -1.0;
    int32_t iElementShape = 3;
    int32_t iElementOrder = 1;
    int32_t iOptionValue6 = 0;
    uint8_t byCleaner = 1;
    uint8_t bySmoother = 1;
    uint8_t byOptionValue10 = 0;
    uint8_t byStraightEdges = 0;
    uint16_t usSpare1 = 0;
    uint32_t uSpare2 = 0;
    uint16_t usSpare3 = 0;
    double adSpareValues[2] = {-1.0, -1.0};
    int32_t iMesher = 0;
    int32_t iFlatteningOption = 0;
    int32_t iMultiblock = 0;
    int32_t iOptionValue14 = 0;
    int32_t iSizeControl = 2;
    int32_t aiSpare[2] = {0, 0};
    int32_t iOptionValue18 = 0;
};

// Element quality limits kept by an options support: ten doubles and four
// ints.  No query answers from them; they are set and copied as a block.
struct qorQualityLimits {
    double adValues[10] = {145.0, 35.0, 5.0, 160.0, 25.0, 0.4, 1.7, 0.0, 0.0, 0.0};
    int32_t aiValues[4] = {0, 1, 0, 0};
};

// Size of the per-entity records of queryEntityRecord / setEntityRecord.
constexpr int kMeshOptionsEntityRecordSize = 120;

// The setters and clearers follow the queries of IMeshOptionsSupport in this
// order; the order is part of the interface.  A setter of a flagged answer
// stores its value (and the enabled flag it is given) and marks the answer
// as set; a clearer puts the answer back to its unset value.
class AMeshOptionsCache : public TYX::CaeQor::IMeshOptionsSupport {
public:
    AMeshOptionsCache() = default;
    ~AMeshOptionsCache() override = default;

    virtual void setMinElementSizeRatio(double ratio) = 0;
    virtual void setDefaultQualityLimits() = 0;
    virtual void setQualityLimits(const qorQualityLimits* limits) = 0;
    virtual void setOptionValue76() = 0;
    virtual void setOptionValue77() = 0;
    virtual void setOptionValue78() = 0;
    virtual void setOptionValue79() = 0;
    virtual void setOptionValue80() = 0;
    virtual void setOptionValue81() = 0;
    // Combined warp and Jacobian check; the two values go into the storage
    // of the warp and Jacobian thresholds without marking those as set.
    virtual void setWarpJacobianCheck(bool enabled, double warp, double jacobian) = 0;
    virtual void setQualityCorrection(int value) = 0;
    virtual void setQualityCorrectionCount(bool enabled, int count) = 0;
    virtual void setQualityChecks(int value) = 0;
    virtual void setAspectRatioThreshold(bool enabled, double value) = 0;
    virtual void setJacobianRatioThreshold(bool enabled, double value) = 0;
    virtual void setQuadSkewThreshold(bool enabled, double value) = 0;
    virtual void setQuadTaperThreshold(bool enabled, double value) = 0;
    virtual void setWarpThreshold(bool enabled, double value) = 0;
    virtual void setMaxQuadAngleThreshold(bool enabled, double value) = 0;
    virtual void setMinQuadAngleThreshold(bool enabled, double value) = 0;
    virtual void setMaxTriAngleThreshold(bool enabled, double value) = 0;
    virtual void setMinTriAngleThreshold(bool enabled, double value) = 0;
    virtual void clearWarpJacobianCheck() = 0;
    virtual void clearQualityCorrection() = 0;
    virtual void clearQualityCorrectionCount() = 0;
    virtual void clearQualityChecks() = 0;
    virtual void clearAspectRatioThreshold() = 0;
    virtual void clearJacobianRatioThreshold() = 0;
    virtual void clearQuadSkewThreshold() = 0;
    virtual void clearQuadTaperThreshold() = 0;
    virtual void clearWarpThreshold() = 0;
    virtual void clearMaxQuadAngleThreshold() = 0;
    virtual void clearMinQuadAngleThreshold() = 0;
    virtual void clearMaxTriAngleThreshold() = 0;
    virtual void clearMinTriAngleThreshold() = 0;
    virtual void setBodyAbstractionTolerance(double value) = 0;
    virtual void setSmallFeatureFactor(double value) = 0;
    virtual void setQuadOnlyOption(int value) = 0;
    virtual void setSuperEdgeSweepOption(int value) = 0;
    virtual void setFreeMapKernelOption(int value) = 0;
    virtual void setSweepSmoothing(int value) = 0;
    virtual void setSweepTargetSmoothing(int value) = 0;
    virtual void setAnnularLoopSwitch(int value) = 0;
    virtual void setReTetVolumeOption(int value) = 0;
    virtual void setVolumeMeshMethod(int value) = 0;
    virtual void setAttemptMapping(int value) = 0;
    virtual void clearBodyAbstractionTolerance() = 0;
    virtual void clearSmallFeatureFactor() = 0;
    virtual void clearQuadOnlyOption() = 0;
    virtual void clearSuperEdgeSweepOption() = 0;
    virtual void clearReTetVolumeOption() = 0;
    virtual void clearSweepSmoothing() = 0;
    virtual void clearSweepTargetSmoothing() = 0;
    virtual void clearAnnularLoopSwitch() = 0;
    virtual void clearFreeMapKernelOption() = 0;
    virtual void clearVolumeMeshMethod() = 0;
    virtual void clearAttemptMapping() = 0;
    virtual void setMidnodeOption() = 0;
    virtual void setTwoElementsThroughThickness() = 0;
    virtual void setSamplerOption(int value) = 0;
    virtual void setFacetDataLoadOption(int value) = 0;
    virtual void setTargetMELQuadMeshing(int value) = 0;
    virtual void setUseMaxElementSize(int value) = 0;
    virtual void setFeatureAbstraction(int value) = 0;
    virtual void setTargetMELForQuadMeshing(double value) = 0;
    virtual void setElementSizeMeasure(int value) = 0;
    virtual void setMaxElementSize(double value) = 0;
    virtual void setOptionValue63(double value) = 0;
    // Replaces any earlier pair or record of the same key.
    virtual void setEntitySizePair(int key, double first, double second) = 0;
    virtual void setEntityRecord(int key, const void* record) = 0;
    virtual void setOptionValue143() = 0;
    virtual void setOptionValue144() = 0;
    virtual void setOptionValue145() = 0;
    virtual void setOptionValue146() = 0;
    virtual void setOptionValue147() = 0;
    virtual void setOptionValue148() = 0;
    virtual void setOptionValue149() = 0;
    virtual void setMidnodeCurvingOption() = 0;
    virtual void setOptionValue151() = 0;
    // Back to the state of a new object over the same record.
    virtual void reset() = 0;

protected:
    AMeshOptionsCache(const AMeshOptionsCache&) = default;
    AMeshOptionsCache& operator=(const AMeshOptionsCache&) = default;
};

#endif
