// Cleaning around interior nodes with three edges.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::cleanThreeValentNode(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::dissolveThreeValentNode(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::collapseThreeValentTriple(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::removeThreeValentChain(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::removeThreeValentPair(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/, fmuQuadList& /*quads*/, int /*mode*/)
{
    QOR_NOT_YET_BUILT();
}
