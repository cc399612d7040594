// Face meshing object: interval counts of layer loops.
#include "AMeshSurface.h"

void AMeshSurface::setLayerLoopIntervals()
{
    QOR_NOT_YET_BUILT();
}
