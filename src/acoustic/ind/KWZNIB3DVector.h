// Points and vectors of the acoustic mesh kit: plain triples of doubles, and
// the free helpers that take and fill them.
#ifndef QOR_KWZNIB3DVECTOR_H
#define QOR_KWZNIB3DVECTOR_H

#include <array>

using KWZVec3 = std::array<double, 3>;

KWZVec3 KWZVecSet(double x, double y, double z);
KWZVec3 KWZVecAdd(const KWZVec3& a, const KWZVec3& b);
KWZVec3 KWZVecSub(const KWZVec3& a, const KWZVec3& b);
KWZVec3 KWZVecMul(const KWZVec3& a, double s);
KWZVec3 KWZVecDiv(const KWZVec3& a, double s);
double KWZVecDot(const KWZVec3& a, const KWZVec3& b);
KWZVec3 KWZVecCross(const KWZVec3& a, const KWZVec3& b);
// |a| (through vectorNorm3).
double KWZVecLength(const KWZVec3& a);
double KWZVecDistance(const KWZVec3& a, const KWZVec3& b);

// v / |v|; a vector not longer than 1e-100 comes back unchanged.
KWZVec3 Normalize(const KWZVec3& v);
// Box test: every coordinate difference strictly below 100 * tol.
bool PointsCoincide(const KWZVec3& p, const KWZVec3& q, double tol);
// True only when p lies strictly inside the triangle a, b, c (not on a
// corner or an edge).
bool IsPointInsideTriangle(const KWZVec3& p, const KWZVec3& a, const KWZVec3& b, const KWZVec3& c, double tol);

#endif
