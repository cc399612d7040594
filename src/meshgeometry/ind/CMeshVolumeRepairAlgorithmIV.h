// Repair algorithm IV: a volume with a source face and walls but no target
// face.  The holes the walls leave, one per loop of the source face, become
// the loops of one new target face.
#ifndef CMESHVOLUMEREPAIRALGORITHMIV_H
#define CMESHVOLUMEREPAIRALGORITHMIV_H

#include "AMeshVolumeRepairAlgorithm.h"

class CMeshVolumeRepairAlgorithmIV : public AMeshVolumeRepairAlgorithm {
public:
    CMeshVolumeRepairAlgorithmIV(IMeshVolume* volume, IMeshVolumeRepairFactory* factory);

    int makeVolumeWatertight() override;
    // As the base walk, but a hole of one closed edge also leaves the
    // free-edge list, so successive calls give successive holes.
    int extractNextHole(int* edgeCount, IMeshEdge** edges) override;

    // The geometry loop of one hole; its nodes are appended to ids and xyz
    // and their number written to nodeCount.  Null for no or unconnected
    // edges.
    virtual ILoop* createHoleLoop(int holeNumber, int edgeCount, IMeshEdge* const* edges, int* nodeCount,
                                  RepairArray<int>& ids, RepairArray<double>& xyz);
    // The loop family of the target face (one loop per hole) and its node
    // loop family; null unless there are exactly as many holes as source
    // loops.
    virtual ILoopFamily* createTargetLoopFamilies(IMeshNodeLoopFamily** nodeFamily);
};

#endif
