// The global adaptive remesh: every selected face is meshed again from
// scratch by the free-mesher chain, its element sizes from the node size
// field the controller builds.  One instance, deleted at the end of every
// completed remesh.
#ifndef QOR_QOR_SURFACE_ADAPTIVE_GLOBAL_REMESH_H
#define QOR_QOR_SURFACE_ADAPTIVE_GLOBAL_REMESH_H

#include <vector>

#include "IqorAdaptiveMesher.h"

class IMeshEdge;

class qorSurfaceAdaptiveGlobalRemesh : public IqorAdaptiveMesher {
public:
    static qorSurfaceAdaptiveGlobalRemesh* getInstance();
    static void releaseInstance();

    int remesh(int count, IMeshFace** faces, bool generateMidNodes) override;

    // Faces whose boundary loops cross themselves get their edge meshes back
    // from the frozen data before the free mesher runs.
    static int prepareFreeMapFaces(int count, IMeshFace** faces);

    // A seam face whose outer loop, walked from its start and parted at
    // the first side of its seam, gives two edge chains one of which has
    // at most two distinct nodes (or the other fewer than three).  Short
    // edges are passed over; a node-sharing linked edge is passed over and
    // puts the rest of the walk back on the first chain.
    static bool isSeamStripFace(IMeshFace* face);

    // Before the faces are meshed again: vertex sizes cleared and frozen
    // states refreshed, edge size distributions frozen from the sized
    // nodes and edge remesh marks cleared, face meshes deleted and the
    // faces marked as removed and not to be map meshed, short-edge marks
    // cleared.
    static void resetTopologyForMeshing(int count, IMeshFace** faces, const std::vector<IMeshEdge*>& edges);
};

#endif
