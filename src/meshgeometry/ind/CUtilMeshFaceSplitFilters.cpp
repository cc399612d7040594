// Filters of the split vertices of the multiblock decomposition.
#include "CUtilMeshFace.h"
#include "qor_error.h"

int CUtilMeshFace::removeCrossingSplitVertices(IMeshFace* /*face*/, int /*numExisting*/,
                                               IMeshVertex* const* /*existing*/, int* /*numNew*/,
                                               IMeshVertex** /*newVertices*/)
{
    QOR_NOT_YET_BUILT();
}
