// Vertices, virtual edges and loops that the decompositions of a face make
// in its parameter plane.  Every operation returns null for every failure
// and throws nothing (a call into a part not built yet still fails with
// code 3).
#ifndef QOR_DECOMPOSITION_ENTITIES_H
#define QOR_DECOMPOSITION_ENTITIES_H

class CMeshLoop;
class CMeshVirtualEdge;
class IMeshEdge;
class IMeshFace;
class IMeshVertex;

// A new vertex of the face at a point: kind 2 a (u, v) point of the face,
// kind 3 a point (x, y, z); other kinds and points that are not finite are
// refused.  The vertex is virtual, over a kind-5 soft point of the face's
// base face.
IMeshVertex* createDecompositionVertex(IMeshFace* face, int kind, const double* point);
// A straight virtual edge of the face between two vertices, listed among the
// face's split edges (flag 4096 when either vertex is a fallback split
// vertex of the face); runPasses also runs the split-edge clean-up passes
// of the face, which may take the new edge out of the list again.
CMeshVirtualEdge* createVirtualEdgeBetweenVertices(IMeshFace* face, IMeshVertex* first, IMeshVertex* second,
                                                   bool runPasses);
// A new loop of the face from count edges in loop order, each edge's sense
// from the vertices it shares with its neighbours; null when two neighbours
// share none or a closed hole boundary is one of several edges.
CMeshLoop* createLoopFromEdges(IMeshFace* face, int count, IMeshEdge* const* edges);

#endif
