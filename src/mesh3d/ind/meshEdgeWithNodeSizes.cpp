// Meshing one edge split at its node-size soft points is not part of this
// build yet: it fails with code 3.
#include "qorSurfaceMesherAdaptor.h"

#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

int meshEdgeWithNodeSizes(IMeshEdge*)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qorSurfaceMesherAdaptor
