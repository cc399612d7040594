// The local patch surface mesher singleton: replaces the patches of
// existing face meshes that the host names through the faces' frozen
// element labels.  Each patch is cut out of its face as virtual faces whose
// boundaries run along the patch border (new virtual edges through the old
// mesh) and along pieces of the face's own edges (sub-edges); the old patch
// elements are deleted and all virtual faces are meshed together by the
// free surface mesher, so the new patch mesh joins the old mesh along the
// border's old nodes.
#ifndef QOR_QOR_SURFACE_LOCAL_PATCH_MESHER_H
#define QOR_QOR_SURFACE_LOCAL_PATCH_MESHER_H

#include <set>
#include <vector>

#include "CMeshGeomFactory.h"

class IMeshFace;
class CMeshLoop;
class CHshTblVar;

namespace TYX::PolyContainer {
class IPolyContainer;
class IPolyContainerGroup;
class IPolyContainerPolygons;
}  // namespace TYX::PolyContainer

class qorSurfaceLocalPatchMesher {
public:
    // Node ids at which a patch border leaves or joins the boundary of its
    // face, or passes from one mesh edge to another.
    using SplitPointSet = std::set<int>;

    static qorSurfaceLocalPatchMesher* getInstance();
    static void releaseInstance();

    // Replaces the patches of count faces (frozen data loaded).  0 on
    // success, else an error code; never lets an exception out.
    int remesh(int count, IMeshFace* const* faces);

    // The steps of remesh, in their order.
    int remeshSlaveEdges();
    int collectTheSplitPoints(int count, IMeshFace* const* faces, SplitPointSet& splitPoints);
    int buildPatchVirtualFaces(int count, IMeshFace* const* faces, const SplitPointSet& splitPoints);
    void resetDegenerateEdgeMeshes(int count, IMeshFace* const* faces);
    void setInnerLoopEdgeSizes(std::vector<IMeshFace*> faces);
    int meshPatchVirtualFaces(int count, IMeshFace* const* faces);

    // Patch boundary construction of one face.
    // Turns each record of the container's virtual edge list (an id, the
    // node ids of one run, -1) into a sub-edge of an existing mesh edge or a
    // new virtual edge, and stores every run segment with its edge in the
    // segment table.  idCount is the number of ints of the list.
    void CreateSubAndVirtualEdges(int idCount, const int* records, CHshTblVar& segments);
    // Builds the virtual face of one container group over the face.
    IMeshFace* CreateVirtualFace(IMeshFace* face, TYX::PolyContainer::IPolyContainer* container,
                                 TYX::PolyContainer::IPolyContainerGroup* group, CHshTblVar& segments);
    // Rebuilds one border loop (chain of count node ids) as a loop of edges
    // with senses; new virtual edges of the loop join virtualEdges.
    CMeshLoop* CreateVirtualLoop(IMeshFace* face, int count, const int* chain, CHshTblVar& segments,
                                 MeshEdgeIdSet& virtualEdges);
    // The container's build sequence: polygons prepared and finished, the
    // container prepared, its groups and border loops built.
    static void runContainerBuildSequence(TYX::PolyContainer::IPolyContainer* container,
                                          TYX::PolyContainer::IPolyContainerPolygons* polygons);

private:
    qorSurfaceLocalPatchMesher() = default;
    ~qorSurfaceLocalPatchMesher() = default;
    qorSurfaceLocalPatchMesher(const qorSurfaceLocalPatchMesher&) = delete;
    qorSurfaceLocalPatchMesher& operator=(const qorSurfaceLocalPatchMesher&) = delete;

    static qorSurfaceLocalPatchMesher* m_pzInstance;
};

#endif
