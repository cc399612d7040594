// Corner selection for mapped meshing: the four corners of a closed,
// counter-clockwise loop of (u, v) points, chosen by corner angle and, among
// five or six candidates, by scoring the quadrilateral each choice of four
// would span on the face's own boundary loop.  Corner angles are in degrees,
// 0 to 360, reflex where the loop turns clockwise.
#ifndef QOR_LOOP_CORNER_SELECTION_H
#define QOR_LOOP_CORNER_SELECTION_H

class IMeshFace;

// Four corners of the n-point loop among the points whose angle lies within
// limits {lower, upper} (every point when n is 4; a second scan with
// {0, 180} when fewer than four qualify).  The smallest angles win; with
// five or six candidates and allowScored set (or no candidate between 15 and
// 165 degrees) and a face given, the face's scored choice decides.
// straightCorner: the one candidate within 1 degree of 180, else -1.
// Answers 1 with corners written in loop order, else 0.
int findLoopCornersByAngle(IMeshFace* face, int n, const double* u, const double* v, const double limits[2],
                           int corners[4], int* straightCorner, int allowScored);

// For m = 5 or 6 candidates (indices into the face's loop vertices, loop
// order): scores every choice of four by scoreCornerChoiceByJacobian and puts
// the best four, in loop order, into candidates[0..3]; best receives the
// best score (0 when none).  A choice that cannot be scored leaves the
// candidates as they were.  Nothing for other m.  u and v are not read.
void computeLoopCornerData(IMeshFace* face, int m, const double* u, const double* v, int* candidates,
                           double* best);

// Score of splitting the face's first loop at the four corners (loop vertex
// indices): the harmonic mean of the corner Jacobian ratios of the four
// sub-quadrilaterals about the boundary midpoints, times the agreement of
// their area with the loop's.  Answers 0 (score written), or non-zero when
// the face gives no usable loop.
int scoreCornerChoiceByJacobian(IMeshFace* face, const int corners[4], double* score);

// As computeLoopCornerData with scoreCornerChoiceBySymmetry; with five
// candidates a choice that leaves out a candidate whose value lies strictly
// between 0 and 10 scores 0 unevaluated.
void chooseCornersBySymmetry(IMeshFace* face, int m, int* candidates, const double* values, double* best);

// Symmetry score of the four corners on the face's boundary: for m = 5 how
// squarely the line between the midpoints of sides 1-2 and 3-0 meets them,
// for m = 6 how even the four sub-quadrilaterals are.  0 (score written) or
// non-zero when the face gives no usable boundary.
int scoreCornerChoiceBySymmetry(IMeshFace* face, const int corners[4], int m, double* score);

// The point halfway along the loop's polyline from point `from` forward to
// point `to` (wrapping past n - 1; `to` 0 or not after `from` closes the
// loop).  0 when found, 1 otherwise (point left at (9999, 9999)).
int boundaryArcMidpoint(int n, const double* u, const double* v, int from, int to, double point[2]);

// 1 when exactly four points qualify as corners: angle strictly within the
// limits, or a reflex angle whose complement lies strictly between 80 and
// 100.  Outside meshing modes 0 and 4 an angle below the lower limit answers
// 0 at once.  ids is not read.
int findFourLoopCorners(int n, const int* ids, const double* u, const double* v, const double limits[2],
                        int corners[4]);

// For a three-point loop: order[k] is the point opposite the k-th shortest
// side.  Answers 1, or 0 (order untouched) for n other than 3.
int checkThreeSidedLoop(int n, const double* u, const double* v, int order[3]);

#endif
