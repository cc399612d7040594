// Split edges of the multiblock decomposition: straight virtual edges
// between split vertices and their split partners on a face, listed on the
// face for the block tracing.
#ifndef QOR_SPLIT_EDGES_H
#define QOR_SPLIT_EDGES_H

class IMeshFace;
class IMeshVertex;

// For each face: an edge from every split vertex to each of its split
// partners on the face, unless the two are joined already, lie on one hole
// loop, run outside the face, lie too close on one edge or (cylindrical
// faces) pass too close to another vertex; then the split-edge clean-up
// passes.  0; 28 when memory runs out, the code of an int thrown, else 1.
// A face without a triangle map ends the pass with 0.
int multiblockCreateSplitEdges(int faceCount, IMeshFace** faces);

// The boundary edges of the faces (those the passes do not skip) are split
// again so that every soft point on them ends a sub-edge: edges with two or
// more sub-edges lose them (their vertices stay), then edges with at most
// one sub-edge and a soft point are split at their soft points.  Edges
// that carry a host element size are left as they are.  0; 1 on failure.
int multiblockSplitEdgesAtSoftPoints(int faceCount, IMeshFace** faces);

// True when the edge from a to b would pass another vertex of the face
// inside a box around the two points widened across the edge by a sixth
// of the face's element size.
bool isSplitEdgeObstructed(IMeshFace* face, IMeshVertex* a, IMeshVertex* b);

// True when the face is left out of the decomposition's passes: edge
// records or edge mesh controls, meshed from facets, or flattened poorly.
bool isSkippedByDecompositionPasses(IMeshFace* face);

#endif
