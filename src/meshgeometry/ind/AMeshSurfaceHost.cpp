// Face meshing object: host face attributes and the answers kept from them.
//
// Every question goes to the host's mesh-face support with the face's host
// tag.  Four rules decide when the host is asked again:
// - stored once: the first answer is kept (a setter may replace it);
// - asked while unset: asked until the kept value is no longer "unset";
// - asked unless set: a local value wins, the host's answer is not kept;
// - not stored: asked on every call.
// A face without a support never fails a question: it answers its kept or
// initial value.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <new>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "SM_alloc.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"

namespace {

// Scratch arrays passed to the host use this vector type, so they are released on every way out,
// including a throw from allocateKept.
template <class T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23

// Arrays the face keeps are new[] arrays (the destructor frees them that
// way); running out of memory fails with the general code 28.
template <class T>
T* allocateKept(int n)
{
    // The nothrow form turns a failed allocation into a null pointer, which is then reported as
    // the mesher's own error code instead of std::bad_alloc. The int and double blocks requested
    // in this file start uninitialised, so each caller fills the whole block before storing it in
    // a member.
    T* block = new (std::nothrow) T[static_cast<size_t>(n)];
    if (block == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    return block;
}

// Without a tools factory the mode is 4. The only test made on the result is for mode 3, so a
// missing factory leaves the target-size rule of queryMinElementSize switched off.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

}  // namespace

// ---- hard points and ridge-curve definitions

int AMeshSurface::queryInteriorHardPoints(int* ids, double* xyz, double* sizes)
{
    // The scaled element size is needed twice: it sets the tolerance for dropping points near the
    // boundary and is the default size of a point without its own.
    double dSize = 0.0;
    queryElementSize(&dSize);

    int n = 0;
    // -1 means the host has not settled the question. Only an answer of zero is stored in this
    // method; after a positive answer the field stays -1, so the next call asks the host and
    // filters its points again.
    if (m_nHardPoints == -1) {
        if (m_pzFaceSupport == nullptr) {
            m_nHardPoints = 0;
            return 0;
        }
        n = m_pzFaceSupport->getInteriorHardPoints(queryAppId(), ids, xyz);
        if (n == 0) {
            m_nHardPoints = 0;
            return 0;
        }
        // A negative count is the host's failure: nothing to size or keep.
        if (n < 0)
            return n;
        // The tolerance is a thousandth of the element size, so with a size of 5 a point nearer
        // than 0.005 to an edge is dropped. The call lowers n, and the size loop and the return
        // value below use the lowered count.
        removePointsNearBoundary(&n, ids, xyz, 0.001 * dSize);
    } else {
        // Held points are copied as they are, without another boundary check. The caller's arrays
        // must have room for n ids and 3 * n coordinates; a null array is simply skipped.
        n = m_nHardPoints;
        if (n > 0) {
            if (ids != nullptr && m_aiHardPointIds != nullptr)
                std::memcpy(ids, m_aiHardPointIds, sizeof(int) * static_cast<size_t>(n));
            if (xyz != nullptr && m_adHardPointXyz != nullptr)
                std::memcpy(xyz, m_adHardPointXyz, sizeof(double) * 3 * static_cast<size_t>(n));
        }
    }

    // A point takes the first size of its option size pair, or the face's
    // element size when the pair gives none.
    if (sizes != nullptr) {
        // The loop runs over the points that survived the filter, so sizes[i] belongs to ids[i]
        // and to the triple at xyz + 3 * i. Without an id array no pair can be looked up and every
        // point gets dSize.
        for (int i = 0; i < n; ++i) {
            double dFirst = 0.0;
            double dSecond = 0.0;
            if (ids != nullptr)
                qorOptionCache::queryEntitySizePair(ids[i], &dFirst, &dSecond);
            sizes[i] = dFirst > kSmallValue ? dFirst : dSize;
        }
    }
    return n;
}

// Drops the points closer than the tolerance to any edge of the face; the
// kept points and their ids close up in order.
void AMeshSurface::removePointsNearBoundary(int* count, int* ids, double* xyz, double tolerance)
{
    const int n = *count;
    const int nEdges = queryNumEdges();
    if (n <= 0 || nEdges <= 0)
        return;
    std::vector<IMeshEdge*> zEdges(static_cast<size_t>(nEdges), nullptr);
    // The edge count and the number of edges actually delivered may differ. Clamping to 0..nEdges
    // keeps a negative or too large answer from resizing the list wrongly, and slots that were not
    // filled are cut off.
    zEdges.resize(static_cast<size_t>(std::clamp(getEdges(zEdges.data()), 0, nEdges)));
    int kept = 0;
    // Compaction happens in place: i reads, kept writes, and kept never passes i, so no unread
    // point is overwritten. With four points of which the second is near an edge, points 2 and 3
    // move to slots 1 and 2 and the count becomes 3.
    for (int i = 0; i < n; ++i) {
        const double* point = xyz + 3 * static_cast<size_t>(i);
        bool near = false;
        for (IMeshEdge* edge : zEdges) {
            double dDistance = 0.0;
            // A projection counts only when it returns a positive result, so a failed one cannot
            // drop a point through the initial distance of 0. The comparison is strict: a point
            // exactly at the tolerance is kept.
            if (edge && edge->projectPointOnEdge(point, nullptr, nullptr, &dDistance, false) > 0 &&
                dDistance < tolerance) {
                near = true;
                break;
            }
        }
        if (near)
            continue;
        if (kept != i) {
            std::copy_n(point, 3, xyz + 3 * static_cast<size_t>(kept));
            if (ids != nullptr)
                ids[kept] = ids[i];
        }
        ++kept;
    }
    *count = kept;
}

// Any value below 1 counts as unset, so a host answer of zero is stored but asked for again on the
// next call.
int AMeshSurface::queryNumRidgeCurveDefs()
{
    if (m_nRidgeCurveDefs < 1 && m_pzFaceSupport != nullptr)
        m_nRidgeCurveDefs = m_pzFaceSupport->queryNumRidgeCurveDefs(queryAppId());
    return m_nRidgeCurveDefs;
}

void AMeshSurface::getRidgeCurvePointCounts(int* out)
{
    const int n = queryNumRidgeCurveDefs();
    if (n <= 0)
        return;
    // Held counts win over the host. When n is larger than the held number, the entries of out
    // beyond nKept are left as the caller had them.
    if (m_aiRidgeCurvePointCounts != nullptr) {
        // A kept array never holds fewer entries than the count it was kept
        // for; a count raised later reads no further than that.
        const int nKept = n < m_nRidgeCurveCountsKept ? n : m_nRidgeCurveCountsKept;
        if (out != nullptr && nKept > 0)
            std::memcpy(out, m_aiRidgeCurvePointCounts, sizeof(int) * static_cast<size_t>(nKept));
        return;
    }
    if (m_pzFaceSupport == nullptr)
        return;
    // The zero fill gives a defined count to any curve the host does not write.
    SmVector<int> zCounts(static_cast<size_t>(n), 0);
    m_pzFaceSupport->getRidgeCurvePointCounts(queryAppId(), zCounts.data());
    int* aiKept = allocateKept<int>(n);
    std::memcpy(aiKept, zCounts.data(), sizeof(int) * static_cast<size_t>(n));
    // The member is set only after the block is filled, and the number of entries is recorded
    // beside it, because m_nRidgeCurveDefs can change later without the array being replaced.
    m_aiRidgeCurvePointCounts = aiKept;
    m_nRidgeCurveCountsKept = n;
    if (out != nullptr)
        std::memcpy(out, zCounts.data(), sizeof(int) * static_cast<size_t>(n));
}

void AMeshSurface::setRidgeCurveDefinition(int n, const int* counts, const int* ids, const double* xyz,
                                           const double* pair)
{
    // The curve count is always replaced, but once a counts array is held the rest of the
    // definition stays as it was, the parameter pair included.
    m_nRidgeCurveDefs = n;
    if (m_aiRidgeCurvePointCounts != nullptr)
        return;

    int m = 0;
    if (n > 0 && counts != nullptr) {
        int* aiCounts = allocateKept<int>(n);
        std::memcpy(aiCounts, counts, sizeof(int) * static_cast<size_t>(n));
        m_aiRidgeCurvePointCounts = aiCounts;
        m_nRidgeCurveCountsKept = n;
        // m totals the points of all curves, skipping zero and negative counts: counts of 3, 0 and
        // 2 give m = 5, hence 5 ids and 15 coordinates. The arrays passed in must hold at least
        // that many.
        for (int i = 0; i < n; ++i)
            if (counts[i] > 0)
                m += counts[i];
    }
    // Point arrays are kept only when there are points: an empty array
    // would later pass for a held definition of more points.
    if (m > 0 && m_aiRidgeCurvePointIds == nullptr && ids != nullptr) {
        int* aiIds = allocateKept<int>(m);
        std::memcpy(aiIds, ids, sizeof(int) * static_cast<size_t>(m));
        m_aiRidgeCurvePointIds = aiIds;
    }
    if (m > 0 && m_adRidgeCurvePoints == nullptr && xyz != nullptr) {
        double* adPoints = allocateKept<double>(3 * m);
        std::memcpy(adPoints, xyz, sizeof(double) * 3 * static_cast<size_t>(m));
        m_adRidgeCurvePoints = adPoints;
    }
    if (pair != nullptr) {
        m_adRidgeCurveParams[0] = pair[0];
        m_adRidgeCurveParams[1] = pair[1];
    }
}

// ---- dependency and mating

bool AMeshSurface::queryDependencySource(int* source)
{
    // The output is cleared first, so the caller reads 0 rather than an old value when the face
    // has no support.
    if (source != nullptr)
        *source = 0;
    if (m_pzFaceSupport == nullptr)
        return false;
    return m_pzFaceSupport->queryDependencySource(queryAppId(), source);
}

int AMeshSurface::getDependencyRecord(QOR_TzFaceDependency* record)
{
    if (m_pzFaceSupport == nullptr || record == nullptr)
        return 0;
    // The record is filled by the host before its leading int is read, so the caller gets both the
    // whole record and, as the return value, the source id.
    m_pzFaceSupport->getDependencyRecord(queryAppId(), record);
    // The record opens with the source face's host id.
    int iSource = 0;
    // The id is copied out as bytes, which needs no knowledge of the record's fields, only that an
    // int lies at its start.
    std::memcpy(&iSource, record, sizeof(int));
    return iSource;
}

bool AMeshSurface::isMatingSwapAllowed()
{
    return m_pzFaceSupport != nullptr && m_pzFaceSupport->isMatingSwapAllowed(queryAppId());
}

// ---- frozen mesh: asked on every call, the arrays are the caller's

int AMeshSurface::queryNumFrozenNodes()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryNumFrozenNodes(queryAppId()) : 0;
}

int AMeshSurface::getFrozenNodes(int* ids, double* xyz)
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->getFrozenNodes(queryAppId(), ids, xyz) : 0;
}

int AMeshSurface::queryNumFrozenElements()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryNumFrozenElements(queryAppId()) : 0;
}

int AMeshSurface::getFrozenElements(int* ids, int* nodeCounts, int* nodeIds, int* order)
{
    return m_pzFaceSupport != nullptr
               ? m_pzFaceSupport->getFrozenElements(queryAppId(), ids, nodeCounts, nodeIds, order)
               : 0;
}

int AMeshSurface::queryFrozenOrder()
{
    // The frozen test comes before the kept order, so a face that is no longer frozen answers 0
    // even if an order was stored earlier.
    if (!isFrozen())
        return 0;
    if (m_iFrozenOrder > 0)
        return m_iFrozenOrder;
    const int n = queryNumFrozenElements();
    if (n <= 0)
        return 0;
    // The order comes only with the elements: fetch them into scratch room.
    SmVector<int> zIds(static_cast<size_t>(n), 0);
    SmVector<int> zTypes(static_cast<size_t>(n), 0);
    // The scratch room allows eight node ids per element, so 100 elements reserve 800 entries.
    // Only iOrder is used afterwards; the arrays are discarded.
    SmVector<int> zNodes(static_cast<size_t>(n) * 8, 0);
    int iOrder = 0;
    getFrozenElements(zIds.data(), zTypes.data(), zNodes.data(), &iOrder);
    // An order of zero or less does not satisfy the test above, so the elements would be fetched
    // again on the next call.
    m_iFrozenOrder = iOrder;
    return m_iFrozenOrder;
}

// The first positive element type is copied into a field of its own. A later setElementType
// therefore no longer changes this answer; setFrozenElementType does, and a value below 1 makes
// the next query take the element type anew.
int AMeshSurface::queryFrozenElementType()
{
    if (m_iFrozenElementType > 0)
        return m_iFrozenElementType;
    m_iFrozenElementType = queryElementType();
    return m_iFrozenElementType;
}

void AMeshSurface::setFrozenElementType(int type)
{
    m_iFrozenElementType = type;
}

// ---- mesh type, setting, interval hints

int AMeshSurface::queryMeshType()
{
    if (m_iMeshType < 0 && m_pzFaceSupport != nullptr)
        m_iMeshType = m_pzFaceSupport->queryMeshType(queryAppId());
    return m_iMeshType;
}

void AMeshSurface::setMeshType(int type)
{
    // A face the host declared not free-map meshable stays so.
    if (m_iMeshType != 6)
        m_iMeshType = type;
}

// Zero is a valid local setting; only a negative value hands the question to the host.
int AMeshSurface::queryFaceSetting()
{
    if (m_iFaceSetting >= 0)
        return m_iFaceSetting;
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryFaceSetting(queryAppId()) : 0;
}

// The changed flag is raised only when the value really differs, so setting the same value twice
// leaves it alone. Nothing here lowers it.
void AMeshSurface::setFaceSetting(int value)
{
    if (value != m_iFaceSetting) {
        m_iFaceSetting = value;
        m_bFaceSettingChanged = 1;
    }
}

int AMeshSurface::queryHostSideValue(double* size)
{
    // The count is the V interval hint, fetched through queryIntervalHints so that the host is
    // asked if the hints are still unset. A negative hint is returned as 0.
    int count = 0;
    queryIntervalHints(nullptr, &count);
    if (m_dSideElementSize < 0.0) {
        const double answer = m_pzFaceSupport != nullptr ? m_pzFaceSupport->querySideElementSize(queryAppId()) : 0.0;
        // Zero, negative, NaN and infinite answers are all stored as 0.0. Since only a negative
        // field means unset, this also ends the asking: the host is consulted once, whatever it
        // says.
        m_dSideElementSize = answer > 0.0 && std::isfinite(answer) ? answer : 0.0;
    }
    if (size != nullptr)
        *size = m_dSideElementSize;
    return std::max(count, 0);
}

bool AMeshSurface::isCylinderLike()
{
    if (m_pzGeomFace == nullptr)
        return false;
    // A repeated edge settles the answer from geometry alone. Otherwise the surface must be of
    // type 1 and have a positive V interval hint, and only then is the host involved.
    if (m_pzGeomFace->hasRepeatedEdge())
        return true;
    return m_pzGeomFace->querySurfaceType() == 1 && queryHostSideValue(nullptr) > 0;
}

void AMeshSurface::queryIntervalHints(int* u, int* v)
{
    // One negative hint is enough to ask, and the host receives the addresses of both fields, so
    // its answers go straight into the kept values.
    if ((m_iIntervalHintU < 0 || m_iIntervalHintV < 0) && m_pzFaceSupport != nullptr)
        m_pzFaceSupport->queryIntervalHints(queryAppId(), &m_iIntervalHintU, &m_iIntervalHintV);
    if (u != nullptr)
        *u = m_iIntervalHintU;
    if (v != nullptr)
        *v = m_iIntervalHintV;
}

void AMeshSurface::setIntervalHintU(int value)
{
    if (value != m_iIntervalHintU) {
        m_iIntervalHintU = value;
        m_bIntervalHintsChanged = 1;
    }
}

void AMeshSurface::setIntervalHintV(int value)
{
    if (value != m_iIntervalHintV) {
        m_iIntervalHintV = value;
        m_bIntervalHintsChanged = 1;
    }
}

// ---- element size, type and order

int AMeshSurface::queryElementSize(double* size)
{
    // The result code comes from the host and is nonzero only on a call that really asks it; an
    // answer from the kept size returns 0.
    int iResult = 0;
    if (m_dElementSize <= 0.0) {
        // The size starts at 1.0, so a face without a support gets a usable positive size, which
        // is then kept.
        double dSize = 1.0;
        if (m_pzFaceSupport != nullptr)
            iResult = m_pzFaceSupport->queryElementSize(queryAppId(), &dSize);
        m_dElementSize = dSize;
    }
    // The field holds the unscaled size and the scale is applied on each read: a kept 4.0 with a
    // scale of 0.5 answers 2.0. Changing the scale thus takes effect at once, and setElementSize
    // expects the unscaled value.
    if (size != nullptr)
        *size = m_dSizeScale * m_dElementSize;
    return iResult;
}

void AMeshSurface::setElementSize(double size)
{
    m_dElementSize = size;
}

int AMeshSurface::setSizeScale(double scale)
{
    m_dSizeScale = scale;
    return 0;
}

double AMeshSurface::querySizeScale()
{
    return m_dSizeScale;
}

int AMeshSurface::queryElementType()
{
    if (m_iElementType < 1 && m_pzFaceSupport != nullptr)
        m_iElementType = m_pzFaceSupport->queryElementType(queryAppId());
    return m_iElementType;
}

// This keeps the host's own element type apart from the working one. It asks the host directly
// instead of going through queryElementType, so a type set with setElementType does not leak in.
int AMeshSurface::queryInitialElementType()
{
    if (m_iInitialElementType < 1 && m_pzFaceSupport != nullptr)
        m_iInitialElementType = m_pzFaceSupport->queryElementType(queryAppId());
    return m_iInitialElementType;
}

void AMeshSurface::setElementType(int type)
{
    m_iElementType = type;
}

int AMeshSurface::queryElementOrder()
{
    if (m_iElementOrder < 1 && m_pzFaceSupport != nullptr)
        m_iElementOrder = m_pzFaceSupport->queryElementOrder(queryAppId());
    return m_iElementOrder;
}

void AMeshSurface::setElementOrder(int order)
{
    m_iElementOrder = order;
}

double AMeshSurface::queryTargetSize()
{
    if (m_pzFaceSupport == nullptr)
        return 0.0;
    // The target is asked on every call. An answer of zero or less is replaced by the element
    // size, which comes back already scaled.
    double dTarget = m_pzFaceSupport->queryTargetSize(queryAppId());
    if (dTarget <= 0.0)
        queryElementSize(&dTarget);
    return dTarget;
}

double AMeshSurface::queryMinElementSize()
{
    // This test precedes the kept minimum on purpose: a face with such an edge record answers 0
    // even when a minimum has been stored, and that 0 is not stored.
    const bool bTargetQuads = meshingMode() == 3 && qorOptionCache::isTargetMELQuadMeshingOn() != 0;
    if (bTargetQuads && CUtilMeshFace::hasKind4EdgeRecord(this))
        return 0.0;
    if (m_dMinElementSize > 0.0)
        return m_dMinElementSize;

    double dMin = m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryMinElementSize(queryAppId()) : 0.0;
    if (bTargetQuads) {
        double dTarget = qorOptionCache::getTargetMELForQuadMeshing();
        // Without an explicit target, one is derived from the scaled element size: a size of 10
        // and a factor of 0.2 give 2. The larger of target and host minimum wins, so a host
        // minimum of 0.5 becomes 2, while one of 3 stays.
        if (dTarget <= 0.0) {
            double dSize = 0.0;
            queryElementSize(&dSize);
            dTarget = dSize * qorOptionCache::getSmallFeatureFactor();
        }
        if (dTarget > 0.0 && dTarget > dMin)
            dMin = dTarget;
    }
    // Only a positive minimum is reused by the test above; a stored zero is worked out again on
    // the next call.
    m_dMinElementSize = dMin;
    return dMin;
}

bool AMeshSurface::queryOverrideSize(double* size)
{
    double dScratch = 0.0;
    // The host needs somewhere to write, so a caller who only wants the yes or no gets a local
    // scratch value.
    double* pdSize = size != nullptr ? size : &dScratch;
    // Only the yes or no is remembered, with -1 for not yet asked. A remembered no ends later
    // calls without reaching the host; a first yes asks the host twice, once for the state and
    // once below for the size.
    if (m_iOverrideSizeState == -1) {
        if (m_pzFaceSupport == nullptr) {
            m_iOverrideSizeState = 0;
            return false;
        }
        m_iOverrideSizeState = m_pzFaceSupport->queryOverrideSize(queryAppId(), pdSize) ? 1 : 0;
    }
    if (m_iOverrideSizeState < 1)
        return false;
    // The size itself is asked on every call.
    m_pzFaceSupport->queryOverrideSize(queryAppId(), pdSize);
    return true;
}

// ---- reuse, mid-node controls, points the host adds

int AMeshSurface::queryFrozenReuse()
{
    // -1 alone means no local value, so any other value set, 0 included, overrides the host.
    if (m_iFrozenReuse != -1)
        return m_iFrozenReuse;
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryFrozenReuse(queryAppId()) : 0;
}

void AMeshSurface::setFrozenReuse(int value)
{
    m_iFrozenReuse = value;
}

void AMeshSurface::queryMidNodeControls(int* firstSwitch, double* firstValue, int* secondSwitch,
                                        double* secondValue, int* thirdSwitch, double* thirdValue)
{
    int aiSwitch[3] = {m_zMidNodeControls.firstSwitch, m_zMidNodeControls.secondSwitch,
                       m_zMidNodeControls.thirdSwitch};
    double adValue[3] = {m_zMidNodeControls.firstValue, m_zMidNodeControls.secondValue, m_dMidNodeValueC};
    // Only the first two switches and values decide whether a local record exists; the third pair
    // is not tested. The locals start from the fields, so without a support the caller still gets
    // defined values.
    const bool bUnset = aiSwitch[0] == 0 && aiSwitch[1] == 0 && adValue[0] == 0.0 && adValue[1] == 0.0;
    // Without a local record the host's controls are passed on, not kept.
    if (bUnset && m_pzFaceSupport != nullptr)
        m_pzFaceSupport->queryMidNodeControls(queryAppId(), &aiSwitch[0], &adValue[0], &aiSwitch[1], &adValue[1],
                                              &aiSwitch[2], &adValue[2]);
    if (firstSwitch != nullptr)
        *firstSwitch = aiSwitch[0];
    if (firstValue != nullptr)
        *firstValue = adValue[0];
    if (secondSwitch != nullptr)
        *secondSwitch = aiSwitch[1];
    if (secondValue != nullptr)
        *secondValue = adValue[1];
    if (thirdSwitch != nullptr)
        *thirdSwitch = aiSwitch[2];
    if (thirdValue != nullptr)
        *thirdValue = adValue[2];
}

void AMeshSurface::setMidNodeControls(int firstSwitch, double firstValue, int secondSwitch, double secondValue,
                                      int thirdSwitch, double thirdValue)
{
    m_zMidNodeControls.firstSwitch = firstSwitch;
    m_zMidNodeControls.firstValue = firstValue;
    m_zMidNodeControls.secondSwitch = secondSwitch;
    m_zMidNodeControls.secondValue = secondValue;
    m_zMidNodeControls.thirdSwitch = thirdSwitch;
    m_dMidNodeValueC = thirdValue;
}

int AMeshSurface::queryNumInteriorSizePoints()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryNumInteriorSizePoints(queryAppId()) : 0;
}

int AMeshSurface::getInteriorSizePoints(double* xyz, double* values)
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->getInteriorSizePoints(queryAppId(), xyz, values) : 0;
}

int AMeshSurface::queryNumMapCornerPoints()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryNumMapCornerPoints(queryAppId()) : 0;
}

int AMeshSurface::getMapCornerPoints(double* xyz)
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->getMapCornerPoints(queryAppId(), xyz) : 0;
}

// ---- boundary layer and angle range (need a support; a face without one
// answers no)

bool AMeshSurface::queryBoundaryLayer(int volumeId, int* type, int* numLayers, double* firstLayer, double* value)
{
    if (m_pzFaceSupport == nullptr)
        return false;
    return m_pzFaceSupport->queryBoundaryLayer(volumeId, queryAppId(), type, numLayers, firstLayer, value);
}

bool AMeshSurface::queryBoundaryLayerFaceFlag()
{
    return m_pzFaceSupport != nullptr && m_pzFaceSupport->queryBoundaryLayerFaceFlag(queryAppId());
}

int AMeshSurface::queryAngleRange(double* range)
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryAngleRange(queryAppId(), range) : 0;
}

// ---- fillets

bool AMeshSurface::isFillet()
{
    // Without geometry the answer is no and m_iFillet is left alone, so the question stays open
    // until a geometry face is there.
    if (m_pzGeomFace == nullptr)
        return false;
    if (m_iFillet == -1)
        m_iFillet = m_pzGeomFace->isFillet() ? 1 : 0;
    return m_iFillet > 0;
}

void AMeshSurface::setFillet(int value)
{
    // Input is reduced to the three states used by isFillet: 7 becomes 1, 0 stays 0, and -3
    // becomes -1, which makes the next isFillet ask the geometry again.
    m_iFillet = value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int AMeshSurface::queryFilletElementCount(int* mode)
{
    // The mode is preset to -1 because the early return below leaves without reaching the kept
    // mode.
    if (mode != nullptr)
        *mode = -1;
    // Neither a fillet nor a cylinder: only a face whose periodic edges
    // allow it gets a count across.
    const bool bCylindrical = m_pzGeomFace != nullptr && m_pzGeomFace->isCylindrical() == 1;
    if (m_iFillet != 1 && !bCylindrical) {
        const int iCheck = checkPeriodicEdges(nullptr, nullptr);
        if (iCheck == 0)
            return iCheck;
    }
    // The whole-circle answer is kept with the count: a later caller would
    // otherwise read a count for the whole circle as one per quarter.
    if (m_iFilletElementCount < 0 && m_pzFaceSupport != nullptr) {
        // Count and mode are stored together from one answer, and the mode is -1 unless the host
        // writes one. A negative count remains unset and is asked for again.
        int iMode = -1;
        m_iFilletElementCount = m_pzFaceSupport->queryFilletElementCount(queryAppId(), &iMode);
        m_iFilletElementCountMode = iMode;
    }
    if (mode != nullptr)
        *mode = m_iFilletElementCountMode;
    return m_iFilletElementCount;
}

double AMeshSurface::queryFilletValue()
{
    const bool bCylindrical = m_pzGeomFace != nullptr && m_pzGeomFace->isCylindrical() == 1;
    // A face that is neither a fillet nor cylindrical answers 0 before the kept value is looked
    // at, so a stored value never shows through for it.
    if (!isFillet() && !bCylindrical)
        return 0.0;
    if (m_dFilletValue > 0.0)
        return m_dFilletValue;
    if (m_pzFaceSupport == nullptr) {
        m_dFilletValue = 0.0;
        return 0.0;
    }
    const double dValue = m_pzFaceSupport->queryFilletValue(queryAppId());
    // Only a positive value is kept. Zero or a negative answer is passed to the caller as it is,
    // and the host is asked again next time.
    if (dValue > 0.0)
        m_dFilletValue = dValue;
    return dValue;
}

int AMeshSurface::queryFilletSizeOption()
{
    if (m_iFilletSizeOption < 1 && m_pzFaceSupport != nullptr)
        m_iFilletSizeOption = m_pzFaceSupport->queryFilletSizeOption(queryAppId());
    return m_iFilletSizeOption;
}

// ---- periodic answer, smoothing controls, loop sizes

int AMeshSurface::queryPeriodicAnswer(double* value)
{
    // The value goes through a local, so the host always has a place to write and the caller reads
    // 0.0 when there is no support.
    double dValue = 0.0;
    int iAnswer = 0;
    if (m_pzFaceSupport != nullptr)
        iAnswer = m_pzFaceSupport->queryPeriodicAnswer(queryAppId(), &dValue);
    if (value != nullptr)
        *value = dValue;
    return iAnswer;
}

int AMeshSurface::querySmoothingControlA()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->querySmoothingControlA(queryAppId()) : 0;
}

int AMeshSurface::querySmoothingControlB()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->querySmoothingControlB(queryAppId()) : 0;
}

int AMeshSurface::querySmoothingControlC()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->querySmoothingControlC(queryAppId()) : 0;
}

int AMeshSurface::querySmoothingControlD()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->querySmoothingControlD(queryAppId()) : 0;
}

double AMeshSurface::queryLoopElementSize()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryLoopElementSize(queryAppId()) : 0.0;
}

int AMeshSurface::queryLoopElementCount()
{
    return m_pzFaceSupport != nullptr ? m_pzFaceSupport->queryLoopElementCount(queryAppId()) : 0;
}

// ---- host shape codes

bool AMeshSurface::queryHostShape(int* code)
{
    if (m_iHostShape == -1) {
        // Without a support the state stays -1, so nothing is recorded as the host's answer and a
        // support attached later is still asked.
        if (m_pzFaceSupport == nullptr) {
            if (code != nullptr)
                *code = 0;
            return false;
        }
        int iCode = 0;
        m_iHostShape = m_pzFaceSupport->queryShapeCode(queryAppId(), &iCode) ? 1 : 0;
        // The code is stored even when the host answers no, so later calls return the same pair of
        // answer and code as the first.
        m_iHostShapeCode = iCode;
    }
    if (code != nullptr)
        *code = m_iHostShapeCode;
    return m_iHostShape > 0;
}

// The three shape tests share the one kept host code and differ in the number they compare: 19
// here, 18 and 17 below. Each keeps its own result, and a code of 0 matches none of them.
bool AMeshSurface::isHostShapeC()
{
    if (m_iHostShapeC == -1) {
        int iCode = 0;
        // The yes or no of queryHostShape is ignored here; the code alone decides.
        queryHostShape(&iCode);
        m_iHostShapeC = iCode == 19 ? 1 : 0;
    }
    return m_iHostShapeC > 0;
}

bool AMeshSurface::isHostShapeB()
{
    if (m_iHostShapeB == -1) {
        int iCode = 0;
        queryHostShape(&iCode);
        m_iHostShapeB = iCode == 18 ? 1 : 0;
    }
    return m_iHostShapeB > 0;
}

bool AMeshSurface::isHostShapeA()
{
    if (m_iHostShapeA == -1) {
        int iCode = 0;
        queryHostShape(&iCode);
        m_iHostShapeA = iCode == 17 ? 1 : 0;
    }
    return m_iHostShapeA > 0;
}

// ---- patch elements (patch support)

int AMeshSurface::queryNumPatchElements()
{
    // Patch questions go to a separate support pointer, so a face can have mesh-face support and
    // still answer 0 here. The answer is not stored.
    return m_pzPatchSupport != nullptr ? m_pzPatchSupport->queryNumPatchElements(queryAppId()) : 0;
}

int AMeshSurface::getPatchElements(int* ids)
{
    return m_pzPatchSupport != nullptr ? m_pzPatchSupport->getPatchElements(queryAppId(), ids) : 0;
}
