// Boundary node adjustments that the surface meshers make on a face's
// discretised boundary before its interior is meshed.
#ifndef QOR_QORBOUNDARYNODEADJUSTMENTS_H
#define QOR_QORBOUNDARYNODEADJUSTMENTS_H

class IMeshEdge;
class IMeshFace;
class INode;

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

#endif
