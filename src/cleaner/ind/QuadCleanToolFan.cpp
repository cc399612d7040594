// The decision table over the fan of a boundary node and its fan edits.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::cleanBoundaryFan(nodClass* /*f*/, int /*valence*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::tryRotateFanEdge(nodClass* /*f*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/, int /*shift*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitFanPair(nodClass* /*f*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::removeThreeValentRun(nodClass* /*f*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::rotateFanEdgeAtRightAngle(nodClass* /*f*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::reduceFanValence(nodClass* /*f*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::rotateOuterEdge(nodClass* /*f*/, fmuNodeList& /*ring*/, fmuQuadList& /*quads*/, int /*flag*/)
{
    QOR_NOT_YET_BUILT();
}
