// Face meshing object: frozen mesh loading, face lines and mesh editing.
#include "AMeshSurface.h"

IElement* AMeshSurface::addTria(INode* const* /*nodes*/, bool /*registerEdges*/)
{
    QOR_NOT_YET_BUILT();
}

IElement* AMeshSurface::addQuad(INode* const* /*nodes*/, bool /*registerEdges*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::deleteMesh(bool /*deleteBoundary*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::deleteUnusedNodes()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::deletePatchElements(bool /*flag*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::loadFrozenData(bool /*createElements*/, bool /*createNodes*/, bool /*unused*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::loadFaceLines()
{
    QOR_NOT_YET_BUILT();
}
