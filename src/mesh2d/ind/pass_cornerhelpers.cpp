// Corner record helpers of the triangle row pass: filling, copying and
// classifying corner records and placing a corner's new nodes.
#include "pass_trianglerow.h"

#include "qor_error.h"

void setPaveNodeItem(PaveNodeItem* /*item*/, int /*id*/, double /*u*/, double /*v*/, double /*size*/)
{
    QOR_NOT_YET_BUILT();
}

int fillPaveCorner(int /*previousIndex*/, int /*ownIndex*/, int /*nextIndex*/, CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*record*/)
{
    QOR_NOT_YET_BUILT();
}

int refillPaveCorner(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*record*/)
{
    QOR_NOT_YET_BUILT();
}

void copyPaveCornerState(PaveCornerRecord* /*record*/, const PaveCornerRecord* /*source*/)
{
    QOR_NOT_YET_BUILT();
}

int classifyPaveCorner(PaveCornerRecord* /*record*/)
{
    QOR_NOT_YET_BUILT();
}

int placeCornerNodes(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*F*/, PaveCornerRecord* /*P*/, PaveCornerRecord* /*A*/, PaveCornerRecord* /*D*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int placeEndCornerNode(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*F*/, PaveCornerRecord* /*P*/, PaveCornerRecord* /*A*/, PaveCornerRecord* /*D*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int placeWideCornerNodes(CPassLoopPaverObj* /*paver*/, PaveCornerRecord* /*F*/, PaveCornerRecord* /*P*/, PaveCornerRecord* /*A*/, PaveCornerRecord* /*D*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int placeCornerFanNodes(const double /*reference*/[2], const double /*own*/[2], const double /*newNode*/[2], PaveCornerRecord* /*record*/, CPassLoopPaverObj* /*paver*/)
{
    QOR_NOT_YET_BUILT();
}
