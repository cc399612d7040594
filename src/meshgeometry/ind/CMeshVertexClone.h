// A second copy of a mesh vertex at the same place (a vertex whose node is
// duplicated, for example on both sides of a seam).  Nearly every operation
// goes to the cloned vertex; the nodes it hands out are the cloned vertex's
// clone nodes.  It has an id of its own and is filed by that id only.
#ifndef CMESHVERTEXCLONE_H
#define CMESHVERTEXCLONE_H

#include "AMeshGeometry.h"
#include "IMeshVertex.h"

// Unlike CMeshVertex this is no node observer, so createNodeWithLabel there cannot register a
// clone to watch a shared node.
class CMeshVertexClone : public IMeshVertex, public AMeshGeometry {
public:
    // The cloned vertex is kept as a plain pointer and not owned, so it must outlive this object.
    // Null is accepted.
    CMeshVertexClone(int id, IMeshVertex* clonedVertex);

    // The only id that tells the two copies apart; the application and display ids are those of
    // the cloned vertex, so comparing them cannot separate the copies.
    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override;
    int queryDisplayId() const override;
    IMeshVertex* queryClonedVertex() const override { return m_pzCloned; }
    IVertex* queryGeomVertex() const override;

    INode* createNodeWithLabel(int label) override;
    // The point is ignored and the cloned vertex's position is used.
    INode* createNode(const double* point) override;
    INode* createCloneNode() override;
    INode* createHardPointNode(int label) override;
    // May return the original node when no clone exists, so a result here does not prove that
    // there is one.
    INode* queryNode() const override;
    INode* queryCloneNode() const override;

    void addEdge(IMeshEdge* edge) override;
    void removeEdge(IMeshEdge* edge) override;
    int queryNumEdges() const override;
    int getEdges(IMeshEdge** out) const override;

    int queryHostSize(double* size, double* second) override;
    int proposeSize(double size) override;
    // Answers false even when the cloned vertex has a host size; ask queryClonedVertex for the
    // real answer.
    bool hasHostSize() const override { return false; }
    int querySize(double* size) override;

    bool isFrozen() override;
    void updateFrozenStatus() override;
    bool hasNonCollapsibleEdge() override;
    bool hasNodeCopySlaveEdge() override;
    void loadNodeWithLabel(int label) override;
    void loadFrozenData() override;
    void setLocation(const double* point) override;
    const double* queryLocation(double* out) const override;

    bool isClone() const override { return true; }
    bool hasClone() const override { return false; }
    // The null test keeps a clone without a cloned vertex from matching a null argument.
    bool isCloneOf(const IMeshVertex* vertex) const override { return vertex != nullptr && vertex == m_pzCloned; }
    // The same answer a CMeshVertex gives when it has no node, so callers must treat a negative
    // length as none.
    double queryMinAdjacentElementLength() override { return -1.0; }

    int releaseNode(INode* node) override;
    void setNode(INode* node) override;

    // Samples, resets and setSize are dropped so that the copy does not feed the cloned vertex's
    // data twice, yet queryMeanSizeSample still reads the cloned vertex's mean and proposeSize is
    // passed on.
    double addSizeSample(const double*) override { return 0.0; }
    double queryMeanSizeSample() const override;
    int resetSizeSamples() override { return 0; }
    void setSize(const double*) override {}

    // False for a null entity too, where a CMeshVertex with nothing attached answers true.
    bool isAttachedTo(const void*) const override { return false; }
    void attachTo(void*) override {}
    void* queryAttachedEntity() const override { return nullptr; }
    // Sweep questions are not passed on: a clone answers false even if the cloned vertex lies on a
    // single source or target face.
    bool isOnSingleSweepSourceFace() override { return false; }
    bool isOnSingleSweepTargetFace() override { return false; }
    bool isVirtual() const override { return false; }

    // Linked, partner and fallback vertices are kept on the cloned vertex only; additions made
    // here are lost and the counts stay 0.
    void addLinkedVertex(IMeshVertex*) override {}
    int queryNumLinkedVertices() const override { return 0; }
    int getLinkedVertices(IMeshVertex**) const override { return 0; }
    void clearLinkedVertices() override {}
    void removeLinkedVertex(IMeshVertex*) override {}
    void addPartnerVertex(IMeshVertex*) override {}
    int queryNumPartnerVertices() const override { return 0; }
    int getPartnerVertices(IMeshVertex**) const override { return 0; }
    void clearPartnerVertices() override {}
    void removePartnerVertex(IMeshVertex*) override {}
    void addFallbackPartner(IMeshVertex*) override {}
    int countFallbackPartners() const override { return 0; }
    int getFallbackPartners(IMeshVertex**) const override { return 0; }
    void removeFallbackPartner(IMeshVertex*) override {}

    void queryCoordinates(double* xyz) const override;

    void addAttachedEdge(IMeshEdge*) override {}
    int queryNumAttachedEdges() const override { return 0; }
    int getAttachedEdges(IMeshEdge**) const override { return 0; }
    bool isAttachedEdge(const IMeshEdge*) const override { return false; }
    // Marks are not kept: setMarked has no effect, so a walk that relies on marks to visit a
    // vertex once cannot use them on a clone.
    bool isMarked() const override { return false; }
    void setMarked(bool) override {}
    void addVertexPair(IMeshVertex*, IMeshVertex*) override {}
    // Reports a zero count and a null array, leaving the caller nothing to free.
    void getVertexPairs(int* count, IMeshVertex*** pairs, IMeshFace*) override;
    void setValue(double value) override;
    double queryValue() const override;

    // Mesh-geometry part: removal and deletion go to the cloned vertex.
    using AMeshGeometry::createNode;
    // Sends the mesh-geometry call through createNode, so here as well the point has no influence
    // on where the node is placed.
    INode* createNodeAtPoint(const double* point) override { return createNode(point); }
    int removeNode(INode* node) override;
    int removeElement(IElement*) override { return 0; }
    int deleteNode(INode* node) override;
    int deleteElement(IElement*) override { return 0; }

private:
    // Null when there is no cloned vertex or it has no mesh-geometry part; removeNode and
    // deleteNode check for that before using it.
    IMeshGeometry* clonedGeometry() const { return dynamic_cast<IMeshGeometry*>(m_pzCloned); }

    // Set by the constructor and not changed afterwards in this class; the calls that forward to
    // it test it for null first.
    IMeshVertex* m_pzCloned;
};

#endif
