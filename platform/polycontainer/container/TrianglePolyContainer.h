// The triangle container of EigenPolyContainerAccess: a triangle surface
// over node ids grouped into the edge-connected regions that no virtual edge
// separates, with each group's border loops chained by turning about every
// border node through the group's triangles.
//
// Edge adjacency comes from one sort of 64-bit node-pair keys; edges are
// found by binary search, so a build is n log n in the triangles.
#ifndef TRIANGLE_POLY_CONTAINER_H
#define TRIANGLE_POLY_CONTAINER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AbsPolyContainer.h"

namespace TYX::PolyContainer {

class TrianglePolyContainer final : public IPolyTriangleContainer {
public:
    // Throws std::invalid_argument for refused input (see the access).
    TrianglePolyContainer(int triangleCount, int nodeCount, const int* triangles, const int* nodeIds);

    IPolyLoopBuilder* loopBuilder() { return &m_zLoopBuilder; }
    // Group index of the last build, null out of range.
    IPolyContainerFace* group(int index);

    int queryNumberOfGroups() override;
    int prepareTopology() override;
    int buildGroups(int options, int reserved1, int reserved2) override;
    int queryGroupTriangles(IPolyContainerFace* group, int* triangles) override;
    int addVirtualEdge(bool check, int index, int count, const int* nodes) override;
    int queryVirtualEdgeInfoSize(int& size) override;
    int queryVirtualEdgeInfo(int handle, int size, int* records) override;
    void releaseContainer(bool flag) override;

private:
    ~TrianglePolyContainer() override = default;

    class LoopBuilder final : public IPolyLoopBuilder {
    public:
        explicit LoopBuilder(TrianglePolyContainer& owner) : m_zOwner(owner) {}
        ~LoopBuilder() override = default;
        int initialiseLoopBuilder() override { return 0; }
        int setLoopBuilderOption(bool closedRings) override;
        int buildLoops() override;
        int queryLoopSize(int loop, bool closed) override;
        int queryLoopNodes(int loop, int size, bool closed, int* nodes) override;

    private:
        TrianglePolyContainer& m_zOwner;
    };

    class Face final : public IPolyContainerFace {
    public:
        Face(const TrianglePolyContainer* owner, int build, int index) : m_pOwner(owner), m_nBuild(build), m_nIndex(index)
        {
        }
        ~Face() override = default;
        int queryNumberOfLoops() override;
        int queryLoop(int index) override;
        int queryNumberOfTriangles() override;
        void markFace(bool mark) override { m_bMarked = mark; }

        const TrianglePolyContainer* m_pOwner;
        int m_nBuild;
        int m_nIndex;
        bool m_bMarked = false;
    };

    bool isCurrent(const Face* face) const;
    void ensureTopology();
    // The edge between two node indices, -1 when the triangles have none.
    int findEdge(int a, int b) const;
    int sideFrom(size_t side) const { return m_zTris[side]; }
    int sideTo(size_t side) const { return m_zTris[side % 3 == 2 ? side - 2 : side + 1]; }
    void buildLoops();
    // The border side leaving the end node of side, met turning through the
    // group's triangles; -1 when the fan cannot be followed.
    long long turnToNextBorder(size_t side) const;

    LoopBuilder m_zLoopBuilder;
    int m_nNodes = 0;
    int m_nTris = 0;
    std::vector<int> m_zIds;                       // node index -> id
    std::unordered_map<int, int> m_zIndexOfId;     // id -> node index
    std::vector<int> m_zTris;                      // three node indices a triangle

    // Sides (triangle t, corner k: 3t + k, from corner k to the next) sorted
    // by undirected key; per edge its range of sides; per side its edge.
    bool m_bTopologyReady = false;
    std::vector<std::pair<uint64_t, size_t>> m_zSortedSides;
    std::vector<size_t> m_zEdgeFirst;
    std::vector<int> m_zSideEdge;
    std::vector<char> m_zEdgeCovered;

    // Virtual edges: index and node ids, in the order they were added.
    std::vector<std::pair<int, std::vector<int>>> m_zVirtualEdges;
    std::set<int> m_zVirtualIndices;

    // Last build: group per triangle, triangles per group (ascending), the
    // loops of every group (node ids, open rings) and the group objects of
    // every build (kept until release so old handles stay safe to check).
    int m_nBuild = 0;
    bool m_bBuilt = false;
    bool m_bClosedRings = true;
    std::vector<int> m_zTriGroup;
    std::vector<int> m_zGroupTris;
    std::vector<size_t> m_zGroupFirst;
    std::vector<size_t> m_zGroupLoopFirst;
    std::vector<int> m_zLoopNodes;
    std::vector<size_t> m_zLoopFirst{0};
    std::vector<std::unique_ptr<Face>> m_zFaces;
    size_t m_nFirstCurrentFace = 0;
};

}  // namespace TYX::PolyContainer

#endif
