// The face meshing object the mesh-geometry factory makes for a host face.
#include "CMeshSurface.h"

CMeshSurface::~CMeshSurface() = default;
