// Corner steps of the triangle row pass: snapping, merging, reflex checks,
// finishing corners and closing the row end.
#include "pass_trianglerow.h"

#include "qor_error.h"

int snapToNextNode(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*F*/, PaveCornerRecord* /*P*/, PaveCornerRecord* /*A*/, PaveCornerRecord* /*D*/, PaveNodeList* /*nodes*/, double /*limit*/)
{
    QOR_NOT_YET_BUILT();
}

int mergeWithIncomingApex(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*F*/, PaveCornerRecord* /*P*/, PaveCornerRecord* /*A*/, PaveCornerRecord* /*D*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int checkReflexCornerNodes(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*A*/)
{
    QOR_NOT_YET_BUILT();
}

int finishPreviousCorner(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*F*/, PaveCornerRecord* /*P*/, PaveCornerRecord* /*A*/, PaveCornerRecord* /*D*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int closeRowEnd(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*F*/, PaveCornerRecord* /*P*/, PaveCornerRecord* /*A*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

void adoptFirstApex(PaveElementList* /*elements*/, PaveCornerRecord* /*F*/, PaveCornerRecord* /*P*/, PaveCornerRecord* /*A*/, PaveCornerRecord* /*D*/)
{
    QOR_NOT_YET_BUILT();
}

int reuseLastNewNode(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*F*/, PaveCornerRecord* /*P*/, PaveCornerRecord* /*A*/, PaveCornerRecord* /*D*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int pointInRecentTriangles(const double /*point*/[2], double /*tolerance*/, CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*F*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

void setIncomingApex(PaveElementList* /*elements*/, PaveCornerRecord* /*record*/, const PaveNodeItem& /*item*/)
{
    QOR_NOT_YET_BUILT();
}

void setOutgoingApex(PaveElementList* /*elements*/, PaveCornerRecord* /*record*/, const PaveNodeItem& /*item*/)
{
    QOR_NOT_YET_BUILT();
}

void replaceCornerNodeId(PaveElementList* /*elements*/, PaveCornerRecord* /*record*/, int /*oldId*/, int /*newId*/)
{
    QOR_NOT_YET_BUILT();
}
