// Whether a face takes the multiblock treatment (block decomposition and
// touch points from the background grid), and the clean-up of box-imprint
// soft points after faces were imprinted with boxes.
#ifndef QOR_MULTIBLOCK_FACE_H
#define QOR_MULTIBLOCK_FACE_H

class IMeshFace;

// True when the run state, the meshing options and the face's marks let the
// face be decomposed into blocks.  Without a tool factory: false.
bool isMultiblockFace(IMeshFace* face);

// Removes the kind-4 soft points from every edge that a box-with-hole side
// of a loop of the faces names (each edge once); 0, or 1 on an exception.
int removeBoxImprintSoftPoints(int faceCount, IMeshFace** faces);

#endif
