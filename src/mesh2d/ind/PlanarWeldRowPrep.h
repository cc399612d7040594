// Weld-row preparation of the loops of a set of faces before they are meshed.
#ifndef QOR_PLANAR_WELD_ROW_PREP_H
#define QOR_PLANAR_WELD_ROW_PREP_H

class IMeshFace;

// For every face with weld rows and loops, carries the rows onto each of its
// ordinary mesh loops (other loop classes are left alone): the loop's weld-row
// data runs its steps in order and is discarded.  Null faces are skipped.
// Answers 0; a failed allocation of the loop list raises 28.
int buildWeldRowLoopData(int faceCount, IMeshFace** faces);

#endif
