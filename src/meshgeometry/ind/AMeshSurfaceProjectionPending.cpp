// Face meshing object: boundary-node projection, parameter-plane helpers and seams.
#include "AMeshSurface.h"

int AMeshSurface::checkPeriodicEdges(unsigned char* /*first*/, unsigned char* /*second*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::remapNodesToParameterPlane()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::projectEdgeNodesOnCurves()
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasNonConvexBoundary()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::projectBoundaryNodes(bool /*force*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::selectBoundaryCopy(int /*end*/, IMeshEdge* /*edge*/, const int* /*candidates*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::selectSeamSide(int /*end*/, IMeshEdge* /*edge*/, int /*count*/, const int* /*candidates*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::isPointInside2D(double /*u*/, double /*v*/, double /*tolerance*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::computeMeshDirection()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::mapPointsToParameters(int /*count*/, const double* /*xyz*/, double** /*uv*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::collectSeamVertices(std::vector<INode*>& /*nodes*/, std::vector<double>& /*uv*/, std::map<INode*, int>& /*index*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::collectSeamEdgeNodes(int* /*start*/, std::vector<INode*>& /*nodes*/, std::vector<double>& /*uv*/, std::map<INode*, int>& /*index*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::setSeamEdgeMidPoints(std::vector<double>& /*uv*/, std::map<INode*, int>& /*index*/)
{
    QOR_NOT_YET_BUILT();
}
