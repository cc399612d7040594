// Altitude measures of a planar element's corners.
#ifndef QOR_ELEMENT_CORNER_JACOBIANS_H
#define QOR_ELEMENT_CORNER_JACOBIANS_H

// Smallest and largest altitude measure (2 x area / side, areas by Heron's
// formula, never negative) of a triangle or quadrilateral given as 3-D corner
// rows in order around the element.  A triangle measures its area against
// its longest and shortest side; a quadrilateral measures each of the four
// corner triangles (three consecutive corners) against its two sides that
// are sides of the quadrilateral.  Answers 0, or 1 for other node counts.
int elementCornerJacobians(int nodeCount, const double corners[][3], double* minimum, double* maximum);

#endif
