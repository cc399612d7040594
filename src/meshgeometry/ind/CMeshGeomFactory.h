// The only creator of mesh-geometry objects; one process-wide instance that
// the driver makes and deletes.  Until its subsystem is part of the build,
// making or fetching the instance fails with code 3.
#ifndef CMESH_GEOM_FACTORY_H
#define CMESH_GEOM_FACTORY_H

class CMeshGeomFactory {
public:
    static CMeshGeomFactory* getInstance();
    // Deletes any previous instance and makes a new one.
    static CMeshGeomFactory* resetInstance();
    static void deleteInstance();

    virtual ~CMeshGeomFactory() = default;
};

#endif
