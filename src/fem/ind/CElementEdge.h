// Element edges and the process-wide set of locked element edges (edges of
// frozen mesh data that no release, split or swap may remove).
#ifndef CELEMENTEDGE_H
#define CELEMENTEDGE_H

#include "IElementEdge.h"
#include "qorEntityPool.h"

class IMeshFace;
class IMeshGeometry;

class CElementEdge : public IElementEdge {
public:
    // Registers the edge with both end nodes and the mid-node (when given).
    CElementEdge(int id, INode* nodeA, INode* nodeB, INode* midNode);
    ~CElementEdge() override;
    CElementEdge(const CElementEdge&) = delete;
    QOR_POOLED_OBJECT
    CElementEdge& operator=(const CElementEdge&) = delete;

    int release(bool deleteUnusedNodes) override;
    int queryId() const override { return m_iId; }
    int queryLabel() const override { return m_iId; }
    void addElementFace(IElementFace* face) override;
    void removeElementFace(IElementFace* face) override;
    int queryNumElementFaces() const override { return static_cast<int>(m_zFaces.size()); }
    int getElementFaces(IElementFace** out) const override;
    const ElementFaceList& queryElementFaceList() const override { return m_zFaces; }
    ElementFaceList::const_iterator elementFacesBegin() const override { return m_zFaces.cbegin(); }
    ElementFaceList::iterator elementFacesBegin() override { return m_zFaces.begin(); }
    ElementFaceList::const_iterator elementFacesEnd() const override { return m_zFaces.cend(); }
    ElementFaceList::iterator elementFacesEnd() override { return m_zFaces.end(); }
    int queryNumNodes() const override { return midNode() ? 3 : 2; }
    int getNodes(INode** out) const override;
    void getEndNodes(INode** out) const override;
    INode* queryMidNode() const override { return midNode(); }
    void detachMidNode(bool deleteIfUnused) override;
    INode* queryCommonNode(const IElementEdge* other) const override;
    bool hasNode(const INode* node) const override;
    // Replaces the mid-node; the previous one is unregistered.
    void setMidNode(INode* node) override;
    void setMidNodeUV(const double* uv) override;
    void clearMidNodeUV() override;
    // 1 when oldNode was an end node and was replaced, else 0.
    int replaceNode(INode* oldNode, INode* newNode) override;

    // The stored parameter-space position of the mid-node, or null.
    const double* queryMidNodeUV() const { return m_bMidUV ? m_pzMid->uv : nullptr; }

    // The edge's mid-node: the existing one, else a new node at the straight
    // midpoint made through the geometry (through the element factory
    // without one) and, with place, placed on that geometry (on a face at
    // the face point of its (u, v), on a mesh edge at the curve parameter of
    // the mid-point).  Null when creation failed.
    INode* createMidNode(IMeshGeometry* geometry, int straight, bool place);

    // Mid-node placement on faces and seams.
    INode* createMidNodeOnSharedGeometry(int straight, bool registerEdge) override;
    INode* placeMidNode(IMeshGeometry* geometry, bool straight) override;
    // Stores the mean (u, v) of the end nodes on the face (seam-aware) and
    // gives it to the mid-node; never throws.
    void updateMidNodeUV(IMeshFace* face);
    // In map meshing, stores whichever mean (u, v), of the end nodes or of
    // their seam partners, lands nearer end A on the face.
    void resolveSeamMidNodeUV(IMeshFace* face, int straight);

private:
    // The mid-node and its parameter-space position, kept apart: most
    // element edges have neither.  Whether the position is set is the
    // edge's own flag (it fits the edge's padding; the record stays at 24
    // bytes).
    struct MidNodeRecord {
        QOR_POOLED_OBJECT
        INode* node = nullptr;
        double uv[2] = {0.0, 0.0};
    };

    INode* midNode() const { return m_pzMid ? m_pzMid->node : nullptr; }
    // Stores the mid-node field (null clears it); registers nothing.
    void storeMidNode(INode* node);
    // Frees the record once it holds nothing.
    void dropEmptyMidRecord();

    INode* m_pzNodeA;
    INode* m_pzNodeB;
    MidNodeRecord* m_pzMid = nullptr;
    ElementFaceList m_zFaces;
    int m_iId;
    // The record holds the mid-node's (u, v); never set without a record.
    bool m_bMidUV = false;

public:
    // The element edges carry no auxiliary object: nothing to release.
    void releaseAuxiliaryData() override {}
};

void createLockedElementEdgeSet();
void deleteLockedElementEdgeSet();
// Empties the set and keeps it; nothing without a set.  The mesh database
// runs it whenever it deletes its element edges.
void clearLockedElementEdges();
void addLockedElementEdge(IElementEdge* edge);
void removeLockedElementEdge(IElementEdge* edge);
bool isLockedElementEdge(const IElementEdge* edge);
int queryNumLockedElementEdges();
int getLockedElementEdges(IElementEdge** out);

#endif
