#include "qorLengthFixers.h"
#include "qor_error.h"

int computeNodeNormals(const NodeIdSet& /*nodes*/, qorVectorTable& /*normals*/,
                       const qorCoordinateTable& /*coordinates*/, const qorIdSetTable& /*nodeElements*/,
                       const qorElementNodeTable& /*elementNodes*/)
{
    QOR_NOT_YET_BUILT();
}
