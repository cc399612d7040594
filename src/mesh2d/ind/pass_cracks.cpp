#include "pass_cracks.h"

#include "pass_loopobj.h"
#include "qor_error.h"

int repairPavedRowCracks(CPassLoopPaverObj* /*paver*/, CPassContourloop* /*loop*/, std::vector<MeshNode2D>& /*nodes*/,
                         std::vector<MeshElement2D>& /*elements*/)
{
    QOR_NOT_YET_BUILT();
}

int findCrackCycle(int /*a*/, int /*b*/, int /*count*/, const int32_t* /*workList*/, int32_t /*cycle*/[4])
{
    QOR_NOT_YET_BUILT();
}
