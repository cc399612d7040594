// A geometry edge: the library's wrapper of a host edge (or a repair edge
// without a host), with the host's exact answers and its facet polyline.
#ifndef IEDGE_H
#define IEDGE_H

class IFace;
class IMeshFace;
class IVertex;

class IEdge {
public:
    virtual ~IEdge() = default;
    // Workspace id and host id.
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryUserId() = 0;
    // Start and end vertex.
    virtual void queryVertices(IVertex** vertices) = 0;
    // Sense -1 swaps start and end.
    virtual IVertex* queryStartVertexForSense(int sense) = 0;
    virtual IVertex* queryStartVertex() = 0;
    virtual IVertex* queryEndVertexForSense(int sense) = 0;
    virtual IVertex* queryEndVertex() = 0;
    virtual int queryPointAtParameter(double t, double* xyz) = 0;
    // The faces that contain the edge.
    virtual void addFace(IFace* face) = 0;
    virtual int queryNumFaces() = 0;
    virtual int queryFaces(IFace** faces) = 0;
    virtual double queryLength() = 0;
    virtual double queryLengthOnFace(IMeshFace* face) = 0;
    virtual int queryCurvatureVector(double t, double* vector) = 0;
    virtual int queryParameterAtPoint(const double* xyz, double* t) = 0;
    virtual int queryInterpolatedPoint(double t, const double* tangents, double* xyz,
                                       double unused, IMeshFace* face, bool preferFirst,
                                       bool preferSecond) = 0;
    virtual int queryFacetPointAtParameter(double t, double* xyz) = 0;
    virtual int queryInterpolatedPointOnFace(IMeshFace* face, double t, const double* uvTangents,
                                             double* uv) = 0;
    virtual int queryRadiusOfCurvature(double t, double* radius) = 0;
    // The host's facet polyline, from the start vertex.
    virtual int queryNumFacetPoints() = 0;
    virtual int queryFacetPoints(int* ids, double* xyz) = 0;
    virtual int queryFacetPointsOnFace(IMeshFace* face, double* uv, bool preferFirst,
                                       bool preferSecond, int* nodeIds) = 0;
    virtual int queryFacetParameters(double* t) = 0;
    virtual int queryFacetRadii(double* radii, double uniformity) = 0;
    // Seam copies: a host edge used twice by one loop has a second object.
    virtual bool hasCopyEdge() = 0;
    virtual bool isCopyEdge() = 0;
    virtual IEdge* queryPrimaryEdge() = 0;
    virtual IEdge* queryCopyEdge() = 0;
    virtual int setPrimaryEdge(IEdge* edge) = 0;
    virtual int setCopyEdge(IEdge* edge) = 0;
    virtual int queryEdgeType() = 0;
    virtual int queryFacetPointIds(int* ids) = 0;
    virtual bool querySimplifiedFacets(double* tStart, double* tEnd, double* tolerance,
                                       int* count, double** parameters, double** points) = 0;
    virtual int queryFacetTangents(double** tangents) = 0;
    virtual int queryFacetTangentsOnFace(IMeshFace* face, double** tangents) = 0;
    virtual int queryFacetTangentsFromFaces(double* tangents) = 0;
    virtual int computeFacetTangents(double* tangents, bool buildCubics, IMeshFace* face,
                                     bool preferFirst, bool preferSecond) = 0;
    virtual int computeFacetTangentsOnFace(IMeshFace* face, double* tangents) = 0;
    virtual bool isClosed() = 0;
    virtual double queryMeanRadius() = 0;
    virtual double queryFacetTolerance() = 0;
    virtual double queryRadiusAtParameter(double t) = 0;
    virtual bool isRepairEdge() = 0;
    virtual bool isMarkedByHost() = 0;
    virtual int queryIndicator() = 0;
    virtual bool hasIndicator(int value) = 0;
    // The size-jump tolerance of the edge, a host value (0.0: no tolerance).
    virtual double querySizeJumpTolerance() = 0;
    // Discretisation of a parameter span at a spacing.
    // Points from tStart to tEnd (normalised parameters) at most spacing
    // apart along the edge, in equal steps: count points, their coordinates
    // (three each) and parameters in new SM_alloc arrays that the caller
    // releases with SM_free.  0, or non-zero (nothing handed out) when the
    // span, spacing or length is unusable or the edge cannot place a point.
    virtual int discretize(double tStart, double tEnd, double spacing, int* count, double** points,
                           double** parameters) = 0;
};

#endif
