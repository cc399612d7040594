// The per-face dispatching surface mesher singleton.
#ifndef QOR_QOR_SURFACE_GENERAL_MESHER_H
#define QOR_QOR_SURFACE_GENERAL_MESHER_H

#include "IqorSurfaceMesher.h"

class qorSurfaceGeneralMesher : public IqorSurfaceMesher {
public:
    static qorSurfaceGeneralMesher* getInstance();
    static void releaseInstance();

    int mesh(int count, IMeshFace** faces) override;
};

#endif
