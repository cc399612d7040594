// Face meshing object: face records, side checks, weld rows and size lines.
#include "AMeshSurface.h"

int AMeshSurface::hasCompleteMapSides()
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

int AMeshSurface::addShaperEntry(int /*key*/, const MeshFacePair& /*value*/, const double* /*point*/, const MeshFacePair* /*frame*/)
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
