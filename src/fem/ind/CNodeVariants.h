// The node variants: dropped mid-nodes, hard-line nodes, hard points and
// soft points.  Each is a plain node that answers one question differently
// or carries a little more.
#ifndef CNODE_VARIANTS_H
#define CNODE_VARIANTS_H

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "CNode.h"
#include "IHardPoint.h"
#include "ISoftPoint.h"
#include "SM_alloc.h"

// A mid-side node dropped between two nodes; filed in the database's
// dropped mid-node map on construction.
class CDropMidNode : public CNode {
public:
    CDropMidNode(int id, const double* point);
    bool isDropMidNode() const override { return true; }
};

// A node on a hard line; never released.
class CHardlineNode : public CNode {
public:
    CHardlineNode(int id, const double* point);
    bool isHardlineNode() const override { return true; }
};

// The hard-point side of CHardPoint.  Its queryId answers the hard-point id
// while the node side answers the node id.
class AHardPointData : public IHardPoint {
public:
    AHardPointData(int hardPointId, int hostId) : m_iHardPointId(hardPointId), m_iHostId(hostId) {}
    int queryId() const override { return m_iHardPointId; }
    int queryAppId() const override { return m_iHostId; }
    void addEntityUse(IMeshEdge* entity, int value) override;
    void findEntityUseOnFace(std::pair<IMeshEdge*, int>& use, IMeshFace* face) const override;
    void addFlankingPair(IMeshVertex* first, IMeshVertex* second) override;
    void queryPartnerPair(IMeshVertex** first, IMeshVertex** second, IMeshFace* face) const override;
    // Beyond the interface: the stored pairs of vertex ids, in the order added.
    const std::vector<std::pair<int, int>>& queryFlankingPairs() const { return m_zFlankingPairs; }

private:
    int m_iHardPointId;
    int m_iHostId;
    std::map<IMeshEdge*, int, std::less<IMeshEdge*>, TYX::Memory::SMAlloc<std::pair<IMeshEdge* const, int>>> m_zEntityUses;
    std::vector<std::pair<int, int>> m_zFlankingPairs;
};

class CHardPoint : public AHardPointData, public CNode {
public:
    CHardPoint(int hardPointId, int hostId, int nodeId, const double* point);
    using CNode::isHardPoint;
    bool isHardPoint() const override { return true; }
    // The public query reports the host id of the point.
    bool isHardPoint(int* hostId) const override;
};

// The soft-point side of CSoftPoint.
class ASoftPointData : public ISoftPoint {
public:
    explicit ASoftPointData(int softPointId) : m_iSoftPointId(softPointId) {}
    int queryId() const override { return m_iSoftPointId; }
    void setParent(ISoftPoint* parent) override;
    ISoftPoint* queryParent() const override { return m_pzParent; }
    bool isOwnParent() const override { return m_pzParent == this; }
    int pushValue(int value) override;
    int queryValues(int* values) const override;
    int clearValues() override;
    int queryVertexId() const override { return m_iVertexId; }
    void setVertexId(int id) override { m_iVertexId = id; }
    void setKind(int kind) override { m_iKind = kind; }
    int queryKind() const override { return m_iKind; }
    void setEdgeId(int id) override { m_iEdgeId = id; }
    int queryEdgeId() const override { return m_iEdgeId; }
    IMeshVertex* queryMeshVertex() const override;
    void setAttachedObject(void* object) override { m_pzAttached = object; }
    void* queryAttachedObject() const override { return m_pzAttached; }
    double querySize() const override { return m_dSize; }
    void setSize(double size) override { m_dSize = size; }
    void setExtent(double length) override { m_dExtent = length; }
    double queryExtent() const override { return m_dExtent; }

private:
    ISoftPoint* m_pzParent = nullptr;
    void* m_pzAttached = nullptr;
    int m_aiValues[2] = {0, 0};
    int m_iSoftPointId;
    int m_nValues = 0;
    int m_iVertexId = 0;
    int m_iEdgeId = -1;
    int m_iKind = -1;
    double m_dSize = 0.0;
    double m_dExtent = 0.0;
};

class CSoftPoint : public ASoftPointData, public CNode {
public:
    CSoftPoint(int softPointId, int nodeId, const double* point);
    using CNode::isSoftPoint;
    bool isSoftPoint() const override { return true; }
    // The public query reports the soft-point id.
    bool isSoftPoint(int* softPointId) const override;
};

#endif
