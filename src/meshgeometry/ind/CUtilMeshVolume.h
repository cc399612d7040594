// Stateless routines over mesh volumes, for the volume-meshing drivers, the
// surface-meshing adaptor, the hex-sweep mesher and the volume-mesh
// post-processing.  They work on any volume class through IMeshVolume and
// own nothing they are given.
#ifndef CUTIL_MESH_VOLUME_H
#define CUTIL_MESH_VOLUME_H

#include <set>
#include <vector>

#include "qor/qor_values.h"

class IElement;
class IMeshFace;
class IMeshVolume;
class INode;

// Face sets are ordered by face id, node sets by node id.
struct MeshFaceIdLess {
    bool operator()(IMeshFace* a, IMeshFace* b) const;
};
struct MeshNodeIdLess {
    bool operator()(INode* a, INode* b) const;
};
using MeshFaceIdSet = std::set<IMeshFace*, MeshFaceIdLess>;
using MeshNodeIdSet = std::set<INode*, MeshNodeIdLess>;

class CUtilMeshVolume {
public:
    // Releases the face nodes of the volumes that no element uses.  A single
    // volume runs its own removal.  Throws 27 when the host asks for an
    // abort; library errors go on, other failures are swallowed.
    static void removeStrayNodesUsingHashTable(int count, IMeshVolume* const* volumes);

    // Lists the volumes the driver recorded per fatal error code on report
    // channel 1; nothing without such errors.
    static void reportVolumesWithFatalErrors();

    // Takes out of the set the faces the volume does not have and those that
    // another volume with elements uses.  True when faces remain (and for a
    // null volume, which leaves the set alone).
    static bool filterExclusiveFaces(IMeshVolume* volume, MeshFaceIdSet& faces);

    // The tetrahedra the host's element support rejects as collapsed, and for
    // each pyramid next to one the first tetrahedron node off that pyramid.
    // Nothing without the host element support.
    static void collectCollapsedTets(IMeshVolume* volume, std::vector<INode*>& outNodes,
                                     std::vector<IElement*>& outTets);

    // Faces of the volume that failed (mesh state 1) lose their mesh and go
    // back to state -1.
    static void resetFailedFaces(IMeshVolume* volume);
    // The volume's edge uses of a sweep: whether its targets are to be
    // copied from the sources.
    static bool buildVolumeEdgeUses(IMeshVolume* volume);

    // The elements of the volume's faces, face after face; answers out.
    static std::vector<IElement*>& gatherFaceElements(std::vector<IElement*>& out, IMeshVolume* volume);

    // Some face of the volume has an edge used by more than two faces.
    static bool hasNonManifoldFace(IMeshVolume* volume);

    // The distinct bounding-volume controls of the volumes, in their order,
    // into out (emptied first); answers their number.
    static int collectBoundingVolumes(const std::vector<IMeshVolume*>& volumes,
                                      std::vector<TYX::CaeQor::qorBoundingVolumeData>& out);

    // Whether the sweep source and target faces of the volume carry flagged
    // loop edges that the sweep can honour.
    static bool hasFlaggedSweepFaces(IMeshVolume* volume);

    // Gives the volume's elements that touch the nodes and have no element
    // faces yet their element faces.
    static void buildBRepAtNodes(IMeshVolume* volume, const MeshNodeIdSet& nodes);

    // Laplace smoothing of the nodes (three passes) after the elements
    // around them got their element faces; answers the smoother's result.
    static int smoothNodesLaplace(IMeshVolume* volume, const std::vector<INode*>& nodes, bool inverseDistance);
    static int smoothNodesConstrainedLaplace(IMeshVolume* volume, const std::vector<INode*>& nodes,
                                             bool inverseDistance);
};

#endif
