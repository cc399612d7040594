#include "pass_loopfront.h"

#include "qor_error.h"

loop_front::loop_front(int /*frontIndex*/, CPassLoopPaverObj* /*paver*/, int /*previousIndex*/, int /*ownIndex*/, int /*nextIndex*/)
{
    QOR_NOT_YET_BUILT();
}

loop_front::~loop_front()
{
}

int loop_front::copyFrom(const loop_front* /*other*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::pave(int /*counter*/, double* /*spans*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getNewNodeCount() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setNewNodeCount(int /*count*/)
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setNeighbourClasses(int /*firstClass*/, int /*previousClass*/, int /*secondPreviousClass*/, int /*carriedClass*/)
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setNodeClass(int /*nodeClass*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getNodeClass() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::getClasses(int* /*nodeClass*/, int* /*previousClass*/, int* /*firstClass*/, int* /*secondPreviousClass*/, int* /*carriedClass*/) const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getFrontIndex() const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getNodeIndices(int* /*previousIndex*/, int* /*ownIndex*/, int* /*nextIndex*/) const
{
    QOR_NOT_YET_BUILT();
}

CPassLoopPaverObj* loop_front::getPaver() const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getJoinFlag() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setJoinFlag(int /*flag*/)
{
    QOR_NOT_YET_BUILT();
}

void loop_front::attachPrevious(loop_front* /*previous*/)
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setClosing(int /*state*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getClosing() const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getSkipElement0() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setSkipElement0(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getSkipElement1() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setSkipElement1(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getSkipElement2() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setSkipElement2(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setSkipElements(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getSkipElements() const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::addNewNode(int /*slot*/, int /*id*/, int /*role*/, int /*tag*/, int /*kind*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::addElement(int /*slot*/, int /*elementId*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/, PaveElementList* /*elements*/, PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::hasRepeatedNode(int /*a*/, int /*b*/, int /*c*/, int /*d*/) const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::reservedQuery() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setRowLink0(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getRowLink0() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setRowLink1(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getRowLink1() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setRowLink2(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getRowLink2() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setRowLink3(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getRowLink3() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setRowLink4(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getRowLink4() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setRowLink5(int /*id*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getRowLink5() const
{
    QOR_NOT_YET_BUILT();
}

double loop_front::getLengthRatio() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::getEdgeLengths(double /*lengths*/[2]) const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getWideFlag() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setPrevious(loop_front* /*previous*/)
{
    QOR_NOT_YET_BUILT();
}

loop_front* loop_front::getPrevious() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::trimPreviousChain()
{
    QOR_NOT_YET_BUILT();
}

void loop_front::getNodeRecords(MeshNode2D* /*previous*/, MeshNode2D* /*own*/, MeshNode2D* /*next*/) const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setPartFront()
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setPartPosition(int /*position*/)
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setNodeTag(int /*tag*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getNodeTag() const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getPartPosition() const
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::isPartFront() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setPartEnd()
{
    QOR_NOT_YET_BUILT();
}

void loop_front::copySideNodeToList(PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::isPartEnd() const
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::getPartRole(int* /*role*/) const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::checkTriangleEdge(const PaveElementList* /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::hasTriangleEdge() const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::dropCloseLastNode(PaveNodeList* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getLastNewNode(LoopFrontNode* /*out*/) const
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::isFrontNodeListed(const MeshNode2D& /*record*/, const PaveNodeList* /*nodes*/) const
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::isLastNodeDropped() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setTransition(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::isTransition() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setSideKept(int /*value*/)
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::isSideKept() const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setFixedFront()
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::isFixedFront() const
{
    QOR_NOT_YET_BUILT();
}

double loop_front::distanceToPreviousNode(const double /*point*/[2]) const
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setKeptFront()
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::isKeptFront() const
{
    QOR_NOT_YET_BUILT();
}

bool loop_front::isJoinerMode() const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getElementCount() const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::findNodeRecord(const PaveNodeList* /*nodes*/, int /*id*/, MeshNode2D* /*out*/) const
{
    QOR_NOT_YET_BUILT();
}

int loop_front::refineClass(int /*counter*/, double* /*spans*/, PaveNodeList* /*nodes*/, double /*maximumSize*/, int* /*nodeClass*/, int* /*newCount*/, double* /*positions*/, double* /*meanSize*/, int* /*wideFlag*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::adjustClassForCrack(bool /*thirdSwitch*/, bool /*fourthSwitch*/, PaveNodeList* /*nodes*/, double /*upper*/, double /*lower*/, int* /*nodeClass*/, int /*firstClass*/, int /*refinedClass*/, int* /*newCount*/, double* /*positions*/)
{
    QOR_NOT_YET_BUILT();
}

void loop_front::setOwnerTag(int /*tag*/)
{
    QOR_NOT_YET_BUILT();
}

int loop_front::getOwnerTag() const
{
    QOR_NOT_YET_BUILT();
}
