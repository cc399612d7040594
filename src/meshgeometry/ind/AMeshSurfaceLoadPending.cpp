// Face loading and flattening (being built).
#include "AMeshSurface.h"

int AMeshSurface::load()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::loadTessellation(int /*flatten*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::flattenTessellation(TYX::PolyContainer::IAbsPolyContainer* /*container*/, int /*faceId*/, int* /*nodeCount*/, int* /*nodeIds*/, double* /*uv*/, int* /*method*/, double* /*score*/, int* /*facetQuality*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::flatten(int* /*nodeCount*/, int* /*nodeIds*/, double* /*xyz*/, int /*triangleCount*/, int* /*triangles*/, double** /*uv*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::loadCylinder()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::addLoopConstraints(TYX::PolyContainer::IAbsPolyContainer* /*container*/, void* /*handle*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::queryLoopEdgeData(int* /*loopCount*/, int** /*usesPerLoop*/, int** /*edgeIds*/, int** /*senses*/, int** /*masterFlags*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::skipFlattening()
{
    QOR_NOT_YET_BUILT();
}
