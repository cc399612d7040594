// Edge provider over an orphan element patch: which virtual edges keep the
// nodes of the existing mesh (and which nodes, in parameter order), which
// edges bound convex holes and the element size on them.  The patch is not
// owned and may be null: a provider without one answers 0 or false to every
// question that needs it.
#ifndef AKVDEDGESUPPORTPROVIDER_H
#define AKVDEDGESUPPORTPROVIDER_H

#include <map>
#include <set>

#include "qor/qor_records.h"

class IOrphanElementPatch;

// Size of the mesh on a hole edge: the hole record and the element size.
struct KVDEdgeSizeRecord {
    int iFirst = 0;
    int iCount = 0;
    double dValue = 0.0;
    double dElementSize = 0.0;
};

class IKVDEdgeSupportProvider {
public:
    virtual ~IKVDEdgeSupportProvider() = default;
    virtual int queryPatchId() const = 0;
    virtual bool isProviderEdge(int edgeId) const = 0;
    virtual int queryNumEdgeNodes(int edgeId) const = 0;
    virtual int queryEdgeNodes(int edgeId, int* nodeIds, double* xyz, double* parameters) const = 0;
    virtual bool queryEdgeSizeRecord(int edgeId, KVDEdgeSizeRecord& record) const = 0;
    virtual int loadHoleEdgeSizes(int count, const int* faceIds, const QOR_TzLocalMappedHoleData& holeData) = 0;
    virtual int findConvexHoleEdges(int count, const int* faceIds) = 0;
    virtual int loadFrozenBoundaryEdges(int count, const int* faceIds,
                                        const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges) = 0;
    virtual void addHoleEdge(int edgeId, double perimeter) = 0;
    virtual bool isHoleEdge(int edgeId) const = 0;
    virtual void setEdgeSizeRecord(int edgeId, const QOR_TzLocalMappedHoleData& holeData) = 0;
};

class AKVDEdgeSupportProvider : public IKVDEdgeSupportProvider {
public:
    explicit AKVDEdgeSupportProvider(IOrphanElementPatch* patch) : m_pzPatch(patch) {}
    ~AKVDEdgeSupportProvider() override = default;

    int queryPatchId() const override;
    bool isProviderEdge(int edgeId) const override;
    int queryNumEdgeNodes(int edgeId) const override;
    int queryEdgeNodes(int edgeId, int* nodeIds, double* xyz, double* parameters) const override;
    bool queryEdgeSizeRecord(int edgeId, KVDEdgeSizeRecord& record) const override;
    int loadHoleEdgeSizes(int count, const int* faceIds, const QOR_TzLocalMappedHoleData& holeData) override;
    int findConvexHoleEdges(int count, const int* faceIds) override;
    int loadFrozenBoundaryEdges(int count, const int* faceIds,
                                const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges) override;
    void addHoleEdge(int edgeId, double perimeter) override;
    bool isHoleEdge(int edgeId) const override;
    void setEdgeSizeRecord(int edgeId, const QOR_TzLocalMappedHoleData& holeData) override;

    IOrphanElementPatch* queryPatch() const { return m_pzPatch; }

private:
    IOrphanElementPatch* m_pzPatch = nullptr;
    // Host ids of the edges that keep the existing mesh's nodes.
    std::set<int> m_zProviderEdges;
    // Hole edge -> perimeter of the hole loop it bounds.
    std::map<int, double> m_zHoleEdges;
    std::map<int, KVDEdgeSizeRecord> m_zSizeRecords;
};

#endif
