// Free helpers of the face map-corner analyses: the face's boundary points in
// the parameter plane, and the opposite-side ratio test of a four-cornered
// point loop.
#ifndef QOR_FACE_MAP_CORNERS_H
#define QOR_FACE_MAP_CORNERS_H

#include <vector>

class IMeshFace;
class IMeshLoop;
class IMeshVertex;

// The points of the face's first loop in the parameter plane, in loop order
// (count, ids, u, v), and per loop vertex the index of its point (index).
// 0 on success; 1 when the geometry face has no facet points or the face no
// loop; otherwise the loop's failure code.
int faceBoundaryPoints2D(IMeshFace* face, int* count, std::vector<int>& ids, std::vector<double>& u,
                         std::vector<double>& v, int* indexCount, std::vector<int>& index);

// True when the four sides of the closed n-point loop between corners
// c0 < c1 < c2 < c3 pair up: each side measured as the root of the sum of
// its squared segment lengths, both ratios of opposite sides (larger over
// smaller, 0 when the smaller vanishes) at least 2^-23 and at most maxRatio.
// A null face answers false.
bool checkLoopSideRatios(IMeshFace* face, int n, const int corners[4], const double* u, const double* v,
                         double maxRatio);

// Per loop vertex: the index of its point, its object and its (u, v).
struct LoopVertexData {
    std::vector<int> point;
    std::vector<IMeshVertex*> vertex;
    std::vector<double> u, v;
};

// The points of the loop (ids, u, v, x, y, z, each optional but u and v;
// *count of them, at most pointRoom), its vertices (at most vertexRoom; their
// number into *numVertices and their objects into vertexObjects, both
// optional) and, when angles is given, their corner angles: all 0 when a
// corner of 30 to 150 degrees has a segment shorter than the length
// tolerance of the loop.  0; 1 when the loop does not fit the rooms;
// otherwise the loop's code.
int readLoopCornerAngles(IMeshLoop* loop, int pointRoom, int vertexRoom, int* count, int* ids, double* u, double* v,
                         double* x, double* y, double* z, double* angles, int* numVertices,
                         IMeshVertex** vertexObjects, LoopVertexData& vertices);

// Replaces the count loop points by the loop's vertices: ids 0, 1, 2, ...,
// the positions of their geometry vertices and their (u, v).  A vertex
// without a geometry vertex keeps the position of its point, or with
// nodeFallback takes its node's.  Answers the number of vertices.
int replaceLoopPointsByVertices(const LoopVertexData& vertices, int count, bool nodeFallback, int* ids, double* u,
                                double* v, double* x, double* y, double* z);

#endif
