// Pyramid layers between quadrilateral skin faces and tetrahedra.
#include "qor3dMeshPostProcess.h"
#include "qorEnvSwitches.h"
#include "qor_error.h"

namespace qor3dMeshPostProcess {

// The pyramid layer pass is not part of this build.
int pyramidLayersInsertion(IMeshVolume*, ElementEdgeIdSet&)
{
    QOR_NOT_YET_BUILT();
}

int mergeTetsIntoPyramid(IMeshVolume*, IElementEdge*) { QOR_NOT_YET_BUILT(); }

int openPyramids(IMeshVolume*, const std::vector<IElementEdge*>&, std::vector<INode*>&, bool&)
{
    QOR_NOT_YET_BUILT();
}

bool isPyramidSmoothEnabled() { return qorEnvPyramidSmooth() > 0; }

}  // namespace qor3dMeshPostProcess
