// Spike test of an edge's faces at its ends: not part of this build yet.
#include "qorSurfaceMesherAdaptor.h"

#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

bool isEdgeAtSharpFaceCorner(IMeshEdge*, double, double)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qorSurfaceMesherAdaptor
