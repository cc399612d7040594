// The library's own meshing-options support, installed in place of the
// host's while the library meshes over an existing mesh.  Record-backed
// answers come from a qorMeshOptionsRecord it reads but never owns; every
// other answer is local, set through the AMeshOptionsCache operations.
#ifndef QOR_MESHOPTIONSSUPPORTKVD_H
#define QOR_MESHOPTIONSSUPPORTKVD_H

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "AMeshOptionsCache.h"
#include "SM_alloc.h"

// Answers meshing-option queries from a borrowed record, a local State and two maps keyed by int.
// For the options numbered in Flag, a set operation leaves its value in State and a bit in
// auFlags, so a query can tell a chosen value from an untouched one, and the matching clear
// operation withdraws the choice. Thresholds and int options are handled as families through
// shared private helpers that take the flag. Options without a bit simply hold their starting
// value until changed. A set must come before the queries meant to see it, and a reset discards
// it.
class MeshOptionsSupportKVD : public AMeshOptionsCache {
public:
    // The record must outlive the support; null reads the builders' defaults.
    explicit MeshOptionsSupportKVD(const qorMeshOptionsRecord* record);
    // The override compiles only because the base destructor is virtual, so deleting through an
    // AMeshOptionsCache pointer ends here and releases the maps as well. The record is left to its
    // owner.
    ~MeshOptionsSupportKVD() override;
    // Deleting the copy operations also keeps the compiler from supplying moves, so the object
    // stays where it was built and is handed around by pointer or reference.
    MeshOptionsSupportKVD(const MeshOptionsSupportKVD&) = delete;
    MeshOptionsSupportKVD& operator=(const MeshOptionsSupportKVD&) = delete;

    // IMeshOptionsSupport
    double queryOptionValue2() override;
    int queryElementShape() override;
    int queryElementOrder() override;
    int queryMidnodeCurvingOption() override;
    int queryOptionValue6() override;
    int queryCleanerOption() override;
    int querySmoothingOption() override;
    int queryStraightEdgeOption() override;
    int queryOptionValue10() override;
    int queryMesherOption() override;
    int queryOptionValue12() override;
    int queryMultiblockOption() override;
    int queryOptionValue14() override;
    int queryFlatteningOption() override;
    int querySizeControlOption() override;
    double queryMinElementSizeRatio() override;
    int queryOptionValue18() override;
    int queryQualityCheckOverride() override;
    // The four results come back without a status, whereas the other queries that write through
    // pointers return a bool.
    void queryQualityCheckOverrideValues(double* first, double* second, double* third, double* fourth) override;
    int queryOptionValue21() override;
    int queryLastNodeLabel() override;
    int queryLastElementLabel() override;
    bool queryWarpJacobianCheck(double* warp, double* jacobian) override;
    bool queryQualityCorrection() override;
    bool queryQualityCorrectionCount(int* count) override;
    bool queryEdgeDiscontinuity() override;
    bool queryQualityChecks() override;
    bool queryAspectRatioThreshold(double* value) override;
    bool queryJacobianRatioThreshold(double* value) override;
    bool queryQuadSkewThreshold(double* value) override;
    bool queryQuadTaperThreshold(double* value) override;
    bool queryWarpThreshold(double* value) override;
    bool queryMaxQuadAngleThreshold(double* value) override;
    bool queryMinQuadAngleThreshold(double* value) override;
    bool queryMaxTriAngleThreshold(double* value) override;
    bool queryMinTriAngleThreshold(double* value) override;
    // Not one of the nine stored thresholds: it has no flag, no slot in azThresholds and no set or
    // clear operation of its own in this class.
    bool queryPatchJacobianRatioThreshold(double* value) override;
    double queryBodyAbstractionTolerance() override;
    double querySmallFeatureFactor() override;
    int queryQuadOnlyOption() override;
    int querySuperEdgeSweepOption() override;
    int queryFreeMapKernelOption() override;
    int querySweepSmoothing() override;
    int querySweepTargetSmoothing() override;
    int queryAnnularLoopSwitch() override;
    int queryVolumeMeshMethod() override;
    int queryReTetVolumeOption() override;
    int queryMapMeshMultiblockOption() override;
    bool querySkipPostChecksOption() override;
    bool queryAttemptMapping() override;
    int queryInterpolationOption() override;
    bool queryMidnodeOption() override;
    bool queryTwoElementsThroughThickness() override;
    int querySamplerOption() override;
    int queryFacetDataLoadOption() override;
    int queryTargetMELQuadMeshing() override;
    int queryUseMaxElementSize() override;
    int queryFeatureAbstraction() override;
    double queryTargetMELForQuadMeshing() override;
    int queryElementSizeMeasure() override;
    double queryMaxElementSize() override;
    double queryOptionValue63() override;
    bool queryEntitySizePair(int key, double* first, double* second) override;
    // The pointer carries no length. Entity records have the fixed size
    // kMeshOptionsEntityRecordSize, so the caller's buffer must have room for that many bytes.
    bool queryEntityRecord(int key, void* record) override;
    double queryBetaShockCorrectionThreshold() override;
    int queryNumPointsOnCircle() override;
    int queryElementsPerQuarterCircle() override;
    bool queryReTetMeshing() override;
    int queryOptionFlags() override;
    int queryHostPatchMode() override;
    bool querySliverFaceOption() override;

    // AMeshOptionsCache
    void setMinElementSizeRatio(double ratio) override;
    void setDefaultQualityLimits() override;
    void setQualityLimits(const qorQualityLimits* limits) override;
    // These six calls are accepted and change nothing; State has no field for them, so nothing can
    // be read back afterwards.
    void setOptionValue76() override {}
    void setOptionValue77() override {}
    void setOptionValue78() override {}
    void setOptionValue79() override {}
    void setOptionValue80() override {}
    void setOptionValue81() override {}
    void setWarpJacobianCheck(bool enabled, double warp, double jacobian) override;
    void setQualityCorrection(int value) override;
    void setQualityCorrectionCount(bool enabled, int count) override;
    void setQualityChecks(int value) override;
    void setAspectRatioThreshold(bool enabled, double value) override;
    void setJacobianRatioThreshold(bool enabled, double value) override;
    void setQuadSkewThreshold(bool enabled, double value) override;
    void setQuadTaperThreshold(bool enabled, double value) override;
    void setWarpThreshold(bool enabled, double value) override;
    void setMaxQuadAngleThreshold(bool enabled, double value) override;
    void setMinQuadAngleThreshold(bool enabled, double value) override;
    void setMaxTriAngleThreshold(bool enabled, double value) override;
    void setMinTriAngleThreshold(bool enabled, double value) override;
    // Clearing differs from setting with enabled false: a cleared answer counts as never set,
    // while a disabled one can still be on record as a deliberate choice.
    void clearWarpJacobianCheck() override;
    void clearQualityCorrection() override;
    void clearQualityCorrectionCount() override;
    void clearQualityChecks() override;
    void clearAspectRatioThreshold() override;
    void clearJacobianRatioThreshold() override;
    void clearQuadSkewThreshold() override;
    void clearQuadTaperThreshold() override;
    void clearWarpThreshold() override;
    void clearMaxQuadAngleThreshold() override;
    void clearMinQuadAngleThreshold() override;
    void clearMaxTriAngleThreshold() override;
    void clearMinTriAngleThreshold() override;
    void setBodyAbstractionTolerance(double value) override;
    void setSmallFeatureFactor(double value) override;
    void setQuadOnlyOption(int value) override;
    void setSuperEdgeSweepOption(int value) override;
    void setFreeMapKernelOption(int value) override;
    void setSweepSmoothing(int value) override;
    void setSweepTargetSmoothing(int value) override;
    void setAnnularLoopSwitch(int value) override;
    void setReTetVolumeOption(int value) override;
    void setVolumeMeshMethod(int value) override;
    void setAttemptMapping(int value) override;
    void clearBodyAbstractionTolerance() override;
    void clearSmallFeatureFactor() override;
    void clearQuadOnlyOption() override;
    void clearSuperEdgeSweepOption() override;
    void clearReTetVolumeOption() override;
    void clearSweepSmoothing() override;
    void clearSweepTargetSmoothing() override;
    void clearAnnularLoopSwitch() override;
    void clearFreeMapKernelOption() override;
    void clearVolumeMeshMethod() override;
    void clearAttemptMapping() override;
    // Takes no value and has no matching clear operation. The field bMidnodeOption starts false,
    // and a reset is what puts that back; the same holds for bTwoElementsThroughThickness and
    // bMidnodeCurving.
    void setMidnodeOption() override;
    void setTwoElementsThroughThickness() override;
    void setSamplerOption(int value) override;
    void setFacetDataLoadOption(int value) override;
    void setTargetMELQuadMeshing(int value) override;
    void setUseMaxElementSize(int value) override;
    void setFeatureAbstraction(int value) override;
    void setTargetMELForQuadMeshing(double value) override;
    void setElementSizeMeasure(int value) override;
    void setMaxElementSize(double value) override;
    void setOptionValue63(double value) override;
    void setEntitySizePair(int key, double first, double second) override;
    // Reads through an untyped pointer, so the source must provide kMeshOptionsEntityRecordSize
    // readable bytes.
    void setEntityRecord(int key, const void* record) override;
    void setOptionValue143() override {}
    void setOptionValue144() override {}
    void setOptionValue145() override {}
    void setOptionValue146() override {}
    void setOptionValue147() override {}
    void setOptionValue148() override {}
    void setOptionValue149() override {}
    void setMidnodeCurvingOption() override;
    void setOptionValue151() override {}
    // Restoring State alone does not touch the record pointer or the two maps, which are separate
    // members.
    void reset() override;

private:
    friend class MeshOptionsSupportKVDTestAccess;

    // Answers with a "set" bit, numbered by bit: the quality answers in the
    // first flag word, the general options in the second.
    enum Flag : unsigned {
        // Numbers 0 to 31 belong to auFlags[0] and 32 to 63 to auFlags[1]. This flag is separate
        // from kWarp below, which is the plain warp threshold.
        kWarpJacobian,
        kQualityCorrection,
        kQualityCorrectionCount,
        kQualityChecks,
        // The order matters: a threshold's distance from this flag is its slot number. A new
        // threshold belongs between this flag and kMinTriAngle, so that the array grows with it.
        kAspectRatio,  // the nine thresholds, in query order
        kJacobianRatio,
        kQuadSkew,
        kQuadTaper,
        kWarp,
        kMaxQuadAngle,
        kMinQuadAngle,
        kMaxTriAngle,
        kMinTriAngle,
        // The explicit 32 starts the second word at its bit 0 and leaves 13 to 31 unused, so
        // quality flags can be added without renumbering the general options.
        kBodyAbstractionTolerance = 32,
        kSmallFeatureFactor,
        // Slots follow this order and not that of the set operations, where setReTetVolumeOption
        // is declared before setVolumeMeshMethod.
        kQuadOnly,  // the eight int options, in query order
        kSuperEdgeSweep,
        kFreeMapKernel,
        kSweepSmoothing,
        kSweepTargetSmoothing,
        kAnnularLoop,
        kVolumeMeshMethod,
        kReTetVolume,
        // Kept after the int options because its value is a single byte outside aiIntOptions. Its
        // distance from kQuadOnly is 42 - 34 = 8, one past the last valid slot.
        kAttemptMapping,
    };
    // With kAspectRatio at 4 and kMinTriAngle at 12 this gives 12 - 4 + 1 = 9. It stays right only
    // while these two remain the ends of the range.
    static constexpr int kNumThresholds = kMinTriAngle - kAspectRatio + 1;
    // Here 41 - 34 + 1 = 8; a new int option placed after kReTetVolume would not be counted.
    static constexpr int kNumIntOptions = kReTetVolume - kQuadOnly + 1;

    struct Threshold {
        double dValue;
        // The caller's on/off choice, distinct from the flag bit, which tells whether a choice was
        // made.
        uint8_t byEnabled;
    };

    // Everything a reset puts back; the initial values are the unset ones.
    struct State {
        // Needed because some fields have no initializer below, among them iCorrectionCount and
        // the thresholds. A field added without one must be given its unset value in this
        // constructor.
        State();

        // Both words start at zero, so a fresh State has no flagged option set.
        uint32_t auFlags[2] = {0, 0};
        uint8_t byWarpJacobianEnabled = 0;
        uint8_t byQualityCorrection = 0;
        uint8_t byQualityChecks = 0;
        uint8_t byCorrectionCountEnabled = 0;
        int iCorrectionCount;
        // Threshold has no initializers of its own, and the unset values are looked up by slot, so
        // they need not be alike.
        std::array<Threshold, kNumThresholds> azThresholds;
        double dBodyAbstractionTolerance = 0.0;
        double dSmallFeatureFactor = 0.0;
        // The empty braces zero the eight values. A stored 0 therefore looks like an untouched
        // option, and only the flag bit tells them apart.
        std::array<int, kNumIntOptions> aiIntOptions = {};
        uint8_t byAttemptMapping = 0;

        // Local values without a bit.
        double dMinElementSizeRatio = 0.6;
        // Starts at 1, not 0, and no set operation in this class is named for it.
        int iInterpolation = 1;
        bool bMidnodeOption = false;
        bool bTwoElementsThroughThickness = false;
        int iSamplerOption = 0;
        int iFacetDataLoadOption = 0;
        // An int answer, separate from the double dTargetMELForQuadMeshing despite the similar
        // name; each has its own query and set operation.
        int iTargetMELQuadMeshing = 0;
        int iUseMaxElementSize = 0;
        int iFeatureAbstraction = 0;
        int iElementSizeMeasure = 0;
        double dTargetMELForQuadMeshing = 0.0;
        double dMaxElementSize = 0.0;
        // Starts at 1.0 and has no bit, so an explicit 1.0 cannot be told from the untouched
        // value.
        double dOptionValue63 = 1.0;
        bool bMidnodeCurving = false;

        // Held by value, so the limits need no pointer to the caller's structure.
        qorQualityLimits zQualityLimits;
    };

    using SizePairMap = std::map<int, std::pair<double, double>, std::less<int>,
                                 TYX::Memory::SMAlloc<std::pair<const int, std::pair<double, double>>>>;
    using EntityRecord = std::array<unsigned char, kMeshOptionsEntityRecordSize>;
    using EntityRecordMap =
        std::map<int, EntityRecord, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, EntityRecord>>>;

    // For example, kAttemptMapping is 42, which is bit 10 of the second word.
    bool isSet(Flag flag) const;
    // Changes the bit only; the stored value has to be updated alongside it, or the query would
    // pair a new state with an old value.
    void mark(Flag flag, bool set);
    // Static, so it can supply values while a State is still being constructed. Valid indexes are
    // 0 to 8.
    static double unsetThresholdValue(int index);
    // Accepts only flags from kAspectRatio to kMinTriAngle. For kWarp the slot is 8 - 4 = 4; a
    // flag outside the range would index beyond the array.
    void setThreshold(Flag flag, bool enabled, double value);
    void clearThreshold(Flag flag);
    bool answerThreshold(Flag flag, double* value) const;
    void setIntOption(Flag flag, int value);
    void clearIntOption(Flag flag);
    // Accepts only flags from kQuadOnly to kReTetVolume; kVolumeMeshMethod, for instance, is slot
    // 40 - 34 = 6.
    int answerIntOption(Flag flag) const;

    // May be null, so it needs a check before a field is read through it.
    const qorMeshOptionsRecord* m_pzRecord;
    State m_zState;
    // A map keeps one entry per key, so an entity cannot have two size pairs at once.
    SizePairMap m_zSizePairs;
    // Entries hold the record bytes themselves. Any pointer inside those bytes would be kept as a
    // bare value, with no ownership of what it points to.
    EntityRecordMap m_zEntityRecords;
};

#endif
