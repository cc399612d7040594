// Orphan-node removal and the failed-face summary of the face meshing are
// not part of this build yet.
#include "qorSurfaceMesherAdaptor.h"

#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

void removeOrphanNodes(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

void reportFailedFaces(int, const int*)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qorSurfaceMesherAdaptor
