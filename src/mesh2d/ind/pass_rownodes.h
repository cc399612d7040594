// Classification of a front node by the angle the front makes at it, and the
// positions of its new nodes in the next row; small tests of the row blender.
//
// Classes: 0 (65..115 degrees), 1 (below 65, placed as 65), 2 (115..125),
// 3 (125..235), 4 (235..340, three nodes), 5 (340..360, five nodes), 6 too
// sharp (nothing placed).
#ifndef QOR_PASS_ROWNODES_H
#define QOR_PASS_ROWNODES_H

#include <cstdint>
#include <vector>

#include "Mesh2DRecords.h"

class CPassLoopPaverObj;

// Classifies Q between P and N (requestedClass 6 decides by angle) and places
// its new nodes: positions receives u, v pairs (room for five), newCount
// their number, meanSize the size for them.  sizes holds sP, sQ, sN.  spans
// is the node span array, filled here at position (and after it for classes
// 4 and 5); previousSpan stands for the span before position 0.  wideAngle
// is set above 200 degrees; collapse (may be null) when the middle of three
// corner nodes was folded onto the third.  Answers the class, 6 when too
// sharp.
int placeRowNodes(CPassLoopPaverObj* paver, int requestedClass, const double P[2], const double Q[2],
                  const double N[2], const double sizes[3], double* meanSize, int ratioFlag, double previousSpan,
                  int position, double* spans, int* newCount, double* positions, int* wideAngle, int* collapse);
// Places the nodes of an already decided class (angle 0: computed from the
// points; below 10 degrees nothing is placed).  Answers 0.
int placeRowNodesByType(CPassLoopPaverObj* paver, const double P[2], const double Q[2], const double N[2],
                        const double sizes[3], int nodeClass, double angle, double* meanSize, double previousSpan,
                        int position, double* spans, double* positions);
// 1 when the segment from loop node i to the list's last node crosses the
// segment from loop node j to the point; 0 otherwise, for an empty list or a
// negative position.
int blendSegmentsCross(CPassLoopPaverObj* paver, int i, int j, const std::vector<MeshNode2D>& nodes,
                       const MeshNode2D& point);
// When the two segments cross: reports 2 through result (given, and a point
// of positive size) and answers 0, or swaps the (u, v) of the list's last
// node and the point and answers 1.  0 when they do not cross.
int swapCrossingBlendNode(CPassLoopPaverObj* paver, int i, int j, std::vector<MeshNode2D>& nodes, MeshNode2D& point,
                          int* result);
// Every record of that id with band kind 2 gets band kind 0; answers 0.
int clearNodeKind2(int id, std::vector<MeshNode2D>& nodes);

#endif
