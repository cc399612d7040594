// The clearance that keeps a hole box off the face's outer loop, shared by
// the fitting of hole boxes and the later check of their clipped corners.
#ifndef QOR_BOX_HOLE_CLEARANCE_H
#define QOR_BOX_HOLE_CLEARANCE_H

class IMeshLoop;

// size / 4, or with no minimum element length (minLength at most 2^-23) the
// washer width per layer when smaller; at least 1.1 x minLength.  A missing
// minimum length is set from the washer (or size / 4) and holds for the
// holes that follow.
double holeBoxClearance(IMeshLoop* hole, double size, double* minLength);

#endif
