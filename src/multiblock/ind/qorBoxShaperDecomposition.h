// The box shaper's cut of a face into blocks: a ring face between every
// mapped hole and its box loop, a face for every touch-point box, and the
// remainder of the face with the boxes as holes; boxes anchored on the
// face boundary close against it as box-side blocks.
#ifndef QOR_BOX_SHAPER_DECOMPOSITION_H
#define QOR_BOX_SHAPER_DECOMPOSITION_H

#include <vector>

class CBoxShaper;
class CMeshLoop;
class IMeshEdge;
class IMeshFace;
class IMeshLoop;
class IMeshVertex;
class ISoftPoint;

// The six values a ring face carries for the template that meshes it:
// element count along the hole, the two side modes, 1, the template type
// and the control count.  Template types above 20 take mode 2 for both
// sides; control kind 4 takes mode 3 for the first and the parity rule
// for the second.
void boxRingParameters(int elementCount, int templateType, int controlKind, int controlCount, int values[6]);

// A new loop over the loop's edges (senses negated with reverse), with the
// loop's element size where one of its count-controlled edges reports a
// host size; null without edges or on a failure.
CMeshLoop* copyFaceLoop(IMeshFace* face, IMeshLoop* loop, bool reverse = false);
// Failure clean-up: the split edges and soft points of every face that is
// not decomposed go.  0, or 1 when an exception escaped.
int discardFaceSplitEdges(int faceCount, IMeshFace** faces);
// Some corner record of the loop's box names a host edge or vertex.
bool loopHasAnchoredBoxCorners(IMeshLoop* loop);
// While box imprinting is active: the touch point has a box of non-zero
// area.
bool touchPointHasBox(IMeshFace* face, int touchPointId);

// Box decomposition of a face around its boxed holes; boxes anchored on
// the boundary go through the box-side blocks.  0 when done or nothing to
// cut, 1 on failure.
// (boxShaperShapeFace and boxShaperShapeFlaggedFace are declared with the
// other entries in qorMultiblockDecomposition.h.)

// Box-side blocks of the anchored boxes of the remainder face R of the
// face: 0 when done, with nothing to do and after a rolled-back failure;
// 1 without a factory or when the rollback cannot remake the remainder.
int buildAnchoredBoxSideBlocks(CBoxShaper* shaper, IMeshFace* face, IMeshFace* remainder);
// The mesh vertex of every anchored corner of the loops' boxes: 0 (also for
// a remainder that is not a box-with-hole-Boolean virtual face), 1 without
// an anchored loop or on an exception.
int resolveBoxCornerAnchors(IMeshFace* remainder, int loopCount, IMeshLoop* const* loops);
// The vertex at parameter t of the edge (through its soft point); null for
// a repair edge or when none can be made.
IMeshVertex* createSplitVertexOnEdge(IMeshEdge* edge, ISoftPoint* softPoint, double t, const double* point);
// The loop around an anchored box: inner sides as virtual edges, sides
// along the boundary as the outer loop's edges; null for every failure.
CMeshLoop* buildBoxSideLoop(CBoxShaper* shaper, IMeshFace* face, IMeshLoop* outer, IMeshLoop* hole);
// The outer loop walked around the box-side edges; null when no walk
// closes.  Empties the list.
CMeshLoop* rebuildOuterLoopAroundBoxSides(IMeshLoop* outer, std::vector<IMeshEdge*>& boxSideEdges);
// The next edge of the walk at vertex v after the current edge: a virtual
// box-side edge first, else an outer edge that is not a box side; null when
// none.
IMeshEdge* findNextBoundaryEdge(IMeshVertex* vertex, IMeshEdge* current, const std::vector<IMeshEdge*>& outerEdges,
                                const std::vector<IMeshEdge*>& boxSideEdges);

// The shaper-side split of a box-with-hole-Boolean virtual face into
// blocks: its split vertices from the region outline, split edges, edges
// split at soft points, then the face cut along the split edges.  status
// is set to 0.  1 when the face is not virtual, else the first failing
// stage's code.
int shaperSplitVirtualFace(IMeshFace* face, int* status);
// Split vertices of each face from its merged outline; 0 after all faces
// (a face without any is skipped), or an exception's code.
int findShaperSplitVertices(int faceCount, IMeshFace** faces);
// The split vertices of one face from its region outline and its
// visibility splits: count and vertices (room for the face's cluster
// points); 0 or the failing code.
int findRegionSplitVertices(IMeshFace* face, int* count, IMeshVertex** vertices);

#endif
