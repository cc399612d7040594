// Re-meshing templates around an interior node with four edges.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::cleanValence4Node(nodClass* /*centre*/, fmuNodeList& /*ring*/, fmuEdgeList& /*edges*/,
                                     fmuQuadList& /*quads*/)
{
    QOR_NOT_YET_BUILT();
}
