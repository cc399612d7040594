// Weld rows of a face in final quad meshing, as the free mesher's loop
// hand-over gives them to the planar generator: prepared before the inner
// loops are counted, handed over after the face's own loops.
#ifndef QOR_SURFACE_FREE_MESHER_WELD_ROWS_H
#define QOR_SURFACE_FREE_MESHER_WELD_ROWS_H

#include <vector>

class I2DLinMeshGen;
class IMeshFace;
class INode;

struct qorFreeMesherWeldRows {
    // Weld-row loops to hand over (they count as inner loops).
    int count = 0;
    // The face's number of weld rows.
    int faceRows = 0;
    // One record per weld row, when the run state's record switch is on.
    bool fromRecords = false;
    std::vector<std::vector<INode*>> records;
};

// A face whose mapped fallback has not started sets the generator's switch
// A; a face retried after it (state 1 or 3) gets its weld rows counted and,
// with the record switch on, their records built.  Only in final meshing
// (task 6) in meshing mode 3; the caller checks that.
qorFreeMesherWeldRows prepareWeldRowHandOver(IMeshFace* face, I2DLinMeshGen* generator);

// Hands each prepared weld row to the generator as an inner loop, after
// setting its weld-row switch.  Throws 53 for a row that gives no loop.
void handOverWeldRows(IMeshFace* face, I2DLinMeshGen* generator, const qorFreeMesherWeldRows& rows);

#endif
