// The local patch surface mesher singleton.
#ifndef QOR_QOR_SURFACE_LOCAL_PATCH_MESHER_H
#define QOR_QOR_SURFACE_LOCAL_PATCH_MESHER_H

class qorSurfaceLocalPatchMesher {
public:
    static qorSurfaceLocalPatchMesher* getInstance();
    static void releaseInstance();
};

#endif
