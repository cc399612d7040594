// The factory of volume-repair mesh entities.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_CMESHVOLUMEREPAIRFACTORY_H
#define QOR_CMESHVOLUMEREPAIRFACTORY_H

class CMeshVolumeRepairFactory {
public:
    static CMeshVolumeRepairFactory* getInstance();
    static void deleteInstance();

    virtual ~CMeshVolumeRepairFactory() = default;
};

#endif
