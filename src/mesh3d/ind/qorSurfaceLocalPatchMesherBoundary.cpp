// Patch boundary construction of the local patch mesher: the patch of one
// face is cut out of the face mesh as virtual faces over the border loops a
// poly container finds.
#include "qorSurfaceLocalPatchMesher.h"

#include "qor_error.h"

int qorSurfaceLocalPatchMesher::buildPatchVirtualFaces(int /*count*/, IMeshFace* const* /*faces*/,
                                                       const SplitPointSet& /*splitPoints*/)
{
    QOR_NOT_YET_BUILT();
}

void qorSurfaceLocalPatchMesher::CreateSubAndVirtualEdges(int /*idCount*/, const int* /*records*/,
                                                          CHshTblVar& /*segments*/)
{
    QOR_NOT_YET_BUILT();
}

IMeshFace* qorSurfaceLocalPatchMesher::CreateVirtualFace(IMeshFace* /*face*/,
                                                         TYX::PolyContainer::IPolyContainer* /*container*/,
                                                         TYX::PolyContainer::IPolyContainerGroup* /*group*/,
                                                         CHshTblVar& /*segments*/)
{
    QOR_NOT_YET_BUILT();
}

CMeshLoop* qorSurfaceLocalPatchMesher::CreateVirtualLoop(IMeshFace* /*face*/, int /*count*/, const int* /*chain*/,
                                                         CHshTblVar& /*segments*/, MeshEdgeIdSet& /*virtualEdges*/)
{
    QOR_NOT_YET_BUILT();
}

void qorSurfaceLocalPatchMesher::runContainerBuildSequence(TYX::PolyContainer::IPolyContainer* /*container*/,
                                                           TYX::PolyContainer::IPolyContainerPolygons* /*polygons*/)
{
    QOR_NOT_YET_BUILT();
}
