// Free helpers of the face map-corner analyses: the face's boundary points in
// the parameter plane, and the opposite-side ratio test of a four-cornered
// point loop.
#ifndef QOR_FACE_MAP_CORNERS_H
#define QOR_FACE_MAP_CORNERS_H

#include <vector>

class IMeshFace;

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

#endif
