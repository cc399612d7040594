// Quality-correction options of the orphan-patch operations and the
// coincident-node test over flat element arrays.
#include <cmath>
#include <new>

#include "MeshOptionsSupportKVD.h"
#include "qor/qor_driver.h"
#include "qorQualityCorrectionOptions.h"

namespace {

// The record comes first so that it exists before the support that reads it
// and goes with it.
struct OwnedOptionsRecord {
    // A plain holder with no behaviour of its own: it exists so that the record can be a base
    // class, since bases are constructed before members and in the order they are listed.
    qorMeshOptionsRecord zRecord;
};

// An options support over a record of its own, so that the caller who owns
// the support frees the record with it.
class QualityCorrectionOptionsSupport : private OwnedOptionsRecord, public MeshOptionsSupportKVD {
public:
    QualityCorrectionOptionsSupport() : MeshOptionsSupportKVD(&zRecord) {}
};

// The negated comparison also catches NaN. With bound 4.0, a value of 2.5 or NaN becomes 4.0 and
// 6.0 stays; a disabled check leaves the value as it is.
void raiseTo(uint8_t enabled, double& value, double bound)
{
    if (enabled != 0 && !(value >= bound))
        value = bound;
}

// Mirror of raiseTo for lower limits: with bound 30.0, a value of 45.0 or NaN becomes 30.0 and
// 10.0 stays.
void lowerTo(uint8_t enabled, double& value, double bound)
{
    if (enabled != 0 && !(value <= bound))
        value = bound;
}

// The comparison against it is strict, so an edge of exactly this length does not count as
// coincident.
constexpr double kCoincidentEdgeLength = 1e-5;

double distance(const double* a, const double* b)
{
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Loosens the enabled limits in place and builds no support object. Maxima are raised and minima
// lowered, so a caller may ask for looser limits than these but not stricter ones; Jacobian, warp,
// skew and taper values are not touched.
void makeQualityCorrectionOptionsSupport(QOR_TzElementQualityCorrectionOption& options)
{
    raiseTo(options.bAspectRatioCheck, options.dAspectRatio, 4.0);
    lowerTo(options.bMinQuadAngleCheck, options.dMinQuadAngle, 30.0);
    raiseTo(options.bMaxQuadAngleCheck, options.dMaxQuadAngle, 150.0);
    lowerTo(options.bMinTriAngleCheck, options.dMinTriAngle, 20.0);
    raiseTo(options.bMaxTriAngleCheck, options.dMaxTriAngle, 140.0);
}

namespace TYX::CaeQor {

// The caller owns the returned support. Thresholds are passed on as they stand, without the bounds
// of makeQualityCorrectionOptionsSupport, which has to run beforehand if they are wanted.
IMeshOptionsSupport* MeshDriverQOR::fillUpQualityOptions(QOR_TzElementQualityCorrectionOption& qualityOptions)
{
    const QOR_TzElementQualityCorrectionOption& q = qualityOptions;
    if (q.bCorrection == 0)
        return nullptr;
    // A failed allocation gives null, which the caller cannot tell from correction being switched
    // off.
    MeshOptionsSupportKVD* pzOptions = new (std::nothrow) QualityCorrectionOptionsSupport();
    if (pzOptions == nullptr)
        return nullptr;

    pzOptions->setQualityCorrection(1);
    pzOptions->setQualityChecks(1);
    pzOptions->setQuadOnlyOption(0);

    // The combined check needs both flags; with one of them set it is cleared, and that flag takes
    // effect through its own threshold below.
    if (q.bJacobianCheck != 0 && q.bWarpCheck != 0)
        pzOptions->setWarpJacobianCheck(true, q.dWarp, q.dJacobianRatio);
    else
        pzOptions->clearWarpJacobianCheck();
    if (q.bJacobianCheck != 0)
        pzOptions->setJacobianRatioThreshold(true, q.dJacobianRatio);

    // Switched off first, so that the feature is on only if the flag below is set.
    pzOptions->setTargetMELQuadMeshing(0);
    if (q.bTargetLength != 0) {
        pzOptions->setFeatureAbstraction(1);
        pzOptions->setTargetMELForQuadMeshing(q.dTargetMinElementLength);
        pzOptions->setTargetMELQuadMeshing(1);
    }
    pzOptions->setUseMaxElementSize(0);
    if (q.bMaxElementSize != 0) {
        pzOptions->setFeatureAbstraction(1);
        pzOptions->setMaxElementSize(q.dMaxElementSize);
        pzOptions->setUseMaxElementSize(1);
    }
    if (q.bMinElementSizeRatio != 0)
        pzOptions->setMinElementSizeRatio(q.dMinElementSizeRatio);

    // From here on a disabled check makes no call, so the support keeps whatever threshold it was
    // constructed with.
    if (q.bAspectRatioCheck != 0)
        pzOptions->setAspectRatioThreshold(true, q.dAspectRatio);
    if (q.bQuadSkewCheck != 0)
        pzOptions->setQuadSkewThreshold(true, q.dQuadSkew);
    if (q.bWarpCheck != 0)
        pzOptions->setWarpThreshold(true, q.dWarp);
    if (q.bMinQuadAngleCheck != 0)
        pzOptions->setMinQuadAngleThreshold(true, q.dMinQuadAngle);
    if (q.bMaxQuadAngleCheck != 0)
        pzOptions->setMaxQuadAngleThreshold(true, q.dMaxQuadAngle);
    if (q.bMinTriAngleCheck != 0)
        pzOptions->setMinTriAngleThreshold(true, q.dMinTriAngle);
    if (q.bMaxTriAngleCheck != 0)
        pzOptions->setMaxTriAngleThreshold(true, q.dMaxTriAngle);
    if (q.bQuadTaperCheck != 0)
        pzOptions->setQuadTaperThreshold(true, q.dQuadTaper);
    return pzOptions;
}

// Quadrilaterals are tested on edges 1-2, 2-3, 3-4, 4-1, triangles on 1-2,
// 2-3, 3-1; elements of any other node count have no edge to test.
bool MeshDriverQOR::doesElemHaveCoincidentNodes(int elementCount, const int* /*elementIds*/, const int* nodeCounts,
                                                const int* /*nodeIds*/, const double* coordinates)
{
    if (elementCount <= 0 || nodeCounts == nullptr || coordinates == nullptr)
        return false;
    for (int k = 0; k < elementCount; ++k) {
        const int n = nodeCounts[k];
        if (n != 3 && n != 4)
            continue;
        // Each element takes 12 doubles, four points of three, even a triangle, whose last three
        // are not read. Element 5 thus starts at 60; the wide type keeps the product from
        // overflowing int.
        const double* pdPoints = coordinates + 12 * static_cast<long long>(k);
        for (int i = 0; i < n; ++i) {
            // The modulo closes the outline: for a triangle, i = 2 pairs point 2 with point 0.
            if (distance(pdPoints + 3 * i, pdPoints + 3 * ((i + 1) % n)) < kCoincidentEdgeLength)
                return true;
        }
    }
    return false;
}

}  // namespace TYX::CaeQor
