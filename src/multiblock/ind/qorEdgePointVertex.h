// Vertices at points of mesh edges, made through the edge's soft points.
#ifndef QOR_EDGE_POINT_VERTEX_H
#define QOR_EDGE_POINT_VERTEX_H

class IMeshEdge;
class IMeshVertex;
class ISoftPoint;

// The vertex at a point of an edge.  Without a given soft point the edge is
// asked for its soft point at the parameter and point (the next soft-point
// id, the kind; minEndDistance, when positive, is the closest the point may
// come to an end vertex; size is the element size the edge merges nearby
// points with).  A soft point made now gets a new virtual vertex.  An
// existing one answers the vertex whose id it stores, or none when that
// vertex has a linked vertex; when it stores none, a virtual vertex is made.
// The vertex's id is stored in the soft point.  Null when the edge refuses
// the point or no vertex results.  softPointOut (when given) receives the
// soft point used, null when the edge refused it.
IMeshVertex* createVertexAtEdgePoint(IMeshEdge* edge, ISoftPoint* softPoint, double parameter, const double point[3],
                                     int kind = 5, double minEndDistance = 0.0, double size = 0.0,
                                     ISoftPoint** softPointOut = nullptr);

#endif
