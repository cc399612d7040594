// Cleaning around nodes with five and with six or more edges.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::cleanValence5Node(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::cleanHighValenceNode(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitThreeFanQuads(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitFanPairAroundLast(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitFanPairAroundFirst(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::extendFanPairAtLast(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::extendFanPairAtFirst(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::insertFanNode(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::reshapeThreeFanQuads(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/, const int* /*valences*/, const int* /*fixedFlags*/)
{
    QOR_NOT_YET_BUILT();
}

double QuadCleanTool::elementJacobianRatio(elmQClass* /*quad*/)
{
    QOR_NOT_YET_BUILT();
}
