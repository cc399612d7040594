// Clean-up passes of the multiblock decomposition: the speculative kind-5
// split vertices (soft points on boundary edges with a virtual vertex over
// each) that no split edge uses are removed, and the sizes of the split
// vertices kept are evened out.
#ifndef QOR_MULTIBLOCK_CLEANUP_H
#define QOR_MULTIBLOCK_CLEANUP_H

class IMeshFace;

// multiblockCleanFace for each face the decomposition's passes accept;
// 0, or 1 when an exception escapes a face (the later faces stay).
int multiblockCleanFaces(int faceCount, IMeshFace** faces);
// Takes one face back to a clean state: no sub-edges, no mesh, and no
// kind-5 split vertex that no virtual edge uses.  0 (also without a mesh
// database and for a circular face, which stays untouched); 1 on an
// exception.
int multiblockCleanFace(IMeshFace* face);
// Removes the kind-5 split vertices on the faces' edges that no virtual
// edge uses, unless a face of their edge is decomposed.
void multiblockRemoveUnusedSplitVertices(int faceCount, IMeshFace** faces);
// Offers every virtual vertex on the faces' edges the mean element size of
// the faces of its edge.
void multiblockAverageSplitVertexSizes(int faceCount, IMeshFace** faces);
// Closes the decomposition of cylindrical faces: with a host element size
// or count, every piece of a split boundary edge of a face of two or more
// blocks takes at least one interval; with a host target size other than
// the element size, every split edge takes that size.
void multiblockFinishFaces(int faceCount, IMeshFace** faces);

#endif
