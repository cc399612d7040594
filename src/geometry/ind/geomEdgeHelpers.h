// Questions over more than one geometry entity: sharp edges judged from the
// normals of their two faces, the normal turn along a smooth edge, the seam
// width of a cylindrical face along an edge, the projection of a point on an
// edge's facets and the triangulated boundary of a volume.
#ifndef GEOM_EDGE_HELPERS_H
#define GEOM_EDGE_HELPERS_H

#include "CaeUtils_Tesselation.h"

class IEdge;
class IMeshFace;
class IVolume;

// Sharp unless at least a third of the facet points have face normals
// within about 45 degrees on the same side; an edge of one face is not
// sharp, of three or more faces sharp.  normals (three doubles per facet
// point, or null) receives the first face's normals and count their number.
bool geomEdgeClassifyByFaceNormals(IEdge* edge, int* count, double* normals);
bool geomEdgeIsSharp(IEdge* edge);
// Cosine between the first face's normals at the two ends of a smooth edge;
// false (cosine 1) when the edge is sharp or the normals are unknown.
bool geomEdgeEndNormalsCosine(IEdge* edge, double* cosine);
// Smallest squared (u,v) distance between the two images of the edge's
// leading seam points on a cylindrical face; -1 when the face is not
// cylindrical, 1e30 when there is no map or no seam point.
double geomSeamGapSquared(IEdge* edge, IMeshFace* face);
// Projection of Q on the edge's facet polyline within the tolerance (L/100
// when not above 2^-23): foot, parameter and distance; false when no segment
// is near enough.
bool geomEdgeProjectPoint(IEdge* edge, const double* q, double* foot, double* t, double* distance,
                          double tolerance, int* error);
// The volume's faces' facets as one tessellation, nodes shared by id.
TYX::CaeUtils::Tesselation geomVolumeTessellation(IVolume* volume);

#endif
