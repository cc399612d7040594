// A vertex made on an existing node that lies on no geometry vertex (a
// corner of a virtual face, a split point).  It has no geometry vertex, no
// host support and no node list, only the node it stands on; its id is
// minus the node's id.  Filed in the mesh database only.
#ifndef CMESHVIRTUALVERTEX_H
#define CMESHVIRTUALVERTEX_H

#include <vector>

#include "ATopology.h"
#include "IMeshVertex.h"
#include "MeshVertexRelations.h"

// Joins two bases: IMeshVertex is the interface the meshers call, ATopology holds the id and the
// list of uses that serves as the edge list. The node, the attached entity and the attached edges
// are plain pointers that go with the vertex without being deleted.
class CMeshVirtualVertex : public IMeshVertex, public ATopology {
public:
    CMeshVirtualVertex(int id, INode* node);

    // Both bases take part in the id, so this override settles it on the number ATopology keeps.
    // The app id repeats it because there is no host entity to ask: with id -57 both answer -57,
    // while the display id is 0.
    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override { return ATopology::queryId(); }
    int queryDisplayId() const override { return 0; }
    IMeshVertex* queryClonedVertex() const override { return nullptr; }
    IVertex* queryGeomVertex() const override { return nullptr; }

    // Nothing is created: label and point are ignored and the node already stood on comes back,
    // which is null once releaseNode() has run.
    INode* createNodeWithLabel(int) override { return m_pzNode; }
    INode* createNode(const double*) override { return m_pzNode; }
    INode* createCloneNode() override { return nullptr; }
    INode* createHardPointNode(int label) override;
    INode* queryNode() const override { return m_pzNode; }
    INode* queryCloneNode() const override;

    void addEdge(IMeshEdge* edge) override;
    void removeEdge(IMeshEdge* edge) override;
    // Edges are counted as topology uses; the attached edges further down are a separate list and
    // do not enter this number.
    int queryNumEdges() const override { return queryNumUses(); }
    int getEdges(IMeshEdge** out) const override;

    int queryHostSize(double* size, double* second) override;
    int proposeSize(double size) override;
    bool hasHostSize() const override { return false; }
    int querySize(double* size) override;

    // Fixed answer, which is why the status update and both load operations below have empty
    // bodies.
    bool isFrozen() override { return true; }
    void updateFrozenStatus() override {}
    bool hasNonCollapsibleEdge() override;
    bool hasNodeCopySlaveEdge() override;
    void loadNodeWithLabel(int) override {}
    void loadFrozenData() override {}
    void setLocation(const double* point) override;
    const double* queryLocation(double* out) const override;

    bool isClone() const override { return false; }
    // Reports only the flag given to setHasClone. Even when it is true, queryClonedVertex still
    // answers null, so test that pointer before using it.
    bool hasClone() const override { return m_bHasClone != 0; }
    bool isCloneOf(const IMeshVertex*) const override { return false; }
    double queryMinAdjacentElementLength() override;

    int releaseNode(INode*) override;
    // Swaps the pointer only; the id is not recomputed here, so it keeps the number it had for the
    // former node.
    void setNode(INode* node) override { m_pzNode = node; }

    double addSizeSample(const double* size) override;
    double queryMeanSizeSample() const override;
    int resetSizeSamples() override;
    void setSize(const double* size) override;

    // Compares bare addresses, so pass the same pointer that was given to attachTo; a pointer to
    // another base of the same object may differ. With nothing attached, a null entity compares
    // equal.
    bool isAttachedTo(const void* entity) const override { return m_pzAttached == entity; }
    void attachTo(void* entity) override { m_pzAttached = entity; }
    void* queryAttachedEntity() const override { return m_pzAttached; }
    bool isOnSingleSweepSourceFace() override { return false; }
    bool isOnSingleSweepTargetFace() override { return false; }
    bool isVirtual() const override { return true; }

    void addLinkedVertex(IMeshVertex* vertex) override;
    int queryNumLinkedVertices() const override { return static_cast<int>(m_zRelations.linked.size()); }
    int getLinkedVertices(IMeshVertex** out) const override;
    void clearLinkedVertices() override { m_zRelations.linked.clear(); }
    void removeLinkedVertex(IMeshVertex* vertex) override;
    void addPartnerVertex(IMeshVertex* vertex) override;
    int queryNumPartnerVertices() const override { return static_cast<int>(m_zRelations.partners.size()); }
    int getPartnerVertices(IMeshVertex** out) const override;
    // Empties this vertex's list only: the partners' own lists are not touched, and the fallback
    // partners stay.
    void clearPartnerVertices() override { m_zRelations.partners.clear(); }
    void removePartnerVertex(IMeshVertex* vertex) override;
    void addFallbackPartner(IMeshVertex* vertex) override
    {
        MeshVertexRelations::add(m_zRelations.fallbackPartners, vertex);
    }
    int countFallbackPartners() const override { return static_cast<int>(m_zRelations.fallbackPartners.size()); }
    int getFallbackPartners(IMeshVertex** out) const override
    {
        // No capacity is passed, so size the array with countFallbackPartners first.
        return MeshVertexRelations::copy(m_zRelations.fallbackPartners, out);
    }
    void removeFallbackPartner(IMeshVertex* vertex) override
    {
        MeshVertexRelations::remove(m_zRelations.fallbackPartners, vertex);
    }

    void queryCoordinates(double* xyz) const override;

    // Appends without looking for duplicates, so an edge added twice is counted twice.
    void addAttachedEdge(IMeshEdge* edge) override { m_zAttachedEdges.push_back(edge); }
    int queryNumAttachedEdges() const override { return static_cast<int>(m_zAttachedEdges.size()); }
    int getAttachedEdges(IMeshEdge** out) const override;
    bool isAttachedEdge(const IMeshEdge* edge) const override;
    bool isMarked() const override { return m_bMarked != 0; }
    void setMarked(bool marked) override { m_bMarked = marked ? 1 : 0; }
    // A corner of the block it bounds (the split vertices of a circular
    // face's half blocks).
    void markBlockCorner() { m_bBlockCorner = 1; }
    bool isBlockCorner() const { return m_bBlockCorner != 0; }
    void addVertexPair(IMeshVertex*, IMeshVertex*) override {}
    void getVertexPairs(int* count, IMeshVertex*** pairs, IMeshFace*) override;
    void setValue(double value) override { m_dValue = value; }
    double queryValue() const override { return m_dValue; }

    // Beyond the interface.
    void setHasClone(int flag) { m_bHasClone = flag ? 1 : 0; }
    // Forgets the node without deleting it; queryNode and the create operations that return the
    // node answer null until setNode supplies another.
    void releaseNode() { m_pzNode = nullptr; }
    int queryFrozenNodeLabel(int* label) const;
    void computeSize();

private:
    bool hasSoftPoint() const;

    double m_dSize = 0.0;
    unsigned char m_bMarked = 0;
    unsigned char m_bBlockCorner = 0;
    double m_dValue = 0.0;
    // Has no initializer here, unlike the other pointer, so the constructor has to set it.
    INode* m_pzNode;
    void* m_pzAttached = nullptr;
    MeshVertexRelations m_zRelations;
    std::vector<IMeshEdge*> m_zAttachedEdges;
    unsigned char m_bHasClone = 0;
};

#endif
