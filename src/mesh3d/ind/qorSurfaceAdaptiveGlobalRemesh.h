// The global adaptive remesh: every selected face is meshed again from
// scratch by the free-mesher chain, its element sizes from the node size
// field the controller builds.  One instance, deleted at the end of every
// completed remesh.
#ifndef QOR_QOR_SURFACE_ADAPTIVE_GLOBAL_REMESH_H
#define QOR_QOR_SURFACE_ADAPTIVE_GLOBAL_REMESH_H

#include "IqorAdaptiveMesher.h"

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
};

#endif
