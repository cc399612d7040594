// Vertices, virtual edges and loops that the decompositions of a face make
// in its parameter plane.  Every operation returns null for every failure
// and throws nothing.
#ifndef QOR_DECOMPOSITION_ENTITIES_H
#define QOR_DECOMPOSITION_ENTITIES_H

class CMeshLoop;
class CMeshVirtualEdge;
class IMeshEdge;
class IMeshFace;
class IMeshVertex;

// A new vertex of the face at a point: kind 2 a (u, v) point of the face,
// kind 3 a point (x, y, z); other kinds are refused.
IMeshVertex* createDecompositionVertex(IMeshFace* face, int kind, const double* point);
// A straight virtual edge of the face between two vertices (the same vertex
// twice gives a closed edge); runPasses also runs the split-edge clean-up
// passes of the face.
CMeshVirtualEdge* createVirtualEdgeBetweenVertices(IMeshFace* face, IMeshVertex* first, IMeshVertex* second,
                                                   bool runPasses);
// A new loop of the face from count edges in loop order.
CMeshLoop* createLoopFromEdges(IMeshFace* face, int count, IMeshEdge* const* edges);

#endif
