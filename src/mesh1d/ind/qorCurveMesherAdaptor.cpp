// Edge meshing is not part of this build yet: every entry fails with code 3.
#include "qorCurveMesherAdaptor.h"

#include "qor_error.h"

namespace qorCurveMesherAdaptor {

int mesh(int, int*)
{
    QOR_NOT_YET_BUILT();
}

int meshFaceEdges(int, int*)
{
    QOR_NOT_YET_BUILT();
}

int qorMeshEdgeDensity(int, QOR_TzEdgeDensityData*)
{
    QOR_NOT_YET_BUILT();
}

int meshEdgeSections(int, const std::vector<QOR_TzEdgeSection>&)
{
    QOR_NOT_YET_BUILT();
}

}  // namespace qorCurveMesherAdaptor
