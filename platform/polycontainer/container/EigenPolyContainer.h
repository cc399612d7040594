// The container of EigenPolyContainerAccess: one face's facets over node
// ids, cut open along seam chains, with its loop checks and flattenings.
// Everything a container computes lives in the container itself, so
// containers of different faces can be used on different threads.
//
// Error test (queryError): 0, or
//   1 bad arguments (a negative count, a missing array, not 3 nodes per facet),
//   2 a node id given twice,
//   3 a facet corner with an unknown node id,
//   4 a facet with a repeated corner,
//   5 a facet edge shared by three or more facets.
//
// Flattening methods reported: 3 projection onto the best-fit plane,
// 7 unroll about the fitted cylinder axis, 10 least-squares conformal map.
// Flattening answers 0, or -1 the container failed its error test or has
// no facets, -2 the region is not one connected piece (unroll and
// conformal map only), -3 the region has no boundary, -4 the linear solve
// failed.  Any operation that runs out of memory answers -9.
#ifndef EIGEN_POLY_CONTAINER_H
#define EIGEN_POLY_CONTAINER_H

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AbsPolyContainer.h"

namespace TYX::PolyContainer {

class EigenPolyContainer final : public IAbsPolyContainer {
public:
    static constexpr int kMethodProjection = 3;
    static constexpr int kMethodAxisUnroll = 7;
    static constexpr int kMethodConformal = 10;

    EigenPolyContainer(int facetCount, int nodesPerFacet, int nodeCount, const int* facets, const int* nodeIds,
                       const double* xyz, int faceId);

    int faceId() const { return m_iFaceId; }
    void* handle() { return this; }

    bool isEmpty() override;
    int queryError() override;
    void setReference(void* reference) override;
    int addSeamChain(int kind, int edgeId, int count, const int* pointIds) override;
    int buildTopology() override;
    int setOption(int option, int value, int extra) override;
    int checkTopology(void* handle, int* boundaryCount, int* genus) override;
    int setLoopStructure(void* handle, int loopCount, const int* usesPerLoop, const int* edgeIds,
                         const int* senses, const int* masterFlags) override;
    int addEdgeChain(int edgeId, int edgeId2, int count, const int* pointIds) override;
    int prepareLoops(void* handle) override;
    int flattenWithMethod(void* handle, int* method, int level, double tolerance, double* score, int* nodeCount,
                          int kind) override;
    int flattenToSize(void* handle, double elementSize, int flag, int* method, double* score, int* nodeCount,
                      int hexSweep) override;
    int flattenCylinderToSize(void* handle, double elementSize, int flag, int* method, int level,
                              double tolerance, double* score, int* nodeCount, int kind) override;
    int queryNodeCount(void* handle, int* count) override;
    int queryAddedNodes(void* handle, int* first) override;
    int finishFlattening(void* handle) override;
    int getTriangles(void* handle, int* triangles) override;
    int getNodeParameters(int nodeId, double* uv) override;
    int getNodeCoordinates(int nodeId, double* xyz, int flag) override;
    int checkFacets(void* handle) override;
    int queryEdgeSplit(void* handle, int edgeId, int* split) override;
    void release(int flag) override;

private:
    ~EigenPolyContainer() override = default;

    struct Chain {
        int edgeId = 0;
        std::vector<int> ids;
    };

    bool ownHandle(const void* h) const { return h == this; }
    int totalNodeCount() const { return static_cast<int>(m_zIds.size() + m_zCopyOf.size()); }
    // Index of a node id (copies included), -1 when unknown.
    int indexOfId(int nodeId) const;
    int idOfIndex(int index) const;
    int originalOf(int index) const;
    const double* position(int index) const { return &m_zXyz[3 * static_cast<size_t>(originalOf(index))]; }
    const std::vector<int>& facets() const { return m_bBuilt ? m_zCutFacets : m_zFacets; }

    // Topology of the cut facets: unique edges, boundary edges, counts.
    void buildEdges();
    bool isBoundaryEdge(int a, int b, size_t* slot) const;
    int splitSeamNodes();
    void closeOpenSeams(std::vector<int>& facets) const;

    // Loop checks.
    int resolveChain(const std::vector<int>& ids, int start, const std::vector<char>& used,
                     std::vector<int>& path, std::vector<int>& slots) const;

    // Flattening.
    enum class Flattening { Plain, Cylinder };
    int flatten(Flattening how, double tolerance, int* method, double* score, int* nodeCount);
    bool isPlanar(double tolerance, double frame[9]) const;
    void project(const double frame[9]);
    int unrollAboutAxis(double tolerance);
    int conformalMap();
    bool hasFoldedFacets() const;
    void keepFacetOrientation();
    double flatteningScore() const;
    bool hasSelfCrossingBoundary() const;
    double boundingDiagonal() const;

    int m_iFaceId = 0;
    int m_iError = 0;
    void* m_pReference = nullptr;

    // Input: node ids, coordinates (three per node), facets as node indices.
    std::vector<int> m_zIds;
    std::vector<double> m_zXyz;
    std::vector<int> m_zFacets;
    std::unordered_map<int, int> m_zIndexOfId;
    int m_iMaxId = 0;

    // Seam chains and the cut.
    std::vector<Chain> m_zSeams;
    std::vector<char> m_zSeamSplit;     // per seam chain: an interior edge of it was cut
    bool m_bBuilt = false;
    int m_iBuildStatus = 0;
    std::vector<int> m_zCopyOf;         // per copy: the index of its original
    std::vector<std::pair<int, int>> m_zCopiesSorted;  // (original, copy) index pairs, sorted
    std::vector<int> m_zCutFacets;      // facets over node indices, copies on the cut side

    // Edges of the cut facets: unique undirected pairs (lower index first),
    // sorted; the boundary ones (one facet) sorted as 64-bit keys.
    std::vector<std::pair<int, int>> m_zEdges;
    std::vector<uint64_t> m_zBoundaryKeys;
    std::vector<char> m_zNodeUsed;      // per node index: on a facet
    int m_iUsedNodes = 0;
    int m_iBoundaryLoops = 0;
    int m_iGenus = 0;
    bool m_bGenusOdd = false;
    int m_iComponents = 0;

    // Loops.
    bool m_bHasLoops = false;
    std::vector<int> m_zUsesPerLoop, m_zLoopEdges, m_zLoopSenses, m_zLoopMasters;
    std::unordered_map<int, std::vector<int>> m_zEdgeChains;

    // Flattening result: (u, v) per node index (originals, then copies).
    bool m_bFlattened = false;
    std::vector<double> m_zUv;
    std::vector<char> m_zHasUv;
    int m_iMethod = 0;
    double m_dScore = -10.0;
};

}  // namespace TYX::PolyContainer

#endif
