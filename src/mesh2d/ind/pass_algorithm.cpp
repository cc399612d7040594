#include "pass_algorithm.h"

#include "qor_error.h"

void algorithm::setContourLoop(CPassContourloop* /*loop*/)
{
    QOR_NOT_YET_BUILT();
}

void algorithm::countNewNodes(CPassLoopPaverObj* /*paver*/, const PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::countRowNodes(CPassLoopPaverObj* /*paver*/, int /*initialSize*/, const PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::getNewNodeCount() const
{
    QOR_NOT_YET_BUILT();
}

CPassContourloop* algorithm::getContourLoop() const
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_SetLoop(CPassLoopPaverObj* /*paver*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_SetLongLoop(CPassLoopPaverObj* /*paver*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_PaveLoopParts(CPassLoopPaverObj* /*paver*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_AddFrontNode(loop_front* /*front*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_AddPartEndNode(CPassLoopPaverObj* /*paver*/, loop_front* /*front*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_SmoothThisLoop(PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_CollectNewLoop(CPassLoopPaverObj* /*paver*/, const PaveNodeList* /*nodes*/, int /*stopped*/, loop_front* /*firstCopy*/, loop_front* /*stopCopy*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_SetNextLoop(CPassLoopPaverObj* /*paver*/, NodeMap2D* /*oldNodes*/, PaveNodeList* /*nodes*/, int /*pinchCount*/, const int32_t* /*pinchIds*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_SetNextLoopSimple(CPassLoopPaverObj* /*paver*/, NodeMap2D* /*oldNodes*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_SeamThisLoop(CPassLoopPaverObj* /*paver*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_BlendLoopFront(loop_front_blender* /*blender*/, loop_front* /*front*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_CreateElement(loop_front_blender* /*blender*/, loop_front* /*front*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_CreatePointElements(CPassLoopPaverObj* /*paver*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_SetPointLoop(CPassLoopPaverObj* /*paver*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/, CPassContourloop* /*loop*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_PavePointLoop(CPassLoopPaverObj* /*paver*/, PaveNodeList* /*nodes*/, PaveElementList* /*elements*/, CPassContourloop* /*loop*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::pass_GetJoinIndices(CPassLoopPaverObj* /*paver*/, loop_front* /*firstCopy*/, loop_front* /*stopCopy*/, int* /*beginIndex*/, int* /*endIndex*/)
{
    QOR_NOT_YET_BUILT();
}

algorithm::~algorithm()
{
}

int algorithm::spanArrayLength(int /*n*/)
{
    QOR_NOT_YET_BUILT();
}

void algorithm::mapAllNodes(const PaveNodeList* /*nodes*/, NodeMap2D* /*map*/)
{
    QOR_NOT_YET_BUILT();
}

void algorithm::updateLoopSizes(CPassLoopPaverObj* /*paver*/, const NodeMap2D* /*map*/)
{
    QOR_NOT_YET_BUILT();
}

void algorithm::rotateLoopArrays(int /*count*/, int32_t* /*ids*/, int32_t /*key*/, int32_t /*afterKey*/, double* /*u*/, double* /*v*/, double* /*sizes*/)
{
    QOR_NOT_YET_BUILT();
}

void algorithm::collectNewNodes(const PaveNodeList* /*nodes*/, const NodeMap2D* /*oldNodes*/, PaveNodeList& /*collected*/)
{
    QOR_NOT_YET_BUILT();
}

int algorithm::appendNodeChain(int32_t /*key*/, PaveNodeList& /*collected*/)
{
    QOR_NOT_YET_BUILT();
}

void algorithm::releasePartScratch(NodeMap2D* /*oldNodes*/, NodeMap2D* /*untouchedNodes*/, loop_front*& /*front*/, loop_front_blender*& /*blender*/)
{
    QOR_NOT_YET_BUILT();
}

void algorithm::appendToContour(int32_t /*id*/, double /*u*/, double /*v*/, double /*size*/)
{
    QOR_NOT_YET_BUILT();
}
