// New valence cleaning: nodes with six or more edges.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::newValenceClean(fmuCleanMesh& /*cleanMesh*/, const fmuVector& /*orientation*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::cleanSixValentNodes()
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::relieveSixValentNode(nodClass* /*node*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/,
                                        fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitSixValentPair(fmuQuadList& /*quads*/, fmuEdgeList& /*edges*/, fmuNodeList& /*ring*/)
{
    QOR_NOT_YET_BUILT();
}
