// The map surface mesher singleton: the free-map machinery with a wider
// corner window (15 to 165 degrees) and side ratio (30); every face it
// cannot map is marked failed before the final mesh, so that no face is
// meshed freely.
#ifndef QOR_QOR_SURFACE_MAP_MESHER_H
#define QOR_QOR_SURFACE_MAP_MESHER_H

#include "qorSurfaceFreeMapMesher.h"

class qorSurfaceMapMesher : public qorSurfaceFreeMapMesher {
public:
    static qorSurfaceMapMesher* getInstance();
    static void releaseInstance();

    ~qorSurfaceMapMesher() override = default;
    int mesh(int count, IMeshFace** faces) override;

    // Writes the free-map parameter block for map meshing.
    virtual void setMapMeshingParameters();
    // Status 1 on every face that is neither frozen nor meshed and did not
    // get free-map status 4.
    virtual void markFacesForFinalMesh(int count, IMeshFace** faces);
    // The driver: counts, sample and final mesh.
    virtual int meshMappedFaces(int count, IMeshFace** faces);
    // Clears the faces' meshes, sides and clans, prepares their edges again
    // and maps them anew; 0 or an error code (value is not read).
    int remeshFaces(int count, IMeshFace** faces, int value) override;

protected:
    qorSurfaceMapMesher() = default;
};

#endif
