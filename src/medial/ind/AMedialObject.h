// The medial object of one mesh face: the medial axis of the face in its
// parameter plane, computed on the face's triangle map.
#ifndef AMEDIALOBJECT_H
#define AMEDIALOBJECT_H

#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include "IMedialObject.h"

class IMeshFace;
class ITriangleMap;

class AMedialObject : public IMedialObject {
public:
    // Tables keyed by medial edge id, triangle index or boundary node index.
    using IntListMap = std::map<int, std::vector<int>>;
    using DoubleListMap = std::map<int, std::vector<double>>;
    using IntMap = std::map<int, int>;
    using DoubleMap = std::map<int, double>;

    // Built on a face; with bfIgnorePointTolerance no skeleton segment
    // counts as short.  Throws 238 when the face's element size lies below
    // the point tolerance, 192 for a face with scar edges.
    AMedialObject(IMeshFace* face, bool bfIgnorePointTolerance);
    // Built on a triangulation that belongs to no face: no projection
    // surface, every spatial point (0, 0, 0); the tolerance is kept as given.
    AMedialObject(ITriangleMap* triangleMap, double pointTolerance);
    ~AMedialObject() override;

    AMedialObject(const AMedialObject&) = delete;
    AMedialObject& operator=(const AMedialObject&) = delete;

    // Computes the medial axis: 0 on success.
    int compute2DMedialObject() override;
    int queryNumMedialEdges() override;
    int getMedialEdges(MedialEdgeList& edges) override;
    int copyMedialEdges(MedialEdgeRecord* edges) override;
    int queryNumMedialVertices() override;
    int getMedialVertices(MedialVertexList& vertices) override;
    int copyMedialVertices(MedialVertexRecord* vertices) override;
    int queryNumMedialSegments() override;
    int getMedialSegments(MedialEdgeList& segments) override;
    int copyMedialSegments(MedialEdgeRecord* segments) override;
    int queryNumReserved() override;
    int computeJunctionCuts(IntListMap& cuts, const std::set<int>& protectedNodes) override;
    int copyReservedPairs(int (*pairs)[2]) override;
    int computeStripCuts(IntListMap& cuts, const DoubleListMap& protectedPoints, double distance) override;
    int computeLoopCuts(IntListMap& cuts, const DoubleListMap& protectedPoints, double distance,
                        int pieces) override;
    void setPruned(bool pruned) override;
    bool isPruned() override;
    void dumpMedialObject() override;

    // The smallest height of the triangle with the three corners (x, y, z);
    // longestSide receives the index of its longest side (side k lies
    // opposite corner k).
    static double triangleWidth(const double* p0, const double* p1, const double* p2, int& longestSide);

    // The point tolerance of the build (read by tests and callers).
    double queryPointTolerance() const { return m_dPointTolerance; }

private:
    // Drives the build's stages on hand-made tables in the tests.
    friend class AMedialObjectStageProbe;

    // Chains of coincident medial points cut into segment-long pieces.
    int collapseCoincidentChains(IntListMap& segmentNeighbours, IntListMap& coincidentNeighbours,
                                 std::vector<int>& segments, IntListMap& plainCoincident, IntListMap& repCoincident,
                                 IntListMap& cornerCoincident, const std::vector<double>& medialPoints,
                                 const IntMap& clusterOf);
    int removeFromAdjacency(int triangle, IntListMap& adjacency);
    // Coincident clusters attached to junction representatives or corner
    // ears, then to plain segment ends.
    int collapseToSpecialNodes(const IntListMap& specialLists, IntListMap& segmentNeighbours,
                               const IntListMap& coincidentNeighbours, IntListMap& attachments,
                               std::vector<int>& segments, const IntMap& clusterOf);
    int collapseToPlainNodes(const IntListMap& plainCoincident, IntListMap& segmentNeighbours,
                             const IntListMap& coincidentNeighbours, IntListMap& attachments,
                             std::vector<int>& segments, const std::set<int>& junctionReps,
                             const std::set<int>& corners, const IntMap& clusterOf);
    // Keeps the corners and representatives that end segments; the vertex
    // list starts as the kept representatives.
    void keepGraphVertices(std::vector<int>& cornerList, std::vector<int>& repList,
                           const IntListMap& segmentNeighbours, std::vector<int>& vertexList);
    // Medial edges traced between vertices, then vertex kinds corrected by
    // their number of edges.
    int traceMedialEdges(IntListMap& segmentNeighbours, IntListMap& edgePairs, IntListMap& edgeTrianglesOf,
                         IntListMap& jjEdges, IntListMap& jcEdges, IntListMap& ccEdges, IntListMap& nnEdges,
                         IntListMap& junctionJJEdges, IntListMap& cornerCCEdges, IntListMap& normalLoopEdges,
                         IntListMap& vertexEdges, IntMap& edgeKinds, IntMap& vertexKinds,
                         const std::vector<int>& segments, std::vector<int>& vertexList,
                         std::vector<int>& cornerList, const std::vector<int>& boundarySideCounts,
                         const IntMap& clusterOf);
    int retypeVerticesByDegree(std::vector<int>& cornerList, std::vector<int>& repList, std::set<int>& cornerSet,
                               std::set<int>& repSet, IntMap& vertexKinds, IntMap& edgeKinds,
                               IntListMap& vertexEdges, IntListMap& edgePairs, IntListMap& jjEdges,
                               IntListMap& jcEdges, IntListMap& ccEdges, IntListMap& junctionJJEdges,
                               IntListMap& cornerCCEdges);
    // True when a junction-junction edge turns back twice in a row.
    bool hasFoldedEdge(const IntListMap& jjEdges, const std::vector<double>& medialPoints);
    // Fills the records, counts and tables of the object: 0, or 1 when a
    // face object has no projection surface or a vertex has no edge.
    int storeMedialResult(const std::vector<double>& medialPoints, const DoubleListMap& triangleCentres,
                          const DoubleMap& triangleWidths, const IntListMap& edgePairs,
                          const IntListMap& edgeTrianglesOf, const IntListMap& jjEdges, const IntListMap& jcEdges,
                          const IntListMap& ccEdges, const IntListMap& nnEdges, IntMap& edgeKinds,
                          IntMap& vertexKinds, const IntListMap& vertexEdges, IntListMap& junctionJJEdges,
                          const std::vector<int>& vertexList, const std::vector<int>& cornerList,
                          const std::vector<int>& repList, const std::unordered_set<int>& obtuseCorners,
                          const DoubleListMap& edgeLengths, const DoubleMap& edgeMeanWidths,
                          const DoubleMap& edgeWidthVariances, const DoubleListMap& footPoints,
                          const DoubleListMap& junctionBoundaryPoints, const IntListMap& sideNodePairs,
                          const IntListMap& boundaryNodeNeighbours, const IntMap& boundaryEdgeMap);
    // Frees the records' point arrays and the tables; the destructor's
    // first step.
    void releaseMedialData();

    // Whether the current view keeps an edge or vertex of the given type.
    bool viewKeepsEdge(int type) const;
    bool viewKeepsVertex(int type) const;
    // The cut line (shorter interior side) of a triangle, appended to the
    // list of key.
    void appendCutLine(IntListMap& cuts, int key, int triangle) const;

    ITriangleMap* m_pzTriangleMap = nullptr;
    ITriangleMap* m_pzSurfaceMap = nullptr;
    MedialEdgeList m_zMedialSegments;
    int m_nNumMedialEdges = 0;
    int m_nNumNNEdges = 0;
    int m_nNumCCEdges = 0;
    int m_nNumJCEdges = 0;
    int m_nNumJJEdges = 0;
    MedialEdgeList m_zMedialEdges;
    int m_nNumMedialVertices = 0;
    int m_nNumCVertices = 0;
    int m_nNumNVertices = 0;
    int m_nNumJVertices = 0;
    MedialVertexList m_zMedialVertices;

    // The build's tables: created by the build, owned, deleted by
    // releaseMedialData; null before the build.
    DoubleListMap* m_zJunctionBoundaryPoints = nullptr;
    DoubleListMap* m_zFootPoints = nullptr;
    IntListMap* m_zReservedPairs = nullptr;
    int m_nNumReserved = 0;
    IntMap* m_zBoundaryEdgeMap = nullptr;
    IntListMap* m_zEdgeSegments = nullptr;
    IntListMap* m_zJJEdges = nullptr;
    IntListMap* m_zJCEdges = nullptr;
    IntListMap* m_zCCEdges = nullptr;
    IntListMap* m_zNNEdges = nullptr;
    IntListMap* m_zEdgeTriangles = nullptr;
    std::vector<int> canonicalLoopOrder(const std::vector<int>& tris) const;
    IntListMap* m_zSideNodePairs = nullptr;
    IntListMap* m_zBoundaryNodeNeighbours = nullptr;
    DoubleMap* m_zEdgeMeanWidth = nullptr;
    DoubleMap* m_zEdgeWidthVariance = nullptr;
    DoubleMap* m_zTriangleWidth = nullptr;
    DoubleListMap* m_zEdgeLength = nullptr;
    DoubleListMap* m_zTriangleCentre = nullptr;

    double m_dPointTolerance = 1e-5;
    bool m_bIsMedialObjectPruned = false;
    bool m_bIsOrphanMesh = false;
};

// Writes the face's lines and the summary of its medial object (or that it
// has none) to report channel 1; nothing without a report directory or a
// geometry face.
void reportMedialObject(IMeshFace* face);

#endif
