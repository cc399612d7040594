// The envelopes of the boundary-layer and hybrid hex meshers are made by
// their library conversations, which are not part of the build yet.
#include "qorBoundaryLayerMesher.h"
#include "qorHybridHexMesher.h"
#include "qor_error.h"

void qorBoundaryLayerMesher::GetTetMeshEnvelope(IMeshVolume* /*volume*/, std::vector<INode*>& /*nodes*/,
                                                std::vector<int>& /*triangles*/)
{
    QOR_NOT_YET_BUILT();
}

void qorBoundaryLayerMesher::GetAdditionalPyramidEdges(IMeshVolume* /*volume*/, ElementEdgeIdSet& /*edges*/)
{
    QOR_NOT_YET_BUILT();
}

bool qorHybridHexMesher::HasEnvelopes(IMeshVolume* /*volume*/) { QOR_NOT_YET_BUILT(); }

int qorHybridHexMesher::GetNumEnvelopes(IMeshVolume* /*volume*/, int /*component*/) { QOR_NOT_YET_BUILT(); }

void qorHybridHexMesher::GetTetMeshEnvelope(IMeshVolume* /*volume*/, int /*envelope*/, std::vector<INode*>& /*nodes*/,
                                            std::vector<int>& /*triangles*/)
{
    QOR_NOT_YET_BUILT();
}

int qorHybridHexMesher::AddHardPointsToEnvelope(IMeshVolume* /*volume*/, int /*envelope*/,
                                                std::vector<INode*>& /*nodes*/, std::vector<INode*>& /*hardPoints*/)
{
    QOR_NOT_YET_BUILT();
}
