// Joining of a planar region's loops (outer loop, holes, line loops) into
// one closed loop through bridges, for meshers that take a single loop.
#ifndef QOR_JOIN_FACE_LOOPS_H
#define QOR_JOIN_FACE_LOOPS_H

struct BridgeDirection;

// The caller's settings of one join.
struct JoinRequest {
    void* planarRecord = nullptr;         // the calling generator's record; not read
    double elementSize = 0.0;             // element size of the region
    int elementKind = 0;                  // 4: quadrilaterals, otherwise triangles
    int lineLoopStart = 0;                // first input loop that is a line loop (0: all after the first)
    BridgeDirection* direction = nullptr; // preferred bridge direction, or none
    double (*sizeCallback)(double u, double v) = nullptr; // element size at a point, or none
};

// One input loop handed back to the caller; the arrays belong to the caller
// (released with SM_free).
struct SavedLoop {
    int count = 0;
    int* nodeIds = nullptr;
    double* nodeU = nullptr;
    double* nodeV = nullptr;
    double* nodeSizes = nullptr;
};

// Joins the loops into one closed loop (outer loop first; loop i ends before
// loopEnds[i]).  Answers 0; the outcome is in status (0 success, 1 failure).
// The capacities bound what is written to the joined-loop, new-node and
// bridge-position arrays; a join that needs more fails.
int joinFaceLoops(const JoinRequest* request, int loopCount, const int* loopEnds, const int* nodeIds,
                  const double* nodeU, const double* nodeV, void* spare, const double* nodeSizes, int* maxNodeId,
                  int outCapacity, int* outCount, int* outIds, double* outU, double* outV, double* outSizes,
                  int newCapacity, int* newCount, int* newIds, int positionCapacity, int* positionCount, int* positions,
                  double* newU, double* newV, double* newSizes, SavedLoop* savedLoops, int* status);

#endif
