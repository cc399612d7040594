// Mesh-geometry factory: virtual faces of a decomposed face.
#include "CMeshGeomFactory.h"
#include "qor_error.h"

IMeshFace* CMeshGeomFactory::createMeshVirtualFace(IMeshFace*, int, IMeshLoop* const*, int) { QOR_NOT_YET_BUILT(); }

IMeshFace* CMeshGeomFactory::createMeshVirtualFaceAdoptingEdges(IMeshFace*, int, IMeshLoop* const*,
                                                                const MeshEdgeIdSet&, int)
{
    QOR_NOT_YET_BUILT();
}
