// Entries of the multiblock decomposition that the surface meshers call with
// a face list.  Results are 0 or an error code.
#ifndef QOR_MULTIBLOCK_DECOMPOSITION_H
#define QOR_MULTIBLOCK_DECOMPOSITION_H

class IMeshFace;

// Decomposes the faces into four-sided blocks.  Types: 1 full decomposition
// with shape pre-passes and boundary seeding, 2 after the analytic-cylinder
// and periodic-face cuts, 3 the core decomposition.
int qorMultiblockDecomposeFaces(unsigned type, int faceCount, IMeshFace** faces);
// Host-patch preparation of the faces (acts only in host patch mode).
int prepareHostPatchFaces(int faceCount, IMeshFace** faces);
// Gathers the faces for a later decomposition.
void collectFacesForDecomposition(int faceCount, IMeshFace** faces);
// Ground-truth directions of one face, stored on the face.
int computeFaceGroundTruth(IMeshFace* face, double spacing);

#endif
