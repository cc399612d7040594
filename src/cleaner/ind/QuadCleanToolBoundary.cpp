// The boundary pass: obtuse corners, side rotations, corner splits and
// loop propagation.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::boundaryClean()
{
    QOR_NOT_YET_BUILT();
}

double QuadCleanTool::loopAngle(fmuChain& /*loop*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::cleanObtuseCorner(nodClass* /*f*/, elmQClass* /*q*/, fmuChain& /*loop*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::rotateNextSide(elmQClass* /*q*/, nodClass* /*f*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/, int /*skipChecks*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::rotatePreviousSide(elmQClass* /*q*/, nodClass* /*f*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/, int /*skipChecks*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitCornerAtPrevious(elmQClass* /*q*/, nodClass* /*f*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitCornerAtNext(elmQClass* /*q*/, nodClass* /*f*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::insertCornerQuads(nodClass* /*f*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::propagateAlongLoop(fmuChain& /*loop*/)
{
    QOR_NOT_YET_BUILT();
}
