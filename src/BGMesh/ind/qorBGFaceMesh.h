// Per-face record of the background mesher: a copy of the face's
// tessellation and its edges' tessellations, with the face's seam pairing.
#ifndef QOR_BG_FACE_MESH_H
#define QOR_BG_FACE_MESH_H

#include "qorBGTypes.h"

#include <unordered_map>
#include <utility>
#include <vector>

// One edge of a face's loops as seen from that face.
struct qorBGFaceEdge {
    // 0 ordinary; 1/2 first side of a seam with different/same nodes;
    // 3/4 second side of a seam with different/same nodes.
    int status = 0;
    std::vector<int> nodeIds;
    std::vector<qorBGPoint> points;
    std::vector<qorBGUV> uvs;
    int startVertexId = 0;
    int endVertexId = 0;
};

// A vertex created at an end of a seam second side whose tessellation node
// differs from the first side's.
struct qorBGSeamVertex {
    int vertexId = 0;
    int partnerVertexId = 0;
    int faceId = -1;
    int tessNodeId = 0;
    qorBGUV uv{0.0, 0.0};
    qorBGPoint point{0.0, 0.0, 0.0};
};

class qorBGFaceMesh {
public:
    int m_faceId = -1;
    qorBGIdMap<qorBGFaceEdge> m_edges;
    std::unordered_map<qorBGIdPair, int, qorBGIdPairHash> m_segmentTriangles;
    std::vector<int> m_tessNodeIds;
    std::vector<qorBGPoint> m_tessPoints;
    std::vector<qorBGUV> m_tessUVs;
    std::vector<std::array<int, 3>> m_tessTriangles;
    qorBGIdMap<qorBGSeamVertex> m_seamVertices;
    // Second-side edge id -> (first-side edge id, orientation +1/-1).
    qorBGIdMap<std::pair<int, int>> m_seamPartners;
    qorBGIdMap<qorBGUV> m_nodeUVs;

    // Loading from the mesh database.
    bool load(int faceId, int& nextBreakVertexId);
    bool loadTessellation();
    bool loadSeams(int& nextBreakVertexId);

    // Adds the parameter point of point q in tessellation triangle
    // triangleIndex to uv.
    bool locatePoint(const qorBGPoint& q, int triangleIndex, qorBGUV& uv) const;

    void setNodeUV(int nodeId, const qorBGUV& uv);
    bool getNodeUV(int nodeId, qorBGUV& uv) const;

    bool findSegmentTriangle(const qorBGIdPair& sortedPair, int& triangleIndex) const;

    void setEdgeStatus(int edgeId, int status);
    int getEdgeStatus(int edgeId, bool* held = nullptr) const;
    bool isSharedSeamEdge(int edgeId) const;
    std::vector<int> getSharedSeamEdges() const;
    std::vector<int> getSeamSecondSides(bool includeShared) const;
    bool getSeamPartner(int secondSideId, int& firstSideId, int& orientation) const;

    std::vector<int> getSeamVertexIds() const;
    const qorBGSeamVertex& getSeamVertex(int vertexId) const;
    bool getSeamVertexPartner(int vertexId, int& partnerId) const;

    void getEdgesAndEndVertices(std::vector<int>& endVertexIds, std::vector<int>& edgeIds,
                                bool includeShared) const;
    const std::vector<int>& getEdgeNodeIds(int edgeId) const;
    const std::vector<qorBGUV>& getEdgeUVs(int edgeId) const;
    std::pair<int, int> getEdgeEndVertices(int edgeId) const;
};

#endif
