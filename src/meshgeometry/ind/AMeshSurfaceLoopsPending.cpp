// Outer loops, boundary nodes, thin walls and mesh quality measures (being built).
#include "AMeshSurface.h"

// Each body here consists of QOR_NOT_YET_BUILT() alone, so no boundary nodes, outer loop or
// quality measure is computed and no output argument is written.
int AMeshSurface::getBoundaryNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::ComputeAreaVolume(double* /*area*/, double* /*sums*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryHydraulicDiameter(double* /*diameter*/)
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::evaluateMaxAspectRatio()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setOuterLoopByPerimeter()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setOuterLoopByArea()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::setOuterLoopFrom2DTesselation()
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::evaluateMeshConditionNumber()
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::evaluateMinStretch()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumBoundaryNodes()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::imprintLoopProximity(int /*mode*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setOuterLoopByTessPerimeter()
{
    QOR_NOT_YET_BUILT();
}

// loadCylinder calls this after adopting the new triangle map and before
// notifyTessellationChanged(), and ignores the returned value.
bool AMeshSurface::isThinWalled()
{
    QOR_NOT_YET_BUILT();
}
