// Boundary node adjustments that the surface meshers make on a face's
// discretised boundary before its interior is meshed.
#ifndef QOR_QORBOUNDARYNODEADJUSTMENTS_H
#define QOR_QORBOUNDARYNODEADJUSTMENTS_H

class IMeshFace;

// Lengthens the boundary segments of the faces' edges that are not longer
// than the edge's minimum element length by sliding an end node along the
// edge.  Active only in meshing mode 3 with quad meshing towards a target
// minimum element length; any failure leaves the rest untouched.
void repairShortBoundarySegments(int count, IMeshFace** faces);

#endif
