// Face meshing object: the face area.
#include "AMeshSurface.h"

double AMeshSurface::queryArea()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setArea(double /*area*/)
{
    QOR_NOT_YET_BUILT();
}
