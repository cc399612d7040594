// Making vertices, virtual edges and loops for a decomposition is not in
// this build: each fails with code 3.
#include "qorDecompositionEntities.h"

#include "qor_error.h"

IMeshVertex* createDecompositionVertex(IMeshFace*, int, const double*) { QOR_NOT_YET_BUILT(); }

CMeshVirtualEdge* createVirtualEdgeBetweenVertices(IMeshFace*, IMeshVertex*, IMeshVertex*, bool)
{
    QOR_NOT_YET_BUILT();
}

CMeshLoop* createLoopFromEdges(IMeshFace*, int, IMeshEdge* const*) { QOR_NOT_YET_BUILT(); }
