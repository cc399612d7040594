// An element edge: the segment between two end nodes that one or more
// element faces share, with an optional mid-node.
#ifndef IELEMENTEDGE_H
#define IELEMENTEDGE_H

#include <vector>

#include "SM_alloc.h"
#include "TSmallList.h"
#include "qor_error.h"

class INode;
class IElementFace;
class IMeshGeometry;

// The faces of an element edge: two on a manifold surface, kept inside the edge.
using ElementFaceList = TSmallList<IElementFace*, 2>;

class IElementEdge {
public:
    virtual ~IElementEdge() = default;
    // 0 released (the caller deletes the edge), non-zero still in use.
    virtual int release(bool deleteUnusedNodes) = 0;
    virtual int queryId() const = 0;
    virtual int queryLabel() const = 0;
    virtual void addElementFace(IElementFace* face) = 0;
    virtual void removeElementFace(IElementFace* face) = 0;
    virtual int queryNumElementFaces() const = 0;
    virtual int getElementFaces(IElementFace** out) const = 0;
    virtual const ElementFaceList& queryElementFaceList() const = 0;
    virtual ElementFaceList::const_iterator elementFacesBegin() const = 0;
    virtual ElementFaceList::iterator elementFacesBegin() = 0;
    virtual ElementFaceList::const_iterator elementFacesEnd() const = 0;
    virtual ElementFaceList::iterator elementFacesEnd() = 0;
    // 3 with a mid-node, else 2.
    virtual int queryNumNodes() const = 0;
    // Writes node A, node B and the mid-node (null when absent).
    virtual int getNodes(INode** out) const = 0;
    virtual void getEndNodes(INode** out) const = 0;
    virtual INode* queryMidNode() const = 0;
    virtual void detachMidNode(bool deleteIfUnused) = 0;
    virtual INode* queryCommonNode(const IElementEdge* other) const = 0;
    virtual bool hasNode(const INode* node) const = 0;
    virtual void setMidNode(INode* node) = 0;
    virtual void setMidNodeUV(const double* uv) = 0;
    virtual void clearMidNodeUV() = 0;
    virtual int replaceNode(INode* oldNode, INode* newNode) = 0;

    // Mid-nodes: the mid-node made on the geometry both end nodes share (null
    // when none qualifies), and placing the mid-node on a face or mesh edge.
    virtual INode* createMidNodeOnSharedGeometry(int /*straight*/, bool /*registerEdge*/) = 0;
    virtual INode* placeMidNode(IMeshGeometry* /*geometry*/, bool /*straight*/) = 0;

    // Deletes the auxiliary object attached to the edge, if any.  The
    // library's element edges carry none, so there is nothing to release.
    virtual void releaseAuxiliaryData() = 0;
};

#endif
