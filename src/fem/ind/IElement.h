// The internal element interface.  Node lists hold corners first-order, or
// corner / mid-side / corner ... for second order.
#ifndef IELEMENT_H
#define IELEMENT_H

#include <vector>

#include "SM_alloc.h"
#include "TSmallList.h"

// Only pointers to these types appear below, so declarations are enough; code that calls through
// them includes their headers itself.
class INode;
class IElementEdge;
class IElementFace;
class IElementVisitor;
class IMeshGeometry;

using NodeList = std::vector<INode*, TYX::Memory::SMAlloc<INode*>>;
// The nodes of one element: a first-order element keeps them inside itself.
using ElementNodeList = TSmallList<INode*, 4>;

// Apart from the destructor, every method is left to the element class. The out arrays come
// without a capacity, so the caller must provide enough room beforehand.
class IElement {
public:
    virtual ~IElement() = default;
    virtual int queryId() const = 0;
    virtual int queryLabel() const = 0;
    // Unhooks the element, its unused faces and edges (and, with the flag,
    // the nodes nothing uses any more): 0 when released.
    virtual int release(bool releaseOrphans) = 0;
    // Must not exceed the length of queryNodeVector: ReorderNodesQORToPW copies this many entries,
    // up to 20, from that list without checking its size.
    virtual int queryNumNodes() const = 0;
    virtual int queryNumKeyNodes() const = 0;
    // Answers a reference, not a snapshot, so code that permutes the list gathers the new order
    // elsewhere before calling setNodes.
    virtual const ElementNodeList& queryNodeVector() const = 0;
    virtual std::vector<INode*> queryKeyNodeVector() const = 0;
    virtual int queryNodes(INode** out) const = 0;
    virtual int queryKeyNodes(INode** out) const = 0;
    virtual int queryNumElementFaces() const = 0;
    virtual int queryElementFaces(IElementFace** out) const = 0;
    virtual int queryNumEdges() const = 0;
    virtual int queryElementEdges(IElementEdge** out) const = 0;
    virtual int queryDimension() const = 0;
    virtual int queryShape() const = 0;
    // Codes 1 to 4, 6 and 7 select a permutation in ReorderNodesPWToQOR; an element with another
    // code keeps its list as it is.
    virtual int queryNeutralType() const = 0;
    virtual const char* queryTypeName() const = 0;
    // 2 for second order, else 1.
    virtual int queryOrder() const = 0;
    virtual int setOrder(int order) = 0;
    virtual void setRawOrder(int order) = 0;
    virtual void setOwner(IMeshGeometry* owner) = 0;
    virtual void detachFromOwner(IMeshGeometry* owner) = 0;
    virtual IMeshGeometry* queryOwner() const = 0;
    virtual int replaceNode(INode* oldNode, INode* newNode) = 0;
    virtual int queryElementFaceNodes(IElementFace* face, int option, INode** out) const = 0;
    virtual int queryFaceNodes(int faceIndex, int reversed, INode** out) const = 0;
    // The array may be a local buffer of the caller, as in ReorderNodesPWToQOR, so an
    // implementation must copy the pointers and not keep the array itself.
    virtual int setNodes(int count, INode* const* nodes) = 0;
    virtual void raiseOrderFromMidNodes() = 0;
    virtual int queryAllNodes(INode** out) const = 0;
    virtual void setFlag0() = 0;
    virtual bool isFlag0() const = 0;
    virtual void setFlag1() = 0;
    virtual bool isFlag1() const = 0;
    virtual void setFlag4() = 0;
    virtual bool isFlag4() const = 0;
    virtual void setFlag2() = 0;
    virtual bool isFlag2() const = 0;
    virtual void setFlag3() = 0;
    virtual bool isFlag3() const = 0;
    virtual IElementEdge* queryCommonElementEdge(const IElement* other) const = 0;
    virtual int checkQuality(int metric, double* values) = 0;
    virtual int computeJacobian(double& minimum, double& ratio) = 0;
    virtual int computeTetraMeasures(double& first, double& second) = 0;
    // An element starts at the visitor's family operation, not at one for its kind, because
    // CElementVisitor does the routing from family to kind.
    virtual void accept(IElementVisitor* visitor) = 0;
};

#endif
