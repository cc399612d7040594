// Partners of the reflex corners of a face across the face, chosen on the
// face's current triangle map when that map triangulates the boundary
// points only: every interior edge from a corner is a candidate split line.
#ifndef QOR_REFLEX_CORNER_PAIRING_H
#define QOR_REFLEX_CORNER_PAIRING_H

#include <map>
#include <set>

class IMeshFace;

// For each corner (triangle-map node numbers) in ascending order, the
// interior neighbour whose split line leaves angles closest to 90, 180 or
// 270 degrees at both ends (root mean deviation below 35 degrees), scored by
// the quadrilateral corner penalty of the four angles plus 5 L / D (L the
// line's length, D the diagonal of the boundary's box); a non-corner node
// offered to one corner is not offered to another.  Pairs found both ways
// are made symmetric.  0; -1 without a triangle map; 1 when the map has
// interior nodes or on an exception (pairs then partly filled).
int pairReflexCorners(const std::set<int>& corners, IMeshFace* face, std::map<int, int>& pairs);
// The angle (degrees) a split line should leave: 90 strictly between 60 and
// 120, 180 strictly between 120 and 216, else 270.
double reflexPairAngleTarget(double angle);

// The boundary check after split vertices were added to a one-loop face:
// the loop's polygon in the parameter plane is collected and made
// counter-clockwise.  0 when vertexCount is 0, without a triangle map or
// for several loops, and when the check passes; 1 without tessellation
// points; else the failing step's code.
int checkSingleLoopBoundary(IMeshFace* face, int vertexCount);

#endif
