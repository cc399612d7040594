// The mesh vertex over one geometry vertex.  It owns at most one node (the
// only entry of its node list), keeps the edges ending at it as the uses of
// its topology part, caches the host's size and frozen answers, and watches
// a node it shares with another vertex.  Made by the mesh-geometry factory
// and owned by the mesh database.
#ifndef CMESHVERTEX_H
#define CMESHVERTEX_H

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "AMeshGeometry.h"
#include "IMeshVertex.h"
#include "MeshVertexRelations.h"
#include "INode.h"
#include "qor/qor_supports.h"

// The observer base lets a node owned by another vertex report its deletion here, and the
// mesh-geometry base holds the node list and the topology uses.
class CMeshVertex : public IMeshVertex, public AMeshGeometry, public INodeObserver {
public:
    CMeshVertex(int id, TYX::CaeQor::IMeshVertexSupport* support, IVertex* geomVertex);
    ~CMeshVertex() override;
    // A copy would free the same m_pdLocation block twice, so copying is disabled.
    CMeshVertex(const CMeshVertex&) = delete;
    CMeshVertex& operator=(const CMeshVertex&) = delete;

    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override;
    int queryDisplayId() const override;
    IMeshVertex* queryClonedVertex() const override { return nullptr; }
    IVertex* queryGeomVertex() const override { return m_pzGeomVertex; }

    INode* createNodeWithLabel(int label) override;
    INode* createNode(const double* point) override;
    INode* createCloneNode() override;
    INode* createHardPointNode(int label) override;
    INode* queryNode() const override;
    INode* queryCloneNode() const override;

    void addEdge(IMeshEdge* edge) override;
    void removeEdge(IMeshEdge* edge) override;
    // Counts all uses, so it is an upper bound for the number getEdges writes.
    int queryNumEdges() const override { return queryNumUses(); }
    int getEdges(IMeshEdge** out) const override;

    int queryHostSize(double* size, double* second) override;
    int proposeSize(double size) override;
    // Stays false until queryHostSize has run, directly or through querySize or proposeSize, and
    // found a usable size.
    bool hasHostSize() const override { return m_bHasHostSize != 0; }
    int querySize(double* size) override;

    bool isFrozen() override;
    void updateFrozenStatus() override;
    bool hasNonCollapsibleEdge() override;
    bool hasNodeCopySlaveEdge() override;
    void loadNodeWithLabel(int label) override;
    void loadFrozenData() override;

    void setLocation(const double* point) override;
    const double* queryLocation(double* out) const override;

    bool isClone() const override { return false; }
    // Reports what setHasClone was told; createCloneNode does not raise the flag.
    bool hasClone() const override { return m_bHasClone != 0; }
    bool isCloneOf(const IMeshVertex*) const override { return false; }
    double queryMinAdjacentElementLength() override;

    int releaseNode(INode* node) override;
    void setNode(INode* node) override;

    double addSizeSample(const double* size) override;
    double queryMeanSizeSample() const override;
    int resetSizeSamples() override;
    void setSize(const double* size) override;

    // Compares addresses only, so a null argument matches while nothing is attached.
    bool isAttachedTo(const void* entity) const override { return m_pzAttached == entity; }
    void attachTo(void* entity) override { m_pzAttached = entity; }
    void* queryAttachedEntity() const override { return m_pzAttached; }

    bool isOnSingleSweepSourceFace() override;
    bool isOnSingleSweepTargetFace() override;
    bool isVirtual() const override { return false; }

    void addLinkedVertex(IMeshVertex* vertex) override;
    int queryNumLinkedVertices() const override { return static_cast<int>(m_zRelations.linked.size()); }
    int getLinkedVertices(IMeshVertex** out) const override;
    void clearLinkedVertices() override { m_zRelations.linked.clear(); }
    void removeLinkedVertex(IMeshVertex* vertex) override;
    void addPartnerVertex(IMeshVertex* vertex) override;
    int queryNumPartnerVertices() const override { return static_cast<int>(m_zRelations.partners.size()); }
    int getPartnerVertices(IMeshVertex** out) const override;
    void clearPartnerVertices() override { m_zRelations.partners.clear(); }
    void removePartnerVertex(IMeshVertex* vertex) override;
    // Fallback partners form a list of their own, which the calls for ordinary partners do not
    // touch.
    void addFallbackPartner(IMeshVertex* vertex) override
    {
        MeshVertexRelations::add(m_zRelations.fallbackPartners, vertex);
    }
    int countFallbackPartners() const override { return static_cast<int>(m_zRelations.fallbackPartners.size()); }
    int getFallbackPartners(IMeshVertex** out) const override
    {
        return MeshVertexRelations::copy(m_zRelations.fallbackPartners, out);
    }
    void removeFallbackPartner(IMeshVertex* vertex) override
    {
        MeshVertexRelations::remove(m_zRelations.fallbackPartners, vertex);
    }

    void queryCoordinates(double* xyz) const override;

    // This vertex keeps no attached edges: adding one is ignored and the queries answer as for an
    // empty list.
    void addAttachedEdge(IMeshEdge*) override {}
    int queryNumAttachedEdges() const override { return 0; }
    int getAttachedEdges(IMeshEdge**) const override { return 0; }
    bool isAttachedEdge(const IMeshEdge*) const override { return false; }

    bool isMarked() const override { return m_bMarked != 0; }
    void setMarked(bool marked) override { m_bMarked = marked ? 1 : 0; }

    void addVertexPair(IMeshVertex* a, IMeshVertex* b) override;
    void getVertexPairs(int* count, IMeshVertex*** pairs, IMeshFace* face) override;
    // Counts the stored pairs before any face filter, so getVertexPairs may return fewer.
    int queryNumVertexPairs() const { return static_cast<int>(m_zPairs.size()); }

    void setValue(double value) override { m_dValue = value; }
    double queryValue() const override { return m_dValue; }

    // Beyond the interface.
    bool setHasClone(int flag);
    // Call isFrozen first: while the cached state is unknown, this answers 0 with a zero label.
    // The label pointer must not be null.
    int queryFrozenNodeLabel(int* label);
    bool isFrozenNodeNearer(INode* node, IMeshVertex* first, IMeshVertex* second, IMeshEdge* edge);
    // Looks at the slot alone, unlike queryNode, which also borrows across short edges. Use this
    // one where filling, emptying or deleting the slot is decided.
    INode* queryOwnNode() const { return m_zNodes.empty() ? nullptr : m_zNodes[0]; }

    // Node observer: the vertex forgets a node that goes away.
    void notifyNodeDeleted(INode* node) override;
    // The mesh is going away: the vertex keeps its one node slot, empty.
    void forgetMesh() override;

    // Mesh-geometry part.
    using AMeshGeometry::createNode;
    // Sends the mesh-geometry call through the one-node rule: a vertex that has a node returns it
    // and does not make a second.
    INode* createNodeAtPoint(const double* point) override { return createNode(point); }
    int removeNode(INode* node) override;
    // A vertex holds no elements to remove, so both element calls report 0 without doing anything.
    int removeElement(IElement*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }
    int deleteNode(INode* node) override;

private:
    // Packs both ids into one 64-bit key, the first in the upper half: (3, 7) becomes 3 * 2^32 + 7
    // = 12884901895. The cast to uint32_t keeps a negative second id from spreading its sign bits
    // over the first.
    struct PairHash {
        size_t operator()(const std::pair<int, int>& p) const
        {
            return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(p.first)) << 32) |
                                         static_cast<uint32_t>(p.second));
        }
    };

    void bindNode(INode* node);
    IMeshEdge* findEdgeTo(IMeshVertex* other) const;

    // Zero or less means not known, which makes querySize ask the host.
    double m_dSize = 0.0;
    // Filled by querySize along with m_dSize; proposeSize reads the host's second size into a
    // local instead.
    double m_dSecondSize = 0.0;
    // -1 is not asked yet, 0 not frozen, 1 frozen.
    int m_iFrozen = -1;
    unsigned char m_bMarked = 0;
    unsigned char m_bHasHostSize = 0;
    double m_dValue = 0.0;
    // May be null; sizes then stay at -1 and the vertex does not count as frozen unless that was
    // already cached. The destructor does not release it.
    TYX::CaeQor::IMeshVertexSupport* m_pzSupport;
    // Held for the caller and not owned; the class never looks inside it.
    void* m_pzAttached = nullptr;
    MeshVertexRelations m_zRelations;
    // May be null, in which case ids and coordinates take their fallback values.
    IVertex* m_pzGeomVertex;
    unsigned char m_bHasClone = 0;
    // Owned block of three doubles from SM_alloc, null until setLocation is first given a point.
    double* m_pdLocation = nullptr;
    // Id pairs with the smaller id first; the hash and equality treat (a, b) and (b, a) as
    // different, so insertion must keep that order.
    std::unordered_set<std::pair<int, int>, PairHash> m_zPairs;
};

#endif
