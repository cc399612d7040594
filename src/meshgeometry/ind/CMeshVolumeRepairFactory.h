// The process-wide volume repair factory: bound to one repair volume, it
// chooses the repair algorithm that fits the volume's source, target and
// wall faces, runs it once and records the choice on the volume.  It hands
// the algorithms the volume's free edges and files the faces they make.
#ifndef QOR_CMESHVOLUMEREPAIRFACTORY_H
#define QOR_CMESHVOLUMEREPAIRFACTORY_H

#include "IMeshVolumeRepairFactory.h"

class CMeshVolumeRepairFactory : public IMeshVolumeRepairFactory {
public:
    // Deletes the current factory and binds a new one to the volume; null
    // when it cannot be allocated.
    static CMeshVolumeRepairFactory* createInstance(IMeshVolume* volume);
    // The current factory when it is bound to this volume, else a new one.
    static CMeshVolumeRepairFactory* getInstance(IMeshVolume* volume);
    // Deletes the factory and, with it, the mesh database.
    static void deleteInstance();

    explicit CMeshVolumeRepairFactory(IMeshVolume* volume) : m_pzVolume(volume) {}
    ~CMeshVolumeRepairFactory() override = default;
    CMeshVolumeRepairFactory(const CMeshVolumeRepairFactory&) = delete;
    CMeshVolumeRepairFactory& operator=(const CMeshVolumeRepairFactory&) = delete;

    int repairVolume() override;
    int queryNumFreeEdges() override;
    int queryFreeEdges(IMeshEdge** edges) override;
    void registerRepairFace(IMeshFace* face) override;
    int chooseRepairAlgorithm(IMeshVolume* volume) override;

    IMeshVolume* queryVolume() const { return m_pzVolume; }

private:
    IMeshVolume* m_pzVolume;
};

#endif
