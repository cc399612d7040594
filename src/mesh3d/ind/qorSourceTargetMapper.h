// The source/target face mapper singleton: pairs the nodes of two face
// meshes of equal topology.  From the boundary loop node pairs it walks
// both meshes element by element across matching edges and records for
// every source node the target node at the same place.
#ifndef QOR_QORSOURCETARGETMAPPER_H
#define QOR_QORSOURCETARGETMAPPER_H

#include <cstdint>
#include <utility>
#include <vector>

#include "qorEdgeMultimap.h"

class qorSourceTargetMapper {
public:
    // The singleton, created empty on first use.
    static qorSourceTargetMapper* getInstance();
    // Deletes the singleton with its tables.
    static void deleteInstance();
    // Whether the singleton exists (no instance is made).
    static bool hasInstance();

    virtual ~qorSourceTargetMapper() = default;

    // Pairs the nodes of the source mesh with those of the target mesh.
    // loopNodeCounts: one count per loop; the loop node arrays list both
    // faces' loops position by position.  Per element its id, node count
    // (3, 4, or 6, 8 quadratic) and nodes in rows of 4 (8 for quadratic
    // meshes, corners first).  0, 32 ("Failed to map nodes"), 132 (the walk
    // ran past its step limit) or an integer code raised inside; 28 on
    // memory shortage.  The tables of an earlier call are emptied first.
    int mapSourceMeshToTarget(int sourceFaceId, int targetFaceId, int loopCount, const int* loopNodeCounts,
                              const int* sourceLoopNodes, const int* targetLoopNodes, int elementCount,
                              const int* sourceElementIds, const int* sourceNodeCounts,
                              const int* sourceConnectivity, const int* targetElementIds,
                              const int* targetNodeCounts, const int* targetConnectivity);

    // The source and target face ids of the last mapping (0 before any).
    void queryMappedFaces(int& sourceFaceId, int& targetFaceId);
    // Copies the node pairs in ascending source node id; their number (0
    // when there are none).  Null arrays only count.
    int queryNodePairs(int* sourceNodes, int* targetNodes);

    // n = (P1 - P0) x (P2 - P0): 1 with n as it is when |n|^2 is within
    // one unit roundoff of 1, 0 when |n|^2 is below it, else n normalised
    // and the former |n| (twice the triangle's area) returned.
    static double computeTriangleNormal(const double p0[3], const double p1[3], const double p2[3], double n[3]);
    // m = (P0 - Q) x (P1 - Q): 0 when |m . n| <= 2^-23, else |m| with the
    // sign of m . n.
    static double computeSignedDoubleArea(const double q[3], const double p0[3], const double p1[3],
                                          const double n[3]);

    // One element as the walk sees it: id, corner count, corners.
    struct ElementRecord {
        int32_t id = 0;
        int32_t count = 0;
        int32_t nodes[4] = {0, 0, 0, 0};
    };

protected:
    qorSourceTargetMapper() = default;

private:
    // A mesh's local tables during one call.
    struct MeshTables {
        std::vector<ElementRecord> elements;  // ascending id, the first of repeated ids
        std::vector<int> fullRow;             // index into the caller's rows (mid-nodes)
        std::vector<char> visited;
        int unvisited = 0;
        EdgeMultimap edges;
        int elementIndex(int id) const;
    };
    struct MidNodeRecord {
        int32_t a = 0;
        int32_t b = 0;
        int32_t mid = 0;
        int32_t element = 0;
    };

    void clearTables();
    int storeLoopNodePairs(int loopCount, const int* loopNodeCounts, const int* sourceLoopNodes,
                           const int* targetLoopNodes, std::vector<std::pair<int, int>>& sourceEdges,
                           std::vector<std::pair<int, int>>& targetEdges);
    // The corner counts and 4-entry rows of a mesh (quadratic rows reduced
    // to their corners); 1 for an invalid element.
    int prepareElementArrays(int count, const int* ids, const int* nodeCounts, const int* connectivity,
                             std::vector<int>& cornerCounts, std::vector<int>& cornerRows) const;
    int storeMesh(int count, const int* ids, const int* nodeCounts, const int* connectivity,
                  const std::vector<int>& cornerCounts, const std::vector<int>& cornerRows, MeshTables& mesh,
                  int& distinctNodes) const;
    int walkElementPairs(int sourceElement, int targetElement, int a, int b, int ta, int tb);
    // The single unvisited element on the edge {a, b}, or -1 (its index).
    int findUnvisitedNeighbour(const MeshTables& mesh, int a, int b) const;
    static bool alignElementNodes(ElementRecord& record, int a, int b);
    void recordMidNodes(const ElementRecord& record, const int* row, std::vector<MidNodeRecord>& table) const;
    int restartPasses(int passes);
    int pairMidNodes();

    // The node pair table: ascending source ids with their targets (0 none).
    int targetOf(int sourceNode) const;
    // 0 stored or already so, 1 when the source node has another target or
    // an id is not positive.
    int addPair(int sourceNode, int targetNode, bool keepExisting);

    int m_sourceFaceId = 0;
    int m_targetFaceId = 0;
    int m_order = 1;
    int m_steps = 0;
    std::vector<int> m_pairSources;
    std::vector<int> m_pairTargets;
    MeshTables m_source;
    MeshTables m_target;
    const int* m_sourceRows = nullptr;
    const int* m_targetRows = nullptr;
    std::vector<MidNodeRecord> m_sourceMidNodes;
    std::vector<MidNodeRecord> m_targetMidNodes;
};

#endif
