// The mesh loop: the edges of one face boundary in order with their senses,
// its connectivity and closure, and the small records meshers attach to
// it.  It is not a mesh entity of its own (no id, no nodes).  A twin edge
// made for a second use of one host edge that the mesh database could not
// file is handed to the loop, which deletes it with itself.
#ifndef CMESHLOOP_H
#define CMESHLOOP_H

#include <map>
#include <vector>

#include "IMeshLoop.h"

class CPointCluster;

class CMeshLoop : public IMeshLoop {
public:
    CMeshLoop(int count, IMeshEdge* const* edges, const int* senses);
    ~CMeshLoop() override;
    CMeshLoop(const CMeshLoop&) = delete;
    CMeshLoop& operator=(const CMeshLoop&) = delete;

    int queryNumEdges() override { return static_cast<int>(m_zEdges.size()); }
    int getEdgesAndSenses(IMeshEdge** edges, int* senses) override;
    int getEdges(IMeshEdge** edges) override;
    IMeshLoopFamily* queryLoopFamily() override { return m_pzFamily; }
    void setLoopFamily(IMeshLoopFamily* family) override { m_pzFamily = family; }
    IMeshEdge* queryFirstEdge() override { return m_zEdges.empty() ? nullptr : m_zEdges.front(); }
    IMeshEdge* queryLastEdge() override { return m_zEdges.empty() ? nullptr : m_zEdges.back(); }
    int queryEdgeSense(IMeshEdge* edge) override;

    bool isOuterLoop() override { return m_bOuter != 0; }
    void setOuterLoop(int outer) override { m_bOuter = outer ? 1 : 0; }
    bool isClosed() override { return m_bClosed != 0; }
    bool isConnected() override { return m_bConnected != 0; }

    bool containsEdge(IMeshEdge* edge) override;
    int queryPreviousEdge(IMeshEdge* edge, IMeshEdge** out, int* sense) override;
    int queryNextEdge(IMeshEdge* edge, IMeshEdge** out, int* sense) override;

    double queryLength() override;
    void splitRepeatedVertices() override;

    // Interval assignment over the loop's edges.
    int queryNumIntervals() override;
    void distributeIntervals(int resetCounts, int applyMode, int* total) override;
    // Raises the counts of a loop of few edges to what the mesher needs;
    // failures leave what was applied so far.  Answers 0.
    int enforceMinimumIntervals() override;
    // On a cylindrical face with one master edge: gives the two sides
    // between the master and its slave one interval count (at least 6)
    // by offering their edges matching sizes.
    void equaliseMatchedSides(IMeshFace* face);
    int chooseDrivingSides(ISuperMeshEdge** pair) override;

    bool hasSides() override { return m_pzSides != nullptr; }
    int getSides(ISuperMeshEdge** out) override;
    void setSides(ISuperMeshEdge* const* sides) override;

    void setCircular() override { m_bCircular = 1; }
    bool isCircular() override { return m_bCircular != 0; }

    bool hasNodeSharingSlaveEdge() override;
    int getMatchedEdges(IMeshEdge** out) override;
    bool isEdgePairLoop() override;
    bool hasRepeatedEdge() override;
    bool hasFrozenEdge() override;
    bool hasEdgeWithIntervals(int* all) override;
    double queryMaxEdgeLength() override;

    bool hasEdgeWithHostIntervals() override;
    int queryHostIntervals() override;
    double queryLoopHostValue(bool* flag) override;
    double queryHostSize() override;
    bool hasHostFlaggedEdgeA() override;
    bool hasHostFlaggedEdgeB(int* value) override;
    bool hasEdgeWithHostElementSize() override;
    int queryNumLoopSoftPoints() override;
    int getLoopSoftPoints(ISoftPoint** out) override;

    int replaceEdge(IMeshEdge* edge, int count, IMeshEdge* const* edges, const int* senses) override;
    void setLoopHostValue(double value) override;
    void setLoopTag(int tag) override { m_iTag = tag; }
    int queryLoopTag() override { return m_iTag; }
    void setClocked(int state) override { m_iClockedState = state; }
    int queryClockedState() override { return m_iClockedState; }
    void setCountMatched() override { m_bCountMatched = 1; }
    bool isCountMatched() override { return m_bCountMatched != 0; }

    IMeshFace* queryFace() override;

    void setHoleBox(const double* corners, int reserve, int value) override;
    int getHoleBoxCorners(double* corners) override;
    void setCornerList(std::vector<long long>& list, int value) override;
    int getCornerList(std::vector<long long>& list, int* value) override;
    void setHoleBoxPair(int first, int second) override;
    void getHoleBoxPair(int* first, int* second) override;
    int appendHoleBoxId(int id) override;
    int getHoleBoxIds(std::vector<int>& ids) override;
    void clearHoleBoxIds() override;
    void setHoleBoxLinks(CBoxCorner* const* links) override;
    int getHoleBoxLinks(CBoxCorner** links) override;
    void* clearHoleBoxLinks() override;

    void setElementSize(double size) override { m_dElementSize = size; }
    double queryElementSize() override { return m_dElementSize; }

    // Loop points by point mode: 0 tessellation points on the face's facet
    // nodes, 1 the mesh nodes on the loop, any other the point cluster.
    int queryNumLoopPoints(int mode) override;
    int getLoopPoints(int mode, std::vector<int>* ids, std::vector<double>* uv, std::vector<double>* xyz) override;
    int getFacetNodes(int* count, int* ids, double* u, double* v, double* x, double* y, double* z, int* edgeCount,
                      int* edgeStart, IMeshVertex** vertices, double* startU, double* startV) override;
    int getTessellationPoints(int* count, int* ids, double* x, double* y, double* z) override;
    TYX::CaeUtils::BoundingBox* queryParameterBox(int mode) override;
    bool isDegenerate(int mode) override;
    bool queryEdgeControlRecord(QOR_TzEdgeControlRecord* record) override;
    bool getMappedHoleControl(MappedHoleControl* record) override;
    int findEdgesNearPoint(int mode, const double* point, double maxDistance, double* points, double* params,
                           double* distances, IMeshEdge** edges) override;

    // Point cluster.
    int buildPointCluster(IMeshFace* face, double size, int startId) override;
    void clearPointCluster() override;
    int queryNumClusterPoints() override;
    int getClusterPoints(int* ids, int* vertexIds, int* edgeIds, double* uv, double* xyz) override;
    int queryClusterPoint(int id, int* vertexId, int* edgeId, double* uv, double* xyz) override;
    // Switch: the loop's point cluster is what it hands to a planar generator.
    void usePointCluster(bool use) override { m_bUsePointCluster = use ? 1 : 0; }
    bool queryUsePointCluster() override { return m_bUsePointCluster != 0; }

    // Takes ownership of an edge of the loop that no database holds.
    void adoptEdge(IMeshEdge* edge);

    // ---- B1: surface-mesher base ----
    // The loop keeps no sizes of its nodes (they are read from the edges and
    // nodes when the loop is handed over), so there is nothing to refresh.
    void updateNodeSizes() override {}

    // The imprint circle of a mapped hole: count (u, v) pairs and the
    // circle's point count; the loop keeps the first circle stored on it.
    // The query answers 1 when the loop holds none.
    void setImprintCircle(const double* points, int count);
    int getImprintCircle(std::vector<double>& points, int* count) const;
    // The mark of a loop a shaper made (a circle loop).
    void setShaperLoopMark() { m_bShaperLoopMark = 1; }
    bool hasShaperLoopMark() const { return m_bShaperLoopMark != 0; }

private:
    struct HoleBox {
        HoleBox() = default;
        HoleBox(const HoleBox&) = delete;
        HoleBox& operator=(const HoleBox&) = delete;
        virtual ~HoleBox();
        // Deletes the corner record of slot i (once, also when it stands in
        // another slot) and empties every slot that held it.
        void dropLink(int i);
        double adCorners[4][2] = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
        int iValue = -1;
        std::vector<int> zIds;
        int aiPair[2] = {0, 0};
        CBoxCorner* apLinks[4] = {nullptr, nullptr, nullptr, nullptr};
    };

    void rebuild(int count, IMeshEdge* const* edges, const int* senses);
    void computeConnectivity();
    int indexOf(IMeshEdge* edge) const;

    std::vector<IMeshEdge*> m_zEdges;
    std::map<IMeshEdge*, int> m_zSenses;
    unsigned char m_bOuter = 0;
    unsigned char m_bClosed = 0;
    unsigned char m_bConnected = 0;
    unsigned char m_bCircular = 0;
    int m_iTag = 0;
    int m_iClockedState = 0;
    unsigned char m_bCountMatched = 0;
    double m_dHostValue = 0.0;
    unsigned char m_bHostValueSet = 0;
    IMeshLoopFamily* m_pzFamily = nullptr;
    ISuperMeshEdge** m_pzSides = nullptr;
    HoleBox* m_pzHoleBox = nullptr;
    double m_dElementSize = -1.0;
    std::vector<long long> m_zCornerList;
    int m_iCornerValue = 0;
    std::vector<IMeshEdge*> m_zOwnedEdges;
    std::vector<double> m_zImprintCircle;
    int m_iImprintCircleCount = 0;
    unsigned char m_bShaperLoopMark = 0;

    // One cluster point: its owner vertex id (0 inside an edge), owner edge
    // id (0 at a vertex), (u, v) and (x, y, z).
    struct ClusterRecord {
        int iVertexId = 0;
        int iEdgeId = 0;
        double adUV[2] = {0.0, 0.0};
        double adXYZ[3] = {0.0, 0.0, 0.0};
    };
    CPointCluster* m_pzPointCluster = nullptr;
    unsigned char m_bUsePointCluster = 0;
    std::map<int, ClusterRecord> m_zClusterRecords;
    TYX::CaeUtils::BoundingBox* m_pzTessellationBox = nullptr;
    TYX::CaeUtils::BoundingBox* m_pzNodeBox = nullptr;
};

#endif
