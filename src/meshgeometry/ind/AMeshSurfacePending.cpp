// Face meshing object: meshed-face reports and the face area.
#include "AMeshSurface.h"

void AMeshSurface::writeMeshedFaceReport()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::writeMappedFaceReport()
{
    QOR_NOT_YET_BUILT();
}

double AMeshSurface::queryArea()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setArea(double /*area*/)
{
    QOR_NOT_YET_BUILT();
}
