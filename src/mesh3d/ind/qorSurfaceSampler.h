// The surface sampler singleton.
#ifndef QOR_QOR_SURFACE_SAMPLER_H
#define QOR_QOR_SURFACE_SAMPLER_H

#include "IqorSurfaceMesher.h"

class qorSurfaceSampler : public IqorSurfaceMesher {
public:
    static qorSurfaceSampler* getInstance();
    static void releaseInstance();
    // Interval assignment and boundary seeding of the faces.
    int seedFaceEdges(int count, IMeshFace** faces);
};

#endif
