// Face meshing object: interior hard points, all-node lists, ridge-curve
// definitions and record upkeep.
#include "AMeshSurface.h"

int AMeshSurface::queryNumAllNodes()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getAllNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::getHardPointNodes(HardPointList& /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::splitQuadsToTrias(int /*option*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::pruneVirtualEdges()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::releaseVirtualFaceClans()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::queryNumInteriorHardPoints()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::getRidgeCurveDefinition(int* /*ids*/, double* /*xyz*/, double* /*pair*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::promoteCorner(IMeshVertex* /*corner*/, IMeshVertex** /*out*/, int /*box*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setAnnularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setCircularRecord(int /*count*/, const double* /*xyz*/, void* const* /*first*/, void* const* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::getShaperEntries(int* /*keys*/, MeshFacePair* /*pairs*/, double* /*triples*/, double* /*sizes*/)
{
    QOR_NOT_YET_BUILT();
}
