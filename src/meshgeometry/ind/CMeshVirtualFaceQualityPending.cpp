// Virtual face list variants: not built yet.
#include "CMeshVirtualFace.h"
#include "qor_error.h"

int CMeshVirtualFace::filterPointsNearEdges(int* /*count*/, int* /*ids*/, double* /*xyz*/, double /*distance*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::setOuterLoopByArea(IMeshLoopFamily* /*family*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryNumAllNodes()
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::getAllNodes(INode** /*out*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::queryInteriorHardPoints(int* /*ids*/, double* /*xyz*/, double* /*sizes*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::removeVirtualEdge(IMeshEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

int CMeshVirtualFace::promoteCorner(IMeshVertex* /*corner*/, IMeshVertex** /*out*/, int /*box*/)
{
    QOR_NOT_YET_BUILT();
}

void CMeshVirtualFace::setLayerLoopIntervals()
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasMappedHoles()
{
    QOR_NOT_YET_BUILT();
}
