// Face meshing object: host face attributes and the answers kept from them.
#include "AMeshSurface.h"

int AMeshSurface::queryInteriorHardPoints(int* /*ids*/, double* /*xyz*/, double* /*sizes*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setRidgeCurveDefinition(int /*n*/, const int* /*counts*/, const int* /*ids*/, const double* /*xyz*/, const double* /*pair*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::queryDependencySource(int* /*source*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getDependencyRecord(QOR_TzFaceDependency* /*record*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isMatingSwapAllowed()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumFrozenNodes()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getFrozenNodes(int* /*ids*/, double* /*xyz*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumFrozenElements()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getFrozenElements(int* /*ids*/, int* /*nodeCounts*/, int* /*nodeIds*/, int* /*order*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryMeshType()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMeshType(int /*type*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryFaceSetting()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::queryIntervalHints(int* /*u*/, int* /*v*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryElementSize(double* /*size*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::setSizeScale(double /*scale*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setElementType(int /*type*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setElementSize(double /*size*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setElementOrder(int /*order*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::querySizeScale()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryElementType()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryElementOrder()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryFrozenReuse()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::queryMidNodeControls(int* /*firstSwitch*/, double* /*firstValue*/, int* /*secondSwitch*/, double* /*secondValue*/, int* /*thirdSwitch*/, double* /*thirdValue*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumInteriorSizePoints()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getInteriorSizePoints(double* /*xyz*/, double* /*values*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::queryBoundaryLayer(int /*volumeId*/, int* /*type*/, int* /*numLayers*/, double* /*firstLayer*/, double* /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::queryBoundaryLayerFaceFlag()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumRidgeCurveDefs()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::getRidgeCurvePointCounts(int* /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setIntervalHintU(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setIntervalHintV(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setFaceSetting(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setFrozenReuse(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setMidNodeControls(int /*firstSwitch*/, double /*firstValue*/, int /*secondSwitch*/, double /*secondValue*/, int /*thirdSwitch*/, double /*thirdValue*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setFrozenElementType(int /*type*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryFrozenElementType()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryFrozenOrder()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isFillet()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setFillet(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryFilletElementCount(int* /*mode*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumMapCornerPoints()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getMapCornerPoints(double* /*xyz*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryPeriodicAnswer(double* /*value*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryTargetSize()
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryMinElementSize()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumPatchElements()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getPatchElements(int* /*ids*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryFilletValue()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::querySmoothingControlA()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::querySmoothingControlB()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::querySmoothingControlC()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::querySmoothingControlD()
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryLoopElementSize()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryLoopElementCount()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryAngleRange(double* /*range*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isHostShapeC()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isHostShapeB()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isHostShapeA()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::queryHostShape(int* /*code*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryFilletSizeOption()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::queryOverrideSize(double* /*size*/)
{
    QOR_NOT_YET_BUILT();
}
