// The internal node interface the meshers use.  Every node class inherits
// it as a virtual base.  A point is three doubles (x, y, z), a point 2 two
// doubles (u, v); geometries are the mesh entities that own nodes.
#ifndef INODE_H
#define INODE_H

#include <array>
#include <vector>

#include "SM_alloc.h"
#include "TSmallList.h"

class IMeshGeometry;
class IElement;
class IElementEdge;
class INodeLine;
class INodeObserver;
class ISoftPoint;

// A list of element edges; a node hands out plain pointers into its own list
// as this list's iterators.
using ElementEdgeList = TSmallList<IElementEdge*, 4>;

class INode {
public:
    virtual ~INode() = default;
    virtual int queryId() const = 0;
    // The number the database files the node under and the host sees.
    virtual int queryLabel() const = 0;
    // Unhooks the node from its relations, owner and the database: 0 when
    // released (the caller then deletes it), 1 when the node is still needed.
    virtual int release() = 0;

    virtual void setCoordinates(double x, double y, double z) = 0;
    virtual void setCoordinates(const double* point) = 0;
    virtual void queryCoordinates(double& x, double& y, double& z) const = 0;
    virtual void queryCoordinates(double* point) const = 0;
    virtual std::array<double, 3> queryCoordinates() const = 0;

    // Smallest positive value wins; 0 or below overwrites.
    virtual void setFirstSize(double size) = 0;
    virtual double queryFirstSize() const = 0;
    virtual void queryFirstSize(double& size) const = 0;

    // Parametric (u, v) of the node per owning geometry.
    virtual bool setParametricLocation(IMeshGeometry* geometry, double u, double v) = 0;
    virtual bool setParametricLocation(IMeshGeometry* geometry, const double* uv) = 0;
    virtual bool queryParametricLocation(IMeshGeometry* geometry, double& u, double& v) = 0;
    virtual bool queryParametricLocation(IMeshGeometry* geometry, double* uv) = 0;
    virtual bool findParametricLocation(IMeshGeometry* geometry, double* uv) const = 0;
    virtual bool findStoredParametricLocation(IMeshGeometry* geometry, double* uv) const = 0;

    virtual void setSecondSize(double size) = 0;
    virtual double querySecondSize() const = 0;
    virtual void querySecondSize(double& size) const = 0;
    virtual void setThirdSize(double size) = 0;
    virtual double queryThirdSize() const = 0;

    // Elements that share an element edge with the node, each once.
    virtual int queryNumElements() const = 0;
    virtual int queryElements(IElement** out) const = 0;
    virtual std::vector<IElement*> queryElementVector() const = 0;

    virtual int queryNumElementEdges() const = 0;
    virtual int queryElementEdges(IElementEdge** out) const = 0;
    virtual std::vector<IElementEdge*> queryElementEdgeVector() const = 0;
    virtual ElementEdgeList::const_iterator beginElementEdges() const = 0;
    virtual ElementEdgeList::iterator beginElementEdges() = 0;
    virtual ElementEdgeList::const_iterator endElementEdges() const = 0;
    virtual ElementEdgeList::iterator endElementEdges() = 0;
    // The other end node of each element edge, in edge order.
    virtual int queryAdjacentNodes(INode** out) const = 0;
    virtual void addElementEdge(IElementEdge* edge) = 0;
    virtual void removeElementEdge(IElementEdge* edge) = 0;

    virtual void setGeometry(IMeshGeometry* geometry) = 0;
    virtual void detachFromGeometry(IMeshGeometry* geometry) = 0;
    virtual void setGeometryDirect(IMeshGeometry* geometry) = 0;
    virtual IMeshGeometry* queryGeometry() const = 0;
    virtual bool isOnGeometryBelowDimension(int dimension) const = 0;
    virtual bool isOnVertex() const = 0;
    virtual bool isMidnode() const = 0;
    virtual bool isDropMidNode() const = 0;
    virtual bool isHardlineNode() const = 0;

    // Master and slave nodes; the database files every slave node.
    virtual void addSlaveNode(INode* node) = 0;
    virtual void setMasterNode(INode* node) = 0;
    virtual void removeSlaveNode(INode* node) = 0;
    virtual bool isSlaveOf(const INode* node) const = 0;
    virtual bool isSlaveNode() const = 0;
    virtual bool hasSlaveNodes() const = 0;
    virtual INode* queryMasterNode() const = 0;
    virtual int queryNumSlaveNodes() const = 0;
    virtual int querySlaveNodes(INode** out) const = 0;
    // The two nodes at one place on either side of a seam or scar.
    virtual void setMasterScarNode(INode* node) = 0;
    virtual void setSlaveScarNode(INode* node) = 0;
    virtual INode* queryMasterScarNode() const = 0;
    virtual INode* querySlaveScarNode() const = 0;

    virtual bool isHardPoint() const = 0;
    virtual bool isSoftPoint() const = 0;
    virtual INodeLine* queryNodeLine() const = 0;
    virtual void setAssociatedObject(void* object) = 0;
    virtual void* queryAssociatedObject() const = 0;
    virtual void setSoftPoint(ISoftPoint* point) = 0;
    virtual ISoftPoint* querySoftPoint() const = 0;
    virtual int queryNumObservers() const = 0;
    virtual void addObserver(INodeObserver* observer) = 0;
    virtual bool isMarked() const = 0;
    virtual void markNode() = 0;
    virtual void setParametricFlag() = 0;
    virtual bool queryParametricFlag() const = 0;
    // The node this one was mapped from by a source-to-target mapping; null
    // when none.
    virtual INode* queryMappedNode() const = 0;
};

// Told when a node it watches is unhooked from the model.
class INodeObserver {
public:
    virtual ~INodeObserver() = default;
    virtual void notifyNodeDeleted(INode* node) = 0;
};

#endif
