// Face meshing object: status and state bits, mesh and frozen states, quality
// results and settings.
#include <vector>

#include "AMeshSurface.h"
#include "AbsPolyContainer.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "qorDriverFrames.h"
#include "qorErrorReport.h"
#include "qorFaceFrozenState.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorQualityStatistics.h"
#include "qorSurfaceAdaptiveMeshing.h"
#include "qorUnmeshableCause.h"
#include "qorVolumeMesherOptions.h"

namespace {

// Status bits of the face.
constexpr unsigned int kStatusOpenLoop = 0x8;
// The one unmeshable bit: the one the meshers, the projection and the
// face overview read (CUtilMeshFace::isUnmeshable).
constexpr unsigned int kStatusUnmeshable = 0x100;
// State bit set when the host's tessellation changed.
constexpr unsigned int kStateTessellationChanged = 0x200;

// Frozen states beside 0 (not frozen), 1 (frozen) and -1 (not asked).
constexpr int kFrozenSuspendedOff = qorFaceFrozenState::kSuspendedOff;
constexpr int kFrozenSuspendedOn = qorFaceFrozenState::kSuspendedOn;
constexpr int kFrozenHeldOff = qorFaceFrozenState::kHeldOff;
constexpr int kFrozenTreatedOn = qorFaceFrozenState::kTreatedOn;
constexpr int kFrozenTreatedOnB = qorFaceFrozenState::kTreatedOnB;

// The current meshing mode; mode 0 without a tool factory.
int meshingMode()
{
    const qorMeshToolFactory* pzTools = qorMeshToolFactory::getInstance();
    return pzTools != nullptr ? pzTools->getMeshingMode() : 0;
}

// The two frozen-mesh switches of the volume-mesher options (off without
// the options object).
bool isFirstFrozenSwitchOn()
{
    qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
    return pzOptions != nullptr && pzOptions->isPartialFacetDataLoad();
}

bool isSecondFrozenSwitchOn()
{
    qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance();
    return pzOptions != nullptr && pzOptions->isFullFacetDataLoad();
}

// Recomputes the quality record over the face's elements when asked to and
// answers the record's value for one criterion.  A failing check gives 0.0;
// a part of the library that is not built yet is never hidden that way.
double qualityStatistic(IMeshFace* face, bool recompute, int code)
{
    if (recompute) {
        qorQualityStatsReset();
        try {
            qorCheckFaceQuality(face);
        } catch (const TYX::CaeQor::Error& e) {
            if (e.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
                throw;
            return 0.0;
        } catch (...) {
            return 0.0;
        }
    }
    return qorQualityStatsValue(code);
}

}  // namespace

// Readiness: a face is ready when its loops are closed and it needs no
// flattening; otherwise its tessellation is loaded (which records a failure)
// and it is not ready yet.
bool AMeshSurface::isReadyForMeshing()
{
    if (m_iFlattenResult != -1)
        return false;
    if (areLoopsClosed()) {
        if (!skipFlattening())
            return true;
        if (!isSecondFrozenSwitchOn())
            return false;
    } else {
        setFacetQuality(131);
        setMeshState(14);
        m_iStatusBits |= kStatusOpenLoop;
    }
    loadTessellation(0);
    return false;
}

void AMeshSurface::prepareForMeshing()
{
    const int iMode = meshingMode();
    if (iMode == 5)
        return;
    if (qorOptionCache::getAttemptMappingOption())
        processCircularLoops();
    if (iMode == 3)
        CUtilMeshFace::storeBoxWithHoleKind(this);
}

bool AMeshSurface::isSmartSizeTriggered()
{
    return m_bSmartSizeTriggered != 0;
}

// Under the smart size control, a face flattened by a method other than the
// exact ones (5, 6, 8 and above 10) with a poor score asks for a remesh.
void AMeshSurface::updateSmartSizeTrigger()
{
    if (qorOptionCache::getSizeControlOption() != 3 || m_bSmartSizeTriggered != 0)
        return;
    double dScore = 0.0;
    const int iMethod = queryFlatteningResult(&dScore);
    const bool bExact = iMethod == 5 || iMethod == 6 || iMethod == 8 || iMethod > 10;
    if (!bExact && dScore > 0.2)
        m_bSmartSizeTriggered = 1;
}

bool AMeshSurface::isTessellationChanged()
{
    return (m_iStateBits & kStateTessellationChanged) != 0;
}

void AMeshSurface::setMeshState(int code)
{
    queryAppId();
    m_iMeshState = code;
    // Frozen facet data makes the face frozen.
    if (code == 9)
        m_iFrozenState = 1;
}

int AMeshSurface::queryMeshState()
{
    return m_iMeshState;
}

void AMeshSurface::clearFrozenState()
{
    m_iFrozenState = 0;
}

void AMeshSurface::resetFrozenState()
{
    m_iFrozenState = -1;
}

int AMeshSurface::querySamplingMark()
{
    return m_iSamplingMark;
}

void AMeshSurface::setSamplingMark(int mark)
{
    m_iSamplingMark = mark;
}

void AMeshSurface::setLoopSelfIntersection(int value)
{
    m_iLoopSelfIntersection = value;
}

int AMeshSurface::queryLoopSelfIntersection()
{
    return m_iLoopSelfIntersection;
}

void AMeshSurface::setUserValue(int value)
{
    m_iUserValue = value;
}

int AMeshSurface::queryUserValue()
{
    return m_iUserValue;
}

// Frozen state: the host is asked once; the suspended and held values
// answer false, every other value true when non-zero.
bool AMeshSurface::isFrozen()
{
    if (m_iFrozenState == -1) {
        m_iFrozenState = (m_pzFaceSupport != nullptr && m_pzFaceSupport->isFaceFrozen(queryAppId())) ? 1 : 0;
        return m_iFrozenState != 0;
    }
    if (m_iFrozenState == kFrozenSuspendedOff || m_iFrozenState == kFrozenHeldOff)
        return false;
    return m_iFrozenState != 0;
}

int AMeshSurface::markVisited(int mark)
{
    return qorFaceFrozenState::markVisited(m_iVisitMark, mark);
}

int AMeshSurface::suspendFrozenState() { return qorFaceFrozenState::suspend(m_iFrozenState); }
int AMeshSurface::resumeFrozenState() { return qorFaceFrozenState::resume(m_iFrozenState); }
void AMeshSurface::treatAsFrozenB() { qorFaceFrozenState::move(m_iFrozenState, 0, kFrozenTreatedOnB); }
bool AMeshSurface::isTreatedAsFrozenB() { return m_iFrozenState == kFrozenTreatedOnB; }
void AMeshSurface::releaseTreatAsFrozenB() { qorFaceFrozenState::move(m_iFrozenState, kFrozenTreatedOnB, 0); }
void AMeshSurface::holdUnfrozen() { qorFaceFrozenState::move(m_iFrozenState, 0, kFrozenHeldOff); }
void AMeshSurface::releaseHoldUnfrozen() { qorFaceFrozenState::move(m_iFrozenState, kFrozenHeldOff, 0); }
void AMeshSurface::treatAsFrozen() { qorFaceFrozenState::move(m_iFrozenState, 0, kFrozenTreatedOn); }
void AMeshSurface::releaseTreatAsFrozen() { qorFaceFrozenState::move(m_iFrozenState, kFrozenTreatedOn, 0); }
bool AMeshSurface::isFrozenStateOverridden() { return qorFaceFrozenState::isOverridden(m_iFrozenState); }

// A face is meshed when it has elements; a frozen face, unless its frozen
// mesh is being replaced (frozen-mesh switches, adaptive meshing, another
// element type, patch remeshing), only when it has exactly the host's
// frozen elements.
bool AMeshSurface::isMeshed()
{
    const int n = static_cast<int>(getElementList()->size());
    if (isFrozen() && !isFirstFrozenSwitchOn() && !isSecondFrozenSwitchOn() &&
        qorSurfaceAdaptiveMeshing::queryInstance() == nullptr && queryElementType() == queryFrozenElementType() &&
        meshingMode() != 9)
        return n > 0 && n == queryNumFrozenElements();
    return n > 0;
}

void AMeshSurface::setStateBits(unsigned int bits)
{
    m_iStateBits |= bits;
}

void AMeshSurface::clearStateBits(unsigned int bits)
{
    m_iStateBits &= ~bits;
}

unsigned int AMeshSurface::queryStateBits()
{
    return m_iStateBits;
}

void AMeshSurface::clearStatusBits(unsigned int bits)
{
    m_iStatusBits &= ~bits;
}

// 0 clears every status bit; the unmeshable-with-report bit is reported as
// a fatal error on the face, with the code of the failure that the marking
// step holds, and stays set.
void AMeshSurface::setMeshFaceStatus(unsigned int bits)
{
    if (bits == 0) {
        m_iStatusBits = 0;
        return;
    }
    m_iStatusBits |= bits;
    if ((bits & kStatusUnmeshable) != 0)
        REPORT_FATAL_ERROR("AMeshSurface::setMeshFaceStatus", qorUnmeshableCause::current(), queryAppId(), 1);
}

unsigned int AMeshSurface::queryMeshFaceStatus()
{
    return m_iStatusBits;
}

void AMeshSurface::addAttributeFlags(unsigned int bits)
{
    m_iAttributeFlags |= bits;
}

unsigned int AMeshSurface::queryAttributeFlags()
{
    return m_iAttributeFlags;
}

// Whether a bounding edge is missing or not meshed yet; a face without
// edges keeps its stored answer.
bool AMeshSurface::areEdgesChanged()
{
    std::vector<IMeshEdge*> zEdges;
    getEdgeVector(zEdges);
    if (zEdges.empty())
        return m_bEdgesChanged != 0;
    m_bEdgesChanged = 0;
    for (IMeshEdge* pzEdge : zEdges) {
        if (pzEdge == nullptr || !pzEdge->isFrozenDataLoaded()) {
            m_bEdgesChanged = 1;
            break;
        }
    }
    return m_bEdgesChanged != 0;
}

int AMeshSurface::needsReflatten()
{
    return m_bNeedsReflatten;
}

int AMeshSurface::needsReprojection()
{
    return m_bNeedsReprojection;
}

int AMeshSurface::needsRefresh()
{
    return m_bNeedsRefresh;
}

bool AMeshSurface::isFaceSettingChanged()
{
    return m_bFaceSettingChanged != 0;
}

bool AMeshSurface::areIntervalHintsChanged()
{
    return m_bIntervalHintsChanged != 0;
}

// Quality results.
void AMeshSurface::setConditionNumber(double value)
{
    m_dConditionNumber = value;
}

double AMeshSurface::queryConditionNumber()
{
    if (m_dConditionNumber == -1.0)
        m_dConditionNumber = evaluateMeshConditionNumber();
    return m_dConditionNumber;
}

void AMeshSurface::setMinStretch(double value)
{
    m_dMinStretch = value;
}

double AMeshSurface::queryMinStretch()
{
    return m_dMinStretch;
}

void AMeshSurface::setMaxStretch(double value)
{
    m_dMaxStretch = value;
}

double AMeshSurface::queryMaxStretch()
{
    return m_dMaxStretch;
}

void AMeshSurface::setNumFailingMinSize(int count)
{
    m_nFailMinSize = count;
}

int AMeshSurface::queryNumFailingMinSize()
{
    return m_nFailMinSize;
}

void AMeshSurface::setNumFailingMaxSize(int count)
{
    m_nFailMaxSize = count;
}

int AMeshSurface::queryNumFailingMaxSize()
{
    return m_nFailMaxSize;
}

void AMeshSurface::setMaxAspectRatio(double value)
{
    m_dMaxAspectRatio = value;
}

double AMeshSurface::queryMaxAspectRatio()
{
    return m_dMaxAspectRatio;
}

void AMeshSurface::setWorstDistortion(double value)
{
    m_dWorstDistortion = value;
}

double AMeshSurface::queryWorstDistortion()
{
    return m_dWorstDistortion;
}

void AMeshSurface::setWorstWarp(double value)
{
    m_dWorstWarp = value;
}

double AMeshSurface::queryWorstWarp()
{
    return m_dWorstWarp;
}

void AMeshSurface::setWorstSkew(double value)
{
    m_dWorstSkew = value;
}

double AMeshSurface::queryWorstSkew()
{
    return m_dWorstSkew;
}

void AMeshSurface::setWorstJacobianRatio(double value)
{
    m_dWorstJacobianRatio = value;
}

double AMeshSurface::queryWorstJacobianRatio()
{
    return m_dWorstJacobianRatio;
}

void AMeshSurface::setWorstQuadMaxAngle(double value)
{
    m_dWorstQuadMaxAngle = value;
}

double AMeshSurface::queryWorstQuadMaxAngle()
{
    return m_dWorstQuadMaxAngle;
}

void AMeshSurface::setJacobianRatios(double mean, double second)
{
    m_dMeanJacobianRatio = mean;
    m_dJacobianRatioB = second;
}

// The mean Jacobian ratio; the second value is computed on first request.
double AMeshSurface::queryMeanJacobianRatio(double* second)
{
    if (second == nullptr)
        return m_dMeanJacobianRatio;
    if (m_dJacobianRatioB == -1.0)
        evaluateMeshConditionNumber();
    *second = m_dJacobianRatioB;
    return m_dMeanJacobianRatio;
}

void AMeshSurface::setFlatteningResult(int method, double score)
{
    m_iFlatteningMethod = method;
    m_dFlatteningScore = score;
}

int AMeshSurface::queryFlatteningResult(double* score)
{
    if (score != nullptr)
        *score = m_dFlatteningScore;
    return m_iFlatteningMethod;
}

void AMeshSurface::setMesherUsed(int code)
{
    queryAppId();
    m_iMesherUsed = code;
}

int AMeshSurface::queryMesherUsed()
{
    return m_iMesherUsed;
}

void AMeshSurface::setFacetQuality(int code)
{
    m_iFacetQuality = code;
}

int AMeshSurface::queryFacetQuality()
{
    return m_iFacetQuality;
}

void AMeshSurface::set2DMesherType(int type)
{
    m_i2DMesherType = type;
}

int AMeshSurface::query2DMesherType()
{
    return m_i2DMesherType;
}

void AMeshSurface::setMeshingMethod(int method)
{
    m_iMeshingMethod = method;
}

int AMeshSurface::queryMeshingMethod()
{
    return m_iMeshingMethod;
}

// Quality statistics of the face's elements: distortion (criterion 2), warp
// (12), skew (10) and largest quad angle (5).
double AMeshSurface::queryDistortionStatistic(bool recompute)
{
    return qualityStatistic(this, recompute, 2);
}

double AMeshSurface::queryWarpStatistic(bool recompute)
{
    return qualityStatistic(this, recompute, 12);
}

double AMeshSurface::querySkewStatistic(bool recompute)
{
    return qualityStatistic(this, recompute, 10);
}

double AMeshSurface::queryQuadMaxAngleStatistic(bool recompute)
{
    return qualityStatistic(this, recompute, 5);
}

void AMeshSurface::setWallFace()
{
    m_iWallState = 1;
}

void AMeshSurface::setWallFaceB()
{
    m_iWallState = 2;
}

int AMeshSurface::queryWallState()
{
    if (m_iWallState == 0 || m_iWallState == 2)
        return m_iWallState;
    return 1;
}

void AMeshSurface::setMesherHandoff(int value)
{
    m_iMesherHandoff = value;
}

int AMeshSurface::queryMesherHandoff()
{
    return m_iMesherHandoff;
}

// Counts one more cloned vertex; answers the new count.
int AMeshSurface::addClonedVertex()
{
    if (m_nClonedVertices < 0)
        m_nClonedVertices = 1;
    else
        ++m_nClonedVertices;
    return m_nClonedVertices;
}

int AMeshSurface::queryNumClonedVertices()
{
    return m_nClonedVertices < 0 ? 0 : m_nClonedVertices;
}

// Under the quad-only option a quadrilateral face must hold no triangle
// (three- or six-node element); map meshing, adaptive remeshing, other
// element types and frozen faces are not checked.
int AMeshSurface::isQuadOnlySatisfied()
{
    const int iMode = meshingMode();
    if (iMode == 6 || iMode == 10)
        return 1;
    if (queryElementType() != 4)
        return 1;
    if (qorOptionCache::getEffectiveQuadOnlyOption() != 1)
        return 1;
    if (isFrozen())
        return 1;
    for (IElement* pzElement : *getElementList()) {
        const int iNodes = pzElement->queryNumNodes();
        if (iNodes == 3 || iNodes == 6)
            return 0;
    }
    return 1;
}

// Whether the face may be meshed again: never for facet meshing or an
// unmeshable face; otherwise by its mesh state, the loaded triangle map and
// finally the node-loop method.
bool AMeshSurface::isRemeshCandidate(int /*value*/)
{
    if (m_iMeshingMethod == 9 || isUnmeshable())
        return false;
    if (isFirstFrozenSwitchOn()) {
        if (m_iMeshState == 8)
            return false;
        if (m_iMeshState == 1 || m_iMeshState == -2 || m_iMeshState == 14)
            return true;
    } else {
        if (m_iMeshState == 8 || (m_iMeshState != 1 && m_iMeshState != -2))
            return false;
        if (m_pzLoadedTriMap != nullptr)
            return true;
    }
    return m_iMeshingMethod == 5;
}

void AMeshSurface::setAuxId(int id)
{
    queryAppId();
    m_iAuxId = id;
}

int AMeshSurface::queryAuxId()
{
    return m_iAuxId;
}

void AMeshSurface::setSweepSource()
{
    m_iSourceTargetState = 1;
}

void AMeshSurface::setSweepTarget()
{
    m_iSourceTargetState = 2;
}

bool AMeshSurface::isSweepSource()
{
    return m_iSourceTargetState == 1;
}

bool AMeshSurface::isSweepTarget()
{
    return m_iSourceTargetState == 2;
}

void AMeshSurface::clearSweepRoles()
{
    m_iWallState = 0;
    m_iSourceTargetState = 0;
}

// The face is reported to the host once, when it becomes unmeshable.
void AMeshSurface::setUnmeshable()
{
    if ((m_iStatusBits & kStatusUnmeshable) == 0)
        setMeshFaceStatus(kStatusUnmeshable);
}

void AMeshSurface::clearUnmeshable()
{
    m_iStatusBits &= ~kStatusUnmeshable;
}

bool AMeshSurface::isUnmeshable()
{
    return (m_iStatusBits & kStatusUnmeshable) != 0;
}

void AMeshSurface::setCompleteMapSidesState(int state)
{
    m_iCompleteMapSidesState = state;
}

void AMeshSurface::setMapSideState(int state)
{
    m_iMapSideState = state;
}

int AMeshSurface::queryRidgeCurveStatus()
{
    return m_iRidgeCurveStatus;
}

void AMeshSurface::setRidgeCurveStatus(int status)
{
    m_iRidgeCurveStatus = status;
}

void AMeshSurface::setTagValue(int value)
{
    m_iTagValue = value;
}

int AMeshSurface::queryTagValue()
{
    return m_iTagValue;
}

void AMeshSurface::suppressRemesh()
{
    m_bRemeshSuppressed = 1;
}

void AMeshSurface::allowRemesh()
{
    m_bRemeshSuppressed = 0;
}

bool AMeshSurface::isRemeshAllowed()
{
    return m_bRemeshSuppressed != 1;
}

// The poly container of the flattening: made from the face's facets through
// the host's container access; a container that reports an error is
// released at once.
TYX::PolyContainer::IAbsPolyContainer* AMeshSurface::createPolyContainer(int a, int b, int* c, double* d, int e,
                                                                         int* f)
{
    TYX::PolyContainer::IAbsPolyContainerAccess* pzAccess = qorQueryPolyContainerAccess();
    if (pzAccess == nullptr)
        return nullptr;
    TYX::PolyContainer::IAbsPolyContainer* pzContainer = pzAccess->createContainer(e, 3, b, f, c, d, a);
    if (pzContainer == nullptr)
        return nullptr;
    if (pzContainer->queryError() != 0 || pzContainer->isEmpty()) {
        pzContainer->release(1);
        return nullptr;
    }
    return pzContainer;
}

int AMeshSurface::recordContainerFacetQuality(TYX::PolyContainer::IAbsPolyContainer* container, void* handle)
{
    if (container == nullptr)
        return 0;
    switch (container->checkFacets(handle)) {
    case -5:
        setFacetQuality(125);
        break;
    case -6:
        setFacetQuality(128);
        break;
    case -7:
        setFacetQuality(126);
        break;
    case -8:
        setFacetQuality(127);
        break;
    default:
        break;
    }
    return 0;
}

int AMeshSurface::recordContainerFacetQualityOfFace(TYX::PolyContainer::IAbsPolyContainer* container, int faceId)
{
    TYX::PolyContainer::IAbsPolyContainerAccess* pzAccess = qorQueryPolyContainerAccess();
    if (container == nullptr || pzAccess == nullptr)
        return 0;
    return recordContainerFacetQuality(container, pzAccess->getFaceHandle(container, faceId, 0));
}
