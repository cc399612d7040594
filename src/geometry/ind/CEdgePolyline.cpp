// The facet-polyline, curvature, tangent and cubic-segment operations of a
// geometry edge.  They are not in this build yet: each fails with code 3.
#include "CEdge.h"
#include "qor_error.h"

double CEdge::queryLengthOnFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }

int CEdge::queryParameterAtPoint(const double*, double*) { QOR_NOT_YET_BUILT(); }

int CEdge::queryInterpolatedPoint(double, const double*, double*, double, IMeshFace*, bool, bool)
{
    QOR_NOT_YET_BUILT();
}

int CEdge::queryFacetPointAtParameter(double, double*) { QOR_NOT_YET_BUILT(); }

int CEdge::queryInterpolatedPointOnFace(IMeshFace*, double, const double*, double*)
{
    QOR_NOT_YET_BUILT();
}

int CEdge::queryFacetPointsOnFace(IMeshFace*, double*, bool, bool, int*) { QOR_NOT_YET_BUILT(); }

int CEdge::queryFacetRadii(double*, double) { QOR_NOT_YET_BUILT(); }

bool CEdge::querySimplifiedFacets(double*, double*, double*, int*, double**, double**)
{
    QOR_NOT_YET_BUILT();
}

int CEdge::queryFacetTangents(double**) { QOR_NOT_YET_BUILT(); }

int CEdge::queryFacetTangentsOnFace(IMeshFace*, double**) { QOR_NOT_YET_BUILT(); }

int CEdge::queryFacetTangentsFromFaces(double*) { QOR_NOT_YET_BUILT(); }

int CEdge::computeFacetTangents(double*, bool, IMeshFace*, bool, bool) { QOR_NOT_YET_BUILT(); }

int CEdge::computeFacetTangentsOnFace(IMeshFace*, double*) { QOR_NOT_YET_BUILT(); }

double CEdge::queryMeanRadius() { QOR_NOT_YET_BUILT(); }

double CEdge::queryRadiusAtParameter(double) { QOR_NOT_YET_BUILT(); }

int CEdge::circumRadius(const double*, const double*, const double*, double*)
{
    QOR_NOT_YET_BUILT();
}

void CEdge::markFarPoints(double, const double*, int, int, int*) { QOR_NOT_YET_BUILT(); }

int CEdge::buildHermiteSegments(int, const double*, const double*, bool, double**)
{
    QOR_NOT_YET_BUILT();
}

int CEdge::computeCircleTangents(double*, bool, IMeshFace*, bool, bool) { QOR_NOT_YET_BUILT(); }
