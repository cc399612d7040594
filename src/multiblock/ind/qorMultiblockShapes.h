// Interval counts of the special block shapes of the multiblock
// decomposition: the cross cuts of a bead face, the radial cuts of an
// annular face and the half blocks of a circular face.
#ifndef QOR_MULTIBLOCK_SHAPES_H
#define QOR_MULTIBLOCK_SHAPES_H

class IMeshFace;
class IMeshVertex;

// The even interval count across a bead face's cross cut of length x from
// the face's element size (and, for a face with the host map-mesh flag, its
// loop element count or size); 1 without an element size.
int computeBeadCrossIntervals(IMeshFace* face, double length);
// Both split edges of a bead face with exactly two get at least the count
// computed for the longer one.  0.
int setBeadCrossIntervals(IMeshFace* face);

// The number of radial cuts of a two-loop face: the element count of its
// shorter loop (element size, capped by the minimum element length), at
// most maxPairs; maxPairs without an element size or for another loop
// count.
int computeAnnularPairCount(IMeshFace* face, int maxPairs);

// Turns the stored radial cut pairs of an annular face into split
// vertices that are each other's split partners (mesh vertices at the
// ends, else new kind-5 soft points with virtual vertices); the first end
// of each new pair joins the split-vertex list.  0; 1 for a face that is
// not annular, an odd or empty record, or when no pair was converted.
int applyAnnularFaceSplitPairs(IMeshFace* face);
// The same for the stored diameter of a circular face; every end vertex
// (found or made) is marked a block corner.
int applyCircularFaceSplitPairs(IMeshFace* face);

// The block-corner mark of a split vertex (virtual vertices only; other
// vertices are never corners).
void markBlockCornerVertex(IMeshVertex* vertex);
bool isBlockCornerVertex(IMeshVertex* vertex);

// A half block of a decomposed circular face (its loop holding one
// virtual edge) records the first four block corners along its loop as its
// circular corners.  Always 0.
int setCircularBlockCorners(IMeshFace* block);
// A block of a decomposed annular face (its loop holding two virtual
// edges) records the two split-partner pairs met in turn along its loop as
// its annular corners.  0; 1 on failure.
int setAnnularBlockCorners(IMeshFace* block);
// For each decomposed circular face not beside an annular face and without
// frozen edges: its half blocks' split edge gets at least m + 2f intervals
// and the blocks' loops share m + 2f + 2v + m (computeHalfDiscIntervals).
// The result of the last count, the code of an int thrown, else 1.
int setCircularBlockIntervals(int faceCount, IMeshFace** faces);

// Counts of a half block of a circular face: side flag 1, the diameter's
// count and the count of each arc piece.  0 with the counts (all 0 for an
// element size below 3.0, a block of several loops, or a base face without
// exactly one split edge); 1 for a block that is not circular or when no
// valid counts exist.
int computeHalfDiscIntervals(IMeshFace* block, int* sideFlag, int* diameterCount, int* arcCount);

#endif
