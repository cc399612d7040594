// Entries of the multiblock decomposition that the surface meshers and the
// block shapers call.  Results are 0 or an error code.
#ifndef QOR_MULTIBLOCK_DECOMPOSITION_H
#define QOR_MULTIBLOCK_DECOMPOSITION_H

class CBoxShaper;
class CMeshLoop;
class IMeshEdge;
class IMeshFace;
class IMeshLoop;

// Decomposes the faces into four-sided blocks.  Types: 1 full decomposition
// with shape pre-passes and boundary seeding, 2 after the analytic-cylinder
// and periodic-face cuts, 3 the core decomposition.
int qorMultiblockDecomposeFaces(unsigned type, int faceCount, IMeshFace** faces);
// Decomposes the one-loop faces of a map meshing request into blocks that
// are map meshed each.  Type 1 begins with the medial-axis pairing, 2 with
// boundary seeding, the single-loop split vertices and that pairing, any
// other with the seeding and the single-loop split vertices.  0 or 1.
int qorMultiblockDecomposeMappedFaces(int type, int faceCount, IMeshFace** faces);
// Host-patch preparation of the faces (acts only in host patch mode).
int prepareHostPatchFaces(int faceCount, IMeshFace** faces);
// Gathers the faces after box imprinting for a later decomposition: the
// imprint soft points left on the edges under moved box corners go.
void collectFacesForDecomposition(int faceCount, IMeshFace** faces);
// Ground-truth directions of one face, stored on the face.
int computeFaceGroundTruth(IMeshFace* face, double spacing);

// Box decomposition of a face along the boxes the shaper recorded: faces
// without touch points, and faces with touch points.
int boxShaperShapeFace(CBoxShaper* shaper, IMeshFace* face);
int boxShaperShapeFlaggedFace(CBoxShaper* shaper, IMeshFace* face);
// For a hole bounded by one circular edge with a box: the interval count
// along the circle and the template mode (2 for 8 or 16 intervals, else 1),
// and the circle's start vertex turned to face the box's first side.  0, or
// 1 when the hole has no box.
int boxShaperAnalyseFace(IMeshFace* face, IMeshLoop* loop, int* countA, int* countB);
// The square box loop around a hole (its box fitted first when it has none)
// with interval counts on its four virtual edges; null when the hole has no
// host counts, fewer than 4 elements, a box corner not strictly inside the
// outer polygon (n points u, v) or an entity could not be made.
CMeshLoop* buildBoxLoopAroundHole(CBoxShaper* shaper, IMeshFace* face, IMeshLoop* hole, int loopCount, int loopIndex,
                                  int n, const double* u, const double* v);
// Multiblock decomposition of one virtual face; 1 when the face is not virtual.
int decomposeVirtualFace(IMeshFace* face, int* code);
// One touch point per interior rectangle of the face's background grid.
int createGridTouchPoints(IMeshFace* face);
// The decomposition's vertices, virtual edges and loops are made by
// qorDecompositionEntities.h.

#endif
