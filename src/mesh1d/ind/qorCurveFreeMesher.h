// The one-dimensional curve free mesher singleton: cuts an edge into
// segments at its vertices and hard points and places the nodes of each
// segment after the edge's size field.  It has no state of its own.
#ifndef QOR_QOR_CURVE_FREE_MESHER_H
#define QOR_QOR_CURVE_FREE_MESHER_H

#include <vector>

#include "IqorCurveMesher.h"

class IMeshEdge;

class qorCurveFreeMesher : public IqorCurveMesher {
public:
    static qorCurveFreeMesher* getInstance();
    static void releaseInstance();

    // ---- the interface
    int meshWithDensity(IMeshEdge* edge, QOR_TzEdgeDensityData* record) override;
    int mesh(IMeshEdge* edge, const std::vector<QOR_TzEdgeSection>& sections) override;
    int meshEdges(int count, IMeshEdge** edges) override;
    int meshEdge(IMeshEdge* edge) override;
    int copyMasterMesh(IMeshEdge* edge, bool skipMidSideNodes) override;

    // ---- operations of the mesher, after the interface's, in this order.

    // Creates the nodes of the edge at the n parameters t[0..n-1], ends
    // included.  Returns 0.
    virtual int placeNodesAtParameters(IMeshEdge* edge, int* n, double* t);

    // Interior points of the whole edge for `count` elements (or, when
    // count is not positive, for elements of `size`), three doubles per
    // point appended to *points; *outCount receives their number.  The
    // edge's element size and vertex sizes are left as they were.
    // 0 success, 1 failure.
    virtual int computeEdgePoints(IMeshEdge* edge, int count, double size, int* outCount, std::vector<double>* points);

    // An edge no face uses, not meshed yet: meshEdge.  0 for a null edge,
    // an edge with faces or a meshed edge.
    virtual int meshOrphanEdge(IMeshEdge* edge);
    // One edge (or sub-edge) without sub-edges: cut at its vertices and hard
    // points, each segment meshed after the size field.  0 success; 45 when a
    // segment failed (the edge is then left unmeshed); 18, 38, 1 as reported.
    virtual int mesh(IMeshEdge* edge);
    // The density-record handlers.
    virtual int meshByCountOrFirstLength(IMeshEdge* edge, QOR_TzEdgeDensityData* record);
    virtual int meshFromGeometryDistribution(IMeshEdge* edge, QOR_TzEdgeDensityData* record);
    virtual int meshBySizeRange(IMeshEdge* edge, QOR_TzEdgeDensityData* record);
    // Shares *total elements among *segmentCount segments by their parameter
    // lengths (segmentEnds: the segment end parameters, the start in front).
    // 0, or 1 on failure.
    virtual int distributeCounts(int* total, int* segmentCount, double* segmentEnds, int* counts);

    // One list of n key points (written from index 1 of the output arrays)
    // from the edge's hard points (kind 1) and soft points (kind 2): all of
    // one kind when that kind has n, both ordered by parameter when they add
    // up to n, otherwise the two parameter-sorted lists merged (at most n
    // entries).  1 when a hard and a soft point share a parameter.
    virtual int mergeHardAndSoftPoints(int n, int nHard, const double* hardXyz, const double* hardParams,
                                       const int* hardIds, int nSoft, const double* softXyz,
                                       const double* softParams, const int* softIds, double* xyz, double* params,
                                       int* kinds, int* ids);
    // Drops a first entry whose parameter is below 1e-4 and a last entry
    // within 1e-4 of 1 from the four parallel arrays.  Returns 0.
    virtual int trimEndParameters(int* count, double* xyz, double* params, int* kinds, int* ids);

    // Creates the interior nodes of the segment t[0]..t[1] of the edge and,
    // when the segment ends at a hard point (kind[1] == 1, id[1], the end
    // point at xyz + 3), that point's node.  n is the prescribed interior node count, negative to compute
    // it from the size field.  Soft points (nSoft, 3 doubles and a size
    // each) matter only for a segment spanning the whole edge.  0 success,
    // the minimiser's status, or 1 on failure.
    virtual int meshSegment(IMeshEdge* edge, int n, const double t[2], const int kind[2], const int id[2],
                            const double* xyz, int nSoft, const double* softXyz, const double* softSizes);
    // End-grading rules over the size samples (d, knots, sizes; d may change
    // to 2 or 3, the arrays hold at least 3 entries).  Returns 0.
    virtual int reduceEndGrading(IMeshEdge* edge, int* d, double* knots, double* sizes);
    // End samples from soft points at the edge's vertices, for a segment
    // spanning the whole edge with one or two soft points.  Returns 0.
    virtual int applySoftPointEndSizes(IMeshEdge* edge, const double span[2], int* d, double* knots, double* sizes,
                                       int nSoft, const double* softXyz, const double* softSizes);

    // Takes the sub-edges' own counts over counts when they add up to total
    // and differ from counts (logged).  Returns 0.
    virtual int adoptSubEdgeCounts(IMeshEdge* edge, int total, int segmentCount, double* segmentEnds, int* counts);

    // ---- helpers of the node placement

    // End samples from the vertex sizes when a vertex carries a local size.
    // Returns 0.
    int applyVertexSizes(IMeshEdge* edge, const double span[2], int* d, double* knots, double* sizes);
    // Lowers each sample to the smallest size of the bounding volumes that
    // contain its point; knots run over the segment span (null: the whole
    // edge).  Nothing for an edge with a host mesh control.  Returns 0.
    int capSizesByBoundingVolumes(IMeshEdge* edge, int* d, double* knots, double* sizes,
                                  const double* span = nullptr);

    // The form the loop discretisation asks for: the edge's points from its
    // start vertex to its end vertex, the interior ones from computeEdgePoints.
    // Answers 0 or computeEdgePoints' failure (points then as they were).
    int discretizeEdge(IMeshEdge* edge, int count, double size, int* numPoints, std::vector<double>& points);
};

#endif
