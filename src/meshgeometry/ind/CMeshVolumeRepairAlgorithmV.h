// Repair algorithm V: a volume of walls only, open at both ends.  The
// holes are sorted into two caps; each cap is closed by one face, the
// first becoming the source face and the second the target face.
#ifndef CMESHVOLUMEREPAIRALGORITHMV_H
#define CMESHVOLUMEREPAIRALGORITHMV_H

#include "AMeshVolumeRepairAlgorithm.h"

class CMeshVolumeRepairAlgorithmV : public AMeshVolumeRepairAlgorithm {
public:
    CMeshVolumeRepairAlgorithmV(IMeshVolume* volume, IMeshVolumeRepairFactory* factory);

    int makeVolumeWatertight() override;
    // Every hole taken, a closed edge included, leaves the free-edge list.
    int extractNextHole(int* edgeCount, IMeshEdge** edges) override;

    virtual ILoop* createHoleLoop(int holeNumber, int edgeCount, IMeshEdge* const* edges, int* nodeCount,
                                  RepairArray<int>& ids, RepairArray<double>& xyz);
    // Takes every hole of the volume into holes (which must be empty, else
    // the integer -2 is thrown); answers their number, 0 after a failed
    // extraction.
    virtual int collectHoleLoops(qorHoleLoops& holes);
    // Splits the loops into two caps of equal size: 0 when split, 1 when
    // not.
    virtual int splitLoopsIntoCaps(const qorHoleLoops& holes, qorHoleLoops& capOne, qorHoleLoops& capTwo);
    // Pairs the loops that touch a common face; 0.
    virtual int pairLoopsAcrossWalls(int loopCount, ILoop* const* loops);
    // The first other loop with an edge on a face of one of the loop's
    // edges, recorded as its partner and back; null when the loop has one
    // already or none is found.
    virtual ILoop* findPartnerLoop(ILoop* loop, int loopCount, ILoop* const* loops);
    // The first loop with the largest positive sum of squared segment
    // lengths into index (which stays when every sum is 0); 0.
    virtual int findLargestLoop(const qorHoleLoops& holes, int* index);
    // Six values per loop: xmin, xmax, ymin, ymax, zmin, zmax; 0.
    virtual int computeLoopBoxes(const qorHoleLoops& holes, double* boxes);
    // 1 when box b lies inside box a within a tolerance from a's size.
    virtual int isBoxInsideBox(const double* a, const double* b);
    // The node loop families and loop families of the two caps: 0 (also
    // when there is nothing to do) or 1.
    virtual int createCapLoopFamilies(IMeshNodeLoopFamily** nodeFamilies, ILoopFamily** families);

    // The partner of a loop, or null.
    static ILoop* queryPartnerLoop(ILoop* loop);
};

#endif
