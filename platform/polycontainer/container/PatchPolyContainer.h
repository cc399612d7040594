// The patch container of EigenPolyContainerAccess: polygons over node ids
// grouped into edge-connected regions, their border loops chained by
// walking around each border node through the polygons that meet there,
// and the loops cut into runs along registered edges and at hard nodes.
//
// All adjacency work sorts 64-bit node-pair keys once per build and looks
// pairs up by binary search, so a build is n log n in the polygon corners.
// Any operation that runs out of memory answers -9.
#ifndef PATCH_POLY_CONTAINER_H
#define PATCH_POLY_CONTAINER_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "AbsPolyContainer.h"

namespace TYX::PolyContainer {

class PatchPolyContainer final : public IPolyContainer {
public:
    static constexpr int kOutOfMemory = -9;

    PatchPolyContainer();

    IPolyContainerPolygons* polygons() { return &m_zPolygons; }
    // Group index of the last build, null out of range.
    IPolyContainerGroup* group(int index);

    int queryNumGroups() override;
    int prepare() override;
    int buildGroups(int options, int reserved1, int reserved2) override;
    int addEdge(int kind, int edgeId, int count, const int* nodeIds) override;
    int addLoopEdge(int newId, int loopId) override;
    int queryVirtualEdgeInfoSize(int* idCount) override;
    int getVirtualEdgeInfo(int recordCount, int idCount, int* records) override;
    int addHardNodes(int count, const int* nodeIds) override;
    void release(int flag) override;

private:
    ~PatchPolyContainer() override = default;

    class Polygons final : public IPolyContainerPolygons {
    public:
        explicit Polygons(PatchPolyContainer& owner) : m_zOwner(owner) {}
        ~Polygons() override = default;
        int queryPolygonLabel(int index) override;
        int prepare() override;
        int finish() override;
        void setBuildFlag(bool build) override;
        int addPolygons(int count, const int* labels, const int* nodeCounts, const int* nodeIds) override;
        int queryNumLoopNodes(int loopId, bool closed) override;
        int getLoopNodes(int loopId, int count, bool closed, int* nodeIds) override;

    private:
        PatchPolyContainer& m_zOwner;
    };

    class Group final : public IPolyContainerGroup {
    public:
        Group(PatchPolyContainer& owner, int index) : m_zOwner(owner), m_iIndex(index) {}
        ~Group() override = default;
        int queryNumLoops() override;
        int queryLoopId(int index) override;
        int queryFirstPolygon(int which) override;
        bool isUsable() override;
        void activate(int flag) override;

        int m_iFirstLoop = 0;
        int m_iLoopCount = 0;
        bool m_bActive = false;

    private:
        PatchPolyContainer& m_zOwner;
        int m_iIndex;
    };

    static constexpr long long kNoEdge = INT64_MIN;

    int polygonCount() const { return static_cast<int>(m_zLabels.size()); }
    int polygonOf(size_t corner) const { return m_zPolygonOfCorner[corner]; }
    size_t nextCorner(size_t corner) const;
    size_t prevCorner(size_t corner) const;
    int node(size_t corner) const { return m_zNodes[corner]; }

    int takePolygons(int count, const int* labels, const int* nodeCounts, const int* nodeIds);
    void invalidate();
    void buildEdgeSlots();
    void buildGroupObjects();
    int buildLoops();
    // The next border corner met turning about node at, entering polygon
    // corner's polygon over the edge (at, from); -1 when the fan is broken.
    long long fanNext(size_t corner, int at, int from) const;
    long long unusedBorderAt(int at, const std::vector<char>& used) const;
    struct SplitScratch {
        std::vector<int> walked, sorted, stack, pieces;
        std::vector<size_t> pieceFirst;
    };
    void splitAtRepeatedNodes(size_t begin, SplitScratch& scratch);
    size_t runOf(uint64_t key) const;
    size_t runLength(size_t run) const;

    // The class of a loop segment: the registered edge along it, or kNoEdge.
    long long segmentEdge(int a, int b) const;
    bool isHard(int nodeId) const;
    // Positions of the loop's nodes where a run starts (ascending).
    void runStarts(int loop, std::vector<int>& starts) const;
    void rotateLoops();
    // The run records of the active groups; false when a run has no id.
    bool makeRecords(std::vector<int>& records, int& recordCount) const;
    int loopLength(int loopId) const;
    const int* loopNodes(int loopId) const;

    Polygons m_zPolygons;
    bool m_bInputFailed = false;
    bool m_bBuildWanted = true;

    // Polygons: label, corner range (m_zFirstCorner has one more entry) and
    // the node id of every corner.
    std::vector<int> m_zLabels;
    std::unordered_set<int> m_zLabelsTaken;
    std::vector<size_t> m_zFirstCorner{0};
    std::vector<int> m_zNodes;
    std::vector<int> m_zPolygonOfCorner;

    // Undirected corner edges (the edge from a corner to the next) as
    // (key, corner) sorted by key; per corner the start of its key's run.
    bool m_bSlotsReady = false;
    std::vector<std::pair<uint64_t, size_t>> m_zSlots;
    std::vector<size_t> m_zRunOfCorner;

    // Groups: polygon indices per group in index order (m_zGroupFirst has
    // one more entry), group per polygon.
    bool m_bGroupsReady = false;
    std::vector<std::unique_ptr<Group>> m_zGroups;
    std::vector<int> m_zGroupPolygons;
    std::vector<size_t> m_zGroupFirst;

    // Border nodes to their border runs, sorted by node.
    std::vector<std::pair<int, size_t>> m_zBorderAtNode;

    // Loops of the last build: open node chains, loop id = index + 1.
    bool m_bLoopsReady = false;
    std::vector<int> m_zLoopNodes;
    std::vector<size_t> m_zLoopFirst{0};

    // Registered edges: undirected segment key to edge id, in registration
    // order (sorted stably at the build); ids taken by edges or loops.
    std::vector<std::pair<uint64_t, int>> m_zEdgeSegments;
    bool m_bEdgeSegmentsSorted = true;
    std::set<int> m_zTakenIds;
    std::map<int, int> m_zLoopEdgeIds;  // loop id -> its new id
    std::vector<int> m_zHardNodes;
    bool m_bHardSorted = true;
};

}  // namespace TYX::PolyContainer

#endif
