// Helpers of the background mesher's face triangulation.
#ifndef QOR_BG_FACE_MESHING_H
#define QOR_BG_FACE_MESHING_H

#include <string>

// The triangulator's switch text for one face: "q" with the minimum angle
// in degrees and "a" with the largest triangle area, each only when
// interior nodes are allowed and the value exceeds 2^-52 (the area limit is
// half the squared element size scaled by the square of the face's
// parameter-to-model area ratio), then always "YYpzB".  Angles come in
// radians; numbers are written with 12 digits after the point.  A value
// that is not finite gives no switch.
std::string qorBGTriangulatorSwitches(bool allowInteriorNodes, double minTriaAngle, double elementSize,
                                      double uvArea, double area);

#endif
