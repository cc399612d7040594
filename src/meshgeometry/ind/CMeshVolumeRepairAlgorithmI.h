// Repair algorithm I: a volume with source and target faces whose walls
// are (partly) missing.  Walls are built from the source boundary and its
// target image; the remaining holes are closed one at a time with a walk
// that follows repair edges across the sweep, once with the volume's
// source-to-target edges prepared and, when a hole cannot be taken, once
// more without them.
#ifndef CMESHVOLUMEREPAIRALGORITHMI_H
#define CMESHVOLUMEREPAIRALGORITHMI_H

#include "AMeshVolumeRepairAlgorithm.h"

class CMeshVolumeRepairAlgorithmI : public AMeshVolumeRepairAlgorithm {
public:
    CMeshVolumeRepairAlgorithmI(IMeshVolume* volume, IMeshVolumeRepairFactory* factory);

    int makeVolumeWatertight() override;
    int extractNextHole(int* edgeCount, IMeshEdge** edges) override;

    // Wall faces of a cylindrical source and target split at their seam:
    // 0 when made, 1 when the case does not apply or a step failed.
    int createSplitWallFaces();

private:
    // Takes the repair faces among the walls and the volume's repair edges
    // off their bounding entities and empties the repair-edge list.
    void undoRepairWork();
};

#endif
