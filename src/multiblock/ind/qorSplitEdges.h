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

// True when the edge from a to b would pass another vertex of the face
// inside a box around the two points widened across the edge by a sixth
// of the face's element size.
bool isSplitEdgeObstructed(IMeshFace* face, IMeshVertex* a, IMeshVertex* b);

// True when the face is left out of the decomposition's passes: edge
// records or edge mesh controls, meshed from facets, or flattened poorly.
bool isSkippedByDecompositionPasses(IMeshFace* face);

#endif
