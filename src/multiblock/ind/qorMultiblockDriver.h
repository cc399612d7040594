// The pass sequences of the multiblock decomposition entries.  Each pass
// runs over the whole face array and answers 0 on success; the first
// non-zero answer stops its sequence.
#ifndef QOR_MULTIBLOCK_DRIVER_H
#define QOR_MULTIBLOCK_DRIVER_H

class IMeshFace;

struct qorMultiblockPass {
    const char* name;
    int (*run)(int faceCount, IMeshFace** faces);
    // The clean-up pass runs before a failure of this pass is answered.
    bool cleanOnFailure;
};

// The sequences the entries run: the general entry's types 1 and 2 and the
// mapped entry's types.  count receives the number of passes.
const qorMultiblockPass* qorMultiblockGeneralSequence(unsigned type, int* count);
const qorMultiblockPass* qorMultiblockMappedSequence(int type, int* count);

// Runs the passes in order.  A non-zero answer R of a pass (or a code the
// pass throws as an integer) is thrown as the integer R, after cleaner ran
// when the pass asks for it (its answer then does not count).
void qorMultiblockRunSequence(const qorMultiblockPass* passes, int passCount, int faceCount, IMeshFace** faces,
                              int (*cleaner)(int faceCount, IMeshFace** faces));

// The end of an entry around a sequence: 0 when every pass answered 0;
// else the failing pass's code (the mapped entry: 1, whatever the code, and
// 1 for any other exception) after the faces that held no mesh when the
// entry began lost theirs; faces handed in meshed or frozen keep theirs.
int qorMultiblockRunEntry(const qorMultiblockPass* passes, int passCount, int faceCount, IMeshFace** faces,
                          bool mapped);

// The core decomposition over the faces with the given number of passes.
int decomposeMultiblockFaces(int faceCount, IMeshFace** faces, int passes);

#endif
