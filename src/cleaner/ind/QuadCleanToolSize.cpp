// The size pass: edges far shorter or longer than the target size.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::sizeClean()
{
    QOR_NOT_YET_BUILT();
}

double QuadCleanTool::edgeSizeRatio(const fmuEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::collapseShortEdge(nodClass* /*a*/, nodClass* /*b*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::tryRemoveThreeValentNode(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/, int /*wantedValence*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitLongEdge(fmuEdge* /*edge*/, nodClass* /*a*/, nodClass* /*b*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::reshapeQuadPair(fmuNodeList& /*nodes*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/, fmuNodeList& /*ring*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::absorbNextQuad(fmuNodeList& /*nodes*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/, fmuNodeList& /*ring*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::absorbPreviousQuad(fmuNodeList& /*nodes*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/, fmuNodeList& /*ring*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::collapseQuadPair(fmuNodeList& /*nodes*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/, fmuNodeList& /*ring*/)
{
    QOR_NOT_YET_BUILT();
}
