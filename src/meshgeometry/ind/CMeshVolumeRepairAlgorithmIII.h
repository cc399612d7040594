// Repair algorithm III: the base hole closing, one new face per hole of
// the volume until no free edge is left.
#ifndef CMESHVOLUMEREPAIRALGORITHMIII_H
#define CMESHVOLUMEREPAIRALGORITHMIII_H

#include "AMeshVolumeRepairAlgorithm.h"

class CMeshVolumeRepairAlgorithmIII : public AMeshVolumeRepairAlgorithm {
public:
    CMeshVolumeRepairAlgorithmIII(IMeshVolume* volume, IMeshVolumeRepairFactory* factory)
        : AMeshVolumeRepairAlgorithm(volume, factory)
    {
    }
};

#endif
