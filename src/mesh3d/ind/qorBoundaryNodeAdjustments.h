// Boundary node adjustments that the surface meshers make on a face's
// discretised boundary before its interior is meshed.
#ifndef QOR_QORBOUNDARYNODEADJUSTMENTS_H
#define QOR_QORBOUNDARYNODEADJUSTMENTS_H

class IMeshEdge;
class IMeshFace;
class INode;
class ISuperMeshEdge;

// Lengthens the boundary segments of the faces' edges that are not longer
// than the edge's minimum element length by sliding an end node along the
// edge.  Active only in meshing mode 3 with quad meshing towards a target
// minimum element length; any failure leaves the rest untouched.
void repairShortBoundarySegments(int count, IMeshFace** faces);
// The indices of the edge's short segments, ascending, and their number
// (indices has room for the edge's node count).  0.
int findShortEdgeSegments(IMeshEdge* edge, int* count, int* indices);
// Repairs the listed segments in order; 0, or the first non-zero code.
int repairShortEdgeSegments(IMeshEdge* edge, int count, const int* indices);
// Repairs one segment when a neighbouring segment is over 1.75 times as
// long: the shared node slides towards the longer side.  0, an integer code
// raised inside, or 1 for any other failure.
int repairShortEdgeSegment(IMeshEdge* edge, int segment);
// Tries ten steps of a twentieth of the parameter gap from the moving node
// towards its farther neighbour and takes the first position at least
// threshold from both neighbours; else the node stays.  Parameters exactly
// 0 or 1 mark the edge's ends.  0.
int slideEdgeNode(IMeshEdge* edge, INode* before, INode* moving, INode* after, double pb, double pm, double pa,
                  double threshold);

// Makes the grid lines of a four-sided face pass through its interior hard
// points: each point is located in the face's (u, v) unit square and a soft
// point is added on sides 0 and 2 at u and 1 - u, on sides 1 and 3 at v and
// 1 - v.  Faces with a seam edge or without hard points are left alone.  0,
// an integer code raised inside, or 1 for any other failure.
int placeHardPointsOnFaceSides(IMeshFace* face);
// (u, v) of a 3-D point in the unit square of a four-sided face by inverse
// transfinite mapping in the face's parameter plane (sides are the face's
// four sides in loop order).  0 with (u, v); 1 when the point cannot be
// located; a non-zero answer of the face's triangle map unchanged.
int mapPointToFourSidedFace(IMeshFace* face, ISuperMeshEdge* const* sides, const double* point, double* u,
                            double* v);

#endif
