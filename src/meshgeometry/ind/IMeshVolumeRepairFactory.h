// The volume repair factory as the repair algorithms see it: the bound
// volume's free edges and the registration of new repair faces.
#ifndef IMESHVOLUMEREPAIRFACTORY_H
#define IMESHVOLUMEREPAIRFACTORY_H

class IMeshEdge;
class IMeshFace;
class IMeshVolume;

class IMeshVolumeRepairFactory {
public:
    virtual ~IMeshVolumeRepairFactory() = default;
    // Chooses, runs and records one repair algorithm for the bound volume.
    virtual int repairVolume() = 0;
    // The bound volume's free edges (0 without a volume).
    virtual int queryNumFreeEdges() = 0;
    virtual int queryFreeEdges(IMeshEdge** edges) = 0;
    // Files a new face in the mesh database and the host-id registry.
    virtual void registerRepairFace(IMeshFace* face) = 0;
    // The repair code 0 to 5 that fits the volume.
    virtual int chooseRepairAlgorithm(IMeshVolume* volume) = 0;
};

#endif
