// Block building of the multiblock decomposition: the split edges and the
// boundary of each face are traced into closed walks, each walk a virtual
// face (block) over the face.  Every split edge must end with a block on
// both sides, the blocks must cover the face's edges and their areas may
// add up to at most 1.2 times the face's own.
#ifndef QOR_VIRTUAL_FACE_BUILDING_H
#define QOR_VIRTUAL_FACE_BUILDING_H

#include <vector>

class IMeshEdge;
class IMeshFace;

// The pass over the faces: blocks for each face, the fallback split
// vertices tried once when the combined set fails, then the bead
// post-treatment.  A face that fails is left undecomposed without blocks
// or split edges.  0, or the code of an int thrown (1 for any other
// exception, 28 when memory runs out).
int multiblockBuildVirtualFaces(int faceCount, IMeshFace** faces);
// All blocks of one face; 0 (also without split edges), 1 on failure, or
// the code of an int thrown.
int traceVirtualFaces(IMeshFace* face);
// One walk from the split edge in the direction (+1 or -1): the block's
// edges in loop order, the split edge first.  False when no block can be
// traced.
bool traceVirtualFaceLoop(IMeshFace* face, double faceArea, IMeshEdge* splitEdge, int direction,
                          std::vector<IMeshEdge*>& edges);
// True when blocks of the summed area overlap beyond the face's own area
// plus 20 percent (or their sum is not a number); a face area at most
// `zero` is never exceeded.
bool blockAreasExceedFace(double blockArea, double faceArea, double zero);
// True when the face has no split edge or every one has two of its blocks
// beside it; false after any exception.
bool areAllSplitEdgesUsedTwice(IMeshFace* face);
// 0 when the face has no block or its blocks use every edge and sub-edge
// of the face; 1 otherwise and on any exception.
int checkFaceBoundaryCoverage(IMeshFace* face);

#endif
