// Split vertices of ordinary one-loop faces for the multiblock
// decomposition, with only the best of each vertex's proposed partners kept.
#ifndef QOR_SINGLE_LOOP_SPLIT_VERTICES_H
#define QOR_SINGLE_LOOP_SPLIT_VERTICES_H

class IMeshFace;
class IMeshVertex;

// For each eligible one-loop face: the split vertices of its loop go to its
// split-vertex and fallback split-vertex lists, their partners are pruned
// and the loop is checked again.  0, or 1 when a face raised an error (the
// faces after it are not visited).
int multiblockFindSingleLoopSplitVertices(int faceCount, IMeshFace** faces);

// On a fresh boundary discretisation of the face, each split vertex keeps
// the partner that makes the best chord from it (all of them when the
// vertex is not on the boundary, none when no chord qualifies).  The face's
// mesh and split sub-edges go afterwards in every case.  0; 1 without loop
// nodes or vertices, when the vertices cannot be located or on an error;
// the code 129 is raised when the boundary cannot be discretised.
int pruneSplitPartners(IMeshFace* face, int vertexCount, IMeshVertex* const* vertices);

#endif
