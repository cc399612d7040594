// A mesh volume assembled from existing boundary meshes for the hex-sweep
// repair, made by the mesh-geometry factory over the host's repair-volume
// support.  Until its part of the build exists, making one fails with
// code 3.
#ifndef CMESHREPAIRVOLUME_H
#define CMESHREPAIRVOLUME_H

#include "AMeshVolume.h"
#include "qor/qor_supports.h"

class CMeshRepairVolume : public AMeshVolume {
public:
    CMeshRepairVolume(int id, TYX::CaeQor::IRepairVolumeSupport* support);

    int queryAppId() const override;
    int removeNode(INode* node) override;
    int removeElement(IElement* element) override;
};

#endif
