// The envelopes of the hybrid hex mesher are made by its library
// conversation, which is not part of the build yet.
#include "qorHybridHexMesher.h"
#include "qor_error.h"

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
