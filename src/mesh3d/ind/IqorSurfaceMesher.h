// The interface every surface mesher implements.
#ifndef QOR_IQOR_SURFACE_MESHER_H
#define QOR_IQOR_SURFACE_MESHER_H

#include "qor_error.h"

class IMeshFace;

class IqorSurfaceMesher {
public:
    virtual ~IqorSurfaceMesher() = default;
    // Meshes the listed faces; 0 on success, else an error code.
    virtual int mesh(int /*count*/, IMeshFace** /*faces*/) { QOR_NOT_YET_BUILT(); }
};

#endif
