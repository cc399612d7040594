// The boundary nodes of a mapped hole as a paver contour loop, in the face's
// parameter plane.
#ifndef QOR_MAPPED_HOLE_CONTOUR_H
#define QOR_MAPPED_HOLE_CONTOUR_H

class CPassContourloop;
class IMeshFace;
class IMeshLoop;

// Fills the contour with the loop's nodes in loop order (ids, u, v; the
// fourth array zero).  0, also without filling when the loop carries no
// mapped-hole control; throws the integer 1 for a loop without edges.
int buildMappedHoleContourLoop(IMeshFace* face, IMeshLoop* loop, CPassContourloop* contour);

#endif
