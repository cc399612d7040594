// Laplace smoothing of volume-mesh nodes and HC Laplace smoothing of node
// sets: not part of this build yet, every variant fails with code 3.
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

int laplaceSmoothFairingHC(int, double, double, double, int, bool, bool, const std::vector<INode*>&, IMeshFace*)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qor3dMeshPostProcess
