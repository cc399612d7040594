#include "pass_frontblender.h"

#include "qor_error.h"

loop_front_blender::~loop_front_blender()
{
}

int loop_front_blender::rememberFirstFront(loop_front* /*front*/)
{
    QOR_NOT_YET_BUILT();
}

loop_front* loop_front_blender::createFront(int /*frontIndex*/, CPassLoopPaverObj* /*paver*/, int /*previousIndex*/, int /*ownIndex*/, int /*nextIndex*/)
{
    QOR_NOT_YET_BUILT();
}

void loop_front_blender::setPreviousFront(loop_front* /*front*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::blendSharpEnd(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::blendEnd(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::blendWideEnd(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::blendSide(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::blendCorner(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::blendPartCorner(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::blendReversal(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::blendPartReversal(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::createSharpEndElements(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::createWideEndElements(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::createEndElements(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::createSideElements(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::createCornerElements(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::createReversalElements(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::createPartReversalElements(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::isQuadAcceptable(int /*a*/, int /*b*/, int /*c*/, int /*d*/, CPassLoopPaverObj* /*paver*/, const PaveNodeList* /*nodes*/, double /*threshold*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::isTriangleAcceptable(const double /*p0*/[2], const double /*p1*/[2], const double /*p2*/[2], CPassLoopPaverObj* /*paver*/, const PaveNodeList* /*nodes*/, int /*mode*/)
{
    QOR_NOT_YET_BUILT();
}

void loop_front_blender::setSideClosed(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::isSideClosed() const
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::checkPointInLoop(CPassLoopPaverObj* /*paver*/, const double* /*points*/, int /*index*/)
{
    QOR_NOT_YET_BUILT();
}

bool loop_front_blender::doSidesCross(loop_front* /*front*/, loop_front* /*other*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::findNodeRecord(int /*id*/, MeshNode2D* /*out*/, CPassLoopPaverObj* /*paver*/, const PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::numberNewNodes(int /*slot*/, loop_front* /*front*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::finishFront(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::closeCornerPair(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::closeRowAtSide(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::replaceLastNewNode(CPassLoopPaverObj* /*paver*/, int /*move*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front_blender::checkClosingEdge(loop_front* /*front*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/, int* /*missing*/)
{
    QOR_NOT_YET_BUILT();
}
