#include "CMeshRepairVolume.h"

#include "qor_error.h"

CMeshRepairVolume::CMeshRepairVolume(int id, TYX::CaeQor::IRepairVolumeSupport*) : AMeshVolume(id)
{
    QOR_NOT_YET_BUILT();
}

int CMeshRepairVolume::queryAppId() const { return ATopology::queryId(); }
int CMeshRepairVolume::removeNode(INode*) { QOR_NOT_YET_BUILT(); }
int CMeshRepairVolume::removeElement(IElement*) { QOR_NOT_YET_BUILT(); }
