#include "pass_cornercuts.h"

#include "pass_loopobj.h"
#include "qor_error.h"

int rotateLoopToNewRun(CPassLoopPaverObj* /*paver*/, const std::vector<MeshNode2D>& /*nodes*/, int* /*count*/)
{
    QOR_NOT_YET_BUILT();
}

int cutSharpRowCorners(CPassLoopPaverObj* /*paver*/, std::vector<MeshElement2D>& /*elements*/,
                       std::vector<MeshNode2D>& /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int isCornerCutAcceptable(const double /*P*/[2], const double /*Q*/[2], const double /*N*/[2], double /*angle*/, double /*fraction*/)
{
    QOR_NOT_YET_BUILT();
}

void moveCutNodesToFront(int /*count*/, const int32_t* /*cutNodes*/, const int32_t* /*replacementNodes*/,
                         CPassLoopPaverObj* /*paver*/, std::vector<MeshNode2D>& /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int repairLastRowQuad(CPassLoopPaverObj* /*paver*/, std::vector<MeshElement2D>& /*elements*/,
                      std::vector<MeshNode2D>& /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

bool isNodeOutsideEndElements(int /*id*/, const std::vector<MeshElement2D>& /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int lookupNodeRecord(int /*id*/, MeshNode2D* /*record*/, const std::vector<MeshNode2D>& /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}
