// Node-loop faces (meshing method 5, the faces that could not be flattened):
// before the max-area plane is fitted to the outer loop the loops need their
// outer flags; after the boundary is meshed again its nodes take their
// (u,v) through the face's space strategy.  Other faces need neither.
#include "AMeshSurface.h"
#include "CMeshVirtualFace.h"

namespace {

constexpr int kNodeLoopMethod = 5;

}  // namespace

int AMeshSurface::prepareNodeLoopData()
{
    if (queryMeshingMethod() != kNodeLoopMethod)
        return 0;
    return ensureOuterLoops();
}

int AMeshSurface::rebuildNodeLoopBoundary()
{
    if (queryMeshingMethod() != kNodeLoopMethod)
        return 0;
    return projectBoundaryNodes(true);
}

int CMeshVirtualFace::prepareNodeLoopData()
{
    if (queryMeshingMethod() != kNodeLoopMethod)
        return 0;
    return ensureOuterLoops();
}

int CMeshVirtualFace::rebuildNodeLoopBoundary()
{
    if (queryMeshingMethod() != kNodeLoopMethod)
        return 0;
    return projectBoundaryNodes(true);
}
