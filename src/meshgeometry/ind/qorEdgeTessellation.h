// The tessellation polyline of a mesh edge's geometry edge: reading it and
// finding the point of it nearest to a given point.
#ifndef QOR_EDGE_TESSELLATION_H
#define QOR_EDGE_TESSELLATION_H

#include <vector>

class IMeshEdge;

// The tessellation points (three doubles each) and their host ids (-1 where
// the host gives none) of the edge's geometry edge; their number, 0 for a
// null edge, an edge without geometry edge or without tessellation.
int readGeomEdgeTessellation(IMeshEdge* edge, std::vector<int>& ids, std::vector<double>& points);

// The point of the edge's tessellation nearest to point, its distance, the
// ids of the two tessellation points of the segment that holds it (the same
// id twice at a tessellation point) and the fraction along that segment (0
// at a tessellation point).  False for a null edge, an edge without geometry
// edge or an empty tessellation.  Outputs may be null.
bool findNearestTessellationPoint(IMeshEdge* edge, const double point[3], double nearest[3], double* distance,
                                  int* firstId, int* secondId, double* fraction);

#endif
