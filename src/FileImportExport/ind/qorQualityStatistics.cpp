#include "qorQualityStatistics.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "AMeshGeometry.h"
#include "CFeWorkSpace.h"
#include "CShellElement.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorElementLengthMeasures.h"
#include "qorElementTypes.h"
#include "qorMeshEdits.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

// Failure counters.
enum Failure {
    kFailMinSize,
    kFailMaxSize,
    kFailMinQuadAngle,
    kFailMaxQuadAngle,
    kFailMinTriAngle,
    kFailMaxTriAngle,
    kFailQuadJacobian,
    kFailWarp,
    kFailJacobian,
    kFailAspect,
    kFailQuadSkew,
    kFailTaper,
    kFailAny,
    kNumFailures
};

// Sums of the measured values.
enum Sum {
    kSumMinSize,
    kSumMinQuadAngle,
    kSumMaxQuadAngle,
    kSumMinTriAngle,
    kSumMaxTriAngle,
    kSumWarp,
    kSumJacobian,
    kSumAspect,
    kSumQuadSkew,
    kSumTaper,
    kNumSums
};

// Extremes: smallest (S) or largest (L) value seen.
enum Extreme {
    kSMinSize,
    kLMaxSize,
    kSMinQuadAngle,
    kLMaxQuadAngle,
    kSMinTriAngle,
    kLMaxTriAngle,
    kSQuadJacobian,
    kLWarp,
    kWorstJacobian,
    kLAspect,
    kSQuadSkew,
    kLTaper,
    kNumExtremes
};

struct QualityStats {
    int aiFailures[kNumFailures] = {};
    int iTotal = 0;
    int iQuads = 0;
    int iTris = 0;
    int iBackToBack = 0;
    double adSums[kNumSums] = {};
    double adExtremes[kNumExtremes] = {};
};

QualityStats g_zStats;
qorNodeMovementSummary g_zNodeMovement;

constexpr bool kLargestKept[kNumExtremes] = {false, true, false, true, false, true,
                                             false, true, false, true, false, true};

// Threshold table indices (0-based).
enum Threshold {
    kTMinSize = 0,
    kTMaxSize = 1,
    kTAspect = 3,
    kTQuadJacobian = 4,
    kTJacobian = 5,
    kTQuadSkew = 6,
    kTTaper = 7,
    kTWarp = 8,
    kTMinQuadAngle = 9,
    kTMaxQuadAngle = 10,
    kTMinTriAngle = 11,
    kTMaxTriAngle = 12,
};

const char kRule[] = "=======================================================================\n";

bool thresholdsInstalled()
{
    double adTable[kNumQualityThresholds];
    return qorOptionCache::queryDefaultQualityThresholds(adTable);
}

bool qualityCheckOverride()
{
    TYX::CaeQor::IMeshOptionsSupport* pzSupport = qorServices::getMeshOptionsSupport();
    return pzSupport != nullptr && pzSupport->queryQualityCheckOverride() != 0;
}

int meshingMode(bool* hasFactory)
{
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    *hasFactory = pzFactory != nullptr;
    return pzFactory != nullptr ? pzFactory->getMeshingMode() : 3;
}

// Size thresholds as the check applies them: scaled unless the host gives
// an absolute length.
double minSizeThreshold(const double* thresholds, double scale)
{
    return qorOptionCache::getTargetMELForQuadMeshing() > 0.0 ? thresholds[kTMinSize]
                                                                : thresholds[kTMinSize] * scale;
}

double maxSizeThreshold(const double* thresholds, double scale)
{
    return qorOptionCache::getMaxElementSize() > 0.0 ? thresholds[kTMaxSize] : thresholds[kTMaxSize] * scale;
}

void record(Extreme extreme, double value)
{
    double& dKept = g_zStats.adExtremes[extreme];
    dKept = kLargestKept[extreme] ? std::max(dKept, value) : std::min(dKept, value);
}

// The element-size measure's kind code for a node count, 0 when it has none.
int lengthMeasureKind(int nodeCount)
{
    switch (nodeCount) {
    case 3: return 2;
    case 6: return 3;
    case 4: return 5;
    case 8: return 6;
    default: return 0;
    }
}

// The size thresholds of one check pass (the host's options are asked once
// per pass, not once per element).
struct SizeThresholds {
    double minSize = 0.0;
    double maxSize = 0.0;
};

// The metrics of one element for the checks below.  A plain shell element
// has its coordinates gathered once for all of them; any other element (one
// that answers checkQuality its own way) is asked each time.
class ElementMetrics {
public:
    explicit ElementMetrics(IElement* element) : m_pzElement(element)
    {
        if (typeid(*element) != typeid(CShellElement))
            return;
        try {
            m_iNodes = static_cast<CShellElement*>(element)->gatherCoordinates(m_adXyz);
            m_bGathered = true;
        } catch (...) {
            // Left to the element, which answers a failure of its own.
        }
    }
    void check(int metric, double* values)
    {
        if (!m_bGathered) {
            m_pzElement->checkQuality(metric, values);
            return;
        }
        // The quadrilateral measures of a shell that is no 4-node (Jacobian
        // ratio) or 4- or 8-node (taper) quadrilateral are the constants the
        // shell answers for them.
        if (metric == 6 && m_iNodes != 4)
            values[0] = 1.0;
        else if (metric == 4 && m_iNodes != 4 && m_iNodes != 8)
            values[0] = 0.0;
        else
            CShellElement::checkQualityAt(metric, m_iNodes, m_adXyz, values);
    }

    // Whether every measure came from the gathered coordinates (a function
    // of the element's nodes and their coordinates alone).
    bool gathered() const { return m_bGathered; }

    void jacobian(double& minimum, double& ratio)
    {
        if (!m_bGathered ||
            !static_cast<const CShellElement*>(m_pzElement)->computeJacobianAt(m_iNodes, m_adXyz, minimum, ratio))
            m_pzElement->computeJacobian(minimum, ratio);
    }

    // The Jacobian ratio of an element of the neutral type.  A first-order
    // 3-node triangle with all its nodes has one constant Jacobian, and the
    // element's own computation answers the ratio 1 for it whatever its
    // corners (flat, folded or not finite): that ratio is not computed.
    double jacobianRatio(int neutralType)
    {
        if (m_bGathered && m_iNodes == 3 && neutralType == 1 && m_pzElement->queryOrder() != 2) {
            const ElementNodeList& nodes = m_pzElement->queryNodeVector();
            if (nodes.size() == 3 && nodes[0] != nullptr && nodes[1] != nullptr && nodes[2] != nullptr)
                return 1.0;
        }
        double minimum = 0.0;
        double ratio = 0.0;
        jacobian(minimum, ratio);
        return ratio;
    }

private:
    IElement* m_pzElement;
    double m_adXyz[24] = {};
    int m_iNodes = 0;
    bool m_bGathered = false;
};

// Runs every check on one element; answers whether it failed one that
// marks it.  *gathered tells whether the element was measured from its
// gathered coordinates.
bool checkOneElement(IElement* element, int neutralType, const double* t, const SizeThresholds& sizes,
                     bool patchMode, const ElementLengthFunction* sizeFunction, bool* gathered)
{
    const int nNodes = element->queryNumNodes();
    const bool bTri = nNodes == 3 || nNodes == 6;
    const bool bQuad = nNodes == 4 || nNodes == 8;
    bool bMarked = false;
    auto fail = [&bMarked](Failure failure) {
        ++g_zStats.aiFailures[failure];
        bMarked = true;
    };

    ElementMetrics metrics(element);
    *gathered = metrics.gathered();
    double adAspect[4] = {};
    metrics.check(5, adAspect);
    const double dMinEdge = adAspect[1];
    const double dMaxEdge = adAspect[2];

    // Minimum size.
    double dSize = dMinEdge;
    const int iKind = lengthMeasureKind(nNodes);
    if (sizeFunction != nullptr && iKind != 0) {
        INode* apzNodes[8] = {};
        element->queryNodes(apzNodes);
        double adXyz[24] = {};
        bool bComplete = true;
        for (int i = 0; i < nNodes; ++i) {
            if (apzNodes[i] == nullptr) {
                bComplete = false;
                break;
            }
            apzNodes[i]->queryCoordinates(adXyz + 3 * i);
        }
        double dMeasured = 0.0;
        if (bComplete && (*sizeFunction)(iKind, adXyz, &dMeasured) == 0)
            dSize = dMeasured;
    }
    g_zStats.adSums[kSumMinSize] += dSize;
    record(kSMinSize, dSize);
    if (dSize < sizes.minSize)
        fail(kFailMinSize);

    // Minimum and maximum corner angle.
    double adAngles[4] = {};
    metrics.check(7, adAngles);
    const double dMinAngle = adAngles[0];
    const double dMaxAngle = adAngles[3];
    if (bTri) {
        g_zStats.adSums[kSumMinTriAngle] += dMinAngle;
        record(kSMinTriAngle, dMinAngle);
        if (dMinAngle < t[kTMinTriAngle])
            fail(kFailMinTriAngle);
        g_zStats.adSums[kSumMaxTriAngle] += dMaxAngle;
        record(kLMaxTriAngle, dMaxAngle);
        if (dMaxAngle > t[kTMaxTriAngle])
            fail(kFailMaxTriAngle);
    } else if (bQuad) {
        g_zStats.adSums[kSumMinQuadAngle] += dMinAngle;
        record(kSMinQuadAngle, dMinAngle);
        if (dMinAngle < t[kTMinQuadAngle])
            fail(kFailMinQuadAngle);
        g_zStats.adSums[kSumMaxQuadAngle] += dMaxAngle;
        record(kLMaxQuadAngle, dMaxAngle);
        if (dMaxAngle > t[kTMaxQuadAngle])
            fail(kFailMaxQuadAngle);
    }

    // Quadrilateral Jacobian ratio: a 4-node quadrilateral never fails it.
    double adValue[4] = {};
    metrics.check(6, adValue);
    record(kSQuadJacobian, adValue[0]);
    if (adValue[0] < t[kTQuadJacobian] && nNodes != 4)
        fail(kFailQuadJacobian);

    // Warp.
    std::fill(adValue, adValue + 4, 0.0);
    metrics.check(3, adValue);
    g_zStats.adSums[kSumWarp] += adValue[0];
    record(kLWarp, adValue[0]);
    if (adValue[0] > t[kTWarp])
        fail(kFailWarp);

    // Aspect ratio.
    g_zStats.adSums[kSumAspect] += adAspect[0];
    record(kLAspect, adAspect[0]);
    if (adAspect[0] > t[kTAspect])
        fail(kFailAspect);

    // Taper: counted, but it does not mark the element.
    std::fill(adValue, adValue + 4, 0.0);
    metrics.check(4, adValue);
    g_zStats.adSums[kSumTaper] += adValue[0];
    record(kLTaper, adValue[0]);
    if (!patchMode && adValue[0] > t[kTTaper])
        ++g_zStats.aiFailures[kFailTaper];

    // Quadrilateral skew.
    if (bQuad) {
        std::fill(adValue, adValue + 4, 0.0);
        metrics.check(2, adValue);
        g_zStats.adSums[kSumQuadSkew] += adValue[0];
        record(kSQuadSkew, adValue[0]);
        if (adValue[0] < t[kTQuadSkew])
            fail(kFailQuadSkew);
    }

    // Jacobian ratio: a threshold below 1 is read against the inverse ratio.
    const double dRatio = metrics.jacobianRatio(neutralType);
    const double dJacobianLimit = t[kTJacobian];
    if (dJacobianLimit > 0.0 && dJacobianLimit < 1.0) {
        const double dValue = dRatio < 0x1p-23 ? 0.0 : 1.0 / dRatio;
        g_zStats.adSums[kSumJacobian] += dValue;
        double& dWorst = g_zStats.adExtremes[kWorstJacobian];
        dWorst = std::min(dWorst, dValue);
        if (!patchMode && dValue < dJacobianLimit)
            fail(kFailJacobian);
    } else {
        const double dValue = dRatio > 1000.0 ? 2.0 * dJacobianLimit : dRatio;
        g_zStats.adSums[kSumJacobian] += dValue;
        double& dWorst = g_zStats.adExtremes[kWorstJacobian];
        dWorst = std::max(dWorst, dValue);
        if (dValue > dJacobianLimit)
            fail(kFailJacobian);
    }

    // Maximum size.
    record(kLMaxSize, dMaxEdge);
    if (dMaxEdge > sizes.maxSize)
        fail(kFailMaxSize);

    return bMarked;
}

// What one pass of the checks is run against: whether statistics are
// gathered, and the thresholds, size measure and mode they are gathered with.
struct CheckSetup {
    bool statistics = false;
    double adThresholds[kNumQualityThresholds] = {};
    ElementLengthFunction zSizeFunction;
    int iSizeMeasure = 0;  // the host's size measure option (a library function)
    bool bSizeFunction = false;
    bool bPatchMode = false;
    SizeThresholds zSizes;
};

// Asks the options and the host what a pass of `count` elements at `scale`
// is checked against.
void prepareCheck(int count, double scale, bool statistics, CheckSetup& setup)
{
    if (statistics && qualityCheckOverride()) {
        // The host gathers its own statistics: the library only counts.
        double adOverride[4] = {};
        qorServices::getMeshOptionsSupport()->queryQualityCheckOverrideValues(&adOverride[0], &adOverride[1],
                                                                              &adOverride[2], &adOverride[3]);
        statistics = false;
    } else if (statistics) {
        statistics = thresholdsInstalled();
    }
    setup.statistics = statistics;
    setup.bPatchMode = qorRunState::isHostPatchMode();
    if (statistics) {
        qorGetQualityThresholds(setup.adThresholds);
        setup.iSizeMeasure = selectElementAreaFunction(setup.zSizeFunction);
        setup.bSizeFunction = setup.iSizeMeasure != 0 && static_cast<bool>(setup.zSizeFunction);
    }
    if (statistics && count > 0) {
        setup.zSizes.minSize = minSizeThreshold(setup.adThresholds, scale);
        setup.zSizes.maxSize = maxSizeThreshold(setup.adThresholds, scale);
    }
}

// Counts the elements by type and, with statistics, checks them; answers
// whether every element checked was measured from its gathered coordinates.
bool runCheck(const CheckSetup& setup, int count, IElement* const* elements)
{
    bool bAllGathered = true;
    for (int i = 0; i < count; ++i) {
        qorDebugAbortPoll();
        IElement* pzElement = elements[i];
        if (pzElement == nullptr)
            continue;
        const int iType = pzElement->queryNeutralType();
        if (iType == 1)
            ++g_zStats.iTris;
        else if (iType == 2)
            ++g_zStats.iQuads;
        else
            continue;
        if (!setup.statistics)
            continue;
        bool bGathered = false;
        if (checkOneElement(pzElement, iType, setup.adThresholds, setup.zSizes, setup.bPatchMode,
                            setup.bSizeFunction ? &setup.zSizeFunction : nullptr, &bGathered))
            ++g_zStats.aiFailures[kFailAny];
        bAllGathered = bAllGathered && bGathered;
    }
    return bAllGathered;
}

// Counts the elements by type and, with `statistics`, checks them.
void checkElements(int count, IElement* const* elements, double scale, bool statistics)
{
    CheckSetup setup;
    prepareCheck(count, scale, statistics, setup);
    runCheck(setup, count, elements);
}

template <typename T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameStats(const QualityStats& a, const QualityStats& b)
{
    return sameBits(a.aiFailures, b.aiFailures) && a.iTotal == b.iTotal && a.iQuads == b.iQuads &&
           a.iTris == b.iTris && a.iBackToBack == b.iBackToBack && sameBits(a.adSums, b.adSums) &&
           sameBits(a.adExtremes, b.adExtremes);
}

// A face check kept for a later check of the same face: the face, what its
// elements were checked against (all of them measured from their
// coordinates), the record before and after, and the mesh edit count then.
// The count covers the face's element list too, so with no mesh edit since,
// the face holds the same elements in the same order over the same nodes: a
// later check of it from the same record and against the same thresholds
// comes to the same record, and takes it instead of measuring every element
// again.  The next check of a first-order face takes or drops it.
struct FaceCheckMemo {
    bool bValid = false;
    std::uint64_t uEdits = 0;
    const IMeshFace* pzFace = nullptr;
    size_t uElements = 0;
    double adThresholds[kNumQualityThresholds] = {};
    SizeThresholds zSizes;
    int iSizeMeasure = 0;
    bool bPatchMode = false;
    QualityStats zBefore;
    QualityStats zAfter;
};

FaceCheckMemo g_zFaceMemo;

bool memoApplies(const CheckSetup& setup, const IMeshFace* face, const std::vector<IElement*>& elements)
{
    const FaceCheckMemo& memo = g_zFaceMemo;
    return memo.bValid && setup.statistics && memo.uEdits == qorMeshEdits::count() && memo.pzFace == face &&
           memo.uElements == elements.size() &&
           setup.iSizeMeasure == memo.iSizeMeasure && setup.bPatchMode == memo.bPatchMode &&
           sameBits(setup.adThresholds, memo.adThresholds) && sameBits(setup.zSizes.minSize, memo.zSizes.minSize) &&
           sameBits(setup.zSizes.maxSize, memo.zSizes.maxSize) && sameStats(g_zStats, memo.zBefore);
}

// Checks the elements of a first-order face into the record; with `keep`,
// keeps the check for a later one.
void checkFaceElements(IMeshFace* face, const std::vector<IElement*>& elements, double scale, bool keep)
{
    const int nElements = static_cast<int>(elements.size());
    CheckSetup setup;
    prepareCheck(nElements, scale, true, setup);
    if (memoApplies(setup, face, elements)) {
        // The same abort polls as a pass that measures.
        for (int i = 0; i < nElements; ++i)
            qorDebugAbortPoll();
        g_zStats = g_zFaceMemo.zAfter;
        g_zFaceMemo.bValid = keep;
        return;
    }
    const QualityStats zBefore = g_zStats;
    const std::uint64_t uEdits = qorMeshEdits::count();
    g_zFaceMemo.bValid = false;
    const bool bAllGathered = runCheck(setup, nElements, elements.data());
    // Only the library's own faces count the edits of their element lists.
    if (!keep || !setup.statistics || !bAllGathered || uEdits != qorMeshEdits::count() ||
        dynamic_cast<AMeshGeometry*>(face) == nullptr)
        return;
    FaceCheckMemo& memo = g_zFaceMemo;
    memo.uEdits = uEdits;
    memo.pzFace = face;
    memo.uElements = elements.size();
    std::copy(setup.adThresholds, setup.adThresholds + kNumQualityThresholds, memo.adThresholds);
    memo.zSizes = setup.zSizes;
    memo.iSizeMeasure = setup.iSizeMeasure;
    memo.bPatchMode = setup.bPatchMode;
    memo.zBefore = zBefore;
    memo.zAfter = g_zStats;
    memo.bValid = true;
}

// Inside a catch handler of a check: the code of a library error, 0 for a
// foreign exception.
int checkErrorCode()
{
    // A host's abort request and a part not built yet are no quality answer.
    qorRethrowIfNotBuiltOrAborted();
    int iCode = 0;
    if (qorIntegerCodeOfCurrentException(iCode))
        return iCode;
    try {
        throw;
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return 0;
    }
}

void printCriterion(const char* label, const char* worstLabel, double threshold, int count, double average,
                    double worst)
{
    char acLine[256];
    std::snprintf(acLine, sizeof acLine, "%20s %6.2f : %-8i [Avg=%8.2f; %s =%8.2f] \n\n", label, threshold, count,
                  average, worstLabel, worst);
    qorLogWrite(1, acLine);
}

}  // namespace

void qorQualityStatsReset()
{
    g_zStats = QualityStats();
    for (int i = 0; i < kNumExtremes; ++i)
        g_zStats.adExtremes[i] = kLargestKept[i] ? -FLT_MAX : FLT_MAX;
    g_zStats.adExtremes[kWorstJacobian] = 1.0;
}

qorNodeMovementSummary& qorQualityStatsNodeMovement() { return g_zNodeMovement; }

int qorQualityThresholdsInstalled() { return thresholdsInstalled() ? 1 : 0; }

void qorGetQualityThresholds(double thresholds[kNumQualityThresholds])
{
    qorOptionCache::queryDefaultQualityThresholds(thresholds);
    const double dSmallFeature = qorOptionCache::getSmallFeatureFactor();
    if (dSmallFeature > 0.0) {
        qorOptionCache::setQualityThreshold(kTMinSize, dSmallFeature);
        thresholds[kTMinSize] = dSmallFeature;
    }
    const double dTargetMEL = qorOptionCache::getTargetMELForQuadMeshing();
    if (dTargetMEL > 0.0)
        thresholds[kTMinSize] = dTargetMEL;
    const double dMaxSize = qorOptionCache::getMaxElementSize();
    if (dMaxSize > 0.0)
        thresholds[kTMaxSize] = dMaxSize;

    // An enabled host answer replaces the entry in the table and the result.
    auto apply = [thresholds](int index, bool (*query)(double*)) {
        double dValue = 0.0;
        if (query(&dValue)) {
            qorOptionCache::setQualityThreshold(index, dValue);
            thresholds[index] = dValue;
        }
    };
    apply(kTWarp, &qorOptionCache::getWarpThreshold);
    // The Jacobian ratio is asked on every call, with 1 passed in.
    apply(kTJacobian, [](double* value) {
        *value = 1.0;
        if (qorRunState::isHostPatchMode()) {
            TYX::CaeQor::IMeshOptionsSupport* pzSupport = qorServices::getMeshOptionsSupport();
            return pzSupport != nullptr && pzSupport->queryPatchJacobianRatioThreshold(value);
        }
        return qorOptionCache::getJacobianRatioThreshold(value);
    });
    apply(kTQuadSkew, &qorOptionCache::getQuadSkewThreshold);
    apply(kTAspect, &qorOptionCache::getAspectRatioThreshold);
    apply(kTTaper, &qorOptionCache::getQuadTaperThreshold);
    apply(kTMinTriAngle, &qorOptionCache::getMinTriAngleThreshold);
    apply(kTMaxTriAngle, &qorOptionCache::getMaxTriAngleThreshold);
    apply(kTMinQuadAngle, &qorOptionCache::getMinQuadAngleThreshold);
    apply(kTMaxQuadAngle, &qorOptionCache::getMaxQuadAngleThreshold);
}

int qorCheckElementQuality(int count, IElement* const* elements, double scale)
{
    try {
        if (count > 0 && elements != nullptr)
            checkElements(count, elements, scale, true);
        return 0;
    } catch (...) {
        return checkErrorCode();
    }
}

namespace {

int checkFaceQuality(IMeshFace* face, bool keep)
{
    if (face == nullptr)
        return 0;
    try {
        bool bFactory = false;
        const int iMode = meshingMode(&bFactory);
        if (bFactory && iMode != 0 && iMode != 3)
            return 0;
        if (bFactory && iMode == 3 && !qualityCheckOverride() && !thresholdsInstalled())
            return 0;
        std::vector<IElement*> zElements;
        face->getElementVector(zElements);
        if (zElements.empty())
            return -1;
        const int nElements = static_cast<int>(zElements.size());
        g_zStats.iTotal += nElements;
        if (face->queryElementOrder() == 2) {
            // Counted by type, not checked.
            checkElements(nElements, zElements.data(), 0.0, false);
        } else {
            double dSize = 0.0;
            face->queryElementSize(&dSize);
            checkFaceElements(face, zElements, dSize, keep);
        }
        g_zStats.iBackToBack += CUtilMeshFace::countSplitQuadTriaPairs(face);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return qorCodeOfCurrentException();
    }
}

}  // namespace

int qorCheckFaceQuality(IMeshFace* face) { return checkFaceQuality(face, false); }

int qorCheckFaceQualityForRecheck(IMeshFace* face) { return checkFaceQuality(face, true); }

int qorCheckElementsQuality(IMeshVolume* volume)
{
    if (volume == nullptr)
        return 0;
    try {
        if (volume->queryElementShape() != QOR_HEXA)
            return 0;
        if (!qualityCheckOverride() && !thresholdsInstalled())
            return 0;
        const std::vector<IMeshFace*> zFaces = volume->getFaceVector();
        if (zFaces.empty())
            return -1;
        std::vector<IElement*> zElements;
        std::vector<IElement*> zFaceElements;
        for (IMeshFace* pzFace : zFaces) {
            if (pzFace == nullptr)
                continue;
            zFaceElements.clear();
            pzFace->getElementVector(zFaceElements);
            zElements.insert(zElements.end(), zFaceElements.begin(), zFaceElements.end());
        }
        if (zElements.empty())
            return -1;
        const int nElements = static_cast<int>(zElements.size());
        g_zStats.iTotal += nElements;
        double dSize = 0.0;
        volume->queryElementSize(&dSize);
        checkElements(nElements, zElements.data(), dSize, true);
        return 0;
    } catch (...) {
        return checkErrorCode();
    }
}

int qorCheckWorkspaceQuality(double scale)
{
    try {
        if (!CFeWorkSpace::hasInstance())
            return 0;
        CFeWorkSpace* pzWorkSpace = CFeWorkSpace::getInstance();
        const int nElements = pzWorkSpace->queryElementCount();
        if (nElements <= 0)
            return 0;
        std::vector<IElement*> zElements(static_cast<size_t>(nElements));
        const int nCopied = std::clamp(pzWorkSpace->queryAllElements(zElements.data()), 0, nElements);
        g_zStats.iTotal += nCopied;
        checkElements(nCopied, zElements.data(), scale, true);
        return 0;
    } catch (...) {
        return checkErrorCode();
    }
}

double qorQualityStatsValue(int code)
{
    switch (code) {
    case 1: return g_zStats.adExtremes[kLAspect];
    case 2: return g_zStats.adExtremes[kSQuadJacobian];
    case 3: return g_zStats.adExtremes[kSMinSize];
    case 4: return g_zStats.adExtremes[kLMaxSize];
    case 5: return g_zStats.adExtremes[kLMaxQuadAngle];
    case 6: return g_zStats.adExtremes[kSMinQuadAngle];
    case 7: return g_zStats.adExtremes[kLMaxTriAngle];
    case 8: return g_zStats.adExtremes[kSMinTriAngle];
    case 10: return g_zStats.adExtremes[kSQuadSkew];
    case 12: return g_zStats.adExtremes[kLWarp];
    case 13: return g_zStats.adExtremes[kWorstJacobian];
    default: return 0.0;
    }
}

double qorFaceMaxQuadDistortion(IMeshFace* face)
{
    if (face == nullptr)
        return 0.0;
    try {
        const int iShape = face->queryElementType();
        if (iShape != 3 && iShape != 4)
            return 0.0;
        std::vector<IElement*> zElements;
        face->getElementVector(zElements);
        double dLargest = 0.0;
        for (IElement* pzElement : zElements) {
            if (pzElement == nullptr)
                continue;
            double adValue[4] = {};
            pzElement->checkQuality(1, adValue);
            dLargest = std::max(dLargest, adValue[0]);
        }
        return dLargest;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 0.0;
    }
}

int qorQualityStatsTotals(double* value)
{
    if (value != nullptr)
        *value = g_zStats.adExtremes[kSMinSize];
    return g_zStats.aiFailures[kFailMinSize];
}

int qorQualityStatsMaxSizeTotals(double* value)
{
    if (value != nullptr)
        *value = g_zStats.adExtremes[kLMaxSize];
    return g_zStats.aiFailures[kFailMaxSize];
}

void qorPrintFacesFailingQuality()
{
    if (!thresholdsInstalled() || qorReportDirectory() == nullptr)
        return;
    qorLogWrite(1, kRule);
    qorLogWrite(1, "                   FACES FAILING MESH QUALITY         \n");
    qorLogWrite(1, kRule);
    qorLogClose(1);
}

void qorPrintQualityStatistics(double scale)
{
    const QualityStats& s = g_zStats;
    if (!thresholdsInstalled() || s.iTotal <= 0 || qorReportDirectory() == nullptr)
        return;
    double t[kNumQualityThresholds] = {};
    qorGetQualityThresholds(t);
    const bool bPatchMode = qorRunState::isHostPatchMode();
    const double dTotal = s.iTotal;

    qorLogOpen(1);
    qorLogWrite(1, kRule);
    qorLogWrite(1, "                   OVERALL MESH QUALITY STATISTICS         \n");
    qorLogWrite(1, kRule);
    char acLine[256];
    std::snprintf(acLine, sizeof acLine, "\n  #TOTAL = %-8d #QUADS = %-8d #TRIS = %-6d (%6.4f percent )\n\n", s.iTotal,
                  s.iQuads, s.iTris, s.iTris / dTotal * 100.0);
    qorLogWrite(1, acLine);

    const double dMinSizeAverage = s.adSums[kSumMinSize] / dTotal;
    printCriterion("Min Size <", "Worst Min", minSizeThreshold(t, scale), s.aiFailures[kFailMinSize], dMinSizeAverage,
                   s.adExtremes[kSMinSize]);
    printCriterion("Max Size >", "Worst Max", maxSizeThreshold(t, scale), s.aiFailures[kFailMaxSize], dMinSizeAverage,
                   s.adExtremes[kLMaxSize]);
    if (s.iQuads > 0) {
        printCriterion("Min Quad Angle <", "Worst", t[kTMinQuadAngle], s.aiFailures[kFailMinQuadAngle],
                       s.adSums[kSumMinQuadAngle] / s.iQuads, s.adExtremes[kSMinQuadAngle]);
        printCriterion("Max Quad Angle >", "Worst", t[kTMaxQuadAngle], s.aiFailures[kFailMaxQuadAngle],
                       s.adSums[kSumMaxQuadAngle] / s.iQuads, s.adExtremes[kLMaxQuadAngle]);
    }
    if (s.iTris > 0) {
        printCriterion("Min Tri Angle <", "Worst", t[kTMinTriAngle], s.aiFailures[kFailMinTriAngle],
                       s.adSums[kSumMinTriAngle] / s.iTris, s.adExtremes[kSMinTriAngle]);
        printCriterion("Max Tri Angle >", "Worst", t[kTMaxTriAngle], s.aiFailures[kFailMaxTriAngle],
                       s.adSums[kSumMaxTriAngle] / s.iTris, s.adExtremes[kLMaxTriAngle]);
    }
    if (!bPatchMode) {
        const bool bInverse = t[kTJacobian] >= 0.0 && t[kTJacobian] < 1.0;
        printCriterion(bInverse ? "Jacobian Ratio <" : "Jacobian Ratio >", "Worst", t[kTJacobian],
                       s.aiFailures[kFailJacobian], s.adSums[kSumJacobian] / dTotal, s.adExtremes[kWorstJacobian]);
    }
    if (s.iQuads > 0) {
        printCriterion("Warp >", "Worst", t[kTWarp], s.aiFailures[kFailWarp], s.adSums[kSumWarp] / s.iQuads,
                       s.adExtremes[kLWarp]);
        printCriterion("Quad Skew <", "Worst", t[kTQuadSkew], s.aiFailures[kFailQuadSkew],
                       s.adSums[kSumQuadSkew] / s.iQuads, s.adExtremes[kSQuadSkew]);
        if (!bPatchMode)
            printCriterion("Quad Taper >", "Worst", t[kTTaper], s.aiFailures[kFailTaper],
                           s.adSums[kSumTaper] / s.iQuads, s.adExtremes[kLTaper]);
    }
    printCriterion("Aspect Ratio >", "Worst", t[kTAspect], s.aiFailures[kFailAspect], s.adSums[kSumAspect] / dTotal,
                   s.adExtremes[kLAspect]);

    if (s.iBackToBack > 0) {
        std::snprintf(acLine, sizeof acLine, " \n \t #Back-to-back Trias from Quad-Split   = %-8d \n", s.iBackToBack);
        qorLogWrite(1, acLine);
    }

    bool bFactory = false;
    const qorNodeMovementSummary& m = g_zNodeMovement;
    if (bPatchMode && meshingMode(&bFactory) == 3 && m.iMovedOffGeometry >= 0) {
        qorLogPrintf(" \n \t Number of nodes moved off geometry    = %-8d(%6.4f percent) \n", m.iMovedOffGeometry,
                     m.dPercentMovedOffGeometry);
        qorLogPrintf(" \t Maximum node movement off geometry    = %6.4f \n", m.dMaxOffGeometry);
        if (m.iMovedOffVertices >= 0) {
            qorLogPrintf(" \n \t Number of nodes moved off vertices    = %-8d \n", m.iMovedOffVertices);
            qorLogPrintf("\t Maximum node movement off vertices    = %6.4f \n", m.dMaxOffVertices);
        }
        if (m.iMovedOffEdges >= 0) {
            qorLogPrintf("\t Number of nodes moved off edges       = %-8d \n", m.iMovedOffEdges);
            qorLogPrintf("\t Maximum node movement off edges       = %6.4f \n", m.dMaxOffEdges);
        }
        if (m.iMovedOffFaces >= 0) {
            qorLogPrintf("\t Number of nodes moved off faces       = %-8d \n", m.iMovedOffFaces);
            qorLogPrintf("\t Maximum node movement off faces       = %6.4f \n", m.dMaxOffFaces);
        }
    }

    if (s.iQuads > 0) {
        std::snprintf(acLine, sizeof acLine,
                      " \n \t #Elements failing AT LEAST one check  = %-8d(%6.4f percent) \n\n", s.aiFailures[kFailAny],
                      s.aiFailures[kFailAny] / dTotal * 100.0);
        qorLogWrite(1, acLine);
        const Failure aeReported[] = {kFailMinSize,     kFailMinQuadAngle, kFailMaxQuadAngle, kFailMinTriAngle,
                                      kFailMaxTriAngle, kFailQuadJacobian, kFailWarp,         kFailQuadSkew,
                                      kFailAspect,      kFailAny};
        const bool bNone = std::all_of(std::begin(aeReported), std::end(aeReported),
                                       [&s](Failure f) { return s.aiFailures[f] == 0; });
        if (bNone)
            qorLogWrite(1, "               *** NO ELEMENTS FAILED QUALITY CHECKS ***\n");
    }
    qorLogWrite(1, kRule);
    qorLogClose(1);
}
