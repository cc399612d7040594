// Scores of straight split lines between two vertices of a closed planar
// polygon (0-based, counter-clockwise): the corners the line leaves at both
// ends are penalised and its length is penalised relative to the polygon's
// bounding-box diagonal.  Lines that are not interior split lines, and in the
// restricted variant lines that leave a corner below 70 degrees, are rejected
// with result 1 and cost 1e10, which is also the cap of every cost.
#ifndef MUT_SPLIT_LINE_COST_H
#define MUT_SPLIT_LINE_COST_H

// Cost of the split line from vertex i to vertex j: the corner penalties of
// the penalty kind (4 for quadrilaterals) times the angle weight (0 means 1)
// plus the length over the diagonal times the length weight (0 means 5).
// flag is set 0; ratio = length / diagonal.  0, 1 (rejected), or the failure
// of the bounding box.
int mutSplitLineCost2D(int n, const double* x, const double* y, double angleWeight, double lengthWeight, int kind,
                       int i, int j, unsigned char* flag, double* cost, double* ratio);

// As mutSplitLineCost2D, rejecting lines that leave a corner below 70
// degrees, favouring the end whose corners are both nearly ideal, and
// rewarding a symmetric split (the same two angles at both ends: flag 1) by
// the factor 0.8, or 0.1 with strongReward set.
int mutSplitLineCostRestricted2D(int n, const double* x, const double* y, double angleWeight, double lengthWeight,
                                 int kind, int i, int j, int strongReward, unsigned char* flag, double* cost,
                                 double* ratio);

// Quadrilateral corner penalty from the cosine of the corner angle: 0 at right
// and straight corners, 1 below 30 degrees and between 150 and 170 degrees.
double mutQuadCornerPenalty(double w);

// Cheapest partner of vertex i among the listed candidates (negative entries
// skipped) by mutSplitLineCost2D; the polygon as n (x, y) pairs.  best is -1
// when none qualifies.  Answers 0.
int mutBestSplitPartnerFromList2D(int n, const double* points, int i, int m, const int* candidates, int* best);

// The same over every vertex; bestCost (optional) receives the best cost, 1e10
// when none qualifies.  Answers 0.
int mutBestSplitPartner2D(int n, const double* x, const double* y, int i, int* best, double* bestCost);

// Cost of the cut from vertex i toward the boundary point nearest the second
// end of the segment (inserted into a copy of the polygon when it is not a
// vertex).  The result of the cost evaluation, or 1 (cost 1e10) when no
// boundary point qualifies or a step fails.
int mutSplitTowardBoundaryCost2D(const double segment[4], int i, int n, const double* x, const double* y,
                                 double* cost);

#endif
