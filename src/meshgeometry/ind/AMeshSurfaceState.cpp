// Face meshing object: status and state bits, mesh and frozen states, quality
// results and settings.
#include "AMeshSurface.h"

bool AMeshSurface::isReadyForMeshing()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::prepareForMeshing()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isSmartSizeTriggered()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::updateSmartSizeTrigger()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isTessellationChanged()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMeshState(int /*code*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryMeshState()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearFrozenState()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::resetFrozenState()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::querySamplingMark()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setSamplingMark(int /*mark*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setUserValue(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryUserValue()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isFrozen()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::markVisited(int /*mark*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::suspendFrozenState()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::resumeFrozenState()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::treatAsFrozenB()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isTreatedAsFrozenB()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::releaseTreatAsFrozenB()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::holdUnfrozen()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::releaseHoldUnfrozen()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::treatAsFrozen()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::releaseTreatAsFrozen()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isFrozenStateOverridden()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isMeshed()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setStateBits(unsigned int /*bits*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearStateBits(unsigned int /*bits*/)
{
    QOR_NOT_YET_BUILT();
}

unsigned int AMeshSurface::queryStateBits()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearStatusBits(unsigned int /*bits*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMeshFaceStatus(unsigned int /*bits*/)
{
    QOR_NOT_YET_BUILT();
}

unsigned int AMeshSurface::queryMeshFaceStatus()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::areEdgesChanged()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::needsReflatten()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::needsReprojection()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::needsRefresh()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isFaceSettingChanged()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::areIntervalHintsChanged()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setConditionNumber(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryConditionNumber()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMinStretch(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryMinStretch()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMaxStretch(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryMaxStretch()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setNumFailingMinSize(int /*count*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumFailingMinSize()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setNumFailingMaxSize(int /*count*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumFailingMaxSize()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMaxAspectRatio(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryMaxAspectRatio()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setWorstDistortion(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryWorstDistortion()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setWorstWarp(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryWorstWarp()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setWorstSkew(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryWorstSkew()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setWorstJacobianRatio(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryWorstJacobianRatio()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setWorstQuadMaxAngle(double /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryWorstQuadMaxAngle()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setJacobianRatios(double /*mean*/, double /*second*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryMeanJacobianRatio(double* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setFlatteningResult(int /*method*/, double /*score*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryFlatteningResult(double* /*score*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMesherUsed(int /*code*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryMesherUsed()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setFacetQuality(int /*code*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryFacetQuality()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::set2DMesherType(int /*type*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::query2DMesherType()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMeshingMethod(int /*method*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryMeshingMethod()
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryDistortionStatistic(bool /*recompute*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryWarpStatistic(bool /*recompute*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::querySkewStatistic(bool /*recompute*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryQuadMaxAngleStatistic(bool /*recompute*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setWallFace()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setWallFaceB()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryWallState()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMesherHandoff(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryMesherHandoff()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::addClonedVertex()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumClonedVertices()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::isQuadOnlySatisfied()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isRemeshCandidate(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setAuxId(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryAuxId()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setSweepSource()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setSweepTarget()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isSweepSource()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isSweepTarget()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setUnmeshable()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::clearUnmeshable()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isUnmeshable()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setCompleteMapSidesState(int /*state*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMapSideState(int /*state*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryRidgeCurveStatus()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setRidgeCurveStatus(int /*status*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setTagValue(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryTagValue()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::suppressRemesh()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::allowRemesh()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isRemeshAllowed()
{
    QOR_NOT_YET_BUILT();
}

TYX::PolyContainer::IAbsPolyContainer* AMeshSurface::createPolyContainer(int /*a*/, int /*b*/, int* /*c*/, double* /*d*/, int /*e*/, int* /*f*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::recordContainerFacetQuality(TYX::PolyContainer::IAbsPolyContainer* /*container*/, int /*flag*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::recordContainerFacetQualityOfFace(void* /*face*/, int /*id*/)
{
    QOR_NOT_YET_BUILT();
}
