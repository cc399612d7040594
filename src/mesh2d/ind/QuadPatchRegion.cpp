#include "FreeMapContext.h"

#include "qor_error.h"

bool quadPatchMeshFreeMapRegion(FreeMapContext* /*fmc*/, int* /*nodeCount*/, int* /*elementCount*/)
{
    QOR_NOT_YET_BUILT();
}
