// Face meshing object: circular loops and hole interval counts.
#include "AMeshSurface.h"

int AMeshSurface::processCircularLoops()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::markCircularLoops()
{
    QOR_NOT_YET_BUILT();
}
