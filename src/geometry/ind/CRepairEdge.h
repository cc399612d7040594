// A straight geometry edge between two vertices with no host edge behind it,
// made for the repair volumes of hex sweeping.  Its facet polyline is the
// pair of vertex points; host-only answers are fixed values (straight, facet
// tolerance 2^-23, no marks).  It shares the polyline, tangent and cubic
// procedures of CEdge, which run on that two-point polyline.
#ifndef CREPAIREDGE_H
#define CREPAIREDGE_H

#include "CEdge.h"

class CRepairEdge : public CEdge {
public:
    // Registers the edge with its start vertex, and with its end vertex when
    // that is another one.
    CRepairEdge(int id, IVertex* start, IVertex* end);

    // Filed under its workspace id everywhere.
    int queryAppId() const override { return queryId(); }
    int queryUserId() override { return queryId(); }
    int queryPointAtParameter(double t, double* xyz) override;
    double queryLength() override;
    int queryCurvatureVector(double t, double* vector) override;
    int queryParameterAtPoint(const double* xyz, double* t) override;
    int queryRadiusOfCurvature(double t, double* radius) override;
    int queryNumFacetPoints() override;
    int queryFacetPoints(int* ids, double* xyz) override;
    int queryFacetParameters(double* t) override;
    int queryFacetRadii(double* radii, double uniformity) override;
    int queryEdgeType() override { return -1; }
    double queryMeanRadius() override { return 1e30; }
    double queryFacetTolerance() override;
    double queryRadiusAtParameter(double) override { return 1e30; }
    bool isRepairEdge() override { return true; }
    bool isMarkedByHost() override { return false; }
    int queryIndicator() override { return -1; }
    bool hasIndicator(int) override { return false; }

private:
    // The two end points; false when a vertex is missing.
    bool endPoints(double* p0, double* p1);
};

#endif
