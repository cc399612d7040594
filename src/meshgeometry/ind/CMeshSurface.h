// The face meshing object the mesh-geometry factory makes for a host face.
#ifndef CMESHSURFACE_H
#define CMESHSURFACE_H

#include "AMeshSurface.h"

class CMeshSurface : public AMeshSurface {
public:
    using AMeshSurface::AMeshSurface;
    ~CMeshSurface() override;
};

#endif
