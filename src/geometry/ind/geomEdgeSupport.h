// Shared pieces of the geometry edges' polyline operations and of the edge
// helpers: failure codes of caught exceptions, the chord check of cubic
// points, facet points in a face's parameter plane and face normals at the
// facet points.
#ifndef GEOM_EDGE_SUPPORT_H
#define GEOM_EDGE_SUPPORT_H

class IEdge;
class IMeshFace;
class ITriangleMap;

// Inside a catch block: the code of the exception being handled (an int, a
// library Error or a general error value), never 0; 1 for anything else.
int geomCaughtCode();

// Chord-check distance of cubic points: 1.2 times the facet tolerance, or
// the body abstraction tolerance when the facet tolerance is negative.
double geomChordCheckDistance(double facetTolerance);

// A cubic point x farther than d from both the chord point x0 and the chord
// ab is replaced by x0.
void geomChordCheck(const double* a, const double* b, const double* x0, double d, double* x);

// The edge's n facet points (three doubles each), or with a face their
// (u,v) as (u, v, 0); false when the face cannot place all of them.
bool geomEdgeFacetPoints(IEdge* edge, int n, IMeshFace* face, bool preferFirst, bool preferSecond, double* points);

// Unit normals of the face's map at the edge's n facet points, written to
// normals (three doubles per point) where the map gives one: a node with one
// normal, or (when severalNormals) with several nearly parallel ones, gives
// its first.  A seam point takes the first node when the edge has a seam
// copy, the second when it is one.  Returns the number of points visited;
// stops early (returning that count) when the map is empty and a point is
// missing, and returns -1 when a point is missing from a non-empty map.
int geomFaceNormalsAtFacetPoints(IEdge* edge, ITriangleMap* map, int n, const int* ids, const double* points,
                                 bool severalNormals, double* normals);

// Size-test factor of a repair edge's cubic interpolation (its own decision,
// made at the first use in the process).
double geomRepairInterpolationSizeFactor();

#endif
