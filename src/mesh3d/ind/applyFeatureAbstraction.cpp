// Feature abstraction of faces before meshing is not part of this build yet.
#include "qorSurfaceMesherAdaptor.h"

#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

void applyFeatureAbstraction(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qorSurfaceMesherAdaptor
