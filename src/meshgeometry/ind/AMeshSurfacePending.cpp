// Face meshing object: loading, flattening, projection, weld rows, reports and
// the other large operations.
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

int AMeshSurface::processCircularLoops()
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

void AMeshSurface::writeMeshedFaceReport()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::writeMappedFaceReport()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::hasCompleteMapSides()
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

double AMeshSurface::queryArea()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setArea(double /*area*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::storeEdgeRecord(const MeshFaceEdgeRecord& /*record*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::hasWeldRows()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::processWeldRowDefinition(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/)
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::processSizeLines(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*secondMap*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::setAddedEdgeMap(const MeshFaceAddedEdgeMap& /*map*/)
{
    QOR_NOT_YET_BUILT();
}

const MeshFaceAddedEdgeMap& AMeshSurface::getAddedEdgeMap()
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::processFlangeWeldRows(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap /*nodeMap*/, MeshFaceIndexMap /*repeatMap*/)
{
    QOR_NOT_YET_BUILT();
}

void AMeshSurface::computeMeshDirection()
{
    QOR_NOT_YET_BUILT();
}

int AMeshSurface::addShaperEntry(int /*key*/, const MeshFacePair& /*value*/, const double* /*point*/, const MeshFacePair* /*frame*/)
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

int AMeshSurface::defineWeldRow(I2DLinMeshGen* /*generator*/, MeshFaceIndexMap& /*nodeMap*/, MeshFaceIndexMap& /*repeatMap*/, MeshFaceIndexMap& /*usedMap*/, IMeshFace* /*face*/, IMeshEdge* /*edge*/, int /*row*/, int /*count*/, INode* const* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

bool AMeshSurface::addWeldRowToGenerator(I2DLinMeshGen* /*generator*/, int /*merge*/, int /*row*/, int /*edgeId*/, int /*faceId*/, int /*side*/, int /*flange*/, int /*recordInt*/, double /*edgeSize*/, double /*recordValue*/, int /*count*/, const int* /*indices*/)
{
    QOR_NOT_YET_BUILT();
}
