// Two split-vertex passes of the multiblock decomposition that work on a
// temporary boundary seeding of each face, undone afterwards: the pairing of
// boundary nodes by reflex corners and the medial axis of a fine sample
// mesh, and split vertices on a seeding sized by the face's tightest curve.
#ifndef QOR_MEDIAL_CURVATURE_PASSES_H
#define QOR_MEDIAL_CURVATURE_PASSES_H

class IMeshFace;

// For each eligible face (one-loop faces only in meshing mode 6, or 7 with
// the map-mesh multiblock option): the boundary is seeded at a quarter of
// the element size and sample meshed; reflex corners are paired across the
// face and boundary nodes facing each other across the medial axis are
// paired (at most 250 medial pairs, nodes of corner pairs excluded); each
// pair becomes two split vertices that are each other's partners.  The
// sample mesh and seeding are undone; the medial object stays with the
// face.  The last face's result; 1 without the sampler or on an error.
int pairSplitVerticesByMedialAxis(int faceCount, IMeshFace** faces);

// For each eligible face: the boundary is seeded at the curved-face size
// (between a third and three times the element size) and split vertices
// are found on that seeding; the seeding and the face's meshing states are
// undone.  The last face's result, or 1 when an error ended the pass.
int findCurvatureSizedSplitVertices(int faceCount, IMeshFace** faces);

// Nothing for a face whose loop already outlines one block; else the split
// vertices of its current boundary discretisation not crossing the face's
// listed ones join its split-vertex list.  0 or the failing code; 1 on an
// unexpected error.
int findBoundarySplitVertices(IMeshFace* face);

#endif
