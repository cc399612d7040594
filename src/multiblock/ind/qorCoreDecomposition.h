// The core block decomposition: each suitable block of a face is given its
// split lines, its split edges are made and cut at their soft points, and it
// is split along them into new blocks, in one or more passes.  A failing
// block puts its base face's block list back and the face takes no further
// part.  The entry itself is declared with the driver
// (decomposeMultiblockFaces, qorMultiblockDriver.h).
#ifndef QOR_CORE_DECOMPOSITION_H
#define QOR_CORE_DECOMPOSITION_H

#include <vector>

class IMeshFace;

// The blocks of the face that the current pass works on, in list order:
// block-assembled blocks and one-loop blocks of a usable shape; the walk
// ends at the first box-with-hole-Boolean block (taken too); box-with-hole
// blocks are never taken.
std::vector<IMeshFace*> selectVirtualFacesForPass(IMeshFace* face);
// A copy of the block list of the block's base face (empty for none).
std::vector<IMeshFace*> snapshotVirtualFaces(IMeshFace* virtualFace);
// The base face's block list becomes the snapshot again; blocks made since
// leave it (they stay alive until the base face goes).  error is 1 when that
// failed.  The snapshot is emptied.
void restoreVirtualFaces(IMeshFace* virtualFace, std::vector<IMeshFace*>& snapshot, int* error);

#endif
