// Vertices at points of mesh edges, made through the edge's soft points.
#ifndef QOR_EDGE_POINT_VERTEX_H
#define QOR_EDGE_POINT_VERTEX_H

class IMeshEdge;
class IMeshVertex;
class ISoftPoint;

// Unless the edge refuses, makes the edge's soft point at the parameter and
// point (kind 5, the next soft-point id) when none is given, and answers
// the soft point's vertex, made when it has none; null otherwise.
IMeshVertex* createVertexAtEdgePoint(IMeshEdge* edge, ISoftPoint* softPoint, double parameter, const double point[3]);

#endif
