// Boundary node adjustments that the surface meshers run after the face
// boundaries are discretised and before the interiors are meshed.
#ifndef QOR_BOUNDARY_NODE_ADJUSTMENTS_H
#define QOR_BOUNDARY_NODE_ADJUSTMENTS_H

class IMeshFace;

// Lengthens the boundary segments of the faces' edges that are not longer
// than the minimum element length, by sliding an end node along its edge.
// Acts only in meshing mode 3 with quad meshing towards a target minimum
// element length; nothing else is changed.
void repairShortBoundarySegments(int count, IMeshFace** faces);

#endif
