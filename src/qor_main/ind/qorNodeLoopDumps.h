// Input dumps of the node-loop meshing entries: the arguments written as
// initialised variables, so that a failing call can be replayed.  Written
// into the report directory only when one is set; each call replaces the
// previous dump.  A dump that cannot be written is skipped.
#ifndef QOR_NODE_LOOP_DUMPS_H
#define QOR_NODE_LOOP_DUMPS_H

// "INPUT_QOR_3D_NODE_LOOP_wNormals.txt": one loop with normals.
void qorDumpNodeLoopWithNormals(int entityId, int pointCount, const int* pointIds, const double (*coordinates)[3],
                                const double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                                int elementOrder);

// "INPUT_QOR_3D_NODE_LOOP_READ.txt": several loops with one flat coordinate
// array.
void qorDumpNodeLoops(int entityId, int loopCount, const int* pointsPerLoop, const int* pointIds,
                      const double* coordinates, int nextNodeId, double elementSize, int elementType,
                      int elementOrder);

#endif
