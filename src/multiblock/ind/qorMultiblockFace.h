// Whether a face takes the multiblock treatment (block decomposition and
// touch points from the background grid).
#ifndef QOR_MULTIBLOCK_FACE_H
#define QOR_MULTIBLOCK_FACE_H

class IMeshFace;

// True when the run state, the meshing options and the face's marks let the
// face be decomposed into blocks (fails with code 3 until built).
bool isMultiblockFace(IMeshFace* face);

#endif
