// Laplace smoothing of volume-mesh nodes: not part of this build yet, both
// variants fail with code 3.
#include "qor3dMeshPostProcess.h"

#include "qor_error.h"

namespace qor3dMeshPostProcess {

int laplaceSmooth(int, const std::vector<INode*>&, bool)
{
    QOR_NOT_YET_BUILT();
}

int constrainedLaplaceSmooth(int, const std::vector<INode*>&, bool)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qor3dMeshPostProcess
