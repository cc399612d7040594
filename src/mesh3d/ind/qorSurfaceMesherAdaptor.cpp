// The adaptor entries that are not part of this build yet fail with code 3.
#include "qorSurfaceMesherAdaptor.h"

#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

int mapSourceTargetMesh(int, int, int, int*, int*, int*, int, int*, int*, int*, int*, int*, int*)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qorSurfaceMesherAdaptor
