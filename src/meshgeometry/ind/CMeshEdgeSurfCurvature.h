// The surface curvature at an edge's tessellation points, shared by the mesh
// edge and the repair edge (each reports an unlocated point under its own
// class name).
#ifndef CMESHEDGESURFCURVATURE_H
#define CMESHEDGESURFCURVATURE_H

class IMeshEdge;

// Fills, per tessellation point of the edge, the smallest curvature value of
// the faces along it; warningFormat is the text of the unlocated-point
// warning (nPtUse, edge id, face id).  0 on success, 1 for an edge without a
// face, a thrown integer code otherwise.
int computeEdgeSurfCurvature(IMeshEdge* edge, const char* warningFormat, double* values);
// The same pass; throws its integer codes.
void fillEdgeSurfCurvature(IMeshEdge* edge, const char* warningFormat, double* values);

#endif
