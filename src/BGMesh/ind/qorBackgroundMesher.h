// The background mesher: one conforming triangle mesh over a set of faces
// (graded edge nodes, faces triangulated in their parameter planes, seams
// merged), read back as a whole and face by face.
#ifndef QOR_BACKGROUND_MESHER_H
#define QOR_BACKGROUND_MESHER_H

#include "qorBGEdgeSizing.h"
#include "qorBGFaceMesh.h"
#include "qorBGPolylineSpline.h"
#include "qorBGTypes.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

// Working data of one face while it is turned into polygons and seam chains.
struct qorBGFaceWork {
    // Borrowed pointer: the struct has no destructor, so dropping the work data leaves the face
    // record alone, and the record has to outlive it.
    const qorBGFaceMesh* face = nullptr;
    // Every node of the polygons and chains, ascending id; first value stays.
    std::map<int, qorBGUV> nodeUVs;
    std::vector<std::vector<int>> polygonNodeIds;
    // Positions are kept per polygon as well as in nodeUVs, because a map holds one value per node
    // id and cannot tell apart two parameter positions of the same node.
    std::vector<std::vector<qorBGUV>> polygonUVs;
    std::vector<std::vector<int>> chainNodeIds;
    std::vector<std::vector<qorBGUV>> chainUVs;
};

// Builds the mesh in stages that hand their results on through the members: loadFaces, then
// meshEdges, then meshFaces, and after that the queries. The stages take ids and return bool, so
// what one stage produces reaches the next through the id maps below and not through arguments.
// Calling a stage early means it works on maps that are still empty.
class qorBackgroundMesher {
public:
    qorBackgroundMesher() = default;

    // Calls of the cross-field driver, in its order.
    bool loadFaces(const std::vector<int>& faceIds);
    // Each of the nine arguments has a member of the same name below. The interior-node flag and
    // the triangle angle are passed here too, since meshFaces takes no arguments and can get its
    // settings from the object alone.
    bool meshEdges(double elementSize, double minElementLength, double edgeAngleThreshold,
                   double edgeMaxGrowthRate, bool smoothNodeInterpolation, double edgeDisconAngleThreshold,
                   bool allowInteriorNodes, double minTriaAngle, bool verbose);
    bool meshFaces();
    bool getBackgroundMesh(const int* faceIds, int count, std::vector<int>& nodeIds, std::vector<int>& triangleIds,
                           std::vector<std::array<int, 3>>& triangles, std::vector<qorBGPoint>& points);
    // Parameter positions are offered per face, because a node shared by two faces has a separate
    // position in each face's parameter plane. getBackgroundMesh, which spans faces, has no such
    // output.
    bool getFaceMesh(int faceId, std::vector<int>& nodeIds, std::vector<int>& triangleIds,
                     std::vector<std::array<int, 3>>* triangles, std::vector<qorBGUV>* uvs,
                     std::vector<qorBGPoint>* points) const;
    bool isSharedSeamSecondSide(int edgeId, int faceId) const;
    bool getEdgeNodeChain(int edgeId, int faceId, std::vector<int>& nodeIds) const;
    // Both outputs default to null, so a call may ask for either count, or just for the return
    // value; the body has to test each pointer before writing.
    bool getFaceMeshCounts(int faceId, int* interiorNodeCount = nullptr, int* triangleCount = nullptr) const;

    // Further queries.
    bool getFaceBoundaryIds(int faceId, std::vector<int>& vertexIds, std::vector<int>& edgeIds) const;
    int getVertexNode(int vertexId) const;
    bool hasVertexNode(int vertexId) const;
    bool getEdgeNodeCount(int edgeId, int* count = nullptr) const;

    // Edge stage.
    bool splitEdgesAtDiscontinuities();
    bool buildEdgeSplines();
    bool buildEdgeSpline(int edgeId);
    bool sampleEdgeForSizing(int edgeId, std::vector<qorBGPoint>& points, std::vector<double>& positions) const;
    bool computeEdgeSizings();
    void buildVertexEdgeGraph(const std::vector<int>& workList, qorBGVertexGraph& graph) const;
    // The graph comes in const, so the sizes this call changes are held in the mesher and not in
    // the graph. One graph from buildVertexEdgeGraph can therefore serve several start vertices.
    void propagateVertexSize(const qorBGVertexGraph& graph, int vertexId, double size);
    bool meshEdgeNodes(int edgeId);
    // Fills vectors owned by the caller, which stay valid whatever happens to the mesher later.
    // getEdgePolylineView hands out pointers into stored polylines instead, and those must not
    // outlive the storage.
    bool getEdgePolyline(int edgeId, std::vector<qorBGPoint>& points, std::vector<int>& tessIds) const;
    double queryEdgeLength(int edgeId) const;
    bool locateOnEdge(int edgeId, double fraction, qorBGPoint& point, int* segment = nullptr,
                      double* param = nullptr) const;
    std::pair<int, int> queryEdgeEndVertices(int edgeId) const;
    bool sampleEdgeUniform(int edgeId, int n, std::vector<qorBGPoint>& points, std::vector<double>& arcLengths,
                           std::vector<double>& fractions) const;
    // Polyline of a (sub-)edge without a copy: mesh edges' polylines are
    // read from the host once per mesher; a sub-edge's points lie within
    // its parent's.
    bool getEdgePolylineView(int edgeId, const qorBGPoint*& points, const int*& tessIds, int& count) const;

    // Face stage.
    bool createFaceBoundaryNodes(int faceId);
    bool createVertexNode(int vertexId);
    bool createSeamCopies(int faceId);
    bool meshFace(int faceId);
    bool computeBoundaryUVs(int faceId);
    bool computeEdgeNodeUVs(qorBGFaceMesh& face, int edgeId, int startNodeId, int endNodeId,
                            const std::vector<int>& interiorNodeIds, const std::vector<int>& tessNodeIds,
                            const std::vector<qorBGUV>& tessUVs);
    // Gives one inner list per loop. splitLoopAtSeams takes the edge uses of one such loop and
    // returns sub-loops in the same two forms, so a whole loop and a sub-loop can both go to
    // appendLoopPolygon. Mind the argument order: start vertices come first here, edge uses first
    // in the other two.
    bool getFaceLoops(int faceId, std::vector<std::vector<int>>& startVertices,
                      std::vector<std::vector<qorBGEdgeUse>>& edgeUses) const;
    bool splitLoopAtSeams(int faceId, const std::vector<qorBGEdgeUse>& edgeUses,
                          std::vector<std::vector<qorBGEdgeUse>>& subLoopUses,
                          std::vector<std::vector<int>>& subLoopStarts) const;
    bool appendLoopPolygon(qorBGFaceWork& work, const std::vector<qorBGEdgeUse>& edgeUses,
                           const std::vector<int>& startVertices) const;

    // Read access to the options and containers.
    double queryElementSize() const { return m_elementSize; }
    double queryMinElementLength() const { return m_minElementLength; }
    bool queryAllowInteriorNodes() const { return m_allowInteriorNodes; }
    double queryMinTriaAngle() const { return m_minTriaAngle; }
    bool queryVerbose() const { return m_verbose; }
    const std::vector<int>& getFaceIds() const { return m_faceIds; }
    const std::vector<int>& getEdgeIds() const { return m_edgeIds; }
    const std::vector<int>& getVertexIds() const { return m_vertexIds; }
    const qorBGFaceMesh* findFaceRecord(int faceId) const;
    // This and the getters after it return references to the live containers, not snapshots; they
    // change with later stages and end with the mesher.
    const qorBGIdMap<qorBGNode>& getNodes() const { return m_nodes; }
    const qorBGIdMap<qorBGTriangle>& getTriangles() const { return m_triangles; }
    const qorBGIdMap<qorBGSubEdge>& getSubEdges() const { return m_subEdges; }
    const qorBGIdMap<qorBGBreakVertex>& getBreakVertices() const { return m_breakVertices; }
    const qorBGIdMap<std::vector<int>>& getEdgeSubEdges() const { return m_edgeSubEdges; }
    const qorBGIdMap<std::vector<int>>& getEdgeNodes() const { return m_edgeNodes; }
    const qorBGIdMap<qorBGEdgeSizing>& getEdgeSizings() const { return m_edgeSizings; }
    const qorBGIdMap<qorBGPolylineSpline>& getEdgeSplines() const { return m_edgeSplines; }

protected:
    // Writes the option block of the gathered-mesh report.
    void printOptions() const;

    double m_elementSize = 0.0;
    double m_minElementLength = 0.0;
    double m_edgeAngleThreshold = 0.0;
    double m_edgeMaxGrowthRate = 0.0;
    double m_edgeDisconAngleThreshold = 0.0;
    bool m_smoothNodeInterpolation = true;
    bool m_allowInteriorNodes = true;
    double m_minTriaAngle = 0.0;
    bool m_verbose = false;
    // Sub-edge and break-vertex numbering starts at -1, node and triangle numbering at 1. Methods
    // such as getEdgePolylineView take mesh edges and sub-edges through the same int parameter, so
    // the two kinds must not share an id.
    int m_nextSubEdgeId = -1;
    int m_nextBreakVertexId = -1;
    int m_nextNodeId = 1;
    int m_nextTriangleId = 1;
    qorBGIdMap<qorBGEdgeSizing> m_edgeSizings;
    qorBGIdMap<qorBGPolylineSpline> m_edgeSplines;
    // Mesh edge id -> its host polyline (points, tessellation ids).
    mutable qorBGIdMap<std::pair<std::vector<qorBGPoint>, std::vector<int>>> m_edgePolylines;
    std::vector<int> m_faceIds;
    std::vector<int> m_edgeIds;
    std::vector<int> m_vertexIds;
    qorBGIdMap<qorBGFaceMesh> m_faceMeshes;
    qorBGIdMap<qorBGSubEdge> m_subEdges;
    qorBGIdMap<qorBGBreakVertex> m_breakVertices;
    // Lists sub-edge ids per edge; the records behind those ids are in m_subEdges, so both maps
    // have to be updated together.
    qorBGIdMap<std::vector<int>> m_edgeSubEdges;
    qorBGIdMap<qorBGNode> m_nodes;
    qorBGIdMap<qorBGTriangle> m_triangles;
    qorBGIdMap<int> m_vertexNodes;
    qorBGIdMap<std::vector<int>> m_edgeNodes;
    qorBGIdMap<std::vector<int>> m_faceNodes;
    qorBGIdMap<std::vector<int>> m_faceTriangles;
};

#endif
