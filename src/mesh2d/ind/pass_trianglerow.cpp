// Triangle row pass: the row walk, the point ring, emission and gap closing.
#include "pass_trianglerow.h"

#include "qor_error.h"

int paveTriangleRow(CPassLoopPaverObj* /*paver*/, int* /*newNodeCount*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/, CPassContourloop* /*nextLoop*/)
{
    QOR_NOT_YET_BUILT();
}

void chooseRowStart(CPassLoopPaverObj* /*paver*/)
{
    QOR_NOT_YET_BUILT();
}

int pavePointRing(CPassLoopPaverObj* /*paver*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/, CPassContourloop* /*nextLoop*/)
{
    QOR_NOT_YET_BUILT();
}

int createPointRingNodes(int /*count*/, CPassLoopPaverObj* /*paver*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/, CPassContourloop* /*nextLoop*/)
{
    QOR_NOT_YET_BUILT();
}

int createPointRingTriangles(int /*count*/, CPassLoopPaverObj* /*paver*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int emitCornerTriangles(PaveCornerRecord* /*record*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/, int /*duplicateCheck*/)
{
    QOR_NOT_YET_BUILT();
}

bool isTriangleFlat(double /*tolerance*/, const PaveNodeList* /*nodes*/, const MeshElement2D& /*element*/)
{
    QOR_NOT_YET_BUILT();
}

int closeGapTriangle(CPassLoopPaverObj* /*paver*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int relaxGapNode(CPassLoopPaverObj* /*paver*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/, PaveGapMaps& /*maps*/, const int32_t /*triangle*/[3], const int32_t /*kinds*/[3])
{
    QOR_NOT_YET_BUILT();
}

void displayElementTriangle(const PaveNodeList* /*nodes*/, const MeshElement2D& /*element*/)
{
    QOR_NOT_YET_BUILT();
}

void initPaveCorner(PaveCornerRecord* /*record*/)
{
    QOR_NOT_YET_BUILT();
}

void initPaveTriangle(PaveTriangleItem* /*item*/)
{
    QOR_NOT_YET_BUILT();
}
