// The soft points that weld-row bands put on one domain edge: a row counted
// from the edge's start and a row counted from its end, each a list of
// distances along the edge and of normalised edge parameters.  A parameter
// lies in (0, 1] while its point is active; a dropped point keeps its value
// negated.
#ifndef CDOMAINEDGESOFTPOINTDATA_H
#define CDOMAINEDGESOFTPOINTDATA_H

#include <cstdint>

class CDomainEdgeSoftPointData {
public:
    CDomainEdgeSoftPointData() = default;
    virtual ~CDomainEdgeSoftPointData();
    CDomainEdgeSoftPointData(const CDomainEdgeSoftPointData&) = delete;
    CDomainEdgeSoftPointData& operator=(const CDomainEdgeSoftPointData&) = delete;

    // Fills one side with n points at distances k s (k = 1..n) along an edge
    // whose cumulative arc lengths are arcLengths[0..numLengths-1] (the last
    // one is the edge length L): parameters k s / L from the start, or
    // 1 - k s / L from the end.  A side that already holds points is left
    // unchanged.  Throws -2 when the side holds parameters without
    // distances, 28 when the arrays cannot be had.  Returns 0.
    int fillSide(const double* arcLengths, int numLengths, int n, double s, bool fromStart);
    // With true: the number of active points of both sides.  With false:
    // drops every active point and answers 0.
    int countActive(bool count);
    // Drops the points of the two sides that run into each other (within
    // half a spacing); answers the number dropped.
    int dropEndOverlaps();
    // Drops every active point whose cell (halfway to its neighbours on its
    // side) leaves the edge or holds one of the k fixed parameters (sorted
    // ascending).  Returns 0.
    int dropNearFixedPoints(int k, const double* fixed);

    int32_t m_iNumStart = 0;
    int32_t m_iNumEnd = 0;
    double* m_pStartDistances = nullptr;
    double* m_pStartParameters = nullptr;
    double* m_pEndDistances = nullptr;
    double* m_pEndParameters = nullptr;
};

#endif
