// The library's wrapper of a host edge.  Host questions go through the
// edge support with the host id first; the answers that cannot change in a
// run (length, facet count and ids, facet tolerance, settled edge type,
// closedness) are kept.  The edge also owns the tangent and cubic-segment
// arrays that its polyline operations build.
#ifndef CEDGE_H
#define CEDGE_H

#include "ATopology.h"
#include "IEdge.h"
#include "qor/qor_supports.h"

class CEdge : public virtual IEdge, public virtual ATopology {
public:
    // Registers the edge with its start vertex, and with its end vertex when
    // that is another one.
    CEdge(int id, int appId, TYX::CaeQor::IEdgeSupport* support, IVertex* start, IVertex* end);
    ~CEdge() override;
    CEdge(const CEdge&) = delete;
    CEdge& operator=(const CEdge&) = delete;

    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override { return ATopology::queryAppId(); }
    int queryUserId() override;
    void queryVertices(IVertex** vertices) override;
    IVertex* queryStartVertexForSense(int sense) override;
    IVertex* queryStartVertex() override { return m_pzStartVertex; }
    IVertex* queryEndVertexForSense(int sense) override;
    IVertex* queryEndVertex() override { return m_pzEndVertex; }
    int queryPointAtParameter(double t, double* xyz) override;
    void addFace(IFace* face) override;
    int queryNumFaces() override;
    int queryFaces(IFace** faces) override;
    double queryLength() override;
    double queryLengthOnFace(IMeshFace* face) override;
    int queryCurvatureVector(double t, double* vector) override;
    int queryParameterAtPoint(const double* xyz, double* t) override;
    int queryInterpolatedPoint(double t, const double* tangents, double* xyz, double unused,
                               IMeshFace* face, bool preferFirst, bool preferSecond) override;
    int queryFacetPointAtParameter(double t, double* xyz) override;
    int queryInterpolatedPointOnFace(IMeshFace* face, double t, const double* uvTangents,
                                     double* uv) override;
    int queryRadiusOfCurvature(double t, double* radius) override;
    int queryNumFacetPoints() override;
    int queryFacetPoints(int* ids, double* xyz) override;
    int queryFacetPointsOnFace(IMeshFace* face, double* uv, bool preferFirst, bool preferSecond,
                               int* nodeIds) override;
    int queryFacetParameters(double* t) override;
    int queryFacetRadii(double* radii, double uniformity) override;
    bool hasCopyEdge() override { return m_pzCopyEdge != nullptr; }
    bool isCopyEdge() override { return m_pzPrimaryEdge != nullptr; }
    IEdge* queryPrimaryEdge() override { return m_pzPrimaryEdge; }
    IEdge* queryCopyEdge() override { return m_pzCopyEdge; }
    int setPrimaryEdge(IEdge* edge) override;
    int setCopyEdge(IEdge* edge) override;
    int queryEdgeType() override;
    int queryFacetPointIds(int* ids) override;
    bool querySimplifiedFacets(double* tStart, double* tEnd, double* tolerance, int* count,
                               double** parameters, double** points) override;
    int queryFacetTangents(double** tangents) override;
    int queryFacetTangentsOnFace(IMeshFace* face, double** tangents) override;
    int queryFacetTangentsFromFaces(double* tangents) override;
    int computeFacetTangents(double* tangents, bool buildCubics, IMeshFace* face, bool preferFirst,
                             bool preferSecond) override;
    int computeFacetTangentsOnFace(IMeshFace* face, double* tangents) override;
    bool isClosed() override;
    double queryMeanRadius() override;
    double queryFacetTolerance() override;
    double queryRadiusAtParameter(double t) override;
    bool isRepairEdge() override { return false; }
    bool isMarkedByHost() override;
    int queryIndicator() override;
    bool hasIndicator(int value) override;
    // The host's edge support gives no size-jump tolerance: 0.0, none.
    double querySizeJumpTolerance() override { return 0.0; }
    int discretize(double tStart, double tEnd, double spacing, int* count, double** points,
                   double** parameters) override;

protected:
    // Radius of the circle through three points (1e30 when nearly straight).
    virtual int circumRadius(const double* p1, const double* p2, const double* p3, double* radius);
    // Keeps a copy of the facet point ids, once.
    virtual void setFacetPointIds(int count, const int* ids);
    // Douglas-Peucker marking of the points to keep between first and last.
    virtual void markFarPoints(double squaredTolerance, const double* points, int first, int last,
                               int* marks);
    // One cubic Hermite segment per facet segment; answers the count.
    virtual int buildHermiteSegments(int count, const double* points, const double* tangents,
                                     bool faceSet, double** parameters);
    // Unit tangents from circles through consecutive facet points.
    virtual int computeCircleTangents(double* tangents, bool buildCubics, IMeshFace* face,
                                      bool preferFirst, bool preferSecond);

    TYX::CaeQor::IEdgeSupport* m_pzSupport;
    IVertex* m_pzStartVertex;
    IVertex* m_pzEndVertex;
    IEdge* m_pzPrimaryEdge = nullptr;
    IEdge* m_pzCopyEdge = nullptr;
    double m_dFacetTolerance = 0.0;  // not positive: ask again
    int m_iEdgeType = -1;            // only 0 and 1 are kept
    int m_iFacetCount = -1;          // negative: not asked
    int* m_piFacetIds = nullptr;
    double m_dLength = 0.0;  // exactly 0.0: ask again
    bool m_bClosedAsked = false;
    bool m_bClosed = false;
    // Owned arrays of the tangent and cubic-segment operations.
    double* m_pdTangents = nullptr;
    double* m_pdSegmentParameters = nullptr;
    double* m_pdFaceSegmentParameters = nullptr;
    double* m_pdLinear = nullptr;
    double* m_pdQuadratic = nullptr;
    double* m_pdCubic = nullptr;
    double* m_pdFaceLinear = nullptr;
    double* m_pdFaceQuadratic = nullptr;
    double* m_pdFaceCubic = nullptr;
};

#endif
