// Shape and size measures of single triangles and quadrilaterals, and two
// local-coordinate solvers.  Qualities are 1 for an equilateral triangle
// (or a square where stated).  Planar triangles are x0, y0, x1, y1, x2, y2;
// planar quads x0, y0 .. x3, y3; points in space three doubles.
#ifndef MUT_ELEMENT_MEASURES_H
#define MUT_ELEMENT_MEASURES_H

double mutTriangleArea3D(const double P0[3], const double P1[3], const double P2[3]);
// 2 sqrt(3) |cross| / (sum of squared edges), for three consecutive points;
// 0 for three coincident points.
int mutTriangleShapeQuality3D(double* quality, const double points[9]);
// 2 sqrt(3) inradius / longest edge; the shortest edge goes to the optional output.
double mutTriangleRadiusQuality3D(const double P0[3], const double P1[3], const double P2[3], double* shortestEdge);
double mutTriangleQuality2D(const double triangle[6]);
double mutTriangleAreaQuality2D(const double triangle[6]);
double mutTriangleAreaRatio2D(const double T[6], const double U[6]);
// 1e30 for a nearly collinear (or point-like) triangle.
int mutTriangleCircumradius3D(const double P0[3], const double P1[3], const double P2[3], double* radius);
// Circumradius at every interior vertex of a polyline, 0 at its ends.
int mutPolylineCircumradii(int n, const double* points, double* radii);
void mutTriangleCentroidFlux3D(const double P0[3], const double P1[3], const double P2[3], double out[3]);
// Scaled distance from Q to the nearest edge line of a 3- or 4-cornered element.
double mutElementCentreShape3D(int cornerCount, const double* corners, const double Q[3]);
// Area of a quadrilateral split along its better diagonal; the optional
// output receives the longest over the shortest edge.
double mutQuadQuality3D(const double P0[3], const double P1[3], const double P2[3], const double P3[3],
                        double* edgeRatio);
// Corner-triangle quality of a quad (mode 0: worst corner with penalties for
// inverted or sharp corners; mode 1: two worst over two best).  1 when the
// corners are degenerate.
int mutQuadCornerQuality3D(double* quality, const double corners[12], int mode);
// Area weights of the point (the centroid when null).  1 for a flat triangle.
int mutTriangleAreaCoordinates2D(const double triangle[6], const double* point, double weights[3]);
// (xi, eta) in [-1, 1]^2 of the point in a counter-clockwise planar quad; 1
// when the bilinear map folds.
int mutQuadNaturalCoordinates2D(const double quad[8], const double point[2], double* xi, double* eta);

#endif
