// Consistency of two planar loops with roles: 1 inner (a hole), 0 outer.
// An inner loop must lie inside its outer loop, two outer loops must be
// nested or apart, two inner loops apart.  Loops are x[n], y[n] closed
// implicitly; an edge box is (xmin, xmax, ymin, ymax) of one edge.
#ifndef MUT_LOOP_PAIRS_H
#define MUT_LOOP_PAIRS_H

#include <array>
#include <vector>

// 1 when the loops conflict, else 0.  Without a counter the loop boxes are
// compared first and the first conflict ends the check; with one every edge
// of A with a conflict is counted.  0 when scratch storage fails.
int mutCheckLoopPair2D(int nA, const double* xA, const double* yA, int roleA, int nB, const double* xB,
                       const double* yB, int roleB, double tolerance, int* counter);

// 1 when some edge of P conflicts with Q.  With a pair list (empty on
// entry, else nothing is done and 0 returned) every offending edge (i, i+1)
// of P is listed; endPointFlag tells whether an offending edge's end point
// lies on the wrong side of Q.
int mutFindLoopPairConflicts2D(int nP, const double* xP, const double* yP, int roleP, int nQ, const double* xQ,
                               const double* yQ, int roleQ, double tolerance, int* endPointFlag, int* pairCount,
                               std::vector<std::array<int, 2>>* pairs);

// Whether two edge boxes meet within the tolerance; closeness is set when
// they meet only near one box's diagonal.
bool mutEdgeBoxesTouch2D(const double a[4], const double b[4], double tolerance, int* closeness);

#endif
