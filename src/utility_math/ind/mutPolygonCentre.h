// Placement of a free point inside a polygon by the callback minimiser.
#ifndef MUT_POLYGON_CENTRE_H
#define MUT_POLYGON_CENTRE_H

#include <vector>

// Moves the point (x in its first entry, y in its last) to where its
// distances to the polygon's vertices ((x, y) per vertex) are alike and the
// polygon's edges are seen under equal angles, staying within the bounds
// (lowest x, highest x, lowest y, highest y) and no nearer to any vertex than
// the target distance.  Answers 0; throws 28 when memory runs out.
int mutOptimisePolygonCentre(std::vector<double>& point, const std::vector<double>& polygon,
                             const double bounds[4], const double* targetDistance);

// Residuals of the point (x, y) against the polygon (a std::vector<double>
// of (x, y) pairs): residuals[i] is the distance to vertex i, residuals[n]
// the mean deviation of the angles under which the n edges are seen from a
// share of a full turn.  Answers 0.
int mutPolygonCentreResidual(const double* variables, double* residuals, void* polygon);

#endif
