// The box loop of the multiblock decomposition around a hole that the box
// shaper turns into a ring block.
#ifndef QOR_BOX_LOOP_AROUND_HOLE_H
#define QOR_BOX_LOOP_AROUND_HOLE_H

class IMeshFace;
class IMeshLoop;

// For a hole bounded by one circular edge: fixes the intervals along the
// circle and turns its start vertex to face the box.  Both outputs start
// at 0; 1 when the hole has no box, else 0.
int boxShaperAnalyseFace(IMeshFace* face, IMeshLoop* hole, int* intervals, int* mode);

#endif
