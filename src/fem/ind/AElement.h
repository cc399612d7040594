// The shared base of every element: id, type, order, flags, owner and node
// list, and every operation that does not depend on the shape.  The same
// object is the host's public element.
#ifndef AELEMENT_H
#define AELEMENT_H

#include <vector>

#include "IElement.h"
#include "qorEntityPool.h"
#include "qorMeshEdits.h"
#include "qor/qor_fem.h"

class IMeshFace;

// The internal side answers queryOrder as 1 or 2; the public side answers
// the order byte as stored.  Each side keeps its own answer here, since
// both interfaces name the query alike.
class AElementInternalSide : public IElement {
public:
    int queryOrder() const final { return effectiveOrder(); }

protected:
    virtual int effectiveOrder() const = 0;
};

class AElementPublicSide : public TYX::CaeQor::Element {
public:
    int queryOrder() const final { return storedOrder(); }

protected:
    virtual int storedOrder() const = 0;
};

class AElement : public AElementInternalSide, public AElementPublicSide {
public:
    AElement(int id, int type, int order);
    // Takes the node count of the type and order from the array.
    AElement(int id, int type, int order, INode* const* nodes);
    ~AElement() override;
    AElement(const AElement&) = delete;
    QOR_POOLED_OBJECT
    AElement& operator=(const AElement&) = delete;

    int queryId() const override { return m_iId; }
    int queryLabel() const override { return queryId(); }
    int release(bool releaseOrphans) override;
    int queryNumNodes() const override { return static_cast<int>(m_zNodes.size()); }
    int queryNumKeyNodes() const override;
    const ElementNodeList& queryNodeVector() const override { return m_zNodes; }
    int queryNodes(INode** out) const override;
    int queryKeyNodes(INode** out) const override;
    int queryNumElementFaces() const override { return 0; }
    int queryElementFaces(IElementFace** out) const override;
    int queryNumEdges() const override { return 0; }
    int queryElementEdges(IElementEdge** out) const override;
    int queryDimension() const override { return -1; }
    int queryShape() const override { return m_iType; }
    int queryNeutralType() const override;
    const char* queryTypeName() const override;
    int setOrder(int order) override;
    void setRawOrder(int order) override
    {
        m_iOrder = static_cast<unsigned char>(order);
        qorMeshEdits::note();
    }
    void setOwner(IMeshGeometry* owner) override { m_pzOwner = owner; }
    void detachFromOwner(IMeshGeometry* owner) override;
    IMeshGeometry* queryOwner() const override { return m_pzOwner; }
    int replaceNode(INode*, INode*) override { return 0; }
    int queryElementFaceNodes(IElementFace* face, int option, INode** out) const override;
    int queryFaceNodes(int faceIndex, int reversed, INode** out) const override;
    int setNodes(int count, INode* const* nodes) override;
    void raiseOrderFromMidNodes() override {}
    int queryAllNodes(INode** out) const override { return queryNodes(out); }
    void setFlag0() override {}
    bool isFlag0() const override { return (m_iFlags & 0x01) != 0; }
    void setFlag1() override {}
    bool isFlag1() const override { return (m_iFlags & 0x02) != 0; }
    void setFlag4() override {}
    bool isFlag4() const override { return (m_iFlags & 0x10) != 0; }
    void setFlag2() override {}
    bool isFlag2() const override { return (m_iFlags & 0x04) != 0; }
    void setFlag3() override {}
    bool isFlag3() const override { return (m_iFlags & 0x08) != 0; }
    IElementEdge* queryCommonElementEdge(const IElement*) const override { return nullptr; }
    int checkQuality(int, double*) override { return 0; }
    int computeJacobian(double& minimum, double& ratio) override;
    int computeTetraMeasures(double& first, double& second) override;
    void accept(IElementVisitor*) override {}

    // Public element.
    int queryNodes(TYX::CaeQor::Node** out) const override;
    int queryNodeIds(int* ids) const override;
    int queryType() const override { return m_iType; }
    bool hasDropMidNode() const override;

    // Element faces, kept by the element classes.
    virtual void setElementFaces(IElementFace* const* faces);
    virtual void forgetElementFace(IElementFace* face);
    virtual void detachFromElementFaces();

protected:
    int effectiveOrder() const override { return m_iOrder == 2 ? 2 : 1; }
    int storedOrder() const override { return m_iOrder; }

    ElementNodeList m_zNodes;
    IMeshGeometry* m_pzOwner = nullptr;
    int m_iId;
    unsigned char m_iType;
    unsigned char m_iOrder;
    unsigned char m_iFlags = 0;
};

// Topological questions over elements, element edges and element faces.
std::vector<IElement*> collectElementsOfElementEdge(const IElementEdge* edge);
int queryElementsOfElementEdge(const IElementEdge* edge, IElement** out);
int countElementsOfElementEdge(const IElementEdge* edge);
IElement* queryOtherElementOfElementEdge(const IElement* element, const IElementEdge* edge);
IElementEdge* getElementEdgeBetweenNodes(const INode* first, const INode* second);
int queryElementEdgesOfElement(const IElement* element, IElementEdge** out);
int countElementEdgesOfElement(const IElement* element);
int queryElementEdgeFaces(const IElementEdge* edge, IElementFace** out);
int queryElementEdgeUseCount(const IElementEdge* edge);
// The mesh face that carries every node of the element face; count gets the
// number of its nodes on mesh vertices and edges.  Throws int 1 when the
// nodes lie on no single face.
IMeshFace* findMeshFaceOfElementFace(const IElementFace* face, int& count);

#endif
